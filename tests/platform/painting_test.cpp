// Painting read back as pixels: WM_PAINT on idle, erasing, child clipping,
// window regions and both kinds of layered windows.
#include <cstdio>
#include <cstring>

#include "platform/dc.h"
#include "platform/wnd.h"
#include "tests/platform/window_test_support.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;
constexpr std::uint32_t kGreen = 0xFF00FF00u;

void Fill(HDC dc, RECT r, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// A window that paints its client area in one colour.
void PaintsIn(HWND hwnd, COLORREF color) {
  static std::map<HWND, COLORREF> colors;
  colors[hwnd] = color;
  SetHandler(hwnd, [](HWND h, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (m != WM_PAINT) return false;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT c;
    GetClientRect(h, &c);
    Fill(dc, c, colors[h]);
    EndPaint(h, &ps);
    *r = 0;
    return true;
  });
}

class Painting : public WindowTest {};

TEST_F(Painting, InvalidatedAreasArePaintedOnceWhenTheLoopGoesIdle) {
  HWND hwnd = Create(WS_POPUP | WS_VISIBLE, {0, 0, 200, 100});
  static RECT painted;
  static BOOL mustErase;
  SetHandler(hwnd, [](HWND h, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (m != WM_PAINT) return false;
    PAINTSTRUCT ps;
    BeginPaint(h, &ps);
    painted = ps.rcPaint;
    mustErase = ps.fErase;
    EndPaint(h, &ps);
    *r = 0;
    return true;
  });
  screen().ProcessPending();
  log().Clear();
  RECT a{10, 10, 20, 20};
  RECT b{50, 40, 60, 80};
  InvalidateRect(hwnd, &a, FALSE);
  InvalidateRect(hwnd, &b, TRUE);
  EXPECT_EQ(log().Count(WM_PAINT), 0) << "nothing is painted before the loop runs";
  RECT update;
  EXPECT_TRUE(GetUpdateRect(hwnd, &update, FALSE));
  EXPECT_EQ(update, (RECT{10, 10, 60, 80}));
  screen().ProcessPending();
  EXPECT_TRUE(SequenceIs(log().For(hwnd), {{WM_PAINT, kPosted}, {WM_ERASEBKGND}}));
  EXPECT_EQ(painted, (RECT{10, 10, 60, 80}));
  EXPECT_TRUE(mustErase) << "one area asked for erasing and the class has no background brush, "
                            "so WM_ERASEBKGND left it to the paint";
  EXPECT_FALSE(GetUpdateRect(hwnd, nullptr, FALSE));
  screen().ProcessPending();
  EXPECT_EQ(log().Count(WM_PAINT), 1);
}

TEST_F(Painting, ShowingAWindowPaintsItsFrameAndClient) {
  HWND hwnd = Create(WS_POPUP, {0, 0, 50, 50});
  screen().ProcessPending();
  EXPECT_EQ(log().Count(WM_PAINT), 0) << "hidden windows are not painted";
  ShowWindow(hwnd, SW_SHOW);
  log().Clear();
  screen().ProcessPending();
  EXPECT_TRUE(SequenceIs(log().For(hwnd), {{WM_PAINT, kPosted}, {WM_NCPAINT, kWParam, 1}, {WM_ERASEBKGND}}));
}

TEST_F(Painting, PaintedPixelsReachTheScreenOpaque) {
  HWND hwnd = Create(WS_POPUP | WS_VISIBLE, {100, 100, 300, 200});
  PaintsIn(hwnd, RGB(255, 0, 0));
  InvalidateRect(hwnd, nullptr, FALSE);
  screen().ProcessPending();
  EXPECT_EQ(screen().PixelAt(hwnd, 0, 0), kRed);
  EXPECT_EQ(screen().PixelAt(hwnd, 199, 99), kRed);
  const TempDir dir;
  const std::string path = dir.File("painting.png");
  ASSERT_TRUE(screen().SavePng(hwnd, path));
  std::FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  unsigned char magic[4] = {};
  EXPECT_EQ(std::fread(magic, 1, 4, f), 4u);
  std::fclose(f);
  EXPECT_EQ(std::memcmp(magic, "\x89PNG", 4), 0);
}

TEST_F(Painting, ChildWindowsPaintIntoTheirTopLevelAndAreClippedOut) {
  struct Case {
    DWORD parentStyle;
    std::uint32_t insideChild;
  } cases[] = {{WS_CLIPCHILDREN, kBlue}, {0, kBlue}};
  for (const Case& c : cases) {
    HWND parent = Create(WS_POPUP | WS_VISIBLE | c.parentStyle, {0, 0, 100, 100});
    HWND child = Create(WS_CHILD | WS_VISIBLE, {20, 20, 60, 60}, parent);
    PaintsIn(parent, RGB(0, 255, 0));
    PaintsIn(child, RGB(0, 0, 255));
    InvalidateRect(parent, nullptr, FALSE);
    screen().ProcessPending();
    EXPECT_EQ(screen().PixelAt(parent, 10, 10), kGreen);
    EXPECT_EQ(screen().PixelAt(parent, 30, 30), c.insideChild);
    EXPECT_EQ(screen().PixelAt(parent, 59, 59), c.insideChild);
    EXPECT_EQ(screen().PixelAt(parent, 60, 60), kGreen);
    // Only the parent repaints: with WS_CLIPCHILDREN the child stays.
    if (c.parentStyle & WS_CLIPCHILDREN) {
      RECT all{0, 0, 100, 100};
      RedrawWindow(parent, &all, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN);
      screen().ProcessPending();
      EXPECT_EQ(screen().PixelAt(parent, 30, 30), kBlue);
    }
    DestroyWindow(parent);
  }
}

TEST_F(Painting, TheWindowRegionCutsPixelsAndInput) {
  HWND below = Create(WS_POPUP | WS_VISIBLE, {0, 0, 200, 200});
  HWND hwnd = Create(WS_POPUP | WS_VISIBLE, {0, 0, 200, 200});
  PaintsIn(hwnd, RGB(255, 0, 0));
  SetWindowRgn(hwnd, CreateRectRgn(50, 50, 150, 150), TRUE);
  screen().ProcessPending();
  EXPECT_EQ(screen().PixelAt(hwnd, 10, 10), 0u);
  EXPECT_EQ(screen().PixelAt(hwnd, 100, 100), kRed);
  ASSERT_EQ(screen().Native(hwnd)->shape.size(), 1u);
  EXPECT_EQ(screen().Native(hwnd)->shape[0], (RECT{50, 50, 150, 150}));
  EXPECT_EQ(WindowFromPoint({10, 10}), below);
  EXPECT_EQ(WindowFromPoint({100, 100}), hwnd);
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(hwnd, copy), SIMPLEREGION);
  DeleteObject(copy);
  SetWindowRgn(hwnd, nullptr, TRUE);
  screen().ProcessPending();
  EXPECT_EQ(screen().PixelAt(hwnd, 10, 10), kRed);
  EXPECT_TRUE(screen().Native(hwnd)->shape.empty());
}

TEST_F(Painting, ColourKeyAndConstantAlphaLayering) {
  HWND below = Create(WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  HWND hwnd = Create(WS_POPUP | WS_VISIBLE, {0, 0, 100, 100}, nullptr, WS_EX_LAYERED);
  SetHandler(hwnd, [](HWND h, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (m != WM_PAINT) return false;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    Fill(dc, {0, 0, 100, 50}, RGB(255, 0, 255));
    Fill(dc, {0, 50, 100, 100}, RGB(0, 0, 255));
    EndPaint(h, &ps);
    *r = 0;
    return true;
  });
  screen().ProcessPending();
  EXPECT_EQ(screen().PixelAt(hwnd, 50, 75), 0u) << "layered, but no attributes yet: unseen";

  struct Case {
    DWORD flags;
    BYTE alpha;
    std::uint32_t keyPixel;
    std::uint32_t bluePixel;
  } cases[] = {
      {LWA_COLORKEY, 255, 0, kBlue},
      {LWA_ALPHA, 128, 0x80800080u, 0x80000080u},
      {LWA_COLORKEY | LWA_ALPHA, 128, 0, 0x80000080u},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(SetLayeredWindowAttributes(hwnd, RGB(255, 0, 255), c.alpha, c.flags));
    screen().ProcessPending();
    EXPECT_EQ(screen().PixelAt(hwnd, 50, 25), c.keyPixel) << c.flags;
    EXPECT_EQ(screen().PixelAt(hwnd, 50, 75), c.bluePixel) << c.flags;
  }
  // Where the key makes the window transparent, input reaches the window
  // below.
  EXPECT_EQ(WindowFromPoint({50, 25}), below);
  EXPECT_EQ(WindowFromPoint({50, 75}), hwnd);
  COLORREF key;
  BYTE alpha;
  DWORD flags;
  ASSERT_TRUE(GetLayeredWindowAttributes(hwnd, &key, &alpha, &flags));
  EXPECT_EQ(key, RGB(255, 0, 255));
  EXPECT_EQ(alpha, 128);
}

TEST_F(Painting, UpdateLayeredWindowShowsPerPixelAlphaAndPlacesTheWindow) {
  HWND hwnd = Create(WS_POPUP | WS_VISIBLE, {0, 0, 10, 10}, nullptr, WS_EX_LAYERED);
  BITMAPINFO info;
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 40;
  info.bmiHeader.biHeight = -30;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC memory = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bitmap, nullptr);
  HGDIOBJ old = SelectObject(memory, bitmap);
  auto* pixels = static_cast<std::uint32_t*>(bits);
  for (int i = 0; i < 40 * 30; ++i) pixels[i] = 0x40400000u;  // red at a quarter, premultiplied
  pixels[0] = 0xFF00FF00u;
  POINT to{300, 200};
  SIZE size{40, 30};
  POINT from{0, 0};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ASSERT_TRUE(UpdateLayeredWindow(hwnd, nullptr, &to, &size, memory, &from, 0, &blend, ULW_ALPHA));
  screen().ProcessPending();
  RECT r;
  GetWindowRect(hwnd, &r);
  EXPECT_EQ(r, (RECT{300, 200, 340, 230}));
  EXPECT_EQ(screen().PixelAt(hwnd, 0, 0), 0xFF00FF00u);
  EXPECT_EQ(screen().PixelAt(hwnd, 20, 20), 0x40400000u);
  // The constant alpha scales the per-pixel alpha.
  blend.SourceConstantAlpha = 128;
  UpdateLayeredWindow(hwnd, nullptr, nullptr, nullptr, memory, &from, 0, &blend, ULW_ALPHA);
  screen().ProcessPending();
  EXPECT_EQ(screen().PixelAt(hwnd, 0, 0), 0x80008000u);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  EXPECT_FALSE(SetLayeredWindowAttributes(Create(WS_POPUP, {0, 0, 1, 1}), 0, 255, LWA_ALPHA))
      << "only layered windows take attributes";
}

TEST_F(Painting, WindowDcDrawingShowsAtTheNextIdleMoment) {
  HWND hwnd = Create(WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  PaintsIn(hwnd, RGB(0, 255, 0));
  screen().ProcessPending();
  HDC dc = GetDC(hwnd);
  Fill(dc, {0, 0, 10, 10}, RGB(0, 0, 255));
  ReleaseDC(hwnd, dc);
  screen().ProcessPending();
  EXPECT_EQ(screen().PixelAt(hwnd, 5, 5), kBlue);
  EXPECT_EQ(screen().PixelAt(hwnd, 50, 50), kGreen);
  // The same through the framework's object.
  CWnd* wnd = CWnd::FromHandle(hwnd);
  CDC* cdc = wnd->GetDC();
  ASSERT_NE(cdc, nullptr);
  cdc->FillSolidRect(90, 90, 10, 10, RGB(255, 0, 0));
  EXPECT_EQ(wnd->ReleaseDC(cdc), 1);
  screen().ProcessPending();
  EXPECT_EQ(screen().PixelAt(hwnd, 95, 95), kRed);
}

}  // namespace
