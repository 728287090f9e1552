// The GTK 3 backend on X11: every top-level window of the core is an
// undecorated GtkWindow that shows the window's pixels straight from the
// core's buffer when GTK draws it; GDK events become the core's input. The core stays the
// only keeper of window state: this backend applies what it is told and
// reports what the display or the window manager did on its own.
#pragma once

#include <atomic>
#include <deque>
#include <map>
#include <memory>

#include "platform/window/backend.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _GdkCursor GdkCursor;

class GtkBackend : public WindowBackend {
 public:
  // GTK must already be initialised on an X11 display (StartGtkBackend
  // does both).
  GtkBackend();
  ~GtkBackend() override;

  SIZE GetScreenSize() override;
  RECT GetWorkArea() override;
  bool ComposesAlpha() override;
  int GetDeviceScale() override;
  DWORD GetTickCount() override;

  void WaitForEvents(int timeoutMs) override;
  void Wake() override;

  void CreateNativeWindow(HWND hwnd, const NativeWindowInfo& info) override;
  void DestroyNativeWindow(HWND hwnd) override;
  void SetNativeGeometry(HWND hwnd, const RECT& screenRect) override;
  void SetNativeShowState(HWND hwnd, NativeShowState state, bool activate) override;
  void SetNativeTitle(HWND hwnd, const std::u16string& title) override;
  void SetNativeIcon(HWND hwnd, const SurfacePixels& icon) override;
  void SetNativeFullScreen(HWND hwnd, bool fullScreen) override;
  void RestackNative(const std::vector<HWND>& topToBottom) override;
  void SetNativeShape(HWND hwnd, const std::vector<RECT>& rects) override;
  void PresentNative(HWND hwnd, const SurfacePixels& pixels, const RECT& dirty) override;
  void ActivateNative(HWND hwnd) override;
  void SetNativeEnabled(HWND hwnd, bool enabled) override;

  void SetNativeCapture(HWND hwnd) override;
  void SetNativeCursor(int cursorId) override;

  void PlaceNativeChild(void* widget, HWND topLevel, const RECT& rect, bool visible) override;
  void ReleaseNativeChild(void* widget) override;
  void FocusNativeChild(void* widget) override;
  void AccessibleTreeChanged(HWND hwnd) override;

  // The X window that shows `hwnd` (0 before it is realised), for tests
  // and tools that look at the display from outside.
  unsigned long NativeWindowId(HWND hwnd);
  // The GtkWindow of `hwnd`, or null.
  GtkWidget* NativeWindowWidget(HWND hwnd);

  struct TopLevel;
  struct HostedChild;

 private:
  TopLevel* Find(HWND hwnd);
  // The hosted widget that is `widget` or contains it, or null.
  void* HostedAncestor(GtkWidget* widget);
  GdkCursor* Cursor(int cursorId);
  void ApplyCursor(TopLevel& top);
  void ApplyShape(TopLevel& top);
  void RestackHosted(TopLevel& top);
  void ApplyStacking();
  // Tells the window manager the core's maximised state of the window.
  void TellManagerMaximized(TopLevel& top);
  // The window manager maximised or restored the window on its own.
  void ManagerMaximized(TopLevel& top, bool maximized);
  // The manager has restored the window: it goes where the core has it.
  void KeepCorePlacementAfterRestore(TopLevel& top);
  TopLevel* CoreTakesHostedPointer(HWND topLevel, bool press, POINT screenPoint);
  void NoteDelivered() { m_delivered = true; }
  friend struct GtkBackendSignals;

  std::map<HWND, std::unique_ptr<TopLevel>> m_windows;
  std::map<void*, std::unique_ptr<HostedChild>> m_children;
  std::atomic<bool> m_woken{false};
  bool m_delivered = false;
  std::map<int, GdkCursor*> m_cursors;
  std::vector<HWND> m_stack;  // the core's last z-order of visible top-levels
  int m_cursorId = 32512;
  HWND m_capture = nullptr;
  unsigned m_focusCheck = 0;  // idle source that compares the X focus with the core's
};
