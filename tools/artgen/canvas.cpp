/*
 * Supplies the cairo surface that painters draw on in logical units, the shape, text and blur
 * helpers they share, and a small PNG encoder. A Canvas reads the global scale once, when it is
 * constructed, and cairo's device scale then multiplies its drawing. Saving at scale 1 encodes the
 * pixels as painted. Saving at another scale first reads back the plain file of the same name and
 * fits the dense pixels to its coverage, so the scale 1 run has to come first. Code that edits
 * pixels directly counts in device pixels and sits between a cairo flush and a mark-dirty call.
 */
#include "tools/artgen/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <zlib.h>

namespace artgen {

Rgba Rgb(int r, int g, int b, double a) { return {r / 255.0, g / 255.0, b / 255.0, a}; }

// Interpolates straight colour and alpha independently: t = 0 gives `from`, 1 gives `to`, and
// values outside that range extrapolate because nothing clamps them.
Rgba Mix(const Rgba& from, const Rgba& to, double t) {
  return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
          from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
}

namespace {
// Only the Canvas constructor reads this, so a change leaves canvases that already exist at their
// old scale.
int g_canvasScale = 1;

cairo_surface_t* NewScaledSurface(int width, int height, int scale) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width * scale, height * scale);
  // From here on cairo multiplies user coordinates itself: at scale 2 a line of width 1 covers two
  // device pixels.
  cairo_surface_set_device_scale(s, scale, scale);
  return s;
}
}  // namespace

void SetCanvasScale(int scale) { g_canvasScale = scale; }

namespace {

// ARGB32 pixels are native-endian 32-bit words with alpha in the top byte, so the shift works on
// either byte order. The coordinates are device pixels and must lie inside the surface.
std::uint8_t AlphaAt(cairo_surface_t* s, int x, int y) {
  const unsigned char* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
  return static_cast<std::uint8_t>(reinterpret_cast<const std::uint32_t*>(row)[x] >> 24);
}

// Where the art shows (alpha above 0) decides where a per-pixel-alpha
// window takes clicks, and a scaled display tests a logical pixel by its
// device pixels. So the denser art is made to show in exactly the logical
// pixels the 1x art shows in, read from `plainPath`: blocks under a clear
// pixel are cleared (alpha there rounds to a few 255ths at most), and a
// block under a showing pixel that came out clear gets the faintest black.
bool MatchCoverage(cairo_surface_t* dense, int scale, const std::string& plainPath) {
  cairo_surface_t* plain = cairo_image_surface_create_from_png(plainPath.c_str());
  // A failed load yields an error surface, not null, so the status is tested before the sizes. At
  // scale 2 a 64-pixel-wide plain image needs a dense one exactly 128 wide.
  const bool ok = cairo_surface_status(plain) == CAIRO_STATUS_SUCCESS &&
                  cairo_image_surface_get_width(plain) * scale == cairo_image_surface_get_width(dense) &&
                  cairo_image_surface_get_height(plain) * scale == cairo_image_surface_get_height(dense);
  if (!ok) {
    std::fprintf(stderr, "artgen: %s must be written first, at a matching size\n", plainPath.c_str());
    cairo_surface_destroy(plain);
    return false;
  }
  cairo_surface_flush(dense);
  unsigned char* data = cairo_image_surface_get_data(dense);
  const int stride = cairo_image_surface_get_stride(dense);
  for (int y = 0; y < cairo_image_surface_get_height(plain); ++y) {
    for (int x = 0; x < cairo_image_surface_get_width(plain); ++x) {
      const bool shows = AlphaAt(plain, x, y) != 0;
      bool denseShows = false;
      for (int j = 0; j < scale; ++j) {
        // Finds the device row of the block: at scale 2, logical pixel (5, 3) owns columns 10 and
        // 11 of rows 6 and 7.
        auto* row = reinterpret_cast<std::uint32_t*>(data + (y * scale + j) * stride) + x * scale;
        for (int i = 0; i < scale; ++i) {
          if (!shows) row[i] = 0;
          denseShows = denseShows || (row[i] >> 24) != 0;
        }
      }
      if (shows && !denseShows) {
        // Premultiplied black with alpha 1 of 255. One such pixel, in the block's top left corner,
        // is enough to make the block show.
        reinterpret_cast<std::uint32_t*>(data + y * scale * stride)[x * scale] = 0x01000000u;
      }
    }
  }
  cairo_surface_mark_dirty(dense);
  cairo_surface_destroy(plain);
  return true;
}

// PNG stores integers with the most significant byte first: 128 becomes 00 00 00 80.
void PutBigEndian(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// The length counts the body alone, while the checksum covers type and body together, which is why
// the two are joined before crc32 runs. `type` must hold at least four characters.
void PutChunk(std::string& out, const char* type, const std::string& body) {
  PutBigEndian(out, static_cast<std::uint32_t>(body.size()));
  const std::string typed = std::string(type, 4) + body;
  out += typed;
  PutBigEndian(out, static_cast<std::uint32_t>(
                        crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
}

// Rows of straight (not premultiplied) RGBA, or RGB when every pixel is
// opaque, each behind filter byte 0, at zlib's best compression. The
// program decodes its art at every start, and unfiltered rows decode in
// about 60 % of the time of adaptively filtered ones for some 10 % more
// bytes.
bool WritePng(cairo_surface_t* surface, const std::string& path) {
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  auto pixel = [&](int x, int y) { return reinterpret_cast<const std::uint32_t*>(data + y * stride)[x]; };
  // The scan stops at the first pixel that is not opaque. Its result picks both the bytes per
  // pixel in the rows and the colour type in the header; the two must agree or the image cannot be
  // decoded.
  bool opaque = true;
  for (int y = 0; y < height && opaque; ++y) {
    for (int x = 0; x < width && opaque; ++x) opaque = (pixel(x, y) >> 24) == 0xFF;
  }
  std::string rows;
  rows.reserve(static_cast<std::size_t>(height) * (1 + 4 * width));
  for (int y = 0; y < height; ++y) {
    rows += '\0';
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = pixel(x, y);
      const unsigned alpha = p >> 24;
      // Undoes cairo's premultiplication, rounding to nearest: a stored 64 at alpha 128 gives (64
      // * 255 + 64) / 128 = 128. Clear pixels become 0, which also avoids dividing by zero.
      auto straight = [alpha](unsigned c) {
        return static_cast<char>(alpha == 0 ? 0 : (c * 255 + alpha / 2) / alpha);
      };
      rows += straight((p >> 16) & 0xFF);
      rows += straight((p >> 8) & 0xFF);
      rows += straight(p & 0xFF);
      if (!opaque) rows += static_cast<char>(alpha);
    }
  }
  // The buffer starts at the worst-case size. compress2 overwrites packedSize with the length
  // really used, and the resize below trims to that.
  uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
  std::string packed(packedSize, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(rows.data()),
                static_cast<uLong>(rows.size()), Z_BEST_COMPRESSION) != Z_OK) {
    return false;
  }
  packed.resize(packedSize);
  std::string header;
  PutBigEndian(header, static_cast<std::uint32_t>(width));
  PutBigEndian(header, static_cast<std::uint32_t>(height));
  // 8 bits a channel, RGB or RGBA, deflate, filter set 0, not interlaced.
  header += std::string(1, '\x08') + (opaque ? '\x02' : '\x06') + std::string(3, '\0');
  std::string png("\x89PNG\r\n\x1a\n", 8);
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", packed);
  PutChunk(png, "IEND", "");
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
  // fclose comes first so that the file is closed even after a short write. Its result counts
  // because buffered bytes may only fail to reach the disk at this point.
  return std::fclose(file) == 0 && written;
}

}  // namespace

// Members are initialised in the order the class declares them, and each step uses the one before:
// scale, then surface, then context. Keep that order in the header.
Canvas::Canvas(int width, int height)
    : m_width(width),
      m_height(height),
      m_scale(g_canvasScale),
      m_surface(NewScaledSurface(width, height, m_scale)),
      m_cr(cairo_create(m_surface)) {}

Canvas::~Canvas() {
  cairo_destroy(m_cr);
  cairo_surface_destroy(m_surface);
}

bool Canvas::Save(const std::string& dir, const std::string& name) const {
  cairo_surface_flush(m_surface);
  std::string file = name;
  if (m_scale != 1) {
    if (!MatchCoverage(m_surface, m_scale, dir + "/" + name)) return false;
    file.insert(file.rfind('.'), "@" + std::to_string(m_scale) + "x");
  }
  const std::string path = dir + "/" + file;
  if (!WritePng(m_surface, path)) {
    std::fprintf(stderr, "artgen: cannot write %s\n", path.c_str());
    return false;
  }
  std::printf("artgen: wrote %s (%d x %d)\n", path.c_str(), m_width * m_scale, m_height * m_scale);
  return true;
}

void SetSource(cairo_t* cr, const Rgba& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

// Only builds the path; the caller fills or strokes it. The radius is capped at half the shorter
// side, so a 60 x 10 box asked for 14 gets 5.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  r = std::min(r, std::min(w, h) / 2);
  // Without a new sub-path, cairo would draw a line from the previous current point to the first
  // arc. The arcs run clockwise from the top right corner, and cairo joins them with the straight
  // edges.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// Only sets the source, so the caller still has to fill. Beyond y0 and y1 the end colours
// continue. The context keeps its own reference to the pattern, so it can be released here.
void LinearV(cairo_t* cr, double y0, double y1, const Rgba& top, const Rgba& bottom) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
  cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

// Unlike LinearV this fills at once, and a path still pending on the context would be filled with
// it. Alpha falls quickly at first: a centre of 0.8 is down to 0.28 at 45 % of the radius, then
// reaches 0 at the rim.
void RadialGlow(cairo_t* cr, double cx, double cy, double radius, const Rgba& centre) {
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
  cairo_pattern_add_color_stop_rgba(p, 0, centre.r, centre.g, centre.b, centre.a);
  cairo_pattern_add_color_stop_rgba(p, 0.45, centre.r, centre.g, centre.b, centre.a * 0.35);
  cairo_pattern_add_color_stop_rgba(p, 1, centre.r, centre.g, centre.b, 0);
  cairo_set_source(cr, p);
  cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

namespace {

// Sets antialiasing and hinting explicitly instead of leaving them to defaults. The caller owns
// the returned layout and releases it with g_object_unref.
PangoLayout* MakeLayout(cairo_t* cr, const std::string& text, const TextStyle& style) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
  cairo_font_options_destroy(options);
  // The font options changed on the context after the layout was made, so the layout has to be
  // told to drop what it derived from the old ones.
  pango_layout_context_changed(layout);

  PangoFontDescription* desc = pango_font_description_new();
  pango_font_description_set_family(desc, style.family.c_str());
  // An absolute size keeps `px` in pixels; the ordinary size call would take points and depend on
  // the font resolution.
  pango_font_description_set_absolute_size(desc, style.px * PANGO_SCALE);
  pango_font_description_set_weight(desc, style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_layout_set_font_description(layout, desc);
  pango_font_description_free(desc);

  if (style.letter_spacing != 0) {
    PangoAttrList* attrs = pango_attr_list_new();
    pango_attr_list_insert(attrs, pango_attr_letter_spacing_new(
                                      static_cast<int>(style.letter_spacing * PANGO_SCALE)));
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
  }
  pango_layout_set_text(layout, text.c_str(), -1);
  return layout;
}

}  // namespace

TextSize MeasureText(cairo_t* cr, const std::string& text, const TextStyle& style) {
  PangoLayout* layout = MakeLayout(cr, text, style);
  int w = 0;
  int h = 0;
  pango_layout_get_pixel_size(layout, &w, &h);
  g_object_unref(layout);
  return {static_cast<double>(w), static_cast<double>(h)};
}

// Text larger than the box is not clipped: centred text overhangs both sides equally.
void DrawText(cairo_t* cr, const std::string& text, const TextStyle& style,
              double x, double y, double w, double h, Align align) {
  PangoLayout* layout = MakeLayout(cr, text, style);
  int tw = 0;
  int th = 0;
  pango_layout_get_pixel_size(layout, &tw, &th);
  double tx = x;
  if (align == Align::kCenter) tx = x + (w - tw) / 2;
  if (align == Align::kRight) tx = x + w - tw;
  const double ty = y + (h - th) / 2;
  cairo_save(cr);
  SetSource(cr, style.color);
  // Rounds to whole logical units so that the position is the same at every scale: text 13 wide
  // centred in a 40-wide box at x = 40 lands on 53.5 and moves to 54.
  cairo_move_to(cr, std::round(tx), std::round(ty));
  pango_cairo_show_layout(cr, layout);
  cairo_restore(cr);
  g_object_unref(layout);
}

// Adds outlines without painting, so style.color has no effect here, and the position is not
// rounded as it is in DrawText.
void TextPath(cairo_t* cr, const std::string& text, const TextStyle& style, double x, double y) {
  PangoLayout* layout = MakeLayout(cr, text, style);
  cairo_move_to(cr, x, y);
  pango_cairo_layout_path(cr, layout);
  g_object_unref(layout);
}

// The shifts never turn a nonzero state into zero, and the constructor replaces a zero seed. The
// top 53 bits of the product fill a double exactly, so the result stays below 1.
double Random::Next() {
  m_state ^= m_state >> 12;
  m_state ^= m_state << 25;
  m_state ^= m_state >> 27;
  const uint64_t v = m_state * 0x2545F4914F6CDD1Dull;
  return static_cast<double>(v >> 11) / static_cast<double>(1ull << 53);
}

namespace {

// One horizontal and one vertical box pass over every channel.
void BoxPass(std::vector<double>& px, int w, int h, int r) {
  std::vector<double> tmp(px.size());
  const double n = 2.0 * r + 1;
  for (int c = 0; c < 4; ++c) {
    for (int y = 0; y < h; ++y) {
      double sum = 0;
      // Sums the window around x = 0, repeating the edge pixel for positions outside the row.
      for (int k = -r; k <= r; ++k) sum += px[(y * w + std::clamp(k, 0, w - 1)) * 4 + c];
      for (int x = 0; x < w; ++x) {
        tmp[(y * w + x) * 4 + c] = sum / n;
        // Slides the window by one pixel, so the cost does not grow with r: with r = 2, going from
        // x = 5 to 6 adds pixel 8 and drops pixel 3.
        sum += px[(y * w + std::min(x + r + 1, w - 1)) * 4 + c];
        sum -= px[(y * w + std::max(x - r, 0)) * 4 + c];
      }
    }
    for (int x = 0; x < w; ++x) {
      double sum = 0;
      // The vertical pass reads `tmp` and writes back to `px`, so averages already written do not
      // feed into later ones.
      for (int k = -r; k <= r; ++k) sum += tmp[(std::clamp(k, 0, h - 1) * w + x) * 4 + c];
      for (int y = 0; y < h; ++y) {
        px[(y * w + x) * 4 + c] = sum / n;
        sum += tmp[(std::min(y + r + 1, h - 1) * w + x) * 4 + c];
        sum -= tmp[(std::max(y - r, 0) * w + x) * 4 + c];
      }
    }
  }
}

}  // namespace

void BlurSurface(cairo_surface_t* surface, double radius) {
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface);
  const int h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  double scaleX = 1;
  double scaleY = 1;
  cairo_surface_get_device_scale(surface, &scaleX, &scaleY);
  // The pixels below are device pixels, so the logical radius is scaled to match. The x scale
  // serves both axes.
  radius *= scaleX;
  // Doubles carry the fractions through all three passes; bytes would lose some in each.
  std::vector<double> px(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w * 4; ++x) px[y * w * 4 + x] = data[y * stride + x];
  // Three box passes of this width approximate a gaussian of the given radius.
  const int box = std::max(1, static_cast<int>(std::lround(radius / 1.7)));
  // A device radius of 5 gives a box of 3, a window 7 pixels wide. The box is at least 1, so even
  // radius 0 softens the image.
  for (int i = 0; i < 3; ++i) BoxPass(px, w, h, box);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w * 4; ++x)
      data[y * stride + x] = static_cast<unsigned char>(std::clamp(px[y * w * 4 + x], 0.0, 255.0));
  cairo_surface_mark_dirty(surface);
}

}  // namespace artgen
