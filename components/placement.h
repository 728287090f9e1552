// The placement rule shared by components, text areas, foreground images and
// skin-element rectangles: a skin rectangle with anchor bits, resolved
// against a parent area and the size the rectangle was designed for.
#pragma once

#include "platform/base/win_types.h"
#include "skin/skin_values.h"

// Dock bits of a placement word.
constexpr DWORD kPlaceDockMask = 0xF00;

// Places `r` (negative coordinates count from the far edge) inside `area`
// whose contents were laid out for a basis of bw x bh. Writes the placed
// rectangle and the size the rectangle has in the basis. A rectangle of four
// zeros has no placement: it becomes an empty rectangle at the area's
// origin and the result is false.
bool PlaceRect(DWORD flags, int bw, int bh, const RECT& r, const RECT& area, RECT* placed,
               SIZE* size);

inline int RectWidth(const RECT& r) { return r.right - r.left; }
inline int RectHeight(const RECT& r) { return r.bottom - r.top; }
inline bool RectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
inline RECT MoveRect(const RECT& r, int dx, int dy) {
  return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}
inline bool RectsIntersect(const RECT& a, const RECT& b) {
  return !RectEmpty(a) && !RectEmpty(b) && a.left < b.right && b.left < a.right &&
         a.top < b.bottom && b.top < a.bottom;
}
// The top-left corner that centres a w x h rectangle in `area`.
inline POINT CentredIn(const RECT& area, int w, int h) {
  return POINT{area.left + (RectWidth(area) - w) / 2, area.top + (RectHeight(area) - h) / 2};
}
inline bool PointInRect(const RECT& r, int x, int y) { return PtInRect(&r, POINT{x, y}) != 0; }
