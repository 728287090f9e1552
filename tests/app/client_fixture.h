// The client on the headless screen: the application object started with
// the test browser engine, and its windows and their engines at hand. The
// outside browser is a RecordingProgram.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/browser_app.h"
#include "app/log_ie_wnd.h"
#include "app/web_wnd_ex.h"
#include "components/component.h"
#include "frame/message_box.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/test_browser_engine.h"
#include "tests/support/platform_urls.h"
#include "tests/support/recording_program.h"

inline const std::u16string kLoginUrl = PortalUrl(u"/xhyz/commonlogin/?channelid=3100021");
inline const std::u16string kGameUrl = PortalUrl(u"/xhyz/game/?account=a");
inline const std::u16string kSocialUrl = SocialLoginUrl(u"/social/authorize?provider=qq");

class ClientTest : public ::testing::Test {
 protected:
  ClientTest() {
    auto backend = std::make_unique<HeadlessBackend>();
    screen = backend.get();
    InstallWindowBackend(std::move(backend));
  }

  ~ClientTest() override {
    if (started) app->ExitInstance();
  }

  // InitInstance, then the login page loaded as far as `loadPage` says.
  void Start(bool loadPage = true) {
    ASSERT_TRUE(app->InitInstance());
    started = true;
    launcher = app->m_launcher;
    ASSERT_NE(launcher, nullptr);
    ASSERT_NE(launcher->m_loginView, nullptr);
    if (loadPage) Settle();
  }

  // Opens the game window from the started launcher and loads its page.
  void OpenGame() {
    ASSERT_TRUE(app->openGameWnd(0, 0, u"game", kGameUrl));
    Settle();
    game = launcher->m_gameWnd;
    ASSERT_NE(game, nullptr);
  }

  static CTestBrowserEngine* EngineOf(CQVEWebWnd* window) {
    return window ? dynamic_cast<CTestBrowserEngine*>(window->GetHost().GetEngine()) : nullptr;
  }
  CTestBrowserEngine* LoginEngine() const { return EngineOf(launcher->m_loginView); }
  CTestBrowserEngine* GameEngine() const { return EngineOf(launcher->m_gameWnd); }

  // Runs the engines of the launcher's windows and the messages they
  // cause until nothing is left, without moving the clock.
  void Settle() {
    for (int round = 0; round < 20; ++round) {
      if (CTestBrowserEngine* engine = LoginEngine()) engine->RunUntilIdle();
      if (CTestBrowserEngine* engine = GameEngine()) engine->RunUntilIdle();
      screen->ProcessPending();
    }
  }

  static POINT Centre(const CQVEWnd* window, int id) {
    CQVEComponent* c = window->GetWndBase().FindComponent(id);
    EXPECT_NE(c, nullptr) << id;
    RECT r{};
    if (c) c->GetScreenRect(&r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }

  static RECT WindowRect(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
  }

  // Answers the next message box a loop shows with Return and keeps its
  // text in `told`: a step at idle moments until the box is up (a few at
  // most).
  void AnswerNextMessageBox(std::vector<std::u16string>* told, int waits = 0) {
    screen->RunWhenIdle([this, told, waits] {
      auto* box = dynamic_cast<CQVEMessageBox*>(CWnd::FromHandlePermanent(GetActiveWindow()));
      if (!box) {
        if (waits + 1 < 20) AnswerNextMessageBox(told, waits + 1);
        return;
      }
      told->push_back(box->m_text);
      // Queued for the box's own loop to take.
      BackendEvents::Key(VK_RETURN, true, 0);
      BackendEvents::Key(VK_RETURN, false, 0);
    });
  }

  bool LauncherShownAndEnabled() const {
    return launcher->IsWindowVisible() && launcher->m_loginView->IsWindowVisible() &&
           launcher->IsWindowEnabled() && launcher->m_loginView->IsWindowEnabled();
  }

  HeadlessBackend* screen = nullptr;
  std::unique_ptr<CQVEBrowserApp> app = std::make_unique<CQVEBrowserApp>();
  CQVEWebWndEx* launcher = nullptr;
  CQVEWebWndEx* game = nullptr;
  bool started = false;
};
