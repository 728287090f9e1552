// CMenuWndHook: the subclass record of one menu window. A thread hook
// (installed while a CQVEMenu lives) sees the creation of every window of
// class "#32768" and replaces its procedure with the menu window procedure
// here, which sizes, shapes and frames the window with the current menu
// skin. The previous procedure is kept in the window property
// "qvemenu_proc".
#pragma once

#include "platform/window/window.h"

class CQVEMenuSkin;

class CMenuWndHook {
 public:
  explicit CMenuWndHook(HWND hwnd) : m_hwnd(hwnd) {}
  HWND m_hwnd;

  // The skin of the most recently constructed menu; null once none lives.
  static CQVEMenuSkin* CurrentSkin();
  static void SetCurrentSkin(CQVEMenuSkin* skin);
  // The thread hook, installed once.
  static void InstallHook();
  // Removes the hook, gives every subclassed window its procedure back and
  // forgets the skin.
  static void RemoveHook();
  static bool IsHookInstalled();
  // The record of a subclassed window, or null.
  static CMenuWndHook* FindHook(HWND hwnd);

  static LRESULT HookProc(int code, WPARAM wParam, LPARAM lParam);
  static LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};
