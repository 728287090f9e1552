// What the benchmarks that watch the client from outside share: the test
// display named by QVE_TEST_DISPLAY, the bundled demo platform started on a
// port the system picks, the screen's size, and the environment both the
// client and its bare floor run in (WebKit's renderer as the client's
// engine sets it, no browser homes inherited: each run brings its own).
#pragma once

#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/text.h"
#include "services/platform_hosts.h"
#include "tests/e2e/harness/child_process.h"
#include "tests/e2e/harness/demo_platform.h"
#include "tests/e2e/harness/x_session.h"

class DemoSession {
 public:
  DemoSession(const std::string& demoPlatform, const std::vector<std::string>& demoArgs) {
    using namespace std::chrono_literals;
    if (!TestDisplayName()) return;
    m_x = XSession::Open();
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CACHE_HOME");
    setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 1);
    m_demo = StartDemoPlatform(demoPlatform, demoArgs);
    if (!m_demo.port.empty()) {
      m_platformEnv = m_demo.ClientEnvironment();
      m_portal = Utf16ToUtf8(PlatformHosts::FromBuild(Utf8ToUtf16(m_demo.port)).portal);
    }
    if (auto xdotool = ChildProcess::Start("xdotool", {"getdisplaygeometry"})) {
      if (std::optional<std::string> line = xdotool->WaitForLine("", 5s)) {
        std::istringstream(*line) >> m_screen.cx >> m_screen.cy;
      }
    }
  }

  bool Ready() const { return m_x && !m_portal.empty() && m_screen.cx > 0; }
  XSession& X() { return *m_x; }
  // The platform's output: a line for every request it answers.
  ChildProcess& Platform() { return *m_demo.process; }
  const std::string& PlatformEnv() const { return m_platformEnv; }
  std::string PortalUrl(const std::string& path) const { return "http://" + m_portal + path; }
  SIZE Screen() const { return m_screen; }

  pid_t WindowPid(XWindowId window) {
    std::vector<unsigned long> pid = m_x->NumberListProperty(window, "_NET_WM_PID");
    return pid.empty() ? 0 : static_cast<pid_t>(pid.front());
  }

  // The mapped window titled `title` that process `pid` shows.
  std::optional<XWindowId> OwnWindow(const std::string& title, pid_t pid) {
    for (XWindowId window : m_x->FindByTitle(title)) {
      if (WindowPid(window) == pid) return window;
    }
    return std::nullopt;
  }

 private:
  std::unique_ptr<XSession> m_x;
  DemoPlatform m_demo;
  std::string m_platformEnv;
  std::string m_portal;
  SIZE m_screen{};
};
