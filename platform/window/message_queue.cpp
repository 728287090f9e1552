// Messages: sending, posting (from any thread), taking messages in their
// order (posted, input, quit, paint, timers, hover), dispatching, and
// timers on the backend's clock.
#include <algorithm>

#include "platform/window/window_internal.h"

namespace wincore {

namespace {

// SetTimer raises shorter periods to this floor, so a request for 0 ms fires every 10 ms.
constexpr UINT kMinimumTimerMs = 10;

// WM_QUIT passes whatever the filter. Otherwise the message must belong to the filter window or
// one of its descendants, and lie in the inclusive range, where 0 and 0 together mean no range.
// With 0x0100 to 0x0109, WM_CHAR (0x0102) passes and WM_TIMER (0x0113) does not.
bool Matches(const MSG& m, HWND filter, UINT min, UINT max) {
  if (m.message == WM_QUIT) return true;
  if (filter && m.hwnd != filter && !IsChild(filter, m.hwnd)) return false;
  if (min == 0 && max == 0) return true;
  return m.message >= min && m.message <= max;
}

// Zero stands for "not set" here, so a message that already carries a time or a position keeps it.
void Stamp(MSG* m) {
  Core& c = core();
  if (!m->time) m->time = backend().GetTickCount();
  if (m->pt == POINT{}) m->pt = c.cursorPos;
}

// Works on a copy, so the lock is released before stamping, and a message that is merely peeked
// stays in the queue unstamped.
bool TakePosted(MSG* msg, HWND filter, UINT min, UINT max, bool remove) {
  Core& c = core();
  for (;;) {
    MSG m;
    {
      std::lock_guard<std::mutex> lock(c.postLock);
      auto it = std::find_if(c.posted.begin(), c.posted.end(),
                             [&](const MSG& p) { return Matches(p, filter, min, max); });
      if (it == c.posted.end()) return false;
      m = *it;
      // A message for a dead window is erased even when peeking; otherwise the loop would find the
      // same entry again and never end.
      if (remove || (m.hwnd && !IsWindow(m.hwnd))) c.posted.erase(it);
    }
    // Messages for windows destroyed meanwhile are dropped.
    if (m.hwnd && !IsWindow(m.hwnd)) continue;
    Stamp(&m);
    *msg = m;
    return true;
  }
}

// Raw input is routed one event at a time, and the next event waits until the earlier routed
// message is gone.
bool TakeRouted(MSG* msg, HWND filter, UINT min, UINT max, bool remove) {
  Core& c = core();
  while (c.routed.empty() && !c.input.empty()) {
    InputEvent e = c.input.front();
    c.input.pop_front();
    MSG m;
    if (RouteInput(e, &m)) c.routed.push_back(m);
    // Routing may have posted (leave notices); those come first.
    if (TakePosted(msg, filter, min, max, remove)) return true;
  }
  for (;;) {
    auto it = std::find_if(c.routed.begin(), c.routed.end(),
                           [&](const MSG& p) { return Matches(p, filter, min, max); });
    if (it == c.routed.end()) return false;
    MSG m = *it;
    if (!IsWindow(m.hwnd)) {
      c.routed.erase(it);
      continue;
    }
    if (remove) c.routed.erase(it);
    *msg = m;
    return true;
  }
}

// Picks the timer that has been due longest; on a tie the earlier entry in the list wins.
bool TakeTimer(MSG* msg, HWND filter, bool remove) {
  Core& c = core();
  DWORD now = backend().GetTickCount();
  Timer* due = nullptr;
  for (Timer& t : c.timers) {
    // The signed difference survives the tick counter wrapping: with now = 5 and due = 0xFFFFFFF0
    // it is 21, so the timer counts as due.
    if (static_cast<std::int32_t>(now - t.due) < 0) continue;
    if (filter && t.hwnd != filter && !IsChild(filter, t.hwnd)) continue;
    if (!due || static_cast<std::int32_t>(t.due - due->due) < 0) due = &t;
  }
  if (!due) return false;
  msg->hwnd = due->hwnd;
  msg->message = WM_TIMER;
  msg->wParam = due->id;
  msg->lParam = reinterpret_cast<LPARAM>(due->proc);
  msg->time = now;
  msg->pt = c.cursorPos;
  // Counts from now, not from the old deadline, so missed periods merge into one message. A 50 ms
  // timer due at 1000 and taken at 1180 is next due at 1230. A peek leaves it due.
  if (remove) due->due = now + due->elapse;
  return true;
}

bool TakeMessage(MSG* msg, HWND filter, UINT min, UINT max, bool remove) {
  Core& c = core();
  for (;;) {
    if (TakePosted(msg, filter, min, max, remove)) return true;
    if (TakeRouted(msg, filter, min, max, remove)) return true;
    // Reached when no posted or routed message matches, so messages queued before the quit are
    // still delivered first.
    if (c.quitPending) {
      *msg = MSG{};
      msg->message = WM_QUIT;
      msg->wParam = static_cast<WPARAM>(c.quitCode);
      Stamp(msg);
      if (remove) c.quitPending = false;
      return true;
    }
    bool wantPaint = (min == 0 && max == 0) || (WM_PAINT >= min && WM_PAINT <= max);
    if (wantPaint) {
      // WM_PAINT is built on the spot and never queued, so the remove flag has no effect on it. As
      // long as a matching window needs painting, timers and hover below have to wait.
      if (Window* w = FindWindowToPaint()) {
        if (!filter || w->hwnd == filter || IsChild(filter, w->hwnd)) {
          *msg = MSG{};
          msg->hwnd = w->hwnd;
          msg->message = WM_PAINT;
          Stamp(msg);
          return true;
        }
      }
    }
    bool wantTimer = (min == 0 && max == 0) || (WM_TIMER >= min && WM_TIMER <= max);
    if (wantTimer && TakeTimer(msg, filter, remove)) return true;
    MSG hover;
    if (!HoverDue(&hover)) return false;
    // The hover notice goes through the posted queue so that the next turn applies the caller's
    // filter to it. The lock ends with this turn, before TakePosted locks the same mutex.
    std::lock_guard<std::mutex> lock(c.postLock);
    c.posted.push_back(hover);
  }
}

}  // namespace

void KillWindowTimers(HWND hwnd) {
  auto& timers = core().timers;
  timers.erase(std::remove_if(timers.begin(), timers.end(),
                              [hwnd](const Timer& t) { return t.hwnd == hwnd; }),
               timers.end());
}

// Returns the milliseconds until the nearest timer or hover deadline, 0 if one has passed and -1
// if there is none. At tick 1000, deadlines of 1040 and 990 give waits of 40 and 0, so the result
// is 0.
int NextDeadline() {
  Core& c = core();
  DWORD now = backend().GetTickCount();
  long best = -1;
  auto consider = [&](DWORD due) {
    long wait = std::max<long>(0, static_cast<std::int32_t>(due - now));
    if (best < 0 || wait < best) best = wait;
  };
  for (const Timer& t : c.timers) consider(t.due);
  if (c.trackWindow && (c.trackFlags & TME_HOVER)) consider(c.hoverDue);
  return static_cast<int>(best);
}

void ResetQueues() {
  Core& c = core();
  {
    std::lock_guard<std::mutex> lock(c.postLock);
    c.posted.clear();
    c.quitPending = false;
    c.quitCode = 0;
  }
  c.input.clear();
  c.routed.clear();
  c.timers.clear();
  c.focus = c.active = c.capture = nullptr;
  c.trackWindow = nullptr;
  c.trackFlags = 0;
  c.pointerWindow = nullptr;
  c.lastClickWindow = nullptr;
  c.lastClickWasDouble = false;
  c.cursor = nullptr;
  c.cursorPos = POINT{};
  std::fill(std::begin(c.keyState), std::end(c.keyState), 0);
  std::fill(std::begin(c.asyncKeyState), std::end(c.asyncKeyState), 0);
  c.pendingChar = 0;
}

}  // namespace wincore

using namespace wincore;

LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return Send(hwnd, message, wParam, lParam);
}

BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Core& c = core();
  // Window existence is checked on the UI thread alone. Other threads get TRUE even for a dead
  // window, and TakePosted drops the message later.
  if (hwnd && OnUiThread() && !IsWindow(hwnd)) return FALSE;
  MSG m;
  m.hwnd = hwnd;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  {
    std::lock_guard<std::mutex> lock(c.postLock);
    c.posted.push_back(m);
  }
  backend().Wake();
  return TRUE;
}

// Sets a flag instead of queuing a message; TakeMessage turns it into WM_QUIT. A second call
// before that replaces the exit code.
void PostQuitMessage(int exitCode) {
  Core& c = core();
  {
    std::lock_guard<std::mutex> lock(c.postLock);
    c.quitPending = true;
    c.quitCode = exitCode;
  }
  // Asked for from inside a wait (a main-loop callback of the backend),
  // the loop has to look at its queue again.
  backend().Wake();
}

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

BOOL GetMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  for (;;) {
    if (TakeMessage(msg, hwnd, filterMin, filterMax, true)) return msg->message != WM_QUIT;
    // Windows are presented once no matching message is left, so a burst of messages ends in one
    // presentation.
    PresentDirtyWindows();
    // Messages may have arrived while the windows were presented.
    if (TakeMessage(msg, hwnd, filterMin, filterMax, true)) return msg->message != WM_QUIT;
    backend().WaitForEvents(NextDeadline());
  }
}

// Unlike GetMessageW it returns TRUE for WM_QUIT too, so callers must check the message
// themselves.
BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  if (TakeMessage(msg, hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0)) return TRUE;
  PresentDirtyWindows();
  return FALSE;
}

BOOL TranslateMessage(const MSG* msg) {
  Core& c = core();
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  char16_t ch = c.pendingChar;
  // Clearing the character makes a second translation of the same key press yield nothing.
  c.pendingChar = 0;
  if (!ch) return FALSE;
  MSG m = *msg;
  m.message = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
  m.wParam = ch;
  std::lock_guard<std::mutex> lock(c.postLock);
  // Goes to the front so that the character follows its key press ahead of messages already
  // posted.
  c.posted.push_front(m);
  return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg) {
  Core& c = core();
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    // The timer may have been killed or given another callback since the message was taken; then
    // the callback is not run.
    bool alive = std::any_of(c.timers.begin(), c.timers.end(), [&](const Timer& t) {
      return t.hwnd == msg->hwnd && t.id == msg->wParam && t.proc == proc;
    });
    if (alive) proc(msg->hwnd, WM_TIMER, msg->wParam, backend().GetTickCount());
    return 0;
  }
  if (msg->message == kAccessibleActionMessage) {
    RunAccessibleAction(msg->hwnd, static_cast<std::uintptr_t>(msg->lParam));
    return 0;
  }
  Window* w = FindWindowObject(msg->hwnd);
  if (!w || !w->proc) return 0;
  return w->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
  Core& c = core();
  if (hwnd && !IsWindow(hwnd)) return 0;
  elapseMs = std::max(elapseMs, kMinimumTimerMs);
  // Without a window, the caller's id counts only if it names an existing windowless timer;
  // otherwise a fresh id is handed out.
  if (!hwnd) {
    bool known = std::any_of(c.timers.begin(), c.timers.end(),
                             [id](const Timer& t) { return !t.hwnd && t.id == id; });
    if (!known) id = c.nextThreadTimerId++;
  }
  DWORD due = backend().GetTickCount() + elapseMs;
  // Set from inside a wait (a main-loop callback of the backend, such as a
  // page's load event), the loop has to take the new deadline into account.
  backend().Wake();
  for (Timer& t : c.timers)
    if (t.hwnd == hwnd && t.id == id) {
      t.elapse = elapseMs;
      t.proc = proc;
      t.due = due;
      // Zero would mean failure, so a window timer with id 0 reports 1, while the stored id, which
      // KillTimer and WM_TIMER use, stays 0.
      return hwnd ? (id ? id : 1) : id;
    }
  Timer t;
  t.hwnd = hwnd;
  t.id = id;
  t.elapse = elapseMs;
  t.proc = proc;
  t.due = due;
  c.timers.push_back(t);
  return hwnd ? (id ? id : 1) : id;
}

// Timer messages are built when taken, so a killed timer leaves none waiting in the posted queue.
BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  auto& timers = core().timers;
  auto it = std::find_if(timers.begin(), timers.end(),
                         [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == timers.end()) return FALSE;
  timers.erase(it);
  return TRUE;
}

DWORD GetTickCount() { return backend().GetTickCount(); }
