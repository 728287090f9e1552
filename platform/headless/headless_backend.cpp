/*
 * Stands in for a desktop by recording what the window core asks to have shown and by feeding
 * made-up input back through BackendEvents. The native window and child calls update maps keyed by
 * handle or widget, and the read-back methods look into the same maps. Time is a counter that
 * WaitForEvents and AdvanceClock move, so a timer needs no real waiting. Input methods hand over
 * their events first and then drain the message queue with ProcessPending. The wake flag is under
 * a mutex and the clock is atomic; the maps have no lock of their own.
 */
#include "platform/headless/headless_backend.h"

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/framework/win_app.h"
#include "platform/window/window.h"
#include "platform/window/window_internal.h"

namespace {

// A loop that waits with no timer, no idle step and no message can only
// be woken from another thread; a test that never does is stopped here
// instead of hanging.
constexpr auto kLongestWait = std::chrono::seconds(60);

}  // namespace

HeadlessBackend::HeadlessBackend() : HeadlessBackend(Settings{}) {}

HeadlessBackend::HeadlessBackend(const Settings& settings) : m_settings(settings) {}

SIZE HeadlessBackend::GetScreenSize() { return m_settings.screen; }

// With the default settings this is 0, 0, 1920, 1040: the 1080 rows less the 40 of the task bar.
RECT HeadlessBackend::GetWorkArea() {
  return {0, 0, m_settings.screen.cx, m_settings.screen.cy - m_settings.taskBarHeight};
}

bool HeadlessBackend::ComposesAlpha() { return m_settings.composesAlpha; }

int HeadlessBackend::GetDeviceScale() { return m_settings.deviceScale; }

DWORD HeadlessBackend::GetTickCount() { return m_now.load(); }

void HeadlessBackend::WaitForEvents(int timeoutMs) {
  {
    std::lock_guard<std::mutex> lock(m_wakeLock);
    // A Wake that came before this call is used up here, so it is not lost; several of them before
    // one wait count as one. It goes ahead of idle steps and the clock, since a message may be
    // waiting.
    if (m_woken) {
      m_woken = false;
      return;
    }
  }
  if (!m_idleSteps.empty()) {
    // The step leaves the queue before it runs, because it may start a loop that comes back into
    // this method or may queue further steps.
    std::function<void()> step = std::move(m_idleSteps.front());
    m_idleSteps.pop_front();
    step();
    return;
  }
  if (timeoutMs >= 0) {
    // The whole timeout passes at once without sleeping; a timeout of 0 leaves the clock where it
    // is.
    m_now += static_cast<DWORD>(timeoutMs);
    return;
  }
  std::unique_lock<std::mutex> lock(m_wakeLock);
  // The predicate keeps a spurious wakeup from ending the wait. The minute is real time, not the
  // virtual clock.
  if (!m_wakeSignal.wait_for(lock, kLongestWait, [this] { return m_woken; })) {
    std::fprintf(stderr, "headless backend: a loop waits for an event nothing will send\n");
    std::abort();
  }
  m_woken = false;
}

void HeadlessBackend::Wake() {
  {
    // Setting the flag under the lock keeps the signal from falling between the waiter's check of
    // the flag and its sleep.
    std::lock_guard<std::mutex> lock(m_wakeLock);
    m_woken = true;
  }
  m_wakeSignal.notify_all();
}

void HeadlessBackend::CreateNativeWindow(HWND hwnd, const NativeWindowInfo& info) {
  NativeWindow& w = m_windows[hwnd];
  w.info = info;
  w.rect = info.rect;
  w.title = info.title;
}

void HeadlessBackend::DestroyNativeWindow(HWND hwnd) {
  m_windows.erase(hwnd);
  m_stacking.erase(std::remove(m_stacking.begin(), m_stacking.end(), hwnd), m_stacking.end());
  // The handle may not outlive its window in the active and grab fields, or readers would be given
  // a dead one.
  if (m_active == hwnd) m_active = nullptr;
  if (m_grab == hwnd) m_grab = nullptr;
}

void HeadlessBackend::SetNativeGeometry(HWND hwnd, const RECT& screenRect) {
  // A minimised window's parking place is the core's bookkeeping: on the
  // screen it is hidden where it was, as a desktop iconifies it.
  constexpr LONG kParkedAt = -32000;
  if (screenRect.left == kParkedAt && screenRect.top == kParkedAt) return;
  auto it = m_windows.find(hwnd);
  if (it != m_windows.end()) it->second.rect = screenRect;
}

void HeadlessBackend::SetNativeShowState(HWND hwnd, NativeShowState state, bool activate) {
  auto it = m_windows.find(hwnd);
  if (it == m_windows.end()) return;
  it->second.state = state;
  // A window being hidden doesn't become active, even when activation is asked for.
  if (activate && state != NativeShowState::Hidden) m_active = hwnd;
}

void HeadlessBackend::SetNativeFullScreen(HWND hwnd, bool fullScreen) {
  auto it = m_windows.find(hwnd);
  if (it != m_windows.end()) it->second.fullScreen = fullScreen;
}

void HeadlessBackend::SetNativeIcon(HWND hwnd, const SurfacePixels& icon) {
  auto it = m_windows.find(hwnd);
  // The size is kept but not the pixels; an icon without data is recorded as 0 x 0.
  if (it != m_windows.end()) it->second.iconSize = icon.data ? SIZE{icon.width, icon.height} : SIZE{0, 0};
}

void HeadlessBackend::SetNativeTitle(HWND hwnd, const std::u16string& title) {
  auto it = m_windows.find(hwnd);
  if (it != m_windows.end()) it->second.title = title;
}

void HeadlessBackend::RestackNative(const std::vector<HWND>& topToBottom) { m_stacking = topToBottom; }

void HeadlessBackend::SetNativeShape(HWND hwnd, const std::vector<RECT>& rects) {
  auto it = m_windows.find(hwnd);
  if (it != m_windows.end()) it->second.shape = rects;
}

void HeadlessBackend::PresentNative(HWND hwnd, const SurfacePixels& pixels, const RECT& dirty) {
  auto it = m_windows.find(hwnd);
  if (it == m_windows.end()) return;
  NativeWindow& w = it->second;
  // A new size starts the picture from zeros, so whatever the dirty part doesn't cover reads as 0
  // until it is presented.
  if (w.width != pixels.width || w.height != pixels.height) {
    w.width = pixels.width;
    w.height = pixels.height;
    w.pixels.assign(static_cast<std::size_t>(w.width) * static_cast<std::size_t>(w.height), 0);
  }
  w.scale = pixels.scale;
  const int scale = pixels.scale;
  // The dirty rectangle is in window coordinates and the buffer in device pixels: at scale 2, top
  // 10 and bottom 20 copy rows 20 to 39. Clamping keeps the rows inside the buffer.
  for (int y = std::max<LONG>(0, dirty.top * scale); y < std::min<LONG>(w.height, dirty.bottom * scale); ++y) {
    // The stride counts bytes, so it is applied before the cast to 32-bit pixels.
    const auto* row = reinterpret_cast<const std::uint32_t*>(pixels.data + y * pixels.stride);
    int left = std::max<LONG>(0, dirty.left * scale);
    int right = std::min<LONG>(w.width, dirty.right * scale);
    auto out = w.pixels.begin() + y * w.width;
    if (pixels.opaque) {
      // The alpha byte of an opaque picture is not relied on: 0x00112233 is stored as 0xFF112233.
      for (int x = left; x < right; ++x) out[x] = row[x] | 0xFF000000u;
    } else {
      std::copy(row + left, row + right, out + left);
    }
  }
  ++w.presentCount;
  w.lastDirty = dirty;
}

void HeadlessBackend::ActivateNative(HWND hwnd) { m_active = hwnd; }

void HeadlessBackend::SetNativeEnabled(HWND hwnd, bool enabled) {
  auto it = m_windows.find(hwnd);
  if (it != m_windows.end()) it->second.enabled = enabled;
}

void HeadlessBackend::SetNativeCapture(HWND hwnd) { m_grab = hwnd; }

void HeadlessBackend::SetNativeCursor(int cursorId) { m_cursor = cursorId; }

void HeadlessBackend::PlaceNativeChild(void* widget, HWND topLevel, const RECT& rect, bool visible) {
  // Placing a widget again replaces its whole record, which is how it is moved, shown or hidden.
  m_children[widget] = NativeChild{topLevel, rect, visible};
}

void HeadlessBackend::ReleaseNativeChild(void* widget) {
  m_children.erase(widget);
  if (m_focusedChild == widget) m_focusedChild = nullptr;
}

void HeadlessBackend::FocusNativeChild(void* widget) { m_focusedChild = widget; }

void HeadlessBackend::AccessibleTreeChanged(HWND hwnd) {
  auto it = m_windows.find(hwnd);
  if (it != m_windows.end()) ++it->second.accessibleChanges;
}

void HeadlessBackend::ProcessPending() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // The quit belongs to the loop that runs the program; leave it there.
      PostQuitMessage(static_cast<int>(msg.wParam));
      // Going on would take the reposted quit out again and never finish.
      return;
    }
    // A message that pretranslation handled is not translated or dispatched as well.
    if (!AfxPreTranslateMessage(&msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
}

void HeadlessBackend::AdvanceClock(DWORD ms) {
  DWORD target = m_now.load() + ms;
  ProcessPending();
  for (;;) {
    int next = wincore::NextDeadline();
    DWORD now = m_now.load();
    // The deadline is in milliseconds from now, negative for none. From 100 with ms 50 the target
    // is 150: a timer due in 30 runs at 130, and if it is next due in another 30 the loop ends,
    // since 20 are left. One due exactly at the target still runs. The signed difference holds
    // when the 32-bit counter wraps.
    if (next < 0 || static_cast<std::int32_t>(target - now) < next) break;
    m_now = now + static_cast<DWORD>(next);
    ProcessPending();
    // A deadline that is still due after processing would keep the loop here with the clock
    // standing still.
    if (next == 0 && wincore::NextDeadline() == 0) break;
  }
  m_now = target;
  // Handles what the last jump to the target made due.
  ProcessPending();
}

void HeadlessBackend::RunWhenIdle(std::function<void()> step) { m_idleSteps.push_back(std::move(step)); }

void HeadlessBackend::MoveMouse(POINT screenPoint) {
  BackendEvents::MouseMove(screenPoint);
  ProcessPending();
}

void HeadlessBackend::Press(POINT screenPoint, MouseButton button) {
  BackendEvents::MouseMove(screenPoint);
  BackendEvents::MouseButton(button, true, screenPoint);
  ProcessPending();
}

void HeadlessBackend::Release(POINT screenPoint, MouseButton button) {
  BackendEvents::MouseMove(screenPoint);
  BackendEvents::MouseButton(button, false, screenPoint);
  ProcessPending();
}

void HeadlessBackend::Click(POINT screenPoint, MouseButton button) {
  BackendEvents::MouseMove(screenPoint);
  BackendEvents::MouseButton(button, true, screenPoint);
  BackendEvents::MouseButton(button, false, screenPoint);
  ProcessPending();
}

void HeadlessBackend::Drag(POINT from, POINT to, int steps) {
  BackendEvents::MouseMove(from);
  BackendEvents::MouseButton(MouseButton::Left, true, from);
  // At least one move is needed for the pointer to reach the end point before the button comes up.
  steps = std::max(steps, 1);
  // Multiplying before dividing spreads the rounding and makes the last move land exactly on the
  // end: from 0 to 10 in 4 steps gives 2, 5, 7, 10.
  for (int i = 1; i <= steps; ++i)
    BackendEvents::MouseMove({from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
  BackendEvents::MouseButton(MouseButton::Left, false, to);
  ProcessPending();
}

void HeadlessBackend::Key(UINT virtualKey, bool down, char16_t character) {
  BackendEvents::Key(virtualKey, down, character);
  ProcessPending();
}

void HeadlessBackend::TypeKey(UINT virtualKey, char16_t character) {
  BackendEvents::Key(virtualKey, true, character);
  BackendEvents::Key(virtualKey, false, 0);
  ProcessPending();
}

void HeadlessBackend::MoveByManager(HWND hwnd, const RECT& screenRect) {
  auto it = m_windows.find(hwnd);
  if (it == m_windows.end()) return;
  it->second.rect = screenRect;
  BackendEvents::NativeMoved(hwnd, screenRect);
  RECT decided;
  // The window is looked up again because handling the move may have destroyed it and left the
  // iterator invalid.
  it = m_windows.find(hwnd);
  if (it != m_windows.end() && GetWindowRect(hwnd, &decided)) it->second.rect = decided;
  ProcessPending();
}

// Unlike ActivateNative, which just records the core's request, this also tells the core that the
// window became active.
void HeadlessBackend::FocusByManager(HWND hwnd) {
  if (m_windows.find(hwnd) == m_windows.end()) return;
  m_active = hwnd;
  BackendEvents::NativeActivated(hwnd, true);
  ProcessPending();
}

const HeadlessBackend::NativeWindow* HeadlessBackend::Native(HWND hwnd) const {
  auto it = m_windows.find(hwnd);
  // The pointer leads into the map: it stays valid while other windows come and go, until this one
  // is destroyed.
  return it == m_windows.end() ? nullptr : &it->second;
}

const HeadlessBackend::NativeChild* HeadlessBackend::Child(void* widget) const {
  auto it = m_children.find(widget);
  return it == m_children.end() ? nullptr : &it->second;
}

std::uint32_t HeadlessBackend::PixelAt(HWND hwnd, int x, int y) const {
  const NativeWindow* w = Native(hwnd);
  // At scale 2, window coordinate (3, 4) reads device pixel (6, 8).
  return w ? DevicePixelAt(hwnd, x * w->scale, y * w->scale) : 0;
}

std::uint32_t HeadlessBackend::DevicePixelAt(HWND hwnd, int x, int y) const {
  const NativeWindow* w = Native(hwnd);
  // An unknown window and a point outside the picture give 0, the same value as a fully
  // transparent pixel.
  if (!w || x < 0 || y < 0 || x >= w->width || y >= w->height) return 0;
  return w->pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w->width) + static_cast<std::size_t>(x)];
}

bool HeadlessBackend::SavePng(HWND hwnd, const std::string& path) const {
  const NativeWindow* w = Native(hwnd);
  // A window that has never been presented has no pixels, and no PNG is written for it.
  if (!w || w->pixels.empty()) return false;
  // Cairo wants writable memory and this method is const, so it works on a copy, which must
  // outlive the surface.
  std::vector<std::uint32_t> copy = w->pixels;
  cairo_surface_t* s = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(copy.data()), CAIRO_FORMAT_ARGB32, w->width, w->height, w->width * 4);
  bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  return ok;
}
