#include "platform/gtk/gtk_backend.h"

#include <X11/Xatom.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/shape.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/gtk/accessible_objects.h"
#include "platform/gtk/key_map.h"
#include "platform/gtk/native_host.h"
#include "platform/gtk/server_stacking.h"
#include "platform/gtk/window_icon.h"
#include "platform/gtk/x_error_trap.h"
#include "platform/base/text.h"
#include "platform/window/window.h"

struct GtkBackend::TopLevel {
  GtkBackend* backend = nullptr;
  HWND hwnd = nullptr;
  GtkWidget* window = nullptr;
  GtkWidget* host = nullptr;
  NativeWindowInfo info;
  std::vector<RECT> shape;
  // Geometries asked of the X server that have not come back yet in a
  // configure event; seeing one of them come back is our own move, not
  // the window manager's.
  std::deque<RECT> requested;
  // The rectangle of the last configure event, and the timer that decides
  // about one that matched no request.
  RECT seen;
  guint settle = 0;
  bool maximized = false;  // what the window manager was last told
  // The core restored the window from maximised: once the manager has
  // carried it out, the window goes where the core has it.
  bool coreRestoring = false;
  // The core's rectangle for the window while the manager held it
  // maximised, asked for once the manager is told to restore it.
  std::optional<RECT> afterRestore;
  // States told to the window manager whose answer has not come back yet;
  // an answer matching one of them is our own request, not the manager's.
  std::deque<bool> maximizeEchoes;
  // Iconified at the core's request and not yet seen iconified: a manager
  // that carries the request out after the core restored the window again
  // is answering late, not minimising the window itself.
  bool iconifyAsked = false;
  // Shown again after being hidden: the window manager's first placement of
  // it is its own choice, not the user's, and gives way to the core's.
  bool reshown = false;
  std::unique_ptr<WindowIcon> icon;
};

struct GtkBackend::HostedChild {
  GtkWidget* widget = nullptr;
  HWND topLevel = nullptr;
};

namespace {

constexpr size_t kMaxRequested = 64;
constexpr size_t kMaxMaximizeEchoes = 8;
constexpr guint kSettleMs = 150;
constexpr LONG kParkedAt = -32000;

RECT Intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

GdkMonitor* MainMonitor() {
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  return monitor ? monitor : gdk_display_get_monitor(display, 0);
}

const char* CursorName(int cursorId) {
  switch (cursorId) {
    case 32513: return "text";
    case 32514: return "wait";
    case 32515: return "crosshair";
    case 32642: return "nwse-resize";
    case 32643: return "nesw-resize";
    case 32644: return "ew-resize";
    case 32645: return "ns-resize";
    case 32646: return "move";
    case 32648: return "not-allowed";
    case 32649: return "pointer";
    default: return "default";
  }
}

bool AnyButtonHeld(guint state) {
  return (state & (GDK_BUTTON1_MASK | GDK_BUTTON2_MASK | GDK_BUTTON3_MASK)) != 0;
}

POINT RootPoint(double x, double y) {
  return POINT{static_cast<LONG>(x), static_cast<LONG>(y)};
}

// A window manager that shows icons for minimised windows; without one an
// iconify request does nothing, so a minimised window is unmapped instead.
bool HasWindowManager(GtkWidget* window) {
  GdkScreen* screen = gtk_widget_get_screen(window);
  if (!GDK_IS_X11_SCREEN(screen)) return true;
  return std::strcmp(gdk_x11_screen_get_window_manager_name(screen), "unknown") != 0;
}

// The window manager's own word on how many of the window's axes are
// maximised, read from the server: it sizes the window before it changes
// the state it announces, so a configure event may come before the state
// does; and a manager may take the axes back one by one (fluxbox).
int ManagerMaximizedAxes(GtkWidget* window) {
  GdkWindow* gdkWindow = gtk_widget_get_window(window);
  if (!gdkWindow) return 0;
  GdkDisplay* gdkDisplay = gdk_window_get_display(gdkWindow);
  XErrorTrap trap(gdkDisplay);
  Display* display = GDK_WINDOW_XDISPLAY(gdkWindow);
  const Atom vertical = gdk_x11_get_xatom_by_name_for_display(gdkDisplay, "_NET_WM_STATE_MAXIMIZED_VERT");
  const Atom horizontal = gdk_x11_get_xatom_by_name_for_display(gdkDisplay, "_NET_WM_STATE_MAXIMIZED_HORZ");
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, GDK_WINDOW_XID(gdkWindow),
                         gdk_x11_get_xatom_by_name_for_display(gdkDisplay, "_NET_WM_STATE"), 0, 64, False, XA_ATOM,
                         &type, &format, &count, &after, &data) != Success ||
      !data) {
    return 0;
  }
  bool vert = false, horz = false;
  if (type == XA_ATOM && format == 32) {
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count; ++i) {
      vert = vert || atoms[i] == vertical;
      horz = horz || atoms[i] == horizontal;
    }
  }
  XFree(data);
  return static_cast<int>(vert) + static_cast<int>(horz);
}

// The X window holding the input focus and every window it stands in, up
// to the root: empty when the focus is on none. Asked once for all of our
// windows, each answer being a round trip to the X server. The walk goes
// through other clients' windows (the manager's frames), which may be
// destroyed meanwhile: a failed query ends it.
std::vector<Window> XFocusChain(GdkDisplay* gdkDisplay) {
  std::vector<Window> chain;
  if (!gdkDisplay) return chain;
  XErrorTrap trap(gdkDisplay);
  Display* display = GDK_DISPLAY_XDISPLAY(gdkDisplay);
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  Window root = DefaultRootWindow(display);
  while (focus != None && focus != PointerRoot && focus != root) {
    chain.push_back(focus);
    Window rootReturn = None, parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, focus, &rootReturn, &parent, &children, &count)) break;
    if (children) XFree(children);
    focus = parent;
  }
  return chain;
}

// The window manager holds the window maximised on both axes.
bool ManagerShowsMaximized(GtkWidget* window) { return ManagerMaximizedAxes(window) == 2; }

}  // namespace

// Signal handlers; a friend so they can reach the backend's private state.
struct GtkBackendSignals {
  using TopLevel = GtkBackend::TopLevel;

  // The pixels come from the core's own buffer, read where they are: an
  // ordinary window's through an RGB24 view of the same memory, which
  // shows its alpha bytes as opaque without copying the window.
  static gboolean Draw(GtkWidget*, cairo_t* cr, TopLevel* top) {
    const SurfacePixels pixels = PresentedPixels(top->hwnd);
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_surface_t* view = nullptr;
    if (pixels.data) {
      view = cairo_image_surface_create_for_data(const_cast<unsigned char*>(pixels.data),
                                                 pixels.opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32,
                                                 pixels.width, pixels.height, pixels.stride);
      cairo_surface_set_device_scale(view, pixels.scale, pixels.scale);
      cairo_set_source_surface(cr, view, 0, 0);
    } else {
      cairo_set_source_rgba(cr, 0, 0, 0, 0);
    }
    cairo_paint(cr);
    cairo_restore(cr);
    if (view) cairo_surface_destroy(view);
    return FALSE;  // the hosted native children draw over the pixels
  }

  static gboolean Configure(GtkWidget*, GdkEventConfigure* event, TopLevel* top) {
    top->seen = RECT{event->x, event->y, event->x + event->width, event->y + event->height};
    auto& requested = top->requested;
    auto mine = std::find(requested.begin(), requested.end(), top->seen);
    if (mine != requested.end()) {
      requested.erase(requested.begin(), mine + 1);
      top->reshown = false;
    } else if (!requested.empty()) {
      // GTK carries out one request as a move and then a resize, so a
      // rectangle we never asked for may be half of ours; if nothing of
      // ours comes back soon, the window manager changed it.
      if (!top->settle) top->settle = g_timeout_add(kSettleMs, Settled, top);
      return FALSE;
    }
    if (!requested.empty()) return FALSE;
    if (top->settle) {
      g_source_remove(top->settle);
      top->settle = 0;
    }
    ReportPlacement(top);
    return FALSE;
  }

  static gboolean Settled(gpointer data) {
    auto* top = static_cast<TopLevel*>(data);
    top->settle = 0;
    top->requested.clear();
    ReportPlacement(top);
    return G_SOURCE_REMOVE;
  }

  // The window is where the X server last said; when that is not where the
  // core has it, the window manager placed or sized it on its own.
  static void ReportPlacement(TopLevel* top) {
    RECT current;
    const bool reshown = top->reshown;
    top->reshown = false;
    // A hidden window is where the core has it: the manager's answer to a
    // move made just before the hide (openbox pulls a window moved off the
    // screen, after its minimised owner, back to the screen's edge) is not
    // the user's doing.
    if (!IsWindowVisible(top->hwnd)) return;
    if (!GetWindowRect(top->hwnd, &current) || current == top->seen) return;
    // The manager sizing the window as it maximises or restores it: the
    // state change that follows carries it out in the core, which keeps
    // the rectangle to restore to.
    if (HasWindowManager(top->window)) {
      const int axes = ManagerMaximizedAxes(top->window);
      // Half way through the manager's restore, its placements are its
      // own: the core's rectangle is asked for again once it is through.
      if ((axes == 2) != top->maximized || (!top->maximized && axes == 1)) {
        top->reshown = reshown;
        return;
      }
    }
    if (reshown) {
      top->backend->SetNativeGeometry(top->hwnd, current);
      return;
    }
    top->backend->NoteDelivered();
    BackendEvents::NativeMoved(top->hwnd, top->seen);
    // The program may have answered WM_WINDOWPOSCHANGING with a rectangle
    // of its own; the screen shows what the core decided.
    if (GetWindowRect(top->hwnd, &current) && current != top->seen) top->backend->SetNativeGeometry(top->hwnd, current);
  }

  static gboolean Button(GtkWidget*, GdkEventButton* event, TopLevel* top) {
    // The core recognises double clicks itself from the plain presses.
    if (event->type != GDK_BUTTON_PRESS && event->type != GDK_BUTTON_RELEASE) return TRUE;
    MouseButton button;
    switch (event->button) {
      case 1: button = MouseButton::Left; break;
      case 2: button = MouseButton::Middle; break;
      case 3: button = MouseButton::Right; break;
      default: return FALSE;
    }
    top->backend->NoteDelivered();
    BackendEvents::MouseButton(button, event->type == GDK_BUTTON_PRESS, RootPoint(event->x_root, event->y_root));
    return TRUE;
  }

  static gboolean Motion(GtkWidget*, GdkEventMotion* event, TopLevel* top) {
    top->backend->NoteDelivered();
    BackendEvents::MouseMove(RootPoint(event->x_root, event->y_root));
    return TRUE;
  }

  static gboolean Scroll(GtkWidget*, GdkEventScroll* event, TopLevel* top) {
    int delta = 0;
    if (event->direction == GDK_SCROLL_UP) delta = WHEEL_DELTA;
    if (event->direction == GDK_SCROLL_DOWN) delta = -WHEEL_DELTA;
    if (delta == 0) return FALSE;
    top->backend->NoteDelivered();
    BackendEvents::MouseWheel(delta, RootPoint(event->x_root, event->y_root));
    return TRUE;
  }

  static gboolean Crossing(GtkWidget*, GdkEventCrossing* event, TopLevel* top) {
    // Crossings into and out of a hosted widget's own window stay inside
    // this top-level; grabs make crossings that are not pointer travel.
    if (event->detail == GDK_NOTIFY_INFERIOR || event->mode != GDK_CROSSING_NORMAL) return FALSE;
    // While a button is held or the pointer is captured, the motion events
    // say where the pointer is. A window that moves under a still pointer
    // is entered too, and under a window manager that crossing comes
    // before the move is confirmed, its screen point reckoned from where
    // the window was: a size drag would take it for the pointer going back.
    if (AnyButtonHeld(event->state) || top->backend->m_capture) return FALSE;
    top->backend->NoteDelivered();
    if (event->type == GDK_ENTER_NOTIFY) {
      BackendEvents::MouseMove(RootPoint(event->x_root, event->y_root));
    } else {
      BackendEvents::PointerLeft();
    }
    return FALSE;
  }

  static gboolean Key(GtkWidget* widget, GdkEventKey* event, TopLevel* top) {
    GtkWindow* window = GTK_WINDOW(widget);
    GtkWidget* gtkFocus = gtk_window_get_focus(window);
    HWND coreFocus = GetFocus();
    void* coreWidget = coreFocus ? GetWindowNativeWidget(coreFocus) : nullptr;
    if (gtkFocus && coreWidget && top->backend->HostedAncestor(gtkFocus) == coreWidget) {
      return FALSE;  // GTK hands the key to the focused native widget
    }
    // The core's focus is on one of its own windows: no native widget may
    // keep the keys.
    if (gtkFocus) gtk_window_set_focus(window, nullptr);
    const UINT vk = VirtualKeyOfEvent(gtk_widget_get_display(widget), event);
    bool down = event->type == GDK_KEY_PRESS;
    char16_t character = 0;
    if (down && !event->is_modifier) {
      character = CharacterFromKeyval(event->keyval, (event->state & GDK_CONTROL_MASK) != 0);
    }
    if (vk == 0 && character == 0) return TRUE;
    top->backend->NoteDelivered();
    BackendEvents::Key(vk, down, character);
    return TRUE;
  }

  // Raw X focus changes, core or XInput 2: GTK's own idea of an active
  // window also counts the pointer resting over it while the X focus is
  // the root, which is not activation. The check runs from an idle so that
  // window procedures never run inside GDK's event translation.
  static GdkFilterReturn XEvents(GdkXEvent* xevent, GdkEvent*, gpointer data) {
    auto* event = static_cast<XEvent*>(xevent);
    bool focusEvent = event->type == FocusIn || event->type == FocusOut ||
                      (event->type == GenericEvent &&
                       (event->xcookie.evtype == XI_FocusIn || event->xcookie.evtype == XI_FocusOut));
    if (focusEvent) {
      auto* backend = static_cast<GtkBackend*>(data);
      if (!backend->m_focusCheck) backend->m_focusCheck = g_idle_add_full(G_PRIORITY_HIGH, CheckFocus, backend, nullptr);
    }
    return GDK_FILTER_CONTINUE;
  }

  static gboolean CheckFocus(gpointer data) {
    auto* backend = static_cast<GtkBackend*>(data);
    backend->m_focusCheck = 0;
    HWND focused = nullptr;
    const std::vector<Window> chain = XFocusChain(gdk_display_get_default());
    for (auto& entry : backend->m_windows) {
      GdkWindow* window = gtk_widget_get_window(entry.second->window);
      if (window && std::find(chain.begin(), chain.end(), GDK_WINDOW_XID(window)) != chain.end()) focused = entry.first;
    }
    HWND active = GetActiveWindow();
    if (focused == active || (!focused && !active)) return G_SOURCE_REMOVE;
    backend->NoteDelivered();
    if (focused) {
      BackendEvents::NativeActivated(focused, true);
    } else {
      BackendEvents::NativeActivated(active, false);
    }
    return G_SOURCE_REMOVE;
  }

  static gboolean Delete(GtkWidget*, GdkEvent*, TopLevel* top) {
    top->backend->NoteDelivered();
    BackendEvents::NativeCloseRequested(top->hwnd);
    return TRUE;  // the program decides whether the window goes
  }

  // A window manager places a window as it maps it; our order among our
  // own windows is put back over that placement. It also takes the
  // window's input shape over to its frame only from a change it hears of
  // after taking the window in (openbox): without that, a click-through
  // window's frame still catches the clicks. The shapes are set again now.
  static gboolean Mapped(GtkWidget*, GdkEvent*, TopLevel* top) {
    top->backend->ApplyStacking();
    top->backend->ApplyShape(*top);
    return FALSE;
  }

  static gboolean WindowState(GtkWidget* widget, GdkEventWindowState* event, TopLevel* top) {
    // A manager drops the maximised state of a window while it shows it
    // full screen: no restore request. What it puts back as the window
    // leaves is the state the window kept, or the echo of our telling.
    // A change that comes with the window's minimising (the manager did
    // both before we read its state) is a request all the same: a
    // minimised window's is taken back.
    const bool fullScreen =
        (event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN) || IsWindowFullScreen(top->hwnd);
    if ((event->changed_mask & GDK_WINDOW_STATE_MAXIMIZED) && !fullScreen) {
      top->backend->ManagerMaximized(*top, (event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0);
    }
    // Only a window manager iconifies windows. Without one GDK still calls
    // a window iconified when the unmap of a quick hide arrives after it
    // was shown again.
    if (!(event->changed_mask & GDK_WINDOW_STATE_ICONIFIED) || !HasWindowManager(widget)) return FALSE;
    const bool iconified = (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
    const bool ourIconify = iconified && std::exchange(top->iconifyAsked, false);
    // Nor does it minimise or restore a window the core has hidden: an
    // owned window hidden as its owner is minimised may still be iconified
    // along with the owner, and GDK calls it restored again once withdrawn.
    if (!IsWindowVisible(top->hwnd)) return FALSE;
    // Our own iconify carried out after the core restored the window: the
    // restore stands.
    if (ourIconify && !IsIconic(top->hwnd)) {
      gtk_window_deiconify(GTK_WINDOW(widget));
      return FALSE;
    }
    if (static_cast<bool>(IsIconic(top->hwnd)) == iconified) return FALSE;
    top->backend->NoteDelivered();
    BackendEvents::NativeMinimizeRequested(top->hwnd, iconified);
    return FALSE;
  }

  static void FocusWidgetChanged(GtkWindow*, GtkWidget* focus, TopLevel* top) {
    if (!focus) return;
    void* hosted = top->backend->HostedAncestor(focus);
    if (!hosted) return;
    HWND coreFocus = GetFocus();
    if (coreFocus && GetWindowNativeWidget(coreFocus) == hosted) return;
    top->backend->NoteDelivered();
    BackendEvents::NativeChildFocused(hosted);
  }

  // A press in a hosted widget activates its window and focuses the widget,
  // as a click does for any window, also when GTK already counts the widget
  // as its window's focus widget and so reports no focus change.
  static gboolean HostedPress(GtkWidget* widget, GdkEventButton* event, GtkBackend* backend) {
    auto it = backend->m_children.find(widget);
    if (it == backend->m_children.end()) return FALSE;
    if (TopLevel* top = backend->CoreTakesHostedPointer(it->second->topLevel, event->type == GDK_BUTTON_PRESS,
                                                        RootPoint(event->x_root, event->y_root))) {
      return Button(nullptr, event, top);
    }
    if (event->type != GDK_BUTTON_PRESS) return FALSE;
    backend->ActivateNative(it->second->topLevel);
    HWND coreFocus = GetFocus();
    if (coreFocus && GetWindowNativeWidget(coreFocus) == widget) return FALSE;
    backend->NoteDelivered();
    BackendEvents::NativeChildFocused(widget);
    return FALSE;
  }

  static gboolean HostedMotion(GtkWidget* widget, GdkEventMotion* event, GtkBackend* backend) {
    auto it = backend->m_children.find(widget);
    if (it == backend->m_children.end()) return FALSE;
    TopLevel* top =
        backend->CoreTakesHostedPointer(it->second->topLevel, false, RootPoint(event->x_root, event->y_root));
    return top ? Motion(nullptr, event, top) : FALSE;
  }

  static gboolean Timeout(gpointer flag) {
    *static_cast<bool*>(flag) = true;
    return G_SOURCE_REMOVE;
  }
};

GtkBackend::GtkBackend() { gdk_window_add_filter(nullptr, GtkBackendSignals::XEvents, this); }

GtkBackend::~GtkBackend() {
  gdk_window_remove_filter(nullptr, GtkBackendSignals::XEvents, this);
  if (m_focusCheck) g_source_remove(m_focusCheck);
  if (m_capture) gdk_seat_ungrab(gdk_display_get_default_seat(gdk_display_get_default()));
  while (!m_children.empty()) ReleaseNativeChild(m_children.begin()->first);
  while (!m_windows.empty()) DestroyNativeWindow(m_windows.begin()->first);
  for (auto& entry : m_cursors) g_object_unref(entry.second);
}

GtkBackend::TopLevel* GtkBackend::Find(HWND hwnd) {
  auto it = m_windows.find(hwnd);
  return it == m_windows.end() ? nullptr : it->second.get();
}

void* GtkBackend::HostedAncestor(GtkWidget* widget) {
  for (GtkWidget* w = widget; w; w = gtk_widget_get_parent(w)) {
    if (m_children.count(w)) return w;
  }
  return nullptr;
}

SIZE GtkBackend::GetScreenSize() {
  GdkRectangle geometry{0, 0, 0, 0};
  if (GdkMonitor* monitor = MainMonitor()) gdk_monitor_get_geometry(monitor, &geometry);
  return SIZE{geometry.width, geometry.height};
}

RECT GtkBackend::GetWorkArea() {
  GdkRectangle area{0, 0, 0, 0};
  if (GdkMonitor* monitor = MainMonitor()) gdk_monitor_get_workarea(monitor, &area);
  return RECT{area.x, area.y, area.x + area.width, area.y + area.height};
}

// GDK on X11 has one scale for every window (GDK_SCALE, or the desktop's
// own setting).
int GtkBackend::GetDeviceScale() {
  GdkMonitor* monitor = MainMonitor();
  return monitor ? std::max(1, gdk_monitor_get_scale_factor(monitor)) : 1;
}

bool GtkBackend::ComposesAlpha() {
  GdkScreen* screen = gdk_screen_get_default();
  return screen && gdk_screen_is_composited(screen);
}

DWORD GtkBackend::GetTickCount() { return static_cast<DWORD>(g_get_monotonic_time() / 1000); }

void GtkBackend::WaitForEvents(int timeoutMs) {
  m_delivered = false;
  bool timedOut = false;
  guint timer = 0;
  if (timeoutMs >= 0) timer = g_timeout_add(static_cast<guint>(timeoutMs), GtkBackendSignals::Timeout, &timedOut);
  while (!m_delivered && !timedOut && !m_woken.exchange(false)) g_main_context_iteration(nullptr, TRUE);
  if (timer && !timedOut) g_source_remove(timer);
}

void GtkBackend::Wake() {
  m_woken = true;
  g_main_context_wakeup(nullptr);
}

void GtkBackend::CreateNativeWindow(HWND hwnd, const NativeWindowInfo& info) {
  auto top = std::make_unique<TopLevel>();
  top->backend = this;
  top->hwnd = hwnd;
  top->info = info;
  // A popup menu is override-redirect: it shows at once where it is put,
  // so it can take its grab straight away, even under a window manager.
  GtkWidget* window = gtk_window_new(info.popupMenu ? GTK_WINDOW_POPUP : GTK_WINDOW_TOPLEVEL);
  if (info.popupMenu) gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_POPUP_MENU);
  top->window = window;
  top->icon = std::make_unique<WindowIcon>(GTK_WINDOW(window));
  GtkWindow* gtkWindow = GTK_WINDOW(window);
  gtk_window_set_decorated(gtkWindow, FALSE);
  if (GdkVisual* rgba = gdk_screen_get_rgba_visual(gtk_widget_get_screen(window))) {
    gtk_widget_set_visual(window, rgba);
  }
  gtk_widget_set_app_paintable(window, TRUE);
  gtk_window_set_title(gtkWindow, Utf16ToUtf8(info.title).c_str());
  bool inTaskBar = info.appWindow || (!info.toolWindow && !info.owner);
  gtk_window_set_skip_taskbar_hint(gtkWindow, !inTaskBar);
  gtk_window_set_skip_pager_hint(gtkWindow, !inTaskBar);
  if (TopLevel* owner = info.owner ? Find(info.owner) : nullptr) {
    gtk_window_set_transient_for(gtkWindow, GTK_WINDOW(owner->window));
  }
  if (info.noActivate) {
    gtk_window_set_accept_focus(gtkWindow, FALSE);
    gtk_window_set_focus_on_map(gtkWindow, FALSE);
  }
  if (info.topmost) gtk_window_set_keep_above(gtkWindow, TRUE);
  // The window manager's own resizing keeps to the same minimum as ours.
  if (info.minSize.cx > 0 || info.minSize.cy > 0) {
    GdkGeometry geometry{};
    geometry.min_width = std::max<LONG>(1, info.minSize.cx);
    geometry.min_height = std::max<LONG>(1, info.minSize.cy);
    gtk_window_set_geometry_hints(gtkWindow, nullptr, &geometry, GDK_HINT_MIN_SIZE);
  }
  gtk_widget_add_events(window, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                    GDK_SCROLL_MASK | GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK |
                                    GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK | GDK_FOCUS_CHANGE_MASK |
                                    GDK_STRUCTURE_MASK);

  top->host = NativeHostNew();
  gtk_container_add(GTK_CONTAINER(window), top->host);
  gtk_widget_show(top->host);
  AttachAccessibleHost(top->host, hwnd);

  TopLevel* self = top.get();
  g_signal_connect(window, "draw", G_CALLBACK(GtkBackendSignals::Draw), self);
  g_signal_connect(window, "configure-event", G_CALLBACK(GtkBackendSignals::Configure), self);
  g_signal_connect(window, "button-press-event", G_CALLBACK(GtkBackendSignals::Button), self);
  g_signal_connect(window, "button-release-event", G_CALLBACK(GtkBackendSignals::Button), self);
  g_signal_connect(window, "motion-notify-event", G_CALLBACK(GtkBackendSignals::Motion), self);
  g_signal_connect(window, "scroll-event", G_CALLBACK(GtkBackendSignals::Scroll), self);
  g_signal_connect(window, "enter-notify-event", G_CALLBACK(GtkBackendSignals::Crossing), self);
  g_signal_connect(window, "leave-notify-event", G_CALLBACK(GtkBackendSignals::Crossing), self);
  g_signal_connect(window, "key-press-event", G_CALLBACK(GtkBackendSignals::Key), self);
  g_signal_connect(window, "key-release-event", G_CALLBACK(GtkBackendSignals::Key), self);
  g_signal_connect(window, "delete-event", G_CALLBACK(GtkBackendSignals::Delete), self);
  g_signal_connect(window, "window-state-event", G_CALLBACK(GtkBackendSignals::WindowState), self);
  g_signal_connect(window, "map-event", G_CALLBACK(GtkBackendSignals::Mapped), self);
  g_signal_connect(window, "set-focus", G_CALLBACK(GtkBackendSignals::FocusWidgetChanged), self);

  m_windows[hwnd] = std::move(top);
  SetNativeGeometry(hwnd, info.rect);
  gtk_widget_realize(window);
  // Realizing a widget inside the window unsets the window's input shape
  // (GTK 3 applies the child's empty input shape to the GdkWindow it
  // shares); the host is realized now, before the shapes are applied.
  gtk_widget_realize(self->host);
  SetNativeShape(hwnd, {});
  ApplyCursor(*self);
}

void GtkBackend::DestroyNativeWindow(HWND hwnd) {
  TopLevel* top = Find(hwnd);
  if (!top) return;
  if (m_capture == hwnd) SetNativeCapture(nullptr);
  // Hosted widgets belong to whoever placed them; destroying the window
  // would destroy them with it.
  for (auto& entry : m_children) {
    HostedChild& child = *entry.second;
    if (child.topLevel != hwnd) continue;
    gtk_container_remove(GTK_CONTAINER(top->host), child.widget);
    child.topLevel = nullptr;
  }
  for (auto& entry : m_windows) {
    GtkWindow* other = GTK_WINDOW(entry.second->window);
    if (gtk_window_get_transient_for(other) == GTK_WINDOW(top->window)) gtk_window_set_transient_for(other, nullptr);
  }
  if (top->settle) g_source_remove(top->settle);
  top->icon.reset();
  g_signal_handlers_disconnect_by_data(top->window, top);
  gtk_widget_destroy(top->window);
  m_windows.erase(hwnd);
}

void GtkBackend::SetNativeGeometry(HWND hwnd, const RECT& screenRect) {
  TopLevel* top = Find(hwnd);
  // A minimised window's parking place is the core's bookkeeping; on
  // screen it is iconified (or unmapped) where it was.
  if (!top || (screenRect.left == kParkedAt && screenRect.top == kParkedAt)) return;
  // X windows are at least one pixel wide and high.
  int width = std::max<LONG>(1, screenRect.right - screenRect.left);
  int height = std::max<LONG>(1, screenRect.bottom - screenRect.top);
  const RECT rect{screenRect.left, screenRect.top, screenRect.left + width, screenRect.top + height};
  // A window the window manager holds maximised is sized by the manager.
  // Asked for a rectangle by the window meanwhile, a compositor takes it for
  // the window's own wish: mutter makes an undecorated window of the
  // monitor's size full screen, kwin forgets that it maximised it. The work
  // area (the core following the manager's maximise) is the manager's
  // already; another rectangle (the core restoring the window) is asked for
  // once the manager has been told to restore it.
  if (top->maximized && HasWindowManager(top->window) && ManagerShowsMaximized(top->window)) {
    if (!(rect == GetWorkArea())) top->afterRestore = rect;
    return;
  }
  top->requested.push_back(rect);
  if (top->requested.size() > kMaxRequested) top->requested.pop_front();
  GtkWindow* window = GTK_WINDOW(top->window);
  gtk_window_move(window, screenRect.left, screenRect.top);
  gtk_window_resize(window, width, height);
}

void GtkBackend::SetNativeShowState(HWND hwnd, NativeShowState state, bool activate) {
  TopLevel* top = Find(hwnd);
  if (!top) return;
  GtkWindow* window = GTK_WINDOW(top->window);
  switch (state) {
    case NativeShowState::Hidden:
      gtk_widget_hide(top->window);
      break;
    case NativeShowState::Minimized:
      if (HasWindowManager(top->window)) {
        top->iconifyAsked = true;
        gtk_window_iconify(window);
      } else {
        gtk_widget_hide(top->window);
      }
      break;
    case NativeShowState::Normal:
    case NativeShowState::Maximized:
      // The core keeps the maximised geometry (the work area) itself; the
      // window manager and task bar are told the state, so that they show
      // it and leave the window where it is.
      if ((state == NativeShowState::Maximized) != top->maximized) {
        top->maximized = state == NativeShowState::Maximized;
        top->coreRestoring = !top->maximized;
        TellManagerMaximized(*top);
      }
      gtk_window_set_focus_on_map(window, activate && !top->info.noActivate);
      // A window manager places a window that maps again as it likes (an
      // owned one at +0+0) unless its position is asked for again, and
      // may still do so when it takes the window in late; the core's
      // rectangle is where it belongs.
      if (!gtk_widget_get_visible(top->window)) {
        RECT where{};
        if (GetWindowRect(hwnd, &where) && !(where.left == kParkedAt && where.top == kParkedAt)) {
          gtk_window_move(window, where.left, where.top);
          top->reshown = HasWindowManager(top->window);
        }
      }
      gtk_window_deiconify(window);
      gtk_widget_show(top->window);
      if (activate && !top->info.noActivate) ActivateNative(hwnd);
      break;
  }
}

void GtkBackend::TellManagerMaximized(TopLevel& top) {
  GdkWindow* gdkWindow = gtk_widget_get_window(top.window);
  const bool shown = gdkWindow && (gdk_window_get_state(gdkWindow) & GDK_WINDOW_STATE_MAXIMIZED);
  // Only a mapped window's change comes back from the manager.
  if (gtk_widget_get_mapped(top.window) && shown != top.maximized) {
    top.maximizeEchoes.push_back(top.maximized);
    if (top.maximizeEchoes.size() > kMaxMaximizeEchoes) top.maximizeEchoes.pop_front();
  }
  if (top.maximized) {
    top.afterRestore.reset();
    gtk_window_maximize(GTK_WINDOW(top.window));
  } else {
    gtk_window_unmaximize(GTK_WINDOW(top.window));
    if (top.afterRestore) {
      const RECT restored = *top.afterRestore;
      top.afterRestore.reset();
      SetNativeGeometry(top.hwnd, restored);
    }
  }
}

// A task bar or a shortcut asks the manager, which changes the window
// itself; the core then does what the caption's buttons do, so that its
// state, the buttons and the manager agree. The command runs at once, in
// this event, as the manager's moves of a window do.
void GtkBackend::ManagerMaximized(TopLevel& top, bool maximized) {
  auto echo = std::find(top.maximizeEchoes.begin(), top.maximizeEchoes.end(), maximized);
  if (echo != top.maximizeEchoes.end()) {
    // The manager may have answered several requests of ours at once.
    top.maximizeEchoes.erase(top.maximizeEchoes.begin(), echo + 1);
    if (!maximized && std::exchange(top.coreRestoring, false)) KeepCorePlacementAfterRestore(top);
    return;
  }
  if (maximized == top.maximized) return;
  if (!gtk_widget_get_mapped(top.window) || !IsWindowVisible(top.hwnd) || IsIconic(top.hwnd)) {
    // Not now: a hidden or minimised window keeps its state, and the
    // manager is put back, so that its placements of the window count
    // again.
    TellManagerMaximized(top);
    return;
  }
  top.maximized = maximized;
  NoteDelivered();
  const HWND hwnd = top.hwnd;
  const bool zoomed = BackendEvents::NativeMaximizeRequested(hwnd, maximized);
  // A window that stayed as it was is put back.
  TopLevel* still = Find(hwnd);
  if (still && still->maximized != zoomed) {
    still->maximized = zoomed;
    TellManagerMaximized(*still);
  } else if (still && !zoomed) {
    KeepCorePlacementAfterRestore(*still);
  }
}

// A manager restores a window to the rectangle it kept from before the
// maximise (openbox: the corner it first mapped it at), which may come
// after the core's own placement has been asked for; the core's restore
// rectangle is asked for again, and the manager's next placement gives way
// to it as a reshown window's does.
void GtkBackend::KeepCorePlacementAfterRestore(TopLevel& top) {
  RECT where{};
  if (!IsWindowVisible(top.hwnd) || IsIconic(top.hwnd) || !GetWindowRect(top.hwnd, &where)) return;
  top.reshown = true;
  SetNativeGeometry(top.hwnd, where);
}

void GtkBackend::SetNativeFullScreen(HWND hwnd, bool fullScreen) {
  TopLevel* top = Find(hwnd);
  if (!top) return;
  if (fullScreen) {
    gtk_window_fullscreen(GTK_WINDOW(top->window));
  } else {
    gtk_window_unfullscreen(GTK_WINDOW(top->window));
    // Not every manager puts back the maximised state it dropped.
    if (HasWindowManager(top->window)) TellManagerMaximized(*top);
  }
}

void GtkBackend::SetNativeIcon(HWND hwnd, const SurfacePixels& icon) {
  if (TopLevel* top = Find(hwnd)) top->icon->Set(icon);
}

void GtkBackend::SetNativeTitle(HWND hwnd, const std::u16string& title) {
  if (TopLevel* top = Find(hwnd)) {
    top->info.title = title;
    gtk_window_set_title(GTK_WINDOW(top->window), Utf16ToUtf8(title).c_str());
    AccessibleHostChanged(top->host);
  }
}

void GtkBackend::RestackNative(const std::vector<HWND>& topToBottom) {
  m_stack = topToBottom;
  for (HWND hwnd : topToBottom) {
    TopLevel* top = Find(hwnd);
    if (!top) continue;
    // SetWindowPos with HWND_TOPMOST / HWND_NOTOPMOST changes it after
    // creation; a window manager keeps such windows above on its own.
    bool topmost = (GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    if (topmost != top->info.topmost) {
      top->info.topmost = topmost;
      gtk_window_set_keep_above(GTK_WINDOW(top->window), topmost);
    }
  }
  ApplyStacking();
}

// Our windows in the core's order, each put just above the one below it,
// from the bottom up. The lowest stays where it is: a window manager may
// have placed it under another program's windows (a client started while
// the player plays in another), and the windows it owns then go down with
// it instead of floating over the other program; raising is for
// activation, which the window manager decides. A window the server
// already shows above the one below it is left alone: a manager may take
// the request for a raise over everything (openbox does), which would
// lift an owned window, the launcher's login view, off its owner and over
// the other program's windows that cover the owner.
void GtkBackend::ApplyStacking() {
  const std::unordered_map<unsigned long, long> places = ServerStackingPlaces(gdk_display_get_default());
  const auto placeOf = [&](GdkWindow* window) {
    auto found = places.find(GDK_WINDOW_XID(window));
    return found == places.end() ? -1L : found->second;
  };
  GdkWindow* below = nullptr;
  long belowPlace = -1;
  bool restacked = false;
  for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it) {
    TopLevel* top = Find(*it);
    if (!top || !gtk_widget_get_mapped(top->window)) continue;
    GdkWindow* window = gtk_widget_get_window(top->window);
    const long place = placeOf(window);
    // Once one window was moved, where the rest are is no longer known.
    if (below && (restacked || place < 0 || belowPlace < 0 || place < belowPlace)) {
      gdk_window_restack(window, below, TRUE);
      restacked = true;
    }
    below = window;
    belowPlace = place;
  }
}

void GtkBackend::SetNativeShape(HWND hwnd, const std::vector<RECT>& rects) {
  TopLevel* top = Find(hwnd);
  if (!top) return;
  top->shape = rects;
  ApplyShape(*top);
}

// Shapes go to the X server directly; GTK's own shape calls keep their
// region only until some widget inside the window is realized.
void GtkBackend::ApplyShape(TopLevel& top) {
  GdkWindow* gdkWindow = gtk_widget_get_window(top.window);
  if (!gdkWindow) return;
  Display* display = GDK_WINDOW_XDISPLAY(gdkWindow);
  Window xid = GDK_WINDOW_XID(gdkWindow);
  // The X window is in device pixels; our shapes are in the window's
  // logical coordinates (GDK_SCALE).
  const int scale = gdk_window_get_scale_factor(gdkWindow);
  std::vector<XRectangle> rects;
  for (const RECT& r : top.shape) {
    rects.push_back(XRectangle{static_cast<short>(r.left * scale), static_cast<short>(r.top * scale),
                               static_cast<unsigned short>((r.right - r.left) * scale),
                               static_cast<unsigned short>((r.bottom - r.top) * scale)});
  }
  if (rects.empty()) {
    XShapeCombineMask(display, xid, ShapeBounding, 0, 0, None, ShapeSet);
  } else {
    XShapeCombineRectangles(display, xid, ShapeBounding, 0, 0, rects.data(), static_cast<int>(rects.size()),
                            ShapeSet, Unsorted);
  }
  if (top.info.inputTransparent) {
    // An empty input shape lets every click through to what lies below.
    XShapeCombineRectangles(display, xid, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
  } else if (rects.empty()) {
    XShapeCombineMask(display, xid, ShapeInput, 0, 0, None, ShapeSet);
  } else {
    XShapeCombineRectangles(display, xid, ShapeInput, 0, 0, rects.data(), static_cast<int>(rects.size()),
                            ShapeSet, Unsorted);
  }
}

// GTK draws the dirty part from the core's buffer when it next paints.
void GtkBackend::PresentNative(HWND hwnd, const SurfacePixels& pixels, const RECT& dirty) {
  TopLevel* top = Find(hwnd);
  if (!top || !pixels.data) return;
  const RECT area = Intersect(dirty, RECT{0, 0, pixels.width / pixels.scale, pixels.height / pixels.scale});
  if (area.right <= area.left || area.bottom <= area.top) return;
  gtk_widget_queue_draw_area(top->window, area.left, area.top, area.right - area.left, area.bottom - area.top);
}

// The window's own input goes through the core, which drops it while the
// window is disabled; the widgets placed in its host (a browser view) get
// theirs from GTK, so the host's sensitivity follows.
void GtkBackend::SetNativeEnabled(HWND hwnd, bool enabled) {
  if (TopLevel* top = Find(hwnd)) gtk_widget_set_sensitive(top->host, enabled ? TRUE : FALSE);
}

void GtkBackend::ActivateNative(HWND hwnd) {
  TopLevel* top = Find(hwnd);
  if (!top || top->info.noActivate || !gtk_widget_get_visible(top->window)) return;
  // Presenting would also restore a minimised window, and the window
  // manager restores the minimised owner of a window presented (an owned
  // window moved along as its owner is minimised); activation leaves them
  // minimised (a page finishing its load must not undo the player's
  // choice).
  for (HWND w = hwnd; w; w = GetWindow(w, GW_OWNER)) {
    if (IsIconic(w)) return;
  }
  // A request stamped with the last input event's time loses against any
  // focus change made since (by another client or the window manager), so
  // the program's own activation carries the server's current time.
  GdkWindow* gdkWindow = gtk_widget_get_window(top->window);
  gtk_window_present_with_time(GTK_WINDOW(top->window), gdk_x11_get_server_time(gdkWindow));
  // Presenting raises the window over everything; windows the core keeps
  // above it (topmost ones) go back on top.
  RestackNative(m_stack);
}

void GtkBackend::SetNativeCapture(HWND hwnd) {
  GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
  TopLevel* top = hwnd ? Find(hwnd) : nullptr;
  if (m_capture) gdk_seat_ungrab(seat);
  m_capture = nullptr;
  if (!top || !gtk_widget_get_mapped(top->window)) return;
  // Owner events: the pointer keeps reaching our other windows normally;
  // every event carries screen coordinates, so the core routes it to the
  // capture whichever window GDK delivered it to. An open popup menu takes
  // the keys too and keeps everything from other windows, also from a
  // browser view under the pointer, as a desktop menu does.
  const bool menu = top->info.popupMenu;
  GdkGrabStatus status =
      gdk_seat_grab(seat, gtk_widget_get_window(top->window),
                    menu ? GDK_SEAT_CAPABILITY_ALL : GDK_SEAT_CAPABILITY_ALL_POINTING, menu ? FALSE : TRUE,
                    nullptr, nullptr, nullptr, nullptr);
  if (status == GDK_GRAB_SUCCESS) m_capture = hwnd;
}

GdkCursor* GtkBackend::Cursor(int cursorId) {
  auto it = m_cursors.find(cursorId);
  if (it != m_cursors.end()) return it->second;
  GdkCursor* cursor = gdk_cursor_new_from_name(gdk_display_get_default(), CursorName(cursorId));
  if (!cursor) cursor = gdk_cursor_new_for_display(gdk_display_get_default(), GDK_LEFT_PTR);
  m_cursors[cursorId] = cursor;
  return cursor;
}

void GtkBackend::ApplyCursor(TopLevel& top) {
  if (GdkWindow* window = gtk_widget_get_window(top.window)) gdk_window_set_cursor(window, Cursor(m_cursorId));
}

void GtkBackend::SetNativeCursor(int cursorId) {
  if (cursorId == m_cursorId) return;
  m_cursorId = cursorId;
  for (auto& entry : m_windows) ApplyCursor(*entry.second);
}

// Pointer input over a hosted widget that is the core's, not the widget's:
// all of it while the core holds the capture (a size drag that crosses a
// page view), and a press the core gives to the widget's top-level itself
// (a resize zone reaching over the page). The top-level, or null.
GtkBackend::TopLevel* GtkBackend::CoreTakesHostedPointer(HWND topLevel, bool press, POINT screenPoint) {
  TopLevel* top = Find(topLevel);
  if (!top) return nullptr;
  if (m_capture) return top;
  return press && WindowFromPoint(screenPoint) == topLevel ? top : nullptr;
}

void GtkBackend::PlaceNativeChild(void* widget, HWND topLevel, const RECT& rect, bool visible) {
  TopLevel* top = Find(topLevel);
  if (!widget || !top) return;
  auto& slot = m_children[widget];
  GtkWidget* gtkWidget = GTK_WIDGET(widget);
  if (!slot) {
    slot = std::make_unique<HostedChild>();
    slot->widget = gtkWidget;
    // Our own reference keeps the widget through its top-level's
    // destruction until the core releases it.
    g_object_ref_sink(gtkWidget);
    g_signal_connect(gtkWidget, "button-press-event", G_CALLBACK(GtkBackendSignals::HostedPress), this);
    g_signal_connect(gtkWidget, "button-release-event", G_CALLBACK(GtkBackendSignals::HostedPress), this);
    g_signal_connect(gtkWidget, "motion-notify-event", G_CALLBACK(GtkBackendSignals::HostedMotion), this);
  }
  if (slot->topLevel != topLevel) {
    if (TopLevel* old = slot->topLevel ? Find(slot->topLevel) : nullptr) {
      gtk_container_remove(GTK_CONTAINER(old->host), gtkWidget);
    }
    gtk_fixed_put(GTK_FIXED(top->host), gtkWidget, rect.left, rect.top);
    AccessibleHostChanged(top->host);
    slot->topLevel = topLevel;
    // The same quirk as for the host: realize, then restore the shapes.
    gtk_widget_realize(gtkWidget);
    ApplyShape(*top);
  } else {
    gtk_fixed_move(GTK_FIXED(top->host), gtkWidget, rect.left, rect.top);
  }
  gtk_widget_set_size_request(gtkWidget, std::max<LONG>(1, rect.right - rect.left),
                              std::max<LONG>(1, rect.bottom - rect.top));
  gtk_widget_set_visible(gtkWidget, visible && rect.right > rect.left && rect.bottom > rect.top);
  RestackHosted(*top);
}

// Hosted widgets are stacked as their child windows are in the core; a
// child window's own children are above it.
void GtkBackend::RestackHosted(TopLevel& top) {
  std::vector<GtkWidget*> bottomToTop;  // filled top first, then turned
  std::function<void(HWND)> visit = [&](HWND parent) {
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      visit(child);
      auto it = m_children.find(GetWindowNativeWidget(child));
      if (it != m_children.end() && it->second->topLevel == top.hwnd) bottomToTop.push_back(it->second->widget);
    }
  };
  visit(top.hwnd);
  // The walk went from the top down.
  std::reverse(bottomToTop.begin(), bottomToTop.end());
  NativeHostSetStacking(top.host, bottomToTop);
}

void GtkBackend::ReleaseNativeChild(void* widget) {
  auto it = m_children.find(widget);
  if (it == m_children.end()) return;
  HostedChild& child = *it->second;
  if (TopLevel* top = child.topLevel ? Find(child.topLevel) : nullptr) {
    gtk_container_remove(GTK_CONTAINER(top->host), child.widget);
    AccessibleHostChanged(top->host);
  }
  g_signal_handlers_disconnect_by_data(child.widget, this);
  g_object_unref(child.widget);
  m_children.erase(it);
}

void GtkBackend::FocusNativeChild(void* widget) {
  auto it = m_children.find(widget);
  if (it == m_children.end()) return;
  gtk_widget_grab_focus(it->second->widget);
}

void GtkBackend::AccessibleTreeChanged(HWND hwnd) {
  if (TopLevel* top = Find(hwnd)) AccessibleHostChanged(top->host);
}

unsigned long GtkBackend::NativeWindowId(HWND hwnd) {
  TopLevel* top = Find(hwnd);
  if (!top) return 0;
  GdkWindow* window = gtk_widget_get_window(top->window);
  return window ? GDK_WINDOW_XID(window) : 0;
}

GtkWidget* GtkBackend::NativeWindowWidget(HWND hwnd) {
  TopLevel* top = Find(hwnd);
  return top ? top->window : nullptr;
}
