// A small drawing surface for pixel tests: an image selected into a memory
// DC, with pixel reads and the bounding box of what was drawn.
#pragma once

#include <cstdint>

#include "platform/gdi/dc.h"
#include "platform/gdi/image.h"

class Canvas {
 public:
  Canvas(int width, int height, COLORREF background = RGB(255, 255, 255)) {
    image.Create(width, height, 32, CImage::createAlphaChannel);
    dc.CreateCompatibleDC(nullptr);
    previous = dc.SelectObject(static_cast<HGDIOBJ>(static_cast<HBITMAP>(image)));
    if (background != CLR_NONE) dc.FillSolidRect(0, 0, width, height, background);
  }
  ~Canvas() { dc.SelectObject(previous); }

  // Premultiplied ARGB word, as stored.
  std::uint32_t Raw(int x, int y) { return *static_cast<std::uint32_t*>(image.GetPixelAddress(x, y)); }
  COLORREF At(int x, int y) const { return image.GetPixel(x, y); }

  // The smallest rectangle holding every pixel that differs from `background`;
  // empty when there is none.
  RECT InkBox(COLORREF background) const {
    RECT box{image.GetWidth(), image.GetHeight(), 0, 0};
    for (int y = 0; y < image.GetHeight(); ++y) {
      for (int x = 0; x < image.GetWidth(); ++x) {
        if (At(x, y) == background) continue;
        box.left = box.left < x ? box.left : x;
        box.top = box.top < y ? box.top : y;
        box.right = box.right > x + 1 ? box.right : x + 1;
        box.bottom = box.bottom > y + 1 ? box.bottom : y + 1;
      }
    }
    return box.right > box.left ? box : RECT{};
  }

  int CountColor(COLORREF color) const {
    int n = 0;
    for (int y = 0; y < image.GetHeight(); ++y) {
      for (int x = 0; x < image.GetWidth(); ++x) n += At(x, y) == color;
    }
    return n;
  }

  CImage image;
  CDC dc;
  HGDIOBJ previous = nullptr;
};
