/*
 * Checks a scrolling strip of tab buttons without a window: how a new button is built from the
 * strip's template, how lengths are shared out, and how the row closes up after a close. MakeStrip
 * gives a strip the template from MakeTemplate before creating it inside a RecordingPanel, and the
 * tests then add buttons and read back their rectangles and fields. Messages go straight to
 * OnMessage, so no mouse input or painting is involved. Ids run from 1 in row order, and closing a
 * button must keep them so.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "component_test_support.h"
#include "components/accessible_tree.h"
#include "components/scroll_tool_bar.h"
#include "components/toolbar_button.h"
#include "platform/gdi/font.h"
#include "skin/frame_image.h"
#include "skin/skin_element.h"

namespace {

using component_test::RecordingPanel;

// A template with a look of its own and, unless told otherwise, a close
// button.
CQVEToolbarButton* MakeTemplate(bool withClose = true) {
  auto* tab = new CQVEToolbarButton;
  tab->m_align = kPlaceAnchorLeft | kPlaceAnchorTop;
  // Only the low byte of the style word is replaced; the bits above it keep what the constructor
  // gave them.
  tab->m_style = (tab->m_style & ~0xFFu) | 0x27;
  tab->m_state |= kCompGroup;
  tab->m_rgnStyle = 1;
  tab->m_rgnRadius = 4;
  tab->m_textAlign = 0xF;
  tab->m_textRect = RECT{2, 0, -2, -1};
  tab->m_textFormat = DT_CENTER | DT_SINGLELINE;
  tab->m_hotColor = RGB(1, 2, 3);
  auto* element = new CQVESkinElement3;
  element->state = 0x27;
  tab->SetSkinElement(element);
  auto* image = new CQVEFrameImage;
  image->m_bound = RECT{3, 3, 13, 13};
  auto* imageElement = new CQVESkinElement3;
  imageElement->state = 0x7;
  SetFrameImageElement(imageElement, image, 0);
  tab->SetForeImage(image);
  auto font = std::make_unique<CFont>();
  LOGFONTW description{};
  description.lfHeight = -12;
  font->CreateFontIndirect(&description);
  tab->SetFont(std::move(font));
  if (withClose) {
    auto* close = new CQVEButton;
    close->m_id = 9;
    close->m_align = kPlaceAnchorTop | kPlaceAnchorRight;
    close->m_bound = RECT{-20, 5, -6, 19};
    close->m_style = (close->m_style & ~0xFFu) | 0x7;
    close->m_tip.title.text = u"close";
    tab->AddChild(close, FALSE);
  }
  return tab;
}

// A toolbar inside a recording panel, created (so its built-in buttons
// exist) with `style` and a template.
template <typename T = CQVEScrollToolBar>
T* MakeStrip(RecordingPanel& parent, DWORD style, const RECT& rect, int buttonIndent,
             bool withClose = true) {
  // The unique_ptr frees a strip whose Create fails; after a success it lets go of the pointer,
  // and the tests use the strip without deleting it.
  auto strip = std::make_unique<T>();
  strip->m_id = 77;
  strip->m_align = kPlaceAnchorLeft | kPlaceAnchorTop;
  strip->m_bound = rect;
  strip->m_scrollStyle = style;
  strip->m_buttonIndent = buttonIndent;
  strip->SetTemplateButton(MakeTemplate(withClose));
  if (!strip->Create(nullptr, &parent, nullptr)) return nullptr;
  return strip.release();
}

TEST(ScrollToolBarTest, AddButtonCopiesTheTemplate) {
  RecordingPanel parent;
  parent.SetRect(RECT{0, 0, 600, 100});
  auto* strip = MakeStrip(parent, kScrollButtons | kScrollAddButton, RECT{0, 0, 400, 30}, 4);
  ASSERT_NE(strip, nullptr);
  const CQVEToolbarButton* model = strip->GetTemplateButton();
  CQVEToolbarButton* first = strip->AddButton(u"one", RECT{20, 0, 80, 30}, 1, u"first", 41);
  CQVEToolbarButton* second = strip->AddButton(u"two", RECT{84, 0, 144, 30}, 2, u"second", 42);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(second->m_align, model->m_align);
  EXPECT_EQ(second->m_style & 0xFF, DWORD{0x27});
  EXPECT_TRUE(second->m_state & kCompGroup);
  EXPECT_EQ(second->m_rgnStyle, 1);
  EXPECT_EQ(second->m_rgnRadius, 4);
  // One skin element serves the template and its copies, while the fore image, its element and the
  // font are separate objects, so a change made to the shared element shows in each tab that holds
  // it.
  EXPECT_EQ(second->m_skinElement.get(), model->m_skinElement.get());
  ASSERT_NE(second->m_foreImage, nullptr);
  EXPECT_NE(second->m_foreImage, model->m_foreImage);
  EXPECT_NE(second->m_foreImage->m_element.get(), model->m_foreImage->m_element.get());
  EXPECT_EQ(second->m_foreImage->m_skinId, 0);
  ASSERT_NE(second->GetFont(), nullptr);
  EXPECT_NE(second->GetFont(), model->m_font.Get()) << "a private copy";
  EXPECT_EQ(second->m_textFormat, model->m_textFormat);
  EXPECT_EQ(second->m_hotColor, RGB(1, 2, 3));
  EXPECT_EQ(second->m_tip.title.text, u"second");
  EXPECT_EQ(second->m_text, u"two");
  EXPECT_EQ(second->m_userValue, 42u);
  EXPECT_EQ(second->Rect(), (RECT{84, 0, 144, 30}));
  EXPECT_EQ(second->m_slantWidth, model->m_slantWidth);
  // Only ids above 1 are closable, and only they get a close button.
  EXPECT_EQ(first->m_closable, 0);
  EXPECT_EQ(first->GetCloseButton(), nullptr);
  EXPECT_EQ(first->GetChildCount(), 0);
  ASSERT_NE(second->GetCloseButton(), nullptr);
  EXPECT_NE(second->GetCloseButton(), model->GetCloseButton());
  EXPECT_EQ(second->GetCloseButton()->m_id, 9);
  // The template's right-anchored bounds count back from the tab's width plus one: on a 60-pixel
  // tab, 61 - 20 = 41 and 61 - 6 = 55.
  EXPECT_EQ(second->GetCloseButton()->Rect(), (RECT{41, 5, 55, 19}));
  EXPECT_EQ(second->GetCloseButton()->m_tip.title.text, u"close");
  EXPECT_EQ(second->GetChildCount(), 1);
  EXPECT_EQ(strip->Buttons().size(), 2u);
  // The add button follows the last button.
  EXPECT_EQ(strip->AddNewButton().Rect(), (RECT{148, 0, 178, 30}));

  // AddButton has nothing to copy from once the template is gone, so it returns null rather than a
  // bare button.
  strip->SetTemplateButton(nullptr);
  EXPECT_EQ(strip->AddButton(u"three", RECT{148, 0, 208, 30}, 3, nullptr, 0), nullptr);
}

// Buttons split what the gaps leave: five in 300 pixels with gaps of 5 have 280 to share, 56 each.
// The same sum gives 196 in a 1000-pixel strip and 2 in a 30-pixel one, where the results are held
// to 100 and 10. Three in a 200-pixel column with gaps of 4 get 192 / 3 = 64.
TEST(ScrollToolBarTest, ButtonsShareOutTheLengthWithinTheirBounds) {
  struct Case {
    DWORD style;
    RECT strip;
    int buttons;
    int indent;
    int length;
  };
  const Case cases[] = {
      {0, {0, 0, 300, 24}, 5, 5, 56},
      {0, {0, 0, 1000, 24}, 5, 5, 100},
      {0, {0, 0, 30, 24}, 5, 5, 10},
      {kScrollVertical, {0, 0, 40, 200}, 3, -10, 76},
      {kScrollVertical, {0, 0, 40, 200}, 3, 4, 64},
  };
  for (const Case& c : cases) {
    RecordingPanel parent;
    parent.SetRect(RECT{0, 0, 1200, 400});
    auto* strip = MakeStrip(parent, c.style, c.strip, c.indent);
    ASSERT_NE(strip, nullptr);
    for (int i = 0; i < c.buttons; ++i) {
      // Each button is passed the same small rectangle; with neither scroll buttons nor an add
      // button in the style, the strip places them itself.
      ASSERT_NE(strip->AddButton(u"b", RECT{0, 0, 20, 20}, i + 1, nullptr, 0), nullptr);
    }
    const bool vertical = (c.style & kScrollVertical) != 0;
    for (int i = 0; i < c.buttons; ++i) {
      const RECT r = strip->Buttons()[i]->Rect();
      // A negative indent makes neighbours overlap: length 76 with indent -10 starts the buttons
      // at 0, 66 and 132.
      const int start = i * (c.length + c.indent);
      const RECT expected = vertical ? RECT{0, start, 40, start + c.length}
                                     : RECT{start, 0, start + c.length, 24};
      EXPECT_EQ(r, expected) << c.strip.right << " button " << i;
    }
  }
}

TEST(ScrollToolBarTest, ClosingRenumbersAndMovesTheFollowingButtons) {
  RecordingPanel parent;
  parent.SetRect(RECT{0, 0, 600, 100});
  auto* strip = MakeStrip(parent, kScrollButtons | kScrollAddButton, RECT{0, 0, 400, 30}, 4);
  ASSERT_NE(strip, nullptr);
  for (int i = 0; i < 4; ++i) {
    ASSERT_NE(strip->AddButton(u"b", RECT{22 + 54 * i, 0, 72 + 54 * i, 30}, i + 1, nullptr, 0),
              nullptr);
  }
  LRESULT result = 0;
  // Ids that no button has change nothing.
  for (WPARAM id : {WPARAM{9}, static_cast<WPARAM>(-1)}) {
    strip->OnMessage(kToolbarCloseButton, id, 0, &result, FALSE);
    EXPECT_EQ(strip->Buttons().size(), 4u);
  }
  // The pointer is taken before the close, because index 2 names another button afterwards.
  CQVEToolbarButton* third = strip->Buttons()[2];
  strip->OnMessage(kToolbarCloseButton, 2, 0, &result, FALSE);
  ASSERT_EQ(strip->Buttons().size(), 3u);
  EXPECT_EQ(strip->Buttons()[1], third);
  // Ids stay equal to the index plus one, so the former ids 3 and 4 become 2 and 3.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(strip->Buttons()[i]->m_id, i + 1);
  // The first follows the scroll-back button; each next one its neighbour.
  EXPECT_EQ(strip->Buttons()[0]->Rect(), (RECT{22, 0, 72, 30}));
  EXPECT_EQ(third->Rect(), (RECT{76, 0, 126, 30}));
  EXPECT_EQ(strip->Buttons()[2]->Rect(), (RECT{130, 0, 180, 30}));
  // The add button moves back as well: the last button now ends at 180, and the indent of 4 puts
  // it at 184.
  EXPECT_EQ(strip->AddNewButton().Rect(), (RECT{184, 0, 214, 30}));
}

TEST(ToolbarButtonTest, SlantedOutlineAnswersHits) {
  struct Case {
    POINT point;
    int leftCut;
    int rightCut;
    bool hit;
  };
  // The sides lean inwards towards the top, by up to 29 pixels over a height of 30, so x = 5 is
  // inside near the bottom while x = 2 is outside near the top. A cut on one side takes away that
  // side's bottom corner, which turns (5, 28) or (95, 28) into a miss; the middle is unaffected.
  const Case cases[] = {
      {{5, 28}, 0, 0, true},   {{5, 28}, 1, 0, false}, {{2, 2}, 0, 0, false},
      {{2, 2}, 1, 1, false},   {{50, 2}, 1, 1, true},  {{97, 2}, 0, 0, false},
      {{95, 28}, 0, 0, true},  {{95, 28}, 0, 1, false}, {{50, 15}, 1, 1, true},
  };
  for (const Case& c : cases) {
    CQVEToolbarButton tab;
    tab.SetRect(RECT{0, 0, 100, 30});
    tab.m_slantWidth = 29;
    tab.m_leftCut = c.leftCut;
    tab.m_rightCut = c.rightCut;
    EXPECT_EQ(tab.HitTest(c.point, FALSE, FALSE) == &tab, c.hit)
        << c.point.x << "," << c.point.y << " cuts " << c.leftCut << c.rightCut;
  }
  CQVEToolbarButton hidden;
  hidden.SetRect(RECT{0, 0, 100, 30});
  hidden.SetVisible(FALSE);
  EXPECT_EQ(hidden.HitTest(POINT{50, 15}, FALSE, FALSE), nullptr);
  EXPECT_EQ(hidden.HitTest(POINT{50, 15}, FALSE, TRUE), &hidden);
}

TEST(AppBrowserToolBarTest, OverlappingTabsWithoutContextMenu) {
  CQVEAppBrowserToolBar strip;
  EXPECT_EQ(strip.m_scrollStyle, kScrollChildrenInFront);
  // An indent of -29 makes each further tab start 29 pixels before its neighbour ends.
  EXPECT_EQ(strip.m_buttonIndent, -29);
  EXPECT_EQ(strip.m_indent, 0);
  EXPECT_FALSE(strip.m_state & kCompHitTest);
  LRESULT result = 0;
  EXPECT_TRUE(strip.OnMessage(WM_CONTEXTMENU, 0, 0, &result, FALSE));
  EXPECT_EQ(result, 1);
}

}  // namespace

TEST(ScrollToolBarTest, IsDescribedAsATabListWhosePushedTabIsSelected) {
  RecordingPanel parent;
  parent.SetRect(RECT{0, 0, 600, 100});
  auto* strip = MakeStrip(parent, 0, RECT{0, 0, 400, 30}, 4, false);
  ASSERT_NE(strip, nullptr);
  CQVEToolbarButton* first = strip->AddButton(u"one", RECT{20, 0, 80, 30}, 1, u"first", 41);
  CQVEToolbarButton* second = strip->AddButton(u"two", RECT{84, 0, 144, 30}, 2, u"second", 42);
  ASSERT_TRUE(first && second);
  // The pushed state is set directly, without a click, and is what the description has to report
  // as selected.
  second->SetPushed(TRUE);
  std::vector<AccessibleNode> nodes;
  DescribeComponentTree(*strip, nodes);
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_EQ(nodes[0].role, AccessibleRole::PageTabList);
  std::vector<std::pair<std::u16string, bool>> tabs;
  // Children are filtered by role because the strip may describe others besides its tabs; the
  // comparison below also fixes the order of the tabs.
  for (const AccessibleNode& child : nodes[0].children)
    if (child.role == AccessibleRole::PageTab) tabs.emplace_back(child.name, child.selected);
  EXPECT_EQ(tabs, (std::vector<std::pair<std::u16string, bool>>{{u"one", false}, {u"two", true}}));
}
