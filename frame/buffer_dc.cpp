/*
 * Builds a 32-bit bitmap selected into a memory device context, and takes both apart again on
 * destruction.
 */
#include "frame/buffer_dc.h"

CBufferDC::CBufferDC(const RECT& rect, HDC target) : m_target(target), m_rect(rect) {
  // On failure the object stays without a device context; UpdateLayered checks for that before
  // drawing.
  if (!CreateCompatibleDC(CDC::FromHandle(target))) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = rect.right - rect.left;
  info.bmiHeader.biHeight = rect.bottom - rect.top;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  m_bitmap.Attach(CreateDIBSection(target, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (m_bitmap.GetSafeHandle()) m_previousBitmap = SelectObject(m_bitmap.GetSafeHandle());
}

CBufferDC::~CBufferDC() {
  if (!m_copyDisabled && m_target && GetSafeHdc()) {
    ::BitBlt(m_target, m_rect.left, m_rect.top, m_rect.right - m_rect.left,
             m_rect.bottom - m_rect.top, GetSafeHdc(), 0, 0, SRCCOPY);
  }
  // A bitmap can't be deleted while it is selected, so the earlier one goes back in first.
  if (m_previousBitmap) SelectObject(m_previousBitmap);
  m_bitmap.DeleteObject();
  DeleteDC();
}
