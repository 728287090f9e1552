// The window-system behaviours every window backend must share, written
// once and run over each backend: the headless one (tests/platform) and GTK
// on the test display (tests/e2e). Each backend's fixture is a driver,
// derived from PaintedWindows (Create, m_log, m_maxWidth ...), with the
// members below; a test says what the program, the user and the window
// manager do and what the core and the screen must show, never how a
// backend does it.
//
//   WaitFor(ready)                lets the backend deliver until ready holds
//   WaitShown(hwnd)               the window is on screen, painted
//   Linger()                      lets the outside world answer for a moment,
//                                 before a check that something did not happen
//   NativeRect(hwnd)              the native window's rectangle on screen
//   NativeShown(hwnd)             the native window is on screen
//   NativeExists(hwnd)            the backend still has a native window for it
//   NativeFocused(hwnd)           the native window has the keyboard focus
//   PointerGrabbed()              the pointer is grabbed for one of our windows
//   PixelAt(hwnd, x, y)           what the screen gets of the window at window
//                                 coordinates, premultiplied 0xAARRGGBB; 0 where
//                                 its shape leaves nothing
//   OutsideMove(hwnd, rect)       the window manager moves and sizes it
//   OutsideFocus(hwnd)            the user gives the window the focus
//   MakeWidget()                  a native widget of the backend's toolkit,
//                                 held by the driver until the test ends
//   WidgetPlace(widget)           where the widget is placed: top-level
//                                 coordinates and whether it is on screen
//   WidgetFocused(widget), WidgetReleased(widget)
//   MovePointer(point), PressButton(button), ReleaseButton(button), Wheel()
//                                 the user's pointer; the wheel turns one
//                                 notch away from the user
//   PressKey(key), ReleaseKey(key)  the user's keyboard
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/window/backend.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window.h"
#include "tests/backend/message_sequence.h"
#include "tests/backend/painted_windows.h"

// A key as the user presses it: its X key symbol, the virtual key the core
// must see, and the character it types (with the modifiers held then).
struct UserKey {
  const char* keysym;
  UINT vk;
  char16_t character;
};

// Whether a native window's shape (rectangles in window coordinates, none
// for the whole window) holds the point.
inline bool ShapeHolds(const std::vector<RECT>& shape, int x, int y) {
  return shape.empty() || std::any_of(shape.begin(), shape.end(), [&](const RECT& r) {
           return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
         });
}

// Where a native child widget is, in the coordinates of its top-level
// window (its window rectangle's top-left is 0, 0).
struct WidgetPlacement {
  RECT rect;
  bool visible;
};

template <typename Driver>
class BackendSuite : public Driver {
 protected:
  static constexpr DWORD kPopup = WS_POPUP | WS_VISIBLE;

  void Click(POINT at, MouseButton button = MouseButton::Left) {
    this->MovePointer(at);
    this->PressButton(button);
    this->ReleaseButton(button);
  }
  void Type(const UserKey& key) {
    this->PressKey(key);
    this->ReleaseKey(key);
  }
  bool Received(HWND hwnd, UINT message) { return !this->Messages(hwnd, message).empty(); }
};

TYPED_TEST_SUITE_P(BackendSuite);

TYPED_TEST_P(BackendSuite, CreationAndDestructionSendTheirMessagesInOrder) {
  const RECT rect{100, 100, 400, 300};
  HWND hwnd = this->Create(0, this->kPopup | WS_THICKFRAME, rect, 0x2050A0);
  ASSERT_TRUE(IsWindow(hwnd));
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, WS_POPUP | WS_THICKFRAME, FALSE, 0);
  const int inset = -frame.left;
  EXPECT_TRUE(SequenceIs(this->m_log.For(hwnd),
                         {
                             {WM_GETMINMAXINFO},
                             {WM_NCCREATE},
                             {WM_NCCALCSIZE, kWParam, FALSE},
                             {WM_CREATE},
                             {WM_SIZE, kWParam | kLParam, SIZE_RESTORED, nullptr,
                              MAKELPARAM(300 - 2 * inset, 200 - 2 * inset)},
                             {WM_MOVE, kLParam, 0, nullptr, MAKELPARAM(100 + inset, 100 + inset)},
                             {WM_SHOWWINDOW, kWParam, TRUE},
                             {WM_WINDOWPOSCHANGING},
                             {WM_ACTIVATEAPP, kWParam, TRUE},
                             {WM_NCACTIVATE, kWParam, TRUE},
                             {WM_ACTIVATE, kWParam, WA_ACTIVE},
                             {WM_SETFOCUS},
                             {WM_WINDOWPOSCHANGED},
                         }));
  EXPECT_EQ(GetActiveWindow(), hwnd);
  EXPECT_EQ(GetFocus(), hwnd);
  ASSERT_TRUE(this->WaitShown(hwnd));
  EXPECT_EQ(this->NativeRect(hwnd), rect);

  HWND child = this->Create(0, WS_CHILD | WS_VISIBLE, RECT{0, 0, 100, 100}, 0x208040, hwnd);
  HWND grandchild = this->Create(0, WS_CHILD | WS_VISIBLE, RECT{0, 0, 50, 50}, 0x402080, child);
  EXPECT_FALSE(this->NativeExists(child)) << "only top-level windows are native";
  this->m_log.Ignore({WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_NCACTIVATE, WM_ACTIVATE, WM_ACTIVATEAPP,
                      WM_KILLFOCUS, WM_PARENTNOTIFY});
  this->m_log.Clear();
  ASSERT_TRUE(DestroyWindow(hwnd));
  EXPECT_TRUE(SequenceIs(this->m_log.Entries(), {
                                                    {WM_DESTROY, 0, 0, hwnd},
                                                    {WM_DESTROY, 0, 0, child},
                                                    {WM_DESTROY, 0, 0, grandchild},
                                                    {WM_NCDESTROY, 0, 0, grandchild},
                                                    {WM_NCDESTROY, 0, 0, child},
                                                    {WM_NCDESTROY, 0, 0, hwnd},
                                                }));
  EXPECT_FALSE(this->NativeExists(hwnd));
  this->m_log.StopIgnoring();
}

// The program moves, sizes, hides, minimises and restores a window: each
// reaches the native window, and the position messages are the core's.
TYPED_TEST_P(BackendSuite, MovesSizesAndShowStatesReachTheNativeWindow) {
  HWND hwnd = this->Create(0, this->kPopup, RECT{100, 100, 400, 300}, 0x2050A0);
  ASSERT_TRUE(this->WaitShown(hwnd));
  this->m_log.Clear();
  const RECT moved{400, 300, 720, 540};
  SetWindowPos(hwnd, nullptr, 400, 300, 320, 240, SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_TRUE(this->WaitFor([&] { return this->NativeRect(hwnd) == moved; }));
  EXPECT_EQ(this->PositionMessages(hwnd), (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}));

  ShowWindow(hwnd, SW_HIDE);
  EXPECT_TRUE(this->WaitFor([&] { return !this->NativeShown(hwnd); }));
  ShowWindow(hwnd, SW_SHOWNA);
  EXPECT_TRUE(this->WaitShown(hwnd));

  ShowWindow(hwnd, SW_MINIMIZE);
  EXPECT_TRUE(this->WaitFor([&] { return !this->NativeShown(hwnd); }));
  EXPECT_TRUE(IsIconic(hwnd));
  EXPECT_EQ(this->NativeRect(hwnd), moved) << "not moved to the parking place";
  // Activation leaves a minimised window minimised; only a restore brings
  // it back, where it was.
  SetForegroundWindow(hwnd);
  this->Linger();
  EXPECT_FALSE(this->NativeShown(hwnd)) << "activation restored the window";
  EXPECT_TRUE(IsIconic(hwnd));
  ShowWindow(hwnd, SW_RESTORE);
  EXPECT_TRUE(this->WaitShown(hwnd));
  EXPECT_EQ(this->NativeRect(hwnd), moved);
  EXPECT_EQ(this->WindowRect(hwnd), moved);
}

// The window manager moves and sizes a window: the core hears the same
// sequence as for its own moves and keeps the place, and what the program
// makes of an outside size is what the screen shows.
TYPED_TEST_P(BackendSuite, OutsideMovesEndInTheSamePositionMessages) {
  HWND hwnd = this->Create(0, this->kPopup, RECT{100, 100, 400, 300}, 0x2050A0);
  ASSERT_TRUE(this->WaitShown(hwnd));
  this->m_log.Clear();
  this->OutsideMove(hwnd, RECT{600, 500, 950, 760});
  ASSERT_TRUE(this->WaitFor([&] { return this->WindowRect(hwnd) == RECT{600, 500, 950, 760}; }));
  EXPECT_EQ(this->PositionMessages(hwnd), (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}));
  auto changed = this->Messages(hwnd, WM_WINDOWPOSCHANGED);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_TRUE(changed[0].sent);
  EXPECT_EQ(changed[0].pos.x, 600);
  EXPECT_EQ(changed[0].pos.cy, 260);
  EXPECT_EQ(this->NativeRect(hwnd), (RECT{600, 500, 950, 760}));

  this->m_maxWidth = 300;
  this->OutsideMove(hwnd, RECT{600, 500, 1100, 760});
  EXPECT_TRUE(this->WaitFor([&] { return this->NativeRect(hwnd) == RECT{600, 500, 900, 760}; }));
  EXPECT_EQ(this->WindowRect(hwnd), (RECT{600, 500, 900, 760}));
}

TYPED_TEST_P(BackendSuite, ClicksReachTheWindowUnderThePointerWithItsCoordinates) {
  HWND left = this->Create(0, this->kPopup, RECT{100, 100, 400, 400}, 0x808000);
  HWND right = this->Create(0, this->kPopup, RECT{400, 100, 700, 400}, 0x008080);
  ASSERT_TRUE(this->WaitShown(left) && this->WaitShown(right));
  this->m_log.Clear();
  this->Click(POINT{450, 130});
  ASSERT_TRUE(this->WaitFor([&] { return this->Received(right, WM_LBUTTONUP); }));
  auto down = this->Messages(right, WM_LBUTTONDOWN);
  ASSERT_EQ(down.size(), 1u);
  EXPECT_FALSE(down[0].sent) << "input comes through the queue, where message loops see it";
  EXPECT_EQ(GET_X_LPARAM(down[0].lParam), 50);
  EXPECT_EQ(GET_Y_LPARAM(down[0].lParam), 30);
  EXPECT_TRUE(this->Messages(left, WM_LBUTTONDOWN).empty());
  EXPECT_EQ(GetActiveWindow(), right) << "the click activated the window";

  // A second press soon after on the same spot is a double click.
  this->Click(POINT{450, 130});
  EXPECT_TRUE(this->WaitFor([&] { return this->Received(right, WM_LBUTTONDBLCLK); }));

  // The wheel arrives with screen coordinates and one notch of delta.
  this->Wheel();
  ASSERT_TRUE(this->WaitFor([&] { return this->Received(right, WM_MOUSEWHEEL); }));
  auto wheel = this->Messages(right, WM_MOUSEWHEEL)[0];
  EXPECT_EQ(static_cast<short>(HIWORD(wheel.wParam)), WHEEL_DELTA);
  EXPECT_EQ(GET_X_LPARAM(wheel.lParam), 450);

  // The right button, then leaving every window of ours.
  this->Click(POINT{150, 350}, MouseButton::Right);
  ASSERT_TRUE(this->WaitFor([&] { return this->Received(left, WM_RBUTTONUP); }));
  EXPECT_EQ(GET_Y_LPARAM(this->Messages(left, WM_RBUTTONDOWN).at(0).lParam), 250);
  TRACKMOUSEEVENT tme;
  tme.dwFlags = TME_LEAVE;
  tme.hwndTrack = left;
  TrackMouseEvent(&tme);
  this->MovePointer(POINT{150, 700});
  EXPECT_TRUE(this->WaitFor([&] { return this->Received(left, WM_MOUSELEAVE); }));
}

// Clicks pass through the parts of a window that take no input: cut away
// by its region, made transparent by a colour key, or the whole of a
// window that lets input through.
TYPED_TEST_P(BackendSuite, ClicksPassThroughWhatAWindowLeavesOpen) {
  struct Case {
    const char* name;
    DWORD exStyle;
    HRGN region;
    bool colourKey;
    POINT through;  // where a click reaches the window below
  } cases[] = {
      {"a corner its region cuts", 0, CreateRoundRectRgn(0, 0, 201, 201, 40, 40), false, {302, 302}},
      {"a colour-keyed window", WS_EX_LAYERED, nullptr, true, {400, 400}},
      {"an input-transparent layered window", WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_NOACTIVATE, nullptr, false,
       {400, 400}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND below = this->Create(0, this->kPopup, RECT{200, 200, 600, 600}, 0x207020);
    HWND over = this->Create(c.exStyle | WS_EX_TOPMOST, this->kPopup, RECT{300, 300, 500, 500}, 0x702020);
    if (c.region) SetWindowRgn(over, c.region, TRUE);
    if (c.exStyle & WS_EX_LAYERED) {
      SetLayeredWindowAttributes(over, RGB(0x70, 0x20, 0x20), 255, c.colourKey ? LWA_COLORKEY : LWA_ALPHA);
    }
    ASSERT_TRUE(this->WaitFor([&] { return this->NativeShown(below) && this->NativeShown(over); }));
    ASSERT_TRUE(this->WaitShown(below));
    this->m_log.Clear();
    this->Click(c.through);
    ASSERT_TRUE(this->WaitFor([&] { return this->Received(below, WM_LBUTTONUP); }));
    auto down = this->Messages(below, WM_LBUTTONDOWN);
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(down[0].lParam), c.through.x - 200);
    EXPECT_TRUE(this->Messages(over, WM_LBUTTONDOWN).empty());
    DestroyWindow(over);
    DestroyWindow(below);
  }
}

// While a window holds the capture it has the pointer wherever it goes;
// the capture moves on, is let go or dies with its window, and each time
// the window that loses it hears so.
TYPED_TEST_P(BackendSuite, CaptureKeepsThePointerOutsideTheWindow) {
  HWND hwnd = this->Create(0, this->kPopup, RECT{100, 100, 300, 300}, 0x606060);
  HWND other = this->Create(0, this->kPopup, RECT{700, 600, 1000, 900}, 0x906090);
  ASSERT_TRUE(this->WaitShown(hwnd) && this->WaitShown(other));
  this->MovePointer(POINT{150, 150});
  this->PressButton(MouseButton::Left);
  ASSERT_TRUE(this->WaitFor([&] { return this->Received(hwnd, WM_LBUTTONDOWN); }));
  EXPECT_EQ(SetCapture(hwnd), nullptr);
  EXPECT_TRUE(this->WaitFor([&] { return this->PointerGrabbed(); }));
  this->ReleaseButton(MouseButton::Left);
  ASSERT_TRUE(this->WaitFor([&] { return this->Received(hwnd, WM_LBUTTONUP); }));
  this->m_log.Clear();
  this->MovePointer(POINT{900, 800});
  ASSERT_TRUE(this->WaitFor([&] {
    auto moves = this->Messages(hwnd, WM_MOUSEMOVE);
    return !moves.empty() && GET_X_LPARAM(moves.back().lParam) == 800;
  }));
  EXPECT_EQ(GET_Y_LPARAM(this->Messages(hwnd, WM_MOUSEMOVE).back().lParam), 700);
  EXPECT_TRUE(this->Messages(other, WM_MOUSEMOVE).empty());
  EXPECT_TRUE(this->Messages(hwnd, WM_SETCURSOR).empty()) << "no cursor requests while captured";

  this->m_log.Clear();
  EXPECT_EQ(SetCapture(other), hwnd);
  auto lost = this->Messages(hwnd, WM_CAPTURECHANGED);
  ASSERT_EQ(lost.size(), 1u);
  EXPECT_EQ(reinterpret_cast<HWND>(lost[0].lParam), other);
  ReleaseCapture();
  EXPECT_EQ(this->Messages(other, WM_CAPTURECHANGED).size(), 1u);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_TRUE(this->WaitFor([&] { return !this->PointerGrabbed(); }));
  this->m_log.Clear();
  this->MovePointer(POINT{850, 750});
  EXPECT_TRUE(this->WaitFor([&] { return this->Received(other, WM_MOUSEMOVE); }));
  EXPECT_TRUE(this->Messages(hwnd, WM_MOUSEMOVE).empty()) << "the capture was let go";

  SetCapture(hwnd);
  DestroyWindow(hwnd);
  EXPECT_EQ(GetCapture(), nullptr) << "a destroyed window gives the capture up";
}

// Keys reach the window with the keyboard focus, queued so that
// TranslateMessage makes their characters; the focus given to another
// window from outside moves the activation with it.
TYPED_TEST_P(BackendSuite, KeysAndActivationFollowTheNativeFocus) {
  HWND first = this->Create(0, this->kPopup, RECT{100, 100, 300, 300}, 0x505000);
  HWND second = this->Create(0, this->kPopup, RECT{400, 100, 600, 300}, 0x005050);
  ASSERT_TRUE(this->WaitShown(first) && this->WaitShown(second));
  SetForegroundWindow(first);
  ASSERT_TRUE(this->WaitFor([&] { return this->NativeFocused(first); }));
  this->m_log.Clear();
  const UserKey a{"a", 'A', u'a'}, shift{"Shift_L", VK_SHIFT, 0}, one{"1", '1', u'!'}, enter{"Return", VK_RETURN, u'\r'};
  this->Type(a);
  this->PressKey(shift);
  this->Type(one);
  this->ReleaseKey(shift);
  this->Type(enter);
  ASSERT_TRUE(this->WaitFor([&] {
    auto ups = this->Messages(first, WM_KEYUP);
    return !ups.empty() && ups.back().wParam == VK_RETURN;
  }));
  std::vector<WPARAM> downs, chars;
  for (auto& m : this->Messages(first, WM_KEYDOWN)) {
    downs.push_back(m.wParam);
    EXPECT_FALSE(m.sent) << "keys are queued so that TranslateMessage sees them";
    EXPECT_EQ(m.lParam & KF_UP_BIT, 0);
  }
  for (auto& m : this->Messages(first, WM_CHAR)) chars.push_back(m.wParam);
  EXPECT_EQ(downs, (std::vector<WPARAM>{'A', VK_SHIFT, '1', VK_RETURN}));
  EXPECT_EQ(chars, (std::vector<WPARAM>{'a', '!', '\r'}));
  for (auto& m : this->Messages(first, WM_KEYUP)) EXPECT_NE(m.lParam & KF_UP_BIT, 0);
  EXPECT_TRUE(this->Messages(second, WM_KEYDOWN).empty());

  this->m_log.Clear();
  this->OutsideFocus(second);
  ASSERT_TRUE(this->WaitFor([&] { return GetActiveWindow() == second; }));
  auto deactivated = this->Messages(first, WM_ACTIVATE);
  ASSERT_FALSE(deactivated.empty());
  EXPECT_EQ(LOWORD(deactivated.back().wParam), WA_INACTIVE);
  EXPECT_TRUE(deactivated.back().sent);
  EXPECT_EQ(GetFocus(), second);
  EXPECT_TRUE(this->NativeFocused(second));
  this->m_log.Clear();
  this->Type(a);
  EXPECT_TRUE(this->WaitFor([&] { return this->Received(second, WM_KEYUP); }));
  EXPECT_TRUE(this->Messages(first, WM_KEYDOWN).empty());
}

TYPED_TEST_P(BackendSuite, ANoActivateWindowTakesClicksButNeverTheFocus) {
  HWND normal = this->Create(0, this->kPopup, RECT{100, 100, 300, 300}, 0x505050);
  HWND passive = this->Create(WS_EX_NOACTIVATE | WS_EX_TOPMOST, this->kPopup, RECT{400, 100, 600, 300}, 0x905090);
  ASSERT_TRUE(this->WaitShown(normal) && this->WaitShown(passive));
  SetForegroundWindow(normal);
  ASSERT_TRUE(this->WaitFor([&] { return this->NativeFocused(normal); }));
  this->Click(POINT{500, 200});
  ASSERT_TRUE(this->WaitFor([&] { return this->Received(passive, WM_LBUTTONUP); }));
  this->Linger();
  EXPECT_TRUE(this->NativeFocused(normal));
  EXPECT_EQ(GetActiveWindow(), normal);
}

// A window region cuts the window's pixels and its input, and follows its
// changes.
TYPED_TEST_P(BackendSuite, TheWindowRegionCutsThePixelsAndFollowsChanges) {
  HWND below = this->Create(0, this->kPopup, RECT{300, 300, 500, 500}, 0x207020);
  HWND hwnd = this->Create(0, this->kPopup, RECT{300, 300, 500, 500}, 0x2080C0);
  ASSERT_TRUE(this->WaitShown(hwnd));
  constexpr std::uint32_t kShown = 0xFF2080C0u;
  SetWindowRgn(hwnd, CreateRectRgn(50, 50, 150, 150), TRUE);
  EXPECT_TRUE(this->WaitFor([&] { return this->PixelAt(hwnd, 10, 10) == 0; }));
  EXPECT_EQ(this->PixelAt(hwnd, 100, 100), kShown);
  EXPECT_EQ(this->PixelAt(hwnd, 149, 149), kShown);
  EXPECT_EQ(this->PixelAt(hwnd, 150, 100), 0u);
  EXPECT_EQ(WindowFromPoint({310, 310}), below);
  EXPECT_EQ(WindowFromPoint({400, 400}), hwnd);
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(hwnd, copy), SIMPLEREGION);
  DeleteObject(copy);
  SetWindowRgn(hwnd, nullptr, TRUE);
  EXPECT_TRUE(this->WaitFor([&] { return this->PixelAt(hwnd, 10, 10) == kShown; }));
  EXPECT_EQ(WindowFromPoint({310, 310}), hwnd);
}

// A layered window shows the pixels it is given, with their alpha
// (premultiplied) and where they are placed, or its painted ones under a
// constant alpha or a colour key, and nothing before it is told which.
TYPED_TEST_P(BackendSuite, LayeredWindowsShowTheirPixelsWithTheirAlpha) {
  HWND hwnd = this->Create(WS_EX_LAYERED, WS_POPUP, RECT{0, 0, 10, 10}, 0);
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
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ASSERT_TRUE(UpdateLayeredWindow(hwnd, nullptr, &dst, &size, dc, &src, 0, &blend, ULW_ALPHA));
  ShowWindow(hwnd, SW_SHOWNOACTIVATE);
  EXPECT_TRUE(this->WaitFor([&] { return this->NativeShown(hwnd) && this->PixelAt(hwnd, 10, 10) == 0xFFFF0000u; }));
  EXPECT_EQ(this->PixelAt(hwnd, 40, 10), 0x80000080u);
  EXPECT_EQ(this->WindowRect(hwnd), (RECT{500, 300, 564, 332}));
  EXPECT_EQ(this->NativeRect(hwnd), (RECT{500, 300, 564, 332}));
  // The constant alpha scales the per-pixel alpha.
  blend.SourceConstantAlpha = 128;
  UpdateLayeredWindow(hwnd, nullptr, nullptr, nullptr, dc, &src, 0, &blend, ULW_ALPHA);
  EXPECT_TRUE(this->WaitFor([&] { return this->PixelAt(hwnd, 10, 10) == 0x80800000u; }));
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);

  struct Case {
    const char* name;
    DWORD flags;  // 0: no attributes given
    std::uint32_t rgb;
    std::uint32_t shown;
  } cases[] = {
      {"no attributes yet", 0, 0x0000FF, 0u},
      {"constant alpha", LWA_ALPHA, 0x0000FF, 0x80000080u},
      {"the colour key", LWA_COLORKEY, 0xFF00FF, 0u},
      {"another colour than the key", LWA_COLORKEY, 0x0000FF, 0xFF0000FFu},
      {"the colour key under a constant alpha", LWA_COLORKEY | LWA_ALPHA, 0xFF00FF, 0u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND painted = this->Create(WS_EX_LAYERED, WS_POPUP, RECT{100, 100, 200, 200}, c.rgb);
    if (c.flags) {
      ASSERT_TRUE(SetLayeredWindowAttributes(painted, RGB(255, 0, 255), 128, c.flags));
    }
    ShowWindow(painted, SW_SHOWNOACTIVATE);
    EXPECT_TRUE(this->WaitFor([&] { return this->NativeShown(painted) && this->PixelAt(painted, 50, 50) == c.shown; }))
        << std::hex << this->PixelAt(painted, 50, 50);
    COLORREF key = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    EXPECT_EQ(GetLayeredWindowAttributes(painted, &key, &alpha, &flags), c.flags != 0);
    if (c.flags) {
      EXPECT_EQ(flags, c.flags);
      EXPECT_EQ(key, RGB(255, 0, 255));
      EXPECT_EQ(alpha, 128);
    }
    DestroyWindow(painted);
  }
  EXPECT_FALSE(SetLayeredWindowAttributes(this->Create(0, WS_POPUP, RECT{0, 0, 1, 1}, 0), 0, 255, LWA_ALPHA))
      << "only layered windows take attributes";
}

// Timers and posts from other threads wake a loop that waits for messages,
// and posts keep their order.
TYPED_TEST_P(BackendSuite, TimersAndPostsFromOtherThreadsWakeAWaitingLoop) {
  HWND hwnd = this->Create(0, this->kPopup, RECT{100, 100, 200, 200}, 0x101010);
  SetTimer(hwnd, 7, 30, nullptr);
  std::mutex lock;
  std::condition_variable signal;
  bool timerFired = false;
  // Posts once the loop has had its timer and waits again; a loop that
  // never gets its timer is ended after ten seconds all the same.
  std::thread poster([&] {
    std::unique_lock<std::mutex> held(lock);
    signal.wait_for(held, std::chrono::seconds(10), [&] { return timerFired; });
    held.unlock();
    for (WPARAM i = 0; i < 100; ++i) PostMessageW(hwnd, WM_APP + 1, i, 0);
    PostMessageW(hwnd, WM_APP + 2, 0, 0);
  });
  int timers = 0;
  std::vector<WPARAM> posted;
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0)) {
    if (msg.message == WM_TIMER && msg.wParam == 7 && timers++ == 0) {
      KillTimer(hwnd, 7);
      std::lock_guard<std::mutex> held(lock);
      timerFired = true;
      signal.notify_one();
    }
    if (msg.message == WM_APP + 1) posted.push_back(msg.wParam);
    if (msg.message == WM_APP + 2) break;
    DispatchMessageW(&msg);
  }
  poster.join();
  EXPECT_EQ(timers, 1) << "the loop slept through the timer, or it fired after KillTimer";
  ASSERT_EQ(posted.size(), 100u);
  for (WPARAM i = 0; i < 100; ++i) EXPECT_EQ(posted[i], i) << "posts keep their order";
}

// A native widget carried by a child window lies over the window's
// rectangle, follows its moves and its and its top-level's visibility,
// takes the keyboard focus with it and is let go with it.
TYPED_TEST_P(BackendSuite, NativeChildWidgetsFollowTheirWindow) {
  HWND top = this->Create(0, this->kPopup | WS_CAPTION, RECT{200, 200, 600, 500}, 0x204060);
  HWND host = this->Create(0, WS_CHILD | WS_VISIBLE, RECT{10, 20, 210, 120}, 0x406020, top);
  void* widget = this->MakeWidget();
  ASSERT_TRUE(SetWindowNativeWidget(host, widget));
  EXPECT_EQ(GetWindowNativeWidget(host), widget);
  ASSERT_TRUE(this->WaitFor([&] { return this->NativeShown(top); }));
  POINT origin{10, 20};
  MapWindowPoints(top, nullptr, &origin, 1);
  const RECT window = this->WindowRect(top);
  const int x = origin.x - window.left;
  const int y = origin.y - window.top;
  ASSERT_GT(y, 20) << "the caption lies above the client";
  auto placedAt = [&](const RECT& rect) {
    return this->WaitFor([&] {
      std::optional<WidgetPlacement> place = this->WidgetPlace(widget);
      return place && place->visible && place->rect == rect;
    });
  };
  EXPECT_TRUE(placedAt(RECT{x, y, x + 200, y + 100}));
  SetWindowPos(host, nullptr, 30, 40, 50, 60, SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_TRUE(placedAt(RECT{x + 20, y + 20, x + 70, y + 80}));
  SetWindowPos(top, nullptr, 300, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ASSERT_TRUE(this->WaitFor([&] { return this->NativeRect(top) == RECT{300, 300, 700, 600}; }));
  EXPECT_TRUE(placedAt(RECT{x + 20, y + 20, x + 70, y + 80})) << "moving the top level moves nothing inside it";

  auto hidden = [&] {
    return this->WaitFor([&] {
      std::optional<WidgetPlacement> place = this->WidgetPlace(widget);
      return place && !place->visible;
    });
  };
  ShowWindow(host, SW_HIDE);
  EXPECT_TRUE(hidden());
  ShowWindow(host, SW_SHOW);
  EXPECT_TRUE(placedAt(RECT{x + 20, y + 20, x + 70, y + 80}));
  ShowWindow(top, SW_MINIMIZE);
  EXPECT_TRUE(hidden()) << "a minimised top level shows none of its widgets";
  ShowWindow(top, SW_RESTORE);
  EXPECT_TRUE(placedAt(RECT{x + 20, y + 20, x + 70, y + 80}));

  SetForegroundWindow(top);
  ASSERT_TRUE(this->WaitFor([&] { return this->NativeFocused(top); }));
  SetFocus(host);
  EXPECT_EQ(GetFocus(), host);
  EXPECT_TRUE(this->WaitFor([&] { return this->WidgetFocused(widget); }));
  DestroyWindow(host);
  EXPECT_TRUE(this->WaitFor([&] { return this->WidgetReleased(widget); }));
  EXPECT_FALSE(this->WidgetFocused(widget));
}

REGISTER_TYPED_TEST_SUITE_P(BackendSuite, CreationAndDestructionSendTheirMessagesInOrder,
                            MovesSizesAndShowStatesReachTheNativeWindow, OutsideMovesEndInTheSamePositionMessages,
                            ClicksReachTheWindowUnderThePointerWithItsCoordinates, ClicksPassThroughWhatAWindowLeavesOpen,
                            CaptureKeepsThePointerOutsideTheWindow, KeysAndActivationFollowTheNativeFocus,
                            ANoActivateWindowTakesClicksButNeverTheFocus, TheWindowRegionCutsThePixelsAndFollowsChanges,
                            LayeredWindowsShowTheirPixelsWithTheirAlpha, TimersAndPostsFromOtherThreadsWakeAWaitingLoop,
                            NativeChildWidgetsFollowTheirWindow);
