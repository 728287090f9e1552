// An off-screen device context for per-pixel-alpha layered windows: a
// zero-filled 32-bit DIB section the size of the rectangle, drawn in
// coordinates relative to the rectangle and handed to the layered update
// while it lives.
#pragma once

#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"

class CBufferDC : public CDC {
 public:
  CBufferDC(const RECT& rect, HDC target);
  ~CBufferDC() override;

  // Copying to the target on destruction starts disabled.
  void SetCopyDisabled(bool disabled) { m_copyDisabled = disabled; }
  const RECT& GetRect() const { return m_rect; }
  CBitmap& GetBitmap() { return m_bitmap; }

 private:
  bool m_copyDisabled = true;
  HDC m_target;
  RECT m_rect;
  CBitmap m_bitmap;
  HGDIOBJ m_previousBitmap = nullptr;
};
