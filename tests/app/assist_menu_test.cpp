// The game window's assist menu: opened under its button by a click, and
// its three commands.
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/clear_cache_dlg.h"
#include "platform/framework/menu.h"
#include "tests/app/client_fixture.h"

namespace {

// Drives the menu from queued steps, because the test body cannot act while the menu's own loop
// runs. `game` must be set, so OpenGame comes before ClickAssist.
class AssistMenuTest : public ClientTest {
 protected:
  // Clicks the assist button; the steps run inside the menu's loop.
  void ClickAssist(std::vector<std::function<void()>> steps) {
    // Queued before the click, so that the steps are already waiting when the menu opens and its
    // loop goes idle.
    for (auto& step : steps) screen->RunWhenIdle(std::move(step));
    screen->Click(Centre(game, kAssistMenuCommand));
    Settle();
  }
  // Returns a step that types the key when it is run, not when Key is called.
  std::function<void()> Key(UINT vk) {
    return [this, vk] { screen->TypeKey(vk); };
  }
};

TEST_F(AssistMenuTest, TheButtonOpensTheAssistMenuUnderItself) {
  Start();
  OpenGame();
  RECT button{};
  game->GetWndBase().FindComponent(kAssistMenuCommand)->GetScreenRect(&button);
  RECT menuRect{};
  std::vector<std::u16string> texts;
  // The menu window can be inspected just while it is open, so the first step copies its place and
  // texts into locals and the checks follow after Escape has closed it.
  ClickAssist({[&] {
                 HWND menuWindow = GetCapture();
                 // A failed ASSERT leaves this step alone; the queued Escape still closes the
                 // menu.
                 ASSERT_NE(menuWindow, nullptr) << "the menu holds the pointer";
                 GetWindowRect(menuWindow, &menuRect);
                 auto menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
                 for (int i = 0; i < GetMenuItemCount(menu); ++i) {
                   char16_t text[32] = {};
                   GetMenuStringW(menu, static_cast<UINT>(i), text, 32, MF_BYPOSITION);
                   texts.emplace_back(text);
                 }
               },
               Key(VK_ESCAPE)});
  EXPECT_EQ(texts, (std::vector<std::u16string>{u"刷新", u"清理缓存", u"切换账号"}));
  EXPECT_EQ(menuRect.top, button.bottom);
  EXPECT_EQ(menuRect.left, button.left + 2) << "a menu left of the pointer moves 2 pixels right";
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(GameEngine()->RefreshRequests(), 0) << "dismissed: nothing done";
  EXPECT_TRUE(game->IsWindowVisible());
}

TEST_F(AssistMenuTest, RefreshReloadsTheGamePageOnce) {
  Start();
  OpenGame();
  // The menu opens with nothing selected, so one Down selects the first item and Return chooses
  // it. Two Downs reach the second item.
  ClickAssist({Key(VK_DOWN), Key(VK_RETURN)});
  EXPECT_EQ(GameEngine()->RefreshRequests(), 1);
  EXPECT_EQ(LoginEngine()->RefreshRequests(), 0);
}

TEST_F(AssistMenuTest, ClearCacheOpensTheDialog) {
  Start();
  OpenGame();
  ClickAssist({Key(VK_DOWN), Key(VK_DOWN), Key(VK_RETURN)});
  ASSERT_NE(game->m_clearCacheDlg, nullptr);
  EXPECT_TRUE(game->m_clearCacheDlg->IsWindowVisible());
}

TEST_F(AssistMenuTest, SwitchAccountBringsTheLauncherBackWithTheLogOutPage) {
  Start();
  OpenGame();
  // Kept as a handle, because `game` must not be used once its window is gone.
  const HWND gameWindow = game->GetSafeHwnd();
  // Up with nothing selected wraps round to the last of the three items.
  ClickAssist({Key(VK_UP), Key(VK_RETURN)});
  EXPECT_FALSE(IsWindow(gameWindow));
  EXPECT_EQ(launcher->m_gameWnd, nullptr);
  EXPECT_TRUE(LauncherShownAndEnabled());
  EXPECT_EQ(LoginEngine()->CurrentUrl(), kLoginUrl + u"&is_logout=1");
}

TEST_F(AssistMenuTest, AClickOnAnItemChoosesIt) {
  Start();
  OpenGame();
  // The 14 is half of a 28-pixel item. With the menu's top at 100, the first item covers 103 to
  // 130 and the click lands at 117.
  ClickAssist({[&] {
    RECT r;
    GetWindowRect(GetCapture(), &r);
    // The first item, below the 3-pixel frame.
    screen->Click(POINT{(r.left + r.right) / 2, r.top + 3 + 14});
  }});
  EXPECT_EQ(GameEngine()->RefreshRequests(), 1);
}

// However the menu was dismissed, nothing of it (the pointer capture, the
// button's pressed state, the menu loop) keeps the next click from opening
// it again.
TEST_F(AssistMenuTest, TheButtonOpensTheMenuAgainAfterItWasDismissed) {
  Start();
  OpenGame();
  const std::vector<std::pair<const char*, std::function<void()>>> dismissals = {
      {"Escape", Key(VK_ESCAPE)},
      {"a click outside", [&] {
         RECT r;
         game->GetWindowRect(&r);
         screen->Click(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
       }},
  };
  int refreshes = 0;
  for (const auto& [name, dismiss] : dismissals) {
    ClickAssist({dismiss});
    EXPECT_EQ(GetCapture(), nullptr) << name;
    // The count must stay as the round before left it: 0 after Escape, 1 after the click outside.
    EXPECT_EQ(GameEngine()->RefreshRequests(), refreshes) << name << ": nothing chosen";
    // Choosing the first item proves that the menu opened again, since the refresh count can rise
    // just through an open menu: to 1 in the first round, to 2 in the second.
    ClickAssist({Key(VK_DOWN), Key(VK_RETURN)});
    EXPECT_EQ(GameEngine()->RefreshRequests(), ++refreshes) << "the menu did not open again after " << name;
  }
}

// The open menu as the program's menu skin draws it, saved to
// <build>/renders/ with its first item selected.
TEST_F(AssistMenuTest, TheOpenMenuIsDrawnWithTheMenuSkin) {
  Start();
  OpenGame();
  std::uint32_t back = 0, selected = 0, frame = 0;
  ClickAssist({Key(VK_DOWN), [&] {
                 HWND menu = GetCapture();
                 RECT r;
                 GetWindowRect(menu, &r);
                 const int w = r.right - r.left;
                 // Row 35 lies 4 pixels inside the second item, which is not selected; row 7 below
                 // lies 4 pixels inside the first, which Down selected. Both are read at the same
                 // column, so they differ by the selection.
                 back = screen->PixelAt(menu, w - 6, 3 + 28 + 4);
                 selected = screen->PixelAt(menu, w - 6, 3 + 4);
                 frame = screen->PixelAt(menu, 0, 40);
                 const std::string dir = std::string(QVE_BINARY_DIR) + "/renders";
                 std::filesystem::create_directories(dir);
                 EXPECT_TRUE(screen->SavePng(menu, dir + "/assist_menu.png"));
               },
               Key(VK_ESCAPE)});
  EXPECT_EQ(back, 0xFF242938u) << "the skin's back colour behind an item";
  EXPECT_NE(selected, back) << "the selected item's background";
  EXPECT_EQ(frame, 0xFF4E5874u) << "the outer line of the skin's border art";
}

}  // namespace
