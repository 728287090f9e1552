// Painting read back as pixels: WM_PAINT on idle, erasing, child clipping,
// the buffers of hidden and layered windows (window regions and layered
// pixels at scale one are in tests/backend/backend_suite.h); and on a
// desktop scaled by two, where windows keep their logical sizes, coordinates, regions and
// input while their pixels are drawn at twice the resolution, so edges stay
// sharp instead of being blown up.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "platform/window/gui_resources.h"
#include "platform/gdi/image.h"
#include "platform/os/process_memory.h"
#include "platform/base/text.h"
#include "platform/framework/wnd.h"
#include "tests/platform/window_test_support.h"
#include "tests/support/process_held.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;
constexpr std::uint32_t kGreen = 0xFF00FF00u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

// FillRect leaves out the right and bottom edges, so rectangles that share an edge meet without
// overlapping.
void Fill(HDC dc, RECT r, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// A window that paints its client area in one colour.
void PaintsIn(HWND hwnd, COLORREF color) {
  // The handler captures nothing and looks its colour up by window, so several windows can use it
  // with different colours. A later call for the same handle replaces the entry.
  static std::map<HWND, COLORREF> colors;
  colors[hwnd] = color;
  SetHandler(hwnd, [](HWND h, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (m != WM_PAINT) return false;
    PAINTSTRUCT ps;
    // BeginPaint also validates the update area; without it the window would stay invalid and
    // WM_PAINT would come again.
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

// UpdateLayeredWindow with a width x height picture of one colour, opaque,
// from a window DC held meanwhile as the skinned windows do.
bool GiveLayerPixels(HWND hwnd, int width, int height, COLORREF color) {
  HDC windowDc = GetDC(hwnd);
  HDC memory = CreateCompatibleDC(windowDc);
  HBITMAP bitmap = CreateCompatibleBitmap(memory, width, height);
  HGDIOBJ old = SelectObject(memory, bitmap);
  Fill(memory, {0, 0, width, height}, color);
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, 0};
  const SIZE size{width, height};
  const POINT from{0, 0};
  const bool updated =
      UpdateLayeredWindow(hwnd, windowDc, nullptr, &size, memory, &from, 0, &blend, ULW_ALPHA) != FALSE;
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(hwnd, windowDc);
  return updated;
}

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

// A paint covering the whole client through its update clip, and drawing
// through a window DC clipped by a child, show again only what the DC could
// reach, not the whole window.
TEST_F(Painting, OnlyWhatAPaintCouldReachIsPresentedAgain) {
  HWND hwnd = Create(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, {0, 0, 400, 300});
  PaintsIn(hwnd, RGB(255, 0, 0));
  screen().ProcessPending();
  const RECT button{300, 8, 340, 28};
  InvalidateRect(hwnd, &button, FALSE);
  screen().ProcessPending();
  EXPECT_EQ(screen().Native(hwnd)->lastDirty, button);
  EXPECT_EQ(screen().PixelAt(hwnd, 310, 10), kRed);

  Create(WS_CHILD | WS_VISIBLE, {0, 40, 400, 300}, hwnd);
  screen().ProcessPending();
  HDC dc = GetDC(hwnd);
  Fill(dc, RECT{0, 0, 400, 300}, RGB(0, 0, 255));
  ReleaseDC(hwnd, dc);
  screen().ProcessPending();
  EXPECT_EQ(screen().Native(hwnd)->lastDirty, (RECT{0, 0, 400, 40})) << "the child's part is not the DC's";
  EXPECT_EQ(screen().PixelAt(hwnd, 200, 20), kBlue);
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
  // Without WS_CLIPCHILDREN the parent's fill covers the child's place as well, so blue there
  // means that the child painted after its parent.
  for (const Case& c : cases) {
    HWND parent = Create(WS_POPUP | WS_VISIBLE | c.parentStyle, {0, 0, 100, 100});
    HWND child = Create(WS_CHILD | WS_VISIBLE, {20, 20, 60, 60}, parent);
    PaintsIn(parent, RGB(0, 255, 0));
    PaintsIn(child, RGB(0, 0, 255));
    InvalidateRect(parent, nullptr, FALSE);
    screen().ProcessPending();
    EXPECT_EQ(screen().PixelAt(parent, 10, 10), kGreen);
    EXPECT_EQ(screen().PixelAt(parent, 30, 30), c.insideChild);
    // The child ends at 60,60 exclusive: 59,59 is its last pixel and 60,60 belongs to the parent
    // again.
    EXPECT_EQ(screen().PixelAt(parent, 59, 59), c.insideChild);
    EXPECT_EQ(screen().PixelAt(parent, 60, 60), kGreen);
    // Only the parent repaints: with WS_CLIPCHILDREN the child stays.
    if (c.parentStyle & WS_CLIPCHILDREN) {
      RECT all{0, 0, 100, 100};
      RedrawWindow(parent, &all, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN);
      screen().ProcessPending();
      // Green here would mean that the parent's fill was not clipped around the child.
      EXPECT_EQ(screen().PixelAt(parent, 30, 30), kBlue);
    }
    DestroyWindow(parent);
  }
}

TEST_F(Painting, AHiddenWindowGivesBackItsPixelsAndIsPaintedWholeWhenShownAgain) {
  const int width = 2000, height = 1500;
  HWND hwnd = Create(WS_POPUP | WS_VISIBLE, {0, 0, width, height});
  PaintsIn(hwnd, RGB(255, 0, 0));
  screen().ProcessPending();
  ASSERT_EQ(screen().PixelAt(hwnd, width - 1, height - 1), kRed);
  const long shownKb = HeldNow().anonymousKb;
  ShowWindow(hwnd, SW_HIDE);
  screen().ProcessPending();
  const long bufferKb = width * height * 4 / 1024;
  EXPECT_LT(HeldNow().anonymousKb, shownKb - bufferKb * 3 / 4) << "the window's buffer went back";
  PaintsIn(hwnd, RGB(0, 0, 255));
  ShowWindow(hwnd, SW_SHOW);
  screen().ProcessPending();
  EXPECT_EQ(screen().PixelAt(hwnd, 0, 0), kBlue);
  EXPECT_EQ(screen().PixelAt(hwnd, width - 1, height - 1), kBlue);

  // A window shown by UpdateLayeredWindow keeps the pixels it was given.
  HWND layered = Create(WS_POPUP | WS_VISIBLE, {0, 0, 20, 10}, nullptr, WS_EX_LAYERED);
  ASSERT_TRUE(GiveLayerPixels(layered, 20, 10, RGB(0, 255, 0)));
  screen().ProcessPending();
  ShowWindow(layered, SW_HIDE);
  screen().ProcessPending();
  ShowWindow(layered, SW_SHOWNA);
  screen().ProcessPending();
  EXPECT_EQ(screen().PixelAt(layered, 19, 9), kGreen);
}

TEST_F(Painting, AWindowGivenItsPixelsByUpdateLayeredWindowHoldsOnlyThose) {
  const int width = 2000, height = 1500;
  const long bufferKb = width * height * 4 / 1024;
  const long beforeKb = HeldNow().anonymousKb;
  HWND hwnd = Create(WS_POPUP | WS_VISIBLE, {0, 0, width, height}, nullptr, WS_EX_LAYERED);
  PaintsIn(hwnd, RGB(0, 0, 255));
  ASSERT_TRUE(GiveLayerPixels(hwnd, width, height, RGB(0, 255, 0)));
  InvalidateRect(hwnd, nullptr, TRUE);
  screen().ProcessPending();
  EXPECT_EQ(screen().PixelAt(hwnd, width - 1, height - 1), kGreen) << "painting does not show";
  HDC dc = GetDC(hwnd);
  Fill(dc, {0, 0, 10, 10}, RGB(255, 0, 0));
  ReleaseDC(hwnd, dc);
  screen().ProcessPending();
  EXPECT_EQ(screen().PixelAt(hwnd, 5, 5), kGreen) << "nor does drawing through a window DC";
  // The layer pixels and the headless screen's own copy of them.
  EXPECT_LT(HeldNow().anonymousKb - beforeKb, bufferKb * 5 / 2);

  // A region cuts the pixels shown; taking attributes instead shows what
  // the window paints.
  SetWindowRgn(hwnd, CreateRectRgn(0, 0, 100, 100), TRUE);
  screen().ProcessPending();
  EXPECT_EQ(screen().PixelAt(hwnd, 50, 50), kGreen);
  EXPECT_EQ(screen().PixelAt(hwnd, 150, 50), 0u);
  SetWindowRgn(hwnd, nullptr, TRUE);
  ASSERT_TRUE(SetLayeredWindowAttributes(hwnd, 0, 255, LWA_ALPHA));
  screen().ProcessPending();
  EXPECT_EQ(screen().PixelAt(hwnd, width - 1, height - 1), kBlue);
}

TEST_F(Painting, WindowDcDrawingShowsAtTheNextIdleMoment) {
  HWND hwnd = Create(WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  PaintsIn(hwnd, RGB(0, 255, 0));
  screen().ProcessPending();
  // This draws outside WM_PAINT and invalidates nothing, so the green painted earlier has to
  // survive around the small blue square.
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
  // FillSolidRect takes a width and height where Fill takes edges, so this covers 90 to 99 both
  // ways.
  cdc->FillSolidRect(90, 90, 10, 10, RGB(255, 0, 0));
  EXPECT_EQ(wnd->ReleaseDC(cdc), 1);
  screen().ProcessPending();
  EXPECT_EQ(screen().PixelAt(hwnd, 95, 95), kRed);
}

class ScaledPainting : public WindowTest {
 protected:
  HeadlessBackend::Settings ScreenSettings() const override {
    HeadlessBackend::Settings settings;
    settings.deviceScale = 2;
    return settings;
  }

  // Paints the whole client area with `draw` when WM_PAINT comes.
  void PaintsWith(HWND hwnd, std::function<void(HDC)> draw) {
    SetHandler(hwnd, [draw](HWND h, UINT m, WPARAM, LPARAM, LRESULT* r) {
      if (m != WM_PAINT) return false;
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      draw(dc);
      EndPaint(h, &ps);
      *r = 0;
      return true;
    });
  }

  std::uint32_t Device(HWND hwnd, int x, int y) { return screen().DevicePixelAt(hwnd, x, y); }
};

// Drawn on the paint DC itself, or off screen on a bitmap made for it and
// copied back, as buffered painting does.
enum class Way { kDirect, kCompatibleBitmap, kImageForDc };
constexpr Way kWays[] = {Way::kDirect, Way::kCompatibleBitmap, Way::kImageForDc};

void DrawVia(Way way, HDC dc, SIZE size, void (*draw)(HDC)) {
  if (way == Way::kDirect) {
    draw(dc);
    return;
  }
  HDC memory = CreateCompatibleDC(dc);
  CImage image;
  HBITMAP bitmap = nullptr;
  if (way == Way::kCompatibleBitmap) {
    bitmap = CreateCompatibleBitmap(dc, size.cx, size.cy);
  } else {
    image.CreateFor(dc, size.cx, size.cy, 32, CImage::createAlphaChannel);
    EXPECT_EQ(image.GetWidth(), size.cx) << "the image's size stays logical";
  }
  HGDIOBJ old = SelectObject(memory, bitmap ? bitmap : static_cast<HBITMAP>(image));
  draw(memory);
  BitBlt(dc, 0, 0, size.cx, size.cy, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  if (bitmap) DeleteObject(bitmap);
  DeleteDC(memory);
}

// A white 40 x 30 client with a red column at x = 10, a blue row at y = 20
// drawn with a pen, and a green pixel at (30, 5).
void DrawMarks(HDC dc) {
  Fill(dc, {0, 0, 40, 30}, RGB(255, 255, 255));
  Fill(dc, {10, 0, 11, 30}, RGB(255, 0, 0));
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, 0, 20, nullptr);
  LineTo(dc, 40, 20);
  SelectObject(dc, old);
  DeleteObject(pen);
  SetPixel(dc, 30, 5, RGB(0, 255, 0));
}

TEST_F(ScaledPainting, OneLogicalPixelIsTwoDevicePixelsOfFullColourOnScreenAndOffScreen) {
  for (Way way : kWays) {
    SCOPED_TRACE(static_cast<int>(way));
    HWND hwnd = Create(WS_POPUP | WS_VISIBLE, {100, 100, 140, 130});
    PaintsWith(hwnd, [way](HDC dc) {
      DrawVia(way, dc, {40, 30}, DrawMarks);
      EXPECT_EQ(GetPixel(dc, 30, 5), RGB(0, 255, 0));
    });
    screen().ProcessPending();

    RECT client;
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client, (RECT{0, 0, 40, 30})) << "coordinates stay logical";
    const HeadlessBackend::NativeWindow* native = screen().Native(hwnd);
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->width, 80);
    EXPECT_EQ(native->height, 60);
    // The red column covers device columns 20 and 21 fully, nothing beside.
    EXPECT_EQ(Device(hwnd, 19, 10), kWhite);
    EXPECT_EQ(Device(hwnd, 20, 10), kRed);
    EXPECT_EQ(Device(hwnd, 21, 11), kRed);
    EXPECT_EQ(Device(hwnd, 22, 10), kWhite);
    // The pen's row: device rows 40 and 41.
    EXPECT_EQ(Device(hwnd, 5, 39), kWhite);
    EXPECT_EQ(Device(hwnd, 5, 40), kBlue);
    EXPECT_EQ(Device(hwnd, 6, 41), kBlue);
    EXPECT_EQ(Device(hwnd, 5, 42), kWhite);
    // The pixel: a 2 x 2 block.
    for (POINT p : {POINT{60, 10}, POINT{61, 10}, POINT{60, 11}, POINT{61, 11}})
      EXPECT_EQ(Device(hwnd, p.x, p.y), kGreen) << p.x << "," << p.y;
    EXPECT_EQ(Device(hwnd, 62, 10), kWhite);
    EXPECT_EQ(Device(hwnd, 60, 12), kWhite);
    EXPECT_EQ(screen().PixelAt(hwnd, 10, 5), kRed) << "window coordinates read the logical pixel";
    DestroyWindow(hwnd);
  }
}

// Three lines of text in three sizes, black on white.
void DrawText(HDC dc) {
  Fill(dc, {0, 0, 120, 60}, RGB(255, 255, 255));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  int top = 0;
  for (int height : {20, 15, 13}) {
    LOGFONTW lf{};
    lf.lfHeight = -height;
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(dc, font);
    RECT r{0, top, 120, top + 20};
    DrawTextW(dc, u"EHEL", 4, &r, DT_LEFT | DT_TOP | DT_SINGLELINE);
    SelectObject(dc, old);
    DeleteObject(font);
    top += 20;
  }
}

TEST_F(ScaledPainting, TextIsDrawnAtTheDeviceResolutionOnScreenAndOffScreen) {
  for (Way way : kWays) {
    SCOPED_TRACE(static_cast<int>(way));
    HWND hwnd = Create(WS_POPUP | WS_VISIBLE, {0, 0, 120, 60});
    PaintsWith(hwnd, [way](HDC dc) { DrawVia(way, dc, {120, 60}, DrawText); });
    screen().ProcessPending();
    // Glyph edges fall between the two device pixels of one logical pixel,
    // across or down: one ink, the other paper. Text drawn at the logical
    // size and blown up gives both one value (or, smoothed, values at most
    // half apart).
    int sharpSteps = 0;
    for (int y = 0; y < 120; y += 2) {
      for (int x = 0; x < 240; x += 2) {
        const int here = Device(hwnd, x, y) & 0xFF;
        if (std::abs(here - static_cast<int>(Device(hwnd, x + 1, y) & 0xFF)) > 0xC0) ++sharpSteps;
        if (std::abs(here - static_cast<int>(Device(hwnd, x, y + 1) & 0xFF)) > 0xC0) ++sharpSteps;
      }
    }
    EXPECT_GT(sharpSteps, 0);
    DestroyWindow(hwnd);
  }
}

TEST_F(ScaledPainting, ArtAtScaleOneCoversItsLogicalRectangle) {
  CImage art;
  ASSERT_TRUE(art.Create(2, 2, 32));
  HDC artDc = art.GetDC();
  Fill(artDc, {0, 0, 2, 2}, RGB(255, 0, 0));
  art.ReleaseDC();
  HWND hwnd = Create(WS_POPUP | WS_VISIBLE, {0, 0, 20, 20});
  PaintsWith(hwnd, [&art](HDC dc) {
    Fill(dc, {0, 0, 20, 20}, RGB(255, 255, 255));
    ImageDrawAttributes attributes;
    art.StretchPart(dc, {10, 10, 12, 12}, {0, 0, 2, 2}, attributes);
    EXPECT_EQ(GetPixel(dc, 11, 11), RGB(255, 0, 0));
  });
  screen().ProcessPending();
  EXPECT_EQ(Device(hwnd, 19, 20), kWhite);
  EXPECT_EQ(Device(hwnd, 20, 20), kRed);
  EXPECT_EQ(Device(hwnd, 23, 23), kRed);
  EXPECT_EQ(Device(hwnd, 24, 23), kWhite);
}

TEST_F(ScaledPainting, TheWindowRegionCutsDevicePixelsAndStaysLogicalForTheShape) {
  HWND below = Create(WS_POPUP | WS_VISIBLE, {0, 0, 20, 20});
  HWND hwnd = Create(WS_POPUP | WS_VISIBLE, {0, 0, 20, 20});
  PaintsWith(hwnd, [](HDC dc) { Fill(dc, {0, 0, 20, 20}, RGB(255, 0, 0)); });
  SetWindowRgn(hwnd, CreateRectRgn(5, 5, 15, 15), TRUE);
  screen().ProcessPending();
  EXPECT_EQ(Device(hwnd, 9, 9), 0u);
  EXPECT_EQ(Device(hwnd, 10, 10), kRed);
  EXPECT_EQ(Device(hwnd, 29, 29), kRed);
  EXPECT_EQ(Device(hwnd, 30, 29), 0u);
  ASSERT_EQ(screen().Native(hwnd)->shape.size(), 1u);
  EXPECT_EQ(screen().Native(hwnd)->shape[0], (RECT{5, 5, 15, 15}));
  EXPECT_EQ(WindowFromPoint({4, 10}), below);
  EXPECT_EQ(WindowFromPoint({5, 10}), hwnd);
}

// Art of 6 x 4: white with a black column at x = 2. Its denser pixels
// (12 x 8) have the column at device columns 4 and 5 and a red mark of one
// device pixel at (7, 1), which no 1x pixel can give.
struct ArtWithDenserPixels {
  CImage art;
  std::string denserPng;

  explicit ArtWithDenserPixels(int denserWidth = 12) {
    art.Create(6, 4, 32);
    HDC artDc = art.GetDC();
    Fill(artDc, {0, 0, 6, 4}, RGB(255, 255, 255));
    Fill(artDc, {2, 0, 3, 4}, RGB(0, 0, 0));
    art.ReleaseDC();
    CImage denser;
    denser.Create(denserWidth, 8, 32);
    HDC denserDc = denser.GetDC();
    Fill(denserDc, {0, 0, denserWidth, 8}, RGB(255, 255, 255));
    Fill(denserDc, {4, 0, 6, 8}, RGB(0, 0, 0));
    SetPixel(denserDc, 7, 1, RGB(255, 0, 0));
    denser.ReleaseDC();
    const TempDir dir;
    denser.Save(Utf8ToUtf16(dir.File("denser.png")).c_str());
    std::ifstream in(dir.File("denser.png"), std::ios::binary);
    denserPng.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    art.SetDenserPixels(denserPng.data(), denserPng.size(), 2);
  }
};

constexpr std::uint32_t kBlack = 0xFF000000u;

// Drawn 1:1 by each way skin art is drawn; tiles are anchored at the
// surface's origin, so the tiled copy starts at a multiple of its size.
TEST_F(ScaledPainting, ArtWithDenserPixelsDrawsThemOneToOneAndReadsItsOwn) {
  struct Case {
    const char* name;
    bool tiled;
    ImageDrawAttributes::Pixels pixels;
    int origin;  // logical x and y of the copy
    bool takenOver;  // from another image that shared the art
  } cases[] = {{"stretched, opaque", false, ImageDrawAttributes::Pixels::kOpaque, 10, false},
               {"stretched, alpha", false, ImageDrawAttributes::Pixels::kAlpha, 10, false},
               {"stretched, colour key", false, ImageDrawAttributes::Pixels::kColorKey, 10, false},
               {"tiled, opaque", true, ImageDrawAttributes::Pixels::kOpaque, 12, false},
               {"taken over, stretched", false, ImageDrawAttributes::Pixels::kOpaque, 10, true}};
  ArtWithDenserPixels source;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CImage shared;
    ASSERT_TRUE(shared.Share(source.art));
    if (c.takenOver) {
      CImage first;
      first.TakeOver(shared);
      shared.TakeOver(first);
      ASSERT_TRUE(first.IsNull());
    }
    HWND hwnd = Create(WS_POPUP | WS_VISIBLE, {0, 0, 20, 20});
    PaintsWith(hwnd, [&shared, &c](HDC dc) {
      Fill(dc, {0, 0, 20, 20}, RGB(0, 0, 255));
      ImageDrawAttributes attributes;
      attributes.pixels = c.pixels;
      attributes.colorKey = 0xFF0000;  // the red mark is left out
      const RECT dst{c.origin, c.origin, c.origin + 6, c.origin + 4};
      if (c.tiled) {
        shared.TilePart(dc, dst, {0, 0, 6, 4}, attributes);
      } else {
        shared.StretchPart(dc, dst, {0, 0, 6, 4}, attributes);
      }
    });
    screen().ProcessPending();
    const int x = 2 * c.origin;
    const int y = 2 * c.origin;
    // The column is two device pixels of full black with full white beside
    // them: 1x art blown up smooths into its neighbours.
    EXPECT_EQ(Device(hwnd, x + 3, y + 2), kWhite);
    EXPECT_EQ(Device(hwnd, x + 4, y + 2), kBlack);
    EXPECT_EQ(Device(hwnd, x + 5, y + 7), kBlack);
    EXPECT_EQ(Device(hwnd, x + 6, y + 2), kWhite);
    EXPECT_EQ(Device(hwnd, x + 6, y + 1), kWhite);
    const bool keyed = c.pixels == ImageDrawAttributes::Pixels::kColorKey;
    EXPECT_EQ(Device(hwnd, x + 7, y + 1), keyed ? kBlue : kRed);
    EXPECT_EQ(Device(hwnd, x - 1, y + 2), kBlue);
    EXPECT_EQ(Device(hwnd, x + 12, y + 2), kBlue);
    DestroyWindow(hwnd);
  }
  EXPECT_EQ(source.art.GetPixel(3, 0), RGB(255, 255, 255)) << "pixel reads keep to the art's own";
  EXPECT_EQ(source.art.GetPixel(2, 0), RGB(0, 0, 0));
  HDC artDc = source.art.GetDC();
  EXPECT_EQ(GetPixel(artDc, 3, 0), RGB(255, 255, 255));
  source.art.ReleaseDC();
}

// Denser pixels are decoded once, when first drawn at their scale, for
// every image sharing them; a wrong size leaves the art's own pixels drawn.
TEST_F(ScaledPainting, DenserPixelsAreDecodedOnceAndOnlyWhenTheirSizeFits) {
  struct Case {
    const char* name;
    int denserWidth;
    std::uint32_t mark;  // device pixel (27, 21)
  } cases[] = {{"fits", 12, kRed}, {"too narrow", 10, kWhite}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ArtWithDenserPixels source(c.denserWidth);
    CImage first;
    CImage second;
    ASSERT_TRUE(first.Share(source.art));
    ASSERT_TRUE(second.Share(first));
    const DWORD before = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    HWND hwnd = Create(WS_POPUP | WS_VISIBLE, {0, 0, 20, 20});
    PaintsWith(hwnd, [&first, &second](HDC dc) {
      const ImageDrawAttributes attributes;
      first.StretchPart(dc, {10, 10, 16, 14}, {0, 0, 6, 4}, attributes);
      second.StretchPart(dc, {0, 0, 6, 4}, {0, 0, 6, 4}, attributes);
    });
    screen().ProcessPending();
    EXPECT_EQ(Device(hwnd, 27, 21), c.mark);
    EXPECT_EQ(Device(hwnd, 7, 1), c.mark);
    DestroyWindow(hwnd);
    screen().ProcessPending();
    EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS) - before,
              c.mark == kRed ? 1u : 0u) << "one decoded bitmap, kept with the art";
  }
}

// A per-pixel-alpha layered window fed from a buffer: opaque red on the
// left half, transparent on the right.
TEST_F(ScaledPainting, LayeredPixelsAndTheirHitTestFollowTheScaleOfEitherSource) {
  struct Case {
    const char* name;
    bool forWindowDc;  // the buffer made for the window's DC (scale 2) or for none (1)
  } cases[] = {{"device-scale buffer", true}, {"scale-one buffer", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND below = Create(WS_POPUP | WS_VISIBLE, {0, 0, 10, 10});
    HWND hwnd = Create(WS_POPUP | WS_VISIBLE, {0, 0, 10, 10}, nullptr, WS_EX_LAYERED);
    HDC windowDc = GetDC(hwnd);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 10;
    info.bmiHeader.biHeight = 10;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC memory = CreateCompatibleDC(c.forWindowDc ? windowDc : nullptr);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(c.forWindowDc ? windowDc : nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    HGDIOBJ old = SelectObject(memory, bitmap);
    Fill(memory, {0, 0, 5, 10}, RGB(255, 0, 0));
    POINT to{0, 0};
    SIZE size{10, 10};
    POINT from{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ASSERT_TRUE(UpdateLayeredWindow(hwnd, windowDc, &to, &size, memory, &from, 0, &blend, ULW_ALPHA));
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(hwnd, windowDc);
    screen().ProcessPending();
    EXPECT_EQ(screen().Native(hwnd)->width, 20);
    EXPECT_EQ(Device(hwnd, 0, 0), kRed);
    EXPECT_EQ(Device(hwnd, 9, 19), kRed);
    EXPECT_EQ(Device(hwnd, 10, 0), 0u);
    EXPECT_EQ(Device(hwnd, 19, 19), 0u);
    EXPECT_EQ(WindowFromPoint({4, 5}), hwnd);
    EXPECT_EQ(WindowFromPoint({5, 5}), below) << "input passes where the window is transparent";
    DestroyWindow(hwnd);
    DestroyWindow(below);
  }
}

TEST_F(Painting, AtScaleOneArtDrawsItsOwnPixelsAndLeavesTheDenserOnesUndecoded) {
  ArtWithDenserPixels source;
  const DWORD before = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  HWND hwnd = Create(WS_POPUP | WS_VISIBLE, {0, 0, 20, 20});
  SetHandler(hwnd, [&source](HWND h, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (m != WM_PAINT) return false;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    source.art.StretchPart(dc, {10, 10, 16, 14}, {0, 0, 6, 4}, ImageDrawAttributes{});
    EndPaint(h, &ps);
    *r = 0;
    return true;
  });
  screen().ProcessPending();
  EXPECT_EQ(screen().PixelAt(hwnd, 12, 11), kBlack);
  EXPECT_EQ(screen().PixelAt(hwnd, 13, 10), kWhite);
  DestroyWindow(hwnd);
  screen().ProcessPending();
  EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), before);
}

}  // namespace
