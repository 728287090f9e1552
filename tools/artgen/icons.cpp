// Icons and the border shadow.
#include <algorithm>
#include <cmath>

#include "tools/artgen/artgen.h"
#include "tools/artgen/canvas.h"

namespace artgen {
namespace {

// The game's emblem: a ringed golden planet. `size` is the square it fills;
// small sizes drop the details that would only blur.
void PaintEmblem(cairo_t* cr, double size, bool with_plate) {
  // Coordinates are laid out on a 64-unit grid; at size 16 one grid unit is a quarter of a pixel.
  const double s = size / 64.0;
  if (with_plate) {
    RoundedRect(cr, 2 * s, 2 * s, 60 * s, 60 * s, 14 * s);
    cairo_pattern_t* sky = cairo_pattern_create_radial(24 * s, 18 * s, 2 * s, 32 * s, 32 * s, 46 * s);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.20, 0.22, 0.52);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.03, 0.04, 0.13);
    cairo_set_source(cr, sky);
    // Keeps the plate's path so that the stroke below can outline the same shape.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(sky);
    SetSource(cr, Rgb(140, 170, 255, 0.45));
    cairo_set_line_width(cr, 1.2 * s);
    cairo_stroke(cr);
    Random rnd(64);
    for (int i = 0; i < 18; ++i) {
      // Each star takes x, y, opacity and radius from the fixed-seed sequence in that order.
      // Adding or reordering a draw changes every later star.
      const double x = rnd.Range(8, 56) * s;
      const double y = rnd.Range(8, 56) * s;
      SetSource(cr, Rgb(255, 255, 255, rnd.Range(0.4, 0.9)));
      cairo_arc(cr, x, y, rnd.Range(0.3, 0.9) * s, 0, 2 * M_PI);
      cairo_fill(cr);
    }
  }
  // Without the plate the planet grows to use the freed space: at size 16 its radius is 5.25 and
  // the ring's half-width 7.875, almost the full square. With the plate at size 64 they are 15 and
  // 29.25.
  const double cx = 32 * s, cy = 33 * s, r = (with_plate ? 15 : 21) * s;
  const double tilt = -0.42;
  const double ring_a = r * (with_plate ? 1.95 : 1.5), ring_b = r * 0.5;

  // y grows downwards, so angles from pi to 2 pi trace the upper half of the ring, which is the
  // far one.
  auto ring = [&](bool back) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, tilt);
    cairo_scale(cr, 1, ring_b / ring_a);
    cairo_arc(cr, 0, 0, ring_a, back ? M_PI : 0, back ? 2 * M_PI : M_PI);
    // The squashed circle is already in the path as an ellipse. Restoring before the stroke keeps
    // the pen round, so the line has an even width.
    cairo_restore(cr);
    // The ring never gets thinner than one pixel: at size 16, 3.2 units would be only 0.8.
    cairo_set_line_width(cr, std::max(1.0, 3.2 * s));
    SetSource(cr, Rgb(150, 210, 255, back ? 0.55 : 0.95));
    cairo_stroke(cr);
  };

  ring(true);
  // The inner circle sits up and to the left of the centre, which places the highlight there and
  // the dark rim opposite.
  cairo_pattern_t* body = cairo_pattern_create_radial(cx - r * 0.4, cy - r * 0.45, r * 0.1, cx, cy, r);
  cairo_pattern_add_color_stop_rgb(body, 0, 1.0, 0.93, 0.62);
  cairo_pattern_add_color_stop_rgb(body, 0.55, 0.96, 0.62, 0.20);
  cairo_pattern_add_color_stop_rgb(body, 1, 0.55, 0.22, 0.06);
  cairo_set_source(cr, body);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(body);
  // The surface bands are left out at sizes 16, 22 and 24.
  if (size >= 32) {
    cairo_save(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    // Holds the bands inside the planet. The restore after the loop must lift this clip, or the
    // near half of the ring would be cut to the disc as well.
    cairo_clip(cr);
    SetSource(cr, Rgb(120, 50, 10, 0.25));
    cairo_set_line_width(cr, 2.2 * s);
    for (int i = -1; i <= 1; ++i) {
      cairo_move_to(cr, cx - r, cy + i * 6 * s + 2 * s);
      cairo_curve_to(cr, cx - r / 2, cy + i * 6 * s - 2 * s, cx + r / 2, cy + i * 6 * s + 5 * s,
                     cx + r, cy + i * 6 * s);
      cairo_stroke(cr);
    }
    cairo_restore(cr);
  }
  // The ring's far half is drawn before the planet and its near half after it.
  ring(false);
  if (with_plate) {
    // A four-point star sparkles at the top right.
    const double sx = 47 * s, sy = 15 * s, l = 6 * s, w = 1.3 * s;
    RadialGlow(cr, sx, sy, 4 * s, Rgb(200, 220, 255, 0.8));
    SetSource(cr, Rgb(255, 255, 255));
    // Alternates four tips at distance l with inner corners only w off the centre on each axis,
    // which gives the thin rays.
    cairo_move_to(cr, sx, sy - l);
    cairo_line_to(cr, sx + w, sy - w);
    cairo_line_to(cr, sx + l, sy);
    cairo_line_to(cr, sx + w, sy + w);
    cairo_line_to(cr, sx, sy + l);
    cairo_line_to(cr, sx - w, sy + w);
    cairo_line_to(cr, sx - l, sy);
    cairo_line_to(cr, sx - w, sy - w);
    cairo_close_path(cr);
    cairo_fill(cr);
  }
}

// Paints at once and leaves the source and line width changed, so callers set their own before
// drawing a symbol on top. With r = 16 and cy = 20.5 the shadow ends at 40.5, just inside a
// 41-pixel-high cell.
void PaintRoundBadge(cairo_t* cr, double cx, double cy, double r, const Rgba& top, const Rgba& bottom) {
  // Drop shadow, body, rim and a gloss over the upper half.
  RadialGlow(cr, cx, cy + 1.5, r + 2.5, Rgb(0, 0, 0, 0.35));
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  LinearV(cr, cy - r, cy + r, top, bottom);
  cairo_fill_preserve(cr);
  SetSource(cr, Rgb(255, 255, 255, 0.35));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  cairo_save(cr);
  // Clipping one pixel inside the disc keeps the gloss off the rim stroke, which reaches half a
  // pixel inwards.
  cairo_arc(cr, cx, cy, r - 1, 0, 2 * M_PI);
  cairo_clip(cr);
  // A larger circle centred near the badge's top: for r = 16 its lower edge curves to 2.4 pixels
  // below the badge centre, and the clip trims the rest.
  cairo_arc(cr, cx, cy - r * 0.9, r * 1.05, 0, 2 * M_PI);
  LinearV(cr, cy - r, cy, Rgb(255, 255, 255, 0.38), Rgb(255, 255, 255, 0.04));
  cairo_fill(cr);
  cairo_restore(cr);
}

// Draws the glyph twice, a faint dark copy one pixel lower and then the white one over it. The
// text's logical box is centred on (cx, cy), not its visible ink.
void PaintGlyphText(cairo_t* cr, const char* glyph, double cx, double cy, double px) {
  TextStyle style;
  style.family = "DejaVu Sans";
  style.bold = true;
  style.px = px;
  style.color = Rgb(0, 0, 0, 0.25);
  DrawText(cr, glyph, style, cx - 20, cy - 20 + 1, 40, 40, Align::kCenter);
  style.color = Rgb(255, 255, 255);
  DrawText(cr, glyph, style, cx - 20, cy - 20, 40, 40, Align::kCenter);
}

}  // namespace

bool PaintAppIcon(const std::string& dir) {
  Canvas canvas(64, 64);
  PaintEmblem(canvas.cr(), 64, true);
  return canvas.Save(dir, "app_icon.png");
}

bool PaintDesktopIcons(const std::string& dir) {
  bool ok = true;
  for (int size : kDesktopIconSizes) {
    Canvas canvas(size, size);
    PaintEmblem(canvas.cr(), size, true);
    // Save stands before `&& ok` so that one failed size does not stop the remaining ones from
    // being written.
    ok = canvas.Save(dir, "desktop_icon_" + std::to_string(size) + ".png") && ok;
  }
  return ok;
}

bool PaintSmallLogo(const std::string& dir) {
  Canvas canvas(16, 16);
  // No plate at this size, so the stars and the sparkle are absent too.
  PaintEmblem(canvas.cr(), 16, false);
  return canvas.Save(dir, "logo_small.png");
}

bool PaintMessageIcons(const std::string& dir) {
  // Cells of 40 x 41: error, question, exclamation, information, and a blank
  // fifth cell that the message-box frame shows until the box picks its icon.
  Canvas canvas(200, 41);
  cairo_t* cr = canvas.cr();
  // Badge centres lie 40 apart starting at 20. A radius of 16 plus 2.5 of shadow stays within the
  // 20 pixels each has to either side.
  const double cy = 20.5, r = 16;

  // Error: red disc with a white cross.
  PaintRoundBadge(cr, 20, cy, r, Rgb(246, 96, 86), Rgb(196, 40, 36));
  SetSource(cr, Rgb(255, 255, 255));
  cairo_set_line_width(cr, 3.2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // Both arms go into one path and one stroke, so their crossing is painted once.
  cairo_move_to(cr, 14, cy - 6);
  cairo_line_to(cr, 26, cy + 6);
  cairo_move_to(cr, 26, cy - 6);
  cairo_line_to(cr, 14, cy + 6);
  cairo_stroke(cr);

  // Question: blue disc with a question mark.
  PaintRoundBadge(cr, 60, cy, r, Rgb(96, 168, 255), Rgb(36, 100, 216));
  PaintGlyphText(cr, "?", 60, cy, 22);

  // Exclamation: amber rounded triangle with an exclamation mark.
  {
    const double cx = 100;
    auto triangle = [&](double grow) {
      cairo_new_path(cr);
      cairo_move_to(cr, cx, 4 - grow);
      cairo_line_to(cr, cx + 18 + grow, 36 + grow * 0.6);
      cairo_line_to(cr, cx - 18 - grow, 36 + grow * 0.6);
      cairo_close_path(cr);
    };
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    triangle(0);
    cairo_set_line_width(cr, 6);
    SetSource(cr, Rgb(0, 0, 0, 0.18));
    cairo_save(cr);
    cairo_translate(cr, 0, 1.5);
    cairo_stroke_preserve(cr);
    cairo_restore(cr);
    triangle(0);
    LinearV(cr, 2, 38, Rgb(255, 212, 84), Rgb(232, 142, 18));
    cairo_set_line_width(cr, 5);
    // The round-joined stroke uses the same gradient as the fill; it pushes the edges out by 2.5
    // pixels and rounds the triangle's corners.
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    SetSource(cr, Rgb(255, 255, 255));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 3.4);
    cairo_move_to(cr, cx, 15);
    cairo_line_to(cr, cx, 26);
    cairo_stroke(cr);
    // The stroke above has cleared the path, so no line connects the bar to this dot.
    cairo_arc(cr, cx, 32, 2, 0, 2 * M_PI);
    cairo_fill(cr);
  }

  // Information: teal-blue disc with an "i".
  PaintRoundBadge(cr, 140, cy, r, Rgb(84, 200, 236), Rgb(28, 128, 200));
  SetSource(cr, Rgb(255, 255, 255));
  // The letter is built from a dot and a round-capped bar, so unlike the question mark it does not
  // depend on a font.
  cairo_arc(cr, 140, cy - 8, 2.3, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, 3.6);
  cairo_move_to(cr, 140, cy - 2);
  cairo_line_to(cr, 140, cy + 8);
  cairo_stroke(cr);

  return canvas.Save(dir, "message_icons.png");
}

bool PaintDoneIcon(const std::string& dir) {
  Canvas canvas(40, 41);
  cairo_t* cr = canvas.cr();
  // Same cell size, centre and radius as the badges in the message icons.
  PaintRoundBadge(cr, 20, 20.5, 16, Rgb(96, 214, 128), Rgb(30, 150, 78));
  SetSource(cr, Rgb(255, 255, 255));
  cairo_set_line_width(cr, 3.4);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // One continuous path, so the round join applies at the tick's elbow.
  cairo_move_to(cr, 12.5, 21);
  cairo_line_to(cr, 18, 26.5);
  cairo_line_to(cr, 28, 14.5);
  cairo_stroke(cr);
  return canvas.Save(dir, "clear_done.png");
}

bool PaintBorderShadow(const std::string& dir) {
  // The owner covers 11..124 of the 135-pixel square; the shadow is that
  // rectangle grown by two pixels and blurred, so it is densest at the owner's
  // edge and fades to nothing at the outer edge.
  const int size = 135;
  // lo and hi are the owner's 11 and 124 moved out by two pixels. Strength caps the alpha at 0.42,
  // or 107 of 255.
  const double lo = 9, hi = 126, sigma = 3.4, strength = 0.42;
  Canvas canvas(size, size);
  cairo_surface_t* surface = canvas.surface();
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  // Closed form of a one-dimensional box from lo to hi blurred by a gaussian: close to 1 well
  // inside, exactly half at either end in effect, and falling towards 0 outside.
  auto profile = [&](double t) {
    const double k = std::sqrt(2.0) * sigma;
    return 0.5 * (std::erf((t - lo) / k) - std::erf((t - hi) / k));
  };
  const int scale = canvas.scale();
  const double pixel = 1.0 / scale;
  for (int y = 0; y < size * scale; ++y) {
    for (int x = 0; x < size * scale; ++x) {
      // A blurred rectangle is the product of its two profiles. Sampling at pixel centres in
      // logical units keeps the shape equal at each scale: at scale 2 the first sample is at 0.25.
      // Midway along an edge of the grown rectangle the alpha is 0.21, and at its corners about
      // 0.105.
      const double a = strength * profile((x + 0.5) * pixel) * profile((y + 0.5) * pixel);
      const unsigned char alpha = static_cast<unsigned char>(std::lround(std::clamp(a, 0.0, 1.0) * 255));
      // Direct writes bypass cairo's device scale, which is why the loops cover size * scale
      // pixels.
      uint32_t* px = reinterpret_cast<uint32_t*>(data + y * stride) + x;
      *px = static_cast<uint32_t>(alpha) << 24;  // black, premultiplied
    }
  }
  cairo_surface_mark_dirty(surface);
  return canvas.Save(dir, "border_shadow.png");
}

}  // namespace artgen
