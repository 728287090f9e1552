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
#include "tests/backend/message_sequence.h"

// The procedure of kLogClass: logs, then runs the window's handler when it
// has one, else DefWindowProcW.
using Handler = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)>;
void SetHandler(HWND hwnd, Handler handler);
LRESULT LoggingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

extern const char16_t kLogClass[];
extern const char16_t kLogDblClass[];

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
