// A piece of clearing work that runs on its own (in the browser engine, or
// on a thread of its own) and that the clear-cache worker waits for. Its
// end may be reported from any thread.
#pragma once

#include <condition_variable>
#include <mutex>

#include "platform/base/win_types.h"

class CClearCacheJob {
 public:
  void Finish();
  // True once the job has finished, waiting for it up to `ms`
  // milliseconds.
  bool WaitFor(DWORD ms);

 private:
  std::mutex m_lock;
  std::condition_variable m_finished;
  bool m_done = false;
};
