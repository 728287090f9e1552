// In-process tests of the GTK backend: the test owns windows through the
// core on the test display and looks at them through a second X connection,
// as the window manager and the user would.
#pragma once

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "platform/dc.h"
#include "platform/gtk/gtk_backend.h"
#include "platform/window.h"
#include "tests/e2e/harness/x_session.h"
#include "tests/platform/message_log.h"

class GtkBackendTest : public ::testing::Test {
 protected:
  static constexpr std::uint32_t kBackdrop = 0x00303030;

  void SetUp() override {
    QVE_REQUIRE_TEST_DISPLAY();
    setenv("DISPLAY", TestDisplayName()->c_str(), 1);
    static const bool gtkReady = [] {
      gdk_set_allowed_backends("x11");
      return gtk_init_check(nullptr, nullptr) != FALSE;
    }();
    ASSERT_TRUE(gtkReady);
    auto backend = std::make_unique<GtkBackend>();
    backend_ = backend.get();
    InstallWindowBackend(std::move(backend));
    sends_ = std::make_unique<SendWatch>();
    current_ = this;
    x_ = XSession::Open();
    ASSERT_TRUE(x_);
    x_->CreateBackdrop(RECT{0, 0, 1920, 1080}, kBackdrop);
    static const bool registered = [] {
      WNDCLASSW wc;
      wc.style = CS_DBLCLKS;
      wc.lpfnWndProc = &GtkBackendTest::Proc;
      wc.hInstance = GetModuleHandleW(nullptr);
      wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
      wc.lpszClassName = u"QveE2eWindow";
      return RegisterClassW(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
  }

  void TearDown() override {
    for (HWND hwnd : created_) {
      if (IsWindow(hwnd)) DestroyWindow(hwnd);
    }
    Pump();
    sends_.reset();
    current_ = nullptr;
  }

  // A top-level window (or child, with WS_CHILD in `style`) filled with
  // `rgb` (0xRRGGBB) when it paints.
  HWND Create(DWORD exStyle, DWORD style, const RECT& rect, std::uint32_t rgb, HWND parent = nullptr) {
    HWND hwnd = CreateWindowExW(exStyle, u"QveE2eWindow", u"e2e", style, rect.left, rect.top,
                                rect.right - rect.left, rect.bottom - rect.top, parent, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    colors_[hwnd] = RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    created_.push_back(hwnd);
    return hwnd;
  }

  // Everything GTK and the core have to do now.
  void Pump() {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }

  bool WaitUntil(const std::function<bool()>& ready, std::chrono::milliseconds timeout = std::chrono::seconds(3)) {
    return x_->WaitFor(ready, timeout, [this] { Pump(); });
  }

  XWindowId Xid(HWND hwnd) { return backend_->NativeWindowId(hwnd); }

  // Waits for the window to be on screen with its pixels painted.
  bool WaitShown(HWND hwnd) {
    return WaitUntil([&] {
      XWindowId xid = Xid(hwnd);
      if (!xid || !x_->IsMapped(xid)) return false;
      PixelImage image = x_->CaptureWindow(xid);
      COLORREF c = colors_[hwnd];
      std::uint32_t want = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
      return !image.Empty() && (image.At(image.width / 2, image.height / 2) & 0xFFFFFF) == want;
    });
  }

  std::vector<LoggedMessage> Messages(HWND hwnd, UINT message) { return log_.For(hwnd, message); }

  // The position messages, in order, with the ones in between dropped.
  std::vector<UINT> PositionMessages(HWND hwnd) {
    std::vector<UINT> out;
    for (const LoggedMessage& m : log_.Entries()) {
      if (m.hwnd == hwnd && (m.message == WM_WINDOWPOSCHANGING || m.message == WM_WINDOWPOSCHANGED)) {
        out.push_back(m.message);
      }
    }
    return out;
  }

  static RECT WindowRect(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    return r;
  }

  static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    GtkBackendTest* self = current_;
    if (self) {
      self->log_.Add(hwnd, message, wParam, lParam);
      if (message == WM_WINDOWPOSCHANGING && self->maxWidth_ > 0) {
        auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
        if (pos->cx > self->maxWidth_) pos->cx = self->maxWidth_;
      }
    }
    if (message == WM_PAINT && self) {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT client;
      GetClientRect(hwnd, &client);
      CDC::FromHandle(dc)->FillSolidRect(&client, self->colors_[hwnd]);
      EndPaint(hwnd, &ps);
      return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }

  static inline GtkBackendTest* current_ = nullptr;
  GtkBackend* backend_ = nullptr;
  std::unique_ptr<XSession> x_;
  std::vector<HWND> created_;
  std::map<HWND, COLORREF> colors_;
  MessageLog log_;
  std::unique_ptr<SendWatch> sends_;
  // When positive, WM_WINDOWPOSCHANGING holds every window to this width.
  int maxWidth_ = 0;
};
