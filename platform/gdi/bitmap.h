// Bitmaps. Every bitmap is kept as 32-bit premultiplied ARGB (B, G, R, A
// bytes in memory, the layout of a 32-bit device-independent bitmap), top
// row first, zero-filled when created; a monochrome bitmap is one whose
// pixels are black or white.
#pragma once

#include "platform/gdi/gdi_object.h"

// Bitmaps made for a DC (a window's, or a memory DC compatible with one)
// have its device scale: width x height logical pixels, each `scale` x
// `scale` device pixels, so what is drawn on them stays sharp on a scaled
// desktop. Without a DC they are at scale 1.
//
// A bitmap whose pixels the caller may address through `bits` (rows of
// device pixels). The header must ask for 32 bits per pixel and BI_RGB;
// the sign of biHeight (row order) is accepted either way and rows are
// always stored top row first.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits,
                         void* section, DWORD offset);
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// `bits`, when given, are rows of `bitsPerPixel` (1 or 32) pixels, each row
// padded to 16 bits for monochrome data as the call this stands in for
// expects.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);

class CBitmap : public CGdiObject {
 public:
  static CBitmap* FromHandle(HBITMAP handle);
  operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }

  BOOL CreateCompatibleBitmap(class CDC* dc, int width, int height);
  BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
  int GetBitmap(BITMAP* out) const;
};
