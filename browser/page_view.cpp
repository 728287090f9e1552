#include "browser/page_view.h"

#include <cmath>
#include <iterator>

#include "platform/web/browser_engine.h"
#include "platform/window/messages.h"
#include "platform/window/window.h"

namespace {

// The zoom steps browsers offer.
constexpr double kZoomSteps[] = {0.3, 0.5, 0.67, 0.8, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0};

bool Held(int virtualKey) { return GetKeyState(virtualKey) < 0; }

enum class Change { None, In, Out, Reset, Mute };

Change ChangeOf(const MSG& msg) {
  if (msg.message == WM_MOUSEWHEEL) {
    if (!(LOWORD(msg.wParam) & MK_CONTROL)) return Change::None;
    const short delta = static_cast<short>(HIWORD(msg.wParam));
    return delta > 0 ? Change::In : delta < 0 ? Change::Out : Change::None;
  }
  if (msg.message != WM_KEYDOWN || !Held(VK_CONTROL) || Held(VK_MENU)) return Change::None;
  switch (msg.wParam) {
    case VK_OEM_PLUS:
    case VK_ADD:
      return Change::In;
    case VK_OEM_MINUS:
    case VK_SUBTRACT:
      return Change::Out;
    case '0':
    case VK_NUMPAD0:
      return Held(VK_SHIFT) ? Change::None : Change::Reset;
    case 'M':
      return Held(VK_SHIFT) ? Change::None : Change::Mute;
    default:
      return Change::None;
  }
}

}  // namespace

PageView& SessionPageView() {
  static PageView view;
  return view;
}

double ZoomedIn(double zoom) {
  for (double step : kZoomSteps) {
    if (step > zoom + 1e-9) return step;
  }
  return std::prev(std::end(kZoomSteps))[0];
}

double ZoomedOut(double zoom) {
  for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it) {
    if (*it < zoom - 1e-9) return *it;
  }
  return kZoomSteps[0];
}

void ApplySessionPageView(IBrowserEngine* engine) {
  if (!engine) return;
  engine->SetPageView(SessionPageView().zoom, SessionPageView().muted);
}

bool HandlePageViewInput(const MSG& msg, IBrowserEngine* engine) {
  PageView& view = SessionPageView();
  switch (ChangeOf(msg)) {
    case Change::None:
      return false;
    case Change::In:
      view.zoom = ZoomedIn(view.zoom);
      break;
    case Change::Out:
      view.zoom = ZoomedOut(view.zoom);
      break;
    case Change::Reset:
      view.zoom = 1.0;
      break;
    case Change::Mute:
      view.muted = !view.muted;
      break;
  }
  ApplySessionPageView(engine);
  return true;
}
