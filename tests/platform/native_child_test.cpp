// Native child widgets as the core hands them to the backend: placed over
// their window in top-level coordinates, following moves, shows and hides,
// focused with their window, released with it.
#include "tests/platform/window_test_support.h"

namespace {

// Gives each test a captioned top level with a child of 200 by 100 at 10,20 in its client area.
// The child hosts the widget, and the top level's caption makes client and window coordinates
// differ.
class NativeChildren : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    top = Create(WS_POPUP | WS_VISIBLE | WS_CAPTION, {100, 100, 500, 400});
    host = Create(WS_CHILD | WS_VISIBLE, {10, 20, 210, 120}, top);
  }
  // Null once the backend holds no child for this address, which is how the tests see a refusal or
  // a release.
  const HeadlessBackend::NativeChild* Placed() { return screen().Child(&widget); }

  int widget = 0;  // any address stands for a native widget
  HWND top = nullptr;
  HWND host = nullptr;
};

TEST_F(NativeChildren, FollowTheirWindowInTopLevelCoordinates) {
  ASSERT_TRUE(SetWindowNativeWidget(host, &widget));
  EXPECT_EQ(GetWindowNativeWidget(host), &widget);
  ASSERT_NE(Placed(), nullptr);
  EXPECT_EQ(Placed()->topLevel, top);
  POINT origin{10, 20};
  // Maps the child's client position to the screen and then takes off the window's own corner. The
  // result is the offset including border and caption, so the test needs no fixed sizes for them.
  MapWindowPoints(top, nullptr, &origin, 1);
  RECT window;
  GetWindowRect(top, &window);
  const int x = origin.x - window.left;
  const int y = origin.y - window.top;
  EXPECT_EQ(Placed()->rect, (RECT{x, y, x + 200, y + 100})) << "the caption lies above the client";
  EXPECT_TRUE(Placed()->visible);

  // The client position goes from 10,20 to 30,40, so the offset grows by 20 both ways; the size of
  // 50 by 60 then gives x + 70 and y + 80.
  SetWindowPos(host, nullptr, 30, 40, 50, 60, SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(Placed()->rect, (RECT{x + 20, y + 20, x + 70, y + 80}));
  SetWindowPos(top, nullptr, 300, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_EQ(Placed()->rect, (RECT{x + 20, y + 20, x + 70, y + 80})) << "moving the top level moves nothing inside it";

  ShowWindow(host, SW_HIDE);
  EXPECT_FALSE(Placed()->visible);
  ShowWindow(host, SW_SHOW);
  EXPECT_TRUE(Placed()->visible);
  ShowWindow(top, SW_MINIMIZE);
  EXPECT_FALSE(Placed()->visible) << "a minimised top level shows none of its widgets";
}

TEST_F(NativeChildren, TakeTheFocusWithTheirWindowAndGoWithIt) {
  ASSERT_TRUE(SetWindowNativeWidget(host, &widget));
  // Only the window is given the focus; the backend has to pass it on to the attached widget.
  SetFocus(host);
  EXPECT_EQ(GetFocus(), host);
  EXPECT_EQ(screen().FocusedChild(), &widget);

  DestroyWindow(host);
  EXPECT_EQ(Placed(), nullptr);
  EXPECT_EQ(screen().FocusedChild(), nullptr);
}

TEST_F(NativeChildren, OnlyChildWindowsHostWidgets) {
  EXPECT_FALSE(SetWindowNativeWidget(top, &widget));
  EXPECT_EQ(Placed(), nullptr);
  int other = 0;
  ASSERT_TRUE(SetWindowNativeWidget(host, &widget));
  ASSERT_TRUE(SetWindowNativeWidget(host, &other));
  EXPECT_EQ(Placed(), nullptr) << "the widget it replaced is released";
  EXPECT_NE(screen().Child(&other), nullptr);
}

}  // namespace
