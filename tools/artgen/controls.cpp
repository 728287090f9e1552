// Sprites of the clickable parts: every sprite holds one cell per state, left
// to right normal, hover, pressed, disabled, so a skin background addresses a
// state by moving its source rectangle one cell width to the right.
#include <cmath>

#include "tools/artgen/artgen.h"
#include "tools/artgen/canvas.h"

namespace artgen {
namespace {

// The values double as column numbers and as indices into the look tables below, so reordering
// them means reordering those rows too. kStateCount must stay last, since it sizes the tables and
// the sheets.
enum State { kNormal, kHover, kPressed, kDisabled, kStateCount };

// ---- caption buttons -------------------------------------------------------

enum Glyph { kMinimise, kMaximise, kRestore, kClose, kFullScreen, kGlyphCount };

// Draws with the source the caller has set, inside a 32-pixel cell whose corner is (ox, oy). Cap
// and width are set on entry because the close glyph changes both. Coordinates ending in .5 centre
// a one-pixel line on a pixel row or column, which keeps it sharp.
void StrokeGlyph(cairo_t* cr, Glyph glyph, double ox, double oy) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
  cairo_set_line_width(cr, 1.0);
  switch (glyph) {
    case kMinimise:
      cairo_move_to(cr, ox + 11, oy + 16.5);
      cairo_line_to(cr, ox + 21, oy + 16.5);
      cairo_stroke(cr);
      break;
    case kMaximise:
      // With its pen the square covers 11 to 21, centred on the cell's middle at 16.
      cairo_rectangle(cr, ox + 11.5, oy + 11.5, 9, 9);
      cairo_stroke(cr);
      break;
    case kRestore:
      cairo_rectangle(cr, ox + 10.5, oy + 13.5, 8, 8);
      cairo_stroke(cr);
      // The rear window is an open path that stops at the front square's outer edges, y = 13 and x
      // = 19, so no hidden lines show through the front one.
      cairo_move_to(cr, ox + 13.5, oy + 13);
      cairo_line_to(cr, ox + 13.5, oy + 10.5);
      cairo_line_to(cr, ox + 21.5, oy + 10.5);
      cairo_line_to(cr, ox + 21.5, oy + 18.5);
      cairo_line_to(cr, ox + 19, oy + 18.5);
      cairo_stroke(cr);
      break;
    case kClose:
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_set_line_width(cr, 1.25);
      // Both diagonals go into one path and one stroke; stroked separately, a translucent colour
      // would be twice as dense where they cross.
      cairo_move_to(cr, ox + 11.5, oy + 11.5);
      cairo_line_to(cr, ox + 20.5, oy + 20.5);
      cairo_move_to(cr, ox + 20.5, oy + 11.5);
      cairo_line_to(cr, ox + 11.5, oy + 20.5);
      cairo_stroke(cr);
      break;
    case kFullScreen: {
      // Four corner brackets with arms of 3.5, mirrored about 16. The first runs from (10.5, 14)
      // through (10.5, 10.5) to (14, 10.5).
      const double a = 10.5, b = 21.5, l = 3.5;
      cairo_move_to(cr, ox + a, oy + a + l);
      cairo_line_to(cr, ox + a, oy + a);
      cairo_line_to(cr, ox + a + l, oy + a);
      cairo_move_to(cr, ox + b - l, oy + a);
      cairo_line_to(cr, ox + b, oy + a);
      cairo_line_to(cr, ox + b, oy + a + l);
      cairo_move_to(cr, ox + b, oy + b - l);
      cairo_line_to(cr, ox + b, oy + b);
      cairo_line_to(cr, ox + b - l, oy + b);
      cairo_move_to(cr, ox + a + l, oy + b);
      cairo_line_to(cr, ox + a, oy + b);
      cairo_line_to(cr, ox + a, oy + b - l);
      cairo_stroke(cr);
      break;
    }
    case kGlyphCount:
      break;
  }
}

// ---- rounded push buttons --------------------------------------------------

struct ButtonLook {
  // The face shades from top to bottom; gloss is the highlight at its strongest, with the alpha it
  // starts from. The pressed looks below have a top darker than the bottom, which makes the face
  // seem sunken.
  Rgba top, bottom, border, gloss;
};

void PaintPushButton(cairo_t* cr, double x, double y, double w, double h, double radius,
                     const ButtonLook& look) {
  // The half-pixel inset keeps the border stroke inside the cell: at x = 0 and width 72 the path
  // runs from 0.5 to 71.5 and the pen covers 0 to 72, so a neighbouring sprite is not touched.
  RoundedRect(cr, x + 0.5, y + 0.5, w - 1, h - 1, radius);
  LinearV(cr, y, y + h, look.top, look.bottom);
  cairo_fill_preserve(cr);
  SetSource(cr, look.border);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  // A one-pixel highlight just inside the top edge gives the face some depth.
  cairo_save(cr);
  // The clip lies inside the border so the highlight cannot lighten it. It must be undone by the
  // restore below, or later cells on the same context would be clipped away.
  RoundedRect(cr, x + 1.5, y + 1.5, w - 3, h - 3, std::max(0.0, radius - 1));
  cairo_clip(cr);
  // The end colour repeats the gloss with zero alpha, so just its strength fades. On a 26-pixel
  // button it is gone 14.3 pixels down.
  LinearV(cr, y + 1, y + h * 0.55, look.gloss, Rgba{look.gloss.r, look.gloss.g, look.gloss.b, 0});
  cairo_rectangle(cr, x, y, w, h * 0.55);
  cairo_fill(cr);
  cairo_restore(cr);
}

}  // namespace

// The sheet is 128 x 160: columns follow State and rows follow Glyph, so both enums fix where a
// skin finds a sprite.
bool PaintCaptionButtons(const std::string& dir) {
  const int cell = 32;
  Canvas canvas(cell * kStateCount, cell * kGlyphCount);
  cairo_t* cr = canvas.cr();
  for (int g = 0; g < kGlyphCount; ++g) {
    const bool close = g == kClose;
    for (int s = 0; s < kStateCount; ++s) {
      const double ox = s * cell;
      const double oy = g * cell;
      Rgba glyph = Rgb(214, 220, 232, 0.9);
      // Normal and disabled cells get no face and stay transparent around the glyph. Hover and
      // pressed get a solid red for close and a thin white veil for the others, weaker when
      // pressed.
      if (s == kHover || s == kPressed) {
        Rgba face = close ? Rgb(226, 62, 58) : Rgb(255, 255, 255, 0.14);
        if (s == kPressed) face = close ? Rgb(172, 40, 38) : Rgb(255, 255, 255, 0.07);
        SetSource(cr, face);
        cairo_rectangle(cr, ox, oy, cell, cell);
        cairo_fill(cr);
        glyph = s == kHover ? Rgb(255, 255, 255) : Rgb(255, 255, 255, 0.8);
      }
      if (s == kDisabled) glyph = Rgb(214, 220, 232, 0.3);
      SetSource(cr, glyph);
      StrokeGlyph(cr, static_cast<Glyph>(g), ox, oy);
    }
  }
  return canvas.Save(dir, "caption_buttons.png");
}

// Two rows of 26 pixels make a 288 x 52 sheet, primary above secondary. Table rows are in State
// order.
bool PaintDialogButtons(const std::string& dir) {
  const int w = 72, h = 26;
  Canvas canvas(w * kStateCount, h * 2);
  cairo_t* cr = canvas.cr();
  const ButtonLook primary[kStateCount] = {
      {Rgb(64, 142, 246), Rgb(38, 106, 216), Rgb(30, 86, 182), Rgb(255, 255, 255, 0.28)},
      {Rgb(92, 166, 255), Rgb(54, 128, 240), Rgb(44, 108, 212), Rgb(255, 255, 255, 0.34)},
      {Rgb(30, 88, 184), Rgb(42, 110, 212), Rgb(24, 70, 150), Rgb(255, 255, 255, 0.06)},
      {Rgb(88, 96, 112), Rgb(78, 85, 100), Rgb(70, 76, 90), Rgb(255, 255, 255, 0.06)},
  };
  const ButtonLook secondary[kStateCount] = {
      {Rgb(98, 104, 120), Rgb(76, 82, 97), Rgb(58, 63, 76), Rgb(255, 255, 255, 0.18)},
      {Rgb(118, 125, 142), Rgb(92, 99, 115), Rgb(70, 76, 90), Rgb(255, 255, 255, 0.24)},
      {Rgb(62, 67, 80), Rgb(74, 80, 94), Rgb(48, 52, 63), Rgb(255, 255, 255, 0.04)},
      {Rgb(76, 80, 90), Rgb(70, 74, 84), Rgb(62, 66, 75), Rgb(255, 255, 255, 0.04)},
  };
  for (int s = 0; s < kStateCount; ++s) {
    PaintPushButton(cr, s * w, 0, w, h, 3, primary[s]);
    PaintPushButton(cr, s * w, h, w, h, 3, secondary[s]);
  }
  return canvas.Save(dir, "dialog_buttons.png");
}

bool PaintGameButtons(const std::string& dir) {
  const int w = 60, h = 20;
  Canvas canvas(w * kStateCount, h);
  cairo_t* cr = canvas.cr();
  const ButtonLook looks[kStateCount] = {
      {Rgb(52, 60, 80), Rgb(42, 49, 66), Rgb(70, 80, 106), Rgb(255, 255, 255, 0.10)},
      {Rgb(64, 140, 242), Rgb(42, 110, 220), Rgb(84, 156, 250), Rgb(255, 255, 255, 0.26)},
      {Rgb(30, 86, 176), Rgb(38, 100, 198), Rgb(30, 80, 160), Rgb(255, 255, 255, 0.04)},
      {Rgb(42, 46, 58), Rgb(38, 42, 53), Rgb(52, 57, 70), Rgb(255, 255, 255, 0.03)},
  };
  for (int s = 0; s < kStateCount; ++s) PaintPushButton(cr, s * w, 0, w, h, 3, looks[s]);
  return canvas.Save(dir, "game_buttons.png");
}

// The sheet is 272 x 100 with one row per caption. The caption order fixes the row order, and the
// literal 4 in the height and in the loop must match the number of captions.
bool PaintLauncherButtons(const std::string& dir) {
  const int w = 68, h = 25;
  const char* const captions[] = {"游戏官网", "用户中心", "充值中心", "客服中心"};
  Canvas canvas(w * kStateCount, h * 4);
  cairo_t* cr = canvas.cr();
  // Normal and disabled faces are translucent, so what lies behind the button shows through; hover
  // and pressed are opaque.
  const ButtonLook looks[kStateCount] = {
      {Rgb(40, 62, 110, 0.62), Rgb(18, 28, 60, 0.72), Rgb(120, 176, 255, 0.62),
       Rgb(255, 255, 255, 0.16)},
      {Rgb(255, 214, 120), Rgb(232, 150, 46), Rgb(255, 232, 170), Rgb(255, 255, 255, 0.42)},
      {Rgb(198, 118, 30), Rgb(226, 150, 50), Rgb(160, 92, 20), Rgb(255, 255, 255, 0.08)},
      {Rgb(70, 74, 86, 0.6), Rgb(50, 54, 64, 0.66), Rgb(110, 114, 126, 0.5),
       Rgb(255, 255, 255, 0.05)},
  };
  const Rgba text_colours[kStateCount] = {Rgb(236, 244, 255), Rgb(72, 36, 4), Rgb(60, 28, 2),
                                          Rgb(150, 154, 164)};
  for (int row = 0; row < 4; ++row) {
    for (int s = 0; s < kStateCount; ++s) {
      const double x = s * w;
      const double y = row * h;
      PaintPushButton(cr, x, y, w, h, 4, looks[s]);
      TextStyle style;
      style.px = 12;
      style.bold = s == kHover || s == kPressed;
      // Moving the caption down a pixel makes it follow the pressed face.
      const double dy = s == kPressed ? 1 : 0;
      if (s == kNormal) {
        // A soft dark halo keeps the white caption readable over the artwork.
        style.color = Rgb(0, 0, 0, 0.45);
        // This copy sits one pixel lower and has to be drawn first, so that the coloured caption
        // lands on top.
        DrawText(cr, captions[row], style, x, y + 1 + dy, w, h, Align::kCenter);
      }
      style.color = text_colours[s];
      DrawText(cr, captions[row], style, x, y + dy, w, h, Align::kCenter);
    }
  }
  return canvas.Save(dir, "launcher_buttons.png");
}

// The whole tile has one opaque colour, so it looks the same however it is cropped or stretched.
bool PaintWindowBorder(const std::string& dir) {
  Canvas canvas(4, 4);
  cairo_t* cr = canvas.cr();
  SetSource(cr, Rgb(62, 70, 92));
  cairo_paint(cr);
  return canvas.Save(dir, "window_border.png");
}

// Several unrelated parts share one sheet at fixed places, so moving one means changing whoever
// cuts it out. The notes below give left, top, right, bottom, whereas cairo_rectangle takes width
// and height: 10,0,30,28 becomes 10, 0, 20, 28.
bool PaintMenuParts(const std::string& dir) {
  Canvas canvas(156, 28);
  cairo_t* cr = canvas.cr();
  const Rgba menu_back = Rgb(36, 41, 56);

  // 0,0,9,9: the frame, a 3-pixel band cut into corners and edges by the skin.
  SetSource(cr, menu_back);
  cairo_rectangle(cr, 0, 0, 9, 9);
  cairo_fill(cr);
  SetSource(cr, Rgb(78, 88, 116));
  cairo_set_line_width(cr, 1);
  cairo_rectangle(cr, 0.5, 0.5, 8, 8);
  cairo_stroke(cr);

  // 10,0,30,28: left area of an item; 30,0,40,28: right area.
  SetSource(cr, Rgb(30, 34, 47));
  cairo_rectangle(cr, 10, 0, 20, 28);
  cairo_fill(cr);
  SetSource(cr, Rgb(46, 52, 70));
  // The divider is the last column of the left area, painted over it, and so belongs to that part
  // when it is cut out.
  cairo_rectangle(cr, 29, 0, 1, 28);
  cairo_fill(cr);
  SetSource(cr, menu_back);
  cairo_rectangle(cr, 30, 0, 10, 28);
  cairo_fill(cr);

  // 40,0,80,28: the selected item, stretched in nine parts with 4-pixel corners.
  SetSource(cr, menu_back);
  // The menu colour goes under the whole cell because the button is inset by one pixel and has
  // rounded corners; without it those places would be transparent.
  cairo_rectangle(cr, 40, 0, 40, 28);
  cairo_fill(cr);
  PaintPushButton(cr, 41, 1, 38, 26, 3,
                  {Rgb(62, 136, 240), Rgb(40, 106, 214), Rgb(74, 146, 246),
                   Rgb(255, 255, 255, 0.18)});

  // 80,0 and 94,0: check mark, normal and hover; 80,14 and 94,14: sub-menu arrow.
  for (int hover = 0; hover < 2; ++hover) {
    // Cells are 14 pixels wide, so the two passes start at 80 and 94. The tick uses the upper half
    // and the filled arrow, from y = 17 to 25, the lower.
    const double ox = 80 + hover * 14;
    SetSource(cr, hover ? Rgb(255, 255, 255) : Rgb(120, 180, 255));
    cairo_set_line_width(cr, 1.8);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, ox + 3, 7.5);
    cairo_line_to(cr, ox + 6, 10.5);
    cairo_line_to(cr, ox + 11, 3.5);
    cairo_stroke(cr);
    SetSource(cr, hover ? Rgb(255, 255, 255) : Rgb(170, 178, 196));
    cairo_move_to(cr, ox + 5, 17);
    cairo_line_to(cr, ox + 10, 21);
    cairo_line_to(cr, ox + 5, 25);
    cairo_close_path(cr);
    cairo_fill(cr);
  }

  // 108,0 / 124,0 / 140,0: 16 x 16 icons of the assist menu's commands.
  const Rgba icon = Rgb(150, 196, 255);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, 1.5);
  SetSource(cr, icon);
  // Refresh: an open circle with an arrow head.
  cairo_arc(cr, 116, 8, 5, -M_PI * 0.15, M_PI * 1.55);
  // The arc runs clockwise from -27 to 279 degrees, leaving a 54-degree gap at the upper right for
  // the arrow head.
  cairo_stroke(cr);
  cairo_move_to(cr, 121.8, 2.6);
  cairo_line_to(cr, 121.6, 7.0);
  cairo_line_to(cr, 117.4, 6.0);
  cairo_stroke(cr);
  // Clear cache: a broom.
  cairo_move_to(cr, 137, 2);
  // The handle is stroked on its own before the head, which is a filled outline.
  cairo_line_to(cr, 131.5, 8.5);
  cairo_stroke(cr);
  cairo_move_to(cr, 129, 7);
  cairo_line_to(cr, 134, 11.5);
  cairo_line_to(cr, 131, 14.5);
  cairo_line_to(cr, 126, 14);
  cairo_line_to(cr, 125.5, 10.5);
  cairo_close_path(cr);
  cairo_fill(cr);
  // Switch account: a person with a small circular arrow.
  cairo_arc(cr, 146.5, 5.5, 2.8, 0, 2 * M_PI);
  // Filling here empties the path, so the next arc starts fresh instead of being joined to the
  // head. That arc is an upper half circle, and filling closes it along y = 14.5 into shoulders.
  cairo_fill(cr);
  cairo_arc(cr, 146.5, 14.5, 5, M_PI, 2 * M_PI);
  cairo_fill(cr);
  cairo_set_line_width(cr, 1.3);
  cairo_arc(cr, 152, 10.5, 2.8, -M_PI * 0.5, M_PI * 0.9);
  cairo_stroke(cr);
  // The arrow's corner at (152.2, 7.7) sits beside the arc's start at (152, 7.7).
  cairo_move_to(cr, 150.2, 7.0);
  cairo_line_to(cr, 152.2, 7.7);
  cairo_line_to(cr, 151.2, 9.6);
  cairo_stroke(cr);

  return canvas.Save(dir, "menu_parts.png");
}

bool PaintProgressStrip(const std::string& dir) {
  const int w = 214, h = 12, frames = 20;
  const double segment = 84;
  Canvas canvas(w, h * frames);
  cairo_t* cr = canvas.cr();
  for (int f = 0; f < frames; ++f) {
    const double y = f * h;
    // The clip set below has to be dropped after each frame. Clips intersect, so keeping it would
    // leave the next frame, which lies wholly outside this pill, with nothing to draw on.
    cairo_save(cr);
    // Track: a recessed pill.
    RoundedRect(cr, 0, y, w, h, h / 2.0);
    LinearV(cr, y, y + h, Rgb(20, 21, 25), Rgb(34, 35, 41));
    // The path is kept to serve as the clip too, which cuts off the moving segment at the pill's
    // rounded ends.
    cairo_fill_preserve(cr);
    cairo_clip(cr);
    SetSource(cr, Rgb(0, 0, 0, 0.35));
    cairo_rectangle(cr, 0, y, w, 1);
    cairo_fill(cr);

    // A striped segment runs from left to right once per loop of 20 frames,
    // entering and leaving outside the track so the loop has no visible jump.
    const double head = (w + segment) * (f + 0.5) / frames;
    // The head moves 14.9 pixels per frame, from 7.45 to 290.55, and the tail from -76.55 to
    // 206.55. The first and last frames therefore both show a sliver of 7.45 pixels, at opposite
    // ends.
    const double x0 = head - segment;
    RoundedRect(cr, x0, y + 1, segment, h - 2, (h - 2) / 2.0);
    LinearV(cr, y + 1, y + h - 1, Rgb(96, 178, 255), Rgb(28, 100, 218));
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    SetSource(cr, Rgb(255, 255, 255, 0.18));
    const double stripe = 12;
    // Stripes are 6 wide, repeat every 12 and lean right by the frame height. Counting from x0
    // makes them travel with the segment, and starting one height earlier lets the first stripe's
    // top edge begin at the tail. They collect in one path that is filled once after the loop.
    for (double x = x0 - h; x < head + stripe; x += stripe) {
      cairo_move_to(cr, x, y + h);
      cairo_line_to(cr, x + stripe / 2, y + h);
      cairo_line_to(cr, x + stripe / 2 + h, y);
      cairo_line_to(cr, x + h, y);
      cairo_close_path(cr);
    }
    cairo_fill(cr);
    // The tail fades into the track; the head glows.
    cairo_pattern_t* fade = cairo_pattern_create_linear(x0, 0, head, 0);
    cairo_pattern_add_color_stop_rgba(fade, 0, 0.09, 0.1, 0.12, 0.85);
    // Both middle stops have zero alpha, so the change from dark to white between 55% and 85%
    // cannot be seen. On the 84-pixel segment the tail's shade ends at 46.2 and the glow starts at
    // 71.4.
    cairo_pattern_add_color_stop_rgba(fade, 0.55, 0.09, 0.1, 0.12, 0);
    cairo_pattern_add_color_stop_rgba(fade, 0.85, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(fade, 1, 1, 1, 1, 0.45);
    cairo_set_source(cr, fade);
    cairo_rectangle(cr, x0, y, segment, h);
    cairo_fill(cr);
    cairo_pattern_destroy(fade);
    LinearV(cr, y + 1, y + h / 2.0, Rgb(255, 255, 255, 0.30), Rgb(255, 255, 255, 0.0));
    cairo_rectangle(cr, x0, y, segment, h / 2.0);
    cairo_fill(cr);
    // The inner restore lifts the segment's clip, the outer one the track's.
    cairo_restore(cr);
    cairo_restore(cr);
  }
  return canvas.Save(dir, "progress_strip.png");
}

}  // namespace artgen
