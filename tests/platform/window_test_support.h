// Shared fixture of the window system tests: a fresh headless backend per
// test, a window class whose procedure records every message, and
// expected message sequences written as tables.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "platform/window/window.h"
#include "tests/platform/message_log.h"

// One expected message, sent unless kPosted says it comes through the
// queue. With kWParam / kLParam its wParam / lParam must match too (for
// WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED the WINDOWPOS flags stand
// for lParam); with kOptional it may be missing.
struct Expect {
  UINT message;
  int flags = 0;
  WPARAM wParam = 0;
  HWND hwnd = nullptr;  // when set, the message must be for that window
  LPARAM lParam = 0;
};
constexpr int kWParam = 1;
constexpr int kOptional = 2;
constexpr int kPosted = 4;
constexpr int kLParam = 8;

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

  // The screen each test starts on.
  virtual HeadlessBackend::Settings ScreenSettings() const { return {}; }
  HWND Create(DWORD style, RECT rect, HWND parent = nullptr, DWORD exStyle = 0,
              const char16_t* className = kLogClass, UINT_PTR id = 0);
  MessageLog& log() { return MessageLog::Instance(); }
  HeadlessBackend& screen() { return *m_backend; }

 private:
  HeadlessBackend* m_backend = nullptr;
  std::unique_ptr<SendWatch> m_sends;
};
