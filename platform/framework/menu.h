// The framework's menu object over the window core's store of menus.
#pragma once

#include "platform/framework/object.h"
#include "platform/window/menu_store.h"

class CWnd;

// The framework's menu object: holds a menu handle and is the one the
// owner window's WM_MEASUREITEM and WM_DRAWITEM for its items go to.
class CMenu : public CObject {
  DECLARE_DYNAMIC(CMenu)
 public:
  CMenu() = default;
  // Destroys the menu it still holds.
  ~CMenu() override;
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  HMENU m_hMenu = nullptr;
  operator HMENU() const { return m_hMenu; }
  HMENU GetSafeHmenu() const { return m_hMenu; }

  // The object attached to the handle, or null.
  static CMenu* FromHandlePermanent(HMENU menu);
  // The attached object whose own items include the command `id`.
  static CMenu* FindPopupMenuFromID(UINT id);

  BOOL Attach(HMENU menu);
  HMENU Detach();
  BOOL CreatePopupMenu();
  BOOL DestroyMenu();

  UINT GetMenuItemCount() const;
  // The object attached to the sub-menu at that position, or null.
  CMenu* GetSubMenu(int position) const;
  BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* rect = nullptr);

  virtual void DrawItem(DRAWITEMSTRUCT* info);
  virtual void MeasureItem(MEASUREITEMSTRUCT* info);
};
