// The keyboard's ways through the client's windows without a pointer: Tab
// out of a page to its window's buttons and back in, the login page's first
// field ready for typing, and the assist menu opened from the keyboard.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "frame/wnd_base.h"
#include "tests/app/client_fixture.h"

namespace {

class KeyboardPathsTest : public ClientTest {
 protected:
  void Tab(bool forward = true) {
    if (!forward) screen->Key(VK_SHIFT, true);
    screen->TypeKey(VK_TAB);
    if (!forward) screen->Key(VK_SHIFT, false);
  }
  static int Stop(const CQVEWnd* window) {
    CQVEComponent* stop = window->GetWndBase().GetKeyboardStop();
    return stop ? stop->m_id : 0;
  }
  static bool FocusInside(const CWnd* window) {
    HWND focus = ::GetFocus();
    return focus && ::IsChild(window->GetSafeHwnd(), focus);
  }
};

TEST_F(KeyboardPathsTest, TabLeavesTheGamePageForTheCaptionsButtonsAndComesBackIntoIt) {
  Start();
  OpenGame();
  ASSERT_TRUE(FocusInside(game)) << "the game page has the keyboard";
  ASSERT_TRUE(GameEngine()->PageTabsOut(true));
  EXPECT_EQ(::GetFocus(), game->GetSafeHwnd());
  // The platform buttons, the assist button, then the caption's buttons
  // left to right; the hidden full-screen button is none.
  std::vector<int> visited{Stop(game)};
  for (int i = 0; i < 7; ++i) {
    Tab();
    visited.push_back(Stop(game));
  }
  EXPECT_EQ(visited, (std::vector<int>{3001, 3002, 3003, 3004, 3005, kIdMinimize, kIdMaximize, kIdClose}));
  Tab();
  EXPECT_EQ(Stop(game), 0);
  EXPECT_TRUE(FocusInside(game)) << "past the last button the page has the keyboard again";
  EXPECT_EQ(GameEngine()->FocusedEdges(), (std::vector<bool>{true})) << "at its first element";

  // And backwards.
  ASSERT_TRUE(GameEngine()->PageTabsOut(false));
  EXPECT_EQ(Stop(game), kIdClose);
  for (int i = 0; i < 7; ++i) Tab(false);
  EXPECT_EQ(Stop(game), 3001);
  Tab(false);
  EXPECT_TRUE(FocusInside(game));
  EXPECT_EQ(GameEngine()->FocusedEdges(), (std::vector<bool>{true, false})) << "at its last element";
}

TEST_F(KeyboardPathsTest, TheLoginPageLeadsToTheLaunchersButtonsAndTheyLeadBack) {
  Start();
  EXPECT_EQ(LoginEngine()->FocusedEdges(), (std::vector<bool>{true}))
      << "the loaded login page's first field is where typing goes";
  ASSERT_TRUE(LoginEngine()->PageTabsOut(true));
  EXPECT_EQ(::GetFocus(), launcher->GetSafeHwnd());
  EXPECT_EQ(Stop(launcher), 3001);
  Tab(false);
  EXPECT_EQ(Stop(launcher), 0);
  EXPECT_TRUE(FocusInside(launcher->m_loginView)) << "back in the login view";
  EXPECT_EQ(LoginEngine()->FocusedEdges(), (std::vector<bool>{true, false}));
}

TEST_F(KeyboardPathsTest, TabOutOfAPageWithNoButtonsToTakeItGoesRoundThePage) {
  Start();
  OpenGame();
  for (int id : {3000, kIdSysButtonPanel}) game->GetWndBase().FindComponent(id)->SetVisible(FALSE);
  EXPECT_FALSE(GameEngine()->PageTabsOut(true));
  EXPECT_EQ(GameEngine()->FocusedEdges(), (std::vector<bool>{true}));
  EXPECT_TRUE(FocusInside(game));
}

TEST_F(KeyboardPathsTest, TheMenuKeyAndAltDownOpenTheAssistMenuOfTheGameWindow) {
  Start();
  OpenGame();
  // Each step runs at the menu loop's first idle moment: the first item,
  // chosen with Enter.
  bool opened = false;
  const std::function<void()> chooseRefresh = [&] {
    opened = GetCapture() != nullptr;
    screen->TypeKey(VK_DOWN);
    screen->TypeKey(VK_RETURN);
  };
  screen->RunWhenIdle(chooseRefresh);
  screen->TypeKey(VK_APPS);
  Settle();
  EXPECT_TRUE(opened) << "the menu key";
  EXPECT_EQ(GameEngine()->RefreshRequests(), 1) << "刷新 chosen from the keyboard";

  opened = false;
  screen->Key(VK_MENU, true);
  screen->RunWhenIdle([&] {
    screen->Key(VK_MENU, false);
    chooseRefresh();
  });
  screen->TypeKey(VK_DOWN);
  Settle();
  EXPECT_TRUE(opened) << "Alt+Down";
  EXPECT_EQ(GameEngine()->RefreshRequests(), 2);

  // From the caption's buttons too, where the keys reach the window itself.
  ASSERT_TRUE(GameEngine()->PageTabsOut(true));
  opened = false;
  screen->RunWhenIdle([&] {
    opened = GetCapture() != nullptr;
    screen->TypeKey(VK_ESCAPE);
  });
  screen->TypeKey(VK_APPS);
  Settle();
  EXPECT_TRUE(opened);
  EXPECT_EQ(GetCapture(), nullptr) << "dismissed";
  EXPECT_EQ(GameEngine()->RefreshRequests(), 2);
}

}  // namespace
