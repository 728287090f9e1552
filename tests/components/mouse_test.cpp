/*
 * Feeds mouse messages straight to buttons and checks their pressed, hover, pushed and checked
 * states together with the commands that reach the parent. RecordingPanel stores those commands in
 * order, so a test can count them and read id, code and wParam. A click is a press followed by a
 * release inside the button, and the toggle and toolbar tests build on that. In a toolbar, grouped
 * members leave their pushed state to the toolbar, which keeps one selection.
 */
#include <gtest/gtest.h>

#include "component_test_support.h"

namespace {

using component_test::AddChild;
using component_test::Click;
using component_test::RecordingPanel;
using component_test::Send;

// The press state hangs on bit 0x4: OnlyComponentsWithAPressStateClick shows that 0x1 and 0x3,
// which lack it, send no command.
constexpr DWORD kTriState = 0x7;

TEST(MouseStateTest, PressAndReleaseInsideIsOneClick) {
  RecordingPanel parent;
  auto* button = AddChild<CQVEButton>(parent, 3001, kTriState, RECT{10, 10, 30, 30});
  // Coordinates are relative to the button, so (5, 5) is inside this 20 x 20 button although it
  // stands at (10, 10) in the parent.
  Send(*button, WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
  EXPECT_TRUE(button->IsPressed());
  Send(*button, WM_LBUTTONUP, 5, 5);
  EXPECT_FALSE(button->IsPressed());
  ASSERT_EQ(parent.commands.size(), 1u);
  EXPECT_EQ(parent.commands[0].id, 3001);
  EXPECT_EQ(parent.commands[0].wParam, WPARAM{3001});
  EXPECT_EQ(parent.commands[0].code, 0);
}

TEST(MouseStateTest, ReleaseOutsideSendsNothingAndKeepsThePressedLookUntilThen) {
  RecordingPanel parent;
  auto* button = AddChild<CQVEButton>(parent, 3001, kTriState, RECT{10, 10, 30, 30});
  Send(*button, WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
  // (40, 40) is outside the button, but the button is still held, so the press lasts until the
  // release.
  Send(*button, WM_MOUSEMOVE, 40, 40, MK_LBUTTON);
  EXPECT_TRUE(button->IsPressed());
  EXPECT_EQ(button->GetDrawState(), DWORD{SKIN_STATE_PRESS});
  Send(*button, WM_LBUTTONUP, 40, 40);
  EXPECT_FALSE(button->IsPressed());
  EXPECT_TRUE(parent.commands.empty());
}

TEST(MouseStateTest, DoubleClickGivesOneClickAndOneNotification) {
  struct Case {
    DWORD style;
    size_t commands;
  };
  // The same four messages give one command without kStyleDoubleClick and two with it. The release
  // after the double click adds no second plain click in either case.
  for (const Case c : {Case{kTriState, 1}, Case{kTriState | kStyleDoubleClick, 2}}) {
    RecordingPanel parent;
    auto* button = AddChild<CQVEButton>(parent, 7, 0, RECT{0, 0, 20, 20});
    button->m_style |= c.style;
    Send(*button, WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
    Send(*button, WM_LBUTTONUP, 5, 5);
    Send(*button, WM_LBUTTONDBLCLK, 5, 5, MK_LBUTTON);
    Send(*button, WM_LBUTTONUP, 5, 5);
    ASSERT_EQ(parent.commands.size(), c.commands) << std::hex << c.style;
    EXPECT_EQ(parent.commands[0].code, 0);
    if (c.commands == 2) {
      EXPECT_EQ(parent.commands[1].code, 5);
      // The id is in the low word and the notification code in the high word. A plain click has
      // code 0, so its wParam equals the id.
      EXPECT_EQ(parent.commands[1].wParam, MAKEWPARAM(7, 5));
    }
  }
}

TEST(MouseStateTest, OnlyComponentsWithAPressStateClick) {
  for (DWORD style : {DWORD{0x1}, DWORD{0x3}}) {
    RecordingPanel parent;
    auto* button = AddChild<CQVEButton>(parent, 3002, style, RECT{0, 0, 20, 20});
    Click(*button);
    EXPECT_TRUE(parent.commands.empty()) << style;
  }
}

TEST(MouseStateTest, LeavingClearsHoverAndAnUntoggledPress) {
  RecordingPanel parent;
  auto* button = AddChild<CQVEButton>(parent, 1, kTriState, RECT{0, 0, 20, 20});
  Send(*button, CM_MOUSEENTER, 1, 1);
  EXPECT_TRUE(button->IsHover());
  EXPECT_EQ(button->GetDrawState(), DWORD{SKIN_STATE_HOVER});
  Send(*button, WM_LBUTTONDOWN, 1, 1, MK_LBUTTON);
  // Unlike a move outside with the button held, WM_MOUSELEAVE ends the press without waiting for a
  // release.
  Send(*button, WM_MOUSELEAVE);
  EXPECT_FALSE(button->IsHover());
  EXPECT_FALSE(button->IsPressed());
}

TEST(ToggleTest, PushedTypeTogglesOnEveryClickUnlessGrouped) {
  RecordingPanel parent;
  auto* pushed = AddChild<CQVEButton>(parent, 1, kTriState | kStylePushed, RECT{0, 0, 20, 20});
  Click(*pushed);
  EXPECT_TRUE(pushed->IsPushed());
  EXPECT_EQ(pushed->GetDrawState(), DWORD{SKIN_STATE_NORMAL | SKIN_STATE_PUSHED});
  Click(*pushed);
  EXPECT_FALSE(pushed->IsPushed());

  auto* member = AddChild<CQVEButton>(parent, 2, kTriState | kStylePushed, RECT{30, 0, 50, 20});
  member->m_state |= kCompGroup;
  Click(*member);
  // A grouped button does not toggle itself, but its click is still reported: two commands from
  // the first button and one from this one make three.
  EXPECT_FALSE(member->IsPushed());
  EXPECT_EQ(parent.commands.size(), 3u);
}

TEST(ToggleTest, CheckedTypeFollowsSetChecked) {
  RecordingPanel parent;
  auto* check = AddChild<CQVEButton>(parent, 1, kTriState | kStyleChecked, RECT{0, 0, 20, 20});
  Click(*check);
  EXPECT_TRUE(check->IsChecked());
  // A checked button is drawn with the press look, while a pushed one above keeps the normal look
  // and adds its flag.
  EXPECT_EQ(check->GetDrawState(), DWORD{SKIN_STATE_PRESS | SKIN_STATE_CHECKED});
  Click(*check);
  EXPECT_FALSE(check->IsChecked());
  EXPECT_EQ(check->GetDrawState(), DWORD{SKIN_STATE_NORMAL});
}

TEST(ToolBarTest, GroupMembersFormOneSelection) {
  RecordingPanel parent;
  auto* toolbar = AddChild<CQVEToolBar>(parent, 50, 0x1, RECT{0, 0, 200, 30});
  CQVEButton* members[3];
  for (int i = 0; i < 3; ++i) {
    members[i] = new CQVEButton;
    members[i]->m_id = 100 + i;
    members[i]->m_style = (members[i]->m_style & ~0xFFu) | kTriState;
    members[i]->m_align = kPlaceAnchorLeft | kPlaceAnchorTop;
    members[i]->m_state |= kCompGroup;
    toolbar->AddToolButton(members[i]);
    // Members stand 40 apart and are 30 wide: 0..30, 40..70 and 80..110.
    members[i]->SetRect(RECT{i * 40, 0, i * 40 + 30, 30});
  }
  Click(*members[0]);
  EXPECT_TRUE(members[0]->IsPushed());
  EXPECT_EQ(toolbar->m_selected, members[0]);
  Click(*members[1]);
  // Nothing here releases the first member; the toolbar does it when the selection moves on.
  EXPECT_FALSE(members[0]->IsPushed());
  EXPECT_TRUE(members[1]->IsPushed());
  ASSERT_EQ(parent.commands.size(), 2u);
  // The command carries the member's id, 100 + 1, and not the toolbar's 50.
  EXPECT_EQ(parent.commands[1].id, 101);
  // The selected member clicked again sends nothing further.
  Click(*members[1]);
  EXPECT_EQ(parent.commands.size(), 2u);
  EXPECT_TRUE(members[1]->IsPushed());
}

}  // namespace
