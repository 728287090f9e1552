// A native GTK widget carried by a child window: placed over the window's
// rectangle, following its moves, sizes and visibility, and sharing the
// keyboard focus with the core.
#include "tests/e2e/gtk_fixture.h"

namespace {

using namespace std::chrono_literals;

constexpr DWORD kPopup = WS_POPUP | WS_VISIBLE;

class NativeChildTest : public GtkBackendTest {
 protected:
  void SetUp() override {
    GtkBackendTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    top_ = Create(0, kPopup, RECT{200, 200, 600, 500}, 0x204060);
    child_ = Create(0, WS_CHILD | WS_VISIBLE, RECT{20, 30, 220, 80}, 0x406020, top_);
    entry_ = gtk_entry_new();
    ASSERT_TRUE(SetWindowNativeWidget(child_, entry_));
    ASSERT_TRUE(WaitShown(top_));
  }

  GdkRectangle Allocation() {
    GtkAllocation a;
    gtk_widget_get_allocation(entry_, &a);
    return a;
  }

  bool AllocatedAt(int x, int y, int width, int height) {
    return WaitUntil([&] {
      GdkRectangle a = Allocation();
      return gtk_widget_get_mapped(entry_) && a.x == x && a.y == y && a.width == width && a.height == height;
    });
  }

  void Type(const std::string& keysym) {
    x_->PressKey(keysym);
    x_->ReleaseKey(keysym);
  }

  HWND top_ = nullptr;
  HWND child_ = nullptr;
  GtkWidget* entry_ = nullptr;
};

TEST_F(NativeChildTest, WidgetFollowsTheWindowsRectangleAndVisibility) {
  EXPECT_TRUE(AllocatedAt(20, 30, 200, 50));
  EXPECT_EQ(gtk_widget_get_toplevel(entry_), backend_->NativeWindowWidget(top_));

  SetWindowPos(child_, nullptr, 60, 100, 240, 40, SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_TRUE(AllocatedAt(60, 100, 240, 40));
  // The entry draws itself where its window now is, over our pixels.
  EXPECT_TRUE(WaitUntil([&] {
    PixelImage image = x_->CaptureWindow(Xid(top_));
    return !image.Empty() && (image.At(180, 120) & 0xFFFFFF) != 0x204060 &&
           (image.At(30, 40) & 0xFFFFFF) == 0x204060;
  }));
  SavePng(x_->CaptureWindow(Xid(top_)), ScreenshotPath("native_child"));

  ShowWindow(child_, SW_HIDE);
  EXPECT_TRUE(WaitUntil([&] { return !gtk_widget_get_visible(entry_); }));
  ShowWindow(child_, SW_SHOW);
  EXPECT_TRUE(WaitUntil([&] { return gtk_widget_get_visible(entry_); }));
  // Hiding the top-level hides what it carries.
  ShowWindow(top_, SW_HIDE);
  EXPECT_TRUE(WaitUntil([&] { return !gtk_widget_get_mapped(entry_); }));
}

TEST_F(NativeChildTest, KeyboardFocusMovesBetweenTheCoreAndTheWidget) {
  SetForegroundWindow(top_);
  ASSERT_TRUE(WaitUntil([&] { return x_->FocusWindow() == Xid(top_); }));
  SetFocus(child_);
  ASSERT_TRUE(WaitUntil([&] { return gtk_widget_has_focus(entry_); }));
  log_.Clear();
  Type("h");
  Type("i");
  ASSERT_TRUE(WaitUntil([&] { return std::string(gtk_entry_get_text(GTK_ENTRY(entry_))) == "hi"; }));
  EXPECT_TRUE(Messages(top_, WM_KEYDOWN).empty());
  EXPECT_TRUE(Messages(child_, WM_KEYDOWN).empty());

  // The focus back on a window of the core: the keys are the core's again.
  SetFocus(top_);
  Type("x");
  ASSERT_TRUE(WaitUntil([&] { return !Messages(top_, WM_KEYUP).empty(); }));
  EXPECT_EQ(Messages(top_, WM_KEYDOWN).front().wParam, static_cast<WPARAM>('X'));
  EXPECT_FALSE(gtk_widget_has_focus(entry_));
  EXPECT_EQ(std::string(gtk_entry_get_text(GTK_ENTRY(entry_))), "hi");

  // A click into the widget takes the focus there, and the core knows it.
  RECT r;
  GetWindowRect(child_, &r);
  x_->MovePointer(r.left + 10, r.top + 10);
  x_->PressButton(1);
  x_->ReleaseButton(1);
  EXPECT_TRUE(WaitUntil([&] { return GetFocus() == child_ && gtk_widget_has_focus(entry_); }));
}

// A widget with a window of its own, painted in one colour.
GtkWidget* ColourBox(double r, double g, double b) {
  GtkWidget* box = gtk_event_box_new();
  gtk_event_box_set_visible_window(GTK_EVENT_BOX(box), TRUE);
  auto* rgb = new double[3]{r, g, b};
  g_signal_connect_data(
      box, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t* cr, gpointer data) -> gboolean {
        auto* c = static_cast<double*>(data);
        cairo_set_source_rgb(cr, c[0], c[1], c[2]);
        cairo_paint(cr);
        return TRUE;
      }),
      rgb, +[](gpointer data, GClosure*) { delete[] static_cast<double*>(data); }, G_CONNECT_AFTER);
  return box;
}

TEST_F(NativeChildTest, WidgetsStackAsTheirWindowsDo) {
  HWND first = Create(0, WS_CHILD | WS_VISIBLE, RECT{200, 100, 300, 200}, 0x000000, top_);
  HWND second = Create(0, WS_CHILD | WS_VISIBLE, RECT{250, 150, 350, 250}, 0x000000, top_);
  ASSERT_TRUE(SetWindowNativeWidget(first, ColourBox(1, 0, 0)));
  ASSERT_TRUE(SetWindowNativeWidget(second, ColourBox(0, 0, 1)));
  auto overlap = [&] { return x_->CaptureWindow(Xid(top_)).At(275, 175) & 0xFFFFFF; };
  auto pointerFinds = [&](HWND hwnd) {
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default()));
    GdkWindow* under = gdk_device_get_window_at_position(pointer, nullptr, nullptr);
    gpointer widget = nullptr;
    if (under) gdk_window_get_user_data(under, &widget);
    return widget == GetWindowNativeWidget(hwnd);
  };
  RECT r;
  GetWindowRect(top_, &r);
  x_->MovePointer(r.left + 275, r.top + 175);
  for (HWND upper : {first, second, first}) {
    SetWindowPos(upper, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    std::uint32_t want = upper == first ? 0xFF0000u : 0x0000FFu;
    EXPECT_TRUE(WaitUntil([&] { return overlap() == want; })) << std::hex << overlap();
    EXPECT_TRUE(WaitUntil([&] { return pointerFinds(upper); }));
  }
  SavePng(x_->CaptureWindow(Xid(top_)), ScreenshotPath("native_children_stacked"));
}

TEST_F(NativeChildTest, WidgetOutlivesItsTopLevelAndIsReleasedWithIt) {
  bool destroyed = false;
  g_signal_connect(entry_, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer flag) { *static_cast<bool*>(flag) = true; }),
                   &destroyed);
  // The widget's maker keeps a reference of its own, as the browser does.
  g_object_ref(entry_);
  DestroyWindow(top_);
  Pump();
  EXPECT_FALSE(IsWindow(child_));
  EXPECT_FALSE(destroyed) << "destroying the top-level must not destroy a widget others hold";
  EXPECT_EQ(gtk_widget_get_parent(entry_), nullptr);
  // With the maker's reference gone nothing holds it any more.
  g_object_unref(entry_);
  EXPECT_TRUE(destroyed);
}

}  // namespace
