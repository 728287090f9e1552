// Memory over many game windows: the client's login page opens a game
// window, whose page closes it again a second after it loaded, ROUNDS times
// (the first round followed by a pause, the others every 2 s); the
// proportional memory (PSS) of the client's whole process tree (UI, page
// and network processes) is read once the first game window has gone and
// once the last has, and compared. Beside it, the floor: a bare WebKitGTK
// program (bare_webkit/bare_webkit_cycles.cpp) opening and closing windows
// on the same pages on the same schedule. Both load from the bundled demo
// platform, whose login and game pages are served here with the cycling
// script added; each reading is the median of three, a second apart, two
// seconds after the window went.
//
//   QVE_TEST_DISPLAY=:99 build/bench/window_cycle_bench
//   QVE_BENCH_CYCLES=10 ...   (rounds, default 50)
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/demo_session.h"
#include "bench/process_tree.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr int kPauseMs = 8000;
constexpr int kIntervalMs = 2000;
// Round N's game page; the platform logs its path.
constexpr char kGamePath[] = "/xhyz/game/round-";

int Rounds() {
  const char* text = std::getenv("QVE_BENCH_CYCLES");
  const int rounds = text ? std::atoi(text) : 0;
  return rounds > 1 ? rounds : 50;
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// `html` with `script` run at its end.
std::string WithScript(std::string html, const std::string& script) {
  return html.insert(html.rfind("</body>"), "<script>" + script + "</script>\n");
}

// The demo platform's pages written in `dir`, which it answers: the login page opens the game
// windows (in the client; the bare program opens its own), every game page
// closes its window a second after it loaded.
std::string CyclingPages(const TempDir& dir, int rounds) {
  for (const fs::directory_entry& file : fs::directory_iterator(QVE_DEMO_WWW)) {
    fs::copy_file(file.path(), fs::path(dir.path()) / file.path().filename());
  }
  const std::string login =
      "var round = 0;"
      "function next() {"
      "  if (++round > " + std::to_string(rounds) + " || !window.qveweb) return;"
      "  qveweb.openGameWnd(0, 0, '星海远征 - cycle', location.origin + '" + kGamePath + "' + round + '/');"
      "  setTimeout(next, round === 1 ? " + std::to_string(kPauseMs) + " : " + std::to_string(kIntervalMs) + ");"
      "}"
      "addEventListener('load', function () { setTimeout(next, 500); });";
  const std::string loginPage = WithScript(ReadText(dir.File("login.html")), login);
  const std::string gamePage = WithScript(
      ReadText(dir.File("game.html")),
      "addEventListener('load', function () { setTimeout(function () { window.close(); }, 1000); });");
  std::ofstream(dir.File("login.html")) << loginPage;
  std::ofstream(dir.File("game.html")) << gamePage;
  return dir.path();
}

struct Reading {
  double pssMb = 0;
  double processes = 0;
};

struct Cycle {
  Reading first;
  Reading last;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

class CycleBench {
 public:
  static CycleBench* Get() {
    static std::unique_ptr<CycleBench> bench = [] {
      auto made = std::unique_ptr<CycleBench>(new CycleBench);
      return made->Ready() ? std::move(made) : nullptr;
    }();
    return bench.get();
  }

  std::string PortalUrl(const std::string& path) const { return m_session.PortalUrl(path); }
  SIZE Screen() const { return m_session.Screen(); }
  int RoundCount() const { return m_rounds; }

  // Runs `program` through its rounds, its game windows titled
  // `gameTitle`, and reads its tree after the first and the last.
  std::optional<Cycle> Run(const std::string& program, const std::vector<std::string>& args,
                           const std::string& gameTitle) {
    const TempDir home;
    std::unique_ptr<ChildProcess> child = ChildProcess::Start(
        program, args,
        {m_session.PlatformEnv(), "XDG_DATA_HOME=" + home.File("data"), "XDG_CACHE_HOME=" + home.File("cache")});
    if (!child) return std::nullopt;
    const pid_t pid = child->Pid();
    std::optional<Cycle> cycle = Cycle{};
    for (int round : {1, m_rounds}) {
      if (!RoundDone(round, gameTitle, pid)) {
        cycle.reset();
        break;
      }
      (round == 1 ? cycle->first : cycle->last) = Read(pid);
    }
    const std::set<pid_t> tree = ProcessTree(pid);
    child.reset();
    m_session.X().WaitFor([&] { return std::none_of(tree.begin(), tree.end(), [](pid_t p) { return Alive(p); }); }, 20s);
    return cycle;
  }

 private:
  CycleBench() : m_rounds(Rounds()), m_session(QVE_DEMO_PLATFORM, {"--www", CyclingPages(m_www, m_rounds)}) {}
  bool Ready() const { return !m_www.path().empty() && m_session.Ready(); }

  static bool Alive(pid_t pid) { return access(("/proc/" + std::to_string(pid)).c_str(), F_OK) == 0; }

  // The platform served round `round`'s game page, and the window that
  // showed it came and went.
  bool RoundDone(int round, const std::string& title, pid_t pid) {
    for (;;) {
      std::optional<std::string> line = m_session.Platform().WaitForLine("GET 127.0.0.1/xhyz/game/", 30s);
      if (!line) return false;
      if (EndsWithRound(*line, round)) break;
    }
    const auto shown = [&] { return m_session.OwnWindow(title, pid).has_value(); };
    return m_session.X().WaitFor(shown, 20s) && m_session.X().WaitFor([&] { return !shown(); }, 20s);
  }

  static bool EndsWithRound(const std::string& line, int round) {
    const std::string tail = "round-" + std::to_string(round) + "/";
    return line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
  }

  static Reading Read(pid_t pid) {
    std::this_thread::sleep_for(2s);
    std::vector<double> pss, processes;
    for (int i = 0; i < 3; ++i) {
      if (i > 0) std::this_thread::sleep_for(1s);
      const std::set<pid_t> tree = ProcessTree(pid);
      double sum = 0;
      for (pid_t p : tree) sum += MemoryOf(p).pssKb / 1024.0;
      pss.push_back(sum);
      processes.push_back(static_cast<double>(tree.size()));
    }
    return Reading{Median(pss), Median(processes)};
  }

  const int m_rounds;
  const TempDir m_www;
  DemoSession m_session;
};

void Report(benchmark::State& state, const std::string& side, const Cycle& cycle) {
  state.counters[side + "_pss_first_MB"] = cycle.first.pssMb;
  state.counters[side + "_pss_last_MB"] = cycle.last.pssMb;
  state.counters[side + "_growth_pct"] = 100 * (cycle.last.pssMb - cycle.first.pssMb) / cycle.first.pssMb;
  state.counters[side + "_processes_first"] = cycle.first.processes;
  state.counters[side + "_processes_last"] = cycle.last.processes;
}

void BM_GameWindowCyclesAgainstBareWebKit(benchmark::State& state) {
  CycleBench* bench = CycleBench::Get();
  if (!bench) {
    state.SkipWithError("needs QVE_TEST_DISPLAY, xdotool and the demo platform");
    return;
  }
  const SIZE screen = bench->Screen();
  for (auto _ : state) {
    std::optional<Cycle> client = bench->Run(QVE_CLIENT, {}, "星海远征 - cycle");
    std::optional<Cycle> bare = bench->Run(
        QVE_BARE_WEBKIT_CYCLES,
        {bench->PortalUrl("/xhyz/commonlogin/?channelid=3100021"), bench->PortalUrl(kGamePath),
         std::to_string(bench->RoundCount()), std::to_string(kPauseMs), std::to_string(kIntervalMs),
         std::to_string(screen.cx), std::to_string(screen.cy)},
        "bare-webkit - cycle");
    if (!client || !bare) {
      state.SkipWithError("a round's window did not come or did not go");
      return;
    }
    Report(state, "client", *client);
    Report(state, "bare", *bare);
  }
  state.SetLabel(std::to_string(bench->RoundCount()) + " rounds");
}
BENCHMARK(BM_GameWindowCyclesAgainstBareWebKit)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
