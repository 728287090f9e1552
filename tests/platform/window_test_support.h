// Shared fixture of the window system tests: a fresh headless backend per
// test, a window class whose procedure records every message, and
// expected message sequences written as tables.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "platform/window.h"

struct LoggedMessage {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  // WINDOWPOS flags of WM_WINDOWPOSCHANGING / WM_WINDOWPOSCHANGED, taken
  // while the record lives.
  UINT posFlags = 0;
};

// One expected message: with kWParam its wParam must match too; with
// kOptional it may be missing.
struct Expect {
  UINT message;
  int flags = 0;
  WPARAM wParam = 0;
  HWND hwnd = nullptr;  // when set, the message must be for that window
};
constexpr int kWParam = 1;
constexpr int kOptional = 2;

class MessageLog {
 public:
  static MessageLog& Instance();
  void Clear() { m_entries.clear(); }
  void Add(const LoggedMessage& m) {
    if (!m_ignored.count(m.message)) m_entries.push_back(m);
  }
  // Messages that are noise for a sequence (hit tests, cursor requests).
  void Ignore(std::initializer_list<UINT> messages) { m_ignored.insert(messages); }
  void StopIgnoring() { m_ignored.clear(); }
  const std::vector<LoggedMessage>& Entries() const { return m_entries; }
  std::vector<LoggedMessage> For(HWND hwnd) const;
  int Count(UINT message, HWND hwnd = nullptr) const;

 private:
  std::vector<LoggedMessage> m_entries;
  std::set<UINT> m_ignored;
};

// The procedure of kLogClass: logs, then runs the window's handler when it
// has one, else DefWindowProcW.
using Handler = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)>;
void SetHandler(HWND hwnd, Handler handler);
LRESULT LoggingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

extern const char16_t kLogClass[];
extern const char16_t kLogDblClass[];

std::string MessageName(UINT message);
::testing::AssertionResult SequenceIs(const std::vector<LoggedMessage>& got,
                                      const std::vector<Expect>& want);

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  HWND Create(DWORD style, RECT rect, HWND parent = nullptr, DWORD exStyle = 0,
              const char16_t* className = kLogClass, UINT_PTR id = 0);
  MessageLog& log() { return MessageLog::Instance(); }
  HeadlessBackend& screen() { return *m_backend; }

 private:
  HeadlessBackend* m_backend = nullptr;
};
