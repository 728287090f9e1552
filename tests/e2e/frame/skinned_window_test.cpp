// A skinned window built from a fixture frame on the GTK backend, used with
// the pointer as a person would: dragged by its caption, resized by its
// corner down to its minimum size, closed with its close button; and its
// edges and corners dragged outward from inside their zones.
#include <gtest/gtest.h>

#include <atomic>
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

  void TearDown() override {
    if (m_hwnd && IsWindow(m_hwnd)) DestroyWindow(m_hwnd);
    GtkBackendTest::TearDown();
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

  // The same drag as a person makes it, from another connection while
  // this thread runs the loop (the size loop holds it until the release):
  // the pointer goes on moving while the window follows it, and the button
  // comes up a moment after the screen shows the window at `want`.
  void DragWhileTheWindowFollows(POINT from, POINT to, const RECT& want) {
    const XWindowId xid = Xid(m_hwnd);
    std::atomic<bool> released{false};
    std::thread hand([&] {
      std::unique_ptr<XSession> x = XSession::Open();
      x->MovePointer(from.x, from.y);
      x->PressButton(1);
      constexpr int kSteps = 10;
      for (int i = 1; i <= kSteps; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        x->MovePointer(from.x + (to.x - from.x) * i / kSteps, from.y + (to.y - from.y) * i / kSteps);
      }
      x->WaitFor([&] { return x->Geometry(xid) == want; }, std::chrono::seconds(3));
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      x->ReleaseButton(1);
      released = true;
    });
    WaitUntil([&] { return released.load(); }, std::chrono::seconds(10));
    hand.join();
  }

  RECT Rect() {
    RECT r;
    GetWindowRect(m_hwnd, &r);
    return r;
  }

  // The core and the X server both have the window at `rect`: the next
  // press lands on what the screen shows.
  bool PlacedAt(const RECT& rect) {
    return WaitUntil([&] { return Rect() == rect && m_x->Geometry(Xid(m_hwnd)) == rect; });
  }

  CQVEWnd m_wnd;
  HWND m_hwnd = nullptr;
};

TEST_F(SkinnedWindowE2eTest, DragResizeAndCloseWithThePointer) {
  SavePng(m_x->CaptureWindow(Xid(m_hwnd)), ScreenshotPath("skinned_window"));

  Drag(POINT{400, 210}, POINT{550, 290});
  ASSERT_TRUE(PlacedAt(RECT{450, 280, 850, 580})) << Rect().left << "," << Rect().top;

  Drag(POINT{450 + 398, 280 + 298}, POINT{450 + 498, 280 + 358});
  ASSERT_TRUE(PlacedAt(RECT{450, 280, 950, 640})) << Rect().right - Rect().left;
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

// Edges whose drag moves the window as it grows, and corners taken a few
// pixels inside. The border is 1 pixel, the corner zones 8.
TEST_F(SkinnedWindowE2eTest, EdgesAndCornersGrowTheWindowOutwardFromInsideTheirZones) {
  struct Case {
    const char* zone;
    POINT press;  // from the window's top-left, or from its right or bottom when negative
    POINT by;
  };
  const Case cases[] = {
      {"left edge", {1, 150}, {-60, 0}},      {"top edge", {150, 1}, {0, -60}},
      {"top-left", {4, 4}, {-40, -40}},       {"bottom-left", {4, -5}, {-40, 40}},
      {"bottom-right", {-5, -5}, {40, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zone);
    const RECT r = Rect();
    const POINT press{c.press.x >= 0 ? r.left + c.press.x : r.right + c.press.x,
                      c.press.y >= 0 ? r.top + c.press.y : r.bottom + c.press.y};
    RECT want = r;
    (c.press.x >= 0 ? want.left : want.right) += c.by.x;
    (c.press.y >= 0 ? want.top : want.bottom) += c.by.y;
    DragWhileTheWindowFollows(press, POINT{press.x + c.by.x, press.y + c.by.y}, want);
    EXPECT_TRUE(PlacedAt(want)) << "core " << Rect().left << "," << Rect().top << " " << Rect().right << ","
                                << Rect().bottom;
  }
}

}  // namespace
