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

#include "platform/gdi/dc.h"
#include "platform/gtk/gtk_backend.h"
#include "platform/gtk/gtk_start.h"
#include "platform/window/window.h"
#include "tests/e2e/harness/x_session.h"
#include "tests/platform/message_log.h"

class GtkBackendTest : public ::testing::Test {
 protected:
  static constexpr std::uint32_t kBackdrop = 0x00303030;

  void SetUp() override {
    QVE_REQUIRE_TEST_DISPLAY();
    setenv("DISPLAY", TestDisplayName()->c_str(), 1);
    // Our own connection first: it asks again while a loaded server turns
    // connections away for a moment, which GTK's one attempt does not.
    m_x = XSession::Open();
    ASSERT_TRUE(m_x) << "the display " << *TestDisplayName() << " takes no connection";
    static const bool gtkReady = StartGtk(nullptr, nullptr);
    ASSERT_TRUE(gtkReady) << "GTK cannot open the display " << *TestDisplayName();
    // Opened again after GTK, whose X error handler ends the program: ours
    // lets the session look at windows that vanish while it looks.
    m_x = XSession::Open();
    ASSERT_TRUE(m_x);
    auto backend = std::make_unique<GtkBackend>();
    m_backend = backend.get();
    InstallWindowBackend(std::move(backend));
    m_sends = std::make_unique<SendWatch>();
    m_current = this;
    m_x->CreateBackdrop(RECT{0, 0, 1920, 1080}, kBackdrop);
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
    // A test skipped or stopped before the backend was installed has
    // nothing to clean up, and the core would abort without a backend.
    if (!m_backend) return;
    for (HWND hwnd : m_created) {
      if (IsWindow(hwnd)) DestroyWindow(hwnd);
    }
    Pump();
    m_sends.reset();
    m_current = nullptr;
  }

  // A top-level window (or child, with WS_CHILD in `style`) filled with
  // `rgb` (0xRRGGBB) when it paints.
  HWND Create(DWORD exStyle, DWORD style, const RECT& rect, std::uint32_t rgb, HWND parent = nullptr) {
    HWND hwnd = CreateWindowExW(exStyle, u"QveE2eWindow", u"e2e", style, rect.left, rect.top,
                                rect.right - rect.left, rect.bottom - rect.top, parent, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    m_colors[hwnd] = RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    m_created.push_back(hwnd);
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

  // Long enough for a window manager's round trip on a loaded machine; a
  // wait that is met returns at once.
  bool WaitUntil(const std::function<bool()>& ready, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    return m_x->WaitFor(ready, timeout, [this] { Pump(); });
  }

  XWindowId Xid(HWND hwnd) { return m_backend->NativeWindowId(hwnd); }

  // Waits for the window to be on screen with its pixels painted.
  bool WaitShown(HWND hwnd) {
    return WaitUntil([&] {
      XWindowId xid = Xid(hwnd);
      if (!xid || !m_x->IsMapped(xid)) return false;
      PixelImage image = m_x->CaptureWindow(xid);
      COLORREF c = m_colors[hwnd];
      std::uint32_t want = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
      return !image.Empty() && (image.At(image.width / 2, image.height / 2) & 0xFFFFFF) == want;
    });
  }

  std::vector<LoggedMessage> Messages(HWND hwnd, UINT message) { return m_log.For(hwnd, message); }

  // The position messages, in order, with the ones in between dropped.
  std::vector<UINT> PositionMessages(HWND hwnd) {
    std::vector<UINT> out;
    for (const LoggedMessage& m : m_log.Entries()) {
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
    GtkBackendTest* self = m_current;
    if (self) {
      self->m_log.Add(hwnd, message, wParam, lParam);
      if (message == WM_WINDOWPOSCHANGING && self->m_maxWidth > 0) {
        auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
        if (pos->cx > self->m_maxWidth) pos->cx = self->m_maxWidth;
      }
    }
    if (message == WM_PAINT && self) {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT client;
      GetClientRect(hwnd, &client);
      CDC::FromHandle(dc)->FillSolidRect(&client, self->m_colors[hwnd]);
      EndPaint(hwnd, &ps);
      return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }

  static inline GtkBackendTest* m_current = nullptr;
  GtkBackend* m_backend = nullptr;
  std::unique_ptr<XSession> m_x;
  std::vector<HWND> m_created;
  std::map<HWND, COLORREF> m_colors;
  MessageLog m_log;
  std::unique_ptr<SendWatch> m_sends;
  // When positive, WM_WINDOWPOSCHANGING holds every window to this width.
  int m_maxWidth = 0;
};
