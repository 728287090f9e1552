/*
 * Builds a two-level menu through the Win32 menu calls, reads it back by position and by command
 * id, and then destroys the root to see the popup go with it.
 */
#include "platform/window.h"

#include <gtest/gtest.h>

namespace {

TEST(Menus, PopupMenusHoldItemsAndSubMenus) {
  HMENU root = CreateMenu();
  HMENU assist = CreatePopupMenu();
  ASSERT_TRUE(AppendMenuW(assist, MF_STRING, 32791, u"刷新"));
  ASSERT_TRUE(AppendMenuW(assist, MF_SEPARATOR, 0, nullptr));
  ASSERT_TRUE(AppendMenuW(assist, MF_STRING | MF_GRAYED, 32794, u"切换账号"));
  // With MF_POPUP the third argument carries the sub-menu's handle in place of a command id, which
  // is why the id read back below is -1.
  ASSERT_TRUE(AppendMenuW(root, MF_POPUP, reinterpret_cast<UINT_PTR>(assist), u"辅助功能"));
  EXPECT_EQ(GetMenuItemCount(root), 1);
  EXPECT_EQ(GetSubMenu(root, 0), assist);
  EXPECT_EQ(GetMenuItemID(root, 0), static_cast<UINT>(-1)) << "a sub-menu item has no id";
  EXPECT_EQ(GetMenuItemCount(assist), 3);
  EXPECT_EQ(GetMenuItemID(assist, 2), 32794u);
  char16_t text[16];
  // The returned length leaves out the terminating null, so the two characters give 2.
  EXPECT_EQ(GetMenuStringW(root, 32791, text, 16, MF_BYCOMMAND), 2) << "found in the sub-menu";
  EXPECT_EQ(std::u16string(text), u"刷新");
  EXPECT_EQ(GetMenuStringW(root, 0, text, 16, MF_BYPOSITION), 4);
  EXPECT_EQ(GetMenuState(assist, 1, MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);
  EXPECT_TRUE(GetMenuState(assist, 32794, MF_BYCOMMAND) & MF_GRAYED);
  CheckMenuItem(assist, 32791, MF_BYCOMMAND | MF_CHECKED);
  EXPECT_TRUE(GetMenuState(assist, 32791, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_TRUE(DestroyMenu(root));
  EXPECT_FALSE(IsMenu(root));
  EXPECT_FALSE(IsMenu(assist)) << "sub-menus go with their menu";
}

}  // namespace
