/*
 * Inspects and drives an X display over a connection of its own: it finds windows, reads their
 * properties, shapes and pixels, and sends input and window-manager requests. Lookups build on one
 * another, from the root's children through the client inside a frame to mapped windows and
 * titles. No events are listened for; callers poll through WaitFor, which names itself to the hang
 * watchdog. Windows may vanish between two calls, so server errors are swallowed and failed
 * queries give empty results.
 */
#include "tests/e2e/harness/x_session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/shape.h>
#include <cairo.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "tests/e2e/harness/hang_watchdog.h"
#include "tests/e2e/harness/screen_layers.h"

namespace {

Display* Dpy(void* d) { return static_cast<Display*>(d); }

// Masks to 0..255 for any channel mask of a TrueColor visual.
std::uint32_t Channel(unsigned long pixel, unsigned long mask) {
  // An empty mask would keep the loop below from ending.
  if (mask == 0) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  // For a red mask of 0xF800 the shift is 11 and max is 31, so a channel value of 16 becomes 16 *
  // 255 / 31 = 131.
  unsigned long value = (pixel & mask) >> shift;
  unsigned long max = mask >> shift;
  return static_cast<std::uint32_t>(value * 255 / max);
}

// Takes ownership of `image` and destroys it; null, as a failed XGetImage gives, becomes an empty
// picture. At depths other than 32 the top byte is no alpha, so pixels are made opaque.
PixelImage FromXImage(XImage* image, int depth) {
  PixelImage out;
  if (!image) return out;
  out.width = image->width;
  out.height = image->height;
  out.pixels.resize(static_cast<size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      unsigned long p = XGetPixel(image, x, y);
      std::uint32_t r = Channel(p, image->red_mask);
      std::uint32_t g = Channel(p, image->green_mask);
      std::uint32_t b = Channel(p, image->blue_mask);
      std::uint32_t a = depth == 32 ? static_cast<std::uint32_t>((p >> 24) & 0xFF) : 0xFF;
      out.pixels[static_cast<size_t>(y) * out.width + x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  XDestroyImage(image);
  return out;
}

// Tolerates BadMatch/BadWindow from windows that vanish while we look.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

std::optional<std::string> TestDisplayName() {
  const char* name = std::getenv("QVE_TEST_DISPLAY");
  if (!name || !*name) return std::nullopt;
  return std::string(name);
}

bool TestDisplayRequired() {
  const char* required = std::getenv("QVE_TEST_DISPLAY_REQUIRED");
  return required && *required && std::string(required) != "0";
}

bool SavePng(const PixelImage& image, const std::string& path) {
  if (image.Empty()) return false;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height);
  // Cairo requires a flush before its pixels are touched directly and mark_dirty afterwards. Rows
  // may be padded, hence the stride.
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < image.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<size_t>(y) * stride);
    // Both sides hold premultiplied ARGB words: a 32-bit window's pixels
    // are what cairo drew into it, and opaque pixels are the same either way.
    for (int x = 0; x < image.width; ++x) row[x] = image.At(x, y);
  }
  cairo_surface_mark_dirty(surface);
  bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok;
}

std::string ScreenshotPath(const std::string& name) {
  std::string dir = std::string(QVE_BINARY_DIR) + "/e2e-screenshots";
  // An existing directory makes mkdir fail as well, so its result is ignored.
  mkdir(dir.c_str(), 0755);
  return dir + "/" + name + ".png";
}

std::unique_ptr<XSession> XSession::Open() {
  auto name = TestDisplayName();
  if (!name) return nullptr;
  return Open(*name);
}

std::unique_ptr<XSession> XSession::Open(const std::string& name) {
  // A display server under heavy load has been seen to refuse a connection
  // for a moment (two suites side by side on two cores); ask again for a
  // while before giving up.
  Display* display = XOpenDisplay(name.c_str());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!display && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    display = XOpenDisplay(name.c_str());
  }
  if (!display) return nullptr;
  // The handler is process-wide and outlasts the session. It replaces Xlib's own, which ends the
  // program on the first error, such as a BadWindow from a window that closed between two calls.
  XSetErrorHandler(IgnoreErrors);
  return std::unique_ptr<XSession>(new XSession(display));
}

XSession::XSession(void* display) : m_display(display) {}

XSession::~XSession() {
  for (XWindowId w : m_backdrops) XDestroyWindow(Dpy(m_display), w);
  XCloseDisplay(Dpy(m_display));
}

namespace {

// A property's items: bytes for 8-bit properties, longs (as Xlib hands
// 32-bit items) otherwise; empty when the window has no such property.
struct PropertyData {
  int format = 0;
  std::vector<unsigned char> bytes;
  std::vector<unsigned long> items;
};

// Reads without deleting. A property of a type other than `type` comes back with a count of zero,
// so the result holds no items; AnyPropertyType takes what is there.
PropertyData ReadProperty(Display* d, XWindowId window, const std::string& name, Atom type) {
  Atom atom = XInternAtom(d, name.c_str(), False);
  Atom actualType = None;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  PropertyData out;
  // Up to 1 Mi 32-bit items: a window icon list at 16 to 256 pixels is
  // about 90 Ki of them.
  if (XGetWindowProperty(d, window, atom, 0, 1 << 20, False, type, &actualType, &out.format, &count, &after, &data) !=
          Success ||
      !data) {
    return out;
  }
  if (out.format == 8) {
    out.bytes.assign(data, data + count);
  } else {
    auto* longs = reinterpret_cast<unsigned long*>(data);
    out.items.assign(longs, longs + count);
  }
  XFree(data);
  return out;
}

}  // namespace

// Gives 8-bit text unconverted. A missing property, a closed window and a list of 32-bit numbers
// all look like an empty string.
std::string XSession::Property(XWindowId window, const std::string& name) {
  PropertyData p = ReadProperty(Dpy(m_display), window, name, AnyPropertyType);
  return std::string(p.bytes.begin(), p.bytes.end());
}

std::vector<unsigned long> XSession::NumberListProperty(XWindowId window, const std::string& name) {
  PropertyData p = ReadProperty(Dpy(m_display), window, name, AnyPropertyType);
  return p.format == 32 ? p.items : std::vector<unsigned long>{};
}

std::vector<std::string> XSession::AtomListProperty(XWindowId window, const std::string& name) {
  std::vector<std::string> out;
  for (unsigned long atom : ReadProperty(Dpy(m_display), window, name, XA_ATOM).items) {
    if (char* text = XGetAtomName(Dpy(m_display), atom)) {
      out.emplace_back(text);
      XFree(text);
    }
  }
  return out;
}

std::optional<XWindowId> XSession::WindowProperty(XWindowId window, const std::string& name) {
  PropertyData p = ReadProperty(Dpy(m_display), window, name, XA_WINDOW);
  if (p.items.size() != 1) return std::nullopt;
  return p.items.front();
}

namespace {

// XQueryTree lists children bottom first, and StackingOrder and ComposeTopLevels rely on that
// order. A window that is gone gives an empty list.
std::vector<Window> Children(Display* d, Window window) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  std::vector<Window> out;
  if (XQueryTree(d, window, &root, &parent, &children, &count)) {
    out.assign(children, children + count);
    if (children) XFree(children);
  }
  return out;
}

// The client window a window manager's frame holds: the first window at
// or under `window` with WM_STATE, which the manager sets on the clients
// it manages; `window` itself when there is none (no manager, or an
// override-redirect window).
bool HasWmState(Display* d, Window w) {
  const Atom wmState = XInternAtom(d, "WM_STATE", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // Asking for zero items fetches no contents, yet the server still reports the type, which is
  // None when the property does not exist.
  if (XGetWindowProperty(d, w, wmState, 0, 0, False, AnyPropertyType, &type, &format, &count, &after, &data) !=
      Success) {
    return false;
  }
  if (data) XFree(data);
  return type != None;
}

// Searches level by level, so the shallowest match wins. For a frame holding a title bar and a
// client with WM_STATE, the frame fails the test, both children are queued, and the client is
// found on the second level.
Window ClientOf(Display* d, Window window) {
  std::vector<Window> level{window};
  while (!level.empty()) {
    std::vector<Window> next;
    for (Window w : level) {
      if (HasWmState(d, w)) return w;
      for (Window child : Children(d, w)) next.push_back(child);
    }
    level = std::move(next);
  }
  return window;
}

}  // namespace

// One entry for each child of the root, bottom first, unmapped ones included, with frames replaced
// by their clients.
std::vector<XWindowId> XSession::StackingOrder() {
  Display* d = Dpy(m_display);
  std::vector<XWindowId> out;
  for (Window w : Children(d, DefaultRootWindow(d))) out.push_back(ClientOf(d, w));
  return out;
}

std::vector<XWindowId> XSession::MappedTopLevels() {
  std::vector<XWindowId> out;
  for (XWindowId w : StackingOrder()) {
    if (IsMapped(w)) out.push_back(w);
  }
  return out;
}

// Matches either title property exactly, since a client may set just one. Results keep the
// stacking order, lowest first.
std::vector<XWindowId> XSession::FindByTitle(const std::string& title) {
  std::vector<XWindowId> out;
  for (XWindowId w : MappedTopLevels()) {
    if (Property(w, "_NET_WM_NAME") == title || Property(w, "WM_NAME") == title) out.push_back(w);
  }
  return out;
}

// Tests by trying: the server refuses a grab while another client holds one. A grab that succeeds
// is released at once, and XSync makes sure the server has done so before the answer is returned.
bool XSession::PointerGrabFree() {
  Display* d = Dpy(m_display);
  const int status = XGrabPointer(d, DefaultRootWindow(d), False, 0, GrabModeAsync, GrabModeAsync, None, None,
                                  CurrentTime);
  if (status == GrabSuccess) XUngrabPointer(d, CurrentTime);
  XSync(d, False);
  return status == GrabSuccess;
}

bool XSession::KeyboardGrabFree() {
  Display* d = Dpy(m_display);
  const int status = XGrabKeyboard(d, DefaultRootWindow(d), False, GrabModeAsync, GrabModeAsync, CurrentTime);
  if (status == GrabSuccess) XUngrabKeyboard(d, CurrentTime);
  XSync(d, False);
  return status == GrabSuccess;
}

// Polls from the calling thread. `pump` runs before each check, so a test with windows of its own
// can handle their events meanwhile. The condition is tried before the deadline, so it runs at
// least once even with a timeout of zero, and a slow `ready` can overrun the limit.
bool XSession::WaitFor(const std::function<bool()>& ready, std::chrono::milliseconds timeout,
                       const std::function<void()>& pump, const char* file, int line) {
  hang_watchdog::Waiting wait("the condition of " + std::string(file) + ":" + std::to_string(line) + " (up to " +
                              std::to_string(timeout.count()) + " ms)");
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    if (pump) pump();
    if (ready()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

std::optional<XWindowId> XSession::WaitForTitle(const std::string& title, std::chrono::milliseconds timeout,
                                                const std::function<void()>& pump) {
  hang_watchdog::Waiting wait("a window titled \"" + title + "\"");
  std::optional<XWindowId> found;
  WaitFor(
      [&] {
        auto all = FindByTitle(title);
        if (all.empty()) return false;
        found = all.front();
        return true;
      },
      timeout, pump);
  return found;
}

// Attributes place a window relative to its parent, which may be a frame, so the origin is
// translated to the root. An 800 by 600 client at (4, 24) in a frame at (100, 100) gives {104,
// 124, 904, 724}.
std::optional<RECT> XSession::Geometry(XWindowId window) {
  Display* d = Dpy(m_display);
  XWindowAttributes attrs;
  if (!XGetWindowAttributes(d, window, &attrs)) return std::nullopt;
  int x = 0, y = 0;
  Window child = 0;
  if (!XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &x, &y, &child)) return std::nullopt;
  return RECT{x, y, x + attrs.width, y + attrs.height};
}

bool XSession::IsMapped(XWindowId window) {
  XWindowAttributes attrs;
  if (!XGetWindowAttributes(Dpy(m_display), window, &attrs)) return false;
  // IsViewable also requires mapped ancestors, so a client inside an unmapped frame counts as not
  // mapped.
  return attrs.map_state == IsViewable;
}

int XSession::Depth(XWindowId window) {
  XWindowAttributes attrs;
  if (!XGetWindowAttributes(Dpy(m_display), window, &attrs)) return 0;
  return attrs.depth;
}

// Rectangles are relative to the window's own corner, with right and bottom exclusive: x 10 and
// width 20 give 10 to 30.
std::vector<RECT> XSession::Shape(XWindowId window, int kind) {
  int count = 0, ordering = 0;
  XRectangle* rects = XShapeGetRectangles(Dpy(m_display), window, kind, &count, &ordering);
  std::vector<RECT> out;
  for (int i = 0; i < count; ++i) {
    out.push_back(RECT{rects[i].x, rects[i].y, rects[i].x + rects[i].width, rects[i].y + rects[i].height});
  }
  if (rects) XFree(rects);
  return out;
}

std::vector<RECT> XSession::BoundingShape(XWindowId window) { return Shape(window, ShapeBounding); }
std::vector<RECT> XSession::InputShape(XWindowId window) { return Shape(window, ShapeInput); }

bool XSession::HasWindowManager() {
  // A manager that ended leaves its mark on the root of a server that does
  // not reset; the check window it named goes with it, and only a live one
  // names itself.
  const std::optional<XWindowId> check = WindowProperty(DefaultRootWindow(Dpy(m_display)), "_NET_SUPPORTING_WM_CHECK");
  return check && WindowProperty(*check, "_NET_SUPPORTING_WM_CHECK") == check;
}

std::optional<XWindowId> XSession::FocusWindow() {
  Display* d = Dpy(m_display);
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(d, &focus, &revert);
  if (focus == None || focus == PointerRoot) return std::nullopt;
  // Toolkits focus a child of their top-level (GDK's focus window) when a
  // window manager hands them the focus: report the top-level.
  const Window root = DefaultRootWindow(d);
  // Climbs towards the root. A window with WM_STATE met on the way is the client; a child of the
  // root reached without one is searched downwards, which finds the client when the focus sits on
  // its frame.
  for (Window w = focus; w && w != root;) {
    if (HasWmState(d, w)) return w;
    Window rootReturn = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(d, w, &rootReturn, &parent, &children, &count)) break;
    if (children) XFree(children);
    if (parent == root) return ClientOf(d, w);
    w = parent;
  }
  return focus;
}

std::string XSession::CursorName() {
  XFixesCursorImage* image = XFixesGetCursorImage(Dpy(m_display));
  if (!image) return {};
  std::string name = image->name ? image->name : "";
  XFree(image);
  return name;
}

bool XSession::AcceptsFocus(XWindowId window) {
  XWMHints* hints = XGetWMHints(Dpy(m_display), window);
  if (!hints) return true;
  // A window that gives no input hint counts as accepting the focus, like one without hints.
  bool accepts = !(hints->flags & InputHint) || hints->input;
  XFree(hints);
  return accepts;
}

PixelImage XSession::CaptureWindow(XWindowId window) {
  Display* d = Dpy(m_display);
  XWindowAttributes attrs;
  if (!XGetWindowAttributes(d, window, &attrs)) return {};
  // The server refuses a window that is not viewable, and the null image then becomes an empty
  // picture. Parts covered by other windows have no dependable contents.
  XImage* image = XGetImage(d, window, 0, 0, attrs.width, attrs.height, AllPlanes, ZPixmap);
  return FromXImage(image, attrs.depth);
}

RECT XSession::ScreenArea() {
  Display* d = Dpy(m_display);
  return RECT{0, 0, DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d))};
}

RECT XSession::WorkArea() {
  Display* d = Dpy(m_display);
  const std::vector<unsigned long> area = NumberListProperty(DefaultRootWindow(d), "_NET_WORKAREA");
  // The property holds x, y, width and height per desktop; the first desktop's are used. {0, 30,
  // 1280, 770} becomes {0, 30, 1280, 800}.
  if (area.size() < 4) return ScreenArea();
  const auto at = [&](size_t i) { return static_cast<LONG>(area[i]); };
  return RECT{at(0), at(1), at(0) + at(2), at(1) + at(3)};
}

PixelImage XSession::CaptureScreen(const RECT& area) {
  Display* d = Dpy(m_display);
  XImage* image = XGetImage(d, DefaultRootWindow(d), area.left, area.top,
                            static_cast<unsigned>(area.right - area.left),
                            static_cast<unsigned>(area.bottom - area.top), AllPlanes, ZPixmap);
  if (!image) return ComposeTopLevels(area);
  return FromXImage(image, 24);
}

PixelImage XSession::ComposeTopLevels(const RECT& area) {
  Display* d = Dpy(m_display);
  std::vector<ScreenLayer> layers;
  // Takes the root's children themselves, not the clients inside, so that frames are in the
  // picture; ComposeLayers needs their bottom-first order.
  for (Window w : Children(d, DefaultRootWindow(d))) {
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(d, w, &attrs) || attrs.map_state != IsViewable || attrs.c_class == InputOnly) continue;
    const RECT part{std::max<LONG>(area.left, attrs.x), std::max<LONG>(area.top, attrs.y),
                    std::min<LONG>(area.right, attrs.x + attrs.width), std::min<LONG>(area.bottom, attrs.y + attrs.height)};
    if (part.left >= part.right || part.top >= part.bottom) continue;
    ScreenLayer layer;
    layer.rect = part;
    // XGetImage counts from the window's corner. For a window at x = -50 and an area starting at
    // 0, part.left is 0 and reading starts at column 50, past the part off the screen.
    layer.pixels = FromXImage(XGetImage(d, w, part.left - attrs.x, part.top - attrs.y,
                                        static_cast<unsigned>(part.right - part.left),
                                        static_cast<unsigned>(part.bottom - part.top), AllPlanes, ZPixmap),
                              attrs.depth);
    if (layer.pixels.Empty()) continue;
    layer.blend = attrs.depth == 32;
    for (RECT r : Shape(w, ShapeBounding)) {
      layer.shape.push_back(RECT{r.left + attrs.x, r.top + attrs.y, r.right + attrs.x, r.bottom + attrs.y});
    }
    layers.push_back(std::move(layer));
  }
  return ComposeLayers(area, layers);
}

void XSession::MoveResize(XWindowId window, const RECT& rect) {
  // A window manager receives this as a request it may alter, so the geometry need not be `rect`
  // on return.
  XMoveResizeWindow(Dpy(m_display), window, rect.left, rect.top, static_cast<unsigned>(rect.right - rect.left),
                    static_cast<unsigned>(rect.bottom - rect.top));
  XSync(Dpy(m_display), False);
}

void XSession::Focus(XWindowId window) {
  // A window that is not viewable makes this fail with an error the handler drops, so wait for
  // mapping first.
  XSetInputFocus(Dpy(m_display), window, RevertToParent, CurrentTime);
  XSync(Dpy(m_display), False);
}

namespace {

// A 32-bit client message about `window` of type `type`, sent to `to`.
void SendClientMessage(Display* d, Window to, long mask, Window window, const char* type,
                       const std::vector<long>& data) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(d, type, False);
  event.xclient.format = 32;
  for (size_t i = 0; i < data.size() && i < 5; ++i) event.xclient.data.l[i] = data[i];
  XSendEvent(d, to, False, mask, &event);
  XSync(d, False);
}

}  // namespace

// Asks the client to close the window, as a close button does; the client decides, so the window
// can outlive the call.
void XSession::RequestClose(XWindowId window) {
  Display* d = Dpy(m_display);
  SendClientMessage(d, window, NoEventMask, window, "WM_PROTOCOLS",
                    {static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False)), CurrentTime});
}

// `action` is 0 to remove, 1 to add, 2 to toggle. The message goes to the root, where the manager
// hears it; without a manager nothing changes.
void XSession::RequestWmState(XWindowId window, int action, const std::string& first, const std::string& second) {
  Display* d = Dpy(m_display);
  // The last item says the request comes from a pager or task bar.
  SendClientMessage(d, DefaultRootWindow(d), SubstructureRedirectMask | SubstructureNotifyMask, window,
                    "_NET_WM_STATE",
                    {action, static_cast<long>(XInternAtom(d, first.c_str(), False)),
                     static_cast<long>(XInternAtom(d, second.c_str(), False)), 2});
}

void XSession::RequestMove(XWindowId window, int x, int y) {
  Display* d = Dpy(m_display);
  // The window's own gravity, x and y given, from a pager (source 2).
  constexpr long kXAndY = (1 << 8) | (1 << 9);
  // The first item becomes 0x2300. Its width and height bits stay unset, so the manager ignores
  // the two zeros sent for them.
  constexpr long kFromPager = 2 << 12;
  SendClientMessage(d, DefaultRootWindow(d), SubstructureRedirectMask | SubstructureNotifyMask, window,
                    "_NET_MOVERESIZE_WINDOW", {kXAndY | kFromPager, x, y, 0, 0});
}

// Reads what the root lists, which can outlast the manager that wrote it; HasWindowManager tells
// whether one is alive.
bool XSession::ManagerSupports(const std::string& atom) {
  const std::vector<std::string> offered = AtomListProperty(DefaultRootWindow(Dpy(m_display)), "_NET_SUPPORTED");
  return std::find(offered.begin(), offered.end(), atom) != offered.end();
}

// The key stays down until ReleaseKey, and no modifiers are added. XFlush sends the event without
// waiting for its effect, so callers poll for that; the pointer and button calls work alike.
void XSession::PressKey(const std::string& keysym) {
  Display* d = Dpy(m_display);
  XTestFakeKeyEvent(d, XKeysymToKeycode(d, XStringToKeysym(keysym.c_str())), True, CurrentTime);
  XFlush(d);
}

void XSession::ReleaseKey(const std::string& keysym) {
  Display* d = Dpy(m_display);
  XTestFakeKeyEvent(d, XKeysymToKeycode(d, XStringToKeysym(keysym.c_str())), False, CurrentTime);
  XFlush(d);
}

void XSession::MovePointer(int x, int y) {
  Display* d = Dpy(m_display);
  XTestFakeMotionEvent(d, DefaultScreen(d), x, y, CurrentTime);
  XFlush(d);
}

void XSession::PressButton(unsigned button) {
  XTestFakeButtonEvent(Dpy(m_display), button, True, CurrentTime);
  XFlush(Dpy(m_display));
}

void XSession::ReleaseButton(unsigned button) {
  XTestFakeButtonEvent(Dpy(m_display), button, False, CurrentTime);
  XFlush(Dpy(m_display));
}

// Override-redirect keeps a window manager from framing or moving it, and it is lowered before
// mapping so that it appears below the other windows. The session destroys it on closing.
XWindowId XSession::CreateBackdrop(const RECT& area, std::uint32_t rgb) {
  Display* d = Dpy(m_display);
  XSetWindowAttributes attrs;
  attrs.override_redirect = True;
  attrs.background_pixel = rgb;
  Window w = XCreateWindow(d, DefaultRootWindow(d), area.left, area.top,
                           static_cast<unsigned>(area.right - area.left),
                           static_cast<unsigned>(area.bottom - area.top), 0, 24, InputOutput,
                           DefaultVisual(d, DefaultScreen(d)), CWOverrideRedirect | CWBackPixel, &attrs);
  XLowerWindow(d, w);
  XMapWindow(d, w);
  XSync(d, False);
  m_backdrops.push_back(w);
  return w;
}

// More than a flush: XSync waits until the server has processed the requests sent so far, and
// keeps queued events.
void XSession::Flush() { XSync(Dpy(m_display), False); }
