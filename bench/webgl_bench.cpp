// A WebGL2 page (bench/webgl/scene.html: 200 textured spheres, eight shader
// programs, 200 mipmapped textures) in the client's game window against the
// bare WebKitGTK window at the same page size, in pairs that alternate which
// program goes first:
// - first frame: on the page's clock, from navigation to its first frame
//   drawn and read back (page load, shader compiles, texture uploads, draw);
// - frame times: the median and 95th percentile of the intervals between
//   animation frames over the following seconds (10 by default).
// Quiet, and loaded: one busy thread per core beside both for the whole
// benchmark. Reported: each side's medians and the medians (and minima) of
// the pairwise ratios client / bare, also of the CPU time the program's own
// process and its child processes used up to the report. Each run starts with fresh browser
// data (and so a fresh shader cache). The pages come from a server on
// loopback that the client takes for its platform; its login page opens
// the scene in the game window at once.
//
//   QVE_TEST_DISPLAY=:99 build/bench/webgl_bench
//   QVE_BENCH_WEBGL_SECONDS=30 ...              (frame times over 30 s)
#include <benchmark/benchmark.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/cpu_hog.h"
#include "bench/process_tree.h"
#include "bench/webgl_page_server.h"
#include "tests/e2e/harness/child_process.h"
#include "tests/e2e/harness/x_session.h"

namespace {

using namespace std::chrono_literals;

// The game window's page and the bare window: the same size.
constexpr int kPageWidth = 960;
constexpr int kPageHeight = 600;
// As the client benchmark: nothing draws with GDK's own GL in the client.
const std::vector<std::string> kBareEnv{"GDK_GL=disable"};

struct Figures {
  double firstMs = 0;
  double frameMedianMs = 0;
  double frameP95Ms = 0;
  double frames = 0;
  double uiCpuS = 0;   // the program's own process, start to report
  double webCpuS = 0;  // its child processes (web, network), likewise
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int FrameSeconds() {
  const char* seconds = std::getenv("QVE_BENCH_WEBGL_SECONDS");
  return seconds ? std::max(1, std::atoi(seconds)) : 10;
}

class WebGlBench {
 public:
  static WebGlBench* Get() {
    static std::unique_ptr<WebGlBench> bench = [] {
      auto made = std::unique_ptr<WebGlBench>(new WebGlBench);
      return made->m_port ? std::move(made) : nullptr;
    }();
    return bench.get();
  }

  std::optional<Figures> Client() {
    const std::string run = "client-" + std::to_string(++m_runs);
    m_server.OpenFromLogin(WebGlPageServer::ScenePath(run, FrameSeconds()), kPageWidth, kPageHeight);
    return Measure(QVE_CLIENT, {}, {}, run);
  }

  std::optional<Figures> Bare() {
    const std::string run = "bare-" + std::to_string(++m_runs);
    const std::string url =
        "http://127.0.0.1:" + std::to_string(m_port) + WebGlPageServer::ScenePath(run, FrameSeconds());
    return Measure(QVE_BARE_WEBKIT, {url, std::to_string(kPageWidth), std::to_string(kPageHeight)}, kBareEnv, run);
  }

  const std::string& Error() const { return m_error; }

 private:
  WebGlBench() : m_server(QVE_WEBGL_PAGES) {
    if (!TestDisplayName()) return;
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CACHE_HOME");
    // The renderer the client's engine runs WebKit with, for both, so the
    // difference measured is the client's own.
    setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 1);
    m_port = m_server.Listen();
  }

  // Starts `program`, waits for the scene of `run` to report, stops the
  // program and waits for its processes to go.
  std::optional<Figures> Measure(const std::string& program, const std::vector<std::string>& args,
                                 const std::vector<std::string>& ownEnv, const std::string& run) {
    char pattern[] = "/tmp/qve-webgl-bench-XXXXXX";
    if (!mkdtemp(pattern)) return std::nullopt;
    const std::string dir = pattern;
    std::vector<std::string> env{"QVE_PLATFORM_PORT=" + std::to_string(m_port), "XDG_DATA_HOME=" + dir + "/data",
                                 "XDG_CACHE_HOME=" + dir + "/cache"};
    env.insert(env.end(), ownEnv.begin(), ownEnv.end());
    std::optional<Figures> figures;
    if (std::unique_ptr<ChildProcess> child = ChildProcess::Start(program, args, env)) {
      const std::optional<WebGlPageServer::Fields> result = m_server.WaitForResult(run, 180s);
      if (!result) {
        m_error = run + ": no result from the scene";
      } else if (result->count("error")) {
        m_error = run + ": the scene failed: " + result->at("error");
      } else {
        figures = Figures{};
        figures->firstMs = std::atof(result->at("first").c_str());
        figures->frameMedianMs = std::atof(result->at("median").c_str());
        figures->frameP95Ms = std::atof(result->at("p95").c_str());
        figures->frames = std::atof(result->at("frames").c_str());
      }
      const std::vector<pid_t> children = ChildrenOf(child->Pid());
      if (figures) {
        figures->uiCpuS = CpuSeconds(child->Pid());
        for (pid_t pid : children) figures->webCpuS += CpuSeconds(pid);
      }
      child.reset();
      const auto deadline = std::chrono::steady_clock::now() + 20s;
      auto alive = [](pid_t pid) { return kill(pid, 0) == 0; };
      while (std::any_of(children.begin(), children.end(), alive) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(50ms);
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return figures;
  }

  WebGlPageServer m_server;
  int m_port = 0;
  int m_runs = 0;
  std::string m_error;
};

void RunPairs(benchmark::State& state, bool loaded) {
  WebGlBench* bench = WebGlBench::Get();
  if (!bench) {
    state.SkipWithError("needs QVE_TEST_DISPLAY and the scene's pages");
    return;
  }
  // Bounded well past the longest the pairs can take.
  std::unique_ptr<CpuHog> hog = loaded ? std::make_unique<CpuHog>(std::chrono::seconds(
                                             state.max_iterations * 2 * (200 + FrameSeconds())))
                                       : nullptr;
  std::vector<Figures> clients, bares;
  bool clientFirst = true;
  for (auto _ : state) {
    std::optional<Figures> a, b;
    if (clientFirst) {
      a = bench->Client();
      if (a) b = bench->Bare();
    } else {
      b = bench->Bare();
      if (b) a = bench->Client();
    }
    clientFirst = !clientFirst;
    if (!a || !b) {
      state.SkipWithError(bench->Error().c_str());
      return;
    }
    state.SetIterationTime(a->firstMs / 1000);
    clients.push_back(*a);
    bares.push_back(*b);
  }
  if (clients.empty()) return;
  auto report = [&](const std::string& name, double Figures::*field) {
    std::vector<double> c, b, ratios;
    for (size_t i = 0; i < clients.size(); ++i) {
      c.push_back(clients[i].*field);
      b.push_back(bares[i].*field);
      ratios.push_back(clients[i].*field / bares[i].*field);
    }
    state.counters["client_" + name + "_med"] = Median(c);
    state.counters["bare_" + name + "_med"] = Median(b);
    state.counters[name + "_ratio_med"] = Median(ratios);
    state.counters[name + "_ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
  };
  report("first_ms", &Figures::firstMs);
  report("frame_ms", &Figures::frameMedianMs);
  report("frame_p95_ms", &Figures::frameP95Ms);
  report("frames", &Figures::frames);
  report("ui_cpu_s", &Figures::uiCpuS);
  report("web_cpu_s", &Figures::webCpuS);
  state.SetLabel(std::string(loaded ? "loaded, " + std::to_string(hog->Threads()) + " busy threads" : "quiet") +
                 ", frames over " + std::to_string(FrameSeconds()) + " s");
}

void BM_WebGlQuiet(benchmark::State& state) { RunPairs(state, false); }
void BM_WebGlLoaded(benchmark::State& state) { RunPairs(state, true); }
BENCHMARK(BM_WebGlQuiet)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WebGlLoaded)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
