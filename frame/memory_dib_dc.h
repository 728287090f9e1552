// An off-screen device context for ordinary painting: callers draw in the
// target's coordinates into a 32-bit image the size of the rectangle, and
// destruction copies the result to the target once.
#pragma once

#include "platform/gdi/dc.h"
#include "platform/gdi/image.h"

class CMemoryDibDC : public CDC {
 public:
  CMemoryDibDC(CDC* target, const RECT& rect);
  ~CMemoryDibDC() override;

  // While set, destruction copies nothing back.
  void SetSuppressCopy(bool suppress) { m_suppressCopy = suppress; }
  const RECT& GetRect() const { return m_rect; }

 private:
  CDC* m_target;
  RECT m_rect;
  CImage m_image;
  HGDIOBJ m_previousBitmap = nullptr;
  bool m_suppressCopy = false;
};
