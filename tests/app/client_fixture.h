// The client on the headless screen: the application object started with
// the test browser engine, its windows and their engines at hand, and an
// external browser on PATH that only writes down what it was asked to open.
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
#include "platform/headless/headless_backend.h"
#include "platform/headless/test_browser_engine.h"

// "x-www-browser" first on PATH, writing each URL it is given to a file.
class RecordingBrowser {
 public:
  RecordingBrowser() {
    char pattern[] = "/tmp/qve-client-browser-XXXXXX";
    dir_ = mkdtemp(pattern);
    {
      std::ofstream script(dir_ + "/x-www-browser");
      script << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" << dir_ << "/opened\"\n";
    }
    EXPECT_EQ(chmod((dir_ + "/x-www-browser").c_str(), 0755), 0);
    oldPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (dir_ + ":" + oldPath_).c_str(), 1);
  }
  ~RecordingBrowser() {
    setenv("PATH", oldPath_.c_str(), 1);
    std::remove((dir_ + "/opened").c_str());
    std::remove((dir_ + "/x-www-browser").c_str());
    rmdir(dir_.c_str());
  }

  // The URLs opened so far, waiting up to two seconds for `expected`.
  std::vector<std::string> Opened(size_t expected) const {
    std::vector<std::string> lines;
    for (int i = 0; i < 200; ++i) {
      lines.clear();
      std::ifstream file(dir_ + "/opened");
      for (std::string line; std::getline(file, line);) lines.push_back(line);
      if (lines.size() >= expected) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return lines;
  }

 private:
  std::string dir_;
  std::string oldPath_;
};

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

  static CTestBrowserEngine* EngineOf(CQVEWebWnd* window) {
    return window ? dynamic_cast<CTestBrowserEngine*>(window->GetHost().GetBrowser()) : nullptr;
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

  bool LauncherShownAndEnabled() const {
    return launcher->IsWindowVisible() && launcher->m_loginView->IsWindowVisible() &&
           launcher->IsWindowEnabled() && launcher->m_loginView->IsWindowEnabled();
  }

  HeadlessBackend* screen = nullptr;
  std::unique_ptr<CQVEBrowserApp> app = std::make_unique<CQVEBrowserApp>();
  CQVEWebWndEx* launcher = nullptr;
  bool started = false;
};

inline const std::u16string kGameUrl = u"http://127.0.0.1:18080/xhyz/game/?account=a";
inline const std::u16string kSocialUrl = u"http://127.0.0.4:18080/social/authorize?provider=qq";
