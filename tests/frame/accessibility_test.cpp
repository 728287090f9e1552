// What a skinned window tells assistive technology: its shown components as
// accessible nodes, kept up to date, and their click action.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "components/accessible_tree.h"
#include "components/component.h"
#include "frame/message_box.h"
#include "frame/wnd.h"
#include "platform/window/accessibility.h"
#include "tests/frame/frame_test_support.h"

namespace {

using frame_test::HeadlessTest;
using frame_test::RecordingWnd;

// Loads one skinned window from this frame and compares the tree DescribeWindowAccessible builds
// with the components declared here. Further tests change components, post actions by key, and
// look at tool windows and a message box. Each description is a fresh tree, so a test describes
// the window again after a change. Posted actions wait until the screen's pending work is
// processed. The order of the elements matters as well, since the panel is looked up by its index
// among the root's children.
const std::u16string kFrame =
    u"<QVEFrame><QVEWindow size=\"400,300\" minsize=\"10,10\">"
    u"<Label class=\"CQVELabel\" id=\"1\" align=\"1,1,0,0\" bound=\"0,0,100,20\">"
    u"<TextArea><Text string=\"Account\"/></TextArea></Label>"
    u"<Button class=\"CQVEButton\" id=\"2\" align=\"1,1,0,0\" bound=\"0,30,60,50\" affected-style=\"tri-state\">"
    u"<TextArea><Text string=\"&amp;Play\"/></TextArea></Button>"
    u"<Button class=\"CQVEButton\" id=\"3\" align=\"1,1,0,0\" bound=\"70,30,90,50\" affected-style=\"tri-state\">"
    u"<Tip show=\"true\"><Title string=\"Help\"/></Tip></Button>"
    u"<Button class=\"CQVEButton\" name=\"Close\" id=\"4\" align=\"1,1,0,0\" bound=\"100,30,120,50\" affected-style=\"tri-state\"/>"
    u"<Button class=\"CQVECheckButton\" id=\"5\" align=\"1,1,0,0\" bound=\"0,60,80,80\" affected-style=\"tri-state\">"
    u"<TextArea><Text string=\"Remember\"/></TextArea></Button>"
    u"<Button class=\"CQVEButton\" name=\"Hidden\" id=\"6\" align=\"1,1,0,0\" bound=\"0,90,20,110\" visible=\"false\"/>"
    u"<Button class=\"CQVEButton\" name=\"Mute\" id=\"9\" align=\"1,1,0,0\" bound=\"100,60,120,80\" "
    u"affected-type=\"checked\" affected-style=\"tri-state\"/>"
    u"<Button class=\"CQVEButton\" id=\"10\" align=\"1,1,0,0\" bound=\"130,30,190,50\" affected-style=\"tri-state\">"
    u"<TextArea><Text prefix=\"noprefix\" string=\"R&amp;D\"/></TextArea></Button>"
    u"<Panel class=\"CQVEPanel\" id=\"7\" align=\"1,1,0,0\" bound=\"0,120,200,160\">"
    u"<Button class=\"CQVEButton\" name=\"Inner\" id=\"8\" align=\"1,1,0,0\" bound=\"10,5,30,25\" affected-style=\"tri-state\"/>"
    u"</Panel>"
    u"</QVEWindow></QVEFrame>";

// Searches depth first, the node itself before its children, and returns the first match or null.
// The pointer leads into the tree passed in, so that tree has to outlive it; a second node with
// the same name would never be found.
const AccessibleNode* Named(const AccessibleNode& node, const std::u16string& name) {
  if (node.name == name) return &node;
  for (const AccessibleNode& child : node.children)
    if (const AccessibleNode* found = Named(child, name)) return found;
  return nullptr;
}

class AccessibilityTest : public HeadlessTest {
 protected:
  void SetUp() override { ASSERT_TRUE(Open(wnd, kFrame)); }
  void TearDown() override { wnd.DestroyWindow(); }
  HWND Hwnd() const { return wnd.GetSafeHwnd(); }
  CQVEComponent* Find(int id) const { return wnd.GetWndBase().FindComponent(id); }
  // A running count kept by the headless native window, so tests compare it before and after a
  // change instead of expecting a fixed value.
  int Changes() const { return screen->Native(Hwnd())->accessibleChanges; }

  RecordingWnd wnd;
};

TEST_F(AccessibilityTest, ShownComponentsAreDescribedWithRoleNameStatesAndAction) {
  const AccessibleNode root = DescribeWindowAccessible(Hwnd());
  EXPECT_EQ(root.role, AccessibleRole::Frame);
  EXPECT_EQ(root.name, u"Sample") << "the window is read by its title";
  struct Row {
    const char16_t* name;
    AccessibleRole role;
    bool action;
    bool checkable;
  };
  const Row rows[] = {
      {u"Account", AccessibleRole::Label, false, false},
      {u"Play", AccessibleRole::PushButton, true, false},     // its text, mnemonic dropped
      {u"Help", AccessibleRole::PushButton, true, false},     // image-only: its tip
      {u"Close", AccessibleRole::PushButton, true, false},    // no tip: its frame's name
      {u"Remember", AccessibleRole::CheckBox, true, true},
      {u"Mute", AccessibleRole::ToggleButton, true, true},
      {u"R&D", AccessibleRole::PushButton, true, false},      // drawn as it is, read so
      {u"Inner", AccessibleRole::PushButton, true, false},    // inside a panel
  };
  // The lookup by name is itself the check of the name, so a wrongly named component fails the
  // null assertion before its role is read.
  for (const Row& row : rows) {
    const AccessibleNode* node = Named(root, row.name);
    ASSERT_NE(node, nullptr) << Utf16ToUtf8(row.name);
    EXPECT_EQ(node->role, row.role) << Utf16ToUtf8(row.name);
    EXPECT_EQ(node->hasAction, row.action) << Utf16ToUtf8(row.name);
    EXPECT_EQ(node->checkable, row.checkable) << Utf16ToUtf8(row.name);
    EXPECT_TRUE(node->enabled);
  }
  EXPECT_EQ(Named(root, u"Hidden"), nullptr) << "a hidden component is not described";
  // Nine components are declared directly in the window. The hidden one is left out, which gives
  // eight, and Inner counts under its panel. The panel is declared last, hence index 7.
  ASSERT_EQ(root.children.size(), 8u);
  const AccessibleNode& panel = root.children[7];
  EXPECT_EQ(panel.role, AccessibleRole::Panel);
  ASSERT_EQ(panel.children.size(), 1u);
  const RECT inner = panel.children[0].rect;
  // Subtracting the panel's origin gives Inner's bound only if both rectangles share one origin.
  // Were Inner relative to its panel, the panel's top of 120 would make the second value 5 - 120 =
  // -115.
  EXPECT_EQ((POINT{inner.left - panel.rect.left, inner.top - panel.rect.top}), (POINT{10, 5}))
      << "in window coordinates, as its panel";
  EXPECT_EQ((SIZE{inner.right - inner.left, inner.bottom - inner.top}), (SIZE{20, 20}));
}

TEST_F(AccessibilityTest, ChangesAreToldAndShowInTheNextDescription) {
  struct Step {
    const char* what;
    std::function<void()> change;
    std::function<bool(const AccessibleNode&)> shows;
  };
  // The steps run in order on the same window and their effects add up, so a new step must not
  // rename or hide a component that a later one looks up.
  const Step steps[] = {
      {"disabled", [&] { Find(2)->SetEnable(FALSE); },
       [](const AccessibleNode& r) { return !Named(r, u"Play")->enabled; }},
      {"shown", [&] { Find(6)->SetVisible(TRUE); },
       [](const AccessibleNode& r) { return Named(r, u"Hidden") != nullptr; }},
      {"text", [&] { Find(1)->SetText(u"Login"); },
       [](const AccessibleNode& r) { return Named(r, u"Login") && !Named(r, u"Account"); }},
      {"checked", [&] { Find(9)->SetChecked(TRUE); },
       [](const AccessibleNode& r) { return Named(r, u"Mute")->checked && Named(r, u"Mute")->pressed; }},
      {"focused", [&] { Find(4)->SetFocus(); },
       [](const AccessibleNode& r) { return Named(r, u"Close")->focused; }},
  };
  for (const Step& step : steps) {
    const int before = Changes();
    step.change();
    // Greater than, not exactly one more: a single change may be told more than once.
    EXPECT_GT(Changes(), before) << step.what;
    // The temporary tree lives until the end of this full expression, long enough for the pointers
    // Named returns inside the check.
    EXPECT_TRUE(step.shows(DescribeWindowAccessible(Hwnd()))) << step.what;
  }
}

TEST_F(AccessibilityTest, TheActionClicksFromTheLoopAndSkipsWhatCannotBeClicked) {
  // Posting only queues the action. The command list has to be still empty here and filled after
  // ProcessPending, so a caller is not re-entered by the click's effects.
  PostAccessibleAction(Hwnd(), AccessibleKey(*Find(2)));
  EXPECT_TRUE(wnd.commands.empty()) << "not inside the caller";
  screen->ProcessPending();
  ASSERT_EQ(wnd.commands.size(), 1u);
  EXPECT_EQ(wnd.commands[0], 2u);

  // A checked-type button: the action toggles it as a click does.
  screen->Click(CentreOf(wnd, 9));
  EXPECT_TRUE(Find(9)->IsChecked());
  PostAccessibleAction(Hwnd(), AccessibleKey(*Find(9)));
  screen->ProcessPending();
  EXPECT_FALSE(Find(9)->IsChecked());
  // The list has not been cleared since the start: 2 from the first action, 9 from the mouse click
  // and 9 again from the action that unchecked it.
  EXPECT_EQ(wnd.commands, (std::vector<UINT>{2, 9, 9}));

  wnd.commands.clear();
  // Disabled before the action is posted, so this covers a component that is already unclickable,
  // not one that changes while the action waits.
  Find(2)->SetEnable(FALSE);
  PostAccessibleAction(Hwnd(), AccessibleKey(*Find(2)));
  PostAccessibleAction(Hwnd(), AccessibleKey(*Find(6)));  // hidden
  // A key that matches no component has to be ignored when the queue runs, as a stale key would be
  // after its component has gone.
  PostAccessibleAction(Hwnd(), 12345);                    // no component
  screen->ProcessPending();
  EXPECT_TRUE(wnd.commands.empty());
}

TEST_F(AccessibilityTest, AnOwnedToolWindowTakesItsOwnersNameAndAShadowIsPassedOver) {
  struct Row {
    DWORD exStyle;
    AccessibleRole role;
    const char16_t* name;
  };
  // The two rows differ only in WS_EX_TRANSPARENT, so that bit alone turns a named window into an
  // ignored, nameless one.
  const Row rows[] = {{WS_EX_TOOLWINDOW, AccessibleRole::Window, u"Sample"},
                      {WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT, AccessibleRole::Ignored, u""}};
  for (const Row& row : rows) {
    CQVEWnd tool;
    ASSERT_TRUE(tool.GetWndBase().LoadFrame(
        u"<QVEFrame><QVEWindow size=\"50,50\" minsize=\"10,10\"/></QVEFrame>", nullptr));
    // The title is empty and the main window is passed as the parent of a popup, which makes it
    // the owner. The name "Sample" can therefore come only from there.
    ASSERT_TRUE(tool.CreateEx(row.exStyle, u"QveToolWnd", u"", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, Hwnd(),
                              nullptr));
    const AccessibleNode node = DescribeWindowAccessible(tool.GetSafeHwnd());
    EXPECT_EQ(node.role, row.role);
    EXPECT_EQ(node.name, row.name);
    // Destroyed in each pass, before the local object goes out of scope and while its owner still
    // exists.
    tool.DestroyWindow();
  }
}

TEST_F(AccessibilityTest, TheMessageBoxIsAnAlertWithItsTextAndButtons) {
  CQVEMessageBox box;
  box.m_text = u"Leave the game?";
  box.m_type = MB_YESNO;
  ASSERT_TRUE(box.LoadMessageFrame(nullptr));
  AccessibleNode seen;
  // Has to be registered before DoModal, which does not return until the modal loop ends. The
  // callback runs inside that loop, describes the box while it is on screen and then ends the
  // loop; without EndModalLoop the test would hang.
  screen->RunWhenIdle([&] {
    // Stored in a variable outside the callback, so the tree can be checked after the box has
    // closed.
    seen = DescribeWindowAccessible(box.GetSafeHwnd());
    box.EndModalLoop(IDNO);
  });
  box.DoModal(&wnd, u"Question", -1, -1, MLF_SHOWONIDLE);
  EXPECT_EQ(seen.role, AccessibleRole::Alert);
  EXPECT_EQ(seen.name, u"Question");
  EXPECT_NE(Named(seen, u"Leave the game?"), nullptr);
  // The labels of the two MB_YESNO buttons, yes and no. The one checked for absence below is the
  // OK button.
  for (const char16_t* button : {u"是", u"否"}) {
    const AccessibleNode* node = Named(seen, button);
    ASSERT_NE(node, nullptr) << Utf16ToUtf8(button);
    EXPECT_EQ(node->role, AccessibleRole::PushButton);
  }
  EXPECT_EQ(Named(seen, u"确定"), nullptr) << "buttons the type does not show stay out";
}

TEST(AccessibleText, DropsMnemonicsAndAccelerators) {
  struct Row {
    const char16_t* text;
    const char16_t* read;
  };
  // A single ampersand marks the next letter and is dropped, a doubled one stands for a real
  // ampersand, and a tab starts the accelerator, which is cut off with everything after it. A
  // trailing ampersand with no letter to mark goes too, and empty text stays empty.
  const Row rows[] = {{u"&File", u"File"}, {u"Save\tCtrl+S", u"Save"}, {u"A&&B", u"A&B"}, {u"End&", u"End"}, {u"", u""}};
  for (const Row& row : rows) EXPECT_EQ(AccessibleText(row.text), row.read) << Utf16ToUtf8(row.text);
}

}  // namespace
