// Fonts through Pango on the process's default font map, whose fontconfig
// set-up (the toolkit's too, so the font data is held once) is given the
// program's face aliases; and the text calls: DrawTextW with its format
// bits, DrawShadowText and GetTextExtentPoint32W.
//
// Lines are laid out the way the calls this stands in for lay them out:
// every line is exactly one font line high (ascent + descent, no extra
// leading), whatever fallback fonts its characters need.
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/cairo_access.h"
#include "platform/gdi/font.h"
#include "platform/gdi/font_aliases.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/base/text.h"

namespace {

// The em in pixels for a height of 0, and the trial size PrepareFont measures before it scales to
// a positive height.
constexpr int kDefaultEm = 12;

struct TextEnvironment {
  PangoFontMap* fontMap = nullptr;
  PangoContext* context = nullptr;
};

// Made at first use and kept for the life of the process.
TextEnvironment& Environment() {
  static TextEnvironment env = [] {
    TextEnvironment e;
    // The aliases go into the current configuration before the font map is fetched, so that they
    // are in place when the first font is looked up.
    FcConfigParseAndLoadFromMemory(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(kFontAliasesConf),
                                   FcTrue);
    e.fontMap = pango_cairo_font_map_get_default();
    e.context = pango_font_map_create_context(e.fontMap);
    pango_context_set_language(e.context, pango_language_from_string("zh-cn"));
    // Font sizes here are set as absolute sizes, so they are already in pixels and this resolution
    // does not scale them.
    pango_cairo_context_set_resolution(e.context, 96);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    pango_cairo_context_set_font_options(e.context, options);
    cairo_font_options_destroy(options);
    return e;
  }();
  return env;
}

// Clearing the whole array first and copying at most 31 units keeps the name zero-terminated,
// however long the face is.
void SetFace(LOGFONTW* lf, const char16_t* face) {
  std::memset(lf->lfFaceName, 0, sizeof(lf->lfFaceName));
  for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i) lf->lfFaceName[i] = face[i];
}

std::u16string FaceName(const LOGFONTW& lf) {
  std::u16string face;
  for (int i = 0; i < LF_FACESIZE && lf.lfFaceName[i]; ++i) face += lf.lfFaceName[i];
  return face;
}

// Ascent and descent of a description, in Pango units.
void Metrics(PangoFontDescription* desc, int* ascent, int* descent) {
  TextEnvironment& env = Environment();
  // A null language means the context's own, zh-cn here.
  PangoFontMetrics* m = pango_context_get_metrics(env.context, desc, nullptr);
  *ascent = pango_font_metrics_get_ascent(m);
  *descent = pango_font_metrics_get_descent(m);
  pango_font_metrics_unref(m);
}

}  // namespace

namespace gdi {

Font::~Font() {
  if (pango) pango_font_description_free(pango);
}

// The index is ignored: each stock font gets this same 12 pixel description.
LOGFONTW StockFontDescription(int) {
  LOGFONTW lf;
  lf.lfHeight = -12;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = GB2312_CHARSET;
  SetFace(&lf, u"宋体");
  return lf;
}

// Builds the Pango description and the line metrics at first use and keeps them on the font. Once
// `pango` is set the function returns at once, so a later change to the description would have no
// effect.
void PrepareFont(Font* font) {
  if (font->pango) return;
  const LOGFONTW& lf = font->description;
  PangoFontDescription* desc = pango_font_description_new();
  std::u16string face = FaceName(lf);
  if (face.empty()) face = u"宋体";
  pango_font_description_set_family(desc, Utf16ToUtf8(face).c_str());
  // Zero (FW_DONTCARE) and negative weights become normal. Other weights are limited to 100 to
  // 1000 and passed on as they are, since Pango uses the same numeric scale.
  int weight = lf.lfWeight <= 0 ? FW_NORMAL : std::clamp<int>(lf.lfWeight, 100, 1000);
  pango_font_description_set_weight(desc, static_cast<PangoWeight>(weight));
  pango_font_description_set_style(desc, lf.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  // Converted to double before the sign is changed, so the smallest LONG does not overflow.
  double em = lf.lfHeight < 0 ? -static_cast<double>(lf.lfHeight) : kDefaultEm;
  pango_font_description_set_absolute_size(desc, em * PANGO_SCALE);
  int ascent = 0;
  int descent = 0;
  Metrics(desc, &ascent, &descent);
  // For a height of 20, if the trial em of 12 measures 15 pixels from ascent to descent, the em
  // becomes 12 * 20 / 15 = 16. The metrics are then read again, because the first ones belong to
  // the trial size. The sum is tested to avoid dividing by zero.
  if (lf.lfHeight > 0 && ascent + descent > 0) {
    // A positive height is the cell height: scale the em to fit it.
    em = em * lf.lfHeight * PANGO_SCALE / (ascent + descent);
    pango_font_description_set_absolute_size(desc, em * PANGO_SCALE);
    Metrics(desc, &ascent, &descent);
  }
  font->pango = desc;
  // Ascent and descent are rounded separately so that the baseline falls on a whole pixel. An
  // ascent of 10.6 and a descent of 2.6 give 11 + 3 = 14, although their sum would round to 13.
  font->ascent = PANGO_PIXELS(ascent);
  font->lineHeight = font->ascent + PANGO_PIXELS(descent);
}

// Falls back to the stock system font when the context's handle gives no font. The font is
// prepared before it is returned, because layouts need its `pango` and line placement needs its
// ascent and line height.
Font* SelectedFont(DC* dc) {
  Font* f = GetFont(dc->state.font);
  if (!f) f = GetFont(StockFont(SYSTEM_FONT));
  PrepareFont(f);
  return f;
}

}  // namespace gdi

namespace {

// One line of text ready to draw: its characters, the positions of the
// characters a prefix marks, and its width.
struct TextLine {
  std::string utf8;
  std::vector<int> underlineBytes;  // byte offsets into utf8
  int width = 0;
};

// The font must have been through PrepareFont. The caller owns the layout and releases it with
// g_object_unref.
PangoLayout* NewLayout(const gdi::Font* font, const std::string& utf8) {
  PangoLayout* layout = pango_layout_new(Environment().context);
  pango_layout_set_font_description(layout, font->pango);
  pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
  if (font->description.lfUnderline || font->description.lfStrikeOut) {
    PangoAttrList* attrs = pango_attr_list_new();
    // New attributes cover the whole text unless given a range. The list takes ownership of them,
    // and the layout holds its own reference to the list, so ours is dropped below.
    if (font->description.lfUnderline) {
      pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    }
    if (font->description.lfStrikeOut) {
      pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
    }
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
  }
  return layout;
}

int PieceWidth(const gdi::Font* font, const std::string& utf8) {
  PangoLayout* layout = NewLayout(font, utf8);
  PangoRectangle logical;
  // The logical rectangle follows the characters' advances rather than their ink, so spaces count
  // towards the width.
  pango_layout_get_pixel_extents(layout, nullptr, &logical);
  g_object_unref(layout);
  return logical.width;
}

// Pango measures in 1/1024 pixel in an int, so a line over about two
// million pixels wraps around to a small or negative width: a long text is
// measured in pieces (cut between characters) and the sum saturates.
constexpr size_t kMeasurePieceBytes = 4096;
// An eighth of the int range, which leaves callers room to add rectangle coordinates to a width.
constexpr long long kWidestMeasured = 1 << 28;

int Width(const gdi::Font* font, const std::string& utf8) {
  if (utf8.empty()) return 0;
  if (utf8.size() <= kMeasurePieceBytes) return PieceWidth(font, utf8);
  long long total = 0;
  for (size_t start = 0; start < utf8.size();) {
    // A cut inside a UTF-8 sequence moves forward over the continuation bytes. In a text of
    // three-byte characters, byte 4096 is the second byte of one, so the piece ends at 4098.
    size_t end = std::min(utf8.size(), start + kMeasurePieceBytes);
    while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) ++end;
    total += PieceWidth(font, utf8.substr(start, end - start));
    if (total >= kWidestMeasured) return static_cast<int>(kWidestMeasured);
    start = end;
  }
  return static_cast<int>(total);
}

bool IsBreak(char16_t c) { return c == u'\r' || c == u'\n'; }

// Splits off prefix marks: "&x" marks x, "&&" is one '&'.
// With `marks` null the marks are dropped (hidden prefixes).
std::u16string StripPrefixes(const std::u16string& text, bool process, std::vector<size_t>* marks) {
  if (!process) return text;
  std::u16string out;
  // Marks are indexes into the returned text, not the input: "a&bc" gives "abc" with mark 1.
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) {
      ++i;
      if (text[i] != u'&' && marks) marks->push_back(out.size());
    } else if (text[i] == u'&') {
      // Only a '&' at the very end gets here. It has nothing to mark and is dropped.
      continue;
    }
    out += text[i];
  }
  return out;
}

// The longest start of `text` that fits `limit` with "..." after it; with
// `atWord`, cut after the last space of that start when there is one.
std::u16string EndEllipsis(const gdi::Font* font, const std::u16string& text, int limit,
                           bool atWord) {
  // The prefix that fits is searched from short prefixes up, so a long
  // text is not measured whole at every step.
  size_t lo = 0;
  // `lo` is a length known to fit and `hi` the longest still possible. If 64 and 128 characters
  // fit but 256 do not, the search below runs between 128 and 256. If nothing fits, `lo` stays 0
  // and the result is "..." alone, even when that is wider than the limit.
  size_t hi = std::min<size_t>(text.size(), 64);
  while (hi < text.size() && Width(font, Utf16ToUtf8(text.substr(0, hi) + u"...")) <= limit) {
    lo = hi;
    hi = std::min(text.size(), hi * 2);
  }
  while (lo < hi) {
    // Rounded up so that the loop ends: with lo 4 and hi 5, rounding down would give 4 again and
    // `lo` would never move.
    size_t mid = (lo + hi + 1) / 2;
    if (Width(font, Utf16ToUtf8(text.substr(0, mid) + u"...")) <= limit) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  std::u16string head = text.substr(0, lo);
  if (atWord) {
    // Only a cut inside a word moves back. For "open file now", a cut after "open fil" gives
    // "open...", while one after "open file" stays because a space follows. Without a space in the
    // start, the word is cut where it is.
    size_t space = head.find_last_of(u' ');
    if (space != std::u16string::npos && lo < text.size() && text[lo] != u' ') {
      head.resize(space);
    }
  }
  return head + u"...";
}

// Keeps the part after the last path separator and shortens what is before
// it, "..." standing for what was left out.
std::u16string PathEllipsis(const gdi::Font* font, const std::u16string& text, int limit) {
  size_t sep = text.find_last_of(u"\\/");
  // With no separator, or only one at the very start, there is no leading part to shorten.
  if (sep == std::u16string::npos || sep == 0) return EndEllipsis(font, text, limit, false);
  std::u16string head = text.substr(0, sep);
  // The tail keeps its separator. If five characters of the head fit, "/usr/share/a.txt" becomes
  // "/usr/.../a.txt".
  std::u16string tail = text.substr(sep);
  size_t lo = 0;
  size_t hi = head.size();
  while (lo < hi) {
    size_t mid = (lo + hi + 1) / 2;
    if (Width(font, Utf16ToUtf8(head.substr(0, mid) + u"..." + tail)) <= limit) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  // The search never measures a length of 0, so ending there does not show that "..." and the tail
  // fit. If they do not, the tail is shortened as well and the result can have dots at both ends.
  if (lo == 0 && Width(font, Utf16ToUtf8(u"..." + tail)) > limit) {
    return EndEllipsis(font, u"..." + tail, limit, false);
  }
  return head.substr(0, lo) + u"..." + tail;
}

// Turns character marks into byte offsets in the UTF-8 result. `base` is where `text` starts in
// the string the marks index: with base 10 and mark 11, the text "中x" gives offset 3, as the first
// character takes three bytes.
std::string Utf8WithMarks(const std::u16string& text, const std::vector<size_t>& marks, size_t base,
                          std::vector<int>* markBytes) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (std::find(marks.begin(), marks.end(), base + i) != marks.end()) {
      markBytes->push_back(static_cast<int>(out.size()));
    }
    // A surrogate pair is converted as one unit, since neither half is a character by itself.
    size_t n = 1;
    if (text[i] >= 0xD800 && text[i] < 0xDC00 && i + 1 < text.size()) n = 2;
    out += Utf16ToUtf8(text.substr(i, n));
    i += n - 1;
  }
  return out;
}

// Breaks the text into the lines DrawTextW draws.
std::vector<TextLine> LayoutLines(const gdi::Font* font, const std::u16string& text, int width,
                                  UINT format) {
  std::vector<size_t> marks;
  std::u16string shown = StripPrefixes(text, !(format & DT_NOPREFIX),
                                       (format & DT_HIDEPREFIX) ? nullptr : &marks);
  // Paragraphs: the whole text on one line, or the text split at line
  // breaks (CR LF, CR or LF). On a single line the breaks take no room.
  std::vector<std::pair<size_t, std::u16string>> paragraphs;
  if (format & DT_SINGLELINE) {
    std::u16string flat;
    std::vector<size_t> flatMarks;
    for (size_t i = 0; i < shown.size(); ++i) {
      // Marks shift left by the breaks removed before them: in "ab", CR LF, "cd", a mark on c
      // moves from 4 to 2. A mark on a break passes to the next character kept.
      if (std::find(marks.begin(), marks.end(), i) != marks.end()) flatMarks.push_back(flat.size());
      if (!IsBreak(shown[i])) flat += shown[i];
    }
    shown = flat;
    marks = flatMarks;
    paragraphs.emplace_back(0, shown);
  } else {
    size_t start = 0;
    // Runs one step past the last character to store the final paragraph. A text ending in a break
    // therefore gets an empty last line, which counts in the height.
    for (size_t i = 0; i <= shown.size(); ++i) {
      if (i == shown.size() || IsBreak(shown[i])) {
        paragraphs.emplace_back(start, shown.substr(start, i - start));
        // Skips the LF of a CR LF pair, which would otherwise add an empty line.
        if (i + 1 < shown.size() && shown[i] == u'\r' && shown[i + 1] == u'\n') ++i;
        start = i + 1;
      }
    }
  }
  std::vector<TextLine> lines;
  bool wrap = (format & DT_WORDBREAK) && !(format & DT_SINGLELINE);
  for (auto& [base, para] : paragraphs) {
    // Empty paragraphs, and all paragraphs when the width is zero or negative, take the unwrapped
    // path below and give exactly one line each. The ellipsis bits are looked at only on that
    // path.
    if (wrap && width > 0 && !para.empty()) {
      TextLine whole;
      whole.utf8 = Utf8WithMarks(para, marks, base, &whole.underlineBytes);
      PangoLayout* layout = NewLayout(font, whole.utf8);
      pango_layout_set_width(layout, width * PANGO_SCALE);
      // Breaks only between words, so a word wider than the rectangle runs past its edge.
      pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
      // The lines belong to the layout, so their text is copied out before the layout is released.
      for (GSList* l = pango_layout_get_lines_readonly(layout); l; l = l->next) {
        auto* pl = static_cast<PangoLayoutLine*>(l->data);
        TextLine line;
        line.utf8 = whole.utf8.substr(static_cast<size_t>(pl->start_index),
                                      static_cast<size_t>(pl->length));
        // A line that ends where the wrap broke keeps no trailing spaces.
        while (!line.utf8.empty() && line.utf8.back() == ' ') line.utf8.pop_back();
        // Offsets are made relative to the line: byte 12 on a line starting at byte 10 becomes 2.
        for (int b : whole.underlineBytes) {
          if (b >= pl->start_index && b < pl->start_index + pl->length) {
            line.underlineBytes.push_back(b - pl->start_index);
          }
        }
        // Measured after the spaces are removed, so that they do not shift centred or
        // right-aligned lines.
        line.width = Width(font, line.utf8);
        lines.push_back(std::move(line));
      }
      g_object_unref(layout);
      continue;
    }
    std::u16string content = para;
    std::vector<size_t> lineMarks = marks;
    UINT ellipsis = format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS);
    // Text that fits is left alone. Otherwise the path form wins over the other two when several
    // bits are set, and the shortened line is drawn without prefix underlines.
    if (ellipsis && Width(font, Utf16ToUtf8(content)) > width) {
      if (ellipsis & DT_PATH_ELLIPSIS) {
        content = PathEllipsis(font, content, width);
      } else {
        content = EndEllipsis(font, content, width, (ellipsis & DT_WORD_ELLIPSIS) != 0);
      }
      // Marks in the part that was left out are dropped with it.
      lineMarks.clear();
    }
    TextLine line;
    line.utf8 = Utf8WithMarks(content, lineMarks, base, &line.underlineBytes);
    line.width = Width(font, line.utf8);
    lines.push_back(std::move(line));
  }
  return lines;
}

std::u16string TextOf(const WCHAR* text, int length) {
  // Null text counts as empty whatever the length, and DrawTextW then returns early.
  if (!text) return {};
  if (length < 0) return std::u16string(text);
  return std::u16string(text, static_cast<size_t>(length));
}

void DrawLine(cairo_t* cr, const gdi::Font* font, const TextLine& line, int x, int y,
              bool textToo) {
  PangoLayout* layout = NewLayout(font, line.utf8);
  // `y` is the top of the line. The baseline depends only on the selected font's ascent, so a
  // fallback font in the text cannot move it.
  int baseline = y + font->ascent;
  if (textToo) {
    cairo_move_to(cr, x, baseline);
    pango_cairo_show_layout_line(cr, pango_layout_get_line_readonly(layout, 0));
  }
  for (int b : line.underlineBytes) {
    PangoRectangle pos;
    pango_layout_index_to_pos(layout, b, &pos);
    int x0 = x + PANGO_PIXELS(pos.x);
    // At least one pixel, as Pango reports a negative width for a right-to-left character.
    int w = std::max(1, PANGO_PIXELS(pos.width));
    cairo_rectangle(cr, x0, baseline + 1, w, 1);
    cairo_fill(cr);
  }
  g_object_unref(layout);
}

}  // namespace

bool GetSystemNonClientMetrics(NONCLIENTMETRICSW* metrics) {
  // The size is checked before anything is written, so a refused record is left unchanged.
  if (!metrics || metrics->cbSize != sizeof(NONCLIENTMETRICSW)) return false;
  LOGFONTW font;
  font.lfHeight = -12;
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = GB2312_CHARSET;
  SetFace(&font, u"微软雅黑");
  metrics->iBorderWidth = 1;
  metrics->iScrollWidth = 17;
  metrics->iScrollHeight = 17;
  metrics->iCaptionWidth = 22;
  metrics->iCaptionHeight = 22;
  metrics->lfCaptionFont = font;
  metrics->iSmCaptionWidth = 22;
  metrics->iSmCaptionHeight = 22;
  metrics->lfSmCaptionFont = font;
  metrics->iMenuWidth = 19;
  metrics->iMenuHeight = 19;
  metrics->lfMenuFont = font;
  metrics->lfStatusFont = font;
  metrics->lfMessageFont = font;
  return true;
}

HFONT CreateFontIndirectW(const LOGFONTW* description) {
  if (!description) return nullptr;
  auto f = std::make_unique<gdi::Font>();
  f->description = *description;
  // Ends the name even if the caller filled all 32 units. The Pango side is left to PrepareFont at
  // first use.
  f->description.lfFaceName[LF_FACESIZE - 1] = 0;
  return gdi::ToHandle<HFONT>(gdi::Insert(std::move(f)));
}

// Splits the text into measured lines, then either reports their extent or draws them from the top
// down. The rectangle's incoming width steers wrapping and shortening in both cases, so a caller
// measuring wrapped text must set it first.
int DrawTextW(HDC dc, const WCHAR* text, int length, RECT* rect, UINT format) {
  gdi::DC* d = gdi::GetDC(dc);
  if (!d || !rect) return 0;
  std::u16string s = TextOf(text, length);
  if (s.empty()) {
    if (format & DT_CALCRECT) {
      rect->right = rect->left;
      rect->bottom = rect->top;
    }
    return 0;
  }
  gdi::Font* font = gdi::SelectedFont(d);
  int width = rect->right - rect->left;
  std::vector<TextLine> lines = LayoutLines(font, s, width, format);
  int lineHeight = font->lineHeight;
  int height = lineHeight * static_cast<int>(lines.size());
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const TextLine& l : lines) widest = std::max(widest, l.width);
    rect->right = rect->left + widest;
    rect->bottom = rect->top + height;
    return height;
  }
  int top = rect->top;
  int result = height;
  // Vertical placement applies to single lines only, and DT_VCENTER wins over DT_BOTTOM. With top
  // 10, bottom 40 and a line height of 16, centring gives top 17 and result 23; DT_BOTTOM gives 24
  // and 30. In a rectangle shorter than the line, centred text starts above it.
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) {
      top = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
      result = top - rect->top + lineHeight;
    } else if (format & DT_BOTTOM) {
      top = rect->bottom - lineHeight;
      result = top - rect->top + lineHeight;
    }
  }
  cairo_t* cr = gdi::BeginDraw(d);
  // The height is still returned when there is nothing to draw on.
  if (!cr) return result;
  if (!(format & DT_NOCLIP)) {
    cairo_rectangle(cr, rect->left, rect->top, width, rect->bottom - rect->top);
    cairo_clip(cr);
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    const TextLine& line = lines[i];
    int x = rect->left;
    if (format & DT_CENTER) {
      // A line wider than the rectangle gets a negative offset and overhangs on both sides.
      x = rect->left + (width - line.width) / 2;
    } else if (format & DT_RIGHT) {
      x = rect->right - line.width;
    }
    int y = top + static_cast<int>(i) * lineHeight;
    // The background covers the line's own box, not the whole rectangle, and must be filled before
    // the text. It changes the source colour, so the text colour is set again for each line.
    if (d->state.bkMode == OPAQUE && !(format & DT_PREFIXONLY)) {
      cairo_rectangle(cr, x, y, line.width, lineHeight);
      gdi::SetSourceColor(cr, d->state.bkColor);
      cairo_fill(cr);
    }
    gdi::SetSourceColor(cr, d->state.textColor);
    DrawLine(cr, font, line, x, y, !(format & DT_PREFIXONLY));
  }
  cairo_destroy(cr);
  return result;
}

int DrawShadowText(HDC dc, const WCHAR* text, UINT length, RECT* rect, DWORD format,
                   COLORREF textColor, COLORREF shadowColor, int offsetX, int offsetY) {
  gdi::DC* d = gdi::GetDC(dc);
  if (!d || !rect) return 0;
  // A length of -1 passed as UINT becomes -1 again here, which DrawTextW reads as zero-terminated
  // text.
  int count = static_cast<int>(length);
  COLORREF previousColor = SetTextColor(dc, shadowColor);
  // In opaque mode the background box of the second pass would paint over the shadow.
  int previousMode = SetBkMode(dc, TRANSPARENT);
  // When measuring, only the second call runs, so the offset does not enter the extent. The shadow
  // uses its own rectangle and leaves the caller's unmoved.
  if (!(format & DT_CALCRECT)) {
    RECT shadow{rect->left + offsetX, rect->top + offsetY, rect->right + offsetX,
                rect->bottom + offsetY};
    DrawTextW(dc, text, count, &shadow, format);
  }
  SetTextColor(dc, textColor);
  int result = DrawTextW(dc, text, count, rect, format);
  SetTextColor(dc, previousColor);
  SetBkMode(dc, previousMode);
  return result;
}

BOOL GetTextExtentPoint32W(HDC dc, const WCHAR* text, int length, SIZE* size) {
  gdi::DC* d = gdi::GetDC(dc);
  // Unlike DrawTextW, a negative length is refused here; null text is accepted with length 0.
  if (!d || !size || length < 0 || (!text && length > 0)) return FALSE;
  gdi::Font* font = gdi::SelectedFont(d);
  std::u16string s(text ? text : u"", static_cast<size_t>(length));
  // Breaks take no width and '&' counts as an ordinary character. The height is one line even for
  // empty text or text with breaks.
  s.erase(std::remove_if(s.begin(), s.end(), IsBreak), s.end());
  size->cx = Width(font, Utf16ToUtf8(s));
  size->cy = font->lineHeight;
  return TRUE;
}

BOOL CFont::CreateFontIndirect(const LOGFONTW* description) {
  return Attach(::CreateFontIndirectW(description));
}

int CFont::GetLogFont(LOGFONTW* description) const {
  // Asks for the whole record; with a null description the result is the size needed.
  return ::GetObjectW(m_hObject, static_cast<int>(sizeof(LOGFONTW)), description);
}
