// The headless backend: a screen that exists only in memory, a virtual
// clock tests move forward, input injected at screen coordinates through
// the same routing as real input, and window pixels that can be read back
// or written out as PNG.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/window/backend.h"

class HeadlessBackend : public WindowBackend {
 public:
  struct Settings {
    SIZE screen{1920, 1080};
    // The task bar at the bottom of the screen that maximised windows leave
    // visible.
    int taskBarHeight = 40;
    bool composesAlpha = true;
    // Device pixels to a logical pixel: 2 stands for a desktop scaled by two.
    int deviceScale = 1;
  };

  HeadlessBackend();
  explicit HeadlessBackend(const Settings& settings);

  SIZE GetScreenSize() override;
  RECT GetWorkArea() override;
  bool ComposesAlpha() override;
  int GetDeviceScale() override;
  DWORD GetTickCount() override;
  // With nothing queued, an idle step runs; else the clock jumps to the
  // next deadline; with no deadline either, the call waits for Wake (a
  // message posted from another thread).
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

  // Dispatches every waiting message, paints and presents, without moving
  // the clock.
  void ProcessPending();
  // Moves the clock forward, delivering each timer at the moment it falls
  // due and processing what it causes.
  void AdvanceClock(DWORD ms);
  // A step a loop runs when it next goes idle (one step per idle moment,
  // in order): how a test drives a modal loop from inside.
  void RunWhenIdle(std::function<void()> step);

  // Input at screen coordinates, then ProcessPending. Events of one call
  // are queued together, so a drag reaches a move or size loop whole.
  void MoveMouse(POINT screenPoint);
  void Press(POINT screenPoint, MouseButton button = MouseButton::Left);
  void Release(POINT screenPoint, MouseButton button = MouseButton::Left);
  void Click(POINT screenPoint, MouseButton button = MouseButton::Left);
  void Drag(POINT from, POINT to, int steps = 4);
  void Key(UINT virtualKey, bool down, char16_t character = 0);
  void TypeKey(UINT virtualKey, char16_t character = 0);
  // What a window manager does on its own, then ProcessPending: moves and
  // sizes a native window and tells the core, after which the screen shows
  // what the core made of it (a program may hold its window to a size);
  // gives a native window the keyboard focus.
  void MoveByManager(HWND hwnd, const RECT& screenRect);
  void FocusByManager(HWND hwnd);

  // What the screen shows.
  struct NativeWindow {
    NativeWindowInfo info;
    RECT rect;
    NativeShowState state = NativeShowState::Hidden;
    std::u16string title;
    SIZE iconSize{0, 0};  // of the icon last set; 0 x 0 for none
    bool fullScreen = false;
    std::vector<RECT> shape;
    // The presented pixels: width x height device pixels, `scale` of them
    // to a window coordinate.
    int width = 0;
    int height = 0;
    int scale = 1;
    std::vector<std::uint32_t> pixels;  // premultiplied ARGB words
    int presentCount = 0;
    RECT lastDirty{};  // the part the last present changed, window coordinates
    bool enabled = true;
    // Times the window's accessible tree was said to have changed.
    int accessibleChanges = 0;
  };
  struct NativeChild {
    HWND topLevel = nullptr;
    RECT rect;
    bool visible = false;
  };
  const NativeWindow* Native(HWND hwnd) const;
  const NativeChild* Child(void* widget) const;
  void* FocusedChild() const { return m_focusedChild; }
  const std::vector<HWND>& Stacking() const { return m_stacking; }
  HWND ActiveNative() const { return m_active; }
  HWND Grab() const { return m_grab; }
  int Cursor() const { return m_cursor; }
  // The presented pixel (premultiplied ARGB, 0 when nothing is there) at
  // window coordinates; on a scaled screen, the first of its device pixels.
  std::uint32_t PixelAt(HWND hwnd, int x, int y) const;
  // The presented pixel at device pixel (x, y) of the window.
  std::uint32_t DevicePixelAt(HWND hwnd, int x, int y) const;
  bool SavePng(HWND hwnd, const std::string& path) const;

 private:
  Settings m_settings;
  std::atomic<DWORD> m_now{0};
  std::mutex m_wakeLock;
  std::condition_variable m_wakeSignal;
  bool m_woken = false;
  std::deque<std::function<void()>> m_idleSteps;
  std::map<HWND, NativeWindow> m_windows;
  std::map<void*, NativeChild> m_children;
  std::vector<HWND> m_stacking;
  HWND m_active = nullptr;
  HWND m_grab = nullptr;
  void* m_focusedChild = nullptr;
  int m_cursor = 0;
};
