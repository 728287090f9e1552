// Helpers of the skinned-window tests: a headless screen installed for each
// test, fixture frames, and a skinned window that records the commands and
// system commands it receives.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "components/component.h"
#include "frame/wnd.h"
#include "platform/headless/headless_backend.h"
#include "tests/frame/fixture_frames.h"

namespace frame_test {

class RecordingWnd : public CQVEWnd {
 public:
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    if (message == WM_SYSCOMMAND) sysCommands.push_back(static_cast<UINT>(wParam & 0xFFF0));
    return CQVEWnd::OnWndMsg(message, wParam, lParam, result);
  }
  BOOL OnCmdMsg(UINT id, int code, void* extra) override {
    commands.push_back(id);
    return CQVEWnd::OnCmdMsg(id, code, extra);
  }
  std::vector<UINT> sysCommands;
  std::vector<UINT> commands;
};

// Each test gets a fresh headless screen (1920 x 1080, work area 1920 x 1040).
class HeadlessTest : public ::testing::Test {
 protected:
  HeadlessTest() {
    auto backend = std::make_unique<HeadlessBackend>();
    screen = backend.get();
    InstallWindowBackend(std::move(backend));
  }

  // Loads the frame into `wnd` and creates its window at (x, y) with the
  // frame's size.
  bool Open(CQVEWnd& wnd, const std::u16string& frame, int x = 100, int y = 100,
            DWORD style = WS_POPUP | WS_THICKFRAME | WS_VISIBLE, CQVESkin* appSkin = nullptr) {
    if (!wnd.GetWndBase().LoadFrame(frame, appSkin)) return false;
    const CQVEWndBase& base = wnd.GetWndBase();
    if (!wnd.CreateEx(0, u"QveTestWnd", u"Sample", style, x, y, base.m_width, base.m_height,
                      nullptr, nullptr)) {
      return false;
    }
    screen->ProcessPending();
    return true;
  }
  // A client point of `wnd` on the screen.
  static POINT OnScreen(const CWnd& wnd, int x, int y) {
    POINT p{x, y};
    ClientToScreen(wnd.GetSafeHwnd(), &p);
    return p;
  }
  // The centre of a component, on the screen.
  static POINT CentreOf(const CQVEWnd& wnd, int id) {
    CQVEComponent* component = wnd.GetWndBase().FindComponent(id);
    EXPECT_NE(component, nullptr) << id;
    RECT r{};
    if (component) component->GetWindowRect(&r);
    return OnScreen(wnd, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // The presented colour of a client pixel as 0x00RRGGBB with its alpha.
  std::uint32_t Pixel(const CWnd& wnd, int x, int y) const {
    RECT window;
    GetWindowRect(wnd.GetSafeHwnd(), &window);
    POINT p = OnScreen(wnd, x, y);
    return screen->PixelAt(wnd.GetSafeHwnd(), p.x - window.left, p.y - window.top);
  }

  HeadlessBackend* screen = nullptr;
};

// Premultiplied ARGB word of an opaque colour given as RGB().
constexpr std::uint32_t Opaque(COLORREF c) {
  return 0xFF000000u | (static_cast<std::uint32_t>(GetRValue(c)) << 16) |
         (static_cast<std::uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}

}  // namespace frame_test
