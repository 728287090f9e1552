// Text of component text areas: single lines through the system text
// drawing, multi-line text broken by measured width, and the measuring that
// labels and message boxes fit their size to.
#pragma once

#include <string>

#include "platform/base/win_types.h"

class CDC;
class CFont;

// One line of a multi-line layout: characters [start, end) and the line's
// measured height.
struct stDrawPos {
  int start = 0;
  int end = 0;
  int height = 0;
};

// Draws `text` into `rect` with DrawText format bits. A shadow colour other
// than CLR_NONE draws with a one-pixel drop shadow; a text colour of
// CLR_NONE keeps the context's colour. Without DT_SINGLELINE the text is
// broken into lines by width, only the last visible line is shortened, and
// the result is the height used from the rectangle's top.
int DrawMutilineText(CDC* dc, const std::u16string& text, const RECT& rect, UINT format,
                     int lineSpacing, COLORREF textColor, COLORREF shadowColor);

// Width and height of `text` (longest line, all lines). Without a font the
// stock GUI font, without a context the screen's.
SIZE MeasureSkinText(CFont* font, CDC* dc, const std::u16string& text);
