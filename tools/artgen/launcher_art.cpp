// The launcher's 760 x 460 artwork. The window is drawn with per-pixel alpha,
// so the image is its shape: an opaque body from y 30 down with rounded top
// corners, and above it only the hero planet and its glow, which rise out of
// the window's top edge. The header band (30-140) carries the title and sits
// behind the platform buttons (y 93-118) and the caption buttons (y 51-83);
// the lower part (140-460) is the login area, whose right 416 pixels lie
// under the login view.
#include <cmath>

#include "tools/artgen/artgen.h"
#include "tools/artgen/canvas.h"

namespace artgen {
namespace {

// Canvas takes whole pixels, so the two sizes are ints, while the layout positions are doubles
// that feed cairo directly.
constexpr int kWidth = 760;
constexpr int kHeight = 460;
constexpr double kBodyTop = 30;
constexpr double kHeaderBottom = 140;
// Works out to 344. PaintLoginBackdrop fills from here to the right edge and PaintTexts ends its
// bottom shading here, so the two areas meet without overlapping.
constexpr double kLoginLeft = kWidth - 416;

// The opaque body, shrunk by `inset` on every side (0.5 strokes a crisp outline).
void BodyPath(cairo_t* cr, double inset) {
  const double r = 8, left = inset, right = kWidth - inset;
  const double top = kBodyTop + inset, bottom = kHeight - inset;
  // Starting from an empty path keeps anything left on the context out of the clip or the outline.
  // The arcs run clockwise on screen because y grows downwards: the first turns from the left side
  // to the top, the second from the top to the right side. The bottom corners stay square.
  cairo_new_path(cr);
  cairo_move_to(cr, left, bottom);
  cairo_line_to(cr, left, top + r);
  cairo_arc(cr, left + r, top + r, r, M_PI, 1.5 * M_PI);
  cairo_line_to(cr, right - r, top);
  cairo_arc(cr, right - r, top + r, r, 1.5 * M_PI, 2 * M_PI);
  cairo_line_to(cr, right, bottom);
  cairo_close_path(cr);
}

void PaintSky(cairo_t* cr) {
  // The gradient spans the body only, so the 0.42 stop, the lightest tone, falls at y 30 + 0.42 *
  // 430, about 211. The paint call has no shape of its own and relies on the clip that
  // PaintLauncherArt sets.
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, kBodyTop, 0, kHeight);
  cairo_pattern_add_color_stop_rgb(sky, 0, 0.05, 0.06, 0.17);
  cairo_pattern_add_color_stop_rgb(sky, 0.42, 0.10, 0.08, 0.25);
  cairo_pattern_add_color_stop_rgb(sky, 1, 0.02, 0.03, 0.09);
  cairo_set_source(cr, sky);
  cairo_paint(cr);
  cairo_pattern_destroy(sky);
}

// Clouds of glowing gas along two bands, blurred and added onto the sky.
void PaintNebula(cairo_t* cr) {
  // The gas gets its own surface so that the blur softens it alone and leaves the sky already on
  // `cr` untouched.
  Canvas gas(kWidth, kHeight);
  cairo_t* g = gas.cr();
  // The seed is fixed and the draws are taken in sequence, so adding, removing or moving one call
  // changes every blob after it.
  Random rnd(2024);
  struct Band {
    double x0, y0, x1, y1, spread;
    Rgba colour;
    int blobs;
  };
  const Band bands[] = {
      {-40, 420, 560, 60, 70, Rgb(196, 64, 170), 90},
      {260, 470, 800, 150, 80, Rgb(40, 150, 230), 90},
      {120, 250, 700, 330, 50, Rgb(110, 70, 220), 60},
  };
  for (const Band& band : bands) {
    for (int i = 0; i < band.blobs; ++i) {
      // `t` picks a point on the band's centre line and the two spreads scatter it around that
      // point. For the first band, t = 0.5 gives (260, 240), moved by up to 70 pixels each way.
      const double t = rnd.Next();
      const double x = band.x0 + (band.x1 - band.x0) * t + rnd.Range(-band.spread, band.spread);
      const double y = band.y0 + (band.y1 - band.y0) * t + rnd.Range(-band.spread, band.spread);
      Rgba c = band.colour;
      // Each blob is nearly transparent; the gas becomes visible where many of them overlap.
      c.a = rnd.Range(0.04, 0.11);
      RadialGlow(g, x, y, rnd.Range(30, 120), c);
    }
  }
  // A few warm hot spots where the bands cross.
  RadialGlow(g, 420, 235, 90, Rgb(255, 150, 190, 0.16));
  RadialGlow(g, 250, 200, 70, Rgb(255, 120, 200, 0.12));
  // The blur has to follow the last glow and come before the surface is used as a source, or hard
  // blob edges would reach the picture.
  BlurSurface(gas.surface(), 8);

  cairo_save(cr);
  // Adding lets the gas only brighten the sky, never cover it. The surrounding save and restore
  // bring the normal operator back, which the dark lanes below need in order to darken.
  cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
  cairo_set_source_surface(cr, gas.surface(), 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);

  // Dark dust lanes give the gas some structure.
  Random dust(77);
  for (int i = 0; i < 26; ++i) {
    // The lanes follow a line from (60, 360) up to (620, 100), rising to the right like the first
    // gas band; t = 0.5 lands near (340, 230) before the scatter.
    const double t = dust.Next();
    RadialGlow(cr, 60 + 560 * t + dust.Range(-40, 40), 360 - 260 * t + dust.Range(-30, 30),
               dust.Range(20, 60), Rgb(4, 4, 14, 0.28));
  }
}

void PaintStars(cairo_t* cr) {
  Random rnd(7);
  const Rgba tints[] = {Rgb(255, 255, 255), Rgb(200, 220, 255), Rgb(255, 236, 200)};
  for (int i = 0; i < 760; ++i) {
    const double x = rnd.Range(0, kWidth);
    const double y = rnd.Range(0, kHeight);
    // The cast cuts a draw of 0 up to just under 3 down to index 0, 1 or 2, so the lookup depends
    // on Range staying below its upper bound.
    Rgba c = tints[static_cast<int>(rnd.Range(0, 3))];
    c.a = rnd.Range(0.25, 0.95);
    SetSource(cr, c);
    cairo_arc(cr, x, y, rnd.Range(0.3, 0.95), 0, 2 * M_PI);
    cairo_fill(cr);
  }
  // Bright stars with a halo and four-point flare.
  for (int i = 0; i < 16; ++i) {
    const double x = rnd.Range(10, kWidth - 10);
    // Bright stars keep away from the edges, whereas the small ones above are scattered over the
    // whole canvas and the body clip drops those above y 30.
    const double y = rnd.Range(kBodyTop + 8, kHeight - 40);
    Rgba c = tints[static_cast<int>(rnd.Range(0, 3))];
    const double size = rnd.Range(4, 11);
    c.a = 0.55;
    RadialGlow(cr, x, y, size, c);
    for (int k = 0; k < 2; ++k) {
      // The first pass draws the horizontal arm of the flare and the second the vertical one. The
      // gradient has the same end points as the stroke, so each arm fades to nothing at its tips;
      // a size of 10 reaches 16 pixels either way.
      cairo_pattern_t* p = k == 0 ? cairo_pattern_create_linear(x - size * 1.6, y, x + size * 1.6, y)
                                  : cairo_pattern_create_linear(x, y - size * 1.6, x, y + size * 1.6);
      cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, 0);
      cairo_pattern_add_color_stop_rgba(p, 0.5, c.r, c.g, c.b, 0.9);
      cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
      cairo_set_source(cr, p);
      cairo_set_line_width(cr, 0.8);
      if (k == 0) {
        cairo_move_to(cr, x - size * 1.6, y);
        cairo_line_to(cr, x + size * 1.6, y);
      } else {
        cairo_move_to(cr, x, y - size * 1.6);
        cairo_line_to(cr, x, y + size * 1.6);
      }
      cairo_stroke(cr);
      cairo_pattern_destroy(p);
    }
    SetSource(cr, Rgb(255, 255, 255));
    cairo_arc(cr, x, y, 1.1, 0, 2 * M_PI);
    cairo_fill(cr);
  }
}

// The great planet whose limb curves along the bottom of the scene.
void PaintHorizon(cairo_t* cr) {
  // The centre lies far below the canvas, so only the top of the disc shows. The limb peaks at y
  // 340 above x 170, meets the left edge near y 362 and leaves through the bottom near x 549.
  const double cx = 170, cy = 1000, r = 660;
  // Atmosphere: a wide soft glow and a thin bright rim.
  cairo_pattern_t* air = cairo_pattern_create_radial(cx, cy, r - 4, cx, cy, r + 34);
  cairo_pattern_add_color_stop_rgba(air, 0, 0.45, 0.85, 1.0, 0.75);
  cairo_pattern_add_color_stop_rgba(air, 0.18, 0.35, 0.70, 1.0, 0.35);
  cairo_pattern_add_color_stop_rgba(air, 1, 0.20, 0.40, 0.90, 0);
  cairo_set_source(cr, air);
  // The whole disc is filled, not just a ring, because the ground painted next covers everything
  // inside radius `r`. The gradient starts 4 pixels inside the limb so that no gap shows between
  // the two.
  cairo_arc(cr, cx, cy, r + 34, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(air);

  cairo_pattern_t* ground = cairo_pattern_create_radial(cx + 120, cy - r, 10, cx, cy, r);
  cairo_pattern_add_color_stop_rgb(ground, 0, 0.16, 0.36, 0.58);
  cairo_pattern_add_color_stop_rgb(ground, 0.12, 0.07, 0.17, 0.32);
  cairo_pattern_add_color_stop_rgb(ground, 1, 0.01, 0.02, 0.06);
  cairo_set_source(cr, ground);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(ground);

  // Twilight, wisps and lights are all held inside the planet by this clip, so their random
  // positions need no check against the limb.
  cairo_save(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_clip(cr);
  // Twilight: the air just inside the limb scatters the light of the sun.
  cairo_pattern_t* dusk = cairo_pattern_create_radial(cx, cy, r - 46, cx, cy, r);
  cairo_pattern_add_color_stop_rgba(dusk, 0, 0.2, 0.5, 0.9, 0);
  cairo_pattern_add_color_stop_rgba(dusk, 1, 0.35, 0.7, 1.0, 0.32);
  cairo_set_source(cr, dusk);
  cairo_paint(cr);
  cairo_pattern_destroy(dusk);
  // Thin cloud wisps.
  Random rnd(31);
  for (int i = 0; i < 10; ++i) {
    const double y = rnd.Range(356, 450);
    const double x = rnd.Range(-60, 700);
    SetSource(cr, Rgb(140, 200, 255, rnd.Range(0.02, 0.05)));
    // The ellipse is a unit circle under a scaled matrix. Restoring before the fill is harmless
    // because the path keeps its transformed points, and the colour survives because it was set
    // before the save.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, rnd.Range(-0.06, 0.06));
    cairo_scale(cr, rnd.Range(50, 120), rnd.Range(2, 4));
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_fill(cr);
  }
  // City lights in clusters on the night side.
  for (int c = 0; c < 9; ++c) {
    const double ccx = rnd.Range(10, 700);
    const double ccy = rnd.Range(372, 456);
    const int n = static_cast<int>(rnd.Range(10, 26));
    for (int i = 0; i < n; ++i) {
      const double x = ccx + rnd.Range(-26, 26);
      const double y = ccy + rnd.Range(-6, 6);
      SetSource(cr, Rgb(255, 196, 110, rnd.Range(0.35, 0.85)));
      cairo_arc(cr, x, y, rnd.Range(0.35, 0.8), 0, 2 * M_PI);
      cairo_fill(cr);
    }
    RadialGlow(cr, ccx, ccy, 30, Rgb(255, 170, 80, 0.06));
  }
  cairo_restore(cr);

  // The rim is stroked after the clip is gone, otherwise its outer half would be cut off. The arc
  // runs over the top from 216 to 324 degrees, and both ends lie outside the canvas.
  SetSource(cr, Rgb(180, 235, 255, 0.85));
  cairo_set_line_width(cr, 1.2);
  cairo_arc(cr, cx, cy, r, M_PI * 1.2, M_PI * 1.8);
  cairo_stroke(cr);
}

// Draws one half of the ring, so that PaintHeroPlanet can put the far half under the planet and
// the near half over it. Within the tilted, squashed coordinates the bands are plain circles, and
// `front` selects the half with positive y, which is lower on screen.
void PaintRing(cairo_t* cr, double cx, double cy, double r, double tilt, double flatten, bool front) {
  struct Band {
    double inner, outer, alpha;
  };
  // Radii are multiples of the planet's radius. The innermost, 1.32, clears the disc along the
  // ring's long axis, and the small steps between entries leave dark gaps.
  const Band bands[] = {{1.32, 1.52, 0.35}, {1.55, 1.78, 0.72}, {1.80, 1.84, 0.15}, {1.86, 2.02, 0.45}};
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, tilt);
  cairo_scale(cr, 1, flatten);
  // The rectangle reaches 3 * r from the centre, beyond the outermost band at 2.02 * r, so it cuts
  // only along the ring's long axis.
  cairo_rectangle(cr, -3 * r, front ? 0 : -3 * r, 6 * r, 3 * r);
  cairo_clip(cr);
  for (const Band& b : bands) {
    cairo_new_path(cr);
    // Both circles run in the same direction, so the default winding rule would fill the hole as
    // well; even-odd leaves just the band between them.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_arc(cr, 0, 0, b.outer * r, 0, 2 * M_PI);
    // Without a new sub-path cairo would join the outer circle to the inner one with a straight
    // line.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, b.inner * r, 0, 2 * M_PI);
    // Lit from the upper right: brighter towards +x.
    cairo_pattern_t* p = cairo_pattern_create_linear(-2 * r, 0, 2 * r, 0);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.62, 0.50, 0.40, b.alpha * 0.6);
    cairo_pattern_add_color_stop_rgba(p, 1, 1.0, 0.92, 0.76, b.alpha);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
  }
  cairo_restore(cr);
}

// The ringed gas giant behind the title, rising above the window's top edge.
void PaintHeroPlanet(cairo_t* cr) {
  // The disc's top is at y 26, 4 pixels above the body, and the glow reaches y 2, still inside the
  // canvas. The negative tilt lifts the right end of the ring.
  const double cx = 112, cy = 82, r = 56, tilt = -0.32, flatten = 0.24;

  cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, r * 0.95, cx, cy, r + 24);
  cairo_pattern_add_color_stop_rgba(glow, 0, 1.0, 0.62, 0.30, 0.55);
  cairo_pattern_add_color_stop_rgba(glow, 0.35, 1.0, 0.50, 0.25, 0.20);
  cairo_pattern_add_color_stop_rgba(glow, 1, 1.0, 0.40, 0.20, 0);
  cairo_set_source(cr, glow);
  cairo_arc(cr, cx, cy, r + 24, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(glow);

  // The far half goes down before the body, which then hides the part behind the planet.
  PaintRing(cr, cx, cy, r, tilt, flatten, false);

  cairo_save(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_clip(cr);
  cairo_pattern_t* body = cairo_pattern_create_radial(cx + r * 0.35, cy - r * 0.4, r * 0.05, cx, cy, r * 1.05);
  cairo_pattern_add_color_stop_rgb(body, 0, 1.0, 0.93, 0.70);
  cairo_pattern_add_color_stop_rgb(body, 0.35, 0.95, 0.62, 0.32);
  cairo_pattern_add_color_stop_rgb(body, 0.75, 0.56, 0.24, 0.20);
  cairo_pattern_add_color_stop_rgb(body, 1, 0.22, 0.08, 0.12);
  cairo_set_source(cr, body);
  cairo_paint(cr);
  cairo_pattern_destroy(body);

  // Cloud bands follow the ring's tilt.
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, tilt);
  Random rnd(5);
  for (int i = 0; i < 11; ++i) {
    // Each cloud band starts within its own slice of the disc, 112 / 11 or about 10 pixels high.
    // For i = 5 and a draw of 0.5, y is 0, the equator. The bands span the full width and the clip
    // rounds off their ends.
    const double y = -r + (2 * r) * (i + rnd.Range(0.1, 0.9)) / 11;
    const double h = rnd.Range(3, 9);
    const bool dark = i % 2 == 0;
    SetSource(cr, dark ? Rgb(110, 40, 30, rnd.Range(0.18, 0.32)) : Rgb(255, 230, 190, rnd.Range(0.10, 0.22)));
    cairo_move_to(cr, -r, y);
    cairo_curve_to(cr, -r / 3, y - rnd.Range(-4, 4), r / 3, y + rnd.Range(-4, 4), r, y);
    cairo_line_to(cr, r, y + h);
    cairo_curve_to(cr, r / 3, y + h + rnd.Range(-3, 3), -r / 3, y + h + rnd.Range(-3, 3), -r, y + h);
    cairo_close_path(cr);
    cairo_fill(cr);
  }
  // The shade below is given in canvas coordinates, so the tilt has to go first; the clip is
  // unaffected. This clears every transform, so the function expects to be called without one.
  cairo_identity_matrix(cr);
  // Night side.
  cairo_pattern_t* shade = cairo_pattern_create_radial(cx + r * 0.5, cy - r * 0.55, r * 0.5,
                                                       cx + r * 0.2, cy - r * 0.2, r * 1.45);
  cairo_pattern_add_color_stop_rgba(shade, 0, 0, 0, 0.05, 0);
  cairo_pattern_add_color_stop_rgba(shade, 0.5, 0, 0, 0.05, 0.45);
  cairo_pattern_add_color_stop_rgba(shade, 1, 0, 0, 0.05, 0.92);
  cairo_set_source(cr, shade);
  cairo_paint(cr);
  cairo_pattern_destroy(shade);
  cairo_restore(cr);

  // Rim light on the lit side.
  cairo_pattern_t* rim = cairo_pattern_create_linear(cx - r, cy + r, cx + r, cy - r);
  cairo_pattern_add_color_stop_rgba(rim, 0.3, 1, 0.85, 0.6, 0);
  cairo_pattern_add_color_stop_rgba(rim, 1, 1, 0.95, 0.8, 0.9);
  cairo_set_source(cr, rim);
  cairo_set_line_width(cr, 1.4);
  // Pulling the radius in by half the line width keeps the stroke within the disc.
  cairo_arc(cr, cx, cy, r - 0.7, 0, 2 * M_PI);
  cairo_stroke(cr);
  cairo_pattern_destroy(rim);

  // The near half comes last so that neither the night shade nor the rim light falls on it.
  PaintRing(cr, cx, cy, r, tilt, flatten, true);
}

void PaintMoon(cairo_t* cr, double cx, double cy, double r) {
  // The halo goes first because it also covers the middle, which the disc then hides.
  RadialGlow(cr, cx, cy, r * 2.2, Rgb(150, 190, 255, 0.25));
  cairo_pattern_t* p = cairo_pattern_create_radial(cx + r * 0.4, cy - r * 0.4, r * 0.1, cx, cy, r);
  cairo_pattern_add_color_stop_rgb(p, 0, 0.92, 0.95, 1.0);
  cairo_pattern_add_color_stop_rgb(p, 0.6, 0.50, 0.58, 0.75);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.12, 0.14, 0.24);
  cairo_set_source(cr, p);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

// A small starship climbing towards the upper right with its engine trail.
void PaintShip(cairo_t* cr, double x, double y, double angle, double scale) {
  cairo_save(cr);
  // From here on the ship is drawn around its own origin with the nose at (34, 0) and the tail at
  // x -26. A negative angle points the nose upwards.
  cairo_translate(cr, x, y);
  cairo_rotate(cr, angle);
  cairo_scale(cr, scale, scale);

  cairo_pattern_t* trail = cairo_pattern_create_linear(-26, 0, -190, 0);
  cairo_pattern_add_color_stop_rgba(trail, 0, 0.6, 0.9, 1.0, 0.75);
  cairo_pattern_add_color_stop_rgba(trail, 1, 0.3, 0.6, 1.0, 0);
  cairo_set_source(cr, trail);
  // The trail narrows from 6.4 units to 1.2 while it fades, and starts slightly inside the tail so
  // that the hull, painted later, covers the joint.
  cairo_move_to(cr, -24, -3.2);
  cairo_line_to(cr, -190, -0.6);
  cairo_line_to(cr, -190, 0.6);
  cairo_line_to(cr, -24, 3.2);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_pattern_destroy(trail);
  RadialGlow(cr, -27, 0, 12, Rgb(140, 220, 255, 0.9));

  // Wings, then the hull over them.
  for (int side = -1; side <= 1; side += 2) {
    cairo_move_to(cr, 2, side * 5);
    cairo_line_to(cr, -20, side * 21);
    cairo_line_to(cr, -27, side * 20);
    cairo_line_to(cr, -17, side * 5);
    cairo_close_path(cr);
  }
  LinearV(cr, -21, 21, Rgb(120, 132, 160), Rgb(50, 58, 80));
  cairo_fill_preserve(cr);
  SetSource(cr, Rgb(16, 20, 32, 0.8));
  cairo_set_line_width(cr, 0.8);
  cairo_stroke(cr);
  for (int side = -1; side <= 1; side += 2) {
    SetSource(cr, Rgb(255, 170, 80, 0.9));
    cairo_arc(cr, -24, side * 20, 1.1, 0, 2 * M_PI);
    cairo_fill(cr);
  }

  cairo_move_to(cr, 34, 0);
  cairo_curve_to(cr, 20, -4, 8, -7.5, -4, -8);
  cairo_line_to(cr, -20, -8.5);
  cairo_line_to(cr, -26, -4);
  cairo_line_to(cr, -26, 4);
  cairo_line_to(cr, -20, 8.5);
  cairo_line_to(cr, -4, 8);
  cairo_curve_to(cr, 8, 7.5, 20, 4, 34, 0);
  cairo_close_path(cr);
  LinearV(cr, -9, 9, Rgb(226, 232, 246), Rgb(70, 80, 104));
  cairo_fill_preserve(cr);
  SetSource(cr, Rgb(16, 20, 32, 0.85));
  // This outline reuses the 0.8 line width set for the wings.
  cairo_stroke(cr);

  cairo_save(cr);
  cairo_translate(cr, 12, -1);
  cairo_scale(cr, 8, 3);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  // Restoring before the gradient puts its ends back in ship units: the ellipse spans y -4 to 2,
  // exactly the range passed to LinearV.
  cairo_restore(cr);
  LinearV(cr, -4, 2, Rgb(180, 240, 255), Rgb(30, 90, 160));
  cairo_fill(cr);
  cairo_restore(cr);
}

void PaintTitle(cairo_t* cr) {
  TextStyle title;
  title.px = 52;
  title.bold = true;
  title.letter_spacing = 2;
  const double x = 194, y = 42;

  // Warm glow behind the letters.
  Canvas glow(kWidth, kHeight);
  // The same text, style and position are used for the glow, the measurement and the letters;
  // change them together or the layers drift apart.
  TextPath(glow.cr(), "星海远征", title, x, y);
  SetSource(glow.cr(), Rgb(255, 140, 40, 0.85));
  cairo_fill(glow.cr());
  BlurSurface(glow.surface(), 10);
  cairo_set_source_surface(cr, glow.surface(), 0, 0);
  cairo_paint_with_alpha(cr, 0.8);

  const TextSize size = MeasureText(cr, "星海远征", title);
  TextPath(cr, "星海远征", title, x, y);
  SetSource(cr, Rgb(48, 18, 0, 0.9));
  cairo_set_line_width(cr, 4);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // The stroke is 4 wide and centred on the letter edges. The gold fill then covers its inner
  // half, leaving a dark border of 2 pixels outside, and needs the preserved path to do so.
  cairo_stroke_preserve(cr);
  // The gradient follows the measured height instead of a fixed one: a height of 60 would run it
  // from y 54 to 93. The close stops at 0.45 and 0.55 make a quick change of tone across the
  // middle.
  cairo_pattern_t* gold = cairo_pattern_create_linear(0, y + size.height * 0.2, 0, y + size.height * 0.85);
  cairo_pattern_add_color_stop_rgb(gold, 0, 1.0, 0.99, 0.90);
  cairo_pattern_add_color_stop_rgb(gold, 0.45, 1.0, 0.84, 0.45);
  cairo_pattern_add_color_stop_rgb(gold, 0.55, 0.95, 0.66, 0.22);
  cairo_pattern_add_color_stop_rgb(gold, 1, 0.80, 0.42, 0.10);
  cairo_set_source(cr, gold);
  cairo_fill(cr);
  cairo_pattern_destroy(gold);

  TextStyle sub;
  sub.family = "DejaVu Sans";
  sub.px = 10.5;
  sub.bold = true;
  sub.letter_spacing = 3.4;
  sub.color = Rgb(172, 206, 255, 0.9);
  DrawText(cr, "STAR SEA EXPEDITION", sub, x + 4, y + size.height - 6, size.width, 16, Align::kLeft);
}

void PaintHeaderBand(cairo_t* cr) {
  // The band is translucent so the scenery shows through, with the stronger darkening at the top.
  LinearV(cr, kBodyTop, kHeaderBottom, Rgb(4, 6, 18, 0.62), Rgb(6, 10, 28, 0.25));
  cairo_rectangle(cr, 0, kBodyTop, kWidth, kHeaderBottom - kBodyTop);
  cairo_fill(cr);
  cairo_pattern_t* line = cairo_pattern_create_linear(0, 0, kWidth, 0);
  cairo_pattern_add_color_stop_rgba(line, 0, 0.45, 0.75, 1.0, 0.0);
  cairo_pattern_add_color_stop_rgba(line, 0.25, 0.45, 0.75, 1.0, 0.75);
  cairo_pattern_add_color_stop_rgba(line, 0.6, 1.0, 0.80, 0.45, 0.85);
  cairo_pattern_add_color_stop_rgba(line, 1, 1.0, 0.80, 0.45, 0.2);
  cairo_set_source(cr, line);
  // The coloured line takes the band's last pixel row, y 139 to 140, and the soft shadow below
  // starts right under it.
  cairo_rectangle(cr, 0, kHeaderBottom - 1, kWidth, 1);
  cairo_fill(cr);
  cairo_pattern_destroy(line);
  LinearV(cr, kHeaderBottom, kHeaderBottom + 14, Rgb(0, 0, 0, 0.35), Rgb(0, 0, 0, 0));
  cairo_rectangle(cr, 0, kHeaderBottom, kWidth, 14);
  cairo_fill(cr);
}

void PaintLoginBackdrop(cairo_t* cr) {
  SetSource(cr, Rgb(8, 12, 30, 0.72));
  cairo_rectangle(cr, kLoginLeft, kHeaderBottom, kWidth - kLoginLeft, kHeight - kHeaderBottom);
  cairo_fill(cr);
  // A one-pixel column along the panel's left edge, painted after the fill so that the panel does
  // not dull it.
  LinearV(cr, kHeaderBottom, kHeight, Rgb(120, 170, 255, 0.45), Rgb(120, 170, 255, 0.05));
  cairo_rectangle(cr, kLoginLeft, kHeaderBottom, 1, kHeight - kHeaderBottom);
  cairo_fill(cr);
}

void PaintTexts(cairo_t* cr) {
  TextStyle tag;
  tag.px = 22;
  tag.bold = true;
  tag.letter_spacing = 1;
  // The dark copy is drawn first, 1 pixel right and 2 down, as a shadow. Afterwards only the
  // colour changes, so both copies keep the same letter shapes.
  tag.color = Rgb(0, 0, 0, 0.5);
  DrawText(cr, "浩瀚星海 · 等你征服", tag, 27, 165, 300, 30, Align::kLeft);
  tag.color = Rgb(244, 248, 255);
  DrawText(cr, "浩瀚星海 · 等你征服", tag, 26, 163, 300, 30, Align::kLeft);

  TextStyle line;
  line.px = 12;
  line.color = Rgb(150, 200, 255, 0.95);
  DrawText(cr, "全新资料片「深空回响」震撼开启", line, 28, 196, 300, 18, Align::kLeft);

  // The shade darkens towards the bottom to keep the small notices readable, so it has to be
  // painted before them.
  LinearV(cr, 384, kHeight, Rgb(0, 0, 0, 0), Rgb(0, 0, 0, 0.5));
  cairo_rectangle(cr, 0, 384, kLoginLeft, kHeight - 384);
  cairo_fill(cr);
  TextStyle notice;
  notice.px = 10;
  notice.color = Rgb(196, 206, 226, 0.7);
  DrawText(cr, "抵制不良游戏，拒绝盗版游戏。注意自我保护，谨防受骗上当。", notice, 20, 420, 320, 14,
           Align::kLeft);
  DrawText(cr, "适度游戏益脑，沉迷游戏伤身。合理安排时间，享受健康生活。", notice, 20, 436, 320, 14,
           Align::kLeft);
}

}  // namespace

// Paints from back to front, since each layer covers or tints those before it, and returns whether
// the image was saved. main carries on with the other painters after a failure and reports it
// through the exit code.
bool PaintLauncherArt(const std::string& dir) {
  Canvas canvas(kWidth, kHeight);
  cairo_t* cr = canvas.cr();

  cairo_save(cr);
  BodyPath(cr, 0);
  // The clip gives the sky and all scenery the body's outline. It lasts until the matching
  // restore, so a new layer that must stay inside the body belongs between the two.
  cairo_clip(cr);
  PaintSky(cr);
  PaintNebula(cr);
  PaintStars(cr);
  PaintHorizon(cr);
  PaintMoon(cr, 306, 250, 9);
  PaintShip(cr, 236, 300, -0.38, 1.0);
  PaintHeaderBand(cr);
  PaintLoginBackdrop(cr);
  PaintTexts(cr);
  cairo_restore(cr);

  // The hero planet and the title are drawn unclipped: they may leave the body.
  PaintHeroPlanet(cr);
  PaintTitle(cr);

  // A faint light outline separates the body from any desktop behind it.
  BodyPath(cr, 0.5);
  SetSource(cr, Rgb(150, 180, 255, 0.28));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  return canvas.Save(dir, "launcher_art.png");
}

}  // namespace artgen
