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
    m_top = Create(0, kPopup, RECT{200, 200, 600, 500}, 0x204060);
    m_child = Create(0, WS_CHILD | WS_VISIBLE, RECT{20, 30, 220, 80}, 0x406020, m_top);
    m_entry = gtk_entry_new();
    ASSERT_TRUE(SetWindowNativeWidget(m_child, m_entry));
    ASSERT_TRUE(WaitShown(m_top));
  }

  GdkRectangle Allocation() {
    GtkAllocation a;
    gtk_widget_get_allocation(m_entry, &a);
    return a;
  }

  bool AllocatedAt(int x, int y, int width, int height) {
    return WaitUntil([&] {
      GdkRectangle a = Allocation();
      return gtk_widget_get_mapped(m_entry) && a.x == x && a.y == y && a.width == width && a.height == height;
    });
  }

  void Type(const std::string& keysym) {
    m_x->PressKey(keysym);
    m_x->ReleaseKey(keysym);
  }

  HWND m_top = nullptr;
  HWND m_child = nullptr;
  GtkWidget* m_entry = nullptr;
};

// Where the widget follows its window and how it shows and hides with it
// is in the backend suite; here, that it is GTK's own part of the
// top-level and draws over the core's pixels.
TEST_F(NativeChildTest, WidgetIsPartOfTheTopLevelAndDrawsOverItsWindow) {
  EXPECT_TRUE(AllocatedAt(20, 30, 200, 50));
  EXPECT_EQ(gtk_widget_get_toplevel(m_entry), m_backend->NativeWindowWidget(m_top));

  SetWindowPos(m_child, nullptr, 60, 100, 240, 40, SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_TRUE(AllocatedAt(60, 100, 240, 40));
  // The entry draws itself where its window now is, over our pixels.
  EXPECT_TRUE(WaitUntil([&] {
    PixelImage image = m_x->CaptureWindow(Xid(m_top));
    return !image.Empty() && (image.At(180, 120) & 0xFFFFFF) != 0x204060 &&
           (image.At(30, 40) & 0xFFFFFF) == 0x204060;
  }));
  SavePng(m_x->CaptureWindow(Xid(m_top)), ScreenshotPath("native_child"));
}

TEST_F(NativeChildTest, KeyboardFocusMovesBetweenTheCoreAndTheWidget) {
  SetForegroundWindow(m_top);
  ASSERT_TRUE(WaitUntil([&] { return m_x->FocusWindow() == Xid(m_top); }));
  SetFocus(m_child);
  ASSERT_TRUE(WaitUntil([&] { return gtk_widget_has_focus(m_entry); }));
  m_log.Clear();
  Type("h");
  Type("i");
  ASSERT_TRUE(WaitUntil([&] { return std::string(gtk_entry_get_text(GTK_ENTRY(m_entry))) == "hi"; }));
  EXPECT_TRUE(Messages(m_top, WM_KEYDOWN).empty());
  EXPECT_TRUE(Messages(m_child, WM_KEYDOWN).empty());

  // The focus back on a window of the core: the keys are the core's again.
  SetFocus(m_top);
  Type("x");
  ASSERT_TRUE(WaitUntil([&] { return !Messages(m_top, WM_KEYUP).empty(); }));
  EXPECT_EQ(Messages(m_top, WM_KEYDOWN).front().wParam, static_cast<WPARAM>('X'));
  EXPECT_FALSE(gtk_widget_has_focus(m_entry));
  EXPECT_EQ(std::string(gtk_entry_get_text(GTK_ENTRY(m_entry))), "hi");

  // A click into the widget takes the focus there, and the core knows it.
  RECT r;
  GetWindowRect(m_child, &r);
  m_x->MovePointer(r.left + 10, r.top + 10);
  m_x->PressButton(1);
  m_x->ReleaseButton(1);
  EXPECT_TRUE(WaitUntil([&] { return GetFocus() == m_child && gtk_widget_has_focus(m_entry); }));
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
  HWND first = Create(0, WS_CHILD | WS_VISIBLE, RECT{200, 100, 300, 200}, 0x000000, m_top);
  HWND second = Create(0, WS_CHILD | WS_VISIBLE, RECT{250, 150, 350, 250}, 0x000000, m_top);
  ASSERT_TRUE(SetWindowNativeWidget(first, ColourBox(1, 0, 0)));
  ASSERT_TRUE(SetWindowNativeWidget(second, ColourBox(0, 0, 1)));
  auto overlap = [&] { return m_x->CaptureWindow(Xid(m_top)).At(275, 175) & 0xFFFFFF; };
  auto pointerFinds = [&](HWND hwnd) {
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default()));
    GdkWindow* under = gdk_device_get_window_at_position(pointer, nullptr, nullptr);
    gpointer widget = nullptr;
    if (under) gdk_window_get_user_data(under, &widget);
    return widget == GetWindowNativeWidget(hwnd);
  };
  RECT r;
  GetWindowRect(m_top, &r);
  m_x->MovePointer(r.left + 275, r.top + 175);
  for (HWND upper : {first, second, first}) {
    SetWindowPos(upper, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    std::uint32_t want = upper == first ? 0xFF0000u : 0x0000FFu;
    EXPECT_TRUE(WaitUntil([&] { return overlap() == want; })) << std::hex << overlap();
    EXPECT_TRUE(WaitUntil([&] { return pointerFinds(upper); }));
  }
  SavePng(m_x->CaptureWindow(Xid(m_top)), ScreenshotPath("native_children_stacked"));
}

TEST_F(NativeChildTest, WidgetOutlivesItsTopLevelAndIsReleasedWithIt) {
  bool destroyed = false;
  g_signal_connect(m_entry, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer flag) { *static_cast<bool*>(flag) = true; }),
                   &destroyed);
  // The widget's maker keeps a reference of its own, as the browser does.
  g_object_ref(m_entry);
  DestroyWindow(m_top);
  Pump();
  EXPECT_FALSE(IsWindow(m_child));
  EXPECT_FALSE(destroyed) << "destroying the top-level must not destroy a widget others hold";
  EXPECT_EQ(gtk_widget_get_parent(m_entry), nullptr);
  // With the maker's reference gone nothing holds it any more.
  g_object_unref(m_entry);
  EXPECT_TRUE(destroyed);
}

}  // namespace
