// A browser host inside an owner window, on the test engine: the owner is
// the host's notify sink and carries the window's script object, the test
// application carries the application's.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "browser/html_host_wnd.h"
#include "platform/headless/test_browser_engine.h"
#include "platform/framework/win_app.h"
#include "tests/support/platform_urls.h"
#include "tests/support/recording_program.h"

// The application object page script calls as "qveweb".
class TestApplication : public CWinApp, public IScriptDispatch {
 public:
  // Page script reaches a method by the name given here, and the method's parameter types decide
  // how arguments are converted. For openGameWnd, the arguments "500", 399.5, 7 and true arrive as
  // 500, 400, the text 7 and the text true.
  TestApplication() {
    m_dispatch.Add(u"openGameWnd", this, &TestApplication::openGameWnd);
    m_dispatch.Add(u"openQQLogWnd", this, &TestApplication::openQQLogWnd);
    m_dispatch.Add(u"refreshLogInWnd", this, &TestApplication::refreshLogInWnd);
  }
  const ScriptDispatchMap& GetDispatchMap() override { return m_dispatch; }

  bool openGameWnd(std::uint32_t width, std::uint32_t height, const std::u16string& title,
                   const std::u16string& url) {
    // Runs only after the arguments were converted, so a call refused for its count or types
    // leaves no entry.
    calls.push_back({u"openGameWnd", width, height, title, url});
    return true;
  }
  bool openQQLogWnd(std::uint32_t width, std::uint32_t height, const std::u16string& title,
                    const std::u16string& url) {
    calls.push_back({u"openQQLogWnd", width, height, title, url});
    return false;
  }
  bool refreshLogInWnd() {
    calls.push_back({u"refreshLogInWnd", 0, 0, u"", u""});
    return true;
  }

  struct Call {
    std::u16string method;
    std::uint32_t width;
    std::uint32_t height;
    std::u16string title;
    std::u16string url;
  };
  std::vector<Call> calls;

 private:
  ScriptDispatchMap m_dispatch;
};

// Its call list is emptied by BrowserHostTest::SetUp, so counts hold for one test at a time.
TestApplication& TheTestApplication();

// The window that owns the host: its script object "qvewin" (with echo,
// which hands back the text it is given) and the host's callbacks, all
// recorded.
class TestOwnerWindow : public CWnd, public IScriptDispatch, public IQVEHtmlNotifyEvent {
 public:
  TestOwnerWindow() {
    m_dispatch.Add(u"refresh", this, &TestOwnerWindow::refresh);
    m_dispatch.Add(u"showMessageDialog", this, &TestOwnerWindow::showMessageDialog);
    m_dispatch.Add(u"echo", this, &TestOwnerWindow::echo);
  }
  const ScriptDispatchMap& GetDispatchMap() override { return m_dispatch; }

  void refresh() { ++refreshCalls; }
  std::int32_t showMessageDialog(const std::u16string& text, const std::u16string& caption,
                                 std::uint32_t type) {
    // Shares the path of the host's own message boxes, so both land in messages and get
    // messageAnswer. With the default IDOK the page receives 1.
    return ShowMessage(m_hWnd, text, caption, type);
  }
  std::u16string echo(const std::u16string& text) { return text; }

  void OnCommandStateChange(LONG command, bool enabled) override {
    commandStates.push_back({command, enabled});
  }
  void OnNewWindow(CQVEHtmlHostWnd*, const std::u16string& url, DWORD flags, bool* cancel) override {
    newWindows.push_back({url, flags});
    *cancel = cancelNewWindows;
  }
  void OnWindowClosing(CQVEHtmlHostWnd*, bool, bool* cancel) override {
    ++closingRequests;
    // Reads the flag without writing it, so the value the request arrives with stands: one that
    // comes in as true stays refused.
    closingCancelSeen = *cancel;
  }
  int ShowMessage(HWND, const std::u16string& text, const std::u16string& caption, UINT type) override {
    messages.push_back({text, caption, type});
    // Returns at once without opening a dialog, so a test never waits for a user.
    return messageAnswer;
  }

  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    if (message == WM_QVE_PAGECOMPLETE) {
      completionNotices.push_back(wParam);
      *result = 0;
      return TRUE;
    }
    // Counted and then passed on, so CWnd still handles the close; the completion notice above
    // stops here instead.
    if (message == WM_CLOSE) ++closeMessages;
    return CWnd::OnWndMsg(message, wParam, lParam, result);
  }

  struct NewWindow {
    std::u16string url;
    DWORD flags;
  };
  struct Message {
    std::u16string text;
    std::u16string caption;
    UINT type;
  };
  int refreshCalls = 0;
  std::vector<std::pair<LONG, bool>> commandStates;
  std::vector<NewWindow> newWindows;
  bool cancelNewWindows = true;
  int closingRequests = 0;
  bool closingCancelSeen = false;
  std::vector<Message> messages;
  int messageAnswer = IDOK;
  std::vector<WPARAM> completionNotices;
  int closeMessages = 0;

 private:
  ScriptDispatchMap m_dispatch;
};

// The platform's pages on the build's hosts.
inline const std::u16string kLoginPage = PortalUrl(u"/commonlogin/?channelid=1");
inline const std::u16string kGamePage = GameSiteUrl(u"s1", u"/game");
inline const std::u16string kForeignPage = u"http://elsewhere.example/";

// The program's host, also noting every URL its navigation rules saw and
// its answers to the engine's menu requests.
class RecordingHost : public CQVEHtmlHostWnd {
 public:
  void OnBeforeNavigate(IBrowserFrame* frame, const std::u16string& url, bool* cancel) override {
    // Noted before the host's rules run, so URLs they refuse are listed as well.
    ruledUrls.push_back(url);
    CQVEHtmlHostWnd::OnBeforeNavigate(frame, url, cancel);
  }
  HRESULT ShowContextMenu(DWORD menuId, const POINT& point) override {
    ++menuRequests;
    lastMenuAnswer = CQVEHtmlHostWnd::ShowContextMenu(menuId, point);
    return lastMenuAnswer;
  }
  // The host's clock stands still unless the test moves it.
  DWORD HostTick() override { return hostTick; }

  std::vector<std::u16string> ruledUrls;
  int menuRequests = 0;
  HRESULT lastMenuAnswer = S_FALSE;
  // Time passes for the host only when a test assigns this: going from 5000 to 5250 makes 250
  // ticks elapse.
  DWORD hostTick = 5000;
};

class BrowserHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TheTestApplication().calls.clear();
    ASSERT_TRUE(owner.CreateEx(0, nullptr, u"owner", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                               nullptr));
    // Set before CreateHost, so callbacks raised while the host is created or first navigates
    // already reach the owner.
    host.SetNotifySink(&owner);
  }

  void TearDown() override {
    // A test may have destroyed the window itself, for example through WM_CLOSE, so the handle is
    // checked first.
    if (owner.GetSafeHwnd()) owner.DestroyWindow();
  }

  // Creates the host (navigating to initialUrl when given) and runs the
  // engine until it is idle.
  void CreateHost(const std::u16string& initialUrl = u"") {
    // Must be set before Create, which starts the first navigation.
    host.InitialUrl = initialUrl;
    ASSERT_TRUE(host.Create(nullptr, u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 800, 600}, &owner, 0xFFFF));
    engine = dynamic_cast<CTestBrowserEngine*>(host.GetEngine());
    // The cast gives null for any other engine, and Settle would dereference it. A failed
    // assertion leaves only this function, not the test that called it.
    ASSERT_NE(engine, nullptr);
    Settle();
  }

  // Engine work can post messages and handling messages can give the engine work, so the two
  // alternate until a round finds the queue empty. If round 0 dispatches a completion notice,
  // round 1 runs the engine again, finds nothing and ends the loop. Ten rounds are the limit, so a
  // page that keeps posting cannot hang the test. CreateHost must have set engine.
  void Settle() {
    for (int round = 0; round < 10; ++round) {
      engine->RunUntilIdle();
      MSG msg;
      bool any = false;
      // The null window filter takes messages for every window of this thread, so the owner and
      // the host are both served.
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        any = true;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      if (!any) break;
    }
    ASSERT_FALSE(engine->Overran());
  }

  void Go(const std::u16string& url) {
    host.NavigateTo(url, 0);
    Settle();
  }

  // Builds a page that fails with the given status; its other fields keep their defaults.
  static TestPage Failing(LONG status) {
    TestPage page;
    page.errorStatus = status;
    return page;
  }

  // Declared before host and so destroyed after it: the host holds a pointer to the owner as its
  // notify sink.
  TestOwnerWindow owner;
  RecordingHost host;
  // Null until CreateHost succeeds; it comes from the host, so tests must not delete it.
  CTestBrowserEngine* engine = nullptr;
};

