// Window positions: SetWindowPos and its messages, z-order with topmost
// and owned windows, show states, minimise and maximise, coordinate
// mapping and the screen metrics.
#include <algorithm>

#include "platform/gdi/cairo_access.h"
#include "platform/gdi/font.h"
#include "platform/window/window_internal.h"

namespace wincore {

namespace {

// Both coordinates of a minimised window's record. MinMaximize returns a 160 by 28 rectangle from
// here, so it spans -32000 to -31840 across and -32000 to -31972 down. GetWindowPlacement reports
// the same point as the minimised position.
constexpr int kParkedPosition = -32000;
constexpr int kMinimizedWidth = 160;
constexpr int kMinimizedHeight = 28;

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// Read from the extended style, which LinkWindow sets for HWND_TOPMOST on a top-level window and
// clears for HWND_NOTOPMOST.
bool IsTopmost(const Window* w) { return (w->exStyle & WS_EX_TOPMOST) != 0; }

// Index of the first window in `list` that is not topmost.
std::size_t FirstNonTopmost(const std::vector<Window*>& list) {
  // Counts the leading run only, so it relies on topmost windows standing together at the front of
  // the list. When every window is topmost, or the list is empty, the answer is the list's size,
  // which is still a valid insertion point.
  std::size_t i = 0;
  while (i < list.size() && IsTopmost(list[i])) ++i;
  return i;
}

// Puts `w` directly in front of `below`. Both must be in the same parent's list and must differ.
// The erase comes first and `below` is looked up afterwards, because the erase shifts the
// positions behind it.
void MoveAbove(Window* w, Window* below) {
  auto& list = w->parent->children;
  list.erase(std::find(list.begin(), list.end(), w));
  list.insert(std::find(list.begin(), list.end(), below), w);
}

// Owned windows stay above their owner: the window does not go below its
// owner, and what it owns comes along above it in the order it had.
void KeepOwnedAbove(Window* w) {
  // Works on the desktop's list, whose index 0 is the top. After moving the owned windows it calls
  // itself for each, so what they own in turn ends up above them too.
  Core& c = core();
  if (!IsTopLevel(w)) return;
  auto& list = c.desktop->children;
  if (Window* owner = FindWindowObject(w->owner)) {
    auto wi = std::find(list.begin(), list.end(), w);
    auto oi = std::find(list.begin(), list.end(), owner);
    // A smaller index is higher, so oi < wi means the window has fallen below its owner. Moving is
    // limited to pairs of equal topmost state; crossing between the groups would break the front
    // run that FirstNonTopmost counts.
    if (oi < wi && IsTopmost(w) == IsTopmost(owner)) MoveAbove(w, owner);
  }
  // Collected before anything moves, as MoveAbove changes the list being walked. With A and B
  // owned by W and the order W, A, B, moving A gives A, W, B and moving B gives A, B, W, so A
  // stays above B.
  std::vector<Window*> owned;
  for (Window* x : list)
    if (x->owner == w->hwnd && IsTopmost(x) == IsTopmost(w)) owned.push_back(x);
  // Top of the z-order first, so each lands below the one before it.
  for (Window* x : owned) MoveAbove(x, w);
  for (Window* x : owned) KeepOwnedAbove(x);
}

// The order of the tests matters: a window without WS_VISIBLE is Hidden even if it is also
// minimised or maximised, and minimised wins over maximised.
NativeShowState ShowStateOf(const Window* w) {
  if (!(w->style & WS_VISIBLE)) return NativeShowState::Hidden;
  if (w->style & WS_MINIMIZE) return NativeShowState::Minimized;
  if (w->style & WS_MAXIMIZE) return NativeShowState::Maximized;
  return NativeShowState::Normal;
}

// Window frame of the system for a style, as AdjustWindowRectEx adds it.
RECT FrameFor(DWORD style, DWORD exStyle) {
  // Starting from an empty rectangle leaves the bare frame widths: left and top come out zero or
  // negative, right and bottom zero or positive. Callers negate left and top to get a thickness.
  RECT r{0, 0, 0, 0};
  AdjustWindowRectEx(&r, style, FALSE, exStyle);
  return r;
}

void ChildWindowsExposed(Window* w, const RECT& oldRect) {
  // A child window's old and new places in its parent need repainting.
  Window* parent = w->parent;
  // Skipped for top-level windows, whose parent is the desktop. For the others both rectangles are
  // already in the parent's client coordinates, so they go to InvalidateRect as they are.
  if (!parent || parent == core().desktop) return;
  for (const RECT& r : {oldRect, w->windowRect}) InvalidateRect(parent->hwnd, &r, TRUE);
}

}  // namespace

// Places the window in its parent's list, whether it is new there or being moved. Among top-level
// windows it keeps the topmost ones in one run at the front; FirstNonTopmost and the clamp below
// depend on that.
void LinkWindow(Window* w, HWND insertAfter) {
  auto& list = w->parent->children;
  auto it = std::find(list.begin(), list.end(), w);
  // Taken out before any index is computed, so every position below refers to the list without the
  // window itself.
  if (it != list.end()) list.erase(it);
  bool topLevel = IsTopLevel(w);
  if (insertAfter == HWND_TOPMOST) {
    if (topLevel) w->exStyle |= WS_EX_TOPMOST;
    list.insert(list.begin(), w);
    return;
  }
  if (insertAfter == HWND_NOTOPMOST) {
    // The style bit goes first, then the window lands at the top of the ordinary windows, just
    // behind the last topmost one.
    w->exStyle &= ~WS_EX_TOPMOST;
    list.insert(list.begin() + static_cast<long>(FirstNonTopmost(list)), w);
    return;
  }
  // The range of positions the window may take: a topmost window stays within the front run, an
  // ordinary top-level window behind it, and a child window may go anywhere among its siblings.
  std::size_t lowest = topLevel && IsTopmost(w) ? 0 : (topLevel ? FirstNonTopmost(list) : 0);
  std::size_t highestEnd = topLevel && IsTopmost(w) ? FirstNonTopmost(list) : list.size();
  std::size_t pos;
  if (insertAfter == HWND_TOP) {
    pos = lowest;
  } else if (insertAfter == HWND_BOTTOM) {
    pos = highestEnd;
  } else {
    Window* after = FindWindowObject(insertAfter);
    auto ai = after ? std::find(list.begin(), list.end(), after) : list.end();
    // Just below the given window. If that handle names no window in this list, the window goes to
    // the top of its own range.
    pos = ai == list.end() ? lowest : static_cast<std::size_t>(ai - list.begin()) + 1;
  }
  // Keeps a request from crossing between the groups. With two topmost windows in front, an
  // ordinary window asked to go after the first gets position 1, which is raised to 2.
  pos = std::clamp(pos, lowest, highestEnd);
  list.insert(list.begin() + static_cast<long>(pos), w);
}

void UnlinkWindow(Window* w) {
  if (!w->parent) return;
  auto& list = w->parent->children;
  auto it = std::find(list.begin(), list.end(), w);
  if (it != list.end()) list.erase(it);
}

// Top of the z-order first, as the desktop's children are kept. It tests only each window's own
// WS_VISIBLE, so minimised windows are included.
std::vector<HWND> VisibleTopLevelStack() {
  std::vector<HWND> out;
  for (Window* w : core().desktop->children)
    if (w->style & WS_VISIBLE) out.push_back(w->hwnd);
  return out;
}

// Hands over the whole visible order each time instead of the one move that caused it, so callers
// need not work out which windows changed places.
void RestackNatives() { backend().RestackNative(VisibleTopLevelStack()); }

void SyncNativeChild(Window* w) {
  if (!w->nativeWidget) return;
  Window* top = TopLevelOf(w);
  // Only widgets inside a top-level window are placed here; a window that is its own top level is
  // passed over.
  if (!top || top == w) return;
  POINT origin = WindowOriginInTopLevel(w);
  // The widget's position is relative to the top-level window's origin, not to its direct parent.
  // An origin of (14, 43) and a window of 100 by 30 give (14, 43) to (114, 73).
  RECT r{origin.x, origin.y, origin.x + Width(w->windowRect), origin.y + Height(w->windowRect)};
  // A minimised top-level window keeps WS_VISIBLE, so that state has to be tested separately to
  // hide the widgets inside it.
  bool visible = IsReallyVisible(w) && !(top->style & WS_MINIMIZE);
  backend().PlaceNativeChild(w->nativeWidget, top->hwnd, r, visible);
}

void SyncNativeChildren(Window* topLevel) {
  // Visits every descendant with an explicit stack. Windows without a widget are walked through
  // too, since a widget may sit deeper below them; moving any ancestor shifts all of them.
  std::vector<Window*> stack(topLevel->children.begin(), topLevel->children.end());
  while (!stack.empty()) {
    Window* w = stack.back();
    stack.pop_back();
    SyncNativeChild(w);
    stack.insert(stack.end(), w->children.begin(), w->children.end());
  }
}

void GetMinMaxInfo(Window* w, MINMAXINFO* info) {
  RECT frame = FrameFor(w->style, w->exStyle);
  int fx = -frame.left;
  int fy = -frame.top;
  RECT area;
  if (IsTopLevel(w)) {
    area = backend().GetWorkArea();
  } else {
    GetClientRect(w->parent->hwnd, &area);
  }
  *info = MINMAXINFO{};
  info->ptMaxSize = {Width(area) + 2 * fx, Height(area) + 2 * fy};
  info->ptMaxPosition = {area.left - fx, area.top - fy};
  // WS_CAPTION is made of two bits, so it is compared as a whole; either bit alone is just a
  // border. Windows with neither a caption nor a sizing frame keep the zero minimum from the
  // cleared structure.
  if ((w->style & WS_CAPTION) == WS_CAPTION || (w->style & WS_THICKFRAME)) {
    info->ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  }
  info->ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
  // The window may overwrite any of the defaults filled in above, which is why they must be
  // complete before this call.
  Send(w->hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(info));
  // Holds for whatever the window answered: a minimum above the maximum raises the maximum, so the
  // range is never empty.
  info->ptMaxTrackSize.x = std::max(info->ptMaxTrackSize.x, info->ptMinTrackSize.x);
  info->ptMaxTrackSize.y = std::max(info->ptMaxTrackSize.y, info->ptMinTrackSize.y);
}

// Changes the state bits at once and returns the rectangle that goes with the new state, but does
// not move the window. The caller must pass the result on to SetWindowPos, as ShowWindow does, for
// the record and the backend to follow.
RECT MinMaximize(Window* w, int command) {
  RECT r = w->windowRect;
  switch (command) {
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
      // Already minimised: returning here keeps normalRect from being overwritten with the parked
      // rectangle.
      if (w->style & WS_MINIMIZE) return r;
      if (w->style & WS_MAXIMIZE) {
        // normalRect is left alone here because it already holds the place from before maximising.
        // The flag remembers that the next restore goes back to maximised.
        w->restoreToMaximized = true;
        w->style &= ~WS_MAXIMIZE;
      } else {
        w->restoreToMaximized = false;
        w->normalRect = w->windowRect;
      }
      w->style |= WS_MINIMIZE;
      return {kParkedPosition, kParkedPosition, kParkedPosition + kMinimizedWidth,
              kParkedPosition + kMinimizedHeight};
    case SW_MAXIMIZE: {
      // normalRect is saved only when coming from the normal state. From minimised it already
      // holds the right place, while windowRect is the parked one.
      if (w->style & WS_MINIMIZE)
        w->style &= ~WS_MINIMIZE;
      else if (!(w->style & WS_MAXIMIZE))
        w->normalRect = w->windowRect;
      MINMAXINFO mmi;
      GetMinMaxInfo(w, &mmi);
      w->style |= WS_MAXIMIZE;
      return {mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxPosition.x + mmi.ptMaxSize.x,
              mmi.ptMaxPosition.y + mmi.ptMaxSize.y};
    }
    default:
      if (w->style & WS_MINIMIZE) {
        if (w->restoreToMaximized) {
          // The maximised rectangle is worked out afresh instead of remembered, so a changed work
          // area or a new answer to WM_GETMINMAXINFO is taken into account.
          w->restoreToMaximized = false;
          return MinMaximize(w, SW_MAXIMIZE);
        }
        w->style &= ~WS_MINIMIZE;
        return w->normalRect;
      }
      if (w->style & WS_MAXIMIZE) {
        w->style &= ~WS_MAXIMIZE;
        return w->normalRect;
      }
      return r;
  }
}

// Picks the owner first, then the highest suitable top-level window, and if there is none leaves
// nothing active. `w` itself is excluded, so it need not have left the list yet.
void ActivateOtherWindow(Window* w) {
  Core& c = core();
  auto candidate = [&](Window* x) {
    return x && x != w && (x->style & WS_VISIBLE) && !(x->style & WS_DISABLED) &&
           !(x->style & WS_MINIMIZE) && !(x->exStyle & WS_EX_NOACTIVATE);
  };
  Window* next = FindWindowObject(w->owner);
  if (!candidate(next)) {
    next = nullptr;
    for (Window* x : c.desktop->children)
      if (candidate(x) && !(x->exStyle & WS_EX_TOOLWINDOW)) {
        next = x;
        break;
      }
  }
  if (next)
    ActivateWindow(next->hwnd, WA_ACTIVE, false);
  else
    DeactivateAll();
}

namespace {

// One SetWindowPos call on its way through its steps, in this order:
// the proposal and WM_WINDOWPOSCHANGING, the flags fixed up against the
// window's state, the client area from WM_NCCALCSIZE, the z-order with the
// owned pop-ups, the window's own record, the backend, the repaint, and the
// notifications. Each step that sends a message looks the window up again,
// as the message may have destroyed it.
struct PositionChange {
  PositionChange(Window* window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
      : hwnd(window->hwnd),
        w(window),
        topLevel(IsTopLevel(window)),
        oldWindow(window->windowRect),
        oldClient(window->clientRect),
        newWindow(window->windowRect),
        newClient(window->clientRect),
        wp{hwnd, insertAfter, x, y, cx, cy, flags & ~(SWP_NOCLIENTSIZE | SWP_NOCLIENTMOVE)} {}

  // Refreshes `w` as well as testing it. After any message the old pointer may dangle, so the
  // handle is what identifies the window and this must be called before `w` is used again.
  bool Alive() { return (w = FindWindowObject(hwnd)) != nullptr; }
  // This and the two tests below read the flags as they stand now. They mean a real change only
  // after FixUpFlags; before that they merely repeat what was asked for.
  bool Sized() const { return !(wp.flags & SWP_NOSIZE); }
  bool Moved() const { return !(wp.flags & SWP_NOMOVE); }
  bool VisibilityChanged() const { return (wp.flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) != 0; }

  HWND hwnd;
  Window* w;
  bool topLevel;
  RECT oldWindow;
  RECT oldClient;
  RECT newWindow;
  RECT newClient;
  // One structure serves the whole call: the window gets its address in WM_WINDOWPOSCHANGING,
  // through lppos in WM_NCCALCSIZE, and again in WM_WINDOWPOSCHANGED. Its flags also steer the
  // steps in between.
  WINDOWPOS wp;
  bool zChanged = false;
};

// The proposal, with the current place for what the flags keep, goes to the
// window, which may change it; the new window rectangle follows from what
// it answered. False when the window did not survive its answer.
bool SendPositionChanging(PositionChange& p) {
  WINDOWPOS& wp = p.wp;
  if (!p.topLevel) wp.flags |= SWP_NOACTIVATE;
  // LinkWindow removes a window before looking up the one to insert after. A window named as its
  // own predecessor would not be found and would jump to the top of its range.
  if (wp.hwndInsertAfter == p.hwnd) wp.flags |= SWP_NOZORDER;
  if (wp.flags & SWP_NOMOVE) {
    wp.x = p.oldWindow.left;
    wp.y = p.oldWindow.top;
  }
  if (wp.flags & SWP_NOSIZE) {
    wp.cx = Width(p.oldWindow);
    wp.cy = Height(p.oldWindow);
  }
  if (!(wp.flags & SWP_NOSENDCHANGING)) {
    Send(p.hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    if (!p.Alive()) return false;
  }
  // The flags are read again because the window may have cleared or set them in its answer. The
  // move is applied first with the old size, and the size then counts from the new left and top.
  // From (10, 10) to (110, 60), a request for (30, 40) and 200 by 80 gives first (30, 40) to (130,
  // 90), then (30, 40) to (230, 120).
  if (!(wp.flags & SWP_NOMOVE)) {
    p.newWindow.left = wp.x;
    p.newWindow.top = wp.y;
    p.newWindow.right = wp.x + Width(p.oldWindow);
    p.newWindow.bottom = wp.y + Height(p.oldWindow);
  }
  if (!(wp.flags & SWP_NOSIZE)) {
    // A negative size becomes zero, so the rectangle never turns inside out.
    p.newWindow.right = p.newWindow.left + std::max(wp.cx, 0);
    p.newWindow.bottom = p.newWindow.top + std::max(wp.cy, 0);
  }
  return true;
}

// Redundant requests are dropped once the window has had its say.
void FixUpFlags(PositionChange& p) {
  UINT& flags = p.wp.flags;
  // Compares the rectangles, not the request, so asking for the present size or place counts as no
  // change and causes no resize or move further on.
  if (Width(p.newWindow) == Width(p.oldWindow) && Height(p.newWindow) == Height(p.oldWindow))
    flags |= SWP_NOSIZE;
  if (p.newWindow.left == p.oldWindow.left && p.newWindow.top == p.oldWindow.top)
    flags |= SWP_NOMOVE;
  // At most one of the show and hide flags is left after this, and only when it really changes
  // WS_VISIBLE. Later steps can therefore treat either flag as a transition.
  if (p.w->style & WS_VISIBLE)
    flags &= ~SWP_SHOWWINDOW;
  else
    flags &= ~SWP_HIDEWINDOW;
  if (p.hwnd == core().active) flags |= SWP_NOACTIVATE;
  if (p.w->exStyle & WS_EX_NOACTIVATE) flags |= SWP_NOACTIVATE;
}

// A new size or frame asks the window for its client area; a move alone
// carries the client area along. False when the window did not survive.
bool CalcNonClientSize(PositionChange& p) {
  if (p.Sized() || (p.wp.flags & SWP_FRAMECHANGED)) {
    NCCALCSIZE_PARAMS ncp;
    // On the way in the three rectangles are the proposed window, the old window and the old
    // client area. On return the first holds the new client area, in the parent's coordinates like
    // the window rectangle. The message's result value is not used.
    ncp.rgrc[0] = p.newWindow;
    ncp.rgrc[1] = p.oldWindow;
    ncp.rgrc[2] = p.oldClient;
    ncp.lppos = &p.wp;
    Send(p.hwnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&ncp));
    if (!p.Alive()) return false;
    p.newClient = ncp.rgrc[0];
    return true;
  }
  int dx = p.newWindow.left - p.oldWindow.left;
  int dy = p.newWindow.top - p.oldWindow.top;
  p.newClient = {p.oldClient.left + dx, p.oldClient.top + dy, p.oldClient.right + dx,
                 p.oldClient.bottom + dy};
  return true;
}

// The window moves in its siblings' order and takes its owned pop-ups along.
void ApplyZOrder(PositionChange& p) {
  if (p.wp.flags & SWP_NOZORDER) return;
  // The whole order is copied and compared, because KeepOwnedAbove can move other windows too. A
  // request that leaves every sibling in its place then causes no restacking.
  std::vector<Window*> before = p.w->parent->children;
  LinkWindow(p.w, p.wp.hwndInsertAfter);
  if (!(p.wp.flags & SWP_NOOWNERZORDER)) KeepOwnedAbove(p.w);
  p.zChanged = before != p.w->parent->children;
}

// Has to come before UpdateBackend, which reads the show state from the style and places native
// widgets from the window rectangles recorded here.
void ApplyToWindow(PositionChange& p) {
  p.w->windowRect = p.newWindow;
  p.w->clientRect = p.newClient;
  if (p.wp.flags & SWP_SHOWWINDOW) p.w->style |= WS_VISIBLE;
  if (p.wp.flags & SWP_HIDEWINDOW) p.w->style &= ~WS_VISIBLE;
}

// The native window follows a top-level window; a child window moves the
// native widgets placed in it and below it.
void UpdateBackend(PositionChange& p) {
  bool sized = p.Sized();
  bool moved = p.Moved();
  bool visibilityChanged = p.VisibilityChanged();
  if (!p.topLevel) {
    if (moved || sized || visibilityChanged || p.zChanged) {
      SyncNativeChild(p.w);
      // Covers the widgets below the moved window, which have no change of their own to announce
      // it.
      if (Window* top = TopLevelOf(p.w)) SyncNativeChildren(top);
    }
    return;
  }
  if (sized) EnsureBacking(p.w);
  // A place the backend itself reported is not sent back to it. The second test spares only the
  // one window being moved, so an owned window that follows it still gets its geometry set.
  if ((moved || sized) && !core().fromNative && p.hwnd != core().nativeMoved) {
    backend().SetNativeGeometry(p.hwnd, p.newWindow);
  }
  // SWP_STATECHANGED covers minimising, maximising and restoring a window that stays visible,
  // where neither the show nor the hide flag is left.
  if (visibilityChanged || (p.wp.flags & SWP_STATECHANGED))
    backend().SetNativeShowState(p.hwnd, ShowStateOf(p.w), !(p.wp.flags & SWP_NOACTIVATE));
  if (p.wp.flags & SWP_HIDEWINDOW) ReleaseHiddenPixels(p.w);
  if (p.zChanged || visibilityChanged) RestackNatives();
  SyncNativeChildren(p.w);
}

void InvalidateChange(PositionChange& p) {
  if (p.wp.flags & SWP_NOREDRAW) return;
  // Moving a top-level window without resizing invalidates nothing. A child window that moves,
  // resizes, shows or hides also has its old and new places repainted in its parent, since both
  // share the same top-level surface.
  if ((p.wp.flags & SWP_SHOWWINDOW) || p.Sized() || (p.wp.flags & SWP_FRAMECHANGED))
    InvalidateWhole(p.w, true, true, true);
  if (!p.topLevel && (p.Moved() || p.Sized() || p.VisibilityChanged()))
    ChildWindowsExposed(p.w, p.oldWindow);
}

// Activation first, then WM_WINDOWPOSCHANGED with the final place and what
// changed of the client area; a hidden window then hands on the focus and
// the activation it held.
void SendPositionChanged(PositionChange& p) {
  Core& c = core();
  WINDOWPOS& wp = p.wp;
  // A minimised window is not activated even when shown, and a child window never is.
  if (!(wp.flags & SWP_NOACTIVATE) && p.topLevel && (p.w->style & WS_VISIBLE) &&
      !(p.w->style & WS_MINIMIZE))
    ActivateWindow(p.hwnd, WA_ACTIVE, false);
  if (!p.Alive()) return;

  // Worked out here from the real rectangles; the constructor removed both flags from the request,
  // so a caller cannot set them.
  if (Width(p.newClient) == Width(p.oldClient) && Height(p.newClient) == Height(p.oldClient))
    wp.flags |= SWP_NOCLIENTSIZE;
  if (p.newClient.left == p.oldClient.left && p.newClient.top == p.oldClient.top)
    wp.flags |= SWP_NOCLIENTMOVE;
  wp.x = p.newWindow.left;
  wp.y = p.newWindow.top;
  wp.cx = Width(p.newWindow);
  wp.cy = Height(p.newWindow);
  Send(p.hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  if (!p.Alive()) return;

  if (!(wp.flags & SWP_HIDEWINDOW)) return;
  // A child window gives the focus to its parent. An inactive top-level window drops it. For the
  // active one the focus is left to ActivateOtherWindow, which moves the activation and with it
  // the focus.
  if (c.focus && (c.focus == p.hwnd || IsChild(p.hwnd, c.focus))) {
    if (p.w->IsChild())
      SetFocus(p.w->parent->hwnd);
    else if (c.active != p.hwnd)
      SetFocus(nullptr);
  }
  if (c.active == p.hwnd) ActivateOtherWindow(p.w);
}

}  // namespace

}  // namespace wincore

using namespace wincore;

// FALSE means an unknown window, the desktop, or a window destroyed during one of the first two
// messages. Once the change has been applied the answer is TRUE, even if the window goes away
// during the final notifications.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  Window* w = FindWindowObject(hwnd);
  if (!w || w == core().desktop) return FALSE;
  PositionChange change(w, insertAfter, x, y, cx, cy, flags);
  if (!SendPositionChanging(change)) return FALSE;
  FixUpFlags(change);
  if (!CalcNonClientSize(change)) return FALSE;
  ApplyZOrder(change);
  ApplyToWindow(change);
  UpdateBackend(change);
  InvalidateChange(change);
  SendPositionChanged(change);
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  // The null insertAfter has no effect, as SWP_NOZORDER makes ApplyZOrder return at once.
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  Window* w = FindWindowObject(hwnd);
  if (!w || !rect) return FALSE;
  // windowRect is relative to the parent, so for a child window only its size can be used
  // directly; the position has to come from the screen origin.
  POINT o = WindowOriginOnScreen(w);
  *rect = {o.x, o.y, o.x + Width(w->windowRect), o.y + Height(w->windowRect)};
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  Window* w = FindWindowObject(hwnd);
  if (!w || !rect) return FALSE;
  *rect = {0, 0, Width(w->clientRect), Height(w->clientRect)};
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
  Window* w = FindWindowObject(hwnd);
  if (!w || !point) return FALSE;
  POINT o = ClientOriginOnScreen(w);
  point->x += o.x;
  point->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
  Window* w = FindWindowObject(hwnd);
  if (!w || !point) return FALSE;
  POINT o = ClientOriginOnScreen(w);
  point->x -= o.x;
  point->y -= o.y;
  return TRUE;
}

// A null handle stands for the desktop. The shift between the two client origins is added to each
// point; `points` must hold `count` entries.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  Window* a = from ? FindWindowObject(from) : core().desktop;
  Window* b = to ? FindWindowObject(to) : core().desktop;
  if (!a || !b) return 0;
  POINT oa = ClientOriginOnScreen(a);
  POINT ob = ClientOriginOnScreen(b);
  int dx = oa.x - ob.x;
  int dy = oa.y - ob.y;
  for (UINT i = 0; i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  // The horizontal shift is in the low word and the vertical one in the high word, each cut to 16
  // bits: a shift of (-5, 20) gives the words 0xFFFB and 0x0014. Zero can mean an unknown window
  // or simply two equal origins.
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

// Grows a client rectangle to the window rectangle around it. For WS_CAPTION with WS_THICKFRAME
// the border is 2, plus 4 - 3 for the sizing frame, plus 1, so 4 on each side, and the caption
// adds 19 on top: (0, 0) to (100, 50) becomes (-4, -23) to (104, 54).
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rect) return FALSE;
  int adjust = 0;
  if ((exStyle & (WS_EX_STATICEDGE | WS_EX_DLGMODALFRAME)) == WS_EX_STATICEDGE)
    adjust = 1;
  else if ((exStyle & WS_EX_DLGMODALFRAME) || (style & (WS_THICKFRAME | WS_DLGFRAME)))
    adjust = 2;
  if (style & WS_THICKFRAME)
    adjust += GetSystemMetrics(SM_CXFRAME) - GetSystemMetrics(SM_CXDLGFRAME);
  if ((style & (WS_BORDER | WS_DLGFRAME)) || (exStyle & WS_EX_DLGMODALFRAME)) ++adjust;
  rect->left -= adjust;
  rect->top -= adjust;
  rect->right += adjust;
  rect->bottom += adjust;
  if ((style & WS_CAPTION) == WS_CAPTION)
    rect->top -= GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
  if (menu) rect->top -= GetSystemMetrics(SM_CYMENU);
  if (exStyle & WS_EX_CLIENTEDGE) {
    rect->left -= GetSystemMetrics(SM_CXEDGE);
    rect->top -= GetSystemMetrics(SM_CYEDGE);
    rect->right += GetSystemMetrics(SM_CXEDGE);
    rect->bottom += GetSystemMetrics(SM_CYEDGE);
  }
  return TRUE;
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
  Window* w = FindWindowObject(hwnd);
  if (!w || !placement) return FALSE;
  placement->flags = 0;
  placement->showCmd = (w->style & WS_MINIMIZE)   ? SW_SHOWMINIMIZED
                       : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                                  : SW_SHOWNORMAL;
  // While minimised or maximised, windowRect is the parked or maximised place, so the saved one is
  // reported as the normal position.
  placement->rcNormalPosition =
      (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) ? w->normalRect : w->windowRect;
  placement->ptMinPosition = {kParkedPosition, kParkedPosition};
  placement->ptMaxPosition = {w->windowRect.left, w->windowRect.top};
  return TRUE;
}

// Turns the command into flags and a target rectangle and lets SetWindowPos do the work. The
// result is whether the window was visible before, not whether the call succeeded.
BOOL ShowWindow(HWND hwnd, int command) {
  Core& c = core();
  Window* w = FindWindowObject(hwnd);
  if (!w || w == c.desktop) return FALSE;
  bool wasVisible = (w->style & WS_VISIBLE) != 0;
  // By default nothing moves. The cases that change state clear these two flags so that `target`
  // counts, and add SWP_FRAMECHANGED so that the client area is asked for again even if the size
  // happens to match.
  UINT swp = SWP_NOSIZE | SWP_NOMOVE;
  bool show = true;
  RECT target = w->windowRect;
  switch (command) {
    case SW_HIDE:
      if (!wasVisible) return FALSE;
      show = false;
      swp |= SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER;
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_SHOWMINIMIZED:
      if (command != SW_SHOWMINIMIZED) swp |= SWP_NOACTIVATE;
      if (!(w->style & WS_MINIMIZE)) {
        target = MinMaximize(w, command);
        swp = (swp & ~(SWP_NOSIZE | SWP_NOMOVE)) | SWP_FRAMECHANGED | SWP_STATECHANGED;
      }
      swp |= SWP_SHOWWINDOW | SWP_NOACTIVATE;
      break;
    case SW_SHOWMAXIMIZED:
      // MinMaximize clears WS_MAXIMIZE when it minimises, so a minimised window comes through here
      // and is maximised anew.
      if (!(w->style & WS_MAXIMIZE)) {
        target = MinMaximize(w, SW_MAXIMIZE);
        swp = (swp & ~(SWP_NOSIZE | SWP_NOMOVE)) | SWP_FRAMECHANGED | SWP_STATECHANGED;
      }
      swp |= SWP_SHOWWINDOW;
      break;
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE:
      swp |= SWP_SHOWWINDOW | SWP_NOACTIVATE | (command == SW_SHOWNA ? SWP_NOZORDER : 0);
      break;
    case SW_SHOW:
      swp |= SWP_SHOWWINDOW;
      break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
      if (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) {
        target = MinMaximize(w, SW_RESTORE);
        swp = (swp & ~(SWP_NOSIZE | SWP_NOMOVE)) | SWP_FRAMECHANGED | SWP_STATECHANGED;
      }
      swp |= SWP_SHOWWINDOW;
      break;
    default:
      return wasVisible;
  }
  // Sent only when visibility really changes, and before SetWindowPos, so the window hears of it
  // while still in its old visibility.
  if (show != wasVisible) {
    Send(hwnd, WM_SHOWWINDOW, show, 0);
    if (!(w = FindWindowObject(hwnd))) return wasVisible;
  }
  if (w->IsChild()) swp |= SWP_NOACTIVATE | SWP_NOZORDER;
  bool minimizing = (swp & SWP_STATECHANGED) && (w->style & WS_MINIMIZE);
  // Also true when a normal window is maximised. The hiddenByOwner test below keeps that from
  // showing owned windows that were not hidden on the owner's account.
  bool restoring = (swp & SWP_STATECHANGED) && !(w->style & WS_MINIMIZE);
  SetWindowPos(hwnd, HWND_TOP, target.left, target.top, Width(target), Height(target), swp);
  if (!(w = FindWindowObject(hwnd))) return wasVisible;

  // Owned windows hide while their owner is minimised and come back with it.
  if (IsTopLevel(w) && (minimizing || restoring)) {
    for (Window* o : OwnedWindows(hwnd)) {
      HWND oh = o->hwnd;
      if (minimizing && (o->style & WS_VISIBLE))
        Send(oh, WM_SHOWWINDOW, FALSE, SW_PARENTCLOSING);
      else if (restoring && o->hiddenByOwner)
        Send(oh, WM_SHOWWINDOW, TRUE, SW_PARENTOPENING);
    }
  }
  if (minimizing && c.active == hwnd) ActivateOtherWindow(w);
  return wasVisible;
}

BOOL IsWindowVisible(HWND hwnd) { return IsReallyVisible(FindWindowObject(hwnd)); }

BOOL IsIconic(HWND hwnd) {
  Window* w = FindWindowObject(hwnd);
  return w && (w->style & WS_MINIMIZE);
}

// False for a window minimised from the maximised state, since MinMaximize clears WS_MAXIMIZE and
// keeps only restoreToMaximized.
BOOL IsZoomed(HWND hwnd) {
  Window* w = FindWindowObject(hwnd);
  return w && (w->style & WS_MAXIMIZE);
}

// Returns whether the window was disabled before, so FALSE can mean it was enabled or that there
// is no such window. Asking for the state it already has sends no messages.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
  Core& c = core();
  Window* w = FindWindowObject(hwnd);
  if (!w) return FALSE;
  BOOL wasDisabled = (w->style & WS_DISABLED) != 0;
  if (enable && wasDisabled) {
    w->style &= ~WS_DISABLED;
    if (IsTopLevel(w)) backend().SetNativeEnabled(hwnd, true);
    Send(hwnd, WM_ENABLE, TRUE, 0);
  } else if (!enable && !wasDisabled) {
    // Sent while the window is still enabled, so that it can end what it is in the middle of. The
    // window is looked up again as its handler may destroy it.
    Send(hwnd, WM_CANCELMODE, 0, 0);
    if (!(w = FindWindowObject(hwnd))) return FALSE;
    w->style |= WS_DISABLED;
    if (IsTopLevel(w)) backend().SetNativeEnabled(hwnd, false);
    // A disabled window keeps neither the focus nor the mouse capture, whether it holds them
    // itself or one of its children does. Both are given up before WM_ENABLE tells the window.
    if (c.focus && (c.focus == hwnd || IsChild(hwnd, c.focus))) SetFocus(nullptr);
    if (c.capture && (c.capture == hwnd || IsChild(hwnd, c.capture))) ReleaseCapture();
    Send(hwnd, WM_ENABLE, FALSE, 0);
  }
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
  Window* w = FindWindowObject(hwnd);
  return w && !(w->style & WS_DISABLED);
}

// Returns 0, the success code, even for a null pointer; then nothing is written.
std::int32_t DwmIsCompositionEnabled(BOOL* enabled) {
  if (enabled) *enabled = CurrentWindowBackend().ComposesAlpha() ? TRUE : FALSE;
  return 0;
}

// Sizes of the screen and the work area come from the backend on each call; the rest are fixed
// numbers. The virtual screen equals the screen, in line with the single monitor reported below.
// An index not listed gives 0.
int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN:
      return backend().GetScreenSize().cx;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN:
      return backend().GetScreenSize().cy;
    case SM_CXFULLSCREEN: {
      RECT wa = backend().GetWorkArea();
      return wa.right - wa.left;
    }
    case SM_CYFULLSCREEN: {
      RECT wa = backend().GetWorkArea();
      return wa.bottom - wa.top - GetSystemMetrics(SM_CYCAPTION);
    }
    case SM_CXMAXIMIZED:
    case SM_CYMAXIMIZED: {
      RECT wa = backend().GetWorkArea();
      // A maximised window extends past the work area by one sizing frame on each side: 2 * 4 = 8,
      // so a work area 1920 wide gives 1928.
      int frame = 2 * GetSystemMetrics(SM_CXFRAME);
      return (index == SM_CXMAXIMIZED ? wa.right - wa.left : wa.bottom - wa.top) + frame;
    }
    case SM_CXMAXTRACK: return GetSystemMetrics(SM_CXSCREEN) + 12;
    case SM_CYMAXTRACK: return GetSystemMetrics(SM_CYSCREEN) + 12;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return 17;
    case SM_CYCAPTION: return 19;
    case SM_CYSMCAPTION: return 15;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    // AdjustWindowRectEx uses the difference between this value and SM_CXFRAME as the extra width
    // of a sizing border, so the two must be changed together.
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CYMENU: return 19;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXSIZE:
    case SM_CYSIZE: return 18;
    case SM_CXMINTRACK: return 136;
    case SM_CYMINTRACK: return 39;
    case SM_CXMINIMIZED: return kMinimizedWidth;
    case SM_CYMINIMIZED: return kMinimizedHeight;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG: return 4;
    case SM_CMONITORS: return 1;
    default: return 0;
  }
}

// Answers queries only; any other action, including one that would set a value, returns FALSE.
// `pvParam` must point to the type that belongs to the action, since it is cast without a size to
// check against.
BOOL SystemParametersInfoW(UINT action, UINT, void* pvParam, UINT) {
  switch (action) {
    case SPI_GETWORKAREA:
      if (!pvParam) return FALSE;
      *static_cast<RECT*>(pvParam) = backend().GetWorkArea();
      return TRUE;
    case SPI_GETNONCLIENTMETRICS:
      return pvParam && GetSystemNonClientMetrics(static_cast<NONCLIENTMETRICSW*>(pvParam));
    case SPI_GETMOUSEHOVERTIME:
      if (!pvParam) return FALSE;
      *static_cast<UINT*>(pvParam) = 400;
      return TRUE;
    case SPI_GETMOUSEHOVERWIDTH:
    case SPI_GETMOUSEHOVERHEIGHT:
      if (!pvParam) return FALSE;
      *static_cast<UINT*>(pvParam) = 4;
      return TRUE;
    default:
      return FALSE;
  }
}

// Looks at direct children only and takes the topmost one containing the point. Hidden and
// disabled children count as well, as their styles are not tested.
HWND ChildWindowFromPoint(HWND parent, POINT clientPoint) {
  Window* p = FindWindowObject(parent);
  if (!p) return nullptr;
  // The right and bottom edges are outside: in a client area 100 wide, x = 99 is the last column
  // that counts. A point outside gives null, while one inside that meets no child gives the parent
  // itself.
  if (clientPoint.x < 0 || clientPoint.y < 0 || clientPoint.x >= Width(p->clientRect) ||
      clientPoint.y >= Height(p->clientRect))
    return nullptr;
  for (Window* child : p->children) {
    if (PtInRect(&child->windowRect, clientPoint)) return child->hwnd;
  }
  return parent;
}
