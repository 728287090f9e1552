// Keys players expect of a game client, beyond the page's key filter: zoom
// and sound for every page, full screen for the game window; the zoom and
// sound chosen hold for the rest of the session.
#include <functional>
#include <iterator>

#include "browser/page_view.h"
#include "components/component.h"
#include "tests/app/client_fixture.h"

namespace {

class GameKeysTest : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    SessionPageView() = PageView{};
  }
  void TearDown() override {
    SessionPageView() = PageView{};
    ClientTest::TearDown();
  }
  // A key pressed in the page with Ctrl held; true when the page got it.
  bool CtrlKey(CTestBrowserEngine* engine, UINT vk) {
    screen->Key(VK_CONTROL, true);
    const bool reached = engine->PressKey(WM_KEYDOWN, vk);
    screen->Key(VK_CONTROL, false);
    return reached;
  }
};

TEST_F(GameKeysTest, CtrlKeysAndTheCtrlWheelZoomAndMuteThePage) {
  Start();
  OpenGame();
  CTestBrowserEngine* page = GameEngine();
  struct Step {
    std::function<bool()> press;  // true when the page got the input
    double zoom;
    bool muted;
  };
  const Step steps[] = {
      {[&] { return CtrlKey(page, VK_OEM_PLUS); }, 1.1, false},
      {[&] { return CtrlKey(page, VK_ADD); }, 1.25, false},
      {[&] { return CtrlKey(page, VK_OEM_MINUS); }, 1.1, false},
      {[&] { return CtrlKey(page, '0'); }, 1.0, false},
      {[&] { return CtrlKey(page, VK_SUBTRACT); }, 0.9, false},
      {[&] { return page->TurnWheel(WHEEL_DELTA, MK_CONTROL); }, 1.0, false},
      {[&] { return page->TurnWheel(WHEEL_DELTA, MK_CONTROL); }, 1.1, false},
      {[&] { return page->TurnWheel(-WHEEL_DELTA, MK_CONTROL); }, 1.0, false},
      {[&] { return CtrlKey(page, 'M'); }, 1.0, true},
      {[&] { return CtrlKey(page, VK_OEM_PLUS); }, 1.1, true},
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(steps[i].press()) << "the window took it";
    EXPECT_DOUBLE_EQ(page->ZoomFactor(), steps[i].zoom);
    EXPECT_EQ(page->Muted(), steps[i].muted);
  }
  EXPECT_FALSE(CtrlKey(page, 'M'));
  EXPECT_FALSE(page->Muted()) << "Ctrl+M again unmutes";

  // Without Ctrl the same input is the page's.
  EXPECT_TRUE(page->PressKey(WM_KEYDOWN, VK_OEM_PLUS));
  EXPECT_TRUE(page->PressKey(WM_KEYDOWN, 'M'));
  EXPECT_TRUE(page->TurnWheel(WHEEL_DELTA, 0));
  EXPECT_DOUBLE_EQ(page->ZoomFactor(), 1.1);
  EXPECT_FALSE(page->Muted());
}

TEST_F(GameKeysTest, ZoomAndMuteHoldForPagesOpenedLaterInTheSession) {
  Start();
  EXPECT_FALSE(CtrlKey(LoginEngine(), VK_OEM_PLUS));
  EXPECT_FALSE(CtrlKey(LoginEngine(), 'M'));
  OpenGame();
  EXPECT_DOUBLE_EQ(GameEngine()->ZoomFactor(), 1.1);
  EXPECT_TRUE(GameEngine()->Muted());
}

TEST_F(GameKeysTest, ZoomStepsStopAtTheirEnds) {
  struct Case {
    double from, in, out;
  };
  for (const Case& c : {Case{1.0, 1.1, 0.9}, Case{3.0, 3.0, 2.5}, Case{0.3, 0.5, 0.3}, Case{1.2, 1.25, 1.1},
                        Case{9.0, 3.0, 3.0}, Case{0.1, 0.3, 0.3}}) {
    EXPECT_DOUBLE_EQ(ZoomedIn(c.from), c.in) << c.from;
    EXPECT_DOUBLE_EQ(ZoomedOut(c.from), c.out) << c.from;
  }
}

// F11 takes the game window to the whole screen and back; Escape leaves
// too, and is the page's again once the window is back.
TEST_F(GameKeysTest, F11TogglesTheGameWindowsFullScreenAndEscapeLeavesIt) {
  Start();
  OpenGame();
  CTestBrowserEngine* page = GameEngine();
  RECT before{};
  game->GetWindowRect(&before);
  const RECT screenRect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  const auto rect = [&] {
    RECT r{};
    game->GetWindowRect(&r);
    return r;
  };

  EXPECT_FALSE(page->PressKey(WM_KEYDOWN, VK_F11));
  EXPECT_TRUE(IsWindowFullScreen(game->m_hWnd));
  EXPECT_EQ(rect(), screenRect);
  EXPECT_TRUE(screen->Native(game->m_hWnd)->fullScreen) << "the desktop keeps its panels below";
  EXPECT_FALSE(page->PressKey(WM_KEYDOWN, VK_ESCAPE));
  EXPECT_FALSE(IsWindowFullScreen(game->m_hWnd));
  EXPECT_EQ(rect(), before);
  EXPECT_FALSE(screen->Native(game->m_hWnd)->fullScreen);
  EXPECT_TRUE(page->PressKey(WM_KEYDOWN, VK_ESCAPE)) << "outside full screen Escape is the page's";

  EXPECT_FALSE(page->PressKey(WM_KEYDOWN, VK_F11));
  EXPECT_EQ(rect(), screenRect);
  EXPECT_FALSE(page->PressKey(WM_KEYDOWN, VK_F11));
  EXPECT_EQ(rect(), before);

  EXPECT_TRUE(LoginEngine()->PressKey(WM_KEYDOWN, VK_F11)) << "the launcher has no full screen";
  EXPECT_FALSE(IsWindowFullScreen(launcher->m_hWnd));
}

// In full screen the page is all there is: the caption bar and the border
// go, the view covers the screen; a held F11 toggles once, and leaving
// brings the caption and the view's place back.
TEST_F(GameKeysTest, InFullScreenThePageCoversTheScreenWithoutTheCaption) {
  Start();
  OpenGame();
  CTestBrowserEngine* page = GameEngine();
  const auto viewRect = [&] {
    RECT r{};
    GetWindowRect(page->ControlWindow(), &r);
    return r;
  };
  const RECT before = viewRect();
  CQVEComponent* caption = game->GetWndBase().GetTopBar();
  ASSERT_TRUE(caption && caption->IsVisible());
  const RECT screenRect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  ASSERT_NE(before, screenRect);

  constexpr LPARAM kRepeat = LPARAM{1} << 30;
  EXPECT_FALSE(page->PressKey(WM_KEYDOWN, VK_F11));
  EXPECT_FALSE(page->PressKey(WM_KEYDOWN, VK_F11, kRepeat)) << "a repeat is swallowed";
  EXPECT_TRUE(IsWindowFullScreen(game->m_hWnd)) << "and toggles nothing";
  EXPECT_EQ(viewRect(), screenRect);
  EXPECT_FALSE(caption->IsVisible());

  EXPECT_FALSE(page->PressKey(WM_KEYDOWN, VK_ESCAPE));
  EXPECT_EQ(viewRect(), before);
  EXPECT_TRUE(caption->IsVisible());
}

}  // namespace
