// A small store of menus: items with text, an id or a sub-menu, and
// check / enable state.
#include <algorithm>

#include "platform/window_internal.h"

namespace wincore {

namespace {

// Null for an unknown or destroyed handle; the callers turn that into their own failure value.
Menu* FindMenu(HMENU menu) {
  auto& menus = core().menus;
  auto it = menus.find(reinterpret_cast<std::uintptr_t>(menu));
  return it == menus.end() ? nullptr : &it->second;
}

// By position, only this menu is looked at. By id, the search goes depth first through the
// sub-menus, and the first match in item order wins.
MenuItem* FindItem(HMENU menu, UINT item, UINT flags) {
  Menu* m = FindMenu(menu);
  if (!m) return nullptr;
  if (flags & MF_BYPOSITION) return item < m->items.size() ? &m->items[item] : nullptr;
  for (MenuItem& i : m->items) {
    // An entry that opens a sub-menu has no id of its own to match.
    if (!i.subMenu && i.id == item) return &i;
    if (i.subMenu)
      if (MenuItem* inner = FindItem(i.subMenu, item, flags)) return inner;
  }
  return nullptr;
}

HMENU NewMenu() {
  auto handle = NewHandleValue(kMenuTag);
  core().menus.emplace(handle, Menu{});
  return reinterpret_cast<HMENU>(handle);
}

}  // namespace

void DestroyAllMenus() { core().menus.clear(); }

}  // namespace wincore

using namespace wincore;

HMENU CreatePopupMenu() { return NewMenu(); }

HMENU CreateMenu() { return NewMenu(); }

BOOL DestroyMenu(HMENU menu) {
  Menu* m = FindMenu(menu);
  if (!m) return FALSE;
  // The handles are copied out first, because erasing the menu frees its items. A sub-menu that is
  // already gone makes the nested call return FALSE without effect.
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
  // MF_BYPOSITION says how to look an item up and is not part of its state.
  item.flags = flags & ~MF_BYPOSITION;
  if (flags & MF_POPUP) {
    item.subMenu = reinterpret_cast<HMENU>(idOrSubMenu);
    // A sub-menu must already exist; otherwise nothing is appended.
    if (!FindMenu(item.subMenu)) return FALSE;
  } else {
    item.id = idOrSubMenu;
  }
  // For separators and owner-drawn items the text argument is ignored.
  if (text && !(flags & (MF_SEPARATOR | MF_OWNERDRAW))) item.text = text;
  FindMenu(menu)->items.push_back(item);
  return TRUE;
}

int GetMenuItemCount(HMENU menu) {
  Menu* m = FindMenu(menu);
  return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  Menu* m = FindMenu(menu);
  if (!m || position < 0 || position >= static_cast<int>(m->items.size())) return static_cast<UINT>(-1);
  const MenuItem& item = m->items[static_cast<std::size_t>(position)];
  // Entries with a sub-menu report the same -1 as a bad position.
  return item.subMenu ? static_cast<UINT>(-1) : static_cast<UINT>(item.id);
}

HMENU GetSubMenu(HMENU menu, int position) {
  Menu* m = FindMenu(menu);
  if (!m || position < 0 || position >= static_cast<int>(m->items.size())) return nullptr;
  return m->items[static_cast<std::size_t>(position)].subMenu;
}

int GetMenuStringW(HMENU menu, UINT item, LPWSTR buffer, int maxCount, UINT flags) {
  MenuItem* i = FindItem(menu, item, flags);
  if (!i) return 0;
  int length = static_cast<int>(i->text.size());
  // Without a usable buffer the full length is returned, so a caller can size one.
  if (!buffer || maxCount <= 0) return length;
  // One place is kept for the terminator: 8 characters with maxCount 5 copy 4 and return 4.
  int n = std::min(length, maxCount - 1);
  std::copy_n(i->text.data(), n, buffer);
  buffer[n] = 0;
  return n;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  MenuItem* i = FindItem(menu, item, flags);
  // Distinct from 0, which is an enabled, unchecked item.
  if (!i) return static_cast<UINT>(-1);
  return i->flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR | MF_OWNERDRAW);
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
  // `check` carries both the lookup mode and the new check state.
  MenuItem* i = FindItem(menu, item, check);
  if (!i) return static_cast<DWORD>(-1);
  DWORD old = i->flags & MF_CHECKED;
  i->flags = (i->flags & ~MF_CHECKED) | (check & MF_CHECKED);
  return old;
}

