// The non-client hit-test table of a skinned window: resize zones from the
// skin border, the caption band, and components that keep the client code.
#pragma once

#include "platform/base/win_types.h"

struct NcHitInput {
  POINT point;          // client coordinates
  SIZE client;          // client width and height
  bool skinBorder;      // the window has a skin and its border is visible
  RECT borderWidths;    // skin border widths (left, top, right, bottom)
  int borderRadius;     // skin border radius
  SIZE resizeThick;     // minimum size of the corner zones
  bool sizable;         // WS_THICKFRAME
  bool componentHit;    // a component lies under the point
  int captionHeight;
};

// The hit code for the point (HTCLIENT, HTCAPTION, a resize code or HTBORDER).
int NcHitTestCode(const NcHitInput& in);
