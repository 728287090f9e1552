// The messages a test's window procedure saw, in order, each with whether
// it was sent or came through the queue. The headless window tests and the
// display tests of the GTK backend both keep one.
#pragma once

#include <initializer_list>
#include <set>
#include <vector>

#include "platform/window/window.h"

struct LoggedMessage {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  // Sent (SendMessageW and the system's own sends) rather than taken from
  // the queue (posted, input, paint, timers) and dispatched.
  bool sent = false;
  // The WINDOWPOS of WM_WINDOWPOSCHANGING / WM_WINDOWPOSCHANGED, copied
  // while the message lives.
  WINDOWPOS pos{};
};

// While one exists, a WH_CALLWNDPROC hook marks each message on its way
// through a send, so that the log can tell sent messages from dispatched
// ones: the hook runs right before the window procedure of a sent message
// and never for a dispatched one.
class SendWatch {
 public:
  SendWatch() {
    Pending() = {};
    s_hook = SetWindowsHookExW(WH_CALLWNDPROC, &SendWatch::Hook, nullptr, GetCurrentThreadId());
  }
  ~SendWatch() {
    UnhookWindowsHookEx(s_hook);
    s_hook = nullptr;
  }
  SendWatch(const SendWatch&) = delete;
  SendWatch& operator=(const SendWatch&) = delete;

  // True when the window procedure now running for this message was
  // reached through a send; the mark is used up.
  static bool TakeSent(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWPSTRUCT& p = Pending();
    bool sent = p.hwnd == hwnd && p.message == message && p.wParam == wParam && p.lParam == lParam;
    if (sent) p = {};
    return sent;
  }

 private:
  static LRESULT Hook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) Pending() = *reinterpret_cast<const CWPSTRUCT*>(lParam);
    return CallNextHookEx(s_hook, code, wParam, lParam);
  }
  static CWPSTRUCT& Pending() {
    static CWPSTRUCT pending{};
    return pending;
  }
  static inline HHOOK s_hook = nullptr;
};

class MessageLog {
 public:
  // The log of the headless window tests' procedure.
  static MessageLog& Instance() {
    static MessageLog log;
    return log;
  }

  void Clear() { m_entries.clear(); }
  // Called first thing in a window procedure.
  void Add(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    bool sent = SendWatch::TakeSent(hwnd, message, wParam, lParam);
    if (m_ignored.count(message)) return;
    LoggedMessage m{hwnd, message, wParam, lParam, sent};
    if (message == WM_WINDOWPOSCHANGING || message == WM_WINDOWPOSCHANGED)
      m.pos = *reinterpret_cast<const WINDOWPOS*>(lParam);
    m_entries.push_back(m);
  }
  // Messages that are noise for a sequence (hit tests, cursor requests).
  void Ignore(std::initializer_list<UINT> messages) { m_ignored.insert(messages); }
  void StopIgnoring() { m_ignored.clear(); }

  const std::vector<LoggedMessage>& Entries() const { return m_entries; }
  // Those for `hwnd`; with `message`, only those of that number.
  std::vector<LoggedMessage> For(HWND hwnd) const {
    std::vector<LoggedMessage> out;
    for (const auto& m : m_entries)
      if (m.hwnd == hwnd) out.push_back(m);
    return out;
  }
  std::vector<LoggedMessage> For(HWND hwnd, UINT message) const {
    std::vector<LoggedMessage> out;
    for (const auto& m : m_entries)
      if (m.hwnd == hwnd && m.message == message) out.push_back(m);
    return out;
  }
  int Count(UINT message, HWND hwnd = nullptr) const {
    int n = 0;
    for (const auto& m : m_entries)
      if (m.message == message && (!hwnd || m.hwnd == hwnd)) ++n;
    return n;
  }

 private:
  std::vector<LoggedMessage> m_entries;
  std::set<UINT> m_ignored;
};
