// How often page requests may start a program outside this one (the
// outside browser): a few at once, then one a second. A page that asks in a
// loop gets the first few and the rest are refused, not queued for later.
#pragma once

#include "platform/base/win_types.h"

class COutsideStartLimit {
 public:
  static constexpr int kBurst = 3;
  static constexpr DWORD kInterval = 1000;  // milliseconds for one more start

  // True, taking one start, when a start at `now` (a millisecond tick) is
  // within the limit.
  bool Take(DWORD now);

 private:
  int m_available = kBurst;
  DWORD m_lastRefill = 0;
  bool m_started = false;
};
