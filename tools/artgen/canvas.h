// Drawing helpers shared by the artwork painters: an ARGB surface that saves
// itself as PNG, rounded shapes, gradients, Pango text and a seeded random
// source, so that every run of the generator writes the same pixels.
#pragma once

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdint>
#include <string>

namespace artgen {

struct Rgba {
  double r, g, b, a;
};

// 0-255 channels, alpha 0-1.
Rgba Rgb(int r, int g, int b, double a = 1.0);
Rgba Mix(const Rgba& from, const Rgba& to, double t);

// The scale every canvas is made at from now on: 1 paints `name.png`, 2 paints
// `name@2x.png` with twice the pixels on each axis and the same layout, for
// displays at twice the density. Painters draw in logical units either way.
void SetCanvasScale(int scale);

class Canvas {
 public:
  Canvas(int width, int height);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  cairo_t* cr() const { return m_cr; }
  cairo_surface_t* surface() const { return m_surface; }
  int width() const { return m_width; }
  int height() const { return m_height; }
  // Device pixels per logical pixel on each axis.
  int scale() const { return m_scale; }

  // Writes the surface to dir/name, `name@2x.png` for `name.png` at scale 2
  // (after dir/name itself: the denser art is made to show in the same
  // logical pixels as it); returns false (and prints why) on failure.
  bool Save(const std::string& dir, const std::string& name) const;

 private:
  int m_width;
  int m_height;
  int m_scale;
  cairo_surface_t* m_surface;
  cairo_t* m_cr;
};

void SetSource(cairo_t* cr, const Rgba& c);
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void LinearV(cairo_t* cr, double y0, double y1, const Rgba& top, const Rgba& bottom);
void RadialGlow(cairo_t* cr, double cx, double cy, double radius, const Rgba& centre);

enum class Align { kLeft, kCenter, kRight };

struct TextStyle {
  std::string family = "WenQuanYi Micro Hei";
  double px = 12;
  bool bold = false;
  double letter_spacing = 0;  // pixels between characters
  Rgba color{1, 1, 1, 1};
};

// Lays the text out on one line; the returned size is its logical extent.
struct TextSize {
  double width, height;
};
TextSize MeasureText(cairo_t* cr, const std::string& text, const TextStyle& style);
// Draws the text with its logical box aligned inside (x, y, w, h), vertically centred.
void DrawText(cairo_t* cr, const std::string& text, const TextStyle& style,
              double x, double y, double w, double h, Align align);
// Adds the text outline at (x, y) (top-left of the logical box) to the current path.
void TextPath(cairo_t* cr, const std::string& text, const TextStyle& style, double x, double y);

// xorshift64*: the same sequence on every platform and library.
class Random {
 public:
  explicit Random(uint64_t seed) : m_state(seed ? seed : 0x9E3779B97F4A7C15ull) {}
  double Next();  // [0, 1)
  double Range(double lo, double hi) { return lo + (hi - lo) * Next(); }

 private:
  uint64_t m_state;
};

// Gaussian blur of the alpha-premultiplied surface, in place (three box
// passes); the radius is in logical pixels.
void BlurSurface(cairo_surface_t* surface, double radius);

}  // namespace artgen
