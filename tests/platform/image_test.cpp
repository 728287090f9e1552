/*
 * Sets single pixels in small CImage objects, draws them onto a Canvas and reads the result back,
 * so that errors at edges, in blending and in byte order show up as exact colours. Put and Argb
 * prepare the sources as 32-bit ARGB with colour already multiplied by alpha, whereas expected
 * values are COLORREFs with red in the low byte. The first tests cover the image object itself:
 * creation, PNG files, its shared DC and the handover of its bitmap. The later ones cover
 * stretching, colour keys, alpha, tiling and icons.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/gdi/icon.h"
#include "platform/gdi/image.h"
#include "platform/base/text.h"
#include "tests/platform/canvas.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kMagenta = RGB(255, 0, 255);

// A 2 x 1 RGB PNG without alpha: red, blue.
const unsigned char kOpaquePng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
    0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00,
    0x00, 0x7b, 0x40, 0xe8, 0xdd, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78,
    0x9c, 0x63, 0xf8, 0xcf, 0x00, 0x04, 0xff, 0x01, 0x07, 0x00, 0x01, 0xff, 0xe2, 0x23,
    0x9e, 0x59, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// Expects a 32-bit image and a point inside it, since GetPixelAddress gives null outside.
void Put(CImage& image, int x, int y, std::uint32_t argb) {
  *static_cast<std::uint32_t*>(image.GetPixelAddress(x, y)) = argb;
}

// Turns a COLORREF into an opaque stored pixel by exchanging red and blue: kRed is 0x000000FF and
// becomes 0xFFFF0000.
std::uint32_t Argb(COLORREF c) {
  return 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

using Pixels = ImageDrawAttributes::Pixels;

TEST(Image, CreateAndNullState) {
  CImage image;
  EXPECT_TRUE(image.IsNull());
  EXPECT_EQ(image.GetBPP(), 0);
  // -1 stands for no transparent colour, and SetTransparentColor returns the previous setting, so
  // its first call below gives -1 as well.
  EXPECT_EQ(image.GetTransparentColor(), -1);
  ASSERT_TRUE(image.Create(7, 3, 32, CImage::createAlphaChannel));
  EXPECT_FALSE(image.IsNull());
  EXPECT_EQ(image.GetWidth(), 7);
  EXPECT_EQ(image.GetHeight(), 3);
  EXPECT_EQ(image.GetBPP(), 32);
  // A row needs at least 7 * 4 = 28 bytes; padding may make it longer.
  EXPECT_GE(image.GetPitch(), 28);
  EXPECT_TRUE(image.HasAlphaChannel());
  EXPECT_EQ(*static_cast<std::uint32_t*>(image.GetPixelAddress(6, 2)), 0u);
  // Column 7 is the first one past the right edge.
  EXPECT_EQ(image.GetPixelAddress(7, 0), nullptr);
  EXPECT_EQ(image.GetPixel(-1, 0), CLR_INVALID);
  EXPECT_EQ(image.SetTransparentColor(kMagenta), -1);
  EXPECT_EQ(image.GetTransparentColor(), static_cast<LONG>(kMagenta));
  // A refused depth still costs the old picture: the image is empty afterwards and not the 7 x 3
  // one from before.
  EXPECT_FALSE(image.Create(7, 3, 24));
  EXPECT_TRUE(image.IsNull());
  EXPECT_FALSE(image.Create(0, 3, 32));
}

TEST(Image, PngFromMemoryAndFile) {
  CImage opaque;
  ASSERT_TRUE(opaque.LoadFromMemory(kOpaquePng, sizeof(kOpaquePng)));
  EXPECT_FALSE(opaque.HasAlphaChannel());
  EXPECT_EQ(opaque.GetPixel(0, 0), kRed);
  EXPECT_EQ(opaque.GetPixel(1, 0), kBlue);
  // The file has no alpha, so loading must fill in 0xFF. With 0 the picture would vanish when
  // drawn with alpha.
  EXPECT_EQ(*static_cast<std::uint32_t*>(opaque.GetPixelAddress(1, 0)) >> 24, 0xFFu);

  CImage alpha;
  alpha.Create(3, 2, 32, CImage::createAlphaChannel);
  Put(alpha, 0, 0, 0x80400000);  // half-transparent red, premultiplied
  Put(alpha, 2, 1, Argb(kBlue));
  const TempDir dir;
  const std::string path = dir.File("roundtrip.png");
  ASSERT_TRUE(alpha.Save(Utf8ToUtf16(path).c_str()));
  // Both separators name the same file.
  std::string windowsStyle = path;
  // Only the last separator is changed, so Load has to accept a path that mixes both kinds.
  windowsStyle[windowsStyle.rfind('/')] = '\\';
  CImage back;
  ASSERT_TRUE(back.Load(Utf8ToUtf16(windowsStyle).c_str()));
  EXPECT_TRUE(back.HasAlphaChannel());
  EXPECT_EQ(back.GetWidth(), 3);
  EXPECT_EQ(back.GetPixel(2, 1), kBlue);
  // Compares alpha alone. PNG stores colour not multiplied by alpha, so the colour of a
  // half-transparent pixel may be rounded on the way.
  EXPECT_EQ(*static_cast<std::uint32_t*>(back.GetPixelAddress(0, 0)) >> 24, 0x80u);
  EXPECT_EQ(*static_cast<std::uint32_t*>(back.GetPixelAddress(1, 0)), 0u);

  const unsigned char junk[] = {1, 2, 3, 4};
  // A failed load also empties the image, which still held the round-trip picture.
  EXPECT_FALSE(back.LoadFromMemory(junk, sizeof(junk)));
  EXPECT_TRUE(back.IsNull());
  EXPECT_FALSE(back.Load(u"/nonexistent/none.png"));
}

TEST(Image, OwnDcIsSharedByNestedUsers) {
  CImage image;
  image.Create(4, 4, 32);
  Put(image, 1, 1, Argb(kRed));
  // Users are counted: both calls give the same DC, the first release leaves it working, and the
  // second one ends it, so the pixel read then fails.
  HDC first = image.GetDC();
  HDC second = image.GetDC();
  EXPECT_EQ(first, second);
  image.ReleaseDC();
  EXPECT_EQ(GetPixel(first, 1, 1), kRed);
  image.ReleaseDC();
  EXPECT_EQ(GetPixel(first, 1, 1), CLR_INVALID);
  // The bitmap is free again for another DC.
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  // A bitmap can be selected into one DC at a time. A non-null result shows that the image's own
  // DC has let go of it.
  HGDIOBJ old = dc.SelectObject(static_cast<HGDIOBJ>(static_cast<HBITMAP>(image)));
  EXPECT_NE(old, nullptr);
  dc.SelectObject(old);
}

TEST(Image, AttachAndDetachMoveTheBitmap) {
  CImage a;
  a.Create(5, 5, 32, CImage::createAlphaChannel);
  Put(a, 4, 4, Argb(kBlue));
  a.SetTransparentColor(kRed);
  CImage b;
  // Detach gives up the handle and Attach takes it over. The pixels and the alpha flag travel with
  // the bitmap; the transparent colour belongs to the CImage and does not.
  b.Attach(a.Detach());
  EXPECT_TRUE(a.IsNull());
  EXPECT_EQ(a.GetWidth(), 0);
  EXPECT_EQ(b.GetWidth(), 5);
  EXPECT_TRUE(b.HasAlphaChannel());
  EXPECT_EQ(b.GetTransparentColor(), -1);
  EXPECT_EQ(b.GetPixel(4, 4), kBlue);
}

TEST(ImageDrawing, StretchDoesNotBleedAcrossTheSourceEdge) {
  // Left half red, right half blue; only the red half is drawn, enlarged.
  CImage image;
  image.Create(4, 2, 32);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) Put(image, x, y, Argb(x < 2 ? kRed : kBlue));
  }
  for (Pixels pixels : {Pixels::kOpaque, Pixels::kAlpha}) {
    Canvas c(60, 30);
    // Two source columns become 40. Smoothing near x = 44 would reach for column 2, which is blue,
    // unless sampling stops at the edge of the source rectangle.
    ASSERT_TRUE(image.StretchPart(c.dc, RECT{5, 5, 45, 25}, RECT{0, 0, 2, 2}, {pixels, 0}));
    for (int y = 5; y < 25; ++y) {
      for (int x = 5; x < 45; ++x) ASSERT_EQ(c.At(x, y), kRed) << x << "," << y;
    }
    // Just outside the target, whose right and bottom edges are exclusive: columns 5 to 44 are
    // drawn.
    EXPECT_EQ(c.At(4, 5), kWhite);
    EXPECT_EQ(c.At(45, 24), kWhite);
  }
  // The blue half of a wide image shrunk tenfold: no red comes in.
  CImage wide;
  wide.Create(40, 20, 32);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 40; ++x) Put(wide, x, y, Argb(x < 20 ? kRed : kBlue));
  }
  for (Pixels pixels : {Pixels::kOpaque, Pixels::kAlpha}) {
    Canvas s(4, 4);
    // Each target pixel averages a 10 x 10 block, and the left one begins right at the border with
    // the red half.
    wide.StretchPart(s.dc, RECT{0, 0, 2, 2}, RECT{20, 0, 40, 20}, {pixels, 0});
    EXPECT_EQ(s.At(0, 0), kBlue);
    EXPECT_EQ(s.At(0, 1), kBlue);
  }
  Canvas c(60, 30);
  // The source rectangle lies entirely outside the 4 x 2 image, so there is nothing to draw and
  // the call reports failure.
  EXPECT_FALSE(image.StretchPart(c.dc, RECT{0, 0, 5, 5}, RECT{10, 10, 20, 20}, {}));
}

TEST(ImageDrawing, StretchShadesBetweenSourcePixels) {
  CImage image;
  image.Create(2, 1, 32);
  Put(image, 0, 0, Argb(RGB(0, 0, 0)));
  Put(image, 1, 0, Argb(RGB(200, 200, 200)));
  Canvas c(100, 1);
  image.StretchPart(c.dc, RECT{0, 0, 100, 1}, RECT{0, 0, 2, 1}, {});
  EXPECT_EQ(c.At(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(c.At(99, 0), RGB(200, 200, 200));
  // Halfway between 0 and 200 a blend is near 100. Taking the nearest pixel would give 0 or 200,
  // both outside the accepted range.
  int middle = GetRValue(c.At(50, 0));
  EXPECT_GT(middle, 60);
  EXPECT_LT(middle, 140);
}

TEST(ImageDrawing, ColourKeysReadAsArgb) {
  // Pixels: magenta, pure blue, pure red, green.
  CImage image;
  image.Create(4, 1, 32);
  const COLORREF colors[] = {kMagenta, kBlue, kRed, RGB(0, 255, 0)};
  for (int x = 0; x < 4; ++x) Put(image, x, 0, Argb(colors[x]));
  struct Case {
    COLORREF key;
    bool drawn[4];
  };
  // RGB(255,0,255) is symmetric and keys magenta; RGB(255,0,0) read with
  // blue in the low byte names pure blue.
  const Case cases[] = {
      {kMagenta, {false, true, true, true}},
      {kRed, {true, false, true, true}},
  };
  for (const Case& k : cases) {
    // A background that is none of the four colours, so a pixel left undrawn can be told from a
    // drawn one.
    Canvas c(4, 1, RGB(9, 9, 9));
    ImageDrawAttributes keyed{Pixels::kColorKey, k.key};
    ASSERT_TRUE(image.StretchPart(c.dc, RECT{0, 0, 4, 1}, RECT{0, 0, 4, 1}, keyed));
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(c.At(x, 0), k.drawn[x] ? colors[x] : RGB(9, 9, 9)) << k.key << " at " << x;
    }
  }
}

TEST(ImageDrawing, AlphaBlendsAndOpaqueIgnoresAlpha) {
  CImage image;
  image.Create(1, 1, 32, CImage::createAlphaChannel);
  Put(image, 0, 0, 0x80808080);  // white at half alpha, premultiplied
  Canvas blended(4, 4, RGB(0, 0, 0));
  image.StretchPart(blended.dc, RECT{0, 0, 4, 4}, RECT{0, 0, 1, 1}, {Pixels::kAlpha, 0});
  // The stored colour is added as it is: 0x80 over black gives 128. Multiplying by alpha once more
  // would give about 64.
  EXPECT_NEAR(GetRValue(blended.At(2, 2)), 128, 2);
  EXPECT_EQ(blended.Raw(2, 2) >> 24, 0xFFu);

  Canvas transparent(4, 4, CLR_NONE);
  image.StretchPart(transparent.dc, RECT{0, 0, 4, 4}, RECT{0, 0, 1, 1}, {Pixels::kAlpha, 0});
  // On an empty canvas the result keeps the source's own alpha, while on the opaque one above it
  // stayed 0xFF.
  EXPECT_NEAR(static_cast<int>(transparent.Raw(1, 1) >> 24), 0x80, 2);

  Canvas opaque(4, 4, RGB(0, 0, 0));
  image.StretchPart(opaque.dc, RECT{0, 0, 4, 4}, RECT{0, 0, 1, 1}, {Pixels::kOpaque, 0});
  // Opaque drawing copies the stored colour unchanged and sets alpha to 0xFF, so the grey is not
  // turned back into white.
  EXPECT_EQ(opaque.Raw(2, 2), 0xFF808080u);
}

TEST(ImageDrawing, TilesContinueAcrossNeighbours) {
  CImage image;
  image.Create(5, 1, 32);
  const COLORREF pattern[] = {kRed, RGB(0, 255, 0), kBlue};
  // The white columns at both ends lie outside the tiled part {1, 0, 4, 1}; white in the result
  // would mean that sampling left it.
  Put(image, 0, 0, Argb(kWhite));
  for (int x = 0; x < 3; ++x) Put(image, x + 1, 0, Argb(pattern[x]));
  Put(image, 4, 0, Argb(kWhite));
  Canvas c(40, 4);
  // Two neighbouring rectangles, the second drawn through a moved viewport
  // as a component would be.
  ASSERT_TRUE(image.TilePart(c.dc, RECT{0, 0, 17, 4}, RECT{1, 0, 4, 1}, {}));
  // 17 is 5 * 3 + 2, so the seam falls inside a tile and the second rectangle must begin with
  // pattern[2], blue, and not with red.
  c.dc.SetViewportOrg(17, 0);
  ASSERT_TRUE(image.TilePart(c.dc, RECT{0, 0, 23, 4}, RECT{1, 0, 4, 1}, {}));
  for (int x = 0; x < 40; ++x) {
    EXPECT_EQ(c.At(x, 2), pattern[x % 3]) << x;
  }
}

TEST(Icons, DrawnScaledWithAlpha) {
  CImage image;
  image.Create(2, 2, 32, CImage::createAlphaChannel);
  // Only the upper row is set; the lower one stays zero and is therefore transparent.
  Put(image, 0, 0, Argb(kRed));
  Put(image, 1, 0, Argb(kRed));
  ICONINFO info;
  info.hbmColor = image;
  HICON icon = CreateIconIndirect(&info);
  ASSERT_NE(icon, nullptr);
  Canvas c(40, 40);
  // Two pixels grow to 16, so red covers rows 4 to 11 and the transparent half rows 12 to 19.
  // Column 21 is already past the right edge at 20.
  ASSERT_TRUE(DrawIconEx(c.dc, 4, 4, icon, 16, 16, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(c.At(8, 6), kRed);
  EXPECT_EQ(c.At(8, 17), kWhite);  // the transparent lower half
  EXPECT_EQ(c.At(21, 6), kWhite);
  // Takes no size and uses the standard icon size, so the picture now reaches column 30, with red
  // above and nothing drawn in the lower half.
  ASSERT_TRUE(c.dc.DrawIcon(0, 0, icon));
  EXPECT_EQ(c.At(30, 4), kRed);
  EXPECT_EQ(c.At(30, 28), kWhite);
  EXPECT_TRUE(DestroyIcon(icon));
  // A destroyed handle is refused and not drawn.
  EXPECT_FALSE(DrawIconEx(c.dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
}

}  // namespace
