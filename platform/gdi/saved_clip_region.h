// Keeps a device context's clip region and puts it back when it goes out
// of scope, for painting that narrows the clip for a while.
#pragma once

#include "platform/gdi/dc.h"

class SavedClipRegion {
 public:
  explicit SavedClipRegion(HDC dc) : m_dc(dc), m_region(CreateRectRgn(0, 0, 0, 0)) {
    m_had = GetClipRgn(dc, m_region) == 1;
  }
  ~SavedClipRegion() {
    SelectClipRgn(m_dc, m_had ? m_region : nullptr);
    DeleteObject(m_region);
  }
  SavedClipRegion(const SavedClipRegion&) = delete;
  SavedClipRegion& operator=(const SavedClipRegion&) = delete;

 private:
  HDC m_dc;
  HRGN m_region;
  bool m_had = false;
};
