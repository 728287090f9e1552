// A test's own connection to the display named by QVE_TEST_DISPLAY: finds the
// windows a program under test shows, reads their geometry and pixels back
// from the server, and drives the pointer through XTest.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/win_types.h"

using XWindowId = unsigned long;

// The display for end-to-end tests, or nothing when the run has none.
std::optional<std::string> TestDisplayName();

// True when the run must have a display (QVE_TEST_DISPLAY_REQUIRED set, as
// CI sets it): a display test without one then fails instead of skipping,
// so a broken display set-up cannot pass as a run of skips.
bool TestDisplayRequired();

// Skips the current test when no test display is configured (fails it when
// one is required).
#define QVE_REQUIRE_TEST_DISPLAY()                                                 \
  do {                                                                             \
    if (!TestDisplayName()) {                                                      \
      if (TestDisplayRequired()) {                                                 \
        GTEST_FAIL() << "QVE_TEST_DISPLAY_REQUIRED is set, QVE_TEST_DISPLAY is not"; \
      }                                                                            \
      GTEST_SKIP() << "QVE_TEST_DISPLAY is not set";                               \
    }                                                                              \
  } while (0)

// Pixels as 0xAARRGGBB words, row by row. For a window with a 32-bit visual
// the alpha byte is the window's own; otherwise it is 0xFF.
struct PixelImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  std::uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  bool Empty() const { return pixels.empty(); }
};

// Writes an image as PNG, alpha kept.
bool SavePng(const PixelImage& image, const std::string& path);
// Where a test run leaves its screenshots (created on first use).
std::string ScreenshotPath(const std::string& name);

class XSession {
 public:
  // Opens QVE_TEST_DISPLAY; nothing when it is unset or cannot be opened.
  static std::unique_ptr<XSession> Open();
  // Opens the display of that name (":N"); nothing when it cannot.
  static std::unique_ptr<XSession> Open(const std::string& name);
  ~XSession();
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  // Mapped top-level windows whose title is `title` (WM_NAME or _NET_WM_NAME).
  std::vector<XWindowId> FindByTitle(const std::string& title);
  // Waits until `ready` holds, calling `pump` between looks (a test that owns
  // windows in-process pumps its own main loop there). The wait is named
  // for the hang watchdog by the line that asked for it.
  bool WaitFor(const std::function<bool()>& ready, std::chrono::milliseconds timeout,
               const std::function<void()>& pump = {}, const char* file = __builtin_FILE(),
               int line = __builtin_LINE());
  std::optional<XWindowId> WaitForTitle(const std::string& title, std::chrono::milliseconds timeout,
                                        const std::function<void()>& pump = {});

  // The window's outer rectangle in root coordinates.
  std::optional<RECT> Geometry(XWindowId window);
  bool IsMapped(XWindowId window);
  int Depth(XWindowId window);
  // Stacking order of the top-level windows, bottom first: the clients of
  // a window manager's frames, or the root's children without one.
  std::vector<XWindowId> StackingOrder();
  // Bounding or input shape as rectangles in window coordinates.
  std::vector<RECT> BoundingShape(XWindowId window);
  std::vector<RECT> InputShape(XWindowId window);
  std::string Property(XWindowId window, const std::string& name);
  std::vector<std::string> AtomListProperty(XWindowId window, const std::string& name);
  // A property of 32-bit items of any type (CARDINAL, WM_SIZE_HINTS).
  std::vector<unsigned long> NumberListProperty(XWindowId window, const std::string& name);
  std::optional<XWindowId> WindowProperty(XWindowId window, const std::string& name);
  std::optional<XWindowId> FocusWindow();
  // A window manager runs on the display (it names its check window on the
  // root, _NET_SUPPORTING_WM_CHECK).
  bool HasWindowManager();
  // The name of the cursor the pointer shows now ("pointer", "default",
  // ...), empty when it has none.
  std::string CursorName();
  // The window's WM_HINTS input field: false for windows that never want
  // the keyboard focus.
  bool AcceptsFocus(XWindowId window);

  // The window's own contents (alpha kept for 32-bit windows).
  PixelImage CaptureWindow(XWindowId window);
  // The whole screen, in root coordinates.
  RECT ScreenArea();
  // The first desktop's work area a window manager announces
  // (_NET_WORKAREA), else the whole screen.
  RECT WorkArea();
  // What the screen shows in `area` (root coordinates), with no alpha.
  PixelImage CaptureScreen(const RECT& area);

  // What a window manager does: moves and sizes a window, focuses one.
  void MoveResize(XWindowId window, const RECT& rect);
  void Focus(XWindowId window);
  // What a window manager's close does: WM_DELETE_WINDOW to the window.
  void RequestClose(XWindowId window);
  // What a task bar or a shortcut does: asks the window manager, through a
  // _NET_WM_STATE message to the root, to remove (0), add (1) or toggle (2)
  // the states named ("_NET_WM_STATE_MAXIMIZED_VERT", ...) of a window.
  void RequestWmState(XWindowId window, int action, const std::string& first, const std::string& second);
  // What a pager does: asks the window manager, through a
  // _NET_MOVERESIZE_WINDOW message to the root, to move a window to (x, y).
  void RequestMove(XWindowId window, int x, int y);
  // The window manager names `atom` ("_NET_MOVERESIZE_WINDOW", ...) among
  // what it offers (_NET_SUPPORTED on the root).
  bool ManagerSupports(const std::string& atom);

  // Pointer and keyboard input through XTest, flushed at once. Keys are
  // named by X key symbol ("a", "Return", "Shift_L").
  void PressKey(const std::string& keysym);
  void ReleaseKey(const std::string& keysym);
  void MovePointer(int x, int y);
  void PressButton(unsigned button);
  void ReleaseButton(unsigned button);

  // Mapped top-level windows (clients of a window manager's frames).
  std::vector<XWindowId> MappedTopLevels();
  // True when nobody holds an active grab of the pointer (or keyboard): a
  // grab of our own succeeds, and is let go at once.
  bool PointerGrabFree();
  bool KeyboardGrabFree();

  // A plain 24-bit window filling `area`, of one colour, for tests that need
  // a known backdrop; destroyed with the session.
  XWindowId CreateBackdrop(const RECT& area, std::uint32_t rgb);
  void Flush();

 private:
  explicit XSession(void* display);
  std::vector<RECT> Shape(XWindowId window, int kind);
  // The screen from the top-levels' own contents, for a server whose root
  // cannot be read (a rootless XWayland).
  PixelImage ComposeTopLevels(const RECT& area);
  void* m_display;
  std::vector<XWindowId> m_backdrops;
};
