/*
 * Turns a point and a window's measurements into a hit code through an ordered list of tests, in
 * which the first match wins.
 */
#include "frame/nc_hit_test.h"

#include <algorithm>

#include "platform/messages.h"

int NcHitTestCode(const NcHitInput& in) {
  const int x = in.point.x;
  const int y = in.point.y;
  // Without a visible skin border there are no resize zones, and the border fields are not read.
  if (!in.skinBorder) {
    if (in.componentHit || in.captionHeight == 0) return HTCLIENT;
    return y <= in.captionHeight ? HTCAPTION : HTCLIENT;
  }
  const int W = in.client.cx;
  const int H = in.client.cy;
  const RECT& b = in.borderWidths;
  // Corners are as large as the bigger of radius and resize thickness: radius 6 and thickness 10
  // give 10.
  const int gx = std::max<int>(in.borderRadius, in.resizeThick.cx);
  const int gy = std::max<int>(in.borderRadius, in.resizeThick.cy);
  auto zone = [&](int code) { return in.sizable ? code : HTBORDER; };

  // In a fixed-size window a component wins even over the border; in a sizable one the resize
  // zones come first.
  if (!in.sizable && in.componentHit) return HTCLIENT;
  if (b.left && b.top && x >= 0 && x <= gx && y >= 0 && y <= gy) return zone(HTTOPLEFT);
  if (b.right && b.top && x >= W - gx && x <= W && y >= 0 && y <= gy) return zone(HTTOPRIGHT);
  if (b.left && b.bottom && x >= 0 && x <= gx && y >= H - gy && y <= H)
    return zone(HTBOTTOMLEFT);
  if (b.right && b.bottom && x >= W - gx && x <= W && y >= H - gy && y <= H)
    return zone(HTBOTTOMRIGHT);
  if (b.left && x >= 0 && x <= b.left) return zone(HTLEFT);
  if (b.top && y >= 0 && y <= b.top) return zone(HTTOP);
  if (b.right && x >= W - b.right && x <= W) return zone(HTRIGHT);
  if (b.bottom && y >= H - b.bottom && y <= H) return zone(HTBOTTOM);
  if (in.componentHit) return HTCLIENT;
  if (in.captionHeight == 0) return HTCLIENT;
  // The caption band starts below the top border: with border 4 and height 30, y up to 34 drags
  // the window.
  if (y <= b.top + in.captionHeight) return HTCAPTION;
  return HTCLIENT;
}
