// The boundary between the window system core and a display backend.
//
// The core owns every window, its state and all message semantics. A
// backend only gives it a screen, a clock, a way to wait for events, input
// and a place to show pixels. It implements WindowBackend; it reports what
// happens on its side through the BackendEvents entry points below, called
// on the UI thread from inside WaitForEvents (or, for tests, at any time
// the UI thread chooses).
//
// Only top-level windows are native. Child windows live inside their
// top-level's backing surface, except native child widgets (a browser view)
// that the backend keeps placed over a child window's rectangle.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/win_types.h"

// Pixels of a top-level window: 32 bits per pixel, premultiplied alpha,
// B G R A byte order in memory (cairo's ARGB32 on little-endian), rows
// `stride` bytes apart, covering the whole window rectangle. Width and
// height count device pixels: `scale` of them to one window coordinate.
struct SurfacePixels {
  const std::uint8_t* data = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
  int scale = 1;
  // The alpha bytes are to be read as 0xFF: an ordinary window's pixels,
  // presented straight from the surface it is painted in.
  bool opaque = false;
};

enum class NativeShowState { Hidden, Normal, Minimized, Maximized };

// What a backend needs to know to make the native window of a top-level.
struct NativeWindowInfo {
  RECT rect;                   // window rectangle, screen coordinates
  HWND owner = nullptr;        // owning top-level, or none
  bool toolWindow = false;     // WS_EX_TOOLWINDOW: no task-bar entry
  bool appWindow = false;      // WS_EX_APPWINDOW: always a task-bar entry
  bool topmost = false;        // WS_EX_TOPMOST
  bool noActivate = false;     // WS_EX_NOACTIVATE
  bool inputTransparent = false;  // WS_EX_TRANSPARENT: input passes through
  // A popup menu: shown at once where it is put, never managed or
  // decorated; while it holds the capture it has all pointer and key input.
  bool popupMenu = false;
  SIZE minSize{0, 0};          // smallest size the user may give it (0: any)
  std::u16string title;
};

class WindowBackend {
 public:
  virtual ~WindowBackend() = default;

  // Screen geometry and time.
  virtual SIZE GetScreenSize() = 0;
  virtual RECT GetWorkArea() = 0;
  // Whether the per-pixel alpha of top-level windows blends with what lies
  // behind them (a compositing manager runs). Without it transparent pixels
  // show as black.
  virtual bool ComposesAlpha() = 0;
  // Device pixels to one logical pixel on each axis (2 on a desktop scaled
  // by two): window coordinates stay logical, windows' pixels are drawn at
  // this scale.
  virtual int GetDeviceScale() = 0;
  // Milliseconds on a monotonic clock (virtual in the headless backend).
  virtual DWORD GetTickCount() = 0;

  // The loop. WaitForEvents blocks until the backend has delivered at
  // least one event, Wake was called, or timeoutMs passed (-1: no limit).
  // Wake may be called from any thread.
  virtual void WaitForEvents(int timeoutMs) = 0;
  virtual void Wake() = 0;

  // Native top-level windows, keyed by the core's window handle.
  virtual void CreateNativeWindow(HWND hwnd, const NativeWindowInfo& info) = 0;
  virtual void DestroyNativeWindow(HWND hwnd) = 0;
  // A minimised window is parked at (-32000, -32000) as the programs
  // expect; a backend iconifies it instead of moving it there.
  virtual void SetNativeGeometry(HWND hwnd, const RECT& screenRect) = 0;
  virtual void SetNativeShowState(HWND hwnd, NativeShowState state, bool activate) = 0;
  virtual void SetNativeTitle(HWND hwnd, const std::u16string& title) = 0;
  // The window covers the screen above the desktop's panels (the core has
  // already given it the screen's rectangle), or no longer does.
  virtual void SetNativeFullScreen(HWND hwnd, bool fullScreen) = 0;
  // The icon the task bar and the window switcher show (WM_SETICON's big
  // icon, else its small one); no pixels means none.
  virtual void SetNativeIcon(HWND hwnd, const SurfacePixels& icon) = 0;
  // Visible top-level windows from the top of the z-order to the bottom.
  virtual void RestackNative(const std::vector<HWND>& topToBottom) = 0;
  // Input and output shape in window coordinates; empty means the whole
  // window rectangle.
  virtual void SetNativeShape(HWND hwnd, const std::vector<RECT>& rects) = 0;
  // The window's final pixels (layering already applied by the core);
  // `dirty` is the part that changed, in window coordinates. The pixels
  // are borrowed for the call; PresentedPixels reads them again later.
  virtual void PresentNative(HWND hwnd, const SurfacePixels& pixels, const RECT& dirty) = 0;
  // Keyboard focus to this native window (activation by the program).
  virtual void ActivateNative(HWND hwnd) = 0;
  // The window was disabled or enabled: while disabled, the native child
  // widgets placed over it take no input of their own either.
  virtual void SetNativeEnabled(HWND hwnd, bool enabled) = 0;

  // Pointer. SetNativeCapture grabs the pointer for a window (none ends
  // the grab); cursorId is a standard cursor id (IDC_ARROW's 32512, ...).
  virtual void SetNativeCapture(HWND hwnd) = 0;
  virtual void SetNativeCursor(int cursorId) = 0;

  // Native child widgets. `rect` is in the coordinates of the top-level
  // window `topLevel` (its window rectangle's top-left is 0, 0).
  virtual void PlaceNativeChild(void* widget, HWND topLevel, const RECT& rect, bool visible) = 0;
  virtual void ReleaseNativeChild(void* widget) = 0;
  virtual void FocusNativeChild(void* widget) = 0;

  // Something the window's accessible tree shows changed
  // (platform/window/accessibility.h): a backend that exposes the tree
  // describes the window again, at once or when it next can.
  virtual void AccessibleTreeChanged(HWND hwnd) = 0;
};

// Installing a backend makes it the one the core uses. Windows still open
// are destroyed first (with their messages) and queued messages, timers,
// capture, focus and key state are dropped, so each run or test starts
// clean. Without an installed backend the core uses a headless one.
void InstallWindowBackend(std::unique_ptr<WindowBackend> backend);
WindowBackend& CurrentWindowBackend();

enum class MouseButton { Left, Right, Middle };

// Entry points a backend calls into the core. Input is queued and routed
// when the loop takes it, exactly as for any program message: capture,
// hit testing, activation, double clicks, leave and hover tracking.
namespace BackendEvents {

void MouseMove(POINT screenPoint);
void MouseButton(MouseButton button, bool down, POINT screenPoint);
void MouseWheel(int delta, POINT screenPoint);
// The pointer left every window of this program.
void PointerLeft();
// A key went down or up. `character` is the text the key produced, if any
// (delivered as WM_CHAR by TranslateMessage). Modifier keys are keys too:
// VK_SHIFT, VK_CONTROL, VK_MENU keep GetKeyState up to date.
void Key(UINT virtualKey, bool down, char16_t character);

// The window manager changed a native window on its own.
void NativeMoved(HWND hwnd, const RECT& screenRect);
void NativeActivated(HWND hwnd, bool active);
void NativeCloseRequested(HWND hwnd);
void NativeMinimizeRequested(HWND hwnd, bool minimized);
// Carried out at once, as the window's own maximise or restore command (a
// window without a maximise box or a sizing frame is not maximised); the
// answer is whether the window is maximised now, which the backend tells
// the window manager when it differs from the request.
bool NativeMaximizeRequested(HWND hwnd, bool maximized);
// A native child widget took the keyboard focus by itself (a click in it).
void NativeChildFocused(void* widget);

}  // namespace BackendEvents

// What a native window shows now, read straight from the core's own
// buffer so that a backend keeps no copy: its pixels as they were last
// presented, or newer. Borrowed until the core runs again (a backend reads
// them inside its draw callback); no data before the first presentation.
SurfacePixels PresentedPixels(HWND hwnd);
