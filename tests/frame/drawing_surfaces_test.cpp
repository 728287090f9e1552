/*
 * Checks two off-screen drawing contexts against a canvas standing for the window: drawing stays
 * in a private bitmap and is copied, if at all, when the context is destroyed. Hence each test
 * draws in an inner block and examines the canvas after it closes. CMemoryDibDC copies unless
 * suppressed and keeps window coordinates, while CBufferDC copies only once enabled and counts
 * from its rectangle's corner.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "frame/buffer_dc.h"
#include "frame/memory_dib_dc.h"
#include "tests/platform/canvas.h"

namespace {

constexpr COLORREF kGrey = RGB(90, 90, 90);
constexpr COLORREF kRed = RGB(255, 0, 0);

TEST(MemoryDibDC, PaintLandsWhereItWasDrawn) {
  Canvas window(300, 200, kGrey);
  const RECT paint{100, 50, 180, 120};
  {
    CMemoryDibDC dc(&window.dc, paint);
    // This origin puts window point (100, 50) on bitmap pixel (0, 0).
    EXPECT_EQ(dc.GetViewportOrg(), (POINT{-100, -50}));
    dc.FillSolidRect(100, 50, 10, 5, kRed);
    // Outside the paint rectangle nothing exists to draw on.
    dc.FillSolidRect(0, 0, 100, 50, kRed);
    EXPECT_EQ(window.At(100, 50), kGrey) << "nothing reaches the window before the end";
  }
  EXPECT_EQ(window.At(100, 50), kRed);
  EXPECT_EQ(window.At(109, 54), kRed);
  // The red fill ends at (109, 54). The whole paint rectangle is copied, so untouched zero pixels
  // replace the grey.
  EXPECT_EQ(window.At(110, 55), 0u) << "undrawn parts of the image are copied as they are";
  EXPECT_EQ(window.Raw(110, 55), 0u);
  EXPECT_EQ(window.At(99, 49), kGrey);
  EXPECT_EQ(window.At(180, 120), kGrey);
  EXPECT_EQ(window.At(50, 25), kGrey);
}

TEST(MemoryDibDC, SuppressedCopyLeavesTheTarget) {
  Canvas window(50, 50, kGrey);
  {
    CMemoryDibDC dc(&window.dc, RECT{0, 0, 50, 50});
    dc.FillSolidRect(0, 0, 50, 50, kRed);
    dc.SetSuppressCopy(true);
  }
  EXPECT_EQ(window.CountColor(kGrey), 50 * 50);
}

TEST(BufferDC, FreshBufferIsTransparentAndDrawnRelativeToTheRectangle) {
  Canvas window(300, 200, kGrey);
  const RECT rect{100, 50, 160, 90};
  {
    CBufferDC dc(rect, window.dc);
    EXPECT_EQ(dc.GetViewportOrg(), POINT{});
    BITMAP bm;
    ASSERT_EQ(dc.GetBitmap().GetBitmap(&bm), static_cast<int>(sizeof(BITMAP)));
    EXPECT_EQ(bm.bmWidth, 60);
    EXPECT_EQ(bm.bmHeight, 40);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    const auto* bits = static_cast<const unsigned char*>(bm.bmBits);
    int nonZero = 0;
    for (int y = 0; y < bm.bmHeight; ++y) {
      // Counts bytes, four a pixel, and steps rows by bmWidthBytes, the bitmap's real row length.
      for (int x = 0; x < bm.bmWidth * 4; ++x) nonZero += bits[y * bm.bmWidthBytes + x] != 0;
    }
    EXPECT_EQ(nonZero, 0);
    dc.FillSolidRect(0, 0, 2, 2, kRed);
    EXPECT_EQ(dc.GetPixel(1, 1), kRed);
  }
  EXPECT_EQ(window.CountColor(kGrey), 300 * 200) << "no copy while copying is disabled";
}

TEST(BufferDC, CopiesWhenCopyingIsEnabled) {
  Canvas window(300, 200, kGrey);
  {
    CBufferDC dc(RECT{100, 50, 160, 90}, window.dc);
    dc.FillSolidRect(0, 0, 2, 2, kRed);
    dc.SetCopyDisabled(false);
  }
  EXPECT_EQ(window.At(100, 50), kRed);
  EXPECT_EQ(window.At(101, 51), kRed);
  EXPECT_EQ(window.Raw(102, 52), 0u);
  EXPECT_EQ(window.At(99, 50), kGrey);
  EXPECT_EQ(window.At(160, 90), kGrey);
}

}  // namespace
