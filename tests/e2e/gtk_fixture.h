// In-process tests of the GTK backend: the test owns windows through the
// core on the test display and looks at them through a second X connection,
// as the window manager and the user would.
#pragma once

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "platform/gdi/dc.h"
#include "platform/gtk/gtk_backend.h"
#include "platform/gtk/gtk_start.h"
#include "platform/window/window.h"
#include "tests/backend/painted_windows.h"
#include "tests/e2e/harness/x_session.h"

class GtkBackendTest : public ::testing::Test, protected PaintedWindows {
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
    m_x->CreateBackdrop(RECT{0, 0, 1920, 1080}, kBackdrop);
    BeginPaintedWindows();
  }

  void TearDown() override {
    // Skipped without a display: nothing was installed.
    if (!m_backend) return;
    DestroyPaintedWindows();
    Pump();
    EndPaintedWindows();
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
      return !image.Empty() && (image.At(image.width / 2, image.height / 2) & 0xFFFFFF) == ColorOf(hwnd);
    });
  }

  GtkBackend* m_backend = nullptr;
  std::unique_ptr<XSession> m_x;
};
