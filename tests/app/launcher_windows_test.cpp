// The launcher, its login view, the game window and the social-login popup
// on the headless screen: when the launcher appears, how the windows follow
// each other, their sizes, their buttons and what pages may do to them.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "client_fixture.h"
#include "components/placement.h"
#include "frame/message_box.h"
#include "skin/multiline_text.h"
#include "tests/support/environment_change.h"
#include "tests/support/temp_dir.h"

namespace {

TEST_F(ClientTest, TheLauncherAppearsWithTheFirstCompletedLoginPage) {
  // Start(false) leaves the launcher hidden, so the test can watch what shows it. Here that is the
  // page completing in Settle, without the clock being advanced by hand.
  Start(false);
  EXPECT_FALSE(launcher->IsWindowVisible());
  Settle();
  EXPECT_EQ(LoginEngine()->CurrentUrl(), kLoginUrl);
  EXPECT_TRUE(LauncherShownAndEnabled()) << "before the 750 ms are up";
  EXPECT_EQ(GetActiveWindow(), launcher->GetSafeHwnd());
}

TEST_F(ClientTest, TheLauncherAppearsAfter750MsWhenThePageIsSlow) {
  Start(false);
  // The engine is never run: the page does not complete.
  screen->AdvanceClock(740);
  EXPECT_FALSE(launcher->IsWindowVisible());
  screen->AdvanceClock(10);
  EXPECT_TRUE(LauncherShownAndEnabled());
  // The timer fires once.
  launcher->ShowWithLoginView(SW_HIDE);
  // 2000 ms would cover two more periods of 750, so a repeating timer would bring the hidden
  // launcher back.
  screen->AdvanceClock(2000);
  EXPECT_FALSE(launcher->IsWindowVisible());
}

TEST_F(ClientTest, EveryCompletedLoginPageBringsTheLauncherForward) {
  Start();
  launcher->ShowWithLoginView(SW_HIDE);
  LoginEngine()->PageNavigate(kLoginUrl + u"&x=1");
  Settle();
  EXPECT_TRUE(LauncherShownAndEnabled());
}

TEST_F(ClientTest, GameWindowSizesFollowThePagesRequest) {
  Start();
  struct Case {
    std::uint32_t width, height;
    SIZE window;   // content plus the 1-pixel border and the 35-pixel caption
    SIZE minimum;  // the smallest tracking size
  };
  // A window is the content plus 2 columns and 37 rows, so 800 x 600 gives 802 x 637. A missing
  // width becomes 960 and a missing height 665. With both values given, the minimum is the full
  // window; with one missing it is 640 x 480.
  const Case cases[] = {
      {3000, 2000, {962, 702}, {962, 702}},  // larger than the screen: 960 x 665, no smaller
      {0, 500, {962, 537}, {640, 480}},      // width 0 is defaulted
      {800, 0, {802, 702}, {640, 480}},      // so is height 0
      {800, 600, {802, 637}, {802, 637}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(app->openGameWnd(c.width, c.height, u"game", kGameUrl));
    Settle();
    CQVEWebWndEx* game = launcher->m_gameWnd;
    // A game window opens maximised, so its current rectangle would be of no use; the placement
    // holds the size it returns to when restored.
    WINDOWPLACEMENT placement;
    ASSERT_TRUE(GetWindowPlacement(*game, &placement));
    const RECT normal = placement.rcNormalPosition;
    EXPECT_EQ(normal.right - normal.left, c.window.cx) << c.width << " x " << c.height;
    EXPECT_EQ(normal.bottom - normal.top, c.window.cy) << c.width << " x " << c.height;
    EXPECT_EQ(normal.left, (1920 - c.window.cx) / 2);
    EXPECT_EQ(normal.top, (1080 - c.window.cy) / 2);
    MINMAXINFO info{};
    game->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, c.minimum.cx) << c.width << " x " << c.height;
    EXPECT_EQ(info.ptMinTrackSize.y, c.minimum.cy) << c.width << " x " << c.height;
    game->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    Settle();
  }
}

TEST_F(ClientTest, ASecondGameWindowReplacesThePointerAndBothGoWithTheLauncher) {
  Start();
  ASSERT_TRUE(app->openGameWnd(0, 0, u"first", kGameUrl));
  Settle();
  CQVEWebWndEx* first = launcher->m_gameWnd;
  // The handle is copied while the window exists, because IsWindow needs it after the close.
  const HWND firstHwnd = first->GetSafeHwnd();
  ASSERT_TRUE(app->openGameWnd(0, 0, u"second", kGameUrl));
  Settle();
  CQVEWebWndEx* second = launcher->m_gameWnd;
  EXPECT_NE(second, first);
  EXPECT_TRUE(IsWindow(firstHwnd)) << "the older window stays open";
  const HWND secondHwnd = second->GetSafeHwnd();

  // Closing the older one leaves the pointer to the newer.
  first->SendMessage(WM_CLOSE);
  Settle();
  EXPECT_FALSE(IsWindow(firstHwnd));
  // The close may clear m_gameWnd just when it points to the closing window. Clearing it
  // regardless would lose the newer window here.
  EXPECT_EQ(launcher->m_gameWnd, second);

  launcher->DestroyWindow();
  EXPECT_FALSE(IsWindow(secondHwnd));
  EXPECT_EQ(app->m_pMainWnd, nullptr);
}

TEST_F(ClientTest, ClosingTheGameWindowBringsTheLauncherBack) {
  Start();
  ASSERT_TRUE(app->openGameWnd(0, 0, u"game", kGameUrl));
  Settle();
  const HWND game = launcher->m_gameWnd->GetSafeHwnd();
  screen->Click(Centre(launcher->m_gameWnd, 0xF060));
  Settle();
  EXPECT_FALSE(IsWindow(game));
  EXPECT_EQ(launcher->m_gameWnd, nullptr);
  EXPECT_TRUE(LauncherShownAndEnabled());
  EXPECT_EQ(GetActiveWindow(), launcher->GetSafeHwnd());
  EXPECT_EQ(LoginEngine()->CurrentUrl(), kLoginUrl) << "the login page stays as it was";
}

// The login page loads again while the game runs or the popup is open (its
// page process ended, the page reloaded itself): the launcher stays as the
// open window left it, hidden or disabled with its login view, and comes
// back when that window closes.
TEST_F(ClientTest, ALoginPageLoadedAgainLeavesTheLauncherAsTheOpenWindowLeftIt) {
  Start(false);
  ASSERT_TRUE(app->openGameWnd(0, 0, u"game", kGameUrl));
  Settle();
  LoginEngine()->PageProcessEnds(u"crashed");
  Settle();
  LoginEngine()->PageNavigate(kLoginUrl + u"&x=1");
  Settle();
  screen->AdvanceClock(1000);
  Settle();
  EXPECT_EQ(LoginEngine()->CurrentUrl(), kLoginUrl + u"&x=1");
  EXPECT_FALSE(launcher->IsWindowVisible()) << "the show timer and the completed pages leave it hidden";
  EXPECT_FALSE(launcher->m_loginView->IsWindowVisible());
  EXPECT_FALSE(launcher->IsWindowEnabled());
  screen->Click(Centre(launcher->m_gameWnd, 0xF060));
  Settle();
  EXPECT_TRUE(LauncherShownAndEnabled());

  ASSERT_TRUE(app->openQQLogWnd(520, 400, u"QQ 登录", kSocialUrl));
  Settle();
  LoginEngine()->PageNavigate(kLoginUrl);
  Settle();
  EXPECT_TRUE(launcher->IsWindowVisible());
  EXPECT_FALSE(launcher->IsWindowEnabled()) << "a completed login page does not wake it under the popup";
  EXPECT_FALSE(launcher->m_loginView->IsWindowEnabled());
  screen->Click(Centre(launcher->m_gameWnd, 0xF060));
  Settle();
  EXPECT_TRUE(LauncherShownAndEnabled());
}

TEST_F(ClientTest, SwitchAccountReloadsTheLoginPageWithTheLogOutFlag) {
  Start();
  ASSERT_TRUE(app->openGameWnd(0, 0, u"game", kGameUrl));
  Settle();
  const HWND game = launcher->m_gameWnd->GetSafeHwnd();
  // What the assist menu's switch-account entry does.
  launcher->m_gameWnd->ShowWindow(SW_HIDE);
  launcher->PostMessage(WM_QVE_RESTORELAUNCHER, 0x10000, 0);
  launcher->m_gameWnd->PostMessage(WM_CLOSE);
  Settle();
  EXPECT_FALSE(IsWindow(game));
  const std::u16string logout = kLoginUrl + u"&is_logout=1";
  EXPECT_EQ(launcher->m_loginView->GetHost().InitialUrl, logout);
  ASSERT_FALSE(LoginEngine()->NavigateRequests().empty());
  EXPECT_EQ(LoginEngine()->NavigateRequests().back(), logout);
  EXPECT_EQ(LoginEngine()->CurrentUrl(), logout);
  EXPECT_TRUE(LauncherShownAndEnabled());

  // Without the flag the page is left alone.
  const size_t navigations = LoginEngine()->NavigateRequests().size();
  launcher->ShowWithLoginView(SW_HIDE);
  launcher->SendMessage(WM_QVE_RESTORELAUNCHER, 0, 0);
  EXPECT_EQ(LoginEngine()->NavigateRequests().size(), navigations);
  EXPECT_TRUE(LauncherShownAndEnabled());
}

TEST_F(ClientTest, ThePopupDisablesTheLauncherUntilItsCloseButton) {
  Start();
  ASSERT_TRUE(app->openQQLogWnd(520, 400, u"QQ 登录", kSocialUrl));
  Settle();
  CQVEWebWndEx* popup = launcher->m_gameWnd;
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->WebWindowMode, kPopupMode);
  EXPECT_TRUE(launcher->IsWindowVisible()) << "the launcher stays in view";
  EXPECT_FALSE(launcher->IsWindowEnabled());
  // Checked on its own, because IsWindowEnabled reports a window's own state and says nothing
  // about its parent's.
  EXPECT_FALSE(launcher->m_loginView->IsWindowEnabled());
  EXPECT_FALSE(popup->IsZoomed());
  EXPECT_FALSE(popup->GetStyle() & WS_THICKFRAME);
  // 520 x 400 of content gives 522 x 437 with border and caption. Centred on 1920 x 1080 that is
  // left (1920 - 522) / 2 = 699 and top (1080 - 437) / 2 = 321, rounded down.
  EXPECT_EQ(WindowRect(*popup), (RECT{699, 321, 1221, 758}));
  CQVEWndBase& base = popup->GetWndBase();
  EXPECT_FALSE(base.FindComponent(3000)->IsVisible()) << "no platform buttons";
  EXPECT_FALSE(base.FindComponent(kIdLogo)->IsVisible());
  // The label is declared at 32 and moves 22 to the left, which puts it at 10, where the hidden
  // logo began.
  EXPECT_EQ(base.FindComponent(kIdTitleLabel)->Rect().left, 32 - 22);

  // A click on the disabled launcher does nothing, and the show timer,
  // whose work the login page did, does not wake it either.
  screen->Click(Centre(launcher, 3003));
  screen->AdvanceClock(1000);
  EXPECT_FALSE(launcher->IsWindowEnabled());

  const HWND popupHwnd = popup->GetSafeHwnd();
  screen->Click(Centre(popup, 0xF060));
  Settle();
  EXPECT_FALSE(IsWindow(popupHwnd));
  EXPECT_TRUE(LauncherShownAndEnabled());
}

// The title takes the place of the hidden logo and stays readable whether
// it fits its area (and shrinks to its text) or not.
TEST_F(ClientTest, ThePopupShowsItsTitleWhereTheLogoWas) {
  Start();
  // The narrow popup covers the title that does not fit its area and the wide one the title that
  // does, which is why the text width is compared at 640 alone.
  for (std::uint32_t width : {520u, 640u}) {
    ASSERT_TRUE(app->openQQLogWnd(width, 400, u"QQ 登录", kSocialUrl));
    Settle();
    CQVEWebWndEx* popup = launcher->m_gameWnd;
    ASSERT_NE(popup, nullptr);
    CQVEComponent* title = popup->GetWndBase().FindComponent(kIdTitleLabel);
    EXPECT_EQ(title->Rect().left, 32 - 22) << width;
    if (width == 640) {
      EXPECT_EQ(RectWidth(title->m_textRect), MeasureSkinText(title->GetFont(), nullptr, u"QQ 登录").cx)
          << "a popup wide enough shows the whole title";
    }
    int bright = 0;
    // The scan covers x 10 to 31 and y 6 to 29, the strip between the title's new left edge and
    // its old one at 32. The caption fill is dark, so pixels with all three channels above 200 can
    // be taken as text.
    for (int y = 6; y < 30; ++y) {
      for (int x = 10; x < 32; ++x) {
        const std::uint32_t p = screen->PixelAt(popup->GetSafeHwnd(), x, y);
        if (((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) > 200) ++bright;
      }
    }
    EXPECT_GT(bright, 10) << "the title's first letters are drawn left of the old title place, width " << width;
    popup->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    Settle();
  }
}

TEST_F(ClientTest, TheLoginViewMovesWithTheLauncher) {
  Start();
  const RECT launcherBefore = WindowRect(*launcher);
  const RECT viewBefore = WindowRect(*launcher->m_loginView);
  // A drag on the artwork moves the whole launcher.
  screen->Drag(POINT{launcherBefore.left + 120, launcherBefore.top + 200},
               POINT{launcherBefore.left + 20, launcherBefore.top + 150});
  Settle();
  const RECT launcherAfter = WindowRect(*launcher);
  const RECT viewAfter = WindowRect(*launcher->m_loginView);
  EXPECT_EQ(launcherAfter.left - launcherBefore.left, -100);
  EXPECT_EQ(launcherAfter.top - launcherBefore.top, -50);
  EXPECT_EQ(viewAfter.left - viewBefore.left, -100);
  EXPECT_EQ(viewAfter.top - viewBefore.top, -50);
  EXPECT_EQ(viewAfter.right - viewAfter.left, 416);

  // Moving it by program does the same; a resize alone does not move it.
  launcher->SetWindowPos(HWND_TOP, 10, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  // The view is 416 wide and sits at the launcher's right edge, below the 140-row header: 10 + 760
  // - 416 = 354 and 20 + 140 = 160.
  EXPECT_EQ(WindowRect(*launcher->m_loginView).left, 10 + 760 - 416);
  EXPECT_EQ(WindowRect(*launcher->m_loginView).top, 20 + 140);
  launcher->SetWindowPos(HWND_TOP, 0, 0, 800, 500, SWP_NOMOVE | SWP_NOZORDER);
  // Following the new width would put the view at 10 + 800 - 416 = 394; it must stay at 354.
  EXPECT_EQ(WindowRect(*launcher->m_loginView).left, 10 + 760 - 416);
}

TEST_F(ClientTest, DoubleClickingTheCaptionMaximisesOnlyTheGameWindow) {
  Start();
  const RECT before = WindowRect(*launcher);
  const POINT art{before.left + 120, before.top + 200};
  screen->Click(art);
  screen->Click(art);
  Settle();
  EXPECT_FALSE(launcher->IsZoomed());
  EXPECT_EQ(WindowRect(*launcher), before);
  // The window manager's maximise arrives as the command.
  launcher->SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  Settle();
  EXPECT_FALSE(launcher->IsZoomed());
  EXPECT_EQ(WindowRect(*launcher), before);

  ASSERT_TRUE(app->openGameWnd(0, 0, u"game", kGameUrl));
  Settle();
  CQVEWebWndEx* game = launcher->m_gameWnd;
  ASSERT_TRUE(game->IsZoomed());
  const POINT caption{700, 17};
  screen->Click(caption);
  screen->Click(caption);
  Settle();
  EXPECT_FALSE(game->IsZoomed());
  EXPECT_EQ(WindowRect(*game), (RECT{479, 189, 1441, 891}));
}

TEST_F(ClientTest, PlatformButtonsOpenThePlatformsPagesOutside) {
  RecordingProgram browser{"x-www-browser"};
  Start();
  const std::string topUp = Utf8(PortalUrl(u"/index.php?r=pay/index&gameid=1021"));
  std::vector<std::string> expected{Utf8(GameSiteUrl(u"xhyz")), Utf8(UserCenterUrl()), topUp, Utf8(ServiceUrl())};
  for (int id = 3001; id <= 3004; ++id) screen->Click(Centre(launcher, id));
  // The four browsers run on their own and may write in any order: each
  // button opened its page once.
  std::vector<std::string> opened = browser.Opened(4);
  std::sort(opened.begin(), opened.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(opened, expected);

  // The game window's top-up button does the same, and the window stays.
  ASSERT_TRUE(app->openGameWnd(0, 0, u"game", kGameUrl));
  Settle();
  screen->Click(Centre(launcher->m_gameWnd, 3003));
  opened = browser.Opened(5);
  ASSERT_EQ(opened.size(), 5u);
  EXPECT_EQ(opened[4], topUp);
  EXPECT_TRUE(launcher->m_gameWnd->IsWindowVisible());
  EXPECT_FALSE(launcher->IsWindowVisible());
}

TEST_F(ClientTest, NewWindowsOfThePagesOpenOutside) {
  RecordingProgram browser{"x-www-browser"};
  Start();
  EXPECT_TRUE(LoginEngine()->PageOpenWindow(UserCenterUrl(u"/register"), NWMF_USERINITED));
  ASSERT_TRUE(app->openGameWnd(0, 0, u"game", kGameUrl));
  Settle();
  EXPECT_TRUE(GameEngine()->PageOpenWindow(ServiceUrl(u"/help"), NWMF_USERINITED));
  std::vector<std::string> opened = browser.Opened(2);
  std::sort(opened.begin(), opened.end());
  EXPECT_EQ(opened, (std::vector<std::string>{Utf8(UserCenterUrl(u"/register")), Utf8(ServiceUrl(u"/help"))}));
  EXPECT_TRUE(LoginEngine()->OpenedWindows().empty());
}

// A provider's page the login page asks for is the login page's own popup,
// in the launcher's popup window, gesture or not; a page of any other
// window, or any other page, still goes outside.
TEST_F(ClientTest, TheLoginPageOpensAProviderAsItsOwnPopupAndEverythingElseOutside) {
  RecordingProgram browser{"x-www-browser"};
  Start();
  const std::u16string provider = SocialLoginUrl(u"/social/authorize?provider=wx");
  EXPECT_FALSE(LoginEngine()->PageOpenWindow(provider, 0)) << "the browser fills the popup";
  Settle();
  CQVEWebWndEx* popup = launcher->m_gameWnd;
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->WebWindowMode, kPopupMode);
  EXPECT_TRUE(popup->IsWindowVisible());
  EXPECT_EQ(GameEngine()->CurrentUrl(), provider);
  EXPECT_FALSE(launcher->IsWindowEnabled());
  EXPECT_FALSE(launcher->m_loginView->IsWindowEnabled());
  EXPECT_EQ(LoginEngine()->OpenedWindows(), std::vector<std::u16string>{provider});

  // The provider's page itself is no platform page: it opens no popup of
  // its own.
  EXPECT_TRUE(GameEngine()->PageOpenWindow(SocialLoginUrl(u"/social/other"), NWMF_USERINITED));
  Settle();
  EXPECT_EQ(launcher->m_gameWnd, popup);
  EXPECT_TRUE(GameEngine()->PageCloseWindow());
  Settle();
  EXPECT_TRUE(LauncherShownAndEnabled());

  // A provider's page a game page asks for goes outside, as does a page
  // of a host that only begins like a provider's.
  const std::u16string lookalike = u"http://" + PlatformHosts::Current().socialLogin.back() + u".evil.test/";
  EXPECT_TRUE(LoginEngine()->PageOpenWindow(lookalike, NWMF_USERINITED));
  ASSERT_TRUE(app->openGameWnd(0, 0, u"game", kGameUrl));
  Settle();
  EXPECT_TRUE(GameEngine()->PageOpenWindow(provider, NWMF_USERINITED));
  std::vector<std::string> opened = browser.Opened(2);
  std::sort(opened.begin(), opened.end());
  std::vector<std::string> expected{Utf8(lookalike), Utf8(provider)};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(opened, expected);
  EXPECT_EQ(launcher->m_gameWnd->WebWindowMode, kGameMode);
}

// A fresh machine may have nothing that opens web pages: no browser
// program, no xdg-open, no application registered for the scheme. The
// player hears of it in the program's own message box, once per link.
TEST_F(ClientTest, WhenNothingCanOpenALinkAMessageBoxSaysSo) {
  const TempDir empty;
  const char* folder = empty.path().c_str();
  EnvironmentChange path("PATH", folder), dataDirs("XDG_DATA_DIRS", folder), dataHome("XDG_DATA_HOME", folder),
      configHome("XDG_CONFIG_HOME", folder), configDirs("XDG_CONFIG_DIRS", folder);
  Start();
  std::vector<std::u16string> told;
  AnswerNextMessageBox(&told);
  screen->Click(Centre(launcher, 3004));
  Settle();
  AnswerNextMessageBox(&told);
  EXPECT_TRUE(LoginEngine()->PageOpenWindow(UserCenterUrl(u"/register"), NWMF_USERINITED));
  Settle();
  LoginEngine()->PageOpenWindow(u"file:///etc/passwd", NWMF_USERINITED);
  Settle();

  ASSERT_EQ(told.size(), 2u);
  EXPECT_NE(told[0].find(ServiceUrl()), std::u16string::npos);
  EXPECT_NE(told[0].find(u"浏览器"), std::u16string::npos);
  EXPECT_NE(told[1].find(UserCenterUrl(u"/register")), std::u16string::npos);
  EXPECT_TRUE(launcher->IsWindowVisible());
}

TEST_F(ClientTest, PagesCloseGameWindowsAndPopupsButNeverTheLoginView) {
  Start();
  // The result is true although the view survives, so it tells that the request was handled, not
  // that the window closed.
  EXPECT_TRUE(LoginEngine()->PageCloseWindow()) << "refused";
  Settle();
  EXPECT_TRUE(IsWindow(*launcher->m_loginView));

  // A game window closed by its page: the launcher comes back.
  ASSERT_TRUE(app->openGameWnd(0, 0, u"game", kGameUrl));
  Settle();
  HWND window = launcher->m_gameWnd->GetSafeHwnd();
  EXPECT_TRUE(GameEngine()->PageCloseWindow());
  Settle();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_TRUE(LauncherShownAndEnabled());

  // So does a popup closed by its page.
  ASSERT_TRUE(app->openQQLogWnd(520, 400, u"QQ 登录", kSocialUrl));
  Settle();
  window = launcher->m_gameWnd->GetSafeHwnd();
  EXPECT_TRUE(GameEngine()->PageCloseWindow());
  Settle();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_TRUE(LauncherShownAndEnabled());
}

TEST_F(ClientTest, RefreshMessagesReloadTheRightPage) {
  Start();
  const int loginRefreshes = LoginEngine()->RefreshRequests();
  launcher->SendMessage(WM_QVE_RESTARTGAME);
  EXPECT_EQ(LoginEngine()->RefreshRequests(), loginRefreshes + 1) << "the launcher reloads its login view";

  ASSERT_TRUE(app->openGameWnd(0, 0, u"game", kGameUrl));
  Settle();
  launcher->m_gameWnd->SendMessage(WM_QVE_RESTARTGAME);
  EXPECT_EQ(GameEngine()->RefreshRequests(), 1);
  const ScriptCallReply reply = GameEngine()->PageCall(u"qvewin", u"refresh", "[]");
  ASSERT_TRUE(reply.ok) << reply.json;
  EXPECT_EQ(GameEngine()->RefreshRequests(), 2);
  launcher->m_gameWnd->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  Settle();

  // The popup's page is never reloaded by these, but the reconnect button
  // of its error page goes back to the page that failed.
  ASSERT_TRUE(app->openQQLogWnd(520, 400, u"QQ 登录", kSocialUrl));
  Settle();
  launcher->m_gameWnd->SendMessage(WM_QVE_RESTARTGAME);
  EXPECT_EQ(GameEngine()->RefreshRequests(), 0);
  TestPage failing;
  failing.errorStatus = 503;
  GameEngine()->SetPage(kSocialUrl, failing);
  GameEngine()->PageNavigate(kSocialUrl);
  Settle();
  ASSERT_EQ(GameEngine()->CurrentUrl(), ErrorPageUrl());
  GameEngine()->SetPage(kSocialUrl, TestPage());
  ASSERT_TRUE(GameEngine()->PageCall(u"qvewin", u"refresh", "[]").ok);
  Settle();
  EXPECT_EQ(GameEngine()->CurrentUrl(), kSocialUrl);
  EXPECT_EQ(GameEngine()->RefreshRequests(), 0);
}

}  // namespace

namespace {

// With the bridge off for the run the login page could not log in: the
// login view shows the error page saying so instead, and nothing loads the
// login page.
TEST_F(ClientTest, WithTheBridgeOffTheLoginViewShowsTheErrorPageSayingSo) {
  SetBrowserBridgeRefusal(u"web-extensions is writable by group or others");
  Start(false);
  SetBrowserBridgeRefusal(u"");
  Settle();
  EXPECT_EQ(LoginEngine()->CurrentUrl(), ErrorPageUrl() + kBridgeOffFragment);
  for (const std::u16string& request : LoginEngine()->NavigateRequests()) EXPECT_NE(request, kLoginUrl);
  EXPECT_TRUE(LauncherShownAndEnabled());
}

}  // namespace
