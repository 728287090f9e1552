// Icons: 32-bit images with alpha, made from a bitmap and drawn scaled.
#pragma once

#include "platform/gdi/gdi.h"

struct ICONINFO {
  BOOL fIcon = TRUE;
  DWORD xHotspot = 0;
  DWORD yHotspot = 0;
  HBITMAP hbmMask = nullptr;
  HBITMAP hbmColor = nullptr;
};

// A copy of the colour bitmap becomes the icon; its alpha gives the shape.
// Bitmaps here always carry alpha, so the mask is not consulted.
HICON CreateIconIndirect(const ICONINFO* info);
BOOL DestroyIcon(HICON icon);

// Draws the icon at (x, y) in `width` x `height` (0 means the icon's own
// size, or the system icon size with DI_DEFAULTSIZE), blended with alpha.
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step,
                HBRUSH flickerFree, UINT flags);
// DrawIconEx at the system icon size (SM_CXICON x SM_CYICON, 32 x 32).
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
