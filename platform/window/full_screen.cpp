// Full-screen top-level windows: the screen's rectangle in the core, and the
// desktop told so that its panels stay below.
#include "platform/window/window.h"
#include "platform/window/window_internal.h"

using namespace wincore;

BOOL SetWindowFullScreen(HWND hwnd, BOOL fullScreen) {
  Window* w = FindWindowObject(hwnd);
  // Asking for the state the window already has returns FALSE, so a second call cannot overwrite
  // beforeFullScreen with the screen's own rectangle.
  if (!w || !IsTopLevel(w) || w->fullScreen == (fullScreen != FALSE)) return FALSE;
  if (fullScreen) {
    w->beforeFullScreen = w->windowRect;
    w->fullScreen = true;
    const SIZE screen = backend().GetScreenSize();
    SetWindowPos(hwnd, HWND_TOP, 0, 0, screen.cx, screen.cy, SWP_FRAMECHANGED);
    // SetWindowPos can run the window's own handlers, which may destroy it, so the pointer is
    // looked up again before use.
    if ((w = FindWindowObject(hwnd)) && w->nativeCreated) backend().SetNativeFullScreen(hwnd, true);
  } else {
    w->fullScreen = false;
    if (w->nativeCreated) backend().SetNativeFullScreen(hwnd, false);
    const RECT r = w->beforeFullScreen;
    // The saved rectangle holds corners, so sizes are differences: 100 to 740 gives 640.
    SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_FRAMECHANGED);
  }
  return TRUE;
}

BOOL IsWindowFullScreen(HWND hwnd) {
  Window* w = FindWindowObject(hwnd);
  return w && w->fullScreen ? TRUE : FALSE;
}
