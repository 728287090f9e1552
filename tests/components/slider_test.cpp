/*
 * Checks a slider that has no window around it: it has no thumb, so a whole press and drag leaves
 * its position alone, yet it still draws its tick marks and describes its value and range.
 * MakeSlider creates it inside a RecordingPanel; one test sends it raw mouse messages, one has it
 * draw into an off-screen image and reads the pixels, and one looks at its accessible node.
 */
#include <gtest/gtest.h>

#include "component_test_support.h"
#include "components/accessible_tree.h"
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
    // A white ground lets the pixel checks tell the black marks from untouched pixels.
    dc.FillSolidRect(&all, RGB(255, 255, 255));
    slider->DrawContent(&dc, 1, RECT{0, 0, 200, c.height});
    // The wrapper gives up the borrowed handle before the image takes it back.
    dc.Detach();
    surface.ReleaseDC();
    auto black = [&](int x, int y) { return surface.GetPixel(x, y) == RGB(0, 0, 0); };
    // These are the two ends and the middle of the channel. At height 38 the long mark reaches up
    // to row 33 but not 32, at height 10 to row 8 but not 7.
    for (int x : {9, 100, 191}) {
      // A line leaves out its end point, as the platform draws lines.
      EXPECT_TRUE(black(x, c.height - c.longMark + 1)) << c.height << " at " << x;
      EXPECT_FALSE(black(x, c.height - c.longMark)) << c.height << " at " << x;
    }
    // Position 5 of 100 lies at 9 + 182 x 5 / 100, cut to 18.
    EXPECT_TRUE(black(18, c.height - 1));
    EXPECT_FALSE(black(18, c.height - 2)) << "short ticks are 2 pixels from the bottom edge";
  }
}

}  // namespace

TEST(SliderTest, IsDescribedWithItsNameValueAndRange) {
  RecordingPanel parent;
  parent.SetRect(RECT{0, 0, 300, 40});
  CQVESlider* slider = MakeSlider(parent, 200, 30);
  // The range comes first, since a position is clamped to the range in force when it is set.
  ASSERT_TRUE(slider->SetRange(10, 50));
  slider->SetPos(30);
  slider->m_tip.title.text = u"Volume";
  std::vector<AccessibleNode> nodes;
  DescribeComponentTree(parent, nodes);
  ASSERT_EQ(nodes.size(), 1u);
  ASSERT_EQ(nodes[0].children.size(), 1u);
  const AccessibleNode& node = nodes[0].children[0];
  EXPECT_EQ(node.role, AccessibleRole::Slider);
  EXPECT_EQ(node.name, u"Volume");
  EXPECT_TRUE(node.hasValue);
  EXPECT_EQ(node.value, 30);
  EXPECT_EQ(node.minimum, 10);
  EXPECT_EQ(node.maximum, 50);
  EXPECT_TRUE(node.focusable);
}
