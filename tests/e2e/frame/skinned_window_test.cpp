// A skinned window built from a fixture frame on the GTK backend, used with
// the pointer as a person would: dragged by its caption, resized by its
// corner down to its minimum size, closed with its close button.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "components/component.h"
#include "frame/wnd.h"
#include "tests/e2e/gtk_fixture.h"
#include "tests/frame/fixture_frames.h"

namespace {

constexpr std::uint32_t kCaption = 0x001E2330;  // RGB(30, 35, 48)

class SkinnedWindowE2eTest : public GtkBackendTest {
 protected:
  void SetUp() override {
    GtkBackendTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(m_wnd.GetWndBase().LoadFrame(frame_test::FixtureFrame("sample_window.xml"), nullptr));
    ASSERT_TRUE(m_wnd.CreateEx(0, u"QveE2eSkinned", u"Skinned sample",
                              WS_POPUP | WS_THICKFRAME | WS_VISIBLE, 300, 200, 400, 300, nullptr,
                              nullptr));
    m_hwnd = m_wnd.GetSafeHwnd();
    ASSERT_TRUE(WaitUntil([&] {
      XWindowId xid = Xid(m_hwnd);
      if (!xid || !m_x->IsMapped(xid)) return false;
      PixelImage image = m_x->CaptureWindow(xid);
      return !image.Empty() && (image.At(100, 10) & 0xFFFFFF) == kCaption;
    }));
  }

  // Presses at `from`, moves to `to` in a few steps and releases there
  // (screen coordinates).
  void Drag(POINT from, POINT to) {
    m_x->MovePointer(from.x, from.y);
    m_x->Flush();
    Pump();
    m_x->PressButton(1);
    for (int i = 1; i <= 4; ++i) {
      m_x->MovePointer(from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4);
    }
    m_x->ReleaseButton(1);
    m_x->Flush();
  }

  RECT Rect() {
    RECT r;
    GetWindowRect(m_hwnd, &r);
    return r;
  }

  CQVEWnd m_wnd;
  HWND m_hwnd = nullptr;
};

TEST_F(SkinnedWindowE2eTest, DragResizeAndCloseWithThePointer) {
  SavePng(m_x->CaptureWindow(Xid(m_hwnd)), ScreenshotPath("skinned_window"));

  Drag(POINT{400, 210}, POINT{550, 290});
  ASSERT_TRUE(WaitUntil([&] { return Rect().left == 450 && Rect().top == 280; }))
      << Rect().left << "," << Rect().top;
  EXPECT_EQ(m_x->Geometry(Xid(m_hwnd))->left, 450);

  Drag(POINT{450 + 398, 280 + 298}, POINT{450 + 498, 280 + 358});
  ASSERT_TRUE(WaitUntil([&] { return Rect().right - Rect().left == 500; }))
      << Rect().right - Rect().left;
  EXPECT_EQ(Rect().bottom - Rect().top, 360);
  EXPECT_EQ(m_wnd.GetWndBase().FindComponent(kIdSysButtonPanel)->Rect().right, 490);

  // The minimum size of the frame holds. (A pause first: a second press at
  // the same place would be a double click.)
  std::this_thread::sleep_for(std::chrono::milliseconds(GetDoubleClickTime() + 100));
  Drag(POINT{450 + 497, 280 + 357}, POINT{450 + 100, 280 + 50});
  ASSERT_TRUE(WaitUntil([&] { return Rect().right - Rect().left == 300; }))
      << Rect().right - Rect().left;
  EXPECT_EQ(Rect().bottom - Rect().top, 200);
  EXPECT_EQ(m_wnd.GetWndBase().FindComponent(kIdSysButtonPanel)->Rect(), (RECT{210, 5, 290, 25}));
  // The minimise button is drawn where the layout put it.
  EXPECT_TRUE(WaitUntil([&] {
    PixelImage image = m_x->CaptureWindow(Xid(m_hwnd));
    return image.width == 300 && (image.At(220, 15) & 0xFFFFFF) == 0x2050C0;
  }));
  SavePng(m_x->CaptureWindow(Xid(m_hwnd)), ScreenshotPath("skinned_window_resized"));

  RECT close;
  m_wnd.GetWndBase().FindComponent(kIdClose)->GetWindowRect(&close);
  const RECT r = Rect();
  m_x->MovePointer(r.left + (close.left + close.right) / 2, r.top + (close.top + close.bottom) / 2);
  m_x->Flush();
  Pump();
  m_x->PressButton(1);
  m_x->ReleaseButton(1);
  m_x->Flush();
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(m_hwnd); }));
}

}  // namespace
