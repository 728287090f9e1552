// The window-system behaviours of tests/backend/backend_suite.h on the GTK
// backend and the test display: the user's input comes through XTest, the
// window manager's doings through a second X connection, and what the
// screen shows is read back from the server.
#include <optional>
#include <vector>

#include "tests/backend/backend_suite.h"
#include "tests/e2e/gtk_fixture.h"

namespace {

using namespace std::chrono_literals;

class GtkDriver : public GtkBackendTest {
 protected:
  void TearDown() override {
    GtkBackendTest::TearDown();
    for (GtkWidget* widget : m_widgets) g_object_unref(widget);
  }

  bool WaitFor(const std::function<bool()>& ready) { return WaitUntil(ready); }
  void Linger() {
    WaitUntil([] { return false; }, 300ms);
  }

  std::optional<RECT> NativeRect(HWND hwnd) {
    XWindowId xid = Xid(hwnd);
    if (!xid) return std::nullopt;
    return m_x->Geometry(xid);
  }
  bool NativeShown(HWND hwnd) {
    XWindowId xid = Xid(hwnd);
    return xid && m_x->IsMapped(xid);
  }
  bool NativeExists(HWND hwnd) { return Xid(hwnd) != 0; }
  bool PointerGrabbed() { return !m_x->PointerGrabFree(); }
  bool NativeFocused(HWND hwnd) {
    XWindowId xid = Xid(hwnd);
    return xid && m_x->FocusWindow() == xid;
  }
  // The window's own pixels where its bounding shape lets the screen have
  // them.
  std::uint32_t PixelAt(HWND hwnd, int x, int y) {
    XWindowId xid = Xid(hwnd);
    if (!xid) return 0;
    std::vector<RECT> shape = m_x->BoundingShape(xid);
        PixelImage image = m_x->CaptureWindow(xid);
    if (!ShapeHolds(shape, x, y) || image.Empty() || x >= image.width || y >= image.height) return 0;
    return image.At(x, y);
  }

  // A drawing area that takes the focus (an entry would keep a smallest
  // size of its own), held by the driver as the browser holds its views,
  // so that it can be looked at after its window is gone.
  void* MakeWidget() {
    GtkWidget* area = gtk_drawing_area_new();
    gtk_widget_set_can_focus(area, TRUE);
    g_object_ref_sink(area);
    m_widgets.push_back(area);
    return area;
  }
  std::optional<WidgetPlacement> WidgetPlace(void* widget) {
    auto* gtkWidget = static_cast<GtkWidget*>(widget);
    if (!gtk_widget_get_parent(gtkWidget)) return std::nullopt;
    GtkAllocation a;
    gtk_widget_get_allocation(gtkWidget, &a);
    return WidgetPlacement{RECT{a.x, a.y, a.x + a.width, a.y + a.height}, gtk_widget_get_mapped(gtkWidget) != FALSE};
  }
  bool WidgetFocused(void* widget) { return gtk_widget_has_focus(static_cast<GtkWidget*>(widget)); }
  bool WidgetReleased(void* widget) { return !gtk_widget_get_parent(static_cast<GtkWidget*>(widget)); }

  void OutsideMove(HWND hwnd, const RECT& rect) { m_x->MoveResize(Xid(hwnd), rect); }
  void OutsideFocus(HWND hwnd) { m_x->Focus(Xid(hwnd)); }

  void MovePointer(POINT at) { m_x->MovePointer(at.x, at.y); }
  static unsigned XButton(MouseButton button) {
    switch (button) {
      case MouseButton::Left:
        return 1;
      case MouseButton::Middle:
        return 2;
      case MouseButton::Right:
        return 3;
    }
    return 1;
  }
  void PressButton(MouseButton button) { m_x->PressButton(XButton(button)); }
  void ReleaseButton(MouseButton button) { m_x->ReleaseButton(XButton(button)); }
  void Wheel() {
    m_x->PressButton(4);
    m_x->ReleaseButton(4);
  }
  void PressKey(const UserKey& key) { m_x->PressKey(key.keysym); }
  void ReleaseKey(const UserKey& key) { m_x->ReleaseKey(key.keysym); }

 private:
  std::vector<GtkWidget*> m_widgets;
};

}  // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(GtkBackendSuite, BackendSuite, GtkDriver);
