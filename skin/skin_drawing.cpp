/*
 * Paints skin backgrounds, border elements, frame images and colour fills, and builds the regions
 * that shape and outline windows. DrawSkinBackground picks the method by background style: solid
 * fill, gradient, tiling, or a stretch that may keep the corners intact. Image painting ends in
 * DrawImagePart or TileImagePart, which take the colour key or alpha mode from the image itself.
 * Optional clips are held by a ClipScope and undone when the drawing function returns. Functions
 * that return an HRGN hand it over to the caller, who must delete it or pass it on.
 */
#include "skin/skin_drawing.h"

#include <cstring>
#include <optional>

#include "platform/gdi/dc.h"
#include "platform/gdi/image.h"
#include "platform/gdi/saved_clip_region.h"
#include "skin/frame_image.h"
#include "skin/skin.h"
#include "skin/skin_element.h"
#include "skin/skin_values.h"

namespace {

// Inverted rectangles count as empty too.
bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// Right and bottom edges are exclusive, so rectangles that merely touch, such as 0..10 and 10..20,
// do not intersect.
bool Intersects(const RECT& a, const RECT& b) {
  return !IsEmpty(a) && !IsEmpty(b) && a.left < b.right && b.left < a.right && a.top < b.bottom &&
         b.top < a.bottom;
}

// Selects a clip region for the life of the scope and puts the previous
// clip (or none) back afterwards.
class ClipScope {
 public:
  ClipScope(HDC dc, HRGN clip) {
    // Without a clip nothing is saved, so the end of the scope leaves the device context alone.
    if (!clip) return;
    // The old clip must be saved before the new one is selected. SelectClipRgn works on a copy, so
    // the caller still owns its region.
    m_saved.emplace(dc);
    SelectClipRgn(dc, clip);
  }

 private:
  std::optional<SavedClipRegion> m_saved;
};

void FillSolid(CDC* dc, const RECT& rect, COLORREF color) {
  CBrush brush(color);
  dc->FillRect(&rect, &brush);
}

ImageDrawAttributes AttributesOf(const CImage* image) {
  ImageDrawAttributes attributes;
  LONG key = image->GetTransparentColor();
  // -1 means no transparent colour. A key takes precedence over an alpha channel; an image with
  // neither keeps the default attributes.
  if (key != -1) {
    // The colour word is handed over as it stands: its low byte is read as
    // blue, so a key written as RGB(r,g,b) matches the colour with red and
    // blue exchanged.
    attributes.pixels = ImageDrawAttributes::Pixels::kColorKey;
    attributes.colorKey = static_cast<DWORD>(key);
  } else if (image->HasAlphaChannel()) {
    attributes.pixels = ImageDrawAttributes::Pixels::kAlpha;
  }
  return attributes;
}

int DrawPart(CDC* dc, const CImage* image, const RECT& d, const RECT& s) {
  return DrawImagePart(dc, image, d.left, d.top, d.right - d.left, d.bottom - d.top, s.left, s.top,
                       s.right - s.left, s.bottom - s.top);
}

// A rectangle from its edges.
RECT Box(LONG left, LONG top, LONG right, LONG bottom) { return RECT{left, top, right, bottom}; }

// The "rect" style with a corner: three or nine parts whose corner pieces
// keep their size, or a plain stretch when the sizes do not allow it.
int DrawCornered(const SkinBackground* b, CDC* dc, const RECT& D, const RECT& S) {
  const CImage* image = b->image;
  const int w = b->cornerWidth;
  const int h = b->cornerHeight;
  const int dw = D.right - D.left, dh = D.bottom - D.top;
  const int sw = S.right - S.left, sh = S.bottom - S.top;
  // Source and destination must both hold two corner pieces in each direction; otherwise the
  // pieces would overlap.
  const bool fits = dw >= 2 * w && dh >= 2 * h && sw >= 2 * w && sh >= 2 * h;

  // At equal size nothing is stretched, so one copy gives the same picture as the separate parts.
  if (sw == dw && sh == dh) return DrawPart(dc, image, D, S);
  // With equal widths only the height changes, so three full-width bands are enough: top and
  // bottom keep height h and the middle one stretches.
  if (sw == dw) {
    if (!fits) return DrawPart(dc, image, D, S);
    DrawPart(dc, image, Box(D.left, D.top, D.right, D.top + h),
             Box(S.left, S.top, S.right, S.top + h));
    // The middle band is skipped when it has no height on either side: with h = 10, a destination
    // 20 high is filled by the two outer bands.
    if (dh != 2 * h && sh != 2 * h) {
      DrawPart(dc, image, Box(D.left, D.top + h, D.right, D.bottom - h),
               Box(S.left, S.top + h, S.right, S.bottom - h));
    }
    DrawPart(dc, image, Box(D.left, D.bottom - h, D.right, D.bottom),
             Box(S.left, S.bottom - h, S.right, S.bottom));
    return 1;
  }
  // The same idea turned sideways, with full-height columns. For w = 4, a source 20 wide and a
  // destination 100 wide, the middle column goes from 12 to 92 pixels.
  if (sh == dh) {
    if (dw < 2 * w) return DrawPart(dc, image, D, S);
    DrawPart(dc, image, Box(D.left, D.top, D.left + w, D.bottom),
             Box(S.left, S.top, S.left + w, S.bottom));
    if (dw != 2 * w && sw != 2 * w) {
      DrawPart(dc, image, Box(D.left + w, D.top, D.right - w, D.bottom),
               Box(S.left + w, S.top, S.right - w, S.bottom));
    }
    DrawPart(dc, image, Box(D.right - w, D.top, D.right, D.bottom),
             Box(S.right - w, S.top, S.right, S.bottom));
    return 1;
  }
  if (!fits) return DrawPart(dc, image, D, S);
  // Tell whether anything is left between the corners horizontally and vertically, in both source
  // and destination. With 4x4 corners, a 20x20 source and a 100x50 destination, the top edge
  // stretches from 12x4 to 92x4 and the centre from 12x12 to 92x42.
  const bool edgesH = dw != 2 * w && sw != 2 * w;
  const bool edgesV = dh != 2 * h && sh != 2 * h;
  // top-left, top, top-right, right, bottom-right, bottom, bottom-left,
  // left, centre
  DrawPart(dc, image, Box(D.left, D.top, D.left + w, D.top + h),
           Box(S.left, S.top, S.left + w, S.top + h));
  if (edgesH) {
    DrawPart(dc, image, Box(D.left + w, D.top, D.right - w, D.top + h),
             Box(S.left + w, S.top, S.right - w, S.top + h));
  }
  DrawPart(dc, image, Box(D.right - w, D.top, D.right, D.top + h),
           Box(S.right - w, S.top, S.right, S.top + h));
  if (edgesV) {
    DrawPart(dc, image, Box(D.right - w, D.top + h, D.right, D.bottom - h),
             Box(S.right - w, S.top + h, S.right, S.bottom - h));
  }
  DrawPart(dc, image, Box(D.right - w, D.bottom - h, D.right, D.bottom),
           Box(S.right - w, S.bottom - h, S.right, S.bottom));
  if (edgesH) {
    DrawPart(dc, image, Box(D.left + w, D.bottom - h, D.right - w, D.bottom),
             Box(S.left + w, S.bottom - h, S.right - w, S.bottom));
  }
  DrawPart(dc, image, Box(D.left, D.bottom - h, D.left + w, D.bottom),
           Box(S.left, S.bottom - h, S.left + w, S.bottom));
  if (edgesV) {
    DrawPart(dc, image, Box(D.left, D.top + h, D.left + w, D.bottom - h),
             Box(S.left, S.top + h, S.left + w, S.bottom - h));
  }
  // The centre exists only when there is room between the corners in both directions.
  if (edgesH && edgesV) {
    DrawPart(dc, image, Box(D.left + w, D.top + h, D.right - w, D.bottom - h),
             Box(S.left + w, S.top + h, S.right - w, S.bottom - h));
  }
  return 1;
}

// The coordinates are unsigned words, so only the upper limits need testing.
bool SampleInside(const CImage* image, WORD x, WORD y) {
  return image && !image->IsNull() && x < image->GetWidth() && y < image->GetHeight();
}

}  // namespace

// Returns 0 when nothing was painted. The meaning of bound depends on the style: colour styles
// keep colour words in left and top, image colour styles keep pixel positions in its corners. src
// matters just for the tile and rect styles.
int DrawSkinBackground(const SkinBackground* b, CDC* dc, const RECT& dest, const RECT& src) {
  if (!b) return 0;
  switch (b->style) {
    case SKIN_BACK_TRANSPARENT:
      return 0;
    case SKIN_BACK_COLOR:
      FillSolid(dc, dest, static_cast<COLORREF>(b->bound.left));
      return 1;
    case SKIN_BACK_COLOR_V:
    case SKIN_BACK_COLOR_H:
      return FillGradient(static_cast<COLORREF>(b->bound.left), static_cast<COLORREF>(b->bound.top),
                          dest, dc, b->style == SKIN_BACK_COLOR_V);
    default:
      break;
  }
  // The styles handled above need no image; everything below reads one, so this test must stand
  // between the two switches.
  if (!b->HasLoadedImage()) return 0;
  const CImage* image = b->image;
  const RECT& bound = b->bound;
  switch (b->style) {
    case SKIN_BACK_IMAGECOLOR:
      FillSolid(dc, dest, GetImagePixel(image, bound.left, bound.top));
      return 1;
    case SKIN_BACK_IMAGECOLOR_V:
    case SKIN_BACK_IMAGECOLOR_H:
      // Here right and bottom name the sampled pixel itself, not an exclusive edge.
      return FillGradient(GetImagePixel(image, bound.left, bound.top),
                          GetImagePixel(image, bound.right, bound.bottom), dest, dc,
                          b->style == SKIN_BACK_IMAGECOLOR_V);
    case SKIN_BACK_TILE:
      return TileImagePart(dc, image, dest, src);
    case SKIN_BACK_RECT:
      if (b->cornerWidth == 0 && b->cornerHeight == 0) return DrawPart(dc, image, dest, src);
      return DrawCornered(b, dc, dest, src);
    default:
      return 0;
  }
}

// Paints in array order, so later elements cover earlier ones. The return value is the number of
// elements the skin has, not the number painted.
int DrawBorderElements(const RECT& r, const CQVESkin* skin, CDC* dc, const RECT& clip) {
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  for (const SharedRef<CQVESkinElement>& element : skin->m_borderElements) {
    if (element->state == 0) continue;
    const SkinBackground* normal = element->GetBackground(SKIN_STATE_NORMAL);
    if (!normal || !normal->image) continue;
    RECT place = ResolveSkinRect(element->bound, width, height);
    // ResolveSkinRect works from the width and height alone, so its result is moved to the origin
    // of r: with r.left = 10, an element at 0..8 lands at 10..18.
    place.left += r.left;
    place.right += r.left;
    place.top += r.top;
    place.bottom += r.top;
    // clip only decides whether an element is painted; it is not selected, so an element partly
    // inside is painted whole. It must use the same coordinates as r.
    if (Intersects(place, clip)) DrawSkinBackground(normal, dc, place, normal->bound);
  }
  return static_cast<int>(skin->m_borderElements.size());
}

int DrawFrameImage(HRGN clip, const CQVEFrameImage* image, CDC* dc, DWORD state,
                   const RECT& dest, int dx, int dy) {
  if (!image->m_visible || IsEmpty(image->m_bound) || !image->m_element) return 0;
  // dx and dy are the origin of the target surface, hence subtracted.
  RECT r{dest.left - dx, dest.top - dy, dest.right - dx, dest.bottom - dy};
  // The image's placement is passed on only when there is a clip; without one the element is drawn
  // with placement 0.
  if (!clip) return DrawSkinElement(image->m_element.get(), state, dc, 0, r, nullptr);
  // Named so that it lives until the return: the clip must stay selected while the element is
  // drawn.
  ClipScope scope(dc->GetSafeHdc(), clip);
  return DrawSkinElement(image->m_element.get(), state, dc, image->m_placement, r, nullptr);
}

// Null means the image has no rounded shape, which is the case as soon as either corner size is 0.
HRGN GetFrameImageRegion(const CQVEFrameImage* image, int dx, int dy) {
  if (image->m_rgnCornerWidth == 0 || image->m_rgnCornerHeight == 0) return nullptr;
  const RECT& b = image->m_bound;
  // CreateRoundRectRgn stops one pixel short at the right and bottom, so 1 is added to cover the
  // whole bound.
  return CreateRoundRectRgn(b.left - dx, b.top - dy, b.right - dx + 1, b.bottom - dy + 1,
                            image->m_rgnCornerWidth, image->m_rgnCornerHeight);
}

// For styles that round just two corners, all four are rounded and a rectangle is then added over
// the two that should be square. The radius is used as the ellipse's full width and height, so a
// value of 10 bends each corner over 5 pixels.
HRGN CreateCornerRegion(int style, int left, int top, int right, int bottom, int radius) {
  RECT extra;
  switch (style) {
    case SKIN_BORDER_CORNER:
      return CreateRoundRectRgn(left, top, right + 1, bottom + 1, radius, radius);
    // For 0,0,100,50 and radius 10 the rectangle is 0,10,100,50: it fills the bottom corners and
    // starts below the curve of the top ones.
    case SKIN_BORDER_TOPCORNER: extra = RECT{left, top + radius, right, bottom}; break;
    case SKIN_BORDER_BOTTOMCORNER: extra = RECT{left, top, right, bottom - radius}; break;
    case SKIN_BORDER_LEFTCORNER: extra = RECT{left + radius, top, right, bottom}; break;
    case SKIN_BORDER_RIGHTCORNER: extra = RECT{left, top, right - radius, bottom}; break;
    default:
      return CreateRectRgn(left, top, right, bottom);
  }
  HRGN region = CreateRoundRectRgn(left, top, right + 1, bottom + 1, radius, radius);
  HRGN square = CreateRectRgnIndirect(&extra);
  // CombineRgn allows the target to be one of its sources and copies the shape, so the square can
  // be deleted afterwards.
  CombineRgn(region, region, square, RGN_OR);
  DeleteObject(square);
  return region;
}

// Builds a frame that follows the region's shape, with thicknesses l, t, r and b. What a shifted
// copy no longer covers is the edge on the sides it moved away from. For a 100x100 square and
// thickness 1, the shift by (1, 1) leaves column 0 and row 0, and the shift by (-1, -1) leaves
// column 99 and row 99. The region passed in is not changed and stays the caller's.
HRGN CreateOutlineRegion(int l, int t, int r, int b, HRGN region) {
  // CombineRgn needs an existing region as its target, so all three start out empty.
  HRGN result = CreateRectRgn(0, 0, 0, 0);
  HRGN moved = CreateRectRgn(0, 0, 0, 0);
  HRGN part = CreateRectRgn(0, 0, 0, 0);
  const POINT shifts[4] = {{l, t}, {-r, t}, {-r, -b}, {l, -b}};
  for (const POINT& shift : shifts) {
    // Each shift starts from the original again; otherwise the offsets would add up.
    CombineRgn(moved, region, nullptr, RGN_COPY);
    OffsetRgn(moved, shift.x, shift.y);
    CombineRgn(part, region, moved, RGN_DIFF);
    CombineRgn(result, result, part, RGN_OR);
  }
  DeleteObject(moved);
  DeleteObject(part);
  return result;
}

void DrawColorFill(HRGN clip, const SkinColorSource& record, CDC* dc, const RECT& rect) {
  ClipScope scope(dc->GetSafeHdc(), clip);
  const WORD* p = record.points;
  switch (record.type) {
    case SkinColorSource::kColor:
      // CLR_NONE stands for no fill and leaves the surface as it is.
      if (record.colors[0] != CLR_NONE) FillSolid(dc, rect, record.colors[0]);
      break;
    case SkinColorSource::kGradientV:
    case SkinColorSource::kGradientH:
      FillGradient(record.colors[0], record.colors[1], rect, dc,
                   record.type == SkinColorSource::kGradientV);
      break;
    case SkinColorSource::kImageColor:
      // A point outside the image paints nothing; without the test, GetImagePixel's CLR_INVALID
      // would be used as a colour.
      if (SampleInside(record.image, p[0], p[1])) {
        FillSolid(dc, rect, GetImagePixel(record.image, p[0], p[1]));
      }
      break;
    case SkinColorSource::kImageGradientV:
    case SkinColorSource::kImageGradientH:
      // Both ends must be inside the image, or the whole gradient is left out. The first point is
      // p[0], p[1] and the second p[2], p[3].
      if (SampleInside(record.image, p[0], p[1]) && SampleInside(record.image, p[2], p[3])) {
        FillGradient(GetImagePixel(record.image, p[0], p[1]),
                     GetImagePixel(record.image, p[2], p[3]), rect, dc,
                     record.type == SkinColorSource::kImageGradientV);
      }
      break;
    default:
      break;
  }
}

int DrawImagePart(CDC* dc, const CImage* image, int x, int y, int width, int height, int srcX,
                  int srcY, int srcWidth, int srcHeight) {
  if (!image || image->IsNull()) return 0;
  // Callers give an origin and a size, while StretchPart takes edges.
  RECT dst{x, y, x + width, y + height};
  RECT src{srcX, srcY, srcX + srcWidth, srcY + srcHeight};
  return image->StretchPart(dc->GetSafeHdc(), dst, src, AttributesOf(image)) ? 1 : 0;
}

int TileImagePart(CDC* dc, const CImage* image, const RECT& dest, const RECT& src) {
  if (!image || image->IsNull()) return 0;
  return image->TilePart(dc->GetSafeHdc(), dest, src, AttributesOf(image)) ? 1 : 0;
}

BOOL FillGradient(COLORREF first, COLORREF second, const RECT& rect, CDC* dc, bool vertical) {
  TRIVERTEX vertices[2];
  vertices[0].x = rect.left;
  vertices[0].y = rect.top;
  // Gradient vertices use 16-bit channels, so each 8-bit value moves into the high byte: 0x80
  // becomes 0x8000.
  vertices[0].Red = static_cast<COLOR16>(GetRValue(first) << 8);
  vertices[0].Green = static_cast<COLOR16>(GetGValue(first) << 8);
  vertices[0].Blue = static_cast<COLOR16>(GetBValue(first) << 8);
  vertices[1].x = rect.right;
  vertices[1].y = rect.bottom;
  vertices[1].Red = static_cast<COLOR16>(GetRValue(second) << 8);
  vertices[1].Green = static_cast<COLOR16>(GetGValue(second) << 8);
  vertices[1].Blue = static_cast<COLOR16>(GetBValue(second) << 8);
  // The mesh names the two vertices by index: 0 is the upper left corner and 1 the lower right.
  GRADIENT_RECT mesh{0, 1};
  return dc->GradientFill(vertices, 2, &mesh, 1,
                          vertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H);
}

// CLR_INVALID is returned for a missing image and, through GetPixel, for a point outside it, so
// callers that paint with the result must check the point first.
COLORREF GetImagePixel(const CImage* image, int x, int y) {
  if (!image || image->IsNull()) return CLR_INVALID;
  HDC dc = image->GetDC();
  COLORREF color = GetPixel(dc, x, y);
  // Pairs with the GetDC above, so nothing between the two may return early.
  image->ReleaseDC();
  return color;
}

// Target must be a different image from source, because it is destroyed before the pixels are
// read. Returns 0, with target untouched, when source is null.
int MakeGrayImage(const CImage& source, CImage& target) {
  if (source.IsNull()) return 0;
  const int width = source.GetWidth();
  const int height = source.GetHeight();
  target.Destroy();
  target.Create(width, height, source.GetBPP(),
                source.HasAlphaChannel() ? CImage::createAlphaChannel : 0);
  // Images here are always 32 bits per pixel: blue, green, red, alpha.
  const auto* from = static_cast<const BYTE*>(source.GetBits());
  auto* to = static_cast<BYTE*>(target.GetBits());
  for (int y = 0; y < height; ++y) {
    // Rows are found through each image's own pitch, in signed arithmetic, since the pitch of a
    // bottom-up bitmap is negative.
    const BYTE* in = from + static_cast<std::ptrdiff_t>(y) * source.GetPitch();
    BYTE* out = to + static_cast<std::ptrdiff_t>(y) * target.GetPitch();
    // The whole row is copied first, so the alpha byte is already in place and the loop below
    // rewrites just the three colour bytes.
    std::memcpy(out, in, static_cast<size_t>(width) * 4);
    for (int x = 0; x < width; ++x) {
      BYTE* pixel = out + x * 4;
      // A plain average without weighting: 30, 60 and 120 give 70. The sum is computed as int and
      // reaches at most 765, so it cannot overflow.
      BYTE mean = static_cast<BYTE>((pixel[0] + pixel[1] + pixel[2]) / 3);
      pixel[0] = pixel[1] = pixel[2] = mean;
    }
  }
  return 1;
}
