/*
 * Draws skin backgrounds, border elements, frame images and colour fills onto small surfaces and
 * inspects the pixels, and tests the region and image helpers beside them. Most pictures start
 * from a zoned image whose nine areas have distinct colours, so a pixel tells which part of the
 * source it came from. Surfaces start out white, and the white left over shows what was not
 * touched. Backgrounds borrow their images, so a test keeps the image alive for as long as it
 * draws, and regions returned by the helpers are deleted by the test.
 */
#include "skin/skin_drawing.h"

#include <gtest/gtest.h>

#include "platform/gdi/dc.h"
#include "platform/gdi/image.h"
#include "platform/gdi/region.h"
#include "skin/frame_image.h"
#include "skin/skin.h"
#include "skin/skin_element.h"
#include "skin_test_support.h"

using skin_test::PositionedDoc;
using skin_test::PutPixel;
using skin_test::SolidImage;
using skin_test::Surface;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

// Colours within `tolerance` on every channel (gradient ends).
bool Near(COLORREF a, COLORREF b, int tolerance = 8) {
  auto close = [&](int x, int y) { return x - y <= tolerance && y - x <= tolerance; };
  return close(GetRValue(a), GetRValue(b)) && close(GetGValue(a), GetGValue(b)) &&
         close(GetBValue(a), GetBValue(b));
}

// The colour of zone (column, row) of a nine-zone image.
COLORREF ZoneColor(int column, int row) {
  // Column and row each give 30, 130 or 230 in their own channel, so the nine zones differ
  // clearly; column 1, row 2 is RGB(130, 230, 200).
  return RGB(30 + column * 100, 30 + row * 100, 200);
}

// Returns 0 for the near corner, 2 for the far one and 1 between. With origin 10, extent 64 and
// corner 4, that is 10 to 13, 70 to 73 and the rest. The near corner is tested first and wins if
// the two overlap.
int Zone(int v, int origin, int extent, int corner) {
  if (v - origin < corner) return 0;
  if (v >= origin + extent - corner) return 2;
  return 1;
}

// A width x height image whose corners (w x h), edges and centre are
// solid zones of their own colour.
std::unique_ptr<CImage> ZonedImage(int width, int height, int w, int h) {
  auto image = std::make_unique<CImage>();
  image->Create(width, height, 32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      PutPixel(*image, x, y, ZoneColor(Zone(x, 0, width, w), Zone(y, 0, height, h)));
    }
  }
  return image;
}

struct NineCase {
  const char* name;
  int sw, sh, w, h;  // source size and corner
  int dw, dh;        // destination size
  // Where destination zones come from: 0 nine parts (corners fixed),
  // 1 three vertical strips, 2 three horizontal strips.
  int layout;
};

TEST(DrawSkinBackground, CornerPartsKeepTheirSize) {
  // The strip cases have one side equal in source and destination, 135 wide or 32 high, and that
  // direction is copied unscaled. In the last case the two destination rows are used up by the two
  // one-row corners, leaving a middle band of no height.
  const NineCase cases[] = {
      {"nine parts 4x4 corners", 32, 32, 4, 4, 64, 64, 0},
      {"vertical strips", 135, 135, 11, 11, 135, 300, 1},
      {"horizontal strips", 32, 32, 4, 4, 64, 32, 2},
      {"flat middle rows skipped", 10, 3, 3, 1, 20, 2, 0},
  };
  for (const NineCase& c : cases) {
    auto image = ZonedImage(c.sw, c.sh, c.w, c.h);
    SharedRef<SkinBackground> bg(new SkinBackground);
    // A borrowed pointer: the unique_ptr above stays the owner and has to outlive the drawing.
    bg->image = image.get();
    bg->style = SKIN_BACK_RECT;
    bg->cornerWidth = static_cast<BYTE>(c.w);
    bg->cornerHeight = static_cast<BYTE>(c.h);
    bg->bound = RECT{0, 0, c.sw, c.sh};
    Surface surface(c.dw + 20, c.dh + 20);
    RECT dest{10, 10, 10 + c.dw, 10 + c.dh};
    EXPECT_EQ(DrawSkinBackground(bg.get(), surface.dc(), dest, bg->bound), 1) << c.name;
    int wrong = 0;
    for (int y = 10; y < 10 + c.dh; ++y) {
      for (int x = 10; x < 10 + c.dw; ++x) {
        int column = Zone(x, 10, c.dw, c.w);
        int row = Zone(y, 10, c.dh, c.h);
        // Strips copy the other direction unscaled, so zones follow the
        // source there.
        if (c.layout == 1) column = Zone(x - 10, 0, c.sw, c.w);
        if (c.layout == 2) row = Zone(y - 10, 0, c.sh, c.h);
        wrong += surface.Pixel(x, y) != ZoneColor(column, row);
      }
    }
    EXPECT_EQ(wrong, 0) << c.name;
    // The ten-pixel margin on every side must stay white, which catches drawing outside the
    // destination.
    EXPECT_EQ(surface.Count(kWhite), (c.dw + 20) * (c.dh + 20) - c.dw * c.dh) << c.name;
  }
}

TEST(DrawSkinBackground, StretchesWholeWithoutCornerOrWhenTooNarrow) {
  auto image = ZonedImage(32, 32, 4, 4);
  SharedRef<SkinBackground> bg(new SkinBackground);
  bg->image = image.get();
  bg->style = SKIN_BACK_RECT;
  bg->bound = RECT{0, 0, 32, 32};
  Surface plain(64, 64);
  EXPECT_EQ(DrawSkinBackground(bg.get(), plain.dc(), RECT{0, 0, 64, 64}, bg->bound), 1);
  // Source (2.5, 2.5) lies in the corner zone: the corner was scaled.
  EXPECT_EQ(plain.Pixel(5, 5), ZoneColor(0, 0));
  EXPECT_EQ(plain.Pixel(40, 40), ZoneColor(1, 1));

  bg->cornerWidth = 4;
  bg->cornerHeight = 4;
  // Two corners of 4 need 8 pixels and the destination is 6 wide, so the whole image is stretched.
  // Column 3 of 6 then falls near the middle of the 32 source columns, while row 1 of 40 still
  // falls in the top zone.
  Surface narrow(6, 40);
  EXPECT_EQ(DrawSkinBackground(bg.get(), narrow.dc(), RECT{0, 0, 6, 40}, bg->bound), 1);
  // A corner kept at 4 x 4 would colour (3, 1) as the corner.
  EXPECT_EQ(narrow.Pixel(3, 1), ZoneColor(1, 0));
  EXPECT_EQ(narrow.Pixel(3, 20), ZoneColor(1, 1));
}

TEST(DrawSkinBackground, ColourStylesAndTransparent) {
  Surface surface(20, 20);
  SharedRef<SkinBackground> bg(new SkinBackground);
  bg->style = SKIN_BACK_TRANSPARENT;
  EXPECT_EQ(DrawSkinBackground(bg.get(), surface.dc(), RECT{0, 0, 20, 20}, bg->bound), 0);
  EXPECT_EQ(surface.Count(kWhite), 400);

  // "color" with an empty colour fills black.
  PositionedDoc doc("<Background style='color'/>", "Background");
  ParseSkinBackground(doc.doc(), bg.get(), 1, nullptr, nullptr);
  EXPECT_EQ(DrawSkinBackground(bg.get(), surface.dc(), RECT{2, 2, 6, 6}, bg->bound), 1);
  EXPECT_EQ(surface.Count(RGB(0, 0, 0)), 16);

  bg->style = SKIN_BACK_COLOR_V;
  // For gradient styles the bound is no rectangle: left holds the starting colour and top the end
  // colour, which is why both are cast to LONG.
  bg->bound = RECT{static_cast<LONG>(RGB(255, 0, 0)), static_cast<LONG>(RGB(0, 0, 255)), 0, 0};
  EXPECT_TRUE(DrawSkinBackground(bg.get(), surface.dc(), RECT{0, 0, 20, 20}, bg->bound));
  EXPECT_TRUE(Near(surface.Pixel(10, 0), RGB(255, 0, 0)));
  // The last row lies one step before the end colour. Over 20 rows a channel covering 255 moves by
  // about 13 a row, hence the wider tolerance.
  EXPECT_TRUE(Near(surface.Pixel(10, 19), RGB(0, 0, 255), 16));
  EXPECT_EQ(surface.Pixel(0, 5), surface.Pixel(19, 5));

  bg->style = SKIN_BACK_COLOR_H;
  EXPECT_TRUE(DrawSkinBackground(bg.get(), surface.dc(), RECT{0, 0, 20, 20}, bg->bound));
  EXPECT_TRUE(Near(surface.Pixel(0, 10), RGB(255, 0, 0)));
  EXPECT_TRUE(Near(surface.Pixel(19, 10), RGB(0, 0, 255), 16));
  EXPECT_EQ(surface.Pixel(5, 0), surface.Pixel(5, 19));
}

TEST(DrawSkinBackground, ImageStylesNeedALoadedImage) {
  Surface surface(20, 20);
  SharedRef<SkinBackground> bg(new SkinBackground);
  bg->style = SKIN_BACK_RECT;
  bg->bound = RECT{0, 0, 4, 4};
  EXPECT_EQ(DrawSkinBackground(bg.get(), surface.dc(), RECT{0, 0, 20, 20}, bg->bound), 0);
  CImage empty;
  bg->image = &empty;
  for (WORD style : {SKIN_BACK_RECT, SKIN_BACK_TILE, SKIN_BACK_IMAGECOLOR}) {
    bg->style = style;
    EXPECT_EQ(DrawSkinBackground(bg.get(), surface.dc(), RECT{0, 0, 20, 20}, bg->bound), 0);
  }
  EXPECT_EQ(surface.Count(kWhite), 400);

  auto image = ZonedImage(9, 9, 3, 3);
  bg->image = image.get();
  bg->style = SKIN_BACK_IMAGECOLOR;
  // For this style left and top name the pixel to sample. In a 9 x 9 image with corners of 3, (4,
  // 8) is in the middle column and the bottom row.
  bg->bound = RECT{4, 8, 0, 0};
  EXPECT_EQ(DrawSkinBackground(bg.get(), surface.dc(), RECT{0, 0, 5, 5}, bg->bound), 1);
  EXPECT_EQ(surface.Count(ZoneColor(1, 2)), 25);

  bg->style = SKIN_BACK_IMAGECOLOR_H;
  // Here the bound is two sample points, (0, 0) and (8, 8). The second is itself a pixel, not an
  // edge one past it, so 8 is the largest usable value in this image.
  bg->bound = RECT{0, 0, 8, 8};
  EXPECT_TRUE(DrawSkinBackground(bg.get(), surface.dc(), RECT{0, 0, 20, 20}, bg->bound));
  EXPECT_TRUE(Near(surface.Pixel(0, 10), ZoneColor(0, 0)));
  EXPECT_TRUE(Near(surface.Pixel(19, 10), ZoneColor(2, 2), 30));
  EXPECT_EQ(surface.Pixel(0, 0), surface.Pixel(0, 19));
}

TEST(DrawSkinBackground, TilesFromTheSurfaceOrigin) {
  const COLORREF pattern[4] = {RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200), RGB(9, 9, 9)};
  auto image = std::make_unique<CImage>();
  image->Create(4, 1, 32);
  for (int x = 0; x < 4; ++x) PutPixel(*image, x, 0, pattern[x]);
  SharedRef<SkinBackground> bg(new SkinBackground);
  bg->image = image.get();
  bg->style = SKIN_BACK_TILE;
  bg->bound = RECT{0, 0, 4, 1};
  Surface surface(20, 4);
  EXPECT_EQ(DrawSkinBackground(bg.get(), surface.dc(), RECT{5, 1, 13, 3}, bg->bound), 1);
  // The pattern is counted from the surface's left edge, so column 5 shows entry 1. Counted from
  // the destination it would show entry 0.
  for (int x = 5; x < 13; ++x) EXPECT_EQ(surface.Pixel(x, 1), pattern[x % 4]) << x;
  EXPECT_EQ(surface.Pixel(4, 1), kWhite);
  EXPECT_EQ(surface.Pixel(13, 2), kWhite);

  // The logical origin moved by the viewport does not move the pattern.
  surface.dc()->SetViewportOrg(3, 0);
  EXPECT_EQ(DrawSkinBackground(bg.get(), surface.dc(), RECT{0, 3, 6, 4}, bg->bound), 1);
  surface.dc()->SetViewportOrg(0, 0);
  // Logical columns 0 to 5 land on device columns 3 to 8, and device column 3 shows entry 3, so
  // the device position decides.
  for (int x = 3; x < 9; ++x) EXPECT_EQ(surface.Pixel(x, 3), pattern[x % 4]) << x;
}

TEST(DrawSkinBackground, ColourKeyInBothNotations) {
  struct Case {
    const char* key;
    // The colour that disappears from the picture. The two notations order the bytes differently:
    // RGB(255,0,0) removes blue, while #FF0000 removes red. The first key has equal red and blue
    // and reads the same either way.
    COLORREF removed;
  } cases[] = {
      {"RGB(255,0,255)", RGB(255, 0, 255)},
      {"RGB(255,0,0)", RGB(0, 0, 255)},
      {"#0000FF", RGB(0, 0, 255)},
      {"#FF0000", RGB(255, 0, 0)},
  };
  for (const Case& c : cases) {
    SkinImageList images;
    images.push_back(std::make_unique<CImage>());
    ASSERT_TRUE(images[0]->Load(Utf8ToUtf16(skin_test::FixtureDir() + "/keyed.png").c_str()));
    SharedRef<SkinBackground> bg(new SkinBackground);
    PositionedDoc doc(std::string("<Background style='rect' bound='0,0,8,4' transparentcolor='") +
                          c.key + "'/>",
                      "Background");
    ParseSkinBackground(doc.doc(), bg.get(), 1, &images, &images);
    Surface surface(8, 4);
    // Green occurs in none of the three checked source pixels, so seeing it means that the pixel
    // was left out.
    surface.Fill(RGB(0, 255, 0));
    EXPECT_EQ(DrawSkinBackground(bg.get(), surface.dc(), RECT{0, 0, 8, 4}, bg->bound), 1);
    const COLORREF drawn[3] = {RGB(255, 0, 255), RGB(0, 0, 255), RGB(255, 0, 0)};
    const POINT at[3] = {{0, 0}, {1, 0}, {2, 0}};
    for (int i = 0; i < 3; ++i) {
      COLORREF expected = drawn[i] == c.removed ? RGB(0, 255, 0) : drawn[i];
      EXPECT_EQ(surface.Pixel(at[i].x, at[i].y), expected) << c.key << " pixel " << i;
    }
  }
}

TEST(DrawSkinBackground, AlphaChannelIsHonoured) {
  auto image = std::make_unique<CImage>();
  image->Create(2, 1, 32, CImage::createAlphaChannel);
  // Black at alpha 128 over white leaves 255 x 127 / 255 = 127. Black has the same channel values
  // whether or not they are multiplied by alpha, so the test does not depend on that.
  PutPixel(*image, 0, 0, RGB(0, 0, 0), 128);
  PutPixel(*image, 1, 0, RGB(0, 0, 0), 0);
  SharedRef<SkinBackground> bg(new SkinBackground);
  bg->image = image.get();
  bg->style = SKIN_BACK_RECT;
  bg->bound = RECT{0, 0, 2, 1};
  Surface surface(2, 1);
  EXPECT_EQ(DrawSkinBackground(bg.get(), surface.dc(), RECT{0, 0, 2, 1}, bg->bound), 1);
  EXPECT_NEAR(GetRValue(surface.Pixel(0, 0)), 127, 2);
  EXPECT_EQ(surface.Pixel(1, 0), kWhite);
}

TEST(DrawBorderElements, ResolvesBoundsAgainstTheRectangleAndSkipsOutsideTheClip) {
  auto image = SolidImage(4, 4, RGB(0, 0, 200));
  CQVESkin skin;
  // Elements go straight into the array that DrawBorderElements walks, without the id lookup. The
  // array's SharedRef takes over the new element, and the image stays with the caller.
  auto add = [&](int id, DWORD state, RECT bound, CImage* img) {
    CQVESkinElement* e = new CQVESkinElement1;
    e->id = id;
    e->state = state;
    e->bound = bound;
    auto* b = new SkinBackground;
    b->image = img;
    b->style = SKIN_BACK_RECT;
    b->bound = RECT{0, 0, 4, 4};
    e->SetBackground(b, 1);
    skin.m_borderElements.push_back(SharedRef<CQVESkinElement>(e));
  };
  // Negative fields resolve as far edge + value + 1. In a 200 x 150 rectangle this gives x from
  // 189 to 200 and y from 11 to 139, an area of 11 x 128 pixels.
  add(1, 1, RECT{-12, 11, -1, -12}, image.get());
  add(2, 0, RECT{0, 0, 5, 5}, image.get());   // state word 0
  add(3, 1, RECT{0, 0, 5, 5}, nullptr);       // no image
  add(4, 1, RECT{0, 140, 5, -1}, image.get());  // outside the clip below
  Surface surface(200, 150);
  // The result counts the elements in the skin, not the ones drawn: one paints here and four are
  // reported, and the call whose clip excludes everything gives four as well.
  EXPECT_EQ(DrawBorderElements(RECT{0, 0, 200, 150}, &skin, surface.dc(), RECT{0, 0, 200, 139}),
            4);
  EXPECT_EQ(surface.Count(RGB(0, 0, 200), 189, 11, 200, 139), 11 * 128);
  EXPECT_EQ(surface.Count(RGB(0, 0, 200)), 11 * 128);

  // Moved with the rectangle.
  surface.Fill(kWhite);
  EXPECT_EQ(DrawBorderElements(RECT{10, 20, 110, 120}, &skin, surface.dc(), RECT{0, 0, 50, 50}),
            4);
  EXPECT_EQ(surface.Count(RGB(0, 0, 200)), 0);
  EXPECT_EQ(DrawBorderElements(RECT{10, 20, 110, 120}, &skin, surface.dc(),
                               RECT{0, 0, 200, 150}),
            4);
  EXPECT_EQ(surface.Count(RGB(0, 0, 200), 99, 31, 110, 109), 11 * 78);
}

TEST(CreateCornerRegion, ShapesByStyle) {
  // Right and bottom are exclusive, so (98, 48) is the last pixel of a square corner and (99, 49)
  // lies outside. A style rounds just the corners it names: with rounded top corners, (0, 0) is
  // cut off while (0, 48) stays inside.
  struct Case {
    int style;
    POINT inside[3];
    POINT outside[3];
  } cases[] = {
      {SKIN_BORDER_RECT, {{0, 0}, {98, 48}, {0, 48}}, {{99, 0}, {0, 49}, {99, 49}}},
      {SKIN_BORDER_CORNER, {{8, 0}, {50, 48}, {0, 25}}, {{0, 0}, {98, 0}, {0, 48}}},
      {SKIN_BORDER_TOPCORNER, {{0, 48}, {98, 48}, {50, 0}}, {{0, 0}, {98, 0}, {50, 49}}},
      {SKIN_BORDER_BOTTOMCORNER, {{0, 0}, {98, 0}, {50, 48}}, {{0, 48}, {98, 48}, {99, 0}}},
      {SKIN_BORDER_LEFTCORNER, {{98, 0}, {98, 48}, {0, 25}}, {{0, 0}, {0, 48}, {99, 25}}},
      {SKIN_BORDER_RIGHTCORNER, {{0, 0}, {0, 48}, {98, 25}}, {{98, 0}, {98, 48}, {99, 25}}},
  };
  for (const Case& c : cases) {
    HRGN region = CreateCornerRegion(c.style, 0, 0, 99, 49, 8);
    ASSERT_NE(region, nullptr);
    for (const POINT& p : c.inside) {
      EXPECT_TRUE(PtInRegion(region, p.x, p.y)) << c.style << " " << p.x << "," << p.y;
    }
    for (const POINT& p : c.outside) {
      EXPECT_FALSE(PtInRegion(region, p.x, p.y)) << c.style << " " << p.x << "," << p.y;
    }
    DeleteObject(region);
  }
}

TEST(CreateOutlineRegion, BandOfTheEdgeWidths) {
  HRGN shape = CreateRectRgn(0, 0, 100, 50);
  // The widths come in the order left, top, right, bottom. In a 100 x 50 shape the band covers
  // columns 0 to 2 and 95 to 99, and rows 0 to 3 and 44 to 49.
  HRGN band = CreateOutlineRegion(3, 4, 5, 6, shape);
  EXPECT_TRUE(PtInRegion(band, 2, 25));
  EXPECT_FALSE(PtInRegion(band, 3, 25));
  EXPECT_TRUE(PtInRegion(band, 50, 3));
  EXPECT_FALSE(PtInRegion(band, 50, 4));
  EXPECT_TRUE(PtInRegion(band, 95, 25));
  EXPECT_FALSE(PtInRegion(band, 94, 25));
  EXPECT_TRUE(PtInRegion(band, 50, 44));
  EXPECT_FALSE(PtInRegion(band, 50, 43));
  EXPECT_FALSE(PtInRegion(band, 100, 25));
  RECT box{};
  GetRgnBox(band, &box);
  EXPECT_EQ(box, (RECT{0, 0, 100, 50}));
  DeleteObject(band);

  // Zero widths still produce a region object, merely an empty one, so it has to be deleted like
  // any other.
  HRGN none = CreateOutlineRegion(0, 0, 0, 0, shape);
  EXPECT_EQ(GetRgnBox(none, &box), NULLREGION);
  DeleteObject(none);
  DeleteObject(shape);
}

class FrameImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    image = SolidImage(4, 4, RGB(200, 0, 0));
    element = new CQVESkinElement1;
    element->state = 1;
    auto* b = new SkinBackground;
    b->image = image.get();
    b->style = SKIN_BACK_RECT;
    b->bound = RECT{0, 0, 4, 4};
    element->SetBackground(b, 1);
    frame.m_bound = RECT{0, 0, 10, 10};
    SetFrameImageElement(element, &frame, 7);
  }
  std::unique_ptr<CImage> image;
  // A plain pointer whose share belongs to the frame, so it is valid only while the frame keeps
  // this element. The frame is declared after the image and is therefore destroyed first, while
  // the image its background points to still exists.
  CQVESkinElement* element = nullptr;
  CQVEFrameImage frame;
};

TEST_F(FrameImageTest, DrawsMovedAndClipped) {
  EXPECT_EQ(frame.m_skinId, 7);
  EXPECT_EQ(element->m_shareCount.load(), 1);
  Surface surface(40, 40);
  // The offset is subtracted from the rectangle: 10 to 20 moved by 5 covers 5 to 15 in both
  // directions.
  EXPECT_EQ(DrawFrameImage(nullptr, &frame, surface.dc(), 1, RECT{10, 10, 20, 20}, 5, 5), 1);
  EXPECT_EQ(surface.Count(RGB(200, 0, 0), 5, 5, 15, 15), 100);
  EXPECT_EQ(surface.Count(RGB(200, 0, 0)), 100);

  surface.Fill(kWhite);
  HRGN outer = CreateRectRgn(0, 0, 30, 30);
  SelectClipRgn(surface.dc()->GetSafeHdc(), outer);
  HRGN clip = CreateRectRgn(0, 0, 8, 40);
  EXPECT_EQ(DrawFrameImage(clip, &frame, surface.dc(), 1, RECT{5, 5, 15, 15}, 0, 0), 1);
  // The clip ends at column 8 and the rectangle starts at 5, which leaves three columns of ten
  // rows. The fill below then reaches 30 x 30 pixels, the area of the outer clip.
  EXPECT_EQ(surface.Count(RGB(200, 0, 0)), 3 * 10);
  // The caller's clip is back.
  surface.dc()->FillSolidRect(0, 0, 40, 40, RGB(0, 0, 9));
  EXPECT_EQ(surface.Count(RGB(0, 0, 9)), 900);
  DeleteObject(clip);
  DeleteObject(outer);
}

TEST_F(FrameImageTest, NothingWhenHiddenUnboundOrWithoutElement) {
  Surface surface(20, 20);
  frame.m_visible = 0;
  EXPECT_EQ(DrawFrameImage(nullptr, &frame, surface.dc(), 1, RECT{0, 0, 10, 10}, 0, 0), 0);
  frame.m_visible = 1;
  frame.m_bound = RECT{};
  EXPECT_EQ(DrawFrameImage(nullptr, &frame, surface.dc(), 1, RECT{0, 0, 10, 10}, 0, 0), 0);
  frame.m_bound = RECT{5, 0, 5, 10};
  EXPECT_EQ(DrawFrameImage(nullptr, &frame, surface.dc(), 1, RECT{0, 0, 10, 10}, 0, 0), 0);
  // One pixel is enough for drawing to go ahead. The frame's own bound decides whether anything is
  // drawn, while the rectangle argument gives the place.
  frame.m_bound = RECT{0, 0, 1, 1};
  EXPECT_EQ(DrawFrameImage(nullptr, &frame, surface.dc(), 1, RECT{0, 0, 10, 10}, 0, 0), 1);
  SetFrameImageElement(nullptr, &frame, 0);
  EXPECT_EQ(DrawFrameImage(nullptr, &frame, surface.dc(), 1, RECT{0, 0, 10, 10}, 0, 0), 0);
}

TEST_F(FrameImageTest, RegionOnlyWithBothCornerSizes) {
  EXPECT_EQ(GetFrameImageRegion(&frame, 0, 0), nullptr);
  frame.m_rgnCornerWidth = 4;
  EXPECT_EQ(GetFrameImageRegion(&frame, 0, 0), nullptr);
  frame.m_rgnCornerHeight = 4;
  // The region is the frame's bound less the offset, so 0 to 10 becomes -2 to 8 across and -3 to 7
  // down. Its first pixel is outside because the corner is rounded.
  HRGN region = GetFrameImageRegion(&frame, 2, 3);
  ASSERT_NE(region, nullptr);
  RECT box{};
  GetRgnBox(region, &box);
  EXPECT_EQ(box, (RECT{-2, -3, 8, 7}));
  EXPECT_FALSE(PtInRegion(region, -2, -3));
  EXPECT_TRUE(PtInRegion(region, 3, 2));
  DeleteObject(region);
}

TEST_F(FrameImageTest, DuplicateHasItsOwnElementSharingBackgrounds) {
  frame.m_placement = 0x41;
  frame.m_rgnCornerWidth = 2;
  CQVEFrameImageItem copy;
  // Changing the copy's element leaves the original's alone, but the backgrounds are the same
  // objects with one more share each, so a change to a background shows in both. The skin id is
  // not carried over and stays 0.
  DuplicateFrameImage(frame, copy);
  EXPECT_EQ(copy.m_skinId, 0);
  EXPECT_EQ(copy.m_placement, 0x41u);
  EXPECT_EQ(copy.m_bound, frame.m_bound);
  EXPECT_EQ(copy.m_rgnCornerWidth, 2);
  ASSERT_NE(copy.m_element, nullptr);
  EXPECT_NE(copy.m_element.get(), element);
  EXPECT_EQ(copy.m_element->m_shareCount.load(), 1);
  EXPECT_EQ(copy.m_element->GetBackground(1), element->GetBackground(1));
  EXPECT_EQ(element->GetBackground(1)->shareCount.load(), 2);
  EXPECT_EQ(copy.m_itemState, 1u);
}

TEST(DrawColorFill, RecordTypes) {
  auto image = ZonedImage(9, 9, 3, 3);
  Surface surface(10, 10);
  SkinColorSource solid;
  solid.colors[0] = RGB(1, 2, 3);
  DrawColorFill(nullptr, solid, surface.dc(), RECT{0, 0, 10, 10});
  EXPECT_EQ(surface.Count(RGB(1, 2, 3)), 100);

  SkinColorSource none;
  surface.Fill(kWhite);
  DrawColorFill(nullptr, none, surface.dc(), RECT{0, 0, 10, 10});
  EXPECT_EQ(surface.Count(kWhite), 100);

  SkinColorSource sample;
  sample.type = SkinColorSource::kImageColor;
  sample.image = image.get();
  sample.points[0] = 8;
  sample.points[1] = 4;
  HRGN clip = CreateRectRgn(0, 0, 5, 10);
  DrawColorFill(clip, sample, surface.dc(), RECT{0, 0, 10, 10});
  EXPECT_EQ(surface.Count(ZoneColor(2, 1)), 50);
  // The clip went away with the fill.
  surface.dc()->FillSolidRect(0, 0, 10, 10, kWhite);
  EXPECT_EQ(surface.Count(kWhite), 100);

  // A point never read (0xFFFF) lies outside the image: nothing.
  sample.points[0] = 0xFFFF;
  DrawColorFill(clip, sample, surface.dc(), RECT{0, 0, 10, 10});
  EXPECT_EQ(surface.Count(kWhite), 100);

  SkinColorSource gradient;
  gradient.type = SkinColorSource::kImageGradientV;
  gradient.image = image.get();
  gradient.points[0] = 0;
  gradient.points[1] = 0;
  gradient.points[2] = 8;
  gradient.points[3] = 8;
  DrawColorFill(nullptr, gradient, surface.dc(), RECT{0, 0, 10, 10});
  EXPECT_TRUE(Near(surface.Pixel(3, 0), ZoneColor(0, 0)));
  EXPECT_TRUE(Near(surface.Pixel(3, 9), ZoneColor(2, 2), 30));
  EXPECT_EQ(surface.Pixel(0, 5), surface.Pixel(9, 5));
  // Valid coordinates end at 8 in this image. One end outside is enough to drop the whole
  // gradient, even though the other could still be sampled.
  gradient.points[3] = 9;
  surface.Fill(kWhite);
  DrawColorFill(nullptr, gradient, surface.dc(), RECT{0, 0, 10, 10});
  EXPECT_EQ(surface.Count(kWhite), 100);
  DeleteObject(clip);
}

TEST(ImageHelpers, PixelSamplingAndGreying) {
  auto image = std::make_unique<CImage>();
  image->Create(2, 2, 32, CImage::createAlphaChannel);
  PutPixel(*image, 0, 0, RGB(30, 60, 90));
  PutPixel(*image, 1, 0, RGB(200, 100, 0), 128);
  EXPECT_EQ(GetImagePixel(image.get(), 0, 0), RGB(30, 60, 90));
  EXPECT_EQ(GetImagePixel(image.get(), 2, 0), CLR_INVALID);
  EXPECT_EQ(GetImagePixel(image.get(), 0, -1), CLR_INVALID);
  CImage unloaded;
  EXPECT_EQ(GetImagePixel(&unloaded, 0, 0), CLR_INVALID);

  CImage gray;
  EXPECT_EQ(MakeGrayImage(unloaded, gray), 0);
  EXPECT_EQ(MakeGrayImage(*image, gray), 1);
  ASSERT_FALSE(gray.IsNull());
  EXPECT_EQ(gray.GetWidth(), 2);
  EXPECT_TRUE(gray.HasAlphaChannel());
  // The grey equals the plain mean, (30 + 60 + 90) / 3 = 60; the usual brightness weights would
  // give about 54.
  EXPECT_EQ(GetImagePixel(&gray, 0, 0), RGB(60, 60, 60));
  // Read as raw bytes because a COLORREF carries no alpha. The fourth byte must keep its 128
  // through the greying.
  const auto* p = static_cast<const BYTE*>(gray.GetPixelAddress(1, 0));
  EXPECT_EQ(p[3], 128);
  EXPECT_EQ(p[0], p[1]);
  EXPECT_EQ(p[1], p[2]);
}

TEST(FillGradient, EndsInTheTwoColours) {
  Surface surface(30, 30);
  EXPECT_TRUE(FillGradient(RGB(0, 0, 0), RGB(240, 240, 240), RECT{0, 0, 30, 30}, surface.dc(),
                           true));
  EXPECT_TRUE(Near(surface.Pixel(15, 0), RGB(0, 0, 0)));
  // Row 29 of 30 reaches about 240 x 29 / 30 = 232, eight short of the end colour and within the
  // tolerance of 12.
  EXPECT_TRUE(Near(surface.Pixel(15, 29), RGB(240, 240, 240), 12));
  EXPECT_LT(GetRValue(surface.Pixel(15, 10)), GetRValue(surface.Pixel(15, 20)));
}

}  // namespace
