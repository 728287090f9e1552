// Shared fixture of the window system tests: a fresh headless backend per
// test, a window class whose procedure records every message, and
// expected message sequences written as tables.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "platform/window.h"
#include "tests/platform/message_log.h"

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
