#include <gtest/gtest.h>

#include "component_test_support.h"
#include "components/slider.h"
#include "platform/gdi/image.h"

namespace {

using component_test::RecordingPanel;
using component_test::Send;

// A slider made outside any window: no skin base, so no default thumb.
CQVESlider* MakeSlider(RecordingPanel& parent, int width, int height) {
  auto* slider = new CQVESlider;
  slider->m_align = kPlaceAnchorLeft | kPlaceAnchorTop;
  slider->m_bound = RECT{0, 0, width, height};
  slider->Create(nullptr, &parent, nullptr);
  return slider;
}

TEST(SliderTest, WithoutAWindowThereIsNoThumbAndPressesDoNothing) {
  RecordingPanel parent;
  CQVESlider* slider = MakeSlider(parent, 200, 38);
  EXPECT_EQ(slider->GetChannel(), (RECT{9, 0, 191, 27}));
  EXPECT_EQ(slider->GetThumb(), nullptr);
  Send(*slider, WM_MOUSEMOVE, 5, 5);
  Send(*slider, WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
  Send(*slider, WM_MOUSEMOVE, 120, 5, MK_LBUTTON);
  Send(*slider, WM_LBUTTONUP, 120, 5);
  EXPECT_EQ(slider->GetPos(), 0);
  EXPECT_TRUE(parent.commands.empty());
}

// The marks are as long as the room under the channel when that is less
// than 6 pixels.
TEST(SliderTest, AShortSliderDrawsShorterLongMarks) {
  struct Case {
    int height;
    int longMark;
  };
  for (const Case c : {Case{38, 6}, Case{10, 3}}) {
    RecordingPanel parent;
    CQVESlider* slider = MakeSlider(parent, 200, c.height);
    CImage surface;
    ASSERT_TRUE(surface.Create(200, c.height, 32));
    CDC dc;
    dc.Attach(surface.GetDC());
    const RECT all{0, 0, 200, c.height};
    dc.FillSolidRect(&all, RGB(255, 255, 255));
    slider->DrawContent(&dc, 1, RECT{0, 0, 200, c.height});
    dc.Detach();
    surface.ReleaseDC();
    auto black = [&](int x, int y) { return surface.GetPixel(x, y) == RGB(0, 0, 0); };
    for (int x : {9, 100, 191}) {
      // A line leaves out its end point, as the platform draws lines.
      EXPECT_TRUE(black(x, c.height - c.longMark + 1)) << c.height << " at " << x;
      EXPECT_FALSE(black(x, c.height - c.longMark)) << c.height << " at " << x;
    }
    EXPECT_TRUE(black(18, c.height - 1));
    EXPECT_FALSE(black(18, c.height - 2)) << "short ticks are 2 pixels from the bottom edge";
  }
}

}  // namespace
