// CQVEMenu: a popup menu drawn with the menu skin. Every item of the menu
// (and of its sub-menus) becomes owner-drawn, with a CQVEMenuItem record as
// its item data, and is measured and drawn from the skin's metrics,
// colours, font and elements. While any CQVEMenu lives, a thread hook
// subclasses the menu windows to give them the skin's frame (CMenuWndHook).
#pragma once

#include <memory>
#include <vector>

#include "platform/framework/menu.h"

class CQVEMenu;
class CQVEMenuSkin;

// The record attached to each converted item.
struct CQVEMenuItem {
  UINT id = 0;         // the command id; the reported id for a sub-menu item
  std::int32_t kind = -1;  // -1 a command item, 0 an item that opens a sub-menu
  UINT reserved = 0;
  std::unique_ptr<CQVEMenu> subMenu;
};

class CQVEMenu : public CMenu {
  DECLARE_DYNAMIC(CQVEMenu)
 public:
  // Makes `skin` the current menu skin and installs the hook when none is.
  explicit CQVEMenu(CQVEMenuSkin* skin);
  // The last menu object to go takes the hook and every subclass with it.
  ~CQVEMenu() override;

  // Loads the assist menu (ResourceId::kAssistMenu), attaches and converts it.
  BOOL LoadSkinnedMenu();
  // Makes every item of one level owner-drawn, recursing into sub-menus.
  void ConvertMenu(HMENU menu);
  void DrawItem(DRAWITEMSTRUCT* info) override;
  void MeasureItem(MEASUREITEMSTRUCT* info) override;
  virtual CQVEMenu* CreateSubMenu();

  const std::vector<std::unique_ptr<CQVEMenuItem>>& Items() const { return m_items; }
  // Menu objects alive now.
  static long LiveCount();

 private:
  std::vector<std::unique_ptr<CQVEMenuItem>> m_items;
  CQVEMenuSkin* m_skin;
};
