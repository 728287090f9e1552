// What only the GTK backend has of the window system, checked on the X
// server: the backend's start, the monitor, window manager hints, states
// and stacking, shapes, the cursor and the toolkit's own loop. What every
// backend shares is in tests/backend/backend_suite.h.
#include <atomic>
#include <future>
#include <thread>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/icon.h"
#include "platform/gdi/image.h"
#include "platform/gtk/gtk_backend_start.h"
#include "tests/e2e/gtk_fixture.h"

namespace {

using namespace std::chrono_literals;

// WS_VISIBLE shows a window as part of its creation. The layered test leaves it out, because its
// pixels must be there first.
constexpr DWORD kPopup = WS_POPUP | WS_VISIBLE;

// Drops the top byte so that the comparison covers the colour alone.
std::uint32_t Rgb(std::uint32_t pixel) { return pixel & 0x00FFFFFF; }

bool Contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

TEST_F(GtkBackendTest, StartingTheBackendOnADisplayMakesGtk) {
  std::string whyNot;
  std::unique_ptr<WindowBackend> started = StartGtkBackend(nullptr, nullptr, &whyNot);
  EXPECT_EQ(whyNot, "");
  ASSERT_NE(started, nullptr);
  InstallWindowBackend(std::move(started));
  m_backend = dynamic_cast<GtkBackend*>(&CurrentWindowBackend());
  EXPECT_NE(m_backend, nullptr);
}

TEST_F(GtkBackendTest, ScreenAndWorkAreaComeFromTheMonitor) {
  // The test display must be 1920 x 1080 for these numbers to hold.
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
  RECT work;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
  // No window manager reserves a panel on the test display.
  EXPECT_EQ(work, (RECT{0, 0, 1920, 1080}));
}

TEST_F(GtkBackendTest, ExtendedStylesBecomeWindowManagerHints) {
  HWND owner = Create(WS_EX_APPWINDOW, kPopup, RECT{100, 100, 300, 300}, 0x804020);
  HWND tool = Create(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kPopup, RECT{350, 100, 550, 300}, 0x208040);
  HWND owned = Create(WS_EX_NOACTIVATE, kPopup, RECT{600, 100, 800, 300}, 0x402080, owner);
  for (HWND hwnd : {owner, tool, owned}) ASSERT_TRUE(WaitShown(hwnd));

  auto ownerState = m_x->AtomListProperty(Xid(owner), "_NET_WM_STATE");
  auto toolState = m_x->AtomListProperty(Xid(tool), "_NET_WM_STATE");
  auto ownedState = m_x->AtomListProperty(Xid(owned), "_NET_WM_STATE");
  EXPECT_FALSE(Contains(ownerState, "_NET_WM_STATE_SKIP_TASKBAR"));
  EXPECT_TRUE(Contains(toolState, "_NET_WM_STATE_SKIP_TASKBAR"));
  EXPECT_TRUE(Contains(toolState, "_NET_WM_STATE_ABOVE"));
  EXPECT_TRUE(Contains(ownedState, "_NET_WM_STATE_SKIP_TASKBAR"));
  EXPECT_EQ(m_x->WindowProperty(Xid(owned), "WM_TRANSIENT_FOR"), Xid(owner));
  EXPECT_FALSE(m_x->WindowProperty(Xid(tool), "WM_TRANSIENT_FOR"));
  EXPECT_FALSE(m_x->AcceptsFocus(Xid(owned)));
  EXPECT_TRUE(m_x->AcceptsFocus(Xid(owner)));
  EXPECT_EQ(m_x->Depth(Xid(owner)), 32) << "an RGBA visual";
}

// What the task bar and the window manager read: the icon, the smallest
// size, and that a window opened maximised is maximised.
TEST_F(GtkBackendTest, IconMinimumSizeAndMaximisedStateReachTheWindowManager) {
  HWND hwnd = Create(WS_EX_APPWINDOW, kPopup | WS_THICKFRAME | WS_MAXIMIZE, RECT{0, 0, 1920, 1080}, 0x804020);
  ASSERT_TRUE(WaitShown(hwnd));
  XWindowId xid = Xid(hwnd);
  EXPECT_TRUE(Contains(m_x->AtomListProperty(xid, "_NET_WM_STATE"), "_NET_WM_STATE_MAXIMIZED_VERT"));
  EXPECT_TRUE(Contains(m_x->AtomListProperty(xid, "_NET_WM_STATE"), "_NET_WM_STATE_MAXIMIZED_HORZ"));

  // WM_NORMAL_HINTS: flags, four obsolete fields, then the minimum size.
  constexpr unsigned long kMinSizeFlag = 1ul << 4;
  std::vector<unsigned long> hints = m_x->NumberListProperty(xid, "WM_NORMAL_HINTS");
  ASSERT_GE(hints.size(), 7u);
  EXPECT_TRUE(hints[0] & kMinSizeFlag);
  EXPECT_EQ(hints[5], static_cast<unsigned long>(GetSystemMetrics(SM_CXMINTRACK)));
  EXPECT_EQ(hints[6], static_cast<unsigned long>(GetSystemMetrics(SM_CYMINTRACK)));

  // _NET_WM_ICON: each picture's width, height, then its pixels; the icon
  // comes with every smaller size a task bar or switcher asks for.
  auto iconSizes = [&] {
    std::vector<unsigned long> data = m_x->NumberListProperty(xid, "_NET_WM_ICON");
    std::vector<unsigned long> sizes;
    for (std::size_t at = 0; at + 2 <= data.size() && data[at] == data[at + 1];
         at += 2 + data[at] * data[at + 1]) {
      sizes.push_back(data[at]);
    }
    std::sort(sizes.begin(), sizes.end());
    return sizes;
  };
  const struct {
    int size;
    std::vector<unsigned long> sizes;
  } cases[] = {
      {256, {16, 22, 24, 32, 48, 64, 128, 256}},
      {48, {16, 22, 24, 32, 48}},
      {16, {16}},
  };
  std::vector<HICON> icons;
  for (const auto& c : cases) {
    CImage image;
    image.Create(c.size, c.size, 32, CImage::createAlphaChannel);
    ICONINFO info;
    info.hbmColor = image;
    icons.push_back(CreateIconIndirect(&info));
    SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icons.back()));
    EXPECT_TRUE(WaitUntil([&] { return iconSizes() == c.sizes; })) << "icon of " << c.size;
  }
  DestroyWindow(hwnd);
  for (HICON icon : icons) DestroyIcon(icon);
}

// A task bar's maximise and restore, through the window manager: a window
// that can be maximised follows them in the core and comes back to where it
// was; one that cannot stays as it was, and the manager is told so.
TEST_F(GtkBackendTest, TheWindowManagersMaximiseAndRestoreReachTheCoreOrAreTakenBack) {
  if (!m_x->HasWindowManager()) GTEST_SKIP() << "the requests go through a window manager";
  struct Case {
    const char* name;
    DWORD style;
    bool follows;
  };
  const RECT normal{300, 200, 700, 500};
  for (const Case& c : {Case{"sizable with a maximise box", kPopup | WS_THICKFRAME | WS_MAXIMIZEBOX, true},
                        Case{"without a maximise box", kPopup | WS_THICKFRAME, false}}) {
    SCOPED_TRACE(c.name);
    HWND hwnd = Create(WS_EX_APPWINDOW, c.style, normal, 0x305070);
    ASSERT_TRUE(WaitShown(hwnd));
    const XWindowId xid = Xid(hwnd);
    ASSERT_TRUE(WaitUntil([&] { return m_x->Geometry(xid) == normal; }));
    auto managerSaysMaximised = [&] {
      return Contains(m_x->AtomListProperty(xid, "_NET_WM_STATE"), "_NET_WM_STATE_MAXIMIZED_VERT");
    };
    m_x->RequestWmState(xid, 1, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
    if (c.follows) {
      EXPECT_TRUE(WaitUntil([&] { return IsZoomed(hwnd) && managerSaysMaximised(); }));
      // Settled: nothing takes the state back.
      WaitUntil([] { return false; }, 300ms);
      EXPECT_TRUE(IsZoomed(hwnd) && managerSaysMaximised());
      m_x->RequestWmState(xid, 0, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
      EXPECT_TRUE(WaitUntil([&] { return !IsZoomed(hwnd) && !managerSaysMaximised(); }));
      // Minimised, it keeps its state whatever the manager is asked, also
      // when the manager has minimised and maximised it before the window
      // hears of either (a loaded machine): the loop does not run until the
      // manager says both.
      ShowWindow(hwnd, SW_MINIMIZE);
      gdk_display_flush(gdk_display_get_default());
      ASSERT_TRUE(m_x->WaitFor([&] { return !m_x->IsMapped(xid); }, 10s));
      m_x->RequestWmState(xid, 1, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
      ASSERT_TRUE(m_x->WaitFor([&] { return managerSaysMaximised(); }, 10s));
      EXPECT_TRUE(WaitUntil([&] { return !managerSaysMaximised(); })) << "the manager still calls it maximised";
      EXPECT_TRUE(IsIconic(hwnd));
      ShowWindow(hwnd, SW_RESTORE);
      EXPECT_TRUE(WaitUntil([&] { return m_x->IsMapped(xid) && !IsIconic(hwnd) && !IsZoomed(hwnd); }));
    } else {
      // The manager maximises it first and is then told otherwise.
      WaitUntil([&] { return managerSaysMaximised(); }, 500ms);
      EXPECT_TRUE(WaitUntil([&] { return !managerSaysMaximised(); })) << "the manager still calls it maximised";
      EXPECT_FALSE(IsZoomed(hwnd));
    }
    RECT r{};
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(r, normal) << "where it was before";
    EXPECT_TRUE(WaitUntil([&] { return m_x->Geometry(xid) == normal; }))
        << m_x->Geometry(xid)->left << "," << m_x->Geometry(xid)->top << " " << m_x->Geometry(xid)->right << ","
        << m_x->Geometry(xid)->bottom;
    DestroyWindow(hwnd);
  }
}

// A manager drops the maximised state while it shows a window full screen
// and puts it back afterwards; the window stays maximised throughout and
// still restores to where it was.
TEST_F(GtkBackendTest, AMaximisedWindowStaysMaximisedThroughFullScreen) {
  if (!m_x->HasWindowManager()) GTEST_SKIP() << "only a window manager changes the state";
  const RECT normal{300, 200, 700, 500};
  HWND hwnd = Create(WS_EX_APPWINDOW, kPopup | WS_THICKFRAME | WS_MAXIMIZEBOX, normal, 0x507030);
  ASSERT_TRUE(WaitShown(hwnd));
  const XWindowId xid = Xid(hwnd);
  ASSERT_TRUE(WaitUntil([&] { return m_x->Geometry(xid) == normal; }));
  auto managerSays = [&](const char* state) { return Contains(m_x->AtomListProperty(xid, "_NET_WM_STATE"), state); };
  m_x->RequestWmState(xid, 1, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
  ASSERT_TRUE(WaitUntil([&] { return IsZoomed(hwnd) && managerSays("_NET_WM_STATE_MAXIMIZED_VERT"); }));

  ASSERT_TRUE(SetWindowFullScreen(hwnd, TRUE));
  ASSERT_TRUE(WaitUntil([&] { return managerSays("_NET_WM_STATE_FULLSCREEN"); }));
  WaitUntil([] { return false; }, 300ms);
  EXPECT_TRUE(IsZoomed(hwnd)) << "taken for a restore while full screen";

  ASSERT_TRUE(SetWindowFullScreen(hwnd, FALSE));
  EXPECT_TRUE(WaitUntil([&] {
    return !managerSays("_NET_WM_STATE_FULLSCREEN") && managerSays("_NET_WM_STATE_MAXIMIZED_VERT");
  }));
  WaitUntil([] { return false; }, 300ms);
  EXPECT_TRUE(IsZoomed(hwnd));
  EXPECT_TRUE(managerSays("_NET_WM_STATE_MAXIMIZED_VERT"));

  SendMessageW(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
  RECT r{};
  GetWindowRect(hwnd, &r);
  EXPECT_EQ(r, normal) << "the restore size is still the window's own";
  auto size = [](const RECT& rect) { return SIZE{rect.right - rect.left, rect.bottom - rect.top}; };
  EXPECT_TRUE(WaitUntil([&] {
    std::optional<RECT> shown = m_x->Geometry(xid);
    return shown && size(*shown) == size(normal) && !managerSays("_NET_WM_STATE_MAXIMIZED_VERT");
  }));
  DestroyWindow(hwnd);
}

// A program that moves a window, minimises it and restores it at once:
// the manager carries the minimise out after the restore was asked for,
// and the window comes back where it was rather than the core taking that
// late answer for the user's minimise.
TEST_F(GtkBackendTest, ARestoreRightAfterAMinimiseWinsOverTheManagersLateIconify) {
  if (!m_x->HasWindowManager()) GTEST_SKIP() << "only a window manager iconifies";
  HWND hwnd = Create(0, kPopup, RECT{300, 200, 500, 400}, 0x305030);
  ASSERT_TRUE(WaitShown(hwnd));
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    const RECT moved{300 + round, 200, 500 + round, 400};
    SetWindowPos(hwnd, nullptr, moved.left, moved.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ASSERT_TRUE(WaitUntil([&] { return m_x->Geometry(Xid(hwnd)) == moved; }));
    ShowWindow(hwnd, SW_MINIMIZE);
    Pump();
    ShowWindow(hwnd, SW_RESTORE);
    WaitUntil([] { return false; }, 300ms);
    EXPECT_FALSE(IsIconic(hwnd)) << "the manager's late iconify taken for the user's";
    EXPECT_TRUE(WaitShown(hwnd));
    EXPECT_EQ(m_x->Geometry(Xid(hwnd)), moved);
  }
}

TEST_F(GtkBackendTest, TopmostStaysAboveAWindowActivatedLater) {
  HWND topmost = Create(WS_EX_TOPMOST, kPopup, RECT{200, 200, 500, 500}, 0xC03030);
  ASSERT_TRUE(WaitShown(topmost));
  HWND normal = Create(0, kPopup, RECT{300, 300, 600, 600}, 0x3030C0);
  ASSERT_TRUE(WaitShown(normal));
  SetForegroundWindow(normal);
  EXPECT_TRUE(WaitUntil([&] {
    auto order = m_x->StackingOrder();
    auto t = std::find(order.begin(), order.end(), Xid(topmost));
    auto n = std::find(order.begin(), order.end(), Xid(normal));
    return t != order.end() && n != order.end() && t > n;
  }));
  EXPECT_EQ(GetActiveWindow(), normal);
  EXPECT_EQ(Rgb(m_x->CaptureScreen(RECT{400, 400, 401, 401}).At(0, 0)), 0xC03030u);

  // Made topmost later, the other one goes over it.
  SetWindowPos(normal, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_TRUE(WaitUntil([&] { return Rgb(m_x->CaptureScreen(RECT{400, 400, 401, 401}).At(0, 0)) == 0x3030C0u; }));
}

// What lets clicks through on the X server: an empty input shape for a
// window that takes no input, the window region's for the rest.
TEST_F(GtkBackendTest, TransparentWindowsHaveNoInputShape) {
  // The border shadow's styles.
  HWND over = Create(WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE,
                     kPopup, RECT{200, 200, 600, 600}, 0x702020);
  SetLayeredWindowAttributes(over, 0, 255, LWA_ALPHA);
  ASSERT_TRUE(WaitShown(over));
  Pump();
  EXPECT_TRUE(m_x->InputShape(Xid(over)).empty()) << "an empty input shape";
  EXPECT_FALSE(m_x->BoundingShape(Xid(over)).empty()) << "but it is still shown";
  EXPECT_EQ(Rgb(m_x->CaptureScreen(RECT{300, 300, 301, 301}).At(0, 0)), 0x702020u);
}

TEST_F(GtkBackendTest, WindowRegionBecomesTheShapeAndFollowsChanges) {
  HWND hwnd = Create(0, kPopup, RECT{300, 300, 500, 500}, 0x2080C0);
  ASSERT_TRUE(WaitShown(hwnd));
  SetWindowRgn(hwnd, CreateRoundRectRgn(0, 0, 201, 201, 40, 40), TRUE);
  XWindowId xid = Xid(hwnd);
  ASSERT_TRUE(WaitUntil([&] { return m_x->BoundingShape(xid).size() > 1; }));
  // A window manager gives its frame the new shape a moment later.
  EXPECT_TRUE(WaitUntil([&] { return Rgb(m_x->CaptureScreen(RECT{300, 300, 301, 301}).At(0, 0)) == kBackdrop; }))
      << "the cut corner still shows " << Rgb(m_x->CaptureScreen(RECT{300, 300, 301, 301}).At(0, 0));
  EXPECT_EQ(Rgb(m_x->CaptureScreen(RECT{400, 300, 401, 301}).At(0, 0)), 0x2080C0u);
  EXPECT_EQ(m_x->InputShape(xid).size(), m_x->BoundingShape(xid).size());

  SetWindowRgn(hwnd, nullptr, TRUE);
  EXPECT_TRUE(WaitUntil([&] { return m_x->BoundingShape(xid).size() == 1; }));
  EXPECT_TRUE(WaitUntil(
      [&] { return Rgb(m_x->CaptureScreen(RECT{300, 300, 301, 301}).At(0, 0)) == 0x2080C0u; }));
}

TEST_F(GtkBackendTest, CursorFollowsSetCursor) {
  HWND hwnd = Create(0, kPopup, RECT{100, 100, 300, 300}, 0x446688);
  ASSERT_TRUE(WaitShown(hwnd));
  m_x->MovePointer(200, 200);
  ASSERT_TRUE(WaitUntil([&] { return !Messages(hwnd, WM_MOUSEMOVE).empty(); }));
  SetCursor(LoadCursorW(nullptr, IDC_HAND));
  EXPECT_TRUE(WaitUntil([&] { return m_x->CursorName() == "pointer"; })) << m_x->CursorName();
  SetCursor(LoadCursorW(nullptr, IDC_SIZEWE));
  EXPECT_TRUE(WaitUntil([&] { return m_x->CursorName() == "ew-resize"; })) << m_x->CursorName();
}

// A timer set by a callback of the toolkit's own loop (a page's load event
// is one) while the core waits for messages: the wait takes it into
// account rather than sleeping on until some other event comes.
TEST_F(GtkBackendTest, ATimerSetFromInsideTheWaitFires) {
  static HWND target;
  target = Create(0, kPopup, RECT{100, 100, 200, 200}, 0x101010);
  g_timeout_add(
      50, [](gpointer) -> gboolean {
        SetTimer(target, 9, 30, nullptr);
        return G_SOURCE_REMOVE;
      },
      nullptr);
  // Ends the wait when nothing else does.
  std::promise<void> done;
  std::thread guard([ended = done.get_future()] {
    ended.wait_for(5s);
    PostMessageW(target, WM_APP + 2, 0, 0);
  });
  bool timer = false;
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0)) {
    if (msg.message == WM_TIMER && msg.wParam == 9) timer = true;
    if (msg.message == WM_APP + 2) break;
    DispatchMessageW(&msg);
    if (timer) break;
  }
  KillTimer(target, 9);
  done.set_value();
  guard.join();
  EXPECT_TRUE(timer) << "the loop slept through the timer";
}

}  // namespace
