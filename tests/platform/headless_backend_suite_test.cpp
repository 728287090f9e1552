// The window-system behaviours of tests/backend/backend_suite.h on the
// headless backend: the user's input is injected at screen coordinates and
// the window manager's doings come through the backend's entry points.
#include <memory>
#include <optional>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "tests/backend/backend_suite.h"

namespace {

class HeadlessDriver : public ::testing::Test, protected PaintedWindows {
 protected:
  // Ownership of the backend passes to InstallWindowBackend, so a plain pointer is kept for the
  // calls below. The backend has to be in place before the painted windows begin.
  void SetUp() override {
    auto backend = std::make_unique<HeadlessBackend>();
    m_backend = backend.get();
    InstallWindowBackend(std::move(backend));
    BeginPaintedWindows();
  }
  void TearDown() override {
    // The windows go while the backend that holds them is still installed. The fresh backend then
    // leaves no state for the next test, and m_backend must not be used after that.
    DestroyPaintedWindows();
    InstallWindowBackend(std::make_unique<HeadlessBackend>());
    EndPaintedWindows();
  }

  // Everything the headless backend does happens when it processes; a wait
  // has nothing to wait for.
  bool WaitFor(const std::function<bool()>& ready) {
    m_backend->ProcessPending();
    return ready();
  }
  bool WaitShown(HWND hwnd) {
    return WaitFor([&] {
      RECT r = WindowRect(hwnd);
      // Being shown is not enough: the centre pixel must also have the window's own colour,
      // compared without its alpha byte, so painting has reached the screen.
      return NativeShown(hwnd) &&
             (PixelAt(hwnd, (r.right - r.left) / 2, (r.bottom - r.top) / 2) & 0xFFFFFF) == ColorOf(hwnd);
    });
  }
  void Linger() { m_backend->ProcessPending(); }

  std::optional<RECT> NativeRect(HWND hwnd) {
    const HeadlessBackend::NativeWindow* native = m_backend->Native(hwnd);
    if (!native) return std::nullopt;
    return native->rect;
  }
  bool NativeShown(HWND hwnd) {
    const HeadlessBackend::NativeWindow* native = m_backend->Native(hwnd);
    // Any other state, such as minimised, counts as not shown, and so does a window the backend
    // does not know.
    return native && (native->state == NativeShowState::Normal || native->state == NativeShowState::Maximized);
  }
  bool NativeExists(HWND hwnd) { return m_backend->Native(hwnd) != nullptr; }
  bool NativeFocused(HWND hwnd) { return m_backend->ActiveNative() == hwnd; }
  bool PointerGrabbed() { return m_backend->Grab() != nullptr; }
  // The presented pixel where the window's shape lets the screen have it.
  std::uint32_t PixelAt(HWND hwnd, int x, int y) {
    const HeadlessBackend::NativeWindow* native = m_backend->Native(hwnd);
    return native && ShapeHolds(native->shape, x, y) ? m_backend->PixelAt(hwnd, x, y) : 0;
  }

  // Any address stands for a native widget.
  void* MakeWidget() {
    // Allocated one by one, so an address stays valid when the vector grows, and kept until the
    // driver goes, so no two widgets of a test share one.
    m_widgets.push_back(std::make_unique<int>(0));
    return m_widgets.back().get();
  }
  std::optional<WidgetPlacement> WidgetPlace(void* widget) {
    const HeadlessBackend::NativeChild* child = m_backend->Child(widget);
    if (!child) return std::nullopt;
    return WidgetPlacement{child->rect, child->visible};
  }
  bool WidgetFocused(void* widget) { return m_backend->FocusedChild() == widget; }
  bool WidgetReleased(void* widget) { return m_backend->Child(widget) == nullptr; }

  void OutsideMove(HWND hwnd, const RECT& rect) { m_backend->MoveByManager(hwnd, rect); }
  void OutsideFocus(HWND hwnd) { m_backend->FocusByManager(hwnd); }

  void MovePointer(POINT at) {
    // Remembered because presses, releases and the wheel take a position of their own.
    m_pointer = at;
    m_backend->MoveMouse(at);
  }
  void PressButton(MouseButton button) { m_backend->Press(m_pointer, button); }
  void ReleaseButton(MouseButton button) { m_backend->Release(m_pointer, button); }
  void Wheel() {
    // One notch away from the user. The event is only reported here; processing it is the next
    // step.
    BackendEvents::MouseWheel(WHEEL_DELTA, m_pointer);
    m_backend->ProcessPending();
  }
  // The character goes with the press alone; a release carries just the key.
  void PressKey(const UserKey& key) { m_backend->Key(key.vk, true, key.character); }
  void ReleaseKey(const UserKey& key) { m_backend->Key(key.vk, false); }

 private:
  HeadlessBackend* m_backend = nullptr;
  POINT m_pointer{0, 0};
  std::vector<std::unique_ptr<int>> m_widgets;
};

}  // namespace

// Runs the shared suite's tests with HeadlessDriver as the type that carries out their actions and
// questions.
INSTANTIATE_TYPED_TEST_SUITE_P(HeadlessBackendSuite, BackendSuite, HeadlessDriver);
