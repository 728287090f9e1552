/*
 * Classifies a client point by a fixed order of tests, without window calls or stored state. With
 * a visible skin border the corners come first, then the edges, then components, then the caption
 * band. A component beats the border in a fixed-size window, but loses to it in a sizable one.
 */
#include "frame/nc_hit_test.h"

#include <algorithm>

#include "platform/window/messages.h"

int NcHitTestCode(const NcHitInput& in) {
  const int x = in.point.x;
  const int y = in.point.y;
  if (!in.skinBorder) {
    if (in.componentHit || in.captionHeight == 0) return HTCLIENT;
    return y <= in.captionHeight ? HTCAPTION : HTCLIENT;
  }
  const int W = in.client.cx;
  const int H = in.client.cy;
  const RECT& b = in.borderWidths;
  // The comparisons include both ends: a radius of 4 and a thickness of 8 give gx = 8, so columns
  // 0 to 8 count as left.
  const int gx = std::max<int>(in.borderRadius, in.resizeThick.cx);
  const int gy = std::max<int>(in.borderRadius, in.resizeThick.cy);
  auto zone = [&](int code) { return in.sizable ? code : HTBORDER; };

  if (!in.sizable && in.componentHit) return HTCLIENT;
  // Distances from the left and top edges and, mirrored, from the last
  // column and row: every edge and corner answers over the same depth.
  const int fromRight = W - 1 - x;
  const int fromBottom = H - 1 - y;
  const bool left = x >= 0 && x <= gx;
  const bool right = fromRight >= 0 && fromRight <= gx;
  const bool top = y >= 0 && y <= gy;
  const bool bottom = fromBottom >= 0 && fromBottom <= gy;
  if (b.left && b.top && left && top) return zone(HTTOPLEFT);
  if (b.right && b.top && right && top) return zone(HTTOPRIGHT);
  if (b.left && b.bottom && left && bottom) return zone(HTBOTTOMLEFT);
  if (b.right && b.bottom && right && bottom) return zone(HTBOTTOMRIGHT);
  // The test for a nonzero width matters: with b.left at 0, column 0 would otherwise still answer
  // HTLEFT.
  if (b.left && x >= 0 && x <= b.left) return zone(HTLEFT);
  if (b.top && y >= 0 && y <= b.top) return zone(HTTOP);
  if (b.right && fromRight >= 0 && fromRight <= b.right) return zone(HTRIGHT);
  if (b.bottom && fromBottom >= 0 && fromBottom <= b.bottom) return zone(HTBOTTOM);
  if (in.componentHit) return HTCLIENT;
  if (in.captionHeight == 0) return HTCLIENT;
  if (y <= b.top + in.captionHeight) return HTCAPTION;
  return HTCLIENT;
}
