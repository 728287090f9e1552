// The real drawing path: the GTK backend on the display named by
// QVE_TEST_DISPLAY (else DISPLAY), from a change in a skinned window to its
// pixels on the X server: the core repaints, GTK draws the window's dirty
// part from the core's buffer at its next frame, and a round trip to the
// server (gdk_display_sync) waits until it has taken them. Against a plain
// GtkWindow of the same size whose draw handler paints an off-screen cairo
// image filled for the same area ("x_plain_gtk", median of pairwise ratios
// that alternate which side goes first).
// Each sample starts with its window raised and idle for longer than a
// frame, so neither side waits for the other's frame clock.
// Cases: the game window's frame maximised (a caption-button hover, a full
// repaint, a restore/maximise) and restored at its least size, and the
// launcher's frame.
//
//   QVE_TEST_DISPLAY=:99 build/bench/display_bench
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "components/component.h"
#include "frame/wnd.h"
#include "platform/gtk/gtk_backend.h"
#include "platform/gtk/gtk_backend_start.h"
#include "resource_ids.h"
#include "services/resources.h"
#include "skin/skin.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPairs = 41;
// Set when a change never reached the screen: the case is then reported as
// failed rather than waited on.
bool g_lost = false;
constexpr DWORD kGameStyle =
    WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_THICKFRAME | WS_SYSMENU | WS_VISIBLE;

GtkBackend* Backend() {
  static GtkBackend* backend = []() -> GtkBackend* {
    if (const char* display = std::getenv("QVE_TEST_DISPLAY")) setenv("DISPLAY", display, 1);
    std::unique_ptr<WindowBackend> started = std::getenv("DISPLAY") ? StartGtkBackend(nullptr, nullptr) : nullptr;
    if (!started) return nullptr;
    InstallWindowBackend(std::move(started));
    return dynamic_cast<GtkBackend*>(&CurrentWindowBackend());
  }();
  return backend;
}

void DrainCore() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// Runs GTK and the core until neither has anything left to do and one
// frame's time has passed since.
void Settle() {
  for (int round = 0; round < 2; ++round) {
    DrainCore();
    while (g_main_context_pending(nullptr)) {
      g_main_context_iteration(nullptr, FALSE);
      DrainCore();
    }
    gdk_display_sync(gdk_display_get_default());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// Counts the frames GTK has painted in a window.
class FrameWatch {
 public:
  void Watch(GtkWidget* window) {
    m_window = window;
    GdkFrameClock* clock = gtk_widget_get_frame_clock(window);
    g_signal_connect(clock, "after-paint", G_CALLBACK(+[](GdkFrameClock*, FrameWatch* self) {
                       ++self->m_painted;
                     }),
                     this);
  }
  // Runs the loop until a frame has been painted after `since` with the
  // window at `size` (any size when 0), then waits for the server.
  void WaitPainted(long since, SIZE size = SIZE{0, 0}) {
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(2);
    for (;;) {
      DrainCore();
      if (m_painted > since && (size.cx == 0 || (gtk_widget_get_allocated_width(m_window) == size.cx &&
                                                  gtk_widget_get_allocated_height(m_window) == size.cy)))
        break;
      if (Clock::now() > deadline) {
        g_lost = true;
        break;
      }
      g_main_context_iteration(nullptr, FALSE);
    }
    gdk_display_sync(gdk_display_get_default());
  }
  long Painted() const { return m_painted; }
  GtkWidget* Window() const { return m_window; }

 private:
  GtkWidget* m_window = nullptr;
  long m_painted = 0;
};

// The floor: a plain GtkWindow showing an off-screen image that the change
// fills.
class PlainWindow {
 public:
  PlainWindow(SIZE size)
      : m_image(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 3840, 2160)),
        m_window(gtk_window_new(GTK_WINDOW_TOPLEVEL)) {
    gtk_window_set_decorated(GTK_WINDOW(m_window), FALSE);
    gtk_widget_set_app_paintable(m_window, TRUE);
    gtk_window_set_default_size(GTK_WINDOW(m_window), size.cx, size.cy);
    gtk_window_move(GTK_WINDOW(m_window), 0, 0);
    g_signal_connect(m_window, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t* cr, PlainWindow* self) {
                       cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
                       cairo_set_source_surface(cr, self->m_image, 0, 0);
                       cairo_paint(cr);
                       return FALSE;
                     }),
                     this);
    gtk_widget_show(m_window);
    Settle();
    m_frames.Watch(m_window);
  }
  ~PlainWindow() {
    gtk_widget_destroy(m_window);
    cairo_surface_destroy(m_image);
  }
  PlainWindow(const PlainWindow&) = delete;
  PlainWindow& operator=(const PlainWindow&) = delete;

  void Fill(const RECT& r) {
    cairo_t* cr = cairo_create(m_image);
    m_shade = m_shade == 40 ? 60 : 40;
    cairo_set_source_rgb(cr, m_shade / 255.0, 24 / 255.0, 38 / 255.0);
    cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(m_image);
  }
  // The area filled and drawn, up to its pixels on the server.
  void Redraw(const RECT& r) {
    const long since = m_frames.Painted();
    Fill(r);
    gtk_widget_queue_draw_area(m_window, r.left, r.top, r.right - r.left, r.bottom - r.top);
    m_frames.WaitPainted(since);
  }
  // Resized, filled whole and drawn at the new size.
  void Resize(SIZE size) {
    const long since = m_frames.Painted();
    gtk_window_resize(GTK_WINDOW(m_window), size.cx, size.cy);
    Fill(RECT{0, 0, size.cx, size.cy});
    m_frames.WaitPainted(since, size);
  }
  GtkWidget* Window() const { return m_window; }

 private:
  cairo_surface_t* m_image;
  GtkWidget* m_window;
  FrameWatch m_frames;
  int m_shade = 40;
};

// A skinned window of the program's own frames on the GTK backend.
class SkinnedWindow {
 public:
  SkinnedWindow(int frame, const char16_t* type, DWORD style, SIZE size) {
    std::u16string text;
    m_ready = LoadResourceText(ResourceId::kAppSkin, u"RCXMLWEBSKIN", text) && m_skin.LoadSkinText(text) &&
              LoadResourceText(frame, type, text) && m_wnd.GetWndBase().LoadFrame(text, &m_skin) &&
              m_wnd.CreateEx(0, u"QveBenchWnd", u"星海远征", style, 0, 0, size.cx, size.cy, nullptr, nullptr);
    if (!m_ready) return;
    Settle();
    m_window = Backend()->NativeWindowWidget(m_wnd.GetSafeHwnd());
    m_ready = m_window != nullptr;
    if (m_ready) m_frames.Watch(m_window);
  }
  ~SkinnedWindow() {
    if (m_wnd.GetSafeHwnd()) m_wnd.DestroyWindow();
    Settle();
  }
  SkinnedWindow(const SkinnedWindow&) = delete;
  SkinnedWindow& operator=(const SkinnedWindow&) = delete;

  bool Ready() const { return m_ready; }
  HWND Hwnd() { return m_wnd.GetSafeHwnd(); }
  RECT ComponentRect(int id) {
    RECT r{};
    if (CQVEComponent* c = m_wnd.GetWndBase().FindComponent(id)) c->GetWindowRect(&r);
    return r;
  }
  SIZE Size() {
    RECT r;
    GetWindowRect(Hwnd(), &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
  }
  // `change` done, up to the window's pixels on the server (at `size`).
  void Change(const std::function<void()>& change, SIZE size = SIZE{0, 0}) {
    const long since = m_frames.Painted();
    change();
    m_frames.WaitPainted(since, size);
  }
  // Painted again whole, the way the window itself asks for it.
  void Redraw() { m_wnd.GetWndBase().Redraw(); }
  GtkWidget* Window() const { return m_window; }

 private:
  CQVESkin m_skin;
  CQVEWnd m_wnd;
  GtkWidget* m_window = nullptr;
  FrameWatch m_frames;
  bool m_ready = false;
};

void Raise(GtkWidget* window) {
  gdk_window_raise(gtk_widget_get_window(window));
  Settle();
}

// Times `work` and `floor` in alternating pairs, each from a settled start
// with its window on top; reports the work's time and the ratios.
void RunPairs(benchmark::State& state, GtkWidget* workWindow, const std::function<void()>& work,
              GtkWidget* floorWindow, const std::function<void()>& floor) {
  g_lost = false;
  std::vector<double> ratios, works, floors;
  auto timed = [](GtkWidget* window, const std::function<void()>& f) {
    Raise(window);
    const Clock::time_point start = Clock::now();
    f();
    return std::chrono::duration<double>(Clock::now() - start).count();
  };
  for (auto _ : state) {
    for (int i = 0; i < kPairs; ++i) {
      double a = 0, b = 0;
      if (i % 2 == 0) {
        a = timed(workWindow, work);
        b = timed(floorWindow, floor);
      } else {
        b = timed(floorWindow, floor);
        a = timed(workWindow, work);
      }
      works.push_back(a);
      floors.push_back(b);
      ratios.push_back(a / b);
    }
    std::sort(works.begin(), works.end());
    state.SetIterationTime(works[works.size() / 2]);
  }
  if (g_lost) {
    state.SkipWithError("a change did not reach the screen");
    return;
  }
  std::sort(ratios.begin(), ratios.end());
  std::sort(floors.begin(), floors.end());
  state.counters["x_plain_gtk"] = ratios[ratios.size() / 2];
  state.counters["plain_gtk_ms"] = 1000 * floors[floors.size() / 2];
}

bool Available(benchmark::State& state) {
  if (Backend()) return true;
  state.SkipWithError("needs QVE_TEST_DISPLAY (or DISPLAY) on X11");
  return false;
}

void Label(benchmark::State& state, SIZE size, const std::string& what) {
  state.SetLabel(what + " " + std::to_string(size.cx) + " x " + std::to_string(size.cy));
}

// The whole window changed, at its own size or maximised.
void FullRepaint(benchmark::State& state, int frame, const char16_t* type, DWORD style, SIZE size,
                 bool maximise) {
  if (!Available(state)) return;
  SkinnedWindow window(frame, type, style, size);
  if (!window.Ready()) {
    state.SkipWithError("the frame did not load");
    return;
  }
  if (maximise) window.Change([&] { ShowWindow(window.Hwnd(), SW_MAXIMIZE); });
  const SIZE shown = window.Size();
  PlainWindow plain(shown);
  const RECT all{0, 0, shown.cx, shown.cy};
  RunPairs(
      state, window.Window(), [&] { window.Change([&] { window.Redraw(); }); },
      plain.Window(), [&] { plain.Redraw(all); });
  Label(state, shown, "full repaint");
}

void BM_GameWindowFullRepaintMaximised(benchmark::State& state) {
  FullRepaint(state, 142, u"RCSMLWEB", kGameStyle, SIZE{960, 700}, true);
}
BENCHMARK(BM_GameWindowFullRepaintMaximised)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_GameWindowFullRepaintLeastSize(benchmark::State& state) {
  FullRepaint(state, 142, u"RCSMLWEB", kGameStyle, SIZE{640, 480}, false);
}
BENCHMARK(BM_GameWindowFullRepaintLeastSize)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LauncherFullRepaint(benchmark::State& state) {
  FullRepaint(state, 153, u"RCXML", WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VISIBLE, SIZE{760, 460},
              false);
}
BENCHMARK(BM_LauncherFullRepaint)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The pointer moves from the minimise button onto the close button and
// back: one turns hot, the other cold.
void BM_GameWindowCaptionHover(benchmark::State& state) {
  if (!Available(state)) return;
  SkinnedWindow window(142, u"RCSMLWEB", kGameStyle, SIZE{960, 700});
  if (!window.Ready()) {
    state.SkipWithError("the frame did not load");
    return;
  }
  window.Change([&] { ShowWindow(window.Hwnd(), SW_MAXIMIZE); });
  const RECT close = window.ComponentRect(0xF060), minimise = window.ComponentRect(0xF020);
  if (close.right <= close.left || minimise.right <= minimise.left) {
    state.SkipWithError("no caption buttons");
    return;
  }
  auto centre = [](const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; };
  bool onClose = false;
  const RECT both{std::min(close.left, minimise.left), std::min(close.top, minimise.top),
                  std::max(close.right, minimise.right), std::max(close.bottom, minimise.bottom)};
  PlainWindow plain(window.Size());
  RunPairs(
      state, window.Window(),
      [&] {
        onClose = !onClose;
        window.Change([&] { BackendEvents::MouseMove(centre(onClose ? close : minimise)); });
      },
      plain.Window(), [&] { plain.Redraw(both); });
  Label(state, window.Size(), "hover, buttons in");
}
BENCHMARK(BM_GameWindowCaptionHover)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// Maximised and restored in turn, up to the pixels at the new size.
void BM_GameWindowRestoreMaximise(benchmark::State& state) {
  if (!Available(state)) return;
  const SIZE restored{960, 700};
  SkinnedWindow window(142, u"RCSMLWEB", kGameStyle, restored);
  if (!window.Ready()) {
    state.SkipWithError("the frame did not load");
    return;
  }
  window.Change([&] { ShowWindow(window.Hwnd(), SW_MAXIMIZE); });
  const SIZE maximised = window.Size();
  window.Change([&] { ShowWindow(window.Hwnd(), SW_RESTORE); }, restored);
  PlainWindow plain(restored);
  bool big = false, plainBig = false;
  RunPairs(
      state, window.Window(),
      [&] {
        big = !big;
        window.Change([&] { ShowWindow(window.Hwnd(), big ? SW_MAXIMIZE : SW_RESTORE); },
                      big ? maximised : restored);
      },
      plain.Window(),
      [&] {
        plainBig = !plainBig;
        plain.Resize(plainBig ? maximised : restored);
      });
  Label(state, maximised, "960 x 700 <->");
}
BENCHMARK(BM_GameWindowRestoreMaximise)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
