/*
 * Lets one thread wait, up to a limit, for another's work; m_done stays set, so late waiters
 * return at once.
 */
#include "app/clear_cache_job.h"

#include <chrono>

void CClearCacheJob::Finish() {
  {
    std::lock_guard<std::mutex> hold(m_lock);
    m_done = true;
  }
  m_finished.notify_all();
}

bool CClearCacheJob::WaitFor(DWORD ms) {
  std::unique_lock<std::mutex> hold(m_lock);
  return m_finished.wait_for(hold, std::chrono::milliseconds(ms), [this] { return m_done; });
}
