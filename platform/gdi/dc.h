// Device contexts: drawing state over a 32-bit surface (a bitmap selected
// into a memory DC, or a window's backing surface) and the drawing calls.
//
// Coordinates given to drawing calls are logical: the device position is
// the logical one plus the viewport origin. Clip regions are in device
// coordinates, as the calls this stands in for define them. Fills, lines,
// gradients and text write opaque pixels; images keep their own alpha.
#pragma once

#include <string>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/font.h"
#include "platform/gdi/gdi_object.h"
#include "platform/gdi/region.h"

// A memory DC with a 1 x 1 monochrome bitmap selected, ready for a bitmap
// of its own. `compatible` may be null.
HDC CreateCompatibleDC(HDC compatible);
BOOL DeleteDC(HDC dc);

// Saves the drawing state (selected objects, colours, modes, viewport,
// clip, current position); returns the new save depth or 0.
int SaveDC(HDC dc);
// Restores the state saved at depth `saved`, or, when negative, that many
// levels back (-1 is the most recent).
BOOL RestoreDC(HDC dc, int saved);

// Selects a pen, brush, font or bitmap and returns the one it replaces;
// selecting a region is SelectClipRgn and returns its region type.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC dc, UINT type);

COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);

BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL GetViewportOrgEx(HDC dc, POINT* origin);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* previous);

int GetDeviceCaps(HDC dc, int index);

// Clipping. A DC starts without a clip region (everything is drawable).
// SelectClipRgn copies the region (null removes the clip);
// ExtSelectClipRgn combines the region with the current clip, an absent
// clip counting as the whole surface. GetClipRgn returns 1 and copies the
// clip, 0 when there is none. The rectangle calls take logical
// coordinates. Each returns the type of the resulting clip region.
int SelectClipRgn(HDC dc, HRGN region);
int ExtSelectClipRgn(HDC dc, HRGN region, int mode);
int GetClipRgn(HDC dc, HRGN region);
int GetClipBox(HDC dc, RECT* rect);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);

// A brush handle may also be a system colour index plus one.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush);

// One-pixel lines with the selected pen; the end point is not drawn.
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
BOOL LineTo(HDC dc, int x, int y);

// The colour of a pixel (its colour channels divided by its alpha), or
// CLR_INVALID outside the surface or the clip.
COLORREF GetPixel(HDC dc, int x, int y);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);

// Copies a rectangle between surfaces. SRCCOPY replaces the destination
// pixels (alpha included); SRCAND and SRCINVERT combine the 32-bit pixel
// words bit by bit.
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY,
            DWORD rop);
// Sets a rectangle to zero (BLACKNESS), inside the clip.
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);

// Rectangles shaded from the colour of their upper-left vertex to that of
// their lower-right one, left to right (GRADIENT_FILL_RECT_H) or top to
// bottom (GRADIENT_FILL_RECT_V). `mesh` is an array of GRADIENT_RECT.
BOOL GradientFill(HDC dc, const TRIVERTEX* vertices, ULONG vertexCount, const void* mesh,
                  ULONG meshCount, ULONG mode);

// The menu check mark and sub-menu arrow, black on white, as the
// monochrome masks menus combine with their colours.
BOOL DrawFrameControl(HDC dc, RECT* rect, UINT type, UINT state);

class CDC {
 public:
  CDC() = default;
  // Deletes the device context it still holds.
  virtual ~CDC();
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  // The CDC attached to `dc`, or a wrapper that lives as long as the
  // device context; null for a null handle.
  static CDC* FromHandle(HDC dc);

  HDC GetSafeHdc() const { return m_hDC; }
  operator HDC() const { return m_hDC; }
  // Attach makes `dc` both the output and the attribute context.
  BOOL Attach(HDC dc);
  HDC Detach();

  BOOL CreateCompatibleDC(CDC* dc);
  BOOL DeleteDC();
  int SaveDC();
  BOOL RestoreDC(int saved);

  CPen* SelectObject(CPen* pen);
  CBrush* SelectObject(CBrush* brush);
  CFont* SelectObject(CFont* font);
  CBitmap* SelectObject(CBitmap* bitmap);
  int SelectObject(CRgn* region);
  HGDIOBJ SelectObject(HGDIOBJ object);
  CGdiObject* SelectStockObject(int index);
  CFont* GetCurrentFont() const;

  COLORREF SetTextColor(COLORREF color);
  COLORREF GetTextColor() const;
  COLORREF SetBkColor(COLORREF color);
  COLORREF GetBkColor() const;
  int SetBkMode(int mode);
  int GetBkMode() const;

  POINT SetViewportOrg(int x, int y);
  POINT SetViewportOrg(POINT origin);
  POINT OffsetViewportOrg(int dx, int dy);
  POINT GetViewportOrg() const;

  int SelectClipRgn(CRgn* region);
  int SelectClipRgn(CRgn* region, int mode);
  int GetClipBox(RECT* rect) const;
  int IntersectClipRect(int left, int top, int right, int bottom);
  int IntersectClipRect(const RECT* rect);
  int ExcludeClipRect(int left, int top, int right, int bottom);
  int ExcludeClipRect(const RECT* rect);

  void FillRect(const RECT* rect, CBrush* brush);
  // Leaves the background colour set to `color`, as the class it stands in
  // for does.
  void FillSolidRect(const RECT* rect, COLORREF color);
  void FillSolidRect(int x, int y, int width, int height, COLORREF color);
  BOOL FillRgn(CRgn* region, CBrush* brush);
  POINT MoveTo(int x, int y);
  POINT MoveTo(POINT point);
  BOOL LineTo(int x, int y);
  BOOL LineTo(POINT point);
  COLORREF GetPixel(int x, int y) const;
  COLORREF GetPixel(POINT point) const;
  COLORREF SetPixel(int x, int y, COLORREF color);
  BOOL BitBlt(int x, int y, int width, int height, CDC* src, int srcX, int srcY, DWORD rop);
  BOOL PatBlt(int x, int y, int width, int height, DWORD rop);
  BOOL GradientFill(const TRIVERTEX* vertices, ULONG vertexCount, const void* mesh,
                    ULONG meshCount, ULONG mode);
  BOOL DrawFrameControl(RECT* rect, UINT type, UINT state);
  BOOL DrawIcon(int x, int y, HICON icon);
  BOOL DrawIcon(POINT point, HICON icon);

  int DrawText(const WCHAR* text, int length, RECT* rect, UINT format);
  int DrawText(const std::u16string& text, RECT* rect, UINT format);
  SIZE GetTextExtent(const WCHAR* text, int length) const;
  SIZE GetTextExtent(const std::u16string& text) const;

  HDC m_hDC = nullptr;
  HDC m_hAttribDC = nullptr;
};
