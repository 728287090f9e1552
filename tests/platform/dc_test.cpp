/*
 * Draws through a device context and compares the pixels, return values and saved state with what
 * GDI callers expect. Most drawing tests use a `Canvas`, whose image is selected into its DC:
 * drawing goes through `dc`, where viewport and clip apply, while `At` and `Raw` read the image
 * directly in device coordinates. That difference is what lets a test see where a logical
 * coordinate landed. The later tests cover the lifetime of handles, the reading back of fonts and
 * the lookup of wrapper objects.
 */
#include <gtest/gtest.h>

#include "platform/gdi/dc.h"
#include "platform/gdi/system_colors.h"
#include "tests/platform/canvas.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

void FillAll(CDC& dc, COLORREF color) {
  // Far larger than any canvas; the clip decides what changes.
  dc.FillSolidRect(-1000, -1000, 3000, 3000, color);
}

TEST(DeviceContext, ViewportMovesLogicalCoordinates) {
  Canvas c(40, 30);
  EXPECT_EQ(c.dc.SetViewportOrg(-10, -5), POINT{});
  // Both calls return the origin from before the change; the new one is -10 + 2 = -8 and -5 + 1 =
  // -4.
  EXPECT_EQ(c.dc.OffsetViewportOrg(2, 1), (POINT{-10, -5}));
  EXPECT_EQ(c.dc.GetViewportOrg(), (POINT{-8, -4}));
  // With the origin at (-8,-4), logical (10,10) lands on device (2,6), so the square covers device
  // (2,6) to (3,7).
  c.dc.FillSolidRect(10, 10, 2, 2, kRed);
  EXPECT_EQ(c.At(2, 6), kRed);
  EXPECT_EQ(c.At(3, 7), kRed);
  EXPECT_EQ(c.At(4, 8), kWhite);
  // The DC takes logical coordinates for reading too, so this is the pixel `At(2, 6)` returned.
  EXPECT_EQ(c.dc.GetPixel(10, 10), kRed);
}

TEST(DeviceContext, ClipCombinations) {
  struct Case {
    const char* name;
    int mode;
    bool start;  // begin with a clip of (0,0)-(20,20)
    COLORREF at5, at15, at25;
  };
  // Canvas 30 x 10; region (10,0)-(30,10); samples at x = 5, 15, 25.
  const Case cases[] = {
      {"and", RGN_AND, true, kWhite, kRed, kWhite},
      {"or", RGN_OR, true, kRed, kRed, kRed},
      {"diff", RGN_DIFF, true, kRed, kWhite, kWhite},
      {"copy", RGN_COPY, true, kWhite, kRed, kRed},
      {"diff without clip", RGN_DIFF, false, kRed, kWhite, kWhite},
      {"and without clip", RGN_AND, false, kWhite, kRed, kRed},
  };
  // Of the samples, x = 5 lies only in the start clip, 15 in both areas and 25 only in the region.
  // Without a start clip the whole surface takes its place, so `RGN_DIFF` leaves x from 0 to 9 and
  // `RGN_AND` leaves the region.
  for (const Case& k : cases) {
    Canvas c(30, 10);
    CRgn start;
    start.CreateRectRgn(0, 0, 20, 20);
    CRgn region;
    region.CreateRectRgn(10, 0, 30, 10);
    if (k.start) c.dc.SelectClipRgn(&start);
    c.dc.SelectClipRgn(&region, k.mode);
    FillAll(c.dc, kRed);
    EXPECT_EQ(c.At(5, 5), k.at5) << k.name;
    EXPECT_EQ(c.At(15, 5), k.at15) << k.name;
    EXPECT_EQ(c.At(25, 5), k.at25) << k.name;
  }
}

TEST(DeviceContext, ClipRegionsAreDeviceCoordinatesAndRectanglesLogical) {
  Canvas c(40, 40);
  c.dc.SetViewportOrg(10, 10);
  CRgn region;
  region.CreateRectRgn(0, 0, 20, 20);  // device
  c.dc.SelectClipRgn(&region);
  c.dc.ExcludeClipRect(0, 0, 5, 5);  // logical: device (10,10)-(15,15)
  FillAll(c.dc, kRed);
  // The region stayed at device (0,0)-(20,20) although the origin is (10,10); had it been moved,
  // this pixel would be white and the one at (25,25) red.
  EXPECT_EQ(c.At(5, 5), kRed);
  EXPECT_EQ(c.At(12, 12), kWhite);
  EXPECT_EQ(c.At(17, 17), kRed);
  EXPECT_EQ(c.At(25, 25), kWhite);

  RECT box;
  // The clip box comes back in logical coordinates: device (0,0)-(20,20) less the origin gives
  // (-10,-10)-(10,10). The hole makes it complex.
  EXPECT_EQ(c.dc.GetClipBox(&box), COMPLEXREGION);
  EXPECT_EQ(box, (RECT{-10, -10, 10, 10}));
  // Logical x from -10 to -5 is device 0 to 5, left of the hole that starts at device 10, so a
  // plain rectangle remains.
  c.dc.IntersectClipRect(-10, -10, -5, 10);
  EXPECT_EQ(c.dc.GetClipBox(&box), SIMPLEREGION);
  EXPECT_EQ(box, (RECT{-10, -10, -5, 10}));
}

TEST(DeviceContext, GetClipRgnAndRemoval) {
  Canvas c(20, 20);
  CRgn out;
  // `GetClipRgn` fills an existing region, so an empty one has to be created first.
  out.CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetClipRgn(c.dc, out), 0);
  CRgn region;
  region.CreateRectRgn(2, 2, 8, 8);
  c.dc.SelectClipRgn(&region);
  EXPECT_EQ(GetClipRgn(c.dc, out), 1);
  EXPECT_TRUE(out.EqualRgn(&region));
  // A pixel outside the clip cannot be read, even though it lies on the surface.
  EXPECT_EQ(c.dc.GetPixel(1, 1), CLR_INVALID);
  EXPECT_EQ(c.dc.SelectClipRgn(nullptr), SIMPLEREGION);
  EXPECT_EQ(GetClipRgn(c.dc, out), 0);
  EXPECT_EQ(c.dc.GetPixel(1, 1), kWhite);
  EXPECT_EQ(c.dc.GetPixel(20, 1), CLR_INVALID);
}

TEST(DeviceContext, SaveAndRestore) {
  Canvas c(20, 20);
  CFont font;
  LOGFONTW lf{};
  lf.lfHeight = -20;
  font.CreateFontIndirect(&lf);
  int depth = c.dc.SaveDC();
  EXPECT_EQ(depth, 1);
  c.dc.SetTextColor(kRed);
  c.dc.SetBkMode(TRANSPARENT);
  c.dc.SetViewportOrg(3, 4);
  c.dc.IntersectClipRect(0, 0, 2, 2);
  CFont* before = c.dc.SelectObject(&font);
  EXPECT_EQ(c.dc.SaveDC(), 2);
  c.dc.SetTextColor(kBlue);
  // A negative argument counts back from the latest save, so this undoes only the change to blue;
  // the positive `depth` below names a level outright.
  EXPECT_TRUE(c.dc.RestoreDC(-1));
  EXPECT_EQ(c.dc.GetTextColor(), kRed);
  EXPECT_TRUE(c.dc.RestoreDC(depth));
  EXPECT_EQ(c.dc.GetTextColor(), RGB(0, 0, 0));
  EXPECT_EQ(c.dc.GetBkMode(), OPAQUE);
  EXPECT_EQ(c.dc.GetViewportOrg(), POINT{});
  EXPECT_EQ(c.dc.GetCurrentFont(), before);
  // The clip set above covered only device (3,4)-(5,6), so reading this pixel shows that it was
  // lifted as well.
  EXPECT_EQ(c.dc.GetPixel(10, 10), kWhite);
  // Both saved levels are used up, so there is nothing left to restore.
  EXPECT_FALSE(c.dc.RestoreDC(-1));
}

TEST(DeviceContext, FillRectTakesBrushesAndSystemColourIndexes) {
  Canvas c(10, 10);
  CBrush red(kRed);
  RECT r{0, 0, 5, 5};
  c.dc.FillRect(&r, &red);
  EXPECT_EQ(c.At(4, 4), kRed);
  EXPECT_EQ(c.At(5, 5), kWhite);
  RECT s{5, 5, 10, 10};
  // GDI accepts a system colour index plus one in place of a brush handle; the added one keeps
  // index 0 apart from a null handle.
  FillRect(c.dc, &s, reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_BTNFACE + 1)));
  EXPECT_EQ(c.At(7, 7), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(c.Raw(7, 7) >> 24, 0xFFu);
  // The null brush paints nothing, so the red from the first fill must still be there.
  FillRect(c.dc, &r, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
  EXPECT_EQ(c.At(1, 1), kRed);
}

// The fill sets the DC's background colour as a side effect and does not put the old one back, so
// later opaque drawing will use it.
TEST(DeviceContext, FillSolidRectLeavesTheBackgroundColour) {
  Canvas c(4, 4);
  c.dc.FillSolidRect(0, 0, 2, 2, kBlue);
  EXPECT_EQ(c.dc.GetBkColor(), kBlue);
}

TEST(DeviceContext, GradientEnds) {
  Canvas c(100, 50);
  const COLORREF a = RGB(10, 200, 30);
  const COLORREF b = RGB(250, 20, 130);
  for (ULONG mode : {GRADIENT_FILL_RECT_H, GRADIENT_FILL_RECT_V}) {
    TRIVERTEX v[2];
    // Vertex colours have 16 bits for each channel, so the 8-bit value goes into the high byte: 10
    // becomes 2560.
    v[0] = {0, 0, static_cast<COLOR16>(GetRValue(a) << 8), static_cast<COLOR16>(GetGValue(a) << 8),
            static_cast<COLOR16>(GetBValue(a) << 8), 0};
    v[1] = {100, 50, static_cast<COLOR16>(GetRValue(b) << 8), static_cast<COLOR16>(GetGValue(b) << 8),
            static_cast<COLOR16>(GetBValue(b) << 8), 0};
    GRADIENT_RECT g{0, 1};
    ASSERT_TRUE(c.dc.GradientFill(v, 2, &g, 1, mode));
    bool vertical = mode == GRADIENT_FILL_RECT_V;
    COLORREF first = vertical ? c.At(50, 0) : c.At(0, 25);
    COLORREF last = vertical ? c.At(50, 49) : c.At(99, 25);
    EXPECT_EQ(first, a);
    int steps = vertical ? 50 : 100;
    // The last pixel lies one step before the end colour. Red spans 240, so the tolerance is 240 /
    // 100 + 1 = 3 across and 240 / 50 + 1 = 5 down.
    EXPECT_NEAR(GetRValue(last), GetRValue(b), 240 / steps + 1);
    EXPECT_NEAR(GetGValue(last), GetGValue(b), 180 / steps + 1);
    EXPECT_NEAR(GetBValue(last), GetBValue(b), 100 / steps + 1);
    // Constant across the other direction.
    EXPECT_EQ(vertical ? c.At(0, 20) : c.At(70, 0), vertical ? c.At(99, 20) : c.At(70, 49));
    EXPECT_EQ(c.Raw(50, 25) >> 24, 0xFFu);
  }
}

TEST(DeviceContext, LinesLeaveOutTheirEndPoint) {
  Canvas c(20, 20);
  CPen pen(PS_SOLID, 1, kRed);
  CPen* old = c.dc.SelectObject(&pen);
  c.dc.MoveTo(2, 5);
  // Paints x from 2 to 9 only. The corner at (10,5) turns red because the next line starts there.
  c.dc.LineTo(10, 5);
  c.dc.LineTo(10, 15);
  EXPECT_EQ(c.At(2, 5), kRed);
  EXPECT_EQ(c.At(9, 5), kRed);
  EXPECT_EQ(c.At(10, 5), kRed);  // start of the second line
  EXPECT_EQ(c.At(10, 14), kRed);
  EXPECT_EQ(c.At(10, 15), kWhite);
  EXPECT_EQ(c.At(1, 5), kWhite);
  EXPECT_EQ(c.At(5, 6), kWhite);
  c.dc.SelectObject(old);
  c.dc.SelectStockObject(NULL_PEN);
  c.dc.MoveTo(0, 0);
  c.dc.LineTo(0, 10);
  EXPECT_EQ(c.At(0, 3), kWhite);
}

TEST(DeviceContext, CopiesAndTheMaskedGlyphCombination) {
  Canvas target(30, 20, RGB(30, 60, 90));
  // The check glyph as a monochrome mask and a bitmap of the glyph colour.
  CDC maskDC;
  maskDC.CreateCompatibleDC(&target.dc);
  CBitmap mask;
  mask.CreateBitmap(14, 14, 1, 1, nullptr);
  CBitmap* oldMask = maskDC.SelectObject(&mask);
  RECT box{0, 0, 14, 14};
  // The glyph is drawn black on white, which the mask step below relies on.
  ASSERT_TRUE(maskDC.DrawFrameControl(&box, DFC_MENU, DFCS_MENUCHECK));
  CDC colorDC;
  colorDC.CreateCompatibleDC(&target.dc);
  CBitmap color;
  color.CreateCompatibleBitmap(&target.dc, 14, 14);
  CBitmap* oldColor = colorDC.SelectObject(&color);
  colorDC.FillSolidRect(&box, kRed);

  // Inverting twice with the colour restores the target wherever the mask is white; where it is
  // black, the AND clears the pixel in between and leaves the colour alone. For red: 30 ^ 255 =
  // 225, then 225 & 255 ^ 255 = 30 under white, and 0 ^ 255 = 255 under black.
  target.dc.BitBlt(5, 3, 14, 14, &colorDC, 0, 0, SRCINVERT);
  target.dc.BitBlt(5, 3, 14, 14, &maskDC, 0, 0, SRCAND);
  target.dc.BitBlt(5, 3, 14, 14, &colorDC, 0, 0, SRCINVERT);

  int glyph = 0;
  for (int y = 0; y < 14; ++y) {
    for (int x = 0; x < 14; ++x) {
      bool black = maskDC.GetPixel(x, y) == RGB(0, 0, 0);
      glyph += black;
      ASSERT_EQ(target.At(5 + x, 3 + y), black ? kRed : RGB(30, 60, 90)) << x << "," << y;
    }
  }
  // Guards against an empty mask, with which each pixel would pass as background.
  EXPECT_GT(glyph, 10);
  EXPECT_EQ(target.Raw(4, 3), target.Raw(0, 0));

  // A plain copy with both viewports moved.
  colorDC.SetViewportOrg(-4, -4);
  target.dc.SetViewportOrg(1, 1);
  // With the origin at (-4,-4) this fills device (0,0)-(2,2) of the source; the rest stays red.
  colorDC.FillSolidRect(4, 4, 2, 2, kBlue);
  EXPECT_TRUE(target.dc.BitBlt(0, 0, 3, 3, &colorDC, 4, 4, SRCCOPY));
  EXPECT_EQ(target.At(1, 1), kBlue);
  EXPECT_EQ(target.At(2, 2), kBlue);
  // The copy starts at device (1,1), so this pixel comes from source (2,2), just outside the blue
  // square.
  EXPECT_EQ(target.At(3, 3), kRed);
  EXPECT_FALSE(target.dc.BitBlt(0, 0, 3, 3, &colorDC, 0, 0, 0x00EE0086));
  // Locals are destroyed in reverse order, each bitmap before its DC, and a bitmap that is still
  // selected cannot be deleted.
  maskDC.SelectObject(oldMask);
  colorDC.SelectObject(oldColor);
}

TEST(DeviceContext, OverlappingCopyWithinOneSurface) {
  Canvas c(10, 1);
  for (int x = 0; x < 10; ++x) c.dc.SetPixel(x, 0, RGB(x * 20, 0, 0));
  // Source and target overlap by six pixels. A plain left-to-right copy would read pixels it had
  // already overwritten: x = 4 would get 0 instead of 40.
  c.dc.BitBlt(2, 0, 8, 1, &c.dc, 0, 0, SRCCOPY);
  for (int x = 2; x < 10; ++x) EXPECT_EQ(c.At(x, 0), RGB((x - 2) * 20, 0, 0)) << x;
}

TEST(DeviceContext, BlacknessClearsInsideTheClipOnly) {
  Canvas canvas(20, 20, RGB(200, 10, 10));
  canvas.dc.SetViewportOrg(2, 2);
  canvas.dc.IntersectClipRect(0, 0, 10, 10);
  // The clip is device (2,2)-(12,12) and the rectangle starts at device (7,7), so only the pixels
  // from 7 to 11 in each direction are cleared.
  EXPECT_TRUE(canvas.dc.PatBlt(5, 5, 20, 20, BLACKNESS));
  EXPECT_EQ(canvas.Raw(7, 7), 0u) << "clear, alpha included";
  EXPECT_EQ(canvas.Raw(11, 11), 0u);
  EXPECT_EQ(canvas.At(12, 12), RGB(200, 10, 10)) << "outside the clip";
  EXPECT_EQ(canvas.At(6, 6), RGB(200, 10, 10)) << "before the rectangle";
  EXPECT_FALSE(canvas.dc.PatBlt(0, 0, 5, 5, 0x00F00021)) << "other operations are not done";
  EXPECT_EQ(canvas.At(2, 2), RGB(200, 10, 10));
}

TEST(GdiObjects, SelectedBitmapsStayAndStockObjectsLast) {
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 4, 4);
  HGDIOBJ old = SelectObject(dc, bitmap);
  // Deleting fails while the bitmap is selected and leaves it usable.
  EXPECT_FALSE(DeleteObject(bitmap));
  // One bitmap is selected into one DC at a time.
  CDC other;
  other.CreateCompatibleDC(nullptr);
  EXPECT_EQ(SelectObject(other, bitmap), nullptr);
  // A bitmap the DC's saved state holds may come back into the same DC.
  int saved = SaveDC(dc);
  HBITMAP second = CreateCompatibleBitmap(dc, 2, 2);
  EXPECT_EQ(SelectObject(dc, second), bitmap);
  // `dc` now draws on `second`, but its saved state still holds `bitmap`, so another DC may not
  // have it.
  EXPECT_EQ(SelectObject(other, bitmap), nullptr);
  EXPECT_EQ(SelectObject(dc, bitmap), second);
  EXPECT_TRUE(RestoreDC(dc, saved));
  EXPECT_TRUE(DeleteObject(second));
  SelectObject(dc, old);
  EXPECT_NE(SelectObject(other, bitmap), nullptr);
  EXPECT_FALSE(DeleteObject(bitmap));
  // Deleting the DC releases its bitmap, so the next delete succeeds; the one after that meets a
  // handle that no longer exists.
  other.DeleteDC();
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_FALSE(DeleteObject(bitmap));
  HGDIOBJ white = GetStockObject(WHITE_BRUSH);
  // Deleting a stock object reports success but does nothing: the same handle comes back and still
  // paints.
  EXPECT_TRUE(DeleteObject(white));
  EXPECT_EQ(GetStockObject(WHITE_BRUSH), white);
  RECT r{0, 0, 1, 1};
  EXPECT_EQ(FillRect(dc, &r, static_cast<HBRUSH>(white)), 1);
}

TEST(GdiObjects, FontDescriptionsReadBack) {
  LOGFONTW gui{};
  // The return value is the size of `LOGFONTW` in bytes: 28 for the numeric fields and 64 for 32
  // UTF-16 units of face name.
  ASSERT_EQ(GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof(LOGFONTW), &gui), 92);
  EXPECT_EQ(gui.lfHeight, -12);
  EXPECT_EQ(gui.lfWeight, FW_NORMAL);
  EXPECT_EQ(std::u16string(gui.lfFaceName), u"宋体");
  LOGFONTW lf = gui;
  // At 96 dots per inch, 90 tenths of a point give 90 * 96 / 720 = 12 pixels; the minus sign asks
  // for character height rather than cell height.
  lf.lfHeight = -MulDiv(90, GetDeviceCaps(nullptr, LOGPIXELSY), 720);
  lf.lfWeight = 600;
  lf.lfUnderline = 1;
  CFont font;
  ASSERT_TRUE(font.CreateFontIndirect(&lf));
  LOGFONTW back{};
  EXPECT_EQ(font.GetLogFont(&back), 92);
  EXPECT_EQ(back.lfHeight, -12);
  EXPECT_EQ(back.lfWeight, 600);
  EXPECT_EQ(back.lfUnderline, 1);
  // Without a buffer the call returns the size needed; with a short one it copies and reports only
  // what fits.
  EXPECT_EQ(GetObject(font, 0, nullptr), 92);
  EXPECT_EQ(GetObject(font, 10, &back), 10);

  NONCLIENTMETRICSW metrics;
  ASSERT_TRUE(GetSystemNonClientMetrics(&metrics));
  EXPECT_EQ(std::u16string(metrics.lfMenuFont.lfFaceName), u"微软雅黑");
  metrics.cbSize = 504;
  EXPECT_FALSE(GetSystemNonClientMetrics(&metrics));
}

TEST(GdiObjects, MulDivRounds) {
  EXPECT_EQ(MulDiv(90, 96, 720), 12);
  // 9600 / 720 is 13.33 and rounds to 13. Halves round away from zero, so -0.5 gives -1 and 0.5
  // gives 1, and a zero divisor gives -1.
  EXPECT_EQ(MulDiv(100, 96, 720), 13);
  EXPECT_EQ(MulDiv(-1, 1, 2), -1);
  EXPECT_EQ(MulDiv(1, 1, 2), 1);
  EXPECT_EQ(MulDiv(5, 5, 0), -1);
}

TEST(CDCClass, FromHandleFindsTheAttachedObject) {
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  EXPECT_EQ(CDC::FromHandle(dc), &dc);
  HDC raw = CreateCompatibleDC(nullptr);
  // No `CDC` was attached to this handle, so one is provided for it, and asking again must return
  // the same object.
  CDC* wrapper = CDC::FromHandle(raw);
  ASSERT_NE(wrapper, nullptr);
  EXPECT_EQ(wrapper->GetSafeHdc(), raw);
  EXPECT_EQ(CDC::FromHandle(raw), wrapper);
  {
    // A second object on the same handle, detached without deleting it.
    CDC view;
    view.Attach(dc);
    EXPECT_EQ(CDC::FromHandle(dc), &view);
    // Has to come before `view` goes out of scope, since a `CDC` deletes the handle it still
    // holds. Afterwards the lookup finds `dc` again.
    view.Detach();
  }
  EXPECT_EQ(CDC::FromHandle(dc), &dc);
  EXPECT_TRUE(DeleteDC(raw));
  // The provided wrapper goes with its handle, so `wrapper` must not be used from here on.
  EXPECT_EQ(CDC::FromHandle(raw), nullptr);
}

}  // namespace
