// TrackPopupMenu: opens the menu's window, runs the menu's own modal loop
// and follows the pointer and the keys through the open levels: hover
// selects and opens sub-menus, a click or Enter chooses, Escape closes a
// level, a click outside every level dismisses the menu.
#include <algorithm>
#include <memory>

#include "platform/window/menu_popup.h"
#include "platform/window/window_internal.h"

namespace wincore {

namespace {

constexpr DWORD kMenuStyle = WS_POPUP | WS_BORDER | WS_CLIPSIBLINGS;
constexpr DWORD kMenuExStyle =
    WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_NOACTIVATE;

struct Tracking {
  HWND owner = nullptr;
  UINT flags = 0;
  // The open levels, the menu itself first.
  std::vector<std::unique_ptr<MenuPopup>> levels;
  bool done = false;
  UINT chosen = 0;
};

Tracking* g_tracking = nullptr;

bool Active() { return g_tracking && !g_tracking->done; }

const MenuItem* ItemAt(const MenuPopup& popup, int index) {
  return index < 0 ? nullptr : FindMenuItem(popup.menu, static_cast<UINT>(index), true);
}

bool IsSeparator(const MenuItem* item) { return item && (item->type & MFT_SEPARATOR); }
bool IsEnabled(const MenuItem* item) { return item && !(item->state & MFS_GRAYED); }

void InvalidateItem(const MenuPopup& popup, int index) {
  if (index >= 0 && index < static_cast<int>(popup.items.size()))
    InvalidateRect(popup.hwnd, &popup.items[static_cast<std::size_t>(index)], FALSE);
}

void Select(MenuPopup& popup, int index) {
  if (popup.selected == index) return;
  InvalidateItem(popup, popup.selected);
  popup.selected = index;
  InvalidateItem(popup, index);
  NotifyAccessibleChanged(popup.hwnd);
}

void DestroyPopupWindow(const MenuPopup& popup) {
  if (!IsWindow(popup.hwnd)) return;
  ShowWindow(popup.hwnd, SW_HIDE);
  DestroyWindow(popup.hwnd);
}

// Closes every level below `level`.
void CloseLevelsAfter(std::size_t level) {
  auto& levels = g_tracking->levels;
  while (levels.size() > level + 1) {
    std::unique_ptr<MenuPopup> last = std::move(levels.back());
    levels.pop_back();
    DestroyPopupWindow(*last);
  }
  levels[level]->opened = -1;
}

// Where a menu of `size` goes: at the point (a sub-menu right of its
// parent, or left of it when there is no room), inside the work area.
POINT Place(SIZE size, POINT at, UINT flags, const RECT* parent) {
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  int x = at.x;
  int y = at.y;
  if (!parent) {
    if (flags & TPM_RIGHTALIGN)
      x -= size.cx;
    else if (flags & TPM_CENTERALIGN)
      x -= size.cx / 2;
    if (flags & TPM_BOTTOMALIGN)
      y -= size.cy;
    else if (flags & TPM_VCENTERALIGN)
      y -= size.cy / 2;
    // Above the point when it does not fit below.
    if (y + size.cy > work.bottom) y = at.y - size.cy;
  } else if (x + size.cx > work.right) {
    x = parent->left - size.cx;
  }
  x = std::max(static_cast<int>(work.left), std::min(x, static_cast<int>(work.right) - size.cx));
  y = std::max(static_cast<int>(work.top), std::min(y, static_cast<int>(work.bottom) - size.cy));
  return POINT{x, y};
}

bool OpenLevel(HMENU menu, POINT at, UINT flags, const RECT* parent, int positionInParent) {
  Tracking& t = *g_tracking;
  if (!(t.flags & TPM_NONOTIFY))
    SendMessageW(t.owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu),
                 MAKELPARAM(static_cast<WORD>(std::max(positionInParent, 0)), 0));
  if (!Active() || !IsMenu(menu)) return false;
  auto popup = std::make_unique<MenuPopup>();
  popup->menu = menu;
  popup->owner = t.owner;
  LayoutMenuPopup(*popup);
  MenuPopup* level = popup.get();
  t.levels.push_back(std::move(popup));
  HWND hwnd = CreateWindowExW(kMenuExStyle, kMenuWindowClass, nullptr, kMenuStyle, at.x, at.y, 0, 0,
                              t.owner, nullptr, nullptr, nullptr);
  if (!hwnd) {
    t.levels.pop_back();
    return false;
  }
  level->hwnd = hwnd;
  const int frame = 2 * MenuFrameWidth();
  const SIZE size{level->client.cx + frame, level->client.cy + frame};
  const POINT pos = Place(size, at, flags, parent);
  SetWindowPos(hwnd, HWND_TOPMOST, pos.x, pos.y, size.cx, size.cy, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  return IsWindow(hwnd);
}

int NextSelectable(const MenuPopup& popup, int step) {
  const int count = static_cast<int>(popup.items.size());
  int index = popup.selected;
  for (int tried = 0; tried < count; ++tried) {
    if (index < 0)
      index = step > 0 ? 0 : count - 1;
    else
      index = (index + step + count) % count;
    if (!IsSeparator(ItemAt(popup, index))) return index;
  }
  return popup.selected;
}

void OpenSubMenu(std::size_t level, int index, bool selectFirst) {
  MenuPopup& popup = *g_tracking->levels[level];
  const MenuItem* item = ItemAt(popup, index);
  if (!item || !item->subMenu || !IsEnabled(item)) return;
  const HMENU subMenu = item->subMenu;
  CloseLevelsAfter(level);
  RECT parent;
  GetWindowRect(popup.hwnd, &parent);
  POINT origin{0, 0};
  ClientToScreen(popup.hwnd, &origin);
  const POINT at{parent.right, origin.y + popup.items[static_cast<std::size_t>(index)].top - MenuFrameWidth()};
  if (!OpenLevel(subMenu, at, 0, &parent, index)) return;
  popup.opened = index;
  if (selectFirst) {
    MenuPopup& opened = *g_tracking->levels.back();
    Select(opened, NextSelectable(opened, 1));
  }
}

void End(UINT chosen) {
  g_tracking->done = true;
  g_tracking->chosen = chosen;
}

// Chooses the item, or opens its sub-menu.
void Activate(std::size_t level, int index, bool byKey) {
  MenuPopup& popup = *g_tracking->levels[level];
  const MenuItem* item = ItemAt(popup, index);
  if (!item || IsSeparator(item) || !IsEnabled(item)) return;
  if (item->subMenu) {
    if (popup.opened != index) OpenSubMenu(level, index, byKey);
    return;
  }
  End(item->id);
}

void Hover(std::size_t level, int index) {
  MenuPopup& popup = *g_tracking->levels[level];
  if (index < 0 || IsSeparator(ItemAt(popup, index))) {
    // The frame and separators lie on the way to an open sub-menu: it stays.
    if (popup.opened < 0) Select(popup, -1);
    return;
  }
  if (popup.opened >= 0 && popup.opened != index) CloseLevelsAfter(level);
  Select(popup, index);
  const MenuItem* item = ItemAt(popup, index);
  if (item && item->subMenu && popup.opened != index) OpenSubMenu(level, index, false);
}

// The level and item under a screen point; level -1 outside every level,
// item -1 on a level's frame.
std::pair<int, int> HitTest(POINT pt) {
  auto& levels = g_tracking->levels;
  for (int l = static_cast<int>(levels.size()) - 1; l >= 0; --l) {
    const MenuPopup& popup = *levels[static_cast<std::size_t>(l)];
    RECT wr;
    if (!GetWindowRect(popup.hwnd, &wr) || !PtInRect(&wr, pt)) continue;
    POINT local = pt;
    ScreenToClient(popup.hwnd, &local);
    for (std::size_t i = 0; i < popup.items.size(); ++i)
      if (PtInRect(&popup.items[i], local)) return {l, static_cast<int>(i)};
    return {l, -1};
  }
  return {-1, -1};
}

// The end is looked at after every message and every wait: it may come
// from whatever ran while the loop waited, with nothing left in the queue.
void RunLoop(Tracking& t) {
  MSG msg;
  while (!t.done) {
    if (!IsWindow(t.owner) || t.levels.empty() || !IsWindow(t.levels.front()->hwnd)) return;
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      backend().WaitForEvents(NextDeadline());
      continue;
    }
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

}  // namespace

MenuPopup* PopupOfWindow(HWND hwnd) {
  if (!g_tracking) return nullptr;
  for (auto& level : g_tracking->levels)
    if (level->hwnd == hwnd) return level.get();
  return nullptr;
}

void OnMenuPointer(UINT message, POINT pt) {
  if (!Active()) return;
  const auto [level, index] = HitTest(pt);
  switch (message) {
    case WM_MOUSEMOVE:
      if (level >= 0) {
        Hover(static_cast<std::size_t>(level), index);
      } else if (g_tracking->levels.back()->opened < 0) {
        Select(*g_tracking->levels.back(), -1);
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      if (level < 0)
        End(0);
      else
        Hover(static_cast<std::size_t>(level), index);
      break;
    case WM_RBUTTONUP:
      if (!(g_tracking->flags & TPM_RIGHTBUTTON)) break;
      [[fallthrough]];
    case WM_LBUTTONUP:
      if (level >= 0 && index >= 0) Activate(static_cast<std::size_t>(level), index, false);
      break;
    default:
      break;
  }
}

void OnMenuKey(UINT vk) {
  if (!Active()) return;
  const std::size_t level = g_tracking->levels.size() - 1;
  MenuPopup& popup = *g_tracking->levels.back();
  switch (vk) {
    case VK_ESCAPE:
      if (level > 0)
        CloseLevelsAfter(level - 1);
      else
        End(0);
      break;
    case VK_LEFT:
      if (level > 0) CloseLevelsAfter(level - 1);
      break;
    case VK_UP:
      Select(popup, NextSelectable(popup, -1));
      break;
    case VK_DOWN:
      Select(popup, NextSelectable(popup, 1));
      break;
    case VK_RIGHT:
      OpenSubMenu(level, popup.selected, true);
      break;
    case VK_RETURN:
      Activate(level, popup.selected, true);
      break;
    case VK_MENU:
    case VK_F10:
      End(0);
      break;
    default:
      break;
  }
}

void ActivateMenuPopupItem(HWND hwnd, int position) {
  if (!Active()) return;
  auto& levels = g_tracking->levels;
  for (std::size_t level = 0; level < levels.size(); ++level) {
    if (levels[level]->hwnd != hwnd) continue;
    if (position < 0 || position >= static_cast<int>(levels[level]->items.size())) return;
    Select(*levels[level], position);
    Activate(level, position, true);
    return;
  }
}

void OnMenuCaptureLost(HWND newCapture) {
  if (Active() && !PopupOfWindow(newCapture)) End(0);
}

}  // namespace wincore

using namespace wincore;

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  if (g_tracking || !IsMenu(menu) || !IsWindow(owner)) return FALSE;
  RegisterMenuWindowClass();
  Tracking tracking;
  tracking.owner = owner;
  tracking.flags = flags;
  g_tracking = &tracking;
  const bool notify = !(flags & TPM_NONOTIFY);
  if (notify) SendMessageW(owner, WM_ENTERMENULOOP, TRUE, 0);
  const bool shown = OpenLevel(menu, POINT{x, y}, flags, nullptr, -1);
  Core& c = core();
  if (shown) {
    HWND top = tracking.levels.front()->hwnd;
    SetCapture(top);
    c.menuKeys = top;
    RunLoop(tracking);
  }
  // Every way out (chosen, dismissed, owner gone, quit) lets go of the
  // pointer and the keys before the windows go.
  tracking.done = true;
  c.menuKeys = nullptr;
  // The menu stood between the click that opened it and the next one: that
  // next click starts afresh and is never the second half of a double click
  // (a button would take it as one and not open the menu again).
  c.lastClickWindow = nullptr;
  if (HWND capture = GetCapture(); capture && PopupOfWindow(capture)) ReleaseCapture();
  while (!tracking.levels.empty()) {
    std::unique_ptr<MenuPopup> last = std::move(tracking.levels.back());
    tracking.levels.pop_back();
    DestroyPopupWindow(*last);
  }
  g_tracking = nullptr;
  if (notify && IsWindow(owner)) SendMessageW(owner, WM_EXITMENULOOP, TRUE, 0);
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(tracking.chosen);
  if (tracking.chosen && IsWindow(owner)) PostMessageW(owner, WM_COMMAND, tracking.chosen, 0);
  return shown ? TRUE : FALSE;
}

BOOL EndMenu() {
  if (!Active()) return FALSE;
  End(0);
  return TRUE;
}
