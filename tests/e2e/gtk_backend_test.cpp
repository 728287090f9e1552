// The GTK backend's side of the window system: geometry, stacking, hints,
// shapes, pixels, input, focus and the loop, checked on the X server.
#include <atomic>
#include <thread>

#include "platform/bitmap.h"
#include "platform/icon.h"
#include "platform/image.h"
#include "platform/gtk/backend_choice.h"
#include "tests/e2e/gtk_fixture.h"

namespace {

using namespace std::chrono_literals;

constexpr DWORD kPopup = WS_POPUP | WS_VISIBLE;

std::uint32_t Rgb(std::uint32_t pixel) { return pixel & 0x00FFFFFF; }

bool Contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

TEST_F(GtkBackendTest, ChoosingTheBackendOnADisplayInstallsGtk) {
  EXPECT_EQ(ChooseWindowBackend(nullptr, nullptr), BackendKind::Gtk);
  m_backend = dynamic_cast<GtkBackend*>(&CurrentWindowBackend());
  EXPECT_NE(m_backend, nullptr);
}

TEST_F(GtkBackendTest, ScreenAndWorkAreaComeFromTheMonitor) {
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
  RECT work;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
  // No window manager reserves a panel on the test display.
  EXPECT_EQ(work, (RECT{0, 0, 1920, 1080}));
}

TEST_F(GtkBackendTest, SetWindowPosAndOutsideMovesEndInTheSamePositionMessages) {
  HWND hwnd = Create(0, kPopup, RECT{100, 100, 400, 300}, 0x2050A0);
  ASSERT_TRUE(WaitShown(hwnd));
  XWindowId xid = Xid(hwnd);
  EXPECT_EQ(m_x->Geometry(xid), (RECT{100, 100, 400, 300}));
  EXPECT_EQ(m_x->Depth(xid), 32) << "an RGBA visual";

  m_log.Clear();
  SetWindowPos(hwnd, nullptr, 400, 300, 320, 240, SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_TRUE(WaitUntil([&] { return m_x->Geometry(xid) == RECT{400, 300, 720, 540}; }));
  EXPECT_EQ(PositionMessages(hwnd), (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}));

  // The window manager moves and sizes it: the core hears the same
  // sequence, with the new rectangle, and keeps it.
  m_log.Clear();
  m_x->MoveResize(xid, RECT{600, 500, 950, 760});
  ASSERT_TRUE(WaitUntil([&] { return WindowRect(hwnd) == RECT{600, 500, 950, 760}; }));
  EXPECT_EQ(PositionMessages(hwnd), (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}));
  auto changed = Messages(hwnd, WM_WINDOWPOSCHANGED);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_TRUE(changed[0].sent);
  EXPECT_EQ(changed[0].pos.x, 600);
  EXPECT_EQ(changed[0].pos.cy, 260);
  Pump();
  EXPECT_EQ(m_x->Geometry(xid), (RECT{600, 500, 950, 760}));

  // What the program makes of an outside size is what the screen shows.
  m_maxWidth = 300;
  m_x->MoveResize(xid, RECT{600, 500, 1100, 760});
  EXPECT_TRUE(WaitUntil([&] { return m_x->Geometry(xid) == RECT{600, 500, 900, 760}; }))
      << "X width " << m_x->Geometry(xid)->right - m_x->Geometry(xid)->left;
  EXPECT_EQ(WindowRect(hwnd), (RECT{600, 500, 900, 760}));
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

TEST_F(GtkBackendTest, ClicksReachTheWindowUnderThePointerWithItsCoordinates) {
  HWND left = Create(0, kPopup, RECT{100, 100, 400, 400}, 0x808000);
  HWND right = Create(0, kPopup, RECT{400, 100, 700, 400}, 0x008080);
  ASSERT_TRUE(WaitShown(left) && WaitShown(right));
  m_log.Clear();
  m_x->MovePointer(450, 130);
  m_x->PressButton(1);
  m_x->ReleaseButton(1);
  ASSERT_TRUE(WaitUntil([&] { return !Messages(right, WM_LBUTTONUP).empty(); }));
  auto down = Messages(right, WM_LBUTTONDOWN);
  ASSERT_EQ(down.size(), 1u);
  EXPECT_FALSE(down[0].sent) << "input comes through the queue, where message loops see it";
  EXPECT_EQ(GET_X_LPARAM(down[0].lParam), 50);
  EXPECT_EQ(GET_Y_LPARAM(down[0].lParam), 30);
  EXPECT_TRUE(Messages(left, WM_LBUTTONDOWN).empty());

  // A second press soon after on the same spot is a double click.
  m_x->PressButton(1);
  m_x->ReleaseButton(1);
  EXPECT_TRUE(WaitUntil([&] { return !Messages(right, WM_LBUTTONDBLCLK).empty(); }));

  // The wheel arrives with screen coordinates and one notch of delta.
  m_x->PressButton(4);
  m_x->ReleaseButton(4);
  ASSERT_TRUE(WaitUntil([&] { return !Messages(right, WM_MOUSEWHEEL).empty(); }));
  auto wheel = Messages(right, WM_MOUSEWHEEL)[0];
  EXPECT_EQ(static_cast<short>(HIWORD(wheel.wParam)), WHEEL_DELTA);
  EXPECT_EQ(GET_X_LPARAM(wheel.lParam), 450);

  // The right button, then leaving every window of ours.
  m_x->MovePointer(150, 350);
  m_x->PressButton(3);
  m_x->ReleaseButton(3);
  ASSERT_TRUE(WaitUntil([&] { return !Messages(left, WM_RBUTTONUP).empty(); }));
  TRACKMOUSEEVENT tme;
  tme.dwFlags = TME_LEAVE;
  tme.hwndTrack = left;
  TrackMouseEvent(&tme);
  m_x->MovePointer(150, 700);
  EXPECT_TRUE(WaitUntil([&] { return !Messages(left, WM_MOUSELEAVE).empty(); }));
}

TEST_F(GtkBackendTest, CaptureKeepsThePointerOutsideTheWindow) {
  HWND hwnd = Create(0, kPopup, RECT{100, 100, 300, 300}, 0x606060);
  ASSERT_TRUE(WaitShown(hwnd));
  m_x->MovePointer(150, 150);
  m_x->PressButton(1);
  ASSERT_TRUE(WaitUntil([&] { return !Messages(hwnd, WM_LBUTTONDOWN).empty(); }));
  SetCapture(hwnd);
  m_x->ReleaseButton(1);
  ASSERT_TRUE(WaitUntil([&] { return !Messages(hwnd, WM_LBUTTONUP).empty(); }));
  m_log.Clear();
  m_x->MovePointer(900, 800);
  ASSERT_TRUE(WaitUntil([&] {
    auto moves = Messages(hwnd, WM_MOUSEMOVE);
    return !moves.empty() && GET_X_LPARAM(moves.back().lParam) == 800;
  }));
  EXPECT_EQ(GET_Y_LPARAM(Messages(hwnd, WM_MOUSEMOVE).back().lParam), 700);
  ReleaseCapture();
}

TEST_F(GtkBackendTest, TransparentWindowsLetClicksThrough) {
  HWND below = Create(0, kPopup, RECT{100, 100, 500, 500}, 0x207020);
  // The border shadow's styles.
  HWND over = Create(WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE,
                     kPopup, RECT{200, 200, 600, 600}, 0x702020);
  SetLayeredWindowAttributes(over, 0, 255, LWA_ALPHA);
  ASSERT_TRUE(WaitShown(below) && WaitShown(over));
  Pump();
  EXPECT_TRUE(m_x->InputShape(Xid(over)).empty()) << "an empty input shape";
  EXPECT_FALSE(m_x->BoundingShape(Xid(over)).empty()) << "but it is still shown";
  EXPECT_EQ(Rgb(m_x->CaptureScreen(RECT{300, 300, 301, 301}).At(0, 0)), 0x702020u);
  m_log.Clear();
  m_x->MovePointer(300, 300);
  m_x->PressButton(1);
  m_x->ReleaseButton(1);
  ASSERT_TRUE(WaitUntil([&] { return !Messages(below, WM_LBUTTONUP).empty(); }));
  EXPECT_TRUE(Messages(over, WM_LBUTTONDOWN).empty());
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
  // A click in the cut corner goes to what is below it.
  m_log.Clear();
  m_x->MovePointer(302, 302);
  m_x->PressButton(1);
  m_x->ReleaseButton(1);
  m_x->MovePointer(400, 400);
  m_x->PressButton(1);
  m_x->ReleaseButton(1);
  ASSERT_TRUE(WaitUntil([&] { return !Messages(hwnd, WM_LBUTTONUP).empty(); }));
  auto down = Messages(hwnd, WM_LBUTTONDOWN);
  ASSERT_EQ(down.size(), 1u);
  EXPECT_EQ(GET_X_LPARAM(down[0].lParam), 100);

  SetWindowRgn(hwnd, nullptr, TRUE);
  EXPECT_TRUE(WaitUntil([&] { return m_x->BoundingShape(xid).size() == 1; }));
  EXPECT_TRUE(WaitUntil(
      [&] { return Rgb(m_x->CaptureScreen(RECT{300, 300, 301, 301}).At(0, 0)) == 0x2080C0u; }));
}

TEST_F(GtkBackendTest, LayeredWindowShowsItsPixelsWithTheirAlpha) {
  HWND hwnd = Create(WS_EX_LAYERED, WS_POPUP, RECT{500, 300, 564, 332}, 0);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 64;
  info.bmiHeader.biHeight = -32;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_TRUE(bitmap && bits);
  HGDIOBJ old = SelectObject(dc, bitmap);
  // Left half opaque red, right half half-transparent blue (premultiplied).
  auto* pixels = static_cast<std::uint32_t*>(bits);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 64; ++x) pixels[y * 64 + x] = x < 32 ? 0xFFFF0000u : 0x80000080u;
  }
  POINT dst{500, 300}, src{0, 0};
  SIZE size{64, 32};
  BLENDFUNCTION blend;
  blend.AlphaFormat = AC_SRC_ALPHA;
  ASSERT_TRUE(UpdateLayeredWindow(hwnd, nullptr, &dst, &size, dc, &src, 0, &blend, ULW_ALPHA));
  ShowWindow(hwnd, SW_SHOWNOACTIVATE);
  ASSERT_TRUE(WaitUntil([&] {
    XWindowId xid = Xid(hwnd);
    if (!xid || !m_x->IsMapped(xid)) return false;
    PixelImage image = m_x->CaptureWindow(xid);
    return !image.Empty() && image.At(10, 10) == 0xFFFF0000u;
  }));
  PixelImage image = m_x->CaptureWindow(Xid(hwnd));
  EXPECT_EQ(image.At(40, 10), 0x80000080u);
  SavePng(image, ScreenshotPath("layered_window"));
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

TEST_F(GtkBackendTest, KeysAndActivationFollowTheXFocus) {
  HWND first = Create(0, kPopup, RECT{100, 100, 300, 300}, 0x505000);
  HWND second = Create(0, kPopup, RECT{400, 100, 600, 300}, 0x005050);
  ASSERT_TRUE(WaitShown(first) && WaitShown(second));
  SetForegroundWindow(first);
  ASSERT_TRUE(WaitUntil([&] { return m_x->FocusWindow() == Xid(first); }));
  m_log.Clear();
  m_x->PressKey("a");
  m_x->ReleaseKey("a");
  m_x->PressKey("Shift_L");
  m_x->PressKey("1");
  m_x->ReleaseKey("1");
  m_x->ReleaseKey("Shift_L");
  m_x->PressKey("Return");
  m_x->ReleaseKey("Return");
  ASSERT_TRUE(WaitUntil([&] {
    auto ups = Messages(first, WM_KEYUP);
    return !ups.empty() && ups.back().wParam == VK_RETURN;
  }));
  std::vector<WPARAM> downs, chars;
  for (auto& m : Messages(first, WM_KEYDOWN)) {
    downs.push_back(m.wParam);
    EXPECT_FALSE(m.sent) << "keys are queued so that TranslateMessage sees them";
  }
  for (auto& m : Messages(first, WM_CHAR)) chars.push_back(m.wParam);
  EXPECT_EQ(downs, (std::vector<WPARAM>{'A', VK_SHIFT, '1', VK_RETURN}));
  EXPECT_EQ(chars, (std::vector<WPARAM>{'a', '!', '\r'}));

  // The user (or the window manager) gives the focus to the other window.
  m_log.Clear();
  m_x->Focus(Xid(second));
  ASSERT_TRUE(WaitUntil([&] { return GetActiveWindow() == second; }));
  auto deactivated = Messages(first, WM_ACTIVATE);
  ASSERT_FALSE(deactivated.empty());
  EXPECT_EQ(LOWORD(deactivated.back().wParam), WA_INACTIVE);
  EXPECT_TRUE(deactivated.back().sent);
  EXPECT_EQ(GetFocus(), second);
}

TEST_F(GtkBackendTest, NoActivateWindowNeverTakesTheFocus) {
  HWND normal = Create(0, kPopup, RECT{100, 100, 300, 300}, 0x505050);
  HWND passive = Create(WS_EX_NOACTIVATE | WS_EX_TOPMOST, kPopup, RECT{400, 100, 600, 300}, 0x905090);
  ASSERT_TRUE(WaitShown(normal) && WaitShown(passive));
  SetForegroundWindow(normal);
  ASSERT_TRUE(WaitUntil([&] { return m_x->FocusWindow() == Xid(normal); }));
  m_x->MovePointer(500, 200);
  m_x->PressButton(1);
  m_x->ReleaseButton(1);
  ASSERT_TRUE(WaitUntil([&] { return !Messages(passive, WM_LBUTTONUP).empty(); }));
  Pump();
  EXPECT_EQ(m_x->FocusWindow(), Xid(normal));
  EXPECT_EQ(GetActiveWindow(), normal);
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

TEST_F(GtkBackendTest, MinimisedWindowLeavesTheScreenAndComesBackInPlace) {
  HWND hwnd = Create(0, kPopup, RECT{300, 200, 500, 400}, 0x664422);
  ASSERT_TRUE(WaitShown(hwnd));
  XWindowId xid = Xid(hwnd);
  ShowWindow(hwnd, SW_MINIMIZE);
  EXPECT_TRUE(WaitUntil([&] { return !m_x->IsMapped(xid); })) << "no window manager here to iconify it";
  EXPECT_TRUE(IsIconic(hwnd));
  EXPECT_EQ(m_x->Geometry(xid), (RECT{300, 200, 500, 400})) << "not moved to the parking place";
  // Activation leaves a minimised window minimised; only a restore brings it
  // back.
  SetForegroundWindow(hwnd);
  WaitUntil([&] { return m_x->IsMapped(xid); }, 500ms);
  EXPECT_FALSE(m_x->IsMapped(xid)) << "activation restored the window";
  EXPECT_TRUE(IsIconic(hwnd));
  ShowWindow(hwnd, SW_RESTORE);
  EXPECT_TRUE(WaitShown(hwnd));
  EXPECT_EQ(m_x->Geometry(xid), (RECT{300, 200, 500, 400}));
  EXPECT_EQ(WindowRect(hwnd), (RECT{300, 200, 500, 400}));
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
  std::atomic<bool> done{false};
  std::thread guard([&done] {
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (!done && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(10ms);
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
  done = true;
  guard.join();
  EXPECT_TRUE(timer) << "the loop slept through the timer";
}

TEST_F(GtkBackendTest, TimersAndPostsFromOtherThreadsWakeTheLoop) {
  HWND hwnd = Create(0, kPopup, RECT{100, 100, 200, 200}, 0x101010);
  SetTimer(hwnd, 7, 30, nullptr);
  std::thread poster([hwnd] {
    std::this_thread::sleep_for(80ms);
    PostMessageW(hwnd, WM_APP + 1, 42, 0);
  });
  bool timer = false, posted = false;
  auto start = std::chrono::steady_clock::now();
  MSG msg;
  while (!(timer && posted) && std::chrono::steady_clock::now() - start < 5s && GetMessageW(&msg, nullptr, 0, 0)) {
    timer |= msg.message == WM_TIMER && msg.wParam == 7;
    posted |= msg.message == WM_APP + 1 && msg.wParam == 42;
    DispatchMessageW(&msg);
  }
  poster.join();
  KillTimer(hwnd, 7);
  EXPECT_TRUE(timer);
  EXPECT_TRUE(posted);
}

}  // namespace
