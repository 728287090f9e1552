// Popup menus: the item store, and TrackPopupMenu's windows and modal loop
// driven by input at screen coordinates.
#include "platform/window/accessibility.h"
#include "platform/framework/menu.h"

#include "platform/gdi/system_colors.h"
#include "platform/framework/wnd.h"
#include "tests/platform/window_test_support.h"

namespace {

TEST(Menus, PopupMenusHoldItemsAndSubMenus) {
  HMENU root = CreateMenu();
  HMENU assist = CreatePopupMenu();
  ASSERT_TRUE(AppendMenuW(assist, MF_STRING, 32791, u"刷新"));
  ASSERT_TRUE(AppendMenuW(assist, MF_SEPARATOR, 0, nullptr));
  ASSERT_TRUE(AppendMenuW(assist, MF_STRING | MF_GRAYED, 32794, u"切换账号"));
  // The item stores the sub-menu's handle, and the root now owns `assist`: destroying the root
  // below destroys both.
  ASSERT_TRUE(AppendMenuW(root, MF_POPUP, reinterpret_cast<UINT_PTR>(assist), u"辅助功能"));
  EXPECT_EQ(GetMenuItemCount(root), 1);
  EXPECT_EQ(GetSubMenu(root, 0), assist);
  EXPECT_EQ(GetMenuItemID(root, 0), static_cast<UINT>(-1)) << "a sub-menu item has no id";
  EXPECT_EQ(GetMenuItemCount(assist), 3);
  EXPECT_EQ(GetMenuItemID(assist, 2), 32794u);
  char16_t text[16];
  // Looking up by command descends into sub-menus, so the root finds 32791 although its single
  // item is the popup. The result is the number of characters copied, without the terminator.
  EXPECT_EQ(GetMenuStringW(root, 32791, text, 16, MF_BYCOMMAND), 2) << "found in the sub-menu";
  EXPECT_EQ(std::u16string(text), u"刷新");
  EXPECT_EQ(GetMenuStringW(root, 0, text, 16, MF_BYPOSITION), 4);
  EXPECT_EQ(GetMenuState(assist, 1, MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);
  EXPECT_TRUE(GetMenuState(assist, 32794, MF_BYCOMMAND) & MF_GRAYED);
  // Checking and enabling go through the same command lookup and change only the named state.
  CheckMenuItem(assist, 32791, MF_BYCOMMAND | MF_CHECKED);
  EXPECT_TRUE(GetMenuState(assist, 32791, MF_BYCOMMAND) & MF_CHECKED);
  EnableMenuItem(assist, 32794, MF_BYCOMMAND | MF_ENABLED);
  EXPECT_FALSE(GetMenuState(assist, 32794, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_TRUE(DestroyMenu(root));
  EXPECT_FALSE(IsMenu(root));
  EXPECT_FALSE(IsMenu(assist)) << "sub-menus go with their menu";
}

TEST(Menus, ItemInformationReadsAndWritesEachPart) {
  HMENU menu = CreatePopupMenu();
  HMENU sub = CreatePopupMenu();
  MENUITEMINFOW add;
  // fMask says which fields are read; the others are ignored on insertion.
  add.fMask = MIIM_ID | MIIM_STRING | MIIM_DATA | MIIM_STATE;
  add.wID = 7;
  add.dwTypeData = const_cast<char16_t*>(u"seven");
  add.dwItemData = 0x1234;
  add.fState = MFS_CHECKED;
  ASSERT_TRUE(InsertMenuItemW(menu, 0, TRUE, &add));
  MENUITEMINFOW popup;
  popup.fMask = MIIM_SUBMENU | MIIM_STRING;
  popup.hSubMenu = sub;
  popup.dwTypeData = const_cast<char16_t*>(u"more");
  // TRUE makes the number a position. Inserting at 0 moves "seven" from position 0 to 1, which is
  // where the reads below look for it.
  ASSERT_TRUE(InsertMenuItemW(menu, 0, TRUE, &popup)) << "inserted before the first item";

  MENUITEMINFOW got;
  got.fMask = MIIM_ID | MIIM_SUBMENU | MIIM_DATA | MIIM_FTYPE | MIIM_STATE | MIIM_STRING;
  ASSERT_TRUE(GetMenuItemInfoW(menu, 1, TRUE, &got));
  EXPECT_EQ(got.wID, 7u);
  EXPECT_EQ(got.hSubMenu, nullptr);
  EXPECT_EQ(got.dwItemData, 0x1234u);
  EXPECT_EQ(got.fType, MFT_STRING);
  EXPECT_EQ(got.fState, MFS_CHECKED);
  // The string was asked for with no buffer set, so only its length comes back. A caller can size
  // a buffer from this.
  EXPECT_EQ(got.cch, 5u) << "without a buffer the length is reported";
  char16_t buffer[4];
  // Four units hold three characters and the terminator, so "seven" becomes "sev". This time FALSE
  // makes the 7 a command id and not a position.
  got.dwTypeData = buffer;
  got.cch = 4;
  ASSERT_TRUE(GetMenuItemInfoW(menu, 7, FALSE, &got));
  EXPECT_EQ(std::u16string(buffer), u"sev") << "cut to the buffer";

  MENUITEMINFOW reported;
  reported.fMask = MIIM_ID | MIIM_SUBMENU;
  ASSERT_TRUE(GetMenuItemInfoW(menu, 0, TRUE, &reported));
  EXPECT_EQ(reported.hSubMenu, sub);
  // The popup was inserted without MIIM_ID. Whatever id it reports must still lead back to the
  // same item.
  MENUITEMINFOW byId;
  byId.fMask = MIIM_SUBMENU;
  EXPECT_TRUE(GetMenuItemInfoW(menu, reported.wID, FALSE, &byId)) << "a sub-menu item is found by the id it reports";
  EXPECT_EQ(byId.hSubMenu, sub);

  MENUITEMINFOW owner;
  owner.fMask = MIIM_FTYPE | MIIM_DATA;
  owner.fType = MFT_OWNERDRAW;
  owner.dwItemData = 99;
  // Only the type and the data are in the mask, so the id and the text survive. That is why the
  // item is still found as 7, with 3 characters fitting the small buffer.
  ASSERT_TRUE(SetMenuItemInfoW(menu, 1, TRUE, &owner));
  EXPECT_EQ(GetMenuState(menu, 7, MF_BYCOMMAND) & MF_OWNERDRAW, MF_OWNERDRAW);
  EXPECT_EQ(GetMenuStringW(menu, 7, buffer, 4, MF_BYCOMMAND), 3) << "the text stays";
  // The menu has two items, so position 5 misses, as does the unused command 99. Both calls must
  // report failure.
  EXPECT_FALSE(GetMenuItemInfoW(menu, 5, TRUE, &got)) << "no such position";
  EXPECT_FALSE(SetMenuItemInfoW(menu, 99, FALSE, &owner)) << "no such command";
  DestroyMenu(menu);
}

// A menu tracked from an owner window, with input injected from inside the
// menu's loop.
class Tracking : public WindowTest {
 protected:
  // The base fixture is set up first because Create depends on it. The item positions used
  // throughout are 0 One, 1 separator, 2 Gray, 3 Three and 4 More, which opens a sub-menu with
  // Inner at 0.
  void SetUp() override {
    WindowTest::SetUp();
    m_owner = Create(WS_POPUP | WS_VISIBLE, {100, 100, 700, 500});
    m_menu = CreatePopupMenu();
    AppendMenuW(m_menu, MF_STRING, 101, u"One");
    AppendMenuW(m_menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(m_menu, MF_STRING | MF_GRAYED, 102, u"Gray");
    AppendMenuW(m_menu, MF_STRING, 103, u"Three");
    m_sub = CreatePopupMenu();
    AppendMenuW(m_sub, MF_STRING, 201, u"Inner");
    AppendMenuW(m_menu, MF_POPUP, reinterpret_cast<UINT_PTR>(m_sub), u"More");
  }
  void TearDown() override {
    // This also destroys m_sub, which belongs to the item "More", so it must not be destroyed
    // separately.
    DestroyMenu(m_menu);
    WindowTest::TearDown();
  }

  // The open menu windows, the menu first.
  static std::vector<HWND> MenuWindows() {
    std::vector<HWND> out;
    // The walk goes from the topmost window down. A sub-menu lies above its parent, so inserting
    // each at the front puts the root menu at index 0 and the sub-menu at 1.
    for (HWND h = GetWindow(GetDesktopWindow(), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
      char16_t name[16] = {};
      GetClassNameW(h, name, 16);
      if (std::u16string(name) == kMenuWindowClass && IsWindowVisible(h)) out.insert(out.begin(), h);
    }
    return out;
  }
  // The screen centre of the item at `position` of the open level `level`.
  static POINT ItemPoint(int level, int position) {
    // at() throws when that level is not open, so this can only be called while the menu loop
    // runs.
    HWND hwnd = MenuWindows().at(static_cast<std::size_t>(level));
    RECT wr;
    GetWindowRect(hwnd, &wr);
    const int frame = GetSystemMetrics(SM_CXDLGFRAME);
    // Plain items are 19 high, separators 9.
    int y = wr.top + frame;
    // Adds the heights of the items above. For position 4 of the root menu that is 19 + 9 + 19 +
    // 19 = 66 below the frame.
    for (int i = 0; i < position; ++i) y += GetMenuState(GetLevelMenu(level), i, MF_BYPOSITION) & MF_SEPARATOR ? 9 : 19;
    // Five pixels down lies inside a 9-pixel separator as well as a 19-pixel item, so one offset
    // serves both.
    return POINT{(wr.left + wr.right) / 2, y + 5};
  }
  // Static helpers cannot reach the fixture's members, so Track copies the two handles into
  // statics first.
  static HMENU GetLevelMenu(int level) { return level == 0 ? s_menu : s_sub; }

  // Runs the steps one per idle moment of the menu loop, then tracks.
  UINT Track(std::vector<std::function<void()>> steps, UINT flags = TPM_RETURNCMD, POINT at = {150, 150}) {
    s_menu = m_menu;
    s_sub = m_sub;
    // TrackPopupMenu does not return until the menu closes, so the steps are queued beforehand.
    // They must include something that ends the menu, or the call would not come back.
    for (auto& step : steps) screen().RunWhenIdle(std::move(step));
    // With TPM_RETURNCMD the result is the chosen id, or 0 when the menu is dismissed; without it
    // the result only tells success.
    return static_cast<UINT>(TrackPopupMenu(m_menu, flags, at.x, at.y, 0, m_owner, nullptr));
  }
  std::function<void()> Key(UINT vk) {
    // vk is captured by value because the step runs long after Key has returned.
    return [this, vk] { screen().TypeKey(vk); };
  }

  HWND m_owner = nullptr;
  HMENU m_menu = nullptr;
  HMENU m_sub = nullptr;
  static inline HMENU s_menu = nullptr;
  static inline HMENU s_sub = nullptr;
};

TEST_F(Tracking, KeysMoveOverSeparatorsAndChooseWithEnter) {
  // Down starts at One, skips the separator, stops on Gray and then reaches Three; Up starts from
  // More at the bottom. Enter on Gray does nothing, so that row needs Escape to finish. Right
  // opens the sub-menu with Inner selected, Left returns to the parent, and Escape closes one
  // level at a time, hence two of them in the last row.
  struct Case {
    std::vector<UINT> keys;
    UINT chosen;
  } cases[] = {
      {{VK_DOWN, VK_RETURN}, 101},
      {{VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}, 103},
      {{VK_UP, VK_UP, VK_RETURN}, 103},
      {{VK_DOWN, VK_DOWN, VK_RETURN, VK_ESCAPE}, 0},
      {{VK_DOWN, VK_ESCAPE}, 0},
      {{VK_UP, VK_RIGHT, VK_RETURN}, 201},
      {{VK_UP, VK_RIGHT, VK_LEFT, VK_UP, VK_RETURN}, 103},
      {{VK_UP, VK_RIGHT, VK_ESCAPE, VK_ESCAPE}, 0},
  };
  for (const Case& c : cases) {
    std::vector<std::function<void()>> steps;
    for (UINT vk : c.keys) steps.push_back(Key(vk));
    EXPECT_EQ(Track(steps), c.chosen) << "keys: " << c.keys.size();
    EXPECT_TRUE(MenuWindows().empty());
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(screen().Grab(), nullptr) << "the grab goes on every way out";
  }
}

TEST_F(Tracking, TheMenuWindowDescribesItsItemsAndTheirSelectActionChooses) {
  AccessibleNode seen;
  HWND menuWindow = nullptr;
  // The description is taken inside the loop because the menu window is gone once Track returns.
  // Action 4 chooses the item at position 3, so the action number is one more than the position.
  const UINT chosen = Track({Key(VK_DOWN),
                             [&] {
                               menuWindow = MenuWindows().at(0);
                               seen = DescribeWindowAccessible(menuWindow);
                               PostAccessibleAction(menuWindow, 4);  // "Three"
                             }});
  EXPECT_EQ(chosen, 103u) << "the select action chooses as Enter does";
  ASSERT_EQ(seen.children.size(), 1u);
  const AccessibleNode& menu = seen.children[0];
  EXPECT_EQ(menu.role, AccessibleRole::Menu);
  struct Row {
    AccessibleRole role;
    const char16_t* name;
    bool enabled;
    bool selected;
  };
  // Down has selected One. Gray is present but disabled, and the separator counts as enabled yet
  // offers no action, which is why the check of hasAction below tests both the state and the role.
  const Row rows[] = {{AccessibleRole::MenuItem, u"One", true, true},
                      {AccessibleRole::Separator, u"", true, false},
                      {AccessibleRole::MenuItem, u"Gray", false, false},
                      {AccessibleRole::MenuItem, u"Three", true, false},
                      {AccessibleRole::MenuItem, u"More", true, false}};
  ASSERT_EQ(menu.children.size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const AccessibleNode& item = menu.children[i];
    EXPECT_EQ(item.role, rows[i].role) << i;
    EXPECT_EQ(item.name, rows[i].name) << i;
    EXPECT_EQ(item.enabled, rows[i].enabled) << i;
    EXPECT_EQ(item.selected, rows[i].selected) << i;
    EXPECT_EQ(item.hasAction, rows[i].enabled && rows[i].role != AccessibleRole::Separator) << i;
  }
  EXPECT_LT(menu.children[0].rect.bottom, menu.children[3].rect.top) << "items lie top to bottom";
}

TEST_F(Tracking, TheMenuWindowIsATopLevelOfItsOwnClassWithTheMenuGrab) {
  HWND seen = nullptr;
  RECT rect{};
  // Capture, grab and activation can only be observed while the menu is open, so these checks run
  // as a step. The rectangle is kept for comparison with Track's default point, (150, 150).
  Track({[&] {
           seen = MenuWindows().at(0);
           GetWindowRect(seen, &rect);
           EXPECT_EQ(GetCapture(), seen);
           EXPECT_EQ(screen().Grab(), seen);
           EXPECT_TRUE(screen().Native(seen)->info.popupMenu);
           EXPECT_EQ(GetActiveWindow(), m_owner) << "the menu does not take activation";
           EXPECT_EQ(reinterpret_cast<HMENU>(SendMessageW(seen, MN_GETHMENU, 0, 0)), m_menu);
         },
         Key(VK_ESCAPE)});
  EXPECT_EQ(rect.left, 150);
  EXPECT_EQ(rect.top, 150);
  EXPECT_FALSE(IsWindow(seen));
}

TEST_F(Tracking, HoverSelectsAndOpensSubMenusAndAClickChooses) {
  // Points are worked out inside each step, since ItemPoint needs the windows open at that moment.
  // Item 4 is More and item 3 is Three.
  EXPECT_EQ(Track({[&] { screen().MoveMouse(ItemPoint(0, 4)); },
                   [&] { EXPECT_EQ(MenuWindows().size(), 2u) << "hover opened the sub-menu"; },
                   [&] { screen().MoveMouse(ItemPoint(0, 0)); },
                   [&] { EXPECT_EQ(MenuWindows().size(), 1u) << "another item closed it"; },
                   [&] { screen().Click(ItemPoint(0, 3)); }}),
            103u);
  // The second step can locate level 1 only because hovering in the first has opened it.
  EXPECT_EQ(Track({[&] { screen().MoveMouse(ItemPoint(0, 4)); }, [&] { screen().Click(ItemPoint(1, 0)); }}), 201u);
  // On the way to the sub-menu the pointer crosses the parent's frame.
  EXPECT_EQ(Track({[&] { screen().MoveMouse(ItemPoint(0, 4)); },
                   [&] {
                     RECT parent;
                     GetWindowRect(MenuWindows().at(0), &parent);
                     // One pixel inside the right edge is on the frame and over no item. The
                     // height stays that of More, as on a straight path into the sub-menu.
                     screen().MoveMouse({parent.right - 1, ItemPoint(0, 4).y});
                   },
                   [&] { EXPECT_EQ(MenuWindows().size(), 2u) << "the sub-menu stays open over the frame"; },
                   [&] { screen().Click(ItemPoint(1, 0)); }}),
            201u);
}

TEST_F(Tracking, DisabledItemsAndSeparatorsAreNotChosen) {
  // Neither the click on Gray nor the one on the separator yields a command, and Escape then
  // closes the menu with 0.
  EXPECT_EQ(Track({[&] { screen().Click(ItemPoint(0, 2)); }, [&] { screen().Click(ItemPoint(0, 1)); },
                   Key(VK_ESCAPE)}),
            0u);
  // Two Downs stop on Gray, since only the separator is skipped. Enter there has no effect.
  EXPECT_EQ(Track({Key(VK_DOWN), Key(VK_DOWN), Key(VK_RETURN), Key(VK_ESCAPE)}), 0u);
}

TEST_F(Tracking, AClickOutsideDismissesWithoutReachingTheWindowThere) {
  log().Clear();
  // The point is inside the owner but well away from the menu at (150, 150). Without the menu's
  // hold on the pointer, the owner would see this click.
  EXPECT_EQ(Track({[&] { screen().Click({600, 400}); }}), 0u);
  EXPECT_EQ(log().Count(WM_LBUTTONDOWN, m_owner), 0);
  EXPECT_EQ(log().Count(WM_LBUTTONUP, m_owner), 0);
  EXPECT_EQ(screen().Grab(), nullptr);
}

TEST_F(Tracking, WithoutReturnCmdTheChoiceIsPostedToTheOwner) {
  log().Clear();
  EXPECT_TRUE(Track({Key(VK_DOWN), Key(VK_RETURN)}, 0));
  // The command is posted, not sent, so it reaches the owner only when its queue is processed.
  screen().ProcessPending();
  auto commands = log().For(m_owner, WM_COMMAND);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].wParam, 101u);
  EXPECT_EQ(log().Count(WM_ENTERMENULOOP, m_owner), 1);
  EXPECT_EQ(log().Count(WM_INITMENUPOPUP, m_owner), 1);
  EXPECT_EQ(log().Count(WM_EXITMENULOOP, m_owner), 1);

  log().Clear();
  // TPM_NONOTIFY suppresses the loop notices that the first half counted once each.
  Track({Key(VK_ESCAPE)}, TPM_NONOTIFY);
  screen().ProcessPending();
  EXPECT_EQ(log().Count(WM_COMMAND, m_owner), 0) << "dismissed: no command";
  EXPECT_EQ(log().Count(WM_ENTERMENULOOP, m_owner), 0) << "TPM_NONOTIFY";
}

TEST_F(Tracking, TheMenuEndsWhenItsOwnerGoesOrTheCaptureMoves) {
  EXPECT_EQ(Track({Key(VK_DOWN), [&] { DestroyWindow(m_owner); }}), 0u);
  EXPECT_TRUE(MenuWindows().empty());
  EXPECT_EQ(screen().Grab(), nullptr);

  // The first part destroyed the owner, and the next two need a live one to track from.
  m_owner = Create(WS_POPUP | WS_VISIBLE, {100, 100, 700, 500});
  EXPECT_EQ(Track({Key(VK_DOWN), [&] { SetCapture(m_owner); }}), 0u) << "another window took the pointer";
  EXPECT_TRUE(MenuWindows().empty());
  // The owner still holds the capture it took to end the menu; it is given back before the next
  // one opens.
  ReleaseCapture();

  EXPECT_EQ(Track({Key(VK_DOWN), [&] { EXPECT_TRUE(EndMenu()); }}), 0u);
  EXPECT_FALSE(EndMenu()) << "no menu is open";
}

TEST_F(Tracking, TheMenuStaysInsideTheWorkArea) {
  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  RECT menuRect{}, subRect{};
  // Up selects More and Right opens the sub-menu, so both rectangles can be read together; one
  // Escape per level then closes them.
  Track({Key(VK_UP), Key(VK_RIGHT),
         [&] {
           GetWindowRect(MenuWindows().at(0), &menuRect);
           GetWindowRect(MenuWindows().at(1), &subRect);
         },
         Key(VK_ESCAPE), Key(VK_ESCAPE)},
        TPM_RETURNCMD, POINT{work.right - 5, work.bottom - 5});
  EXPECT_LE(menuRect.right, work.right);
  EXPECT_LE(menuRect.bottom, work.bottom) << "shown above the point";
  // Five pixels from the corner there is no room below, so the menu's bottom edge sits on the
  // point itself instead of its top edge.
  EXPECT_EQ(menuRect.bottom, work.bottom - 5);
  EXPECT_EQ(subRect.right, menuRect.left) << "the sub-menu goes left of its parent at the right edge";
  EXPECT_GE(subRect.left, work.left);
}

// COLORREF keeps red in its lowest byte, while the pixels have red at bits 16 to 23 under a full
// alpha. RGB(0x12, 0x34, 0x56) becomes 0xFF123456.
std::uint32_t Argb(COLORREF c) { return 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

TEST_F(Tracking, AnUnskinnedMenuDrawsItsFrameItemsAndSelection) {
  std::uint32_t frame = 0, selected = 0, plain = 0, beforeLine = 0, line = 0;
  Track({Key(VK_DOWN),
         [&] {
           HWND menu = MenuWindows().at(0);
           const int f = GetSystemMetrics(SM_CXDLGFRAME);
           // Samples are in window coordinates, so f, the frame width, is added to reach the
           // items. With One 19 high, the separator covers f + 19 to f + 27 and its line is at f +
           // 23; Gray starts at f + 28, and `plain` lies 2 pixels into it.
           frame = screen().PixelAt(menu, 0, 10);
           selected = screen().PixelAt(menu, f + 2, f + 2);
           plain = screen().PixelAt(menu, f + 2, f + 19 + 9 + 2);
           // One pixel left of the line's start, on the same row, must still be background.
           beforeLine = screen().PixelAt(menu, f + 1, f + 19 + 4);
           line = screen().PixelAt(menu, f + 2, f + 19 + 4);
         },
         Key(VK_ESCAPE)});
  EXPECT_EQ(frame, Argb(GetSysColor(COLOR_BTNSHADOW)));
  EXPECT_EQ(selected, Argb(GetSysColor(COLOR_HIGHLIGHT)));
  EXPECT_EQ(plain, Argb(GetSysColor(COLOR_MENU)));
  EXPECT_EQ(beforeLine, Argb(GetSysColor(COLOR_MENU)));
  EXPECT_EQ(line, Argb(GetSysColor(COLOR_BTNSHADOW))) << "the separator line, 2 pixels in";
}

TEST_F(Tracking, OwnerDrawnItemsAreMeasuredAndDrawnByTheOwner) {
  MENUITEMINFOW owner;
  owner.fMask = MIIM_FTYPE | MIIM_DATA;
  owner.fType = MFT_OWNERDRAW;
  owner.dwItemData = 55;
  SetMenuItemInfoW(m_menu, 0, TRUE, &owner);
  // The structures are copied because the pointer in lParam is good only while the message is
  // handled.
  std::vector<DRAWITEMSTRUCT> drawn;
  SetHandler(m_owner, [&](HWND, UINT m, WPARAM, LPARAM l, LRESULT* result) {
    if (m == WM_MEASUREITEM) {
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
      EXPECT_EQ(mis->CtlType, ODT_MENU);
      EXPECT_EQ(mis->itemData, 55u);
      // The size written back sets the item's row, which the client size and rcItem are checked
      // against below.
      mis->itemWidth = 300;
      mis->itemHeight = 40;
      *result = TRUE;
      return true;
    }
    if (m == WM_DRAWITEM) {
      drawn.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(l));
      *result = TRUE;
      return true;
    }
    return false;
  });
  RECT client{};
  Track({[&] { GetClientRect(MenuWindows().at(0), &client); }, Key(VK_DOWN), Key(VK_ESCAPE)});
  EXPECT_GE(client.right, 300);
  // The measured item takes 40, the separator 9, and Gray, Three and More 19 each: 106 in all. The
  // width is only a lower bound, as the menu may add to what the owner asked for.
  EXPECT_EQ(client.bottom, 40 + 9 + 19 * 3);
  ASSERT_GE(drawn.size(), 2u);
  EXPECT_EQ(drawn.front().itemID, 101u);
  // For menus hwndItem carries the menu handle, not a window.
  EXPECT_EQ(drawn.front().hwndItem, reinterpret_cast<HWND>(m_menu));
  EXPECT_EQ(drawn.front().rcItem.bottom, 40);
  // The first drawing happens on opening, before Down has selected anything, and the last one
  // after it.
  EXPECT_EQ(drawn.front().itemState & ODS_SELECTED, 0u);
  EXPECT_EQ(drawn.back().itemState & ODS_SELECTED, ODS_SELECTED) << "redrawn selected after Down";
}

}  // namespace

namespace {

// A menu object that records what its owner window routed to it.
class CRecordingMenu : public CMenu {
 public:
  // The size has to be filled in here, since these items have no text to derive it from. The ids
  // are stored in call order, so repeated calls would show as well.
  void MeasureItem(MEASUREITEMSTRUCT* info) override {
    measured.push_back(info->itemID);
    info->itemWidth = 120;
    info->itemHeight = 30;
  }
  void DrawItem(DRAWITEMSTRUCT* info) override { drawn.push_back(info->itemID); }
  std::vector<UINT> measured;
  std::vector<UINT> drawn;
};

class MenuObjects : public WindowTest {};

TEST_F(MenuObjects, TheOwnerWindowRoutesItsMenuItemsToTheMenuObject) {
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, u"owner", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
  CRecordingMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  // The handle maps back to its object, which lets the owner find the C++ menu behind a message
  // that carries only ids and handles.
  EXPECT_EQ(CMenu::FromHandlePermanent(menu), &menu);
  AppendMenuW(menu, MF_OWNERDRAW, 5, nullptr);
  AppendMenuW(menu, MF_OWNERDRAW, 6, nullptr);
  // Queued before tracking, which blocks until this Escape closes the menu.
  screen().RunWhenIdle([&] { screen().TypeKey(VK_ESCAPE); });
  menu.TrackPopupMenu(TPM_RETURNCMD, 10, 10, &owner);
  // Each item is measured once and drawn once, in menu order; no selection is made that would
  // cause a redraw.
  EXPECT_EQ(menu.measured, (std::vector<UINT>{5, 6}));
  EXPECT_EQ(menu.drawn, (std::vector<UINT>{5, 6}));

  // Detach ends the mapping and the object's ownership but leaves the menu itself alive. `holder`
  // then takes it over and destroys it at the end of its scope, and a second Attach is refused
  // because it already holds one.
  HMENU handle = menu.Detach();
  EXPECT_EQ(CMenu::FromHandlePermanent(handle), nullptr);
  EXPECT_TRUE(IsMenu(handle)) << "a detached menu stays";
  CMenu holder;
  ASSERT_TRUE(holder.Attach(handle));
  EXPECT_FALSE(holder.Attach(handle)) << "one menu per object";
  owner.DestroyWindow();
}

TEST_F(MenuObjects, AMenuObjectDestroysTheMenuItHolds) {
  // Declared outside the block so that the handle value outlives the object. It can then be tested
  // after the destructor has run.
  HMENU handle = nullptr;
  {
    CMenu menu;
    menu.CreatePopupMenu();
    handle = menu;
  }
  EXPECT_FALSE(IsMenu(handle));
}

}  // namespace
