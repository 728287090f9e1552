/*
 * Resolves a skin rectangle against an area by treating the horizontal and vertical axes
 * separately with the same rule. Each axis works from two readings of the coordinates, one in the
 * actual area and one in the designed basis, and the anchor bits choose how they combine.
 */
#include "components/placement.h"

namespace {

// One axis of the rule. `lo`/`hi` are the two coordinates, `extent` the
// area's size along the axis, `basis` the designed size.
void PlaceAxis(bool anchorLow, bool anchorHigh, bool fixed, int lo, int hi, int extent, int basis,
               int* outLo, int* outHi) {
  // A coordinate of -1 is the far edge itself: 200 in an extent of 200, 100 in a basis of 100.
  // With those sizes, 10 to 90 becomes 10 to 190 with both anchors, 110 to 190 with only the high
  // one, and 60 to 140, centred, with none.
  const int posLo = lo < 0 ? extent + lo + 1 : lo;
  const int posHi = hi < 0 ? extent + hi + 1 : hi;
  const int basLo = lo < 0 ? basis + lo + 1 : lo;
  const int basHi = hi < 0 ? basis + hi + 1 : hi;
  if (fixed) {
    *outLo = posLo;
    *outHi = posHi;
  } else if (anchorLow && anchorHigh) {
    *outLo = posLo;
    *outHi = extent - (basis - basHi);
  } else if (anchorLow) {
    *outLo = posLo;
    *outHi = posHi;
  } else if (anchorHigh) {
    *outHi = extent - (basis - basHi);
    *outLo = *outHi - (basHi - basLo);
  } else {
    const int length = basHi - basLo;
    *outLo = (extent - length) / 2;
    *outHi = *outLo + length;
  }
}

}  // namespace

bool PlaceRect(DWORD flags, int bw, int bh, const RECT& r, const RECT& area, RECT* placed,
               SIZE* size) {
  if (r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0) {
    if (placed) *placed = RECT{area.left, area.top, area.left, area.top};
    if (size) *size = SIZE{0, 0};
    return false;
  }
  const int w = RectWidth(area);
  const int h = RectHeight(area);
  const bool fixed = (flags & kPlaceFixed) != 0;
  RECT out;
  PlaceAxis(flags & kPlaceAnchorLeft, flags & kPlaceAnchorRight, fixed, r.left, r.right, w, bw, &out.left,
            &out.right);
  PlaceAxis(flags & kPlaceAnchorTop, flags & kPlaceAnchorBottom, fixed, r.top, r.bottom, h, bh, &out.top,
            &out.bottom);
  // The size is worked out before the placed rectangle is written, because callers pass the same
  // object as input and output.
  if (size) {
    auto basis = [](int v, int extent) { return v < 0 ? extent + v + 1 : v; };
    *size = SIZE{basis(r.right, bw) - basis(r.left, bw), basis(r.bottom, bh) - basis(r.top, bh)};
  }
  if (placed) *placed = MoveRect(out, area.left, area.top);
  return true;
}
