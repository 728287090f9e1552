// The store of menus: items with text, an id or a sub-menu, type, state
// and item data.
#include "platform/window/menu_store.h"

#include <algorithm>
#include <string>

#include "platform/window/window_internal.h"

namespace wincore {

namespace {

// Keeps menus in a table in core() keyed by handle value, and builds the menu calls on two
// lookups: FindMenu turns a handle into its Menu, FindMenuItem turns a position or id into an
// item. A sub-menu is held as a handle in its parent's item, so a nested menu is reached by
// another lookup. The pointers these lookups return point into the table and an item vector, so
// they last only until that menu is erased or its items grow. Appending fills an item directly,
// while inserting places a nearly blank item and lets SetMenuItemInfoW fill in the rest.
HMENU NewMenu() {
  auto handle = NewHandleValue(kMenuTag);
  core().menus.emplace(handle, Menu{});
  return reinterpret_cast<HMENU>(handle);
}

// The id an item that opens a sub-menu reports: the sub-menu's handle
// value, as menus loaded from resources have it.
UINT PopupId(HMENU subMenu) { return static_cast<UINT>(reinterpret_cast<std::uintptr_t>(subMenu)); }

// Keeps only the state bits, since the same flags word also carries type and MF_POPUP bits.
// MF_GRAYED and MF_DISABLED are copied separately, so an item can hold either one alone.
UINT StateFromFlags(UINT flags) {
  UINT state = 0;
  if (flags & MF_GRAYED) state |= MF_GRAYED;
  if (flags & MF_DISABLED) state |= MF_DISABLED;
  if (flags & MF_CHECKED) state |= MFS_CHECKED;
  return state;
}

void CopyText(const std::u16string& text, MENUITEMINFOW* info) {
  const UINT length = static_cast<UINT>(text.size());
  // On entry cch is the buffer's capacity with the terminator; on return it is a length without
  // it. Leaving here on 0 also keeps the unsigned cch - 1 below from wrapping.
  if (!info->dwTypeData || info->cch == 0) {
    info->cch = length;
    return;
  }
  // With cch 4, the text "Copy" gives n = min(4, 3) = 3, so "Cop" and a terminator are written and
  // cch becomes 3.
  const UINT n = std::min(length, info->cch - 1);
  std::copy_n(text.data(), n, info->dwTypeData);
  info->dwTypeData[n] = 0;
  info->cch = n;
}

}  // namespace

Menu* FindMenu(HMENU menu) {
  auto& menus = core().menus;
  auto it = menus.find(reinterpret_cast<std::uintptr_t>(menu));
  return it == menus.end() ? nullptr : &it->second;
}

// By position only the given menu is looked at; by id the search goes depth first, so an item's
// sub-menu is searched before the items after it. With duplicate ids the first one met in that
// order wins.
MenuItem* FindMenuItem(HMENU menu, UINT item, bool byPosition) {
  Menu* m = FindMenu(menu);
  if (!m) return nullptr;
  if (byPosition) return item < m->items.size() ? &m->items[item] : nullptr;
  for (MenuItem& i : m->items) {
    if (i.id == item) return &i;
    if (i.subMenu)
      if (MenuItem* inner = FindMenuItem(i.subMenu, item, false)) return inner;
  }
  return nullptr;
}

void DestroyAllMenus() { core().menus.clear(); }

}  // namespace wincore

using namespace wincore;

HMENU CreatePopupMenu() { return NewMenu(); }

HMENU CreateMenu() { return NewMenu(); }

BOOL DestroyMenu(HMENU menu) {
  Menu* m = FindMenu(menu);
  if (!m) return FALSE;
  // The handles are copied out first because erasing the menu frees its items. Erasing before the
  // recursion also means that a handle met again on the way down is no longer found and ends
  // there.
  std::vector<HMENU> subMenus;
  for (const MenuItem& i : m->items)
    if (i.subMenu) subMenus.push_back(i.subMenu);
  core().menus.erase(reinterpret_cast<std::uintptr_t>(menu));
  for (HMENU sub : subMenus) DestroyMenu(sub);
  return TRUE;
}

BOOL IsMenu(HMENU menu) { return FindMenu(menu) != nullptr; }

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR idOrSubMenu, LPCWSTR text) {
  Menu* m = FindMenu(menu);
  if (!m) return FALSE;
  MenuItem item;
  item.type = flags & (MF_SEPARATOR | MF_OWNERDRAW);
  item.state = StateFromFlags(flags);
  if (flags & MF_POPUP) {
    item.subMenu = reinterpret_cast<HMENU>(idOrSubMenu);
    // A menu can't be put into itself, or a search by id would descend into it without end.
    // Nothing has been added yet, so a refusal leaves the menu unchanged.
    if (!FindMenu(item.subMenu) || item.subMenu == menu) return FALSE;
    item.id = PopupId(item.subMenu);
  } else {
    item.id = static_cast<UINT>(idOrSubMenu);
  }
  // Text given with a separator is ignored; a null text leaves the item's text empty.
  if (text && !(flags & (MF_SEPARATOR | MF_OWNERDRAW))) item.text = text;
  // An owner-drawn item appended with text keeps the pointer as its data.
  if (text && (flags & MF_OWNERDRAW)) item.data = reinterpret_cast<ULONG_PTR>(text);
  FindMenu(menu)->items.push_back(item);
  return TRUE;
}

BOOL InsertMenuItemW(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOW* info) {
  Menu* m = FindMenu(menu);
  if (!m || !info) return FALSE;
  // The end is the default place, so an id that isn't found appends. Unlike FindMenuItem, the
  // search below stays in this menu and doesn't enter sub-menus, because the new item must go into
  // this menu's own list.
  std::size_t at = m->items.size();
  if (byPosition) {
    // A position past the end is clamped: 9 in a menu of three items gives 3, which appends.
    at = std::min<std::size_t>(item, m->items.size());
  } else {
    for (std::size_t i = 0; i < m->items.size(); ++i) {
      if (m->items[i].id == item) {
        at = i;
        break;
      }
    }
  }
  MenuItem added;
  if (info->fMask & MIIM_SUBMENU) {
    // Checked before the insert, so that a refused sub-menu leaves no blank item behind.
    if (info->hSubMenu && (!FindMenu(info->hSubMenu) || info->hSubMenu == menu)) return FALSE;
    added.subMenu = info->hSubMenu;
    if (added.subMenu) added.id = PopupId(added.subMenu);
  }
  m->items.insert(m->items.begin() + static_cast<std::ptrdiff_t>(at), added);
  MENUITEMINFOW rest = *info;
  // The sub-menu and the id derived from it are already set, so only the other fields are left to
  // fill in. If the mask has MIIM_ID, wID then replaces the derived id.
  rest.fMask &= ~MIIM_SUBMENU;
  return SetMenuItemInfoW(menu, static_cast<UINT>(at), TRUE, &rest);
}

int GetMenuItemCount(HMENU menu) {
  Menu* m = FindMenu(menu);
  return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  Menu* m = FindMenu(menu);
  // The answer for a bad position is the same as for an item with a sub-menu, so a caller can't
  // tell the two apart by it.
  if (!m || position < 0 || position >= static_cast<int>(m->items.size())) return static_cast<UINT>(-1);
  const MenuItem& item = m->items[static_cast<std::size_t>(position)];
  return item.subMenu ? static_cast<UINT>(-1) : item.id;
}

HMENU GetSubMenu(HMENU menu, int position) {
  Menu* m = FindMenu(menu);
  if (!m || position < 0 || position >= static_cast<int>(m->items.size())) return nullptr;
  return m->items[static_cast<std::size_t>(position)].subMenu;
}

int GetMenuStringW(HMENU menu, UINT item, LPWSTR buffer, int maxCount, UINT flags) {
  MenuItem* i = FindMenuItem(menu, item, (flags & MF_BYPOSITION) != 0);
  if (!i) return 0;
  int length = static_cast<int>(i->text.size());
  // Without a usable buffer the full length is returned, which lets a caller size one. With a
  // buffer the result is what was copied: "Delete" with maxCount 5 gives "Dele" and 4.
  if (!buffer || maxCount <= 0) return length;
  int n = std::min(length, maxCount - 1);
  std::copy_n(i->text.data(), n, buffer);
  buffer[n] = 0;
  return n;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  MenuItem* i = FindMenuItem(menu, item, (flags & MF_BYPOSITION) != 0);
  if (!i) return static_cast<UINT>(-1);
  UINT state = i->type | i->state;
  if (i->subMenu) state |= MF_POPUP;
  // Type and state share one word here; the mask drops bits such as MFS_HILITE that are not
  // reported.
  return state & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR | MF_OWNERDRAW);
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
  MenuItem* i = FindMenuItem(menu, item, (check & MF_BYPOSITION) != 0);
  if (!i) return static_cast<DWORD>(-1);
  DWORD old = i->state & MFS_CHECKED;
  // MF_UNCHECKED is 0, so a missing MF_CHECKED clears the mark. Masking check keeps MF_BYPOSITION
  // out of the stored state.
  i->state = (i->state & ~MFS_CHECKED) | (check & MF_CHECKED);
  return old;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable) {
  MenuItem* i = FindMenuItem(menu, item, (enable & MF_BYPOSITION) != 0);
  if (!i) return -1;
  BOOL old = static_cast<BOOL>(i->state & MFS_GRAYED);
  // Both bits of MFS_GRAYED are replaced together, so MF_ENABLED, which is 0, clears grayed and
  // disabled at once.
  i->state = (i->state & ~MFS_GRAYED) | (enable & MFS_GRAYED);
  return old;
}

BOOL GetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFOW* info) {
  MenuItem* i = FindMenuItem(menu, item, byPosition != FALSE);
  if (!i || !info) return FALSE;
  const UINT mask = info->fMask;
  if (mask & (MIIM_FTYPE | MIIM_TYPE)) info->fType = i->type;
  if (mask & MIIM_STATE) info->fState = i->state;
  if (mask & MIIM_ID) info->wID = i->id;
  if (mask & MIIM_SUBMENU) info->hSubMenu = i->subMenu;
  if (mask & MIIM_DATA) info->dwItemData = i->data;
  // MIIM_TYPE asks for type and text in one, but gives text only for items that are neither
  // separators nor owner-drawn. MIIM_STRING gives the text whatever the type.
  if ((mask & MIIM_STRING) || ((mask & MIIM_TYPE) && !(i->type & (MFT_SEPARATOR | MFT_OWNERDRAW))))
    CopyText(i->text, info);
  return TRUE;
}

BOOL SetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOW* info) {
  MenuItem* i = FindMenuItem(menu, item, byPosition != FALSE);
  if (!i || !info) return FALSE;
  const UINT mask = info->fMask;
  if (mask & MIIM_SUBMENU) {
    // Comes before the first write, so a refused sub-menu leaves all fields as they were. A null
    // hSubMenu is accepted and detaches the current sub-menu without destroying it.
    if (info->hSubMenu && (!FindMenu(info->hSubMenu) || info->hSubMenu == menu)) return FALSE;
    i = FindMenuItem(menu, item, byPosition != FALSE);
    i->subMenu = info->hSubMenu;
  }
  if (mask & (MIIM_FTYPE | MIIM_TYPE)) i->type = info->fType;
  if (mask & MIIM_STATE) i->state = info->fState;
  if (mask & MIIM_ID) i->id = info->wID;
  if (mask & MIIM_DATA) i->data = info->dwItemData;
  // For MIIM_TYPE the new type decides, not the old one: a change to owner-drawn leaves the stored
  // text alone. The text is copied up to its terminator, cch is not used, and a null pointer
  // clears it.
  if ((mask & MIIM_STRING) || ((mask & MIIM_TYPE) && !(info->fType & (MFT_SEPARATOR | MFT_OWNERDRAW))))
    i->text = info->dwTypeData ? std::u16string(info->dwTypeData) : std::u16string();
  return TRUE;
}
