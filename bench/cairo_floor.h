// The floor of a repaint: what any cairo program pays to fill an off-screen
// image and copy it to the window's, on image surfaces of the window's size
// and format.
#pragma once

#include <cairo.h>

class CairoFloor {
 public:
  CairoFloor(int width, int height)
      : m_window(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
        m_memory(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {}
  ~CairoFloor() {
    cairo_surface_destroy(m_memory);
    cairo_surface_destroy(m_window);
  }
  CairoFloor(const CairoFloor&) = delete;
  CairoFloor& operator=(const CairoFloor&) = delete;

  // The off-screen image filled, the least a repaint that is not shown yet
  // costs.
  void Fill() {
    cairo_t* cr = cairo_create(m_memory);
    cairo_set_source_rgb(cr, 18 / 255.0, 24 / 255.0, 38 / 255.0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(m_memory);
  }

  void FillAndCopy() {
    Fill();
    cairo_t* cr = cairo_create(m_window);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, m_memory, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(m_window);
  }
  const unsigned char* Pixels() { return cairo_image_surface_get_data(m_window); }

 private:
  cairo_surface_t* m_window;
  cairo_surface_t* m_memory;
};
