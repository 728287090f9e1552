// Draws an image in nine parts: the corners as they are, the edges and the
// middle stretched to the destination, through its alpha channel. The
// graphics sample sheet and the repaint benchmark both draw their faces so.
#pragma once

#include "platform/gdi/dc.h"
#include "platform/gdi/image.h"

inline void DrawNinePart(CDC& dc, const CImage& image, const RECT& d, int corner) {
  const int sw = image.GetWidth();
  const int sh = image.GetHeight();
  const int xs[] = {0, corner, sw - corner, sw};
  const int ys[] = {0, corner, sh - corner, sh};
  const int xd[] = {d.left, d.left + corner, d.right - corner, d.right};
  const int yd[] = {d.top, d.top + corner, d.bottom - corner, d.bottom};
  const ImageDrawAttributes alpha{ImageDrawAttributes::Pixels::kAlpha, 0};
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      image.StretchPart(dc, RECT{xd[i], yd[j], xd[i + 1], yd[j + 1]},
                        RECT{xs[i], ys[j], xs[i + 1], ys[j + 1]}, alpha);
    }
  }
}
