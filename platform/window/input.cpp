// Input: routing of pointer and key events to messages (capture, hit
// testing, activation by click, double clicks, leave and hover tracking),
// focus and activation, key state and the cursor.
#include <cstdlib>
#include <utility>

#include "platform/gdi/cairo_access.h"
#include "platform/gdi/region.h"
#include "platform/window/window_internal.h"

namespace wincore {

namespace {

// Low four bits of a cursor handle made by LoadCursorW; the resource id sits above them, and
// SetCursor shifts them away again.
constexpr unsigned kCursorTag = 0xC;

// The region is in window coordinates, so the window's screen origin is taken off first. Without a
// region the whole rectangle counts.
bool InsideRegion(const Window* w, POINT screen) {
  if (!w->region) return true;
  POINT o = WindowOriginOnScreen(w);
  return PtInRegion(w->region, screen.x - o.x, screen.y - o.y);
}

bool AcceptsPointAsTopLevel(Window* w, POINT pt) {
  if (!(w->style & WS_VISIBLE) || !PtInRect(&w->windowRect, pt) || !InsideRegion(w, pt))
    return false;
  // A layered window lets the pointer through to what lies below if it has WS_EX_TRANSPARENT, or
  // if its presented pixel there has alpha 0.
  if (w->exStyle & WS_EX_LAYERED) {
    if (w->exStyle & WS_EX_TRANSPARENT) return false;
    POINT local{pt.x - w->windowRect.left, pt.y - w->windowRect.top};
    if (PresentedAlphaAt(w, local) == 0) return false;
  }
  return true;
}

// The deepest visible, enabled window under the point inside `w`.
Window* DeepestChild(Window* w, POINT pt) {
  for (;;) {
    POINT o = ClientOriginOnScreen(w);
    POINT local{pt.x - o.x, pt.y - o.y};
    RECT client{0, 0, w->clientRect.right - w->clientRect.left,
                w->clientRect.bottom - w->clientRect.top};
    // A point on the frame belongs to `w` itself, as children are sought only inside the client
    // area.
    if (!PtInRect(&client, local)) return w;
    Window* next = nullptr;
    for (Window* child : w->children) {
      // Masking both bits and comparing with WS_VISIBLE passes a child only if it is shown and not
      // disabled. A disabled child is skipped, so the point falls to a sibling or to the parent.
      if ((child->style & (WS_VISIBLE | WS_DISABLED)) != WS_VISIBLE) continue;
      if (PtInRect(&child->windowRect, local) && InsideRegion(child, pt)) {
        next = child;
        break;
      }
    }
    if (!next) return w;
    w = next;
  }
}

// The top-level's resize code at the point, or 0. A sizable window keeps
// its resize zones where a child window reaches into them (a page view out
// to the window's edges), so its edges and corners size it along their
// whole width. Ordinary frames have no children there.
int ResizeZoneUnder(Window* top, POINT pt) {
  if (!(top->style & WS_THICKFRAME) || (top->style & (WS_MAXIMIZE | WS_MINIMIZE))) return 0;
  int code = static_cast<int>(
      Send(top->hwnd, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y))));
  // Only the sizing codes from HTLEFT (10) to HTBOTTOMRIGHT (17) count; HTCAPTION (2) gives 0.
  return code >= HTLEFT && code <= HTBOTTOMRIGHT ? code : 0;
}

// Finds the window that takes the pointer and, through `hit` if given, its WM_NCHITTEST code.
// Top-levels are tried in list order and the first taker wins. A child answering HTTRANSPARENT
// passes the point to its parent, and a top-level doing so passes it to the next one in the list.
Window* PointWindow(POINT pt, int* hit) {
  for (Window* top : core().desktop->children) {
    if (!AcceptsPointAsTopLevel(top, pt)) continue;
    Window* w = DeepestChild(top, pt);
    if (w != top) {
      HWND topHwnd = top->hwnd;
      int zone = ResizeZoneUnder(top, pt);
      if (!(top = FindWindowObject(topHwnd))) break;
      if (zone) {
        if (hit) *hit = zone;
        return top;
      }
      // The handler run by ResizeZoneUnder may have destroyed or moved children, so the child
      // found before it can't be relied on.
      w = DeepestChild(top, pt);
    }
    while (w) {
      HWND hwnd = w->hwnd;
      int code = static_cast<int>(Send(hwnd, WM_NCHITTEST, 0,
                                       MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y))));
      w = FindWindowObject(hwnd);
      if (!w) break;
      if (code != HTTRANSPARENT) {
        if (hit) *hit = code;
        return w;
      }
      w = IsTopLevel(w) ? nullptr : w->parent;
    }
  }
  return nullptr;
}

// The top bit means held; the mask keeps the index within 0 to 255.
bool KeyDown(const BYTE* state, UINT vk) { return (state[vk & 0xFF] & 0x80) != 0; }

WPARAM MouseKeyFlags(const BYTE* state) {
  WPARAM flags = 0;
  if (KeyDown(state, VK_LBUTTON)) flags |= MK_LBUTTON;
  if (KeyDown(state, VK_RBUTTON)) flags |= MK_RBUTTON;
  if (KeyDown(state, VK_MBUTTON)) flags |= MK_MBUTTON;
  if (KeyDown(state, VK_SHIFT)) flags |= MK_SHIFT;
  if (KeyDown(state, VK_CONTROL)) flags |= MK_CONTROL;
  return flags;
}

UINT ButtonVk(MouseButton b) {
  switch (b) {
    case MouseButton::Left: return VK_LBUTTON;
    case MouseButton::Right: return VK_RBUTTON;
    default: return VK_MBUTTON;
  }
}

// The client down message of a button; up is +1, double click +2, and the
// non-client forms are the same offsets from their own base.
UINT ButtonDownMessage(MouseButton b, bool client) {
  // Each button has three messages in a row, so from the client base 0x201 the right button's
  // press is 0x204 and the middle one's 0x207.
  UINT offset = b == MouseButton::Left ? 0 : (b == MouseButton::Right ? 3 : 6);
  return (client ? WM_LBUTTONDOWN : WM_NCLBUTTONDOWN) + offset;
}

void SetKey(BYTE* state, UINT vk, bool down) {
  BYTE& s = state[vk & 0xFF];
  // The low bit flips only when the key goes from up to down, so repeats leave it alone. From 0x00
  // a press gives 0x81, the release 0x01, the next press 0x80 and its release 0x00.
  if (down && !(s & 0x80)) s ^= 0x01;
  s = static_cast<BYTE>(down ? (s | 0x80) : (s & ~0x80));
}

// Records the left or right key and also the common one, because routing tests modifiers only by
// VK_SHIFT, VK_CONTROL and VK_MENU.
void UpdateModifierKeys(BYTE* state, UINT vk, bool down) {
  SetKey(state, vk, down);
  switch (vk) {
    case VK_LSHIFT:
    case VK_RSHIFT: SetKey(state, VK_SHIFT, down); break;
    case VK_LCONTROL:
    case VK_RCONTROL: SetKey(state, VK_CONTROL, down); break;
    case VK_LMENU:
    case VK_RMENU: SetKey(state, VK_MENU, down); break;
    default: break;
  }
}

// Tracking ends with a single notice: window and flags are copied and then cleared, a pending
// hover included. The message is posted, so no handler runs in the middle of routing.
void PostLeave(Core& c) {
  HWND hwnd = c.trackWindow;
  bool nonClient = (c.trackFlags & TME_NONCLIENT) != 0;
  c.trackWindow = nullptr;
  c.trackFlags = 0;
  if (!IsWindow(hwnd)) return;
  PostMessageW(hwnd, nonClient ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
}

void RestartHover(Core& c, POINT pt) {
  // PtInRect leaves out the right and bottom edges, so with the pointer at x = 100 the hover
  // survives from 98 to 101 and starts again at 102.
  c.hoverRect = {pt.x - 2, pt.y - 2, pt.x + 2, pt.y + 2};
  c.hoverDue = backend().GetTickCount() + c.hoverTime;
}

// Turns one pointer event into a message, in a fixed order: key state, target, leave and hover
// tracking, cursor, activation, message. False means there is nothing to deliver. Handlers run
// along the way and may destroy the target, so it is looked up again from its handle after them.
bool RouteMouse(const InputEvent& e, MSG* msg) {
  Core& c = core();
  bool isDown = e.kind == InputEvent::Kind::Button && e.down;
  // Recorded before a target is sought, so the key state stays right even for a press that no
  // window receives.
  if (e.kind == InputEvent::Kind::Button) SetKey(c.keyState, ButtonVk(e.button), e.down);

  Window* target = nullptr;
  int hit = HTCLIENT;
  // Captured input skips the hit test and `hit` stays HTCLIENT, so the capturing window gets
  // client messages even for points outside it.
  if (c.capture) {
    target = FindWindowObject(c.capture);
  } else {
    target = PointWindow(e.pt, &hit);
  }

  bool inClient = hit == HTCLIENT;
  if (c.trackWindow && (c.trackFlags & TME_LEAVE)) {
    bool trackNonClient = (c.trackFlags & TME_NONCLIENT) != 0;
    // A leave is due over no window, over another window, or over the other area of the same one.
    // The last test is that third case: client tracking (false) with the pointer on the frame
    // (false), or both true.
    if (!target || target->hwnd != c.trackWindow || trackNonClient == inClient) PostLeave(c);
  }
  if (c.trackWindow && (c.trackFlags & TME_HOVER) && !PtInRect(&c.hoverRect, e.pt))
    RestartHover(c, e.pt);
  c.pointerWindow = target ? target->hwnd : nullptr;
  c.pointerInClient = inClient;

  if (!target) {
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    return false;
  }
  HWND hwnd = target->hwnd;
  Window* top = TopLevelOf(target);
  // A child whose own style is enabled still gets no input while its top-level is disabled.
  bool enabled = !(target->style & WS_DISABLED) && top && !(top->style & WS_DISABLED);

  UINT clientMsg = WM_MOUSEMOVE;
  if (e.kind == InputEvent::Kind::Button)
    clientMsg = ButtonDownMessage(e.button, true) + (e.down ? 0 : 1);
  else if (e.kind == InputEvent::Kind::Wheel)
    clientMsg = WM_MOUSEWHEEL;

  // During capture no window is asked to change the cursor. A disabled target is still asked, with
  // HTERROR as the code, before its event is dropped below.
  if (!c.capture && e.kind != InputEvent::Kind::Wheel) {
    Send(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd),
         MAKELPARAM(static_cast<WORD>(enabled ? hit : HTERROR), static_cast<WORD>(clientMsg)));
    if (!(target = FindWindowObject(hwnd))) return false;
  }
  if (!enabled) return false;

  // A press under an inactive top-level first asks the window whether to activate. An answer of 0
  // counts as MA_ACTIVATE, and the two "EAT" answers drop the press, MA_ACTIVATEANDEAT only after
  // activating.
  if (isDown && top && top->hwnd != c.active && !(top->exStyle & WS_EX_NOACTIVATE)) {
    LRESULT r = Send(hwnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top->hwnd),
                     MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(clientMsg)));
    if (r == MA_ACTIVATE || r == MA_ACTIVATEANDEAT || r == 0)
      ActivateWindow(top->hwnd, WA_CLICKACTIVE, true);
    if (r == MA_ACTIVATEANDEAT || r == MA_NOACTIVATEANDEAT) return false;
    if (!(target = FindWindowObject(hwnd))) return false;
  }

  msg->hwnd = hwnd;
  msg->time = e.time;
  msg->pt = e.pt;
  if (e.kind == InputEvent::Kind::Wheel) {
    // The wheel goes to the focus window, then the active one, and only without either to the
    // window under the pointer.
    HWND to = c.focus ? c.focus : (c.active ? c.active : hwnd);
    msg->hwnd = to;
    msg->message = WM_MOUSEWHEEL;
    // The cast keeps the delta's low 16 bits, so -120 travels as 0xFF88 and the receiver must read
    // it as signed.
    msg->wParam = MAKEWPARAM(static_cast<WORD>(MouseKeyFlags(c.keyState)), static_cast<WORD>(e.delta));
    msg->lParam = MAKELPARAM(static_cast<WORD>(e.pt.x), static_cast<WORD>(e.pt.y));
    return true;
  }

  UINT message;
  if (e.kind == InputEvent::Kind::Move) {
    message = inClient ? WM_MOUSEMOVE : WM_NCMOUSEMOVE;
  } else {
    message = ButtonDownMessage(e.button, inClient) + (e.down ? 0 : 1);
  }
  if (isDown) {
    bool dblClass = !inClient || (target->cls && (target->cls->style & CS_DBLCLKS));
    DWORD limit = GetDoubleClickTime();
    int slop = GetSystemMetrics(SM_CXDOUBLECLK) / 2;
    // A double click needs the same window and button within 500 ms: presses at 1000 and 1500
    // pair, 1501 is too late. The unsigned difference stays right when the tick count wraps. As a
    // double can't start another, a quick third press is plain and a fourth doubles again.
    bool isDouble = !c.lastClickWasDouble && c.lastClickWindow == hwnd &&
                    c.lastClickMessage == message && e.time - c.lastClickTime <= limit &&
                    std::abs(e.pt.x - c.lastClickPoint.x) <= slop &&
                    std::abs(e.pt.y - c.lastClickPoint.y) <= slop;
    if (isDouble && dblClass) {
      message += 2;
      c.lastClickWasDouble = true;
    } else {
      c.lastClickWasDouble = false;
    }
    c.lastClickWindow = hwnd;
    // The plain press is stored, not its +2 form, because the next press is compared before 2 is
    // added.
    c.lastClickMessage = ButtonDownMessage(e.button, inClient);
    c.lastClickTime = e.time;
    c.lastClickPoint = e.pt;
  }
  msg->message = message;
  // Client messages carry client coordinates and the key flags; non-client ones carry screen
  // coordinates and the hit code.
  if (inClient) {
    POINT p = e.pt;
    ScreenToClient(hwnd, &p);
    msg->wParam = MouseKeyFlags(c.keyState);
    msg->lParam = MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
  } else {
    msg->wParam = static_cast<WPARAM>(hit);
    msg->lParam = MAKELPARAM(static_cast<WORD>(e.pt.x), static_cast<WORD>(e.pt.y));
  }
  return true;
}

bool RouteKey(const InputEvent& e, MSG* msg) {
  Core& c = core();
  // Must be read before the update, which would make each press look like a repeat.
  bool wasDown = KeyDown(c.keyState, e.vk);
  UpdateModifierKeys(c.keyState, e.vk, e.down);
  bool alt = KeyDown(c.keyState, VK_MENU);
  bool ctrl = KeyDown(c.keyState, VK_CONTROL);
  // A menu that has claimed the keys gets them ahead of the focus window.
  HWND to = c.menuKeys ? c.menuKeys : c.focus;
  // Alt makes a system key unless Ctrl is held too. VK_MENU is tested by itself because its own
  // release has already cleared `alt`.
  bool sys = (alt && !ctrl) || e.vk == VK_F10 || (e.vk == VK_MENU && !ctrl);
  if (!to) {
    // Without a focus window the active window gets the keys as system keys.
    to = c.active;
    sys = true;
  }
  if (!to || !IsWindow(to)) return false;
  msg->hwnd = to;
  msg->message = e.down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  msg->wParam = e.vk;
  // The low word is the repeat count, 1 for each event. A release carries the previously-down bit
  // as well as the up bit.
  LPARAM lp = 1;
  if (alt) lp |= KF_ALTDOWN_BIT;
  if (wasDown || !e.down) lp |= KF_REPEAT_BIT;
  if (!e.down) lp |= KF_UP_BIT;
  msg->lParam = lp;
  msg->time = e.time;
  msg->pt = c.cursorPos;
  // A release clears the character, so one left from an earlier press isn't used for it.
  c.pendingChar = e.down ? e.character : 0;
  return true;
}

void SendActivation(HWND hwnd, bool active, HWND other, WORD state) {
  Send(hwnd, WM_NCACTIVATE, active, 0);
  // The WM_NCACTIVATE handler may have destroyed the window.
  if (!IsWindow(hwnd)) return;
  Send(hwnd, WM_ACTIVATE, MAKEWPARAM(active ? state : WA_INACTIVE, IsIconic(hwnd) ? 1 : 0),
       reinterpret_cast<LPARAM>(other));
}

// The time is taken on arrival, so double clicks are judged by when the presses came, not by when
// they are routed.
void QueueInput(InputEvent e) {
  Core& c = core();
  e.time = backend().GetTickCount();
  c.input.push_back(e);
}

}  // namespace

// True means `msg` is filled in and ready to deliver; false means the event was used up here.
bool RouteInput(const InputEvent& event, MSG* msg) {
  Core& c = core();
  switch (event.kind) {
    case InputEvent::Kind::Key:
      return RouteKey(event, msg);
    case InputEvent::Kind::Leave:
      if (c.trackWindow && (c.trackFlags & TME_LEAVE)) PostLeave(c);
      c.pointerWindow = nullptr;
      return false;
    default:
      return RouteMouse(event, msg);
  }
}

bool HoverDue(MSG* msg) {
  Core& c = core();
  if (!c.trackWindow || !(c.trackFlags & TME_HOVER)) return false;
  DWORD now = backend().GetTickCount();
  // The signed difference survives a wrap of the tick count: due at 0xFFFFFFF0 and now 5 gives 21,
  // so the hover is due.
  if (static_cast<std::int32_t>(now - c.hoverDue) < 0) return false;
  // A hover fires once per request. The window stays tracked only if a leave notice is still
  // wanted.
  c.trackFlags &= ~TME_HOVER;
  HWND hwnd = c.trackWindow;
  if (!(c.trackFlags & TME_LEAVE)) c.trackWindow = nullptr;
  if (!IsWindow(hwnd)) return false;
  POINT p = c.cursorPos;
  bool nonClient = (c.trackFlags & TME_NONCLIENT) != 0;
  if (!nonClient) ScreenToClient(hwnd, &p);
  msg->hwnd = hwnd;
  msg->message = nonClient ? WM_NCMOUSEHOVER : WM_MOUSEHOVER;
  msg->wParam = nonClient ? static_cast<WPARAM>(HTCLIENT) : MouseKeyFlags(c.keyState);
  msg->lParam = MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
  msg->time = now;
  msg->pt = c.cursorPos;
  return true;
}

// Makes a top-level window active: the old one is told first, then the new one, and a focus left
// under another top-level is dropped. Returns false if a handler destroys the window or activates
// another before the new one is told.
bool ActivateWindow(HWND hwnd, WORD state, bool bringToTop) {
  Core& c = core();
  Window* w = FindWindowObject(hwnd);
  if (!w || !IsTopLevel(w)) return false;
  if (bringToTop)
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Tested after the raise, so a window that is already active still comes forward.
  if (c.active == hwnd) return true;
  HWND old = c.active;
  // Set before any message goes out, so handlers see the new active window and a nested activation
  // can be noticed below.
  c.active = hwnd;
  if (old && IsWindow(old)) SendActivation(old, false, hwnd, WA_INACTIVE);
  if (c.active != hwnd || !IsWindow(hwnd)) return false;
  // With no window active before, the application itself is coming forward.
  if (!old) Send(hwnd, WM_ACTIVATEAPP, TRUE, 0);
  // When the desktop reported the activation, it isn't sent back to the desktop.
  if (!core().fromNative) backend().ActivateNative(hwnd);
  SendActivation(hwnd, true, old, state);
  if (!(w = FindWindowObject(hwnd))) return false;
  // The focus never stays in a window that is no longer active.
  if (c.focus && c.active == hwnd) {
    Window* f = FindWindowObject(c.focus);
    if (!f || TopLevelOf(f) != w) {
      HWND lost = c.focus;
      c.focus = nullptr;
      if (IsWindow(lost)) Send(lost, WM_KILLFOCUS, 0, 0);
    }
  }
  return true;
}

void DeactivateAll() {
  Core& c = core();
  HWND old = c.active;
  if (!old) return;
  // Cleared before the messages; if a handler activates a window meanwhile, the focus is left
  // alone below.
  c.active = nullptr;
  if (IsWindow(old)) {
    SendActivation(old, false, nullptr, WA_INACTIVE);
    Send(old, WM_ACTIVATEAPP, FALSE, 0);
  }
  if (c.focus && !c.active) {
    HWND lost = c.focus;
    c.focus = nullptr;
    if (IsWindow(lost)) Send(lost, WM_KILLFOCUS, 0, 0);
  }
}

// Removes a vanishing window from the input state without sending it anything. The native capture
// is let go too, or the pointer would stay bound to a capture that the core no longer has.
void OnWindowGone(Window* w) {
  Core& c = core();
  HWND hwnd = w->hwnd;
  if (c.focus == hwnd) c.focus = nullptr;
  if (c.active == hwnd) c.active = nullptr;
  if (c.capture == hwnd) {
    c.capture = nullptr;
    backend().SetNativeCapture(nullptr);
  }
  if (c.trackWindow == hwnd) {
    c.trackWindow = nullptr;
    c.trackFlags = 0;
  }
  if (c.pointerWindow == hwnd) c.pointerWindow = nullptr;
  if (c.lastClickWindow == hwnd) c.lastClickWindow = nullptr;
}

}  // namespace wincore

using namespace wincore;

namespace {

// For a disabled top-level window, the visible, enabled window it owns
// (through owned windows in between), or null.
HWND EnabledPopupOf(HWND hwnd) {
  // An enabled window yields null, so the search goes down only through disabled ones: if A and B
  // are disabled, A owns B and B owns an enabled visible C, the answer for A is C.
  Window* w = FindWindowObject(hwnd);
  if (!w || !(w->style & WS_DISABLED)) return nullptr;
  for (auto& entry : core().windows) {
    Window* owned = entry.second.get();
    if (owned->owner != hwnd || !(owned->style & WS_VISIBLE)) continue;
    if (!(owned->style & WS_DISABLED)) return owned->hwnd;
    if (HWND deeper = EnabledPopupOf(owned->hwnd)) return deeper;
  }
  return nullptr;
}

}  // namespace

namespace BackendEvents {

void MouseMove(POINT screenPoint) {
  core().cursorPos = screenPoint;
  InputEvent e;
  e.kind = InputEvent::Kind::Move;
  e.pt = screenPoint;
  QueueInput(e);
}

void MouseButton(::MouseButton button, bool down, POINT screenPoint) {
  Core& c = core();
  c.cursorPos = screenPoint;
  // The asynchronous state changes on arrival, while keyState changes only when the queued event
  // is routed, so the two can differ for a while.
  SetKey(c.asyncKeyState, ButtonVk(button), down);
  InputEvent e;
  e.kind = InputEvent::Kind::Button;
  e.button = button;
  e.down = down;
  e.pt = screenPoint;
  QueueInput(e);
}

void MouseWheel(int delta, POINT screenPoint) {
  core().cursorPos = screenPoint;
  InputEvent e;
  e.kind = InputEvent::Kind::Wheel;
  e.delta = delta;
  e.pt = screenPoint;
  QueueInput(e);
}

void PointerLeft() {
  InputEvent e;
  e.kind = InputEvent::Kind::Leave;
  e.pt = core().cursorPos;
  QueueInput(e);
}

void Key(UINT virtualKey, bool down, char16_t character) {
  UpdateModifierKeys(core().asyncKeyState, virtualKey, down);
  InputEvent e;
  e.kind = InputEvent::Kind::Key;
  e.vk = virtualKey;
  e.down = down;
  e.character = character;
  QueueInput(e);
}

void NativeMoved(HWND hwnd, const RECT& screenRect) {
  Window* w = FindWindowObject(hwnd);
  // The rectangle reported for a minimized window is ignored, which keeps the one the core has.
  if (!w || !IsTopLevel(w) || (w->style & WS_MINIMIZE)) return;
  // Marks the window whose move came from the desktop while SetWindowPos runs. The earlier value
  // is put back afterwards, so nested calls each restore their caller's mark.
  const HWND outer = std::exchange(core().nativeMoved, hwnd);
  SetWindowPos(hwnd, nullptr, screenRect.left, screenRect.top, screenRect.right - screenRect.left,
               screenRect.bottom - screenRect.top, SWP_NOZORDER | SWP_NOACTIVATE);
  core().nativeMoved = outer;
}

void NativeActivated(HWND hwnd, bool active) {
  Core& c = core();
  if (active) {
    // A window disabled under a modal box (a click on it through the window
    // manager) hands its activation to the box, which comes forward.
    if (HWND popup = EnabledPopupOf(hwnd)) {
      // Runs with fromNative not yet set here, so the backend is asked to activate the box in
      // place of the window the desktop chose.
      ActivateWindow(popup, WA_ACTIVE, true);
      return;
    }
  }
  // Keeps the activation from echoing back to the desktop. A deactivation counts only for the
  // window that is still active, so a late notice for an earlier one changes nothing.
  core().fromNative = true;
  if (active)
    ActivateWindow(hwnd, WA_ACTIVE, false);
  else if (c.active == hwnd)
    DeactivateAll();
  core().fromNative = false;
}

// Posted, so the close runs from the message loop and not inside the backend's call.
void NativeCloseRequested(HWND hwnd) { PostMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0); }

void NativeMinimizeRequested(HWND hwnd, bool minimized) {
  PostMessageW(hwnd, WM_SYSCOMMAND, minimized ? SC_MINIMIZE : SC_RESTORE, 0);
}

// Sent and not posted, because the result reports whether the window really ended up maximized.
// Maximizing needs both style bits; restoring is passed on regardless.
bool NativeMaximizeRequested(HWND hwnd, bool maximized) {
  Window* w = FindWindowObject(hwnd);
  if (!w || !IsTopLevel(w)) return false;
  constexpr DWORD kMaximizable = WS_MAXIMIZEBOX | WS_THICKFRAME;
  if (!maximized || (w->style & kMaximizable) == kMaximizable)
    SendMessageW(hwnd, WM_SYSCOMMAND, maximized ? SC_MAXIMIZE : SC_RESTORE, 0);
  return IsWindow(hwnd) && IsZoomed(hwnd);
}

void NativeChildFocused(void* widget) {
  for (auto& entry : core().windows)
    if (entry.second->nativeWidget == widget) {
      // The widget has the focus already, so SetFocus must not ask the backend to focus it again.
      core().fromNative = true;
      SetFocus(entry.second->hwnd);
      core().fromNative = false;
      return;
    }
}

}  // namespace BackendEvents

HWND WindowFromPoint(POINT screenPoint) {
  Window* w = PointWindow(screenPoint, nullptr);
  return w ? w->hwnd : nullptr;
}

// Returns the previous focus window, or null if the request is refused. Passing null only takes
// the focus away. A window under an inactive top-level gets that activated first, and none under a
// minimized one is accepted.
HWND SetFocus(HWND hwnd) {
  Core& c = core();
  Window* w = nullptr;
  if (hwnd) {
    w = FindWindowObject(hwnd);
    if (!w || w == c.desktop) return nullptr;
    Window* top = TopLevelOf(w);
    if (top->style & WS_MINIMIZE) return nullptr;
    if (top->hwnd != c.active) {
      ActivateWindow(top->hwnd, WA_ACTIVE, false);
      if (!IsWindow(hwnd)) return nullptr;
    }
  }
  // Read after the activation, which may itself have cleared or moved the focus.
  HWND old = c.focus;
  if (old == hwnd) return old;
  c.focus = hwnd;
  if (old && IsWindow(old)) Send(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  // The WM_KILLFOCUS handler may have set another focus, which then stands, so WM_SETFOCUS is not
  // sent here.
  if (c.focus != hwnd) return old;
  if (hwnd && (w = FindWindowObject(hwnd))) {
    if (w->nativeWidget && !core().fromNative) backend().FocusNativeChild(w->nativeWidget);
    Send(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  }
  return old;
}

HWND GetFocus() { return core().focus; }

HWND SetActiveWindow(HWND hwnd) {
  HWND old = core().active;
  Window* w = FindWindowObject(hwnd);
  if (!w) return nullptr;
  Window* top = TopLevelOf(w);
  ActivateWindow(top->hwnd, WA_ACTIVE, true);
  return old;
}

HWND GetActiveWindow() { return core().active; }

BOOL SetForegroundWindow(HWND hwnd) {
  Window* w = FindWindowObject(hwnd);
  if (!w || w == core().desktop) return FALSE;
  return ActivateWindow(TopLevelOf(w)->hwnd, WA_ACTIVE, true);
}

HWND SetCapture(HWND hwnd) {
  Core& c = core();
  Window* w = FindWindowObject(hwnd);
  if (!w) return nullptr;
  HWND old = c.capture;
  if (old == hwnd) return old;
  c.capture = hwnd;
  // The desktop knows top-level windows, so a child's capture is taken on its top-level.
  backend().SetNativeCapture(TopLevelOf(w)->hwnd);
  if (old && IsWindow(old)) Send(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return old;
}

BOOL ReleaseCapture() {
  Core& c = core();
  HWND old = c.capture;
  if (!old) return TRUE;
  // Cleared before WM_CAPTURECHANGED, so a handler that calls ReleaseCapture again returns at once
  // and doesn't recurse.
  c.capture = nullptr;
  backend().SetNativeCapture(nullptr);
  if (IsWindow(old)) Send(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() { return core().capture; }

BOOL TrackMouseEvent(TRACKMOUSEEVENT* tme) {
  Core& c = core();
  if (!tme || tme->cbSize != sizeof(TRACKMOUSEEVENT)) return FALSE;
  if (tme->dwFlags & TME_QUERY) {
    tme->dwFlags = c.trackWindow ? c.trackFlags : 0;
    tme->hwndTrack = c.trackWindow;
    tme->dwHoverTime = c.hoverTime;
    return TRUE;
  }
  if (!IsWindow(tme->hwndTrack)) return FALSE;
  DWORD kinds = tme->dwFlags & (TME_HOVER | TME_LEAVE);
  if (tme->dwFlags & TME_CANCEL) {
    if (c.trackWindow == tme->hwndTrack) {
      // Only the named kinds are cancelled; the window is forgotten once neither hover nor leave
      // remains.
      c.trackFlags &= ~kinds;
      if (!(c.trackFlags & (TME_HOVER | TME_LEAVE))) c.trackWindow = nullptr;
    }
    return TRUE;
  }
  bool nonClient = (tme->dwFlags & TME_NONCLIENT) != 0;
  // One window and one area are tracked at a time. A request for another drops the old flags,
  // while one for the same adds to them, so hover and leave can be asked for separately.
  if (c.trackWindow != tme->hwndTrack || ((c.trackFlags & TME_NONCLIENT) != 0) != nonClient)
    c.trackFlags = 0;
  c.trackWindow = tme->hwndTrack;
  c.trackFlags |= kinds | (nonClient ? TME_NONCLIENT : 0);
  if (kinds & TME_HOVER) {
    // HOVER_DEFAULT stands for 400 ms, counted from now at the current pointer position.
    c.hoverTime = tme->dwHoverTime == HOVER_DEFAULT ? 400 : tme->dwHoverTime;
    RestartHover(c, c.cursorPos);
  }
  // Asking for a leave notice while the pointer is elsewhere gets it at once.
  if ((kinds & TME_LEAVE) &&
      (c.pointerWindow != tme->hwndTrack || c.pointerInClient == nonClient))
    PostLeave(c);
  return TRUE;
}

short GetKeyState(int virtualKey) {
  BYTE s = core().keyState[virtualKey & 0xFF];
  // Held and toggled (0x81) comes out as 0x8001, which is negative as a short, so callers can test
  // for below zero.
  return static_cast<short>(((s & 0x80) ? 0x8000 : 0) | (s & 0x01));
}

short GetAsyncKeyState(int virtualKey) {
  BYTE s = core().asyncKeyState[virtualKey & 0xFF];
  // Only the held bit is reported, not the toggle.
  return static_cast<short>((s & 0x80) ? 0x8000 : 0);
}

BOOL GetCursorPos(POINT* point) {
  if (!point) return FALSE;
  *point = core().cursorPos;
  return TRUE;
}

UINT GetDoubleClickTime() { return 500; }

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
  // Only the system's own cursors, named by number and without an instance, are supported; others
  // give null.
  if (instance || !IS_INTRESOURCE(name)) return nullptr;
  auto id = reinterpret_cast<std::uintptr_t>(name);
  if (id < 32512 || id > 32651) return nullptr;
  // Id 32512 (0x7F00) becomes the handle 0x7F00C, and SetCursor's shift gives 0x7F00 back.
  return reinterpret_cast<HCURSOR>((id << 4) | kCursorTag);
}

HCURSOR SetCursor(HCURSOR cursor) {
  Core& c = core();
  HCURSOR old = c.cursor;
  // Setting the same cursor again, as can happen on each pointer move, stops here without a
  // backend call.
  if (cursor == old) return old;
  c.cursor = cursor;
  auto value = reinterpret_cast<std::uintptr_t>(cursor);
  backend().SetNativeCursor(cursor ? static_cast<int>(value >> 4) : 0);
  return old;
}

