// Draws one sheet of every kind of drawing the skins rely on and writes it
// to graphics_samples.png in the build folder, for a person to look at.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/gdi/dc.h"
#include "platform/gdi/image.h"
#include "platform/base/text.h"
#include "tests/platform/canvas.h"
#include "tests/platform/nine_part.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr COLORREF kInk = RGB(30, 30, 30);

// Draws a one-pixel outline just inside r, whose right and bottom are exclusive: {10, 196, 110,
// 236} gives columns 10 to 109 and rows 196 to 235. LineTo leaves out its end point, so each leg
// begins with the corner the previous one omitted and the last leg closes the shape. The old pen
// goes back before the local one is destroyed.
void Frame(CDC& dc, const RECT& r, COLORREF color) {
  CPen pen(PS_SOLID, 1, color);
  CPen* old = dc.SelectObject(&pen);
  dc.MoveTo(r.left, r.top);
  dc.LineTo(r.right - 1, r.top);
  dc.LineTo(r.right - 1, r.bottom - 1);
  dc.LineTo(r.left, r.bottom - 1);
  dc.LineTo(r.left, r.top);
  dc.SelectObject(old);
}

// DT_NOPREFIX keeps the ampersands in a caption as plain characters. The font is restored but the
// text colour is not, so drawing code sets kInk again after a caption.
void Caption(CDC& dc, CFont& font, int x, int y, const char16_t* text) {
  CFont* old = dc.SelectObject(&font);
  RECT r{x, y, x + 380, y + 16};
  dc.SetTextColor(RGB(0, 70, 140));
  dc.DrawText(text, -1, &r, DT_SINGLELINE | DT_NOPREFIX);
  dc.SelectObject(old);
}

// The caller owns the returned font. A negative height asks for the character height without
// internal leading, so -12 gives a 12-pixel em.
CFont* MakeFont(const char16_t* face, LONG height, LONG weight = FW_NORMAL, BYTE italic = 0,
                BYTE underline = 0) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfItalic = italic;
  lf.lfUnderline = underline;
  std::u16string f(face);
  // Copies no terminator; the zeroed structure supplies it. The name must therefore be shorter
  // than the lfFaceName array.
  f.copy(lf.lfFaceName, f.size());
  auto* font = new CFont;
  font->CreateFontIndirect(&lf);
  return font;
}

// Writes straight into the bitmap, so the image must have 32 bits per pixel and the point must lie
// inside it; there is no check here.
void Put(CImage& image, int x, int y, std::uint32_t argb) {
  *static_cast<std::uint32_t*>(image.GetPixelAddress(x, y)) = argb;
}

// Vertex colours have 16 bits per channel with the 8-bit value in the high byte, so 200 becomes
// 51200. The two vertices are the upper left and lower right corners, which the GRADIENT_RECT
// refers to by index, and mode picks the direction of the blend.
void Gradient(CDC& dc, const RECT& r, COLORREF a, COLORREF b, ULONG mode) {
  TRIVERTEX v[2] = {{r.left, r.top, static_cast<COLOR16>(GetRValue(a) << 8),
                     static_cast<COLOR16>(GetGValue(a) << 8), static_cast<COLOR16>(GetBValue(a) << 8), 0},
                    {r.right, r.bottom, static_cast<COLOR16>(GetRValue(b) << 8),
                     static_cast<COLOR16>(GetGValue(b) << 8), static_cast<COLOR16>(GetBValue(b) << 8), 0}};
  GRADIENT_RECT g{0, 1};
  dc.GradientFill(v, 2, &g, 1, mode);
}

// A 24 x 24 button image: a rounded blue face with a light rim and
// transparent corners.
void ButtonImage(CImage& image) {
  // A new image is all zero and so fully transparent; what the regions below do not cover stays
  // that way and forms the corners.
  image.Create(24, 24, 32, CImage::createAlphaChannel);
  CDC dc;
  dc.Attach(image.GetDC());
  CRgn outer;
  // A rounded region leaves out its last column and row, so 25 is what covers all 24 pixels. The
  // inner region covers 2 to 21, which leaves a rim two pixels wide on every side.
  outer.CreateRoundRectRgn(0, 0, 25, 25, 10, 10);
  CRgn inner;
  inner.CreateRoundRectRgn(2, 2, 23, 23, 8, 8);
  CBrush rim(RGB(160, 200, 255));
  CBrush face(RGB(40, 110, 200));
  dc.FillRgn(&outer, &rim);
  // Has to follow the rim fill, which covers the middle as well.
  dc.FillRgn(&inner, &face);
  // The DC belongs to the image. Detaching keeps the CDC destructor from deleting it, and must
  // come before ReleaseDC.
  dc.Detach();
  image.ReleaseDC();
}

TEST(GraphicsSamples, WritesTheSampleSheet) {
  const int width = 820;
  const int height = 530;
  Canvas sheet(width, height, RGB(250, 250, 250));
  CDC& dc = sheet.dc;
  // Text leaves the background alone from here on; the opaque sample near the end switches this
  // off for a moment.
  dc.SetBkMode(TRANSPARENT);
  std::unique_ptr<CFont> label(MakeFont(u"Tahoma", -11));

  // Rounded regions: corner radii 4, 8, 16 and a top-corner shape.
  Caption(dc, *label, 10, 8, u"Regions: round rect 4 / 8 / 16, top corners only, polygon");
  int x = 10;
  for (int radius : {4, 8, 16}) {
    CRgn r;
    // The extra pixel in each direction makes the shape 70 x 50. With a step of 80 the shapes
    // start at 10, 90 and 170, and x ends at 250 for the next one.
    r.CreateRoundRectRgn(x, 28, x + 71, 28 + 51, radius, radius);
    CBrush b(RGB(70, 130, 180));
    dc.FillRgn(&r, &b);
    x += 80;
  }
  {
    CRgn round;
    round.CreateRoundRectRgn(x, 28, x + 71, 79, 16, 16);
    CRgn lower;
    // Squares off the lower corners. It ends at x + 70 and 78, without the extra pixel, because a
    // plain rectangle region already stops where the rounded one really ends.
    lower.CreateRectRgn(x, 28 + 16, x + 70, 78);
    round.CombineRgn(&round, &lower, RGN_OR);
    CBrush b(RGB(180, 90, 60));
    dc.FillRgn(&round, &b);
    // A tab with slanted sides, 70 pixels wide at the foot and 50 at the top, standing 10 pixels
    // to the right of the previous shape.
    const POINT tab[] = {{x + 80, 78}, {x + 85, 53}, {x + 90, 28}, {x + 140, 28}, {x + 145, 53}, {x + 150, 78}};
    CRgn poly;
    poly.CreatePolygonRgn(tab, 6, ALTERNATE);
    CBrush p(RGB(90, 160, 90));
    dc.FillRgn(&poly, &p);
  }

  // Clip combinations of two overlapping squares.
  Caption(dc, *label, 420, 8, u"Clip: AND, OR, DIFF (A minus B), XOR");
  const int modes[] = {RGN_AND, RGN_OR, RGN_DIFF, RGN_XOR};
  for (int i = 0; i < 4; ++i) {
    int left = 420 + i * 95;
    CRgn a;
    a.CreateRectRgn(left, 28, left + 55, 68);
    CRgn b;
    b.CreateRoundRectRgn(left + 25, 40, left + 86, 81, 20, 20);
    // Without a mode the region replaces the clip; the next call combines b with it. The order
    // matters for RGN_DIFF, which takes b away from a.
    dc.SelectClipRgn(&a);
    dc.SelectClipRgn(&b, modes[i]);
    // The filled box is larger than both regions together, so the visible outline comes from the
    // clip alone.
    dc.FillSolidRect(left, 28, 90, 55, RGB(200, 60, 120));
    // Removes the clip; otherwise the frame, the next square and later drawings would be cut off.
    dc.SelectClipRgn(nullptr);
    Frame(dc, RECT{left, 28, left + 55, 68}, kInk);
  }

  // Gradients.
  Caption(dc, *label, 10, 92, u"GradientFill: horizontal, vertical");
  Gradient(dc, RECT{10, 112, 200, 152}, RGB(255, 255, 255), RGB(0, 90, 200), GRADIENT_FILL_RECT_H);
  Gradient(dc, RECT{210, 112, 400, 152}, RGB(255, 220, 120), RGB(180, 40, 0), GRADIENT_FILL_RECT_V);

  // Images: opaque, colour key, alpha; a stretched nine-part button.
  Caption(dc, *label, 420, 92, u"Image: opaque, key RGB(255,0,255), alpha, nine parts");
  CImage art;
  art.Create(16, 16, 32, CImage::createAlphaChannel);
  for (int py = 0; py < 16; ++py) {
    for (int px = 0; px < 16; ++px) {
      // A disc of radius 7 around the centre of the 16 x 16 image. Pixel (1, 7) has a squared
      // distance of 42.5 and is inside; (0, 7) has 56.5 and is outside.
      bool ring = (px - 7.5) * (px - 7.5) + (py - 7.5) * (py - 7.5) < 49;
      // Alpha grows by 17 per column, from 0 at the left to 255 at the right.
      std::uint32_t a = static_cast<std::uint32_t>(px * 255 / 15);
      // Colour is stored already multiplied by alpha. Column 7 has alpha 119, so red is 119 * 220
      // / 255 = 102 and green is 56. Outside the disc the pixel is solid magenta, which the colour
      // key pass is meant to drop.
      std::uint32_t argb = ring ? (a << 24) | ((a * 220 / 255) << 16) | ((a * 120 / 255) << 8)
                                : 0xFFFF00FFu;
      Put(art, px, py, argb);
    }
  }
  for (int i = 0; i < 3; ++i) {
    RECT back{420 + i * 60, 112, 470 + i * 60, 162};
    // A checker shows what is transparent.
    for (int cy = back.top; cy < back.bottom; cy += 5) {
      for (int cx = back.left; cx < back.right; cx += 5) {
        // One step of 5 in either direction changes the quotient by exactly one, so neighbouring
        // cells always differ in parity and the squares alternate.
        dc.FillSolidRect(cx, cy, 5, 5, ((cx + cy) / 5) % 2 ? RGB(200, 200, 200) : RGB(255, 255, 255));
      }
    }
    ImageDrawAttributes attributes;
    attributes.pixels = i == 0 ? ImageDrawAttributes::Pixels::kOpaque
                        : i == 1 ? ImageDrawAttributes::Pixels::kColorKey
                                 : ImageDrawAttributes::Pixels::kAlpha;
    // Magenta reads the same with red and blue exchanged, so the byte order of the key makes no
    // difference here.
    attributes.colorKey = RGB(255, 0, 255);
    // Enlarges the 16 x 16 picture to 40 x 40 and leaves a margin of 5 pixels where the bare
    // checker can be compared.
    art.StretchPart(dc, RECT{back.left + 5, back.top + 5, back.right - 5, back.bottom - 5},
                    RECT{0, 0, 16, 16}, attributes);
  }
  CImage button;
  ButtonImage(button);
  DrawNinePart(dc, button, RECT{610, 112, 800, 150}, 6);
  // The same button stretched in one piece, to set its distorted corners against the nine-part
  // version above.
  button.StretchPart(dc, RECT{610, 154, 680, 170}, RECT{0, 0, 24, 24},
                     {ImageDrawAttributes::Pixels::kAlpha, 0});

  // Tiling continues across two neighbouring rectangles.
  Caption(dc, *label, 10, 176, u"Tiling: two neighbours, the right one through a moved viewport");
  CImage tile;
  tile.Create(7, 7, 32);
  for (int py = 0; py < 7; ++py) {
    // The two diagonals make an X, a pattern in which a break at the seam is easy to see.
    for (int px = 0; px < 7; ++px) Put(tile, px, py, px == py || px + py == 6 ? 0xFF204080u : 0xFFE0E8F0u);
  }
  // 100 is not a multiple of 7, so the seam at x = 110 cuts through a tile. If the right-hand
  // rectangle began with a fresh tile, the X there would be broken.
  tile.TilePart(dc, RECT{10, 196, 110, 236}, RECT{0, 0, 7, 7}, {});
  POINT old = dc.SetViewportOrg(110, 196);
  tile.TilePart(dc, RECT{0, 0, 100, 40}, RECT{0, 0, 7, 7}, {});
  // Without this everything that follows would be shifted by (110, 196).
  dc.SetViewportOrg(old);
  Frame(dc, RECT{10, 196, 110, 236}, RGB(220, 0, 0));
  Frame(dc, RECT{110, 196, 210, 236}, RGB(0, 160, 0));

  // Menu glyphs through the mask combination.
  Caption(dc, *label, 420, 176, u"Menu glyphs: check and arrow, masked in colour");
  for (int i = 0; i < 2; ++i) {
    CDC maskDC;
    maskDC.CreateCompatibleDC(&dc);
    CBitmap mask;
    // One bit per pixel: the frame control draws its glyph in black on white, which is the form
    // the SRCAND step below needs.
    mask.CreateBitmap(14, 14, 1, 1, nullptr);
    CBitmap* oldMask = maskDC.SelectObject(&mask);
    RECT box{0, 0, 14, 14};
    maskDC.DrawFrameControl(&box, DFC_MENU, i == 0 ? DFCS_MENUCHECK : DFCS_MENUARROW);
    CDC colorDC;
    colorDC.CreateCompatibleDC(&dc);
    CBitmap color;
    // Made compatible with dc and not with colorDC, since a new memory DC holds a monochrome
    // bitmap and would give one of the same kind.
    color.CreateCompatibleBitmap(&dc, 14, 14);
    CBitmap* oldColor = colorDC.SelectObject(&color);
    colorDC.FillSolidRect(&box, RGB(200, 0, 0));
    int gx = 420 + i * 40;
    Gradient(dc, RECT{gx - 6, 196, gx + 20, 222}, RGB(240, 240, 240), RGB(255, 255, 255), GRADIENT_FILL_RECT_H);
    // XOR, AND, XOR colours the glyph alone. Where the mask is white the two XORs cancel and the
    // background returns; where it is black the AND leaves 0 and the last XOR puts in the red. The
    // three copies must use the same place and order.
    dc.BitBlt(gx, 202, 14, 14, &colorDC, 0, 0, SRCINVERT);
    dc.BitBlt(gx, 202, 14, 14, &maskDC, 0, 0, SRCAND);
    dc.BitBlt(gx, 202, 14, 14, &colorDC, 0, 0, SRCINVERT);
    // The bitmaps must leave their DCs before the local objects are destroyed.
    maskDC.SelectObject(oldMask);
    colorDC.SelectObject(oldColor);
  }

  // Text alignment, ellipsis, faces, styles, shadow, wrapping, prefixes.
  Caption(dc, *label, 10, 250, u"DrawText: left, centre, right (single line, vertically centred)");
  std::unique_ptr<CFont> yahei(MakeFont(u"微软雅黑", -12));
  std::unique_ptr<CFont> song(MakeFont(u"宋体", -12));
  std::unique_ptr<CFont> tahoma(MakeFont(u"Tahoma", -12));
  std::unique_ptr<CFont> big(MakeFont(u"微软雅黑", -18, FW_BOLD));
  std::unique_ptr<CFont> styled(MakeFont(u"Tahoma", -13, FW_NORMAL, 1, 1));
  dc.SetTextColor(kInk);
  const UINT aligns[] = {DT_LEFT, DT_CENTER, DT_RIGHT};
  for (int i = 0; i < 3; ++i) {
    // Boxes 125 wide at a step of 135, so the three alignments stand side by side with 10 pixels
    // between them.
    RECT r{10 + i * 135, 270, 135 + i * 135, 300};
    Frame(dc, r, RGB(180, 180, 180));
    dc.SelectObject(yahei.get());
    // The caption has left its own colour in the DC.
    dc.SetTextColor(kInk);
    dc.DrawText(u"游戏 Game", &r, aligns[i] | DT_SINGLELINE | DT_VCENTER);
  }
  Caption(dc, *label, 420, 250, u"Ellipsis: end, word, path (120 pixels)");
  const UINT ellipses[] = {DT_END_ELLIPSIS, DT_WORD_ELLIPSIS, DT_PATH_ELLIPSIS};
  const char16_t* long_texts[] = {u"欢迎来到游戏平台，祝您游戏愉快", u"Welcome to the platform and good luck",
                                  u"C:\\Program Files\\Client\\skin\\background.png"};
  for (int i = 0; i < 3; ++i) {
    RECT r{420, 270 + i * 22, 540, 290 + i * 22};
    Frame(dc, r, RGB(180, 180, 180));
    dc.SelectObject(i == 0 ? yahei.get() : tahoma.get());
    dc.SetTextColor(kInk);
    // The styles shorten differently: at the end, at the end with an ellipsis after any word that
    // does not fit, and in the middle of a path so that the part after the last backslash is kept.
    dc.DrawText(long_texts[i], -1, &r, ellipses[i] | DT_SINGLELINE | DT_VCENTER);
  }

  Caption(dc, *label, 10, 316, u"Faces: 微软雅黑, 宋体, Tahoma; bold 18; italic underlined; shadow");
  const CFont* faces[] = {yahei.get(), song.get(), tahoma.get()};
  for (int i = 0; i < 3; ++i) {
    RECT r{10, 336 + i * 20, 400, 356 + i * 20};
    dc.SelectObject(const_cast<CFont*>(faces[i]));
    dc.SetTextColor(kInk);
    dc.DrawText(u"用户中心 充值中心 客服 Tahoma 0123", &r, DT_SINGLELINE);
  }
  dc.SelectObject(big.get());
  RECT bigRect{10, 400, 400, 424};
  dc.DrawText(u"粗体标题 Bold", &bigRect, DT_SINGLELINE);
  dc.SelectObject(styled.get());
  RECT styledRect{200, 400, 400, 424};
  dc.DrawText(u"Italic underlined", &styledRect, DT_SINGLELINE | DT_VCENTER);
  dc.SelectObject(big.get());
  // Painted before the text, as it is the background the shadow has to stand out from.
  Gradient(dc, RECT{10, 428, 400, 460}, RGB(60, 120, 200), RGB(20, 50, 110), GRADIENT_FILL_RECT_V);
  RECT shadowRect{10, 428, 400, 460};
  // The length is unsigned here, hence the cast of -1, which means up to the terminator. The last
  // two arguments move the black shadow one pixel right and down.
  DrawShadowText(dc, u"阴影文字 Shadow text", static_cast<UINT>(-1), &shadowRect,
                 DT_SINGLELINE | DT_CENTER | DT_VCENTER, RGB(255, 255, 255), RGB(0, 0, 0), 1, 1);

  Caption(dc, *label, 420, 340, u"Word break in 180 pixels; DT_CALCRECT box in red");
  dc.SelectObject(yahei.get());
  dc.SetTextColor(kInk);
  const char16_t* para = u"游戏更新完成后请重新登录。The update is done: please log in again.";
  RECT calc{420, 360, 600, 600};
  // Only measures: nothing is drawn, and calc shrinks from its 600 bottom to the height the
  // wrapped text needs. The red frame should therefore fit closely around the paragraph drawn
  // next.
  dc.DrawText(para, -1, &calc, DT_WORDBREAK | DT_CALCRECT);
  RECT wrap{420, 360, 600, 600};
  dc.DrawText(para, -1, &wrap, DT_WORDBREAK);
  Frame(dc, calc, RGB(220, 0, 0));

  Caption(dc, *label, 10, 470, u"Prefixes: &File, &&, hidden, prefix only; opaque background");
  dc.SelectObject(tahoma.get());
  // In order: an underlined F, a doubled ampersand shown as a single one, the ampersand dropped
  // without an underline, and the underline drawn without its text.
  const UINT prefixes[] = {0, 0, DT_HIDEPREFIX, DT_PREFIXONLY};
  const char16_t* prefixTexts[] = {u"&File", u"A && B", u"&Hidden", u"&Only"};
  for (int i = 0; i < 4; ++i) {
    RECT r{10 + i * 80, 490, 90 + i * 80, 510};
    dc.SetTextColor(kInk);
    dc.DrawText(prefixTexts[i], -1, &r, prefixes[i] | DT_SINGLELINE);
  }
  // Fills the area behind the characters with the background colour, and is set back right after
  // the one sample.
  dc.SetBkMode(OPAQUE);
  dc.SetBkColor(RGB(255, 240, 150));
  RECT opaque{340, 490, 420, 510};
  dc.DrawText(u"Opaque 背景", &opaque, DT_SINGLELINE);
  dc.SetBkMode(TRANSPARENT);

  // Written and read back in a private folder, since another run of the
  // suite may be writing the copy in the build folder at the same time.
  const TempDir dir;
  const std::string path = dir.File("graphics_samples.png");
  ASSERT_TRUE(sheet.image.Save(Utf8ToUtf16(path).c_str()));
  CImage back;
  ASSERT_TRUE(back.Load(Utf8ToUtf16(path).c_str()));
  EXPECT_EQ(back.GetWidth(), width);
  // The point lies within the nine-part button, so the comparison covers drawn content and not the
  // plain sheet colour.
  EXPECT_EQ(back.GetPixel(700, 131), sheet.At(700, 131));
  std::error_code ignored;
  // The copy is a convenience for the viewer. Its error is dropped on purpose, so a build folder
  // that cannot be written does not fail the test.
  std::filesystem::copy_file(path, std::string(QVE_BINARY_DIR) + "/graphics_samples.png",
                             std::filesystem::copy_options::overwrite_existing, ignored);
}

}  // namespace
