// Fonts and text: font descriptions, the stock and system fonts, text
// drawing with the DrawText format bits, drop-shadow text and measuring.
// Text arrives as UTF-16 and is shaped by Pango; the face names the skins
// use ("微软雅黑", "宋体", "Tahoma", ...) resolve to installed fonts through
// the aliases the program ships, so Chinese text shows real glyphs.
#pragma once

#include <string>

#include "platform/gdi/gdi_object.h"

// A font description, laid out as the 92-byte record programs read back
// with GetObject. lfHeight < 0 is the character height in pixels (the em
// size), lfHeight > 0 the cell height (ascent + descent), 0 a default size.
struct LOGFONTW {
  LONG lfHeight = 0;
  LONG lfWidth = 0;
  LONG lfEscapement = 0;
  LONG lfOrientation = 0;
  LONG lfWeight = 0;
  BYTE lfItalic = 0;
  BYTE lfUnderline = 0;
  BYTE lfStrikeOut = 0;
  BYTE lfCharSet = 0;
  BYTE lfOutPrecision = 0;
  BYTE lfClipPrecision = 0;
  BYTE lfQuality = 0;
  BYTE lfPitchAndFamily = 0;
  WCHAR lfFaceName[LF_FACESIZE] = {};
};
static_assert(sizeof(LOGFONTW) == 92, "LOGFONTW is 92 bytes");
using LOGFONT = LOGFONTW;

// The system's non-client metrics in their 500-byte form (without the
// padded-border field), as SystemParametersInfoW(SPI_GETNONCLIENTMETRICS)
// fills them.
struct NONCLIENTMETRICSW {
  UINT cbSize = sizeof(NONCLIENTMETRICSW);
  int iBorderWidth = 0;
  int iScrollWidth = 0;
  int iScrollHeight = 0;
  int iCaptionWidth = 0;
  int iCaptionHeight = 0;
  LOGFONTW lfCaptionFont;
  int iSmCaptionWidth = 0;
  int iSmCaptionHeight = 0;
  LOGFONTW lfSmCaptionFont;
  int iMenuWidth = 0;
  int iMenuHeight = 0;
  LOGFONTW lfMenuFont;
  LOGFONTW lfStatusFont;
  LOGFONTW lfMessageFont;
};
static_assert(sizeof(NONCLIENTMETRICSW) == 500, "NONCLIENTMETRICSW is 500 bytes");
constexpr UINT SPI_GETNONCLIENTMETRICS = 0x0029;

// Fills `metrics` with this system's fixed values (its fonts are the menu
// and message font of a Chinese desktop); false when cbSize is not 500.
bool GetSystemNonClientMetrics(NONCLIENTMETRICSW* metrics);

HFONT CreateFontIndirectW(const LOGFONTW* description);
inline HFONT CreateFontIndirect(const LOGFONTW* description) {
  return CreateFontIndirectW(description);
}

// Draws `text` (`length` characters, -1 for up to the terminating zero)
// into `rect` with the selected font, text colour and background mode.
// Returns the height of the text; with DT_VCENTER or DT_BOTTOM on a single
// line, the offset from rect's top to the bottom of the text. DT_CALCRECT
// draws nothing and sets rect's right and bottom to the text's extent.
// Without DT_SINGLELINE, CR LF, CR and LF start new lines (on a single line
// they take no room); DT_WORDBREAK wraps at word boundaries, CJK characters
// being words of their own. The ellipsis bits shorten lines that are not
// wrapped, ending them in "...". Tabs always expand to eight spaces' width.
// Lines read in the order of their own characters (DT_RTLREADING changes
// nothing for the scripts the program shows). Of a font's description,
// width and escapement are kept but do not change the drawing.
int DrawTextW(HDC dc, const WCHAR* text, int length, RECT* rect, UINT format);
inline int DrawText(HDC dc, const WCHAR* text, int length, RECT* rect, UINT format) {
  return DrawTextW(dc, text, length, rect, format);
}
// The text in `shadowColor` moved by (offsetX, offsetY), then in
// `textColor` over it; the context's text colour is left as it was.
// Returns what DrawTextW returns for the text.
int DrawShadowText(HDC dc, const WCHAR* text, UINT length, RECT* rect, DWORD format,
                   COLORREF textColor, COLORREF shadowColor, int offsetX, int offsetY);
// Width of the characters and the height of a line of the selected font.
BOOL GetTextExtentPoint32W(HDC dc, const WCHAR* text, int length, SIZE* size);

class CFont : public CGdiObject {
 public:
  static CFont* FromHandle(HFONT handle);
  operator HFONT() const { return static_cast<HFONT>(m_hObject); }

  BOOL CreateFontIndirect(const LOGFONTW* description);
  int GetLogFont(LOGFONTW* description) const;
};
