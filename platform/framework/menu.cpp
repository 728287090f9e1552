// The framework's menu objects, by handle.
#include "platform/framework/menu.h"

#include <unordered_map>

#include "platform/framework/wnd.h"
#include "platform/window/window_internal.h"

using namespace wincore;

IMPLEMENT_DYNAMIC(CMenu, CObject)

namespace {

std::unordered_map<HMENU, CMenu*>& PermanentMenus() {
  static std::unordered_map<HMENU, CMenu*> map;
  return map;
}

}  // namespace

CMenu::~CMenu() { DestroyMenu(); }

CMenu* CMenu::FromHandlePermanent(HMENU menu) {
  auto& map = PermanentMenus();
  auto it = map.find(menu);
  return it == map.end() ? nullptr : it->second;
}

CMenu* CMenu::FindPopupMenuFromID(UINT id) {
  for (auto& entry : PermanentMenus()) {
    Menu* m = FindMenu(entry.first);
    if (!m) continue;
    for (const MenuItem& item : m->items)
      if (item.id == id) return entry.second;
  }
  return nullptr;
}

BOOL CMenu::Attach(HMENU menu) {
  if (m_hMenu || !menu || !IsMenu(menu)) return FALSE;
  m_hMenu = menu;
  PermanentMenus()[menu] = this;
  return TRUE;
}

HMENU CMenu::Detach() {
  HMENU menu = m_hMenu;
  if (menu) PermanentMenus().erase(menu);
  m_hMenu = nullptr;
  return menu;
}

BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }

BOOL CMenu::DestroyMenu() {
  HMENU menu = Detach();
  return menu ? ::DestroyMenu(menu) : FALSE;
}

UINT CMenu::GetMenuItemCount() const { return static_cast<UINT>(::GetMenuItemCount(m_hMenu)); }

CMenu* CMenu::GetSubMenu(int position) const { return FromHandlePermanent(::GetSubMenu(m_hMenu, position)); }

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* rect) {
  return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner ? owner->GetSafeHwnd() : nullptr, rect);
}

void CMenu::DrawItem(DRAWITEMSTRUCT*) {}

void CMenu::MeasureItem(MEASUREITEMSTRUCT*) {}
