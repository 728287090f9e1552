#include "frame/memory_dib_dc.h"

CMemoryDibDC::CMemoryDibDC(CDC* target, const RECT& rect) : m_target(target), m_rect(rect) {
  CreateCompatibleDC(target);
  // At the target's device scale, so that the copy back is pixel for pixel.
  m_image.CreateFor(target ? target->GetSafeHdc() : nullptr, rect.right - rect.left,
                    rect.bottom - rect.top, 32, CImage::createAlphaChannel);
  m_previousBitmap = SelectObject(static_cast<HGDIOBJ>(static_cast<HBITMAP>(m_image)));
  // Callers draw in the target's coordinates.
  SetViewportOrg(-rect.left, -rect.top);
}

CMemoryDibDC::~CMemoryDibDC() {
  if (!m_suppressCopy && m_target) {
    // The source corner is given in shifted coordinates: for a rectangle at 30,20, logical 30,20
    // is image pixel 0,0.
    m_target->BitBlt(m_rect.left, m_rect.top, m_rect.right - m_rect.left,
                     m_rect.bottom - m_rect.top, this, m_rect.left, m_rect.top, SRCCOPY);
  }
  if (m_previousBitmap) SelectObject(m_previousBitmap);
  m_image.Destroy();
  DeleteDC();
}
