// Repainting a skinned window: whatever part of it is painted, and however
// often, the window shows what one paint of its whole current state into a
// cleared image shows: first paint, full and partial repaints, hover, and
// shaped, colour-keyed, per-pixel-alpha and backgroundless windows alike.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frame_test_support.h"
#include "tests/platform/canvas.h"

namespace {

using frame_test::FixtureFrame;

struct Variant {
  const char* name;
  // Attributes given to the window, whether it keeps its back colour and
  // its rounded corners (a window region).
  const char* attributes;
  bool backColor;
  bool rounded;
};

const Variant kVariants[] = {
    {"shaped", "", true, true},
    {"rectangular", "", true, false},
    {"colour-keyed", " layer=\"LWA\" layercolor=\"RGB(255,0,255)\" layeralpha=\"200\"", true, true},
    {"per-pixel alpha", " layer=\"ULW\"", true, true},
    {"no back colour", "", false, true},
    {"rectangular, no back colour", "", false, false},
};

// The sample window changed as `v` says.
std::u16string SampleFrame(const Variant& v) {
  std::u16string frame = FixtureFrame("sample_window.xml");
  const std::u16string back = u" backcolor=\"RGB(240,240,240)\"";
  const std::size_t at = frame.find(back);
  if (at == std::u16string::npos) return u"";
  frame.replace(at, back.size(), (v.backColor ? back : u"") + Utf8ToUtf16(v.attributes));
  const std::u16string corner = u"border-style=\"corner\"";
  const std::size_t style = frame.find(corner);
  if (style == std::u16string::npos) return u"";
  if (!v.rounded) frame.replace(style, corner.size(), u"border-style=\"rect\"");
  if (!v.backColor) {
    // Light text, so that its antialiased edges over the clear background
    // show in the window's pixels.
    const std::u16string black = u"color=\"RGB(0,0,0)\"";
    const std::size_t label = frame.find(black);
    if (label == std::u16string::npos) return u"";
    frame.replace(label, black.size(), u"color=\"RGB(255,255,255)\"");
  }
  return frame;
}

using RepaintTest = frame_test::HeadlessTest;

TEST_F(RepaintTest, PartialAndRepeatedPaintsShowWhatAWholePaintShows) {
  for (const Variant& v : kVariants) {
    SCOPED_TRACE(v.name);
    frame_test::RecordingWnd fresh;
    ASSERT_TRUE(Open(fresh, SampleFrame(v)));
    const HWND hwnd = fresh.GetSafeHwnd();
    auto shown = [&] { return screen->Native(hwnd)->pixels; };
    auto whole = [&] {
      if (fresh.GetWndBase().m_layeredMode == 2) {
        fresh.GetWndBase().Redraw();
      } else {
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      screen->ProcessPending();
    };
    const std::vector<std::uint32_t> first = shown();
    ASSERT_FALSE(first.empty());
    whole();
    EXPECT_EQ(shown(), first) << "a repaint of the whole window changes nothing";
    whole();
    EXPECT_EQ(shown(), first) << "nor does a second";

    // A part crossing the label's antialiased text, the button and the
    // rounded corner, painted again and again.
    for (const RECT& part : {RECT{15, 55, 140, 118}, RECT{0, 0, 40, 40}, RECT{180, 90, 400, 300}}) {
      for (int i = 0; i < 3; ++i) {
        InvalidateRect(hwnd, &part, FALSE);
        screen->ProcessPending();
      }
    }
    EXPECT_EQ(shown(), first) << "partial repaints leave no trace";

    // Hover repaints the button alone; a whole paint then shows the same.
    screen->MoveMouse(OnScreen(fresh, 50, 70));
    const std::vector<std::uint32_t> hovered = shown();
    EXPECT_NE(hovered, first) << "the hover look shows";
    whole();
    EXPECT_EQ(shown(), hovered);
    screen->MoveMouse(OnScreen(fresh, 300, 200));
    EXPECT_EQ(shown(), first) << "leaving the button brings back the first look exactly";
    DestroyWindow(hwnd);
    screen->ProcessPending();
  }
}

// What the window shows against its own painting into a cleared image of
// the client area: the same pixels inside the window's shape (opaque, or
// scaled by the layer's constant alpha), nothing outside it.
TEST_F(RepaintTest, WindowShowsItsPaintingOfAClearedImage) {
  for (const Variant& v : kVariants) {
    SCOPED_TRACE(v.name);
    frame_test::RecordingWnd fresh;
    ASSERT_TRUE(Open(fresh, SampleFrame(v)));
    const HWND hwnd = fresh.GetSafeHwnd();
    screen->MoveMouse(OnScreen(fresh, 50, 70));
    RECT part{15, 55, 140, 118};
    InvalidateRect(hwnd, &part, FALSE);
    screen->ProcessPending();

    RECT client;
    GetClientRect(hwnd, &client);
    Canvas expected(client.right, client.bottom, CLR_NONE);
    fresh.GetWndBase().PaintWindow(&expected.dc, client);
    const int mode = fresh.GetWndBase().m_layeredMode;
    int inside = 0, outside = 0;
    for (int y = 0; y < client.bottom; ++y) {
      for (int x = 0; x < client.right; ++x) {
        const std::uint32_t got = Pixel(fresh, x, y);
        if (got == 0 && (x < 8 || x >= client.right - 8) && (y < 8 || y >= client.bottom - 8)) {
          ++outside;  // a rounded corner
          continue;
        }
        std::uint32_t want = expected.Raw(x, y);
        if (mode == 0) want |= 0xFF000000u;
        if (mode == 1) {
          const std::uint32_t rgb = want & 0xFFFFFF;
          auto scale = [](std::uint32_t c) { return (c * 200 + 127) / 255; };
          want = rgb == 0xFF00FF ? 0
                                 : (200u << 24) | (scale(rgb >> 16) << 16) | (scale((rgb >> 8) & 0xFF) << 8) |
                                       scale(rgb & 0xFF);
        }
        if (got != want) {
          ADD_FAILURE() << "at " << x << "," << y << std::hex << ": " << got << " != " << want;
          return;
        }
        ++inside;
      }
    }
    if (v.rounded) {
      EXPECT_GT(outside, 0) << "the corners are cut";
    } else {
      EXPECT_EQ(outside, 0);
    }
    EXPECT_GT(inside, client.right * client.bottom * 9 / 10);
    DestroyWindow(hwnd);
    screen->ProcessPending();
  }
}

}  // namespace
