#include "browser/outside_start_limit.h"

bool COutsideStartLimit::Take(DWORD now) {
  if (!m_started) {
    m_started = true;
    m_lastRefill = now;
  }
  // Unsigned difference: the tick count may wrap.
  const DWORD earned = (now - m_lastRefill) / kInterval;
  if (earned > 0) {
    m_available = earned >= static_cast<DWORD>(kBurst - m_available) ? kBurst : m_available + static_cast<int>(earned);
    m_lastRefill = m_available == kBurst ? now : m_lastRefill + earned * kInterval;
  }
  if (m_available == 0) return false;
  --m_available;
  return true;
}
