/*
 * Checks menus built from the compiled-in resource and from markup text by reading them back
 * through the menu calls: item counts, ids, texts and nesting. Documents that do not form a menu
 * must yield null.
 */
#include "resource_ids.h"
#include "services/menu_resource.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Returns at most 31 characters, as the buffer also holds the terminator; being zeroed, it reads
// as empty if nothing is written.
std::u16string Text(HMENU menu, int position) {
  char16_t buffer[32] = {};
  GetMenuStringW(menu, static_cast<UINT>(position), buffer, 32, MF_BYPOSITION);
  return buffer;
}

TEST(MenuResource, TheAssistMenuIsCompiledIn) {
  HMENU menu = LoadMenuW(nullptr, MAKEINTRESOURCEW(ResourceId::kAssistMenu));
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(GetMenuItemCount(menu), 1);
  EXPECT_EQ(Text(menu, 0), u"辅助功能");
  HMENU assist = GetSubMenu(menu, 0);
  ASSERT_EQ(GetMenuItemCount(assist), 3);
  const UINT ids[] = {32791, 32792, 32794};
  const char16_t* texts[] = {u"刷新", u"清理缓存", u"切换账号"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(GetMenuItemID(assist, i), ids[i]);
    EXPECT_EQ(Text(assist, i), texts[i]);
  }
  // Destroys the submenu as well, so assist needs no call of its own.
  DestroyMenu(menu);
  EXPECT_EQ(LoadMenuW(nullptr, MAKEINTRESOURCEW(ResourceId::kAssistMenu + 1)), nullptr) << "no such menu";
}

TEST(MenuResource, PopupsNestAndUnusableItemsAreLeftOut) {
  HMENU menu = LoadMenuFromText(
      u"<Menu><Popup text='File'><Item id='#10' text='Open'/><Separator/>"
      u"<Popup text='Recent'><Item id='11' text='a.txt'/></Popup>"
      u"<Item id='0' text='zero'/><Item id='x1' text='bad'/><Item text='none'/><Item id='70000' text='big'/>"
      u"</Popup></Menu>");
  ASSERT_NE(menu, nullptr);
  HMENU file = GetSubMenu(menu, 0);
  // Of the popup's seven children, Open, the separator and Recent remain. The ids 0, x1 and 70000
  // and the item without an id are dropped; 70000 does not fit in 16 bits.
  ASSERT_EQ(GetMenuItemCount(file), 3);
  EXPECT_EQ(GetMenuItemID(file, 0), 16u) << "hexadecimal after #";
  EXPECT_TRUE(GetMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR);
  HMENU recent = GetSubMenu(file, 2);
  ASSERT_NE(recent, nullptr);
  EXPECT_EQ(Text(file, 2), u"Recent");
  EXPECT_EQ(GetMenuItemID(recent, 0), 11u);
  DestroyMenu(menu);
}

// Covers a different root element, markup cut off inside a tag, and empty text.
TEST(MenuResource, OtherDocumentsAreNoMenus) {
  EXPECT_EQ(LoadMenuFromText(u"<QVESkin/>"), nullptr);
  EXPECT_EQ(LoadMenuFromText(u"<Menu><Item id='1'"), nullptr);
  EXPECT_EQ(LoadMenuFromText(u""), nullptr);
}

}  // namespace
