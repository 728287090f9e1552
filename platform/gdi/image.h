// Images: a 32-bit bitmap with its size, pitch, pixels, an alpha flag and a
// transparent colour word, loaded from PNG data, with its own memory DC on
// demand and the scaled, tiled, alpha and colour-keyed drawing the skins
// need.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/gdi/dc.h"

// How an image's pixels are read when it is drawn.
struct ImageDrawAttributes {
  enum class Pixels {
    kOpaque,    // colour channels only, every pixel opaque
    kAlpha,     // per-pixel alpha honoured
    kColorKey,  // opaque, except pixels matching colorKey, which are left out
  };
  Pixels pixels = Pixels::kOpaque;
  // Compared with a pixel's red in bits 16-23, green in 8-15 and blue in
  // 0-7, the order of a 32-bit ARGB colour: a COLORREF (red in the low
  // byte) passed unchanged therefore matches the colour with red and blue
  // exchanged. Bits 24-31 are ignored.
  DWORD colorKey = 0;
};

class CImage {
 public:
  static constexpr DWORD createAlphaChannel = 0x01;

  CImage() = default;
  ~CImage();
  CImage(const CImage&) = delete;
  CImage& operator=(const CImage&) = delete;

  // A zero-filled image; only 32 bits per pixel are made. With
  // createAlphaChannel the image is marked as having an alpha channel.
  BOOL Create(int width, int height, int bitsPerPixel, DWORD flags = 0);
  // The same, at the device scale of `dc` (see CreateCompatibleBitmap): an
  // off-screen image to draw on for that DC. Width and height stay logical;
  // the bits hold device pixels.
  BOOL CreateFor(HDC dc, int width, int height, int bitsPerPixel, DWORD flags = 0);
  // PNG data, from memory or a file. A file name may use '\' or '/' as the
  // separator. The image has an alpha channel when the PNG has one. TRUE on
  // success; on failure the image is null.
  BOOL LoadFromMemory(const void* data, std::size_t size);
  BOOL Load(const WCHAR* fileName);
  // The pixels of `source`, shared rather than copied, with their alpha
  // flag; the transparent colour starts at -1. For images only read from
  // (skin art): drawing into either one changes both. FALSE when `source`
  // is null.
  BOOL Share(const CImage& source);
  // PNG data of the same picture at `scale` times the density (`scale`
  // times the image's width and height in pixels), drawn in place of the
  // image's own pixels on DCs at that scale or finer, so art stays sharp on
  // a scaled display. It is decoded the first time it is drawn that way (a
  // display at scale 1 never decodes it) and shared with images that Share
  // this one. Pixel reads (GetPixel, GetBits, the image's DC) keep to the
  // image's own pixels, so colours, shapes and hit tests taken from the art
  // are the same at every scale. Data of the wrong size is never drawn.
  // The data is read where it lies: it must outlive the image and its
  // shares (the program's resources do).
  void SetDenserPixels(const void* data, std::size_t size, int scale);
  // Writes the image as a PNG file with its alpha channel.
  BOOL Save(const WCHAR* fileName) const;
  void Destroy();
  bool IsNull() const { return m_hBitmap == nullptr; }

  // Takes over a bitmap (its alpha flag comes with it; the transparent
  // colour starts at -1) and gives it up again.
  void Attach(HBITMAP bitmap);
  HBITMAP Detach();
  // Detaches `source`'s bitmap and attaches it here, its denser pixels with
  // it; `source` is left null.
  void TakeOver(CImage& source);
  operator HBITMAP() const { return m_hBitmap; }

  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  int GetBPP() const { return IsNull() ? 0 : 32; }
  // Bytes from one row of device pixels to the next; rows are stored top
  // row first.
  int GetPitch() const { return m_pitch; }
  void* GetBits();
  const void* GetBits() const;
  void* GetPixelAddress(int x, int y);
  // The colour of a pixel (colour channels divided by alpha), CLR_INVALID
  // outside the image.
  COLORREF GetPixel(int x, int y) const;
  bool HasAlphaChannel() const { return m_hasAlpha; }

  LONG GetTransparentColor() const { return m_transparentColor; }
  // Returns the previous word.
  LONG SetTransparentColor(LONG color);

  // A memory DC with the image's bitmap selected, shared by nested users:
  // each GetDC is matched by a ReleaseDC, and the last release ends it.
  HDC GetDC() const;
  void ReleaseDC() const;

  // Draws source rectangle `src` of the image into `dst` (logical
  // coordinates of `dc`), scaled with smooth interpolation that reads no
  // pixel outside `src`: the edges of `src` are extended, never those of
  // its neighbours. FALSE when the image is null or `src` does not meet it.
  BOOL StretchPart(HDC dc, const RECT& dst, const RECT& src,
                   const ImageDrawAttributes& attributes) const;
  // Fills `dst` with copies of source rectangle `src` laid edge to edge,
  // the first copy's corner at the surface origin (device 0, 0), so
  // neighbouring fills continue one pattern.
  BOOL TilePart(HDC dc, const RECT& dst, const RECT& src,
                const ImageDrawAttributes& attributes) const;

 private:
  struct DenserPixels;

  void TakeBitmap(HBITMAP bitmap);
  // The bitmap to draw from on a DC at `dcScale`: the denser pixels when
  // they suit it, else the image's own.
  HBITMAP BitmapToDrawAt(int dcScale) const;

  HBITMAP m_hBitmap = nullptr;
  int m_width = 0;
  int m_height = 0;
  int m_pitch = 0;
  int m_scale = 1;
  bool m_hasAlpha = false;
  LONG m_transparentColor = -1;
  mutable HDC m_dc = nullptr;
  mutable HGDIOBJ m_previousBitmap = nullptr;
  mutable int m_dcUses = 0;
  std::shared_ptr<DenserPixels> m_denser;
};
