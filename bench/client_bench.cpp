// The client against a bare WebKitGTK window (a GtkWindow with one
// WebKitWebView) loading the same page, in interleaved pairs that alternate
// which program goes first:
// - start: from process start to the launcher on screen with the login
//   page drawn in its view (its blue login button on screen), against the
//   bare window of the login view's size, shown when its page's load has
//   finished (as the launcher shows itself: "loaded_", the fair floor) and
//   shown at once ("at_once_"); the three run in turns whose order reverses
//   every turn, so that in each pair of the client and a floor either goes
//   first as often. The CPU time until then is compared by its difference:
//   the UI thread's ("ui_thread_cpu_ms", the scheduler's nanoseconds) and
//   the whole UI process's with its worker threads ("ui_cpu_ms", clock
//   ticks: 10 ms steps on most systems, so only the median says much);
// - memory: the UI process's anonymous memory, the proportional (PSS) and
//   unique (USS) memory of the whole process tree and the number of its
//   processes, with the login page, and with the game window after a
//   settling time, against the bare window on the game page at the size of
//   the game window's page, read once a second over the last seconds of
//   the settling time (up to 9 readings, their median kept). Memory is
//   compared by differences in MB. A library's pages count as unique only
//   while no other process maps them, so other WebKit programs running at
//   the same time lower the USS of both sides and move its ratio: the USS
//   ratio is reported only beside the differences.
// Each run starts with fresh browser data, finds its window by title and
// by the child's pid (_NET_WM_PID), and waits for the previous program's
// window and processes to go before the next one starts. Reported: minima
// and medians of each side, and minima and medians of the pairwise ratios
// of the start and differences of memory. Both load their pages from the bundled demo
// platform, started here on a port the system picks, and are watched from
// outside on the display named by QVE_TEST_DISPLAY.
//
//   QVE_TEST_DISPLAY=:99 build/bench/client_bench
//   QVE_BENCH_GAME_SECONDS=600 ... --benchmark_filter=Game   (default 20 s)
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/demo_session.h"
#include "bench/process_tree.h"
#include "platform/base/text.h"
#include "services/platform_hosts.h"
#include "tests/e2e/harness/child_process.h"
#include "tests/e2e/harness/demo_platform.h"
#include "tests/e2e/harness/x_session.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr char kTitle[] = "星海远征";
constexpr char kGameTitle[] = "星海远征 - tester";
constexpr char kBareTitle[] = "bare-webkit";
constexpr long long kMemorySamples = 9;
// The login page's fields and button in the login view, and the view in
// the launcher.
constexpr POINT kAccountField{206, 91};
constexpr POINT kPasswordField{206, 153};
constexpr POINT kLoginButton{206, 206};
constexpr POINT kLoginViewInLauncher{760 - 416, 140};
// The game window's page, maximised, is the screen less the frame's 35-px
// caption above it and its 1-px border around.
constexpr SIZE kGamePageInset{2, 36};
// With WebKit's DMA-BUF renderer off (below) nothing draws with GDK's own
// GL, and the client starts GTK without it: so does the best bare window.
const std::vector<std::string> kBareEnv{"GDK_GL=disable"};

bool Alive(pid_t pid) { return access(("/proc/" + std::to_string(pid)).c_str(), F_OK) == 0; }

struct Run {
  double milliseconds = 0;
  double uiCpuMilliseconds = 0;  // the program's own process, until shown
  double uiThreadCpuMilliseconds = 0;  // its main thread alone
  double uiAnonymousMb = 0;
  double treeUssMb = 0;
  double treePssMb = 0;
  double processes = 0;  // in the tree, the program's own included
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double Min(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

class Bench {
 public:
  static Bench* Get() {
    static std::unique_ptr<Bench> bench = [] {
      auto made = std::unique_ptr<Bench>(new Bench);
      return made->Ready() ? std::move(made) : nullptr;
    }();
    return bench.get();
  }

  std::string PortalUrl(const std::string& path) const { return m_session.PortalUrl(path); }
  SIZE Screen() const { return m_session.Screen(); }

  // Starts `program`, waits for its window titled `title` and for `shown`
  // on it, then lets it settle `settle` and reads its memory. Stops the
  // program and waits for its window and processes to go.
  std::optional<Run> Measure(const std::string& program, const std::vector<std::string>& args,
                             const std::string& title, const std::function<bool(XWindowId)>& shown,
                             std::chrono::milliseconds settle, const std::vector<std::string>& ownEnv = {}) {
    char pattern[] = "/tmp/qve-client-bench-XXXXXX";
    if (!mkdtemp(pattern)) return std::nullopt;
    const std::string dir = pattern;
    // Fresh browser data for every run, as on a first start.
    std::vector<std::string> env{m_session.PlatformEnv(), "XDG_DATA_HOME=" + dir + "/data", "XDG_CACHE_HOME=" + dir + "/cache"};
    env.insert(env.end(), ownEnv.begin(), ownEnv.end());
    std::optional<Run> run;
    const Clock::time_point start = Clock::now();
    std::unique_ptr<ChildProcess> child = ChildProcess::Start(program, args, env);
    if (child) {
      const pid_t pid = child->Pid();
      std::optional<XWindowId> window;
      const bool ready = m_session.X().WaitFor(
          [&] {
            if (!window) window = m_session.OwnWindow(title, pid);
            return window && shown(*window);
          },
          30s);
      const Clock::time_point end = Clock::now();
      const double cpu = ready ? 1000 * CpuSeconds(pid) : 0;
      const double threadCpu = ready ? 1000 * MainThreadCpuSeconds(pid) : 0;
      if (ready) {
        // A page's script heap grows and is collected all the time: memory
        // is the median of one reading a second over the settling time's
        // last seconds.
        const int samples = static_cast<int>(std::clamp<long long>(settle / 1s, 1, kMemorySamples));
        std::this_thread::sleep_for(settle - (samples - 1) * 1s);
        std::vector<double> anonymous, uss, pss, processes;
        for (int i = 0; i < samples; ++i) {
          if (i > 0) std::this_thread::sleep_for(1s);
          anonymous.push_back(MemoryOf(pid).anonymousKb / 1024.0);
          const std::set<pid_t> tree = ProcessTree(pid);
          double treeUss = 0, treePss = 0;
          for (pid_t p : tree) {
            const ProcessMemory memory = MemoryOf(p);
            treeUss += memory.ussKb / 1024.0;
            treePss += memory.pssKb / 1024.0;
          }
          uss.push_back(treeUss);
          pss.push_back(treePss);
          processes.push_back(static_cast<double>(tree.size()));
        }
        run = Run{};
        run->milliseconds = std::chrono::duration<double, std::milli>(end - start).count();
        run->uiCpuMilliseconds = cpu;
        run->uiThreadCpuMilliseconds = threadCpu;
        run->uiAnonymousMb = Median(anonymous);
        run->treeUssMb = Median(uss);
        run->treePssMb = Median(pss);
        run->processes = Median(processes);
      }
      const std::set<pid_t> tree = ProcessTree(pid);
      child.reset();
      const bool gone = m_session.X().WaitFor(
          [&] {
            if (m_session.OwnWindow(title, pid)) return false;
            return std::none_of(tree.begin(), tree.end(), Alive);
          },
          20s);
      if (!gone) run.reset();
    }
    std::system(("rm -rf '" + dir + "'").c_str());
    return run;
  }

  // The login button of the page, `button` pixels inside the window, is on
  // screen.
  std::function<bool(XWindowId)> ButtonShown(POINT button) {
    return [this, button](XWindowId window) {
      std::optional<RECT> r = m_session.X().Geometry(window);
      if (!r) return false;
      const POINT p{r->left + button.x, r->top + button.y};
      PixelImage pixel = m_session.X().CaptureScreen(RECT{p.x, p.y, p.x + 1, p.y + 1});
      if (pixel.Empty()) return false;
      const std::uint32_t c = pixel.At(0, 0);
      return (c & 0xFF) > ((c >> 16) & 0xFF) + 80;
    };
  }

  // Logs in from the launcher's page and waits for the client's game window.
  std::function<bool(XWindowId)> GameWindowAfterLogin() {
    return [this](XWindowId launcher) {
      if (!ButtonShown(Add(kLoginViewInLauncher, kLoginButton))(launcher)) return false;
      const RECT r = m_session.X().Geometry(launcher).value_or(RECT{});
      const POINT view = Add(POINT{r.left, r.top}, kLoginViewInLauncher);
      auto click = [](POINT p) {
        return RunXdotool({"mousemove", std::to_string(p.x), std::to_string(p.y), "click", "1"});
      };
      const bool typed = click(Add(view, kAccountField)) && RunXdotool({"type", "--delay", "20", "tester"}) &&
                         click(Add(view, kPasswordField)) && RunXdotool({"type", "--delay", "20", "123456"}) &&
                         RunXdotool({"key", "Return"});
      if (!typed) return false;
      const pid_t pid = m_session.WindowPid(launcher);
      return m_session.X().WaitFor([&] { return m_session.OwnWindow(kGameTitle, pid).has_value(); }, 20s);
    };
  }

  bool Mapped(XWindowId window) { return m_session.X().IsMapped(window); }

 private:
  Bench() : m_session(QVE_DEMO_PLATFORM, {}) {}
  bool Ready() const { return m_session.Ready(); }

  static POINT Add(POINT a, POINT b) { return POINT{a.x + b.x, a.y + b.y}; }

  DemoSession m_session;
};

// One floor the client is measured against, and the prefix of its counters.
struct Floor {
  std::string name;
  std::function<std::optional<Run>()> measure;
};

// Runs the client and its floors state.iterations() times, in an order
// that reverses every turn (client first, then last), and reports every side and the client's pairwise comparison
// with each floor: ratios of the start time, differences of memory (and
// the USS ratio beside its difference).
void RunPairs(benchmark::State& state, const std::function<std::optional<Run>()>& client,
              const std::vector<Floor>& floors, bool timed) {
  const size_t sides = floors.size() + 1;
  std::vector<std::vector<Run>> runs(sides);  // the client's first
  size_t turn = 0;
  for (auto _ : state) {
    std::vector<std::optional<Run>> round(sides);
    for (size_t k = 0; k < sides; ++k) {
      const size_t side = turn % 2 == 0 ? k : sides - 1 - k;
      round[side] = side == 0 ? client() : floors[side - 1].measure();
    }
    ++turn;
    if (std::any_of(round.begin(), round.end(), [](const std::optional<Run>& r) { return !r; })) {
      state.SkipWithError("a window or its page did not appear, or did not go");
      return;
    }
    state.SetIterationTime(round[0]->milliseconds / 1000);
    for (size_t side = 0; side < sides; ++side) runs[side].push_back(*round[side]);
  }
  if (runs[0].empty()) return;
  auto column = [](const std::vector<Run>& side, double Run::*field) {
    std::vector<double> values;
    for (const Run& run : side) values.push_back(run.*field);
    return values;
  };
  auto pairwise = [&](size_t side, double Run::*field, bool ratio) {
    std::vector<double> values;
    for (size_t i = 0; i < runs[0].size(); ++i) {
      const double c = runs[0][i].*field, f = runs[side][i].*field;
      values.push_back(ratio ? c / f : c - f);
    }
    return values;
  };
  auto report = [&](const std::string& name, double Run::*field, bool ratio) {
    const std::vector<double> c = column(runs[0], field);
    state.counters["client_" + name + "_min"] = Min(c);
    state.counters["client_" + name + "_med"] = Median(c);
    for (size_t side = 1; side < sides; ++side) {
      const std::string& floor = floors[side - 1].name;
      const std::vector<double> f = column(runs[side], field), p = pairwise(side, field, ratio);
      state.counters[floor + "_" + name + "_min"] = Min(f);
      state.counters[floor + "_" + name + "_med"] = Median(f);
      state.counters[floor + "_" + name + (ratio ? "_ratio_min" : "_diff_min")] = Min(p);
      state.counters[floor + "_" + name + (ratio ? "_ratio_med" : "_diff_med")] = Median(p);
    }
  };
  if (timed) {
    report("ms", &Run::milliseconds, true);
    report("ui_cpu_ms", &Run::uiCpuMilliseconds, false);
    report("ui_thread_cpu_ms", &Run::uiThreadCpuMilliseconds, false);
  }
  report("ui_anon_MB", &Run::uiAnonymousMb, false);
  report("tree_pss_MB", &Run::treePssMb, false);
  report("tree_uss_MB", &Run::treeUssMb, false);
  report("tree_uss_MB", &Run::treeUssMb, true);
  report("processes", &Run::processes, false);
}

void BM_LauncherAgainstBareWebKit(benchmark::State& state) {
  Bench* bench = Bench::Get();
  if (!bench) {
    state.SkipWithError("needs QVE_TEST_DISPLAY, xdotool and the demo platform");
    return;
  }
  const std::string loginUrl = bench->PortalUrl("/xhyz/commonlogin/?channelid=3100021");
  RunPairs(
      state,
      [&] {
        return bench->Measure(QVE_CLIENT, {}, kTitle, bench->ButtonShown({kLoginViewInLauncher.x + kLoginButton.x,
                                                                          kLoginViewInLauncher.y + kLoginButton.y}),
                              1s);
      },
      {Floor{"loaded",
             [&] {
               return bench->Measure(QVE_BARE_WEBKIT, {loginUrl, "416", "320", "when-loaded"}, kBareTitle,
                                     bench->ButtonShown(kLoginButton), 1s, kBareEnv);
             }},
       Floor{"at_once",
             [&] {
               return bench->Measure(QVE_BARE_WEBKIT, {loginUrl, "416", "320"}, kBareTitle,
                                     bench->ButtonShown(kLoginButton), 1s, kBareEnv);
             }}},
      true);
}
// 24 turns (an even number: each side of a pair goes first 12 times)
// resolve a few per cent at the spread of a shared machine.
BENCHMARK(BM_LauncherAgainstBareWebKit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(24);

void BM_GameWindowMemoryAgainstBareWebKit(benchmark::State& state) {
  Bench* bench = Bench::Get();
  if (!bench) {
    state.SkipWithError("needs QVE_TEST_DISPLAY, xdotool and the demo platform");
    return;
  }
  const char* seconds = std::getenv("QVE_BENCH_GAME_SECONDS");
  const std::chrono::milliseconds settle(1000 * (seconds ? std::max(1, std::atoi(seconds)) : 20));
  const std::string gameUrl = bench->PortalUrl("/xhyz/game/?gameid=1021");
  const SIZE screen = bench->Screen();
  const SIZE page{screen.cx - kGamePageInset.cx, screen.cy - kGamePageInset.cy};
  RunPairs(
      state, [&] { return bench->Measure(QVE_CLIENT, {}, kTitle, bench->GameWindowAfterLogin(), settle); },
      {Floor{"bare",
             [&] {
               return bench->Measure(QVE_BARE_WEBKIT, {gameUrl, std::to_string(page.cx), std::to_string(page.cy)},
                                     kBareTitle, [&](XWindowId window) { return bench->Mapped(window); },
                                     settle, kBareEnv);
             }}},
      false);
  state.SetLabel("settled " + std::to_string(settle.count() / 1000) + " s");
}
BENCHMARK(BM_GameWindowMemoryAgainstBareWebKit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
