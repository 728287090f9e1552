// Popup menus: a store of menus (items with text, an id or a sub-menu,
// type, state and item data) and TrackPopupMenu with its own modal loop
// over real menu windows of class "#32768". The framework's CMenu over
// them is in platform/framework/menu.h.
//
// Owner-drawn items are measured and drawn by the window that tracks the
// menu: it receives WM_MEASUREITEM and WM_DRAWITEM with ODT_MENU records
// (for a menu, DRAWITEMSTRUCT::hwndItem carries the HMENU).
#pragma once

#include "platform/window/window.h"

// The window class of menu windows.
inline constexpr char16_t kMenuWindowClass[] = u"#32768";

// Sent to a menu window: answers the HMENU it shows.
constexpr UINT MN_GETHMENU = 0x01E1;

// Item types and states beyond those of messages.h.
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MFS_ENABLED = 0x0000;
constexpr UINT MFS_UNCHECKED = 0x0000;
constexpr UINT MFS_HILITE = 0x0080;

struct MENUITEMINFOW {
  UINT cbSize = sizeof(MENUITEMINFOW);
  UINT fMask = 0;
  UINT fType = 0;
  UINT fState = 0;
  UINT wID = 0;
  HMENU hSubMenu = nullptr;
  ULONG_PTR dwItemData = 0;
  // MIIM_STRING: the text buffer (cch characters) on a read, the new text
  // on a write. A read with a null buffer reports the length in cch.
  LPWSTR dwTypeData = nullptr;
  UINT cch = 0;
};

// Owner-drawn items.
constexpr UINT ODT_MENU = 1;
constexpr UINT ODA_DRAWENTIRE = 0x0001;
constexpr UINT ODA_SELECT = 0x0002;
constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_GRAYED = 0x0002;
constexpr UINT ODS_DISABLED = 0x0004;
constexpr UINT ODS_CHECKED = 0x0008;

struct MEASUREITEMSTRUCT {
  UINT CtlType = 0;
  UINT CtlID = 0;
  UINT itemID = 0;
  UINT itemWidth = 0;
  UINT itemHeight = 0;
  ULONG_PTR itemData = 0;
};

struct DRAWITEMSTRUCT {
  UINT CtlType = 0;
  UINT CtlID = 0;
  UINT itemID = 0;
  UINT itemAction = 0;
  UINT itemState = 0;
  HWND hwndItem = nullptr;  // the HMENU for menu items
  HDC hDC = nullptr;
  RECT rcItem;
  ULONG_PTR itemData = 0;
};

HMENU CreatePopupMenu();
HMENU CreateMenu();
// Destroys the menu and its sub-menus.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// MF_POPUP: idOrSubMenu is the sub-menu, which then belongs to this menu.
BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR idOrSubMenu, LPCWSTR text);
BOOL InsertMenuItemW(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOW* info);
int GetMenuItemCount(HMENU menu);
// -1 for an item that opens a sub-menu.
UINT GetMenuItemID(HMENU menu, int position);
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuStringW(HMENU menu, UINT item, LPWSTR buffer, int maxCount, UINT flags);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// Both answer the previous state (MF_CHECKED, or MF_GRAYED | MF_DISABLED),
// -1 when there is no such item.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable);
// By command id, items of sub-menus are found too (an item that opens a
// sub-menu by the id it reports, the sub-menu's handle value).
BOOL GetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFOW* info);
BOOL SetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOW* info);

// Shows the popup menu at (x, y) in screen coordinates, kept inside the
// work area, and runs the menu's modal loop until an item is chosen or the
// menu is dismissed (Escape, a click outside, EndMenu). The chosen command
// is posted to `owner` as WM_COMMAND, or with TPM_RETURNCMD returned (0
// when nothing was chosen). While it runs the menu holds the pointer and
// the keyboard.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                    const RECT* reserved2);
// Ends the menu loop that runs, choosing nothing.
BOOL EndMenu();

