// The client from process start to the launcher on screen with the login
// page drawn in its view, against a bare WebKitGTK window (a GtkWindow with
// one WebKitWebView of the login view's size) loading the same page, in one
// run; and the resident memory of each, its web and network processes
// included, once the page is there. Both load the login page from the
// bundled demo platform, started here on the build's port, and are watched
// from outside on the display named by QVE_TEST_DISPLAY: a page counts as
// there when its blue login button is on screen.
//
//   QVE_TEST_DISPLAY=:99 build/bench/client_bench
#include <benchmark/benchmark.h>
#include <dirent.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/text.h"
#include "services/platform_hosts.h"
#include "tests/e2e/harness/child_process.h"
#include "tests/e2e/harness/demo_platform.h"
#include "tests/e2e/harness/x_session.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The login button in the login view, and the view in the launcher.
constexpr POINT kLoginButton{206, 206};
constexpr POINT kLoginViewInLauncher{760 - 416, 140};

// Resident memory in kB of a process and every process below it.
long TreeRssKb(pid_t root) {
  std::map<pid_t, pid_t> parents;
  std::map<pid_t, long> rss;
  DIR* proc = opendir("/proc");
  if (!proc) return 0;
  while (dirent* entry = readdir(proc)) {
    const pid_t pid = std::atoi(entry->d_name);
    if (pid <= 0) continue;
    std::ifstream status(std::string("/proc/") + entry->d_name + "/status");
    for (std::string line; std::getline(status, line);) {
      std::istringstream fields(line);
      std::string key;
      fields >> key;
      if (key == "PPid:") fields >> parents[pid];
      if (key == "VmRSS:") fields >> rss[pid];
    }
  }
  closedir(proc);
  long total = 0;
  for (const auto& entry : rss) {
    for (pid_t p = entry.first; p > 0; p = parents.count(p) ? parents[p] : 0) {
      if (p == root) {
        total += entry.second;
        break;
      }
    }
  }
  return total;
}

struct Run {
  double milliseconds = 0;
  long rssKb = 0;
};

class Bench {
 public:
  static Bench* Get() {
    static std::unique_ptr<Bench> bench = [] {
      auto made = std::unique_ptr<Bench>(new Bench);
      return made->Ready() ? std::move(made) : nullptr;
    }();
    return bench.get();
  }

  const std::string& LoginUrl() const { return m_loginUrl; }

  // Starts the program and waits for the login button of the page in the
  // window titled `title`, `button` pixels inside that window.
  std::optional<Run> Measure(const std::string& program, const std::vector<std::string>& args,
                             const std::string& title, POINT button) {
    const Clock::time_point start = Clock::now();
    // Both find the platform by the port it took; the bare window ignores it.
    std::unique_ptr<ChildProcess> child = ChildProcess::Start(program, args, {m_platformEnv});
    if (!child) return std::nullopt;
    const bool shown = m_x->WaitFor(
        [&] {
          std::vector<XWindowId> windows = m_x->FindByTitle(title);
          if (windows.empty()) return false;
          std::optional<RECT> r = m_x->Geometry(windows.front());
          if (!r) return false;
          const POINT p{r->left + button.x, r->top + button.y};
          PixelImage pixel = m_x->CaptureScreen(RECT{p.x, p.y, p.x + 1, p.y + 1});
          if (pixel.Empty()) return false;
          const std::uint32_t c = pixel.At(0, 0);
          return (c & 0xFF) > ((c >> 16) & 0xFF) + 80;
        },
        30s);
    const Clock::time_point end = Clock::now();
    if (!shown) return std::nullopt;
    // Memory once the page has settled.
    std::this_thread::sleep_for(1s);
    Run run;
    run.milliseconds = std::chrono::duration<double, std::milli>(end - start).count();
    run.rssKb = TreeRssKb(child->Pid());
    return run;
  }

 private:
  Bench() {
    if (!TestDisplayName()) return;
    m_x = XSession::Open();
    char pattern[] = "/tmp/qve-client-bench-XXXXXX";
    if (mkdtemp(pattern)) {
      // Fresh browser data for both, as on a first start.
      setenv("XDG_DATA_HOME", (std::string(pattern) + "/data").c_str(), 1);
      setenv("XDG_CACHE_HOME", (std::string(pattern) + "/cache").c_str(), 1);
    }
    // The renderer the client's engine runs WebKit with, for both, so the
    // difference measured is the client's own.
    setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 1);
    DemoPlatform demo = StartDemoPlatform(QVE_DEMO_PLATFORM);
    m_demo = std::move(demo.process);
    m_listening = !demo.port.empty();
    if (m_listening) {
      m_platformEnv = demo.ClientEnvironment();
      m_loginUrl = "http://" + Utf16ToUtf8(PlatformHosts::FromBuild(Utf8ToUtf16(demo.port)).portal) +
                  "/xhyz/commonlogin/?channelid=3100021";
    }
  }
  bool Ready() const { return m_x && m_listening; }

  std::unique_ptr<XSession> m_x;
  std::unique_ptr<ChildProcess> m_demo;
  bool m_listening = false;
  std::string m_platformEnv;
  std::string m_loginUrl;
};

void BM_ClientAgainstBareWebKit(benchmark::State& state) {
  Bench* bench = Bench::Get();
  if (!bench) {
    state.SkipWithError("needs QVE_TEST_DISPLAY and the demo platform");
    return;
  }
  double clientMs = 0, bareMs = 0;
  long clientRss = 0, bareRss = 0;
  int runs = 0;
  for (auto _ : state) {
    std::optional<Run> client =
        bench->Measure(QVE_CLIENT, {}, "星海远征",
                       POINT{kLoginViewInLauncher.x + kLoginButton.x, kLoginViewInLauncher.y + kLoginButton.y});
    std::optional<Run> bare = bench->Measure(QVE_BARE_WEBKIT, {bench->LoginUrl()}, "bare-webkit", kLoginButton);
    if (!client || !bare) {
      state.SkipWithError("a window or its page did not appear");
      return;
    }
    state.SetIterationTime(client->milliseconds / 1000);
    clientMs += client->milliseconds;
    bareMs += bare->milliseconds;
    clientRss += client->rssKb;
    bareRss += bare->rssKb;
    ++runs;
  }
  if (runs == 0) return;
  state.counters["client_ms"] = clientMs / runs;
  state.counters["bare_ms"] = bareMs / runs;
  state.counters["time_ratio"] = clientMs / bareMs;
  state.counters["client_rss_MB"] = clientRss / 1024.0 / runs;
  state.counters["bare_rss_MB"] = bareRss / 1024.0 / runs;
  state.counters["rss_ratio"] = static_cast<double>(clientRss) / static_cast<double>(bareRss);
}
BENCHMARK(BM_ClientAgainstBareWebKit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
