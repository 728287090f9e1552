// The open menu windows of a tracked popup menu, shared by the menu
// window class (menu_window.cpp) and the tracking loop
// (menu_tracking.cpp). Private to the platform layer.
#pragma once

#include <vector>

#include "platform/window/accessibility.h"
#include "platform/window/menu_store.h"

namespace wincore {

// One open level of a tracked menu: its window and the layout of its items.
struct MenuPopup {
  HMENU menu = nullptr;
  HWND hwnd = nullptr;
  HWND owner = nullptr;
  // Item rectangles in client coordinates, one per item position.
  std::vector<RECT> items;
  int selected = -1;
  // The item whose sub-menu is open as the next level, or -1.
  int opened = -1;
  SIZE client{0, 0};
};

// The frame the menu window draws around its items, on each side.
int MenuFrameWidth();
// Measures every item (owner-drawn ones through WM_MEASUREITEM to the
// owner) and lays them out top to bottom.
void LayoutMenuPopup(MenuPopup& popup);
// Registers the "#32768" class once.
void RegisterMenuWindowClass();
// The level shown by this window, or null.
MenuPopup* PopupOfWindow(HWND hwnd);
// Input that reached a menu window while the menu is tracked.
void OnMenuPointer(UINT message, POINT screenPoint);
void OnMenuKey(UINT virtualKey);
// The capture went elsewhere: the menu closes.
void OnMenuCaptureLost(HWND newCapture);
// The level's items as a menu inside its window's node; each item's key is
// its position plus one.
void DescribeMenuPopup(const MenuPopup& popup, AccessibleNode& window);
// Chooses the item at `position` of the level shown by `hwnd` as Enter
// would (or opens its sub-menu); nothing outside a tracked menu.
void ActivateMenuPopupItem(HWND hwnd, int position);

}  // namespace wincore
