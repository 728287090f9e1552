// The messages a test's window procedure saw, in order. The headless window
// tests and the display tests of the GTK backend both keep one.
#pragma once

#include <initializer_list>
#include <set>
#include <vector>

#include "platform/window.h"

struct LoggedMessage {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  // The WINDOWPOS of WM_WINDOWPOSCHANGING / WM_WINDOWPOSCHANGED, copied
  // while the message lives.
  WINDOWPOS pos{};
};

class MessageLog {
 public:
  // The log of the headless window tests' procedure.
  static MessageLog& Instance() {
    static MessageLog log;
    return log;
  }

  void Clear() { m_entries.clear(); }
  void Add(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_ignored.count(message)) return;
    LoggedMessage m{hwnd, message, wParam, lParam};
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
