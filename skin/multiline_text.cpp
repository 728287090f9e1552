/*
 * Draws text in one call when DT_SINGLELINE is set, otherwise in two passes. The first measures
 * and records stDrawPos ranges until the text or the rectangle's height runs out; the second draws
 * each range in its own box through DrawPiece, whose returned height sets where the next line
 * starts. MeasureSkinText stands apart and computes a size without drawing.
 */
#include "skin/multiline_text.h"

#include <vector>

#include "platform/gdi/dc.h"
#include "platform/window/window.h"

namespace {

int DrawPiece(CDC* dc, const WCHAR* text, int length, RECT rect, UINT format, COLORREF textColor,
              COLORREF shadowColor) {
  if (shadowColor == CLR_NONE) {
    COLORREF previous = 0;
    if (textColor != CLR_NONE) previous = dc->SetTextColor(textColor);
    int result = dc->DrawText(text, length, &rect, format);
    if (textColor != CLR_NONE) dc->SetTextColor(previous);
    return result;
  }
  // DrawShadowText takes an explicit colour, so CLR_NONE is replaced by the context's current one.
  if (textColor == CLR_NONE) textColor = GetTextColor(dc->m_hAttribDC);
  return DrawShadowText(dc->GetSafeHdc(), text, static_cast<UINT>(length), &rect, format, textColor,
                        shadowColor, 1, 1);
}

}  // namespace

int DrawMutilineText(CDC* dc, const std::u16string& text, const RECT& rect, UINT format,
                     int lineSpacing, COLORREF textColor, COLORREF shadowColor) {
  const int length = static_cast<int>(text.size());
  if (format & DT_SINGLELINE) {
    return DrawPiece(dc, text.c_str(), length, rect, format, textColor, shadowColor);
  }
  if (length == 0) return 0;

  // Lines are broken by measured width, character by character, so that only
  // the last visible line is cut and the block can be centred.
  const int width = rect.right - rect.left;
  int y = rect.top;
  int start = 0;
  bool cut = false;
  std::vector<stDrawPos> lines;
  for (int i = 1;; ++i) {
    SIZE extent{};
    GetTextExtentPoint32W(dc->m_hAttribDC, text.c_str() + start, i - start, &extent);
    if (y + extent.cy > rect.bottom) {
      if (lines.empty()) return 0;
      lines.back().end = length;
      cut = true;
      y -= lineSpacing;
      break;
    }
    // The character that reaches the limit stays on this line, so even a very narrow rectangle
    // gets one character per line and the loop advances.
    if (extent.cx >= width - 6 || i == length) {
      lines.push_back(stDrawPos{start, i, extent.cy});
      y += extent.cy + lineSpacing;
      start = i;
    }
    if (i == length) break;
  }

  const int block = y - rect.top;
  if (block <= 0) return 0;
  int offset = (format & DT_VCENTER) ? (rect.bottom - rect.top - block) / 2 : 0;

  // Vertical centring is already in offset, and only the last line may end in an ellipsis.
  const UINT inner = format & ~(DT_VCENTER | DT_END_ELLIPSIS | DT_WORD_ELLIPSIS);
  UINT last = format & ~DT_VCENTER;
  if (cut) last &= ~DT_CENTER;
  for (size_t k = 0; k < lines.size(); ++k) {
    const stDrawPos& line = lines[k];
    RECT box{rect.left, rect.top + offset, rect.right, rect.top + offset + line.height};
    int drawn = DrawPiece(dc, text.c_str() + line.start, line.end - line.start, box,
                          k + 1 == lines.size() ? last : inner, textColor, shadowColor);
    offset += drawn + lineSpacing;
  }
  // Takes off the spacing added after the last line; the centring offset stays in the result.
  return offset - lineSpacing;
}

SIZE MeasureSkinText(CFont* font, CDC* dc, const std::u16string& text) {
  HDC screen = dc ? nullptr : GetDC(nullptr);
  HDC target = dc ? dc->GetSafeHdc() : screen;
  HGDIOBJ chosen = font ? font->GetSafeHandle() : GetStockObject(DEFAULT_GUI_FONT);
  HGDIOBJ previous = SelectObject(target, chosen);
  RECT box{};
  int height = DrawTextW(target, text.c_str(), static_cast<int>(text.size()), &box,
                         DT_CALCRECT | DT_EXPANDTABS);
  // The previous font goes back before the release, and a caller's context is left with its own
  // font.
  SelectObject(target, previous);
  if (screen) ReleaseDC(nullptr, screen);
  return SIZE{box.right - box.left, height};
}
