// Turning skin data into pixels: backgrounds in every style, border elements
// around a rectangle, foreground images, outline regions, colour records of
// component borders, and image helpers.
#pragma once

#include <memory>

#include "platform/base/win_types.h"

class CDC;
class CImage;
class CQVEFrameImage;
class CQVESkin;
struct SkinBackground;

// A colour record of a component border.
struct SkinColorSource {
  enum Type : int {
    kColor = 0,
    kGradientV = 1,
    kGradientH = 2,
    kImageColor = 3,
    kImageGradientV = 4,
    kImageGradientH = 5,
  };
  int type = kColor;
  // Type 0 uses the first colour; the gradients use both, first at the top
  // or left.
  COLORREF colors[2] = {CLR_NONE, CLR_NONE};
  // Sample points x1, y1, x2, y2 of the image types; 0xFFFF lies outside
  // every image.
  WORD points[4] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  CImage* image = nullptr;
  // Set when the record loaded its image from a file of its own.
  std::shared_ptr<CImage> ownImage;
};

// Paints `b` into `dest` in the background's style, `src` being the source
// rectangle in its image (normally its bound). 1 when something was drawn.
int DrawSkinBackground(const SkinBackground* b, CDC* dc, const RECT& dest, const RECT& src);

// Draws the skin's border elements (normal backgrounds) around `r`, skipping
// those outside `clip`. Returns the number of border elements.
int DrawBorderElements(const RECT& r, const CQVESkin* skin, CDC* dc, const RECT& clip);

// Draws a foreground image moved by (-dx, -dy); with a clip region the
// natural-size placement bits of the image apply.
int DrawFrameImage(HRGN clip, const CQVEFrameImage* image, CDC* dc, DWORD state,
                   const RECT& dest, int dx, int dy);

// The rounded clip of a foreground image with a region corner, or null.
HRGN GetFrameImageRegion(const CQVEFrameImage* image, int dx, int dy);

// The outline of a border style over (left, top, right, bottom) with corner
// size `radius`. The caller owns the region.
HRGN CreateCornerRegion(int style, int left, int top, int right, int bottom, int radius);

// The band along the edges of `region`, l, t, r, b pixels wide. The caller
// owns the region.
HRGN CreateOutlineRegion(int l, int t, int r, int b, HRGN region);

// Fills `rect` with a colour record, clipped to `clip` when given.
void DrawColorFill(HRGN clip, const SkinColorSource& record, CDC* dc, const RECT& rect);

// Draws the source rectangle of an image into the destination, stretched,
// honouring the image's colour key or alpha channel. 1 on success.
int DrawImagePart(CDC* dc, const CImage* image, int x, int y, int width, int height, int srcX,
                  int srcY, int srcWidth, int srcHeight);

// Fills `dest` with the source rectangle of an image repeated from the
// surface origin. 1 on success.
int TileImagePart(CDC* dc, const CImage* image, const RECT& dest, const RECT& src);

// Two-colour gradient over `rect`: first colour at the top (vertical) or
// left (horizontal).
BOOL FillGradient(COLORREF first, COLORREF second, const RECT& rect, CDC* dc, bool vertical);

// The colour of an image pixel, CLR_INVALID outside the image.
COLORREF GetImagePixel(const CImage* image, int x, int y);

// A grey copy of `source` into `target`; 0 when the source has no bitmap.
int MakeGrayImage(const CImage& source, CImage& target);
