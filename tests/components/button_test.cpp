/*
 * Drives button components by sending window messages straight to them and then reading their
 * fields. The animated button tests share a fixture in which enter, leave, press and release
 * messages change the button's state and hand-sent timer messages move its frame counter, so
 * nothing waits for real time. The slide is read from the source rectangle of the hover
 * background, the press-in from the bound of the foreground image. The remaining tests build their
 * own buttons for text sizing, folder substitution and the rounded clip region.
 */
#include <gtest/gtest.h>

#include <memory>

#include "component_test_support.h"
#include "platform/gdi/image.h"
#include "services/app_config.h"
#include "skin/multiline_text.h"
#include "skin/frame_image.h"
#include "skin/skin_element.h"

namespace {

using component_test::AddChild;
using component_test::RecordingPanel;
using component_test::Send;

// A button whose foreground image slides from a normal cell at x 0 to a
// hover cell at x 50 of one sheet, and presses in by two pixels.
class AnimatedButtonTest : public ::testing::Test {
 protected:
  AnimatedButtonTest() {
    sheet.Create(150, 20, 32);
    auto* element = new CQVESkinElement3;
    const RECT cells[3] = {{0, 0, 50, 20}, {50, 0, 100, 20}, {100, 0, 150, 20}};
    // Cell i serves state bit 1 << i, so the three cells together cover the mask 0x7 given to the
    // element below.
    for (int i = 0; i < 3; ++i) {
      auto* background = new SkinBackground;
      background->style = SKIN_BACK_RECT;
      background->image = &sheet;
      background->bound = cells[i];
      element->SetBackground(background, 1u << i);
    }
    element->state = 0x7;
    auto* image = new CQVEFrameImage;
    image->m_bound = RECT{0, 0, 50, 20};
    SetFrameImageElement(element, image, 0);
    button = AddChild<CQVEButton>(parent, 1, 0x7, RECT{0, 0, 50, 20});
    button->m_animateMode = 1;
    button->m_frameCount = 10;
    button->m_timerPeriod = 30;
    button->SetForeImage(image);
  }
  // The timer id travels as the message's WPARAM and is the button's own address.
  void Tick(int n) {
    for (int i = 0; i < n; ++i) Send(*button, WM_TIMER, 0, 0, reinterpret_cast<WPARAM>(button));
  }
  RECT HoverSource() {
    return SelectBackground(button->m_foreImage->m_element.get(), SKIN_STATE_HOVER)->bound;
  }

  // The backgrounds hold a plain pointer to this image. Members are destroyed in reverse order, so
  // declared first it outlives the panel.
  CImage sheet;
  RecordingPanel parent;
  CQVEButton* button = nullptr;
};

// At frame 5 of 10 the source has moved 50 * 5 / 10 = 25 pixels, halfway between the two cells.
// The tenth tick reaches the hover cell and stops the timer by itself.
TEST_F(AnimatedButtonTest, EnteringSlidesTowardsTheHoverCellAndStopsThere) {
  Send(*button, CM_MOUSEENTER);
  EXPECT_EQ(button->m_timerRunning, 1u);
  Tick(5);
  EXPECT_EQ(button->GetDrawState(), DWORD{SKIN_STATE_HOVER});
  EXPECT_EQ(HoverSource(), (RECT{25, 0, 75, 20}));
  Tick(5);
  EXPECT_EQ(button->m_timerRunning, 0u);
  EXPECT_EQ(button->m_frame, 10);
  EXPECT_EQ(HoverSource(), (RECT{50, 0, 100, 20}));
}

// Three ticks in, leaving turns the direction to 0 and keeps the frame, so the way back takes
// three ticks too: 3 to 1 after two, then 0, where the timer stops.
TEST_F(AnimatedButtonTest, LeavingEarlyRunsBackFromWhereItStands) {
  Send(*button, CM_MOUSEENTER);
  Tick(3);
  Send(*button, WM_MOUSELEAVE);
  EXPECT_EQ(button->m_direction, 0u);
  Tick(2);
  EXPECT_EQ(button->m_frame, 1);
  EXPECT_EQ(button->m_timerRunning, 1u);
  Tick(1);
  EXPECT_EQ(button->m_frame, 0);
  EXPECT_EQ(button->m_timerRunning, 0u);
}

// Each edge moves inwards by two, so 50 by 20 becomes 46 by 16 around the same centre. The release
// also posts the one command the parent records.
TEST_F(AnimatedButtonTest, PressShrinksTheImageByTwoPixelsUntilRelease) {
  Send(*button, WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
  EXPECT_EQ(button->m_foreImage->m_bound, (RECT{2, 2, 48, 18}));
  Send(*button, WM_LBUTTONUP, 5, 5);
  EXPECT_EQ(button->m_foreImage->m_bound, (RECT{0, 0, 50, 20}));
  EXPECT_EQ(parent.commands.size(), 1u);
}

// An image counted from the button's far edges is laid out before the first
// press, so the press-in starts from where it shows and comes back there.
TEST_F(AnimatedButtonTest, PressInStartsFromTheLaidOutImageOfAFarEdgeBound) {
  auto* image = new CQVEFrameImage;
  image->m_placement = kPlaceFixed;
  image->m_bound = RECT{-30, 5, -5, 25};
  SetFrameImageElement(button->m_foreImage->m_element.get(), image, 0);
  auto* anchored = new CQVEButton;
  anchored->m_id = 2;
  // Only the low byte of the style is replaced; the flags the constructor set above it stay.
  anchored->m_style = (anchored->m_style & ~0xFFu) | 0x7;
  anchored->m_align = kPlaceAnchorLeft | kPlaceAnchorTop;
  anchored->m_animateMode = 1;
  anchored->m_frameCount = 10;
  anchored->SetForeImage(image);
  parent.AddChild(anchored, TRUE);
  anchored->SetRect(RECT{0, 30, 100, 60});
  // Negative edges count back from the button's width of 100, with -1 as the far edge itself: 100
  // - 30 + 1 = 71 and 100 - 5 + 1 = 96.
  const RECT laidOut{71, 5, 96, 25};
  ASSERT_EQ(image->m_bound, laidOut);
  // The second round would show a drift if the first release had not restored the exact bound.
  for (int press = 0; press < 2; ++press) {
    Send(*anchored, WM_LBUTTONDOWN, 80, 10, MK_LBUTTON);
    EXPECT_EQ(image->m_bound, (RECT{73, 7, 94, 23})) << press;
    Send(*anchored, WM_LBUTTONUP, 80, 10);
    EXPECT_EQ(image->m_bound, laidOut) << press;
  }
  // A release without a press of its own leaves the image where it is.
  Send(*anchored, WM_LBUTTONUP, 80, 10);
  EXPECT_EQ(image->m_bound, laidOut);
}

// Mode 0 turns off both the slide and the press-in, while hover is still tracked.
TEST_F(AnimatedButtonTest, WithoutAnAnimationModeNoTimerRuns) {
  button->m_animateMode = 0;
  Send(*button, CM_MOUSEENTER);
  Tick(3);
  EXPECT_EQ(button->m_timerRunning, 0u);
  EXPECT_EQ(button->m_frame, 0);
  EXPECT_TRUE(button->IsHover());
  Send(*button, WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
  EXPECT_EQ(button->m_foreImage->m_bound, (RECT{0, 0, 50, 20}));
}

TEST(CheckButtonTest, GrowsToItsTextOnCreation) {
  CQVEPanel panel;
  panel.SetRect(RECT{0, 0, 300, 40});
  auto* check = new CQVECheckButton;
  check->m_align = kPlaceAnchorLeft | kPlaceAnchorTop;
  check->m_bound = RECT{10, 10, 70, 30};
  check->m_textAlign = 0xF;
  check->m_textRect = RECT{0, 0, -1, -1};
  const std::u16string text(20, u'M');
  check->SetText(text.c_str());
  ASSERT_TRUE(check->Create(nullptr, &panel, nullptr));
  const int width = MeasureSkinText(nullptr, nullptr, text).cx;
  // The starting bound is 60 wide, so a narrower text would prove no growth. The left edge and the
  // height must stay as they were.
  ASSERT_GT(width, 60);
  EXPECT_EQ(check->Rect(), (RECT{10, 10, 10 + width, 30}));
  EXPECT_TRUE(check->m_style & kStyleChecked);
}

// Both occurrences in the URL are replaced, and the folder is put in as it is, with no separator
// added after it.
TEST(UrlButtonTest, AppFolderIsSubstitutedInUrlAndPath) {
  CQVEUrlButton button;
  button.SetUrl(u"file://%APP%page.html?%APP%");
  button.SetPath(u"%APP%bin");
  const std::u16string folder = GetAppFolder();
  EXPECT_EQ(button.GetUrl(), u"file://" + folder + u"page.html?" + folder);
  EXPECT_EQ(button.GetPath(), folder + u"bin");
}

TEST(RgnButtonTest, RoundedClipOnlyWithARadius) {
  CQVERgnButton button;
  button.m_radius = 10;
  HRGN rounded = button.GetForeImageRegion(nullptr, 1, RECT{0, 0, 20, 20});
  ASSERT_NE(rounded, nullptr);
  EXPECT_FALSE(PtInRegion(rounded, 0, 0));
  EXPECT_TRUE(PtInRegion(rounded, 10, 10));
  // The returned region belongs to the caller, who has to delete it.
  DeleteObject(rounded);
  button.m_radius = 0;
  EXPECT_EQ(button.GetForeImageRegion(nullptr, 1, RECT{0, 0, 20, 20}), nullptr);
}

}  // namespace
