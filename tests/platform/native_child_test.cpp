// Which windows carry native child widgets; how a widget follows its
// window, takes the focus and is released with it is in the backend suite
// (tests/backend/backend_suite.h).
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
