// The tips the frames declare for the web windows' image-only buttons show
// after the pointer rests on them and go when it leaves.
#include <gtest/gtest.h>

#include <string>

#include "platform/framework/wnd.h"
#include "tests/app/client_fixture.h"

namespace {

// Moves a simulated pointer over one button at a time and follows the thread's tooltip state as
// the test advances the clock. Each case picks the launcher or the game window, a button id and
// the expected text; the fixture supplies the windows and the screen, and one test body runs for
// all the cases.
struct TipCase {
  bool gameWindow;
  int button;
  const char16_t* tip;
};

class WebWindowTips : public ClientTest, public ::testing::WithParamInterface<TipCase> {};

TEST_P(WebWindowTips, ShowAfterARestOnTheButtonAndHideOnLeave) {
  const TipCase& c = GetParam();
  Start();
  CQVEWebWndEx* window = launcher;
  // The game window has to be opened before its pointer is taken.
  if (c.gameWindow) {
    OpenGame();
    window = game;
  }
  ThreadToolTipState& tips = AfxGetThreadToolTipState();
  const POINT button = Centre(window, c.button);
  screen->MoveMouse(button);
  // The text is already set when the pointer arrives; only showing the tip waits for the delay.
  EXPECT_EQ(tips.lastText, c.tip);
  ASSERT_NE(tips.tipWindow, nullptr);
  EXPECT_FALSE(tips.tipWindow->IsWindowVisible()) << "not before the pointer rests";
  screen->AdvanceClock(GetDoubleClickTime());
  ASSERT_TRUE(tips.tipWindow->IsWindowVisible());
  EXPECT_EQ(tips.tipTopLevel, window->m_hWnd);
  RECT tip{};
  tips.tipWindow->GetWindowRect(&tip);
  EXPECT_GT(tip.top, button.y) << "below the pointer";

  // Onto the caption's plain background, still inside the window.
  const RECT frame = WindowRect(*window);
  screen->MoveMouse({frame.left + 200, frame.top + 4});
  screen->AdvanceClock(200);
  EXPECT_FALSE(tips.tipWindow->IsWindowVisible());
  // Waits a full rest delay again, since a tip wrongly started by the new position would appear
  // only now.
  screen->AdvanceClock(GetDoubleClickTime());
  EXPECT_FALSE(tips.tipWindow->IsWindowVisible()) << "no tool there, nothing comes back";
}

INSTANTIATE_TEST_SUITE_P(Buttons, WebWindowTips,
                         ::testing::Values(TipCase{false, 3001, u"游戏官网"}, TipCase{false, 3004, u"客服中心"},
                                           TipCase{true, 3002, u"用户中心"}, TipCase{true, 3005, u"辅助功能"},
                                           // The image-only caption buttons.
                                           TipCase{false, kIdMinimize, u"最小化"}, TipCase{false, kIdClose, u"关闭"},
                                           TipCase{true, kIdMinimize, u"最小化"},
                                           TipCase{true, kIdMaximize, u"最大化/还原"}, TipCase{true, kIdClose, u"关闭"}),
                         [](const ::testing::TestParamInfo<TipCase>& info) {
                           // The window prefix keeps names unique, as the minimise and close ids
                           // occur for both windows.
                           return std::string(info.param.gameWindow ? "GameWindow" : "Launcher") +
                                  std::to_string(info.param.button);
                         });

}  // namespace
