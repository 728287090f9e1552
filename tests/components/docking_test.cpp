/*
 * Checks how a panel places its children, how it finds a child by point, by id or by index, and
 * how a child ends its own docking. The docking tests build children through Dock or Add on a
 * shared 200 x 50 panel, and docked children get their rectangles once Layout runs. Changes made
 * after that, such as hiding a child or resizing the panel, are expected to move the children
 * without another Layout call. The panel tests at the end use no fixture and attach children with
 * AddChild.
 */
#include <gtest/gtest.h>

#include "components/panel.h"
#include "components/placement.h"

namespace {

// A panel 200 x 50 with children created inside it, as a panel's own
// creation creates them.
class DockingTest : public ::testing::Test {
 protected:
  DockingTest() { panel.SetRect(RECT{0, 0, 200, 50}); }
  CQVEComponent* Add(DWORD align, const RECT& bound, bool visible = true) {
    auto* child = new CQVEComponent;
    // Alignment, bound and visibility go in before Create, because Create places an undocked child
    // from them. UndockedChildrenAnchorWhenThePanelGrows reads such rectangles without calling
    // Layout.
    child->m_align = align;
    child->m_bound = bound;
    child->SetVisible(visible, FALSE);
    EXPECT_TRUE(child->Create(nullptr, &panel, nullptr));
    return child;
  }
  CQVEComponent* Dock(DWORD dock, int width, bool visible = true) {
    return Add(dock | kPlaceAnchorTop, RECT{0, 0, width, 50}, visible);
  }
  void Layout() { panel.RecalcLayout(); }

  CQVEPanel panel;
};

TEST_F(DockingTest, LeftDockedChildrenAreSeparatedByTheIndent) {
  panel.m_alignIndent = RECT{5, 0, 0, 0};
  CQVEComponent* a = Dock(kPlaceDockLeft, 30);
  CQVEComponent* b = Dock(kPlaceDockLeft, 30);
  Dock(kPlaceDockLeft, 30, false);
  CQVEComponent* d = Dock(kPlaceDockLeft, 20);
  Layout();
  EXPECT_EQ(a->Rect(), (RECT{0, 0, 30, 50}));
  // The indent goes between neighbours, not before the first: 30 + 5 = 35.
  EXPECT_EQ(b->Rect(), (RECT{35, 0, 65, 50}));
  // The hidden child takes no space and adds no indent.
  EXPECT_EQ(d->Rect(), (RECT{70, 0, 90, 50}));
}

TEST_F(DockingTest, RightDockedChildrenKeepTheirDeclarationOrder) {
  CQVEComponent* a = Dock(kPlaceDockRight, 30);
  CQVEComponent* b = Dock(kPlaceDockRight, 40);
  Layout();
  // The child declared last touches the right edge, 200 - 40 = 160, and the earlier one ends where
  // it starts, 160 - 30 = 130.
  EXPECT_EQ(b->Rect(), (RECT{160, 0, 200, 50}));
  EXPECT_EQ(a->Rect(), (RECT{130, 0, 160, 50}));
}

TEST_F(DockingTest, HidingADockedChildMovesItsSiblingsIntoTheSpace) {
  panel.m_alignIndent = RECT{5, 0, 0, 0};
  Dock(kPlaceDockLeft, 30);
  CQVEComponent* b = Dock(kPlaceDockLeft, 30);
  CQVEComponent* c = Dock(kPlaceDockLeft, 30);
  Layout();
  ASSERT_EQ(c->Rect().left, 70);
  // No Layout call follows, so SetVisible itself must lay the siblings out again. With b gone, c
  // starts at 30 + 5 = 35.
  b->SetVisible(FALSE, FALSE);
  EXPECT_EQ(c->Rect(), (RECT{35, 0, 65, 50}));
  b->SetVisible(TRUE, FALSE);
  EXPECT_EQ(c->Rect().left, 70);
}

TEST_F(DockingTest, MovingTheDockedEdgeEndsTheDocking) {
  CQVEComponent* a = Dock(kPlaceDockLeft, 30);
  Layout();
  // The top moves from 0 to 5 here, which is not the docked edge.
  a->SetRect(RECT{0, 5, 30, 50});
  EXPECT_TRUE(a->m_align & kPlaceDockLeft) << "the left edge did not move";
  a->SetRect(RECT{10, 5, 40, 50});
  EXPECT_FALSE(a->m_align & kPlaceDockLeft);
}

TEST_F(DockingTest, UndockedChildrenAnchorWhenThePanelGrows) {
  CQVEComponent* anchored = Add(kPlaceAnchorTop | kPlaceAnchorRight, RECT{150, 10, 190, 20});
  CQVEComponent* centred = Add(0, RECT{80, 20, 120, 30});
  CQVEComponent* client = Add(0x2F, RECT{0, 0, -1, -1});
  ASSERT_EQ(anchored->Rect(), (RECT{150, 10, 190, 20}));
  panel.SetRect(RECT{0, 0, 300, 50});
  // The right anchor adds the 100 pixels of growth, 150 + 100 = 250. The centred child gets (300 -
  // 40) / 2 = 130.
  EXPECT_EQ(anchored->Rect(), (RECT{250, 10, 290, 20}));
  EXPECT_EQ(centred->Rect(), (RECT{130, 20, 170, 30}));
  EXPECT_EQ(client->Rect(), (RECT{0, 0, 300, 50}));
  panel.SetRect(RECT{0, 0, 120, 40});
  EXPECT_EQ(client->Rect(), (RECT{0, 0, 120, 40}));
  // The stored bound keeps its -1 edges, so they can be resolved again for the next panel size.
  EXPECT_EQ(client->m_bound, (RECT{0, 0, -1, -1}));
}

TEST(PanelTest, HitTestPrefersTheLaterChildAndSkipsThePanelItself) {
  CQVEPanel panel;
  panel.SetRect(RECT{0, 0, 100, 100});
  auto* under = new CQVEComponent;
  under->m_align = kPlaceAnchorLeft | kPlaceAnchorTop;
  panel.AddChild(under, TRUE);
  under->SetRect(RECT{10, 10, 60, 60});
  auto* over = new CQVEComponent;
  over->m_align = kPlaceAnchorLeft | kPlaceAnchorTop;
  panel.AddChild(over, TRUE);
  over->SetRect(RECT{40, 40, 90, 90});

  // The point lies in both rectangles, 10..60 and 40..90.
  EXPECT_EQ(panel.HitTest(POINT{50, 50}, FALSE, FALSE), over);
  EXPECT_EQ(panel.HitTest(POINT{20, 20}, FALSE, FALSE), under);
  EXPECT_EQ(panel.HitTest(POINT{95, 5}, FALSE, FALSE), nullptr);
  panel.m_state |= kCompHitTest;
  EXPECT_EQ(panel.HitTest(POINT{95, 5}, FALSE, FALSE), &panel);
  panel.SetVisible(FALSE, FALSE);
  EXPECT_EQ(panel.HitTest(POINT{50, 50}, FALSE, FALSE), nullptr);
  // With the last argument TRUE, a hidden panel is searched as well.
  EXPECT_EQ(panel.HitTest(POINT{50, 50}, FALSE, TRUE), over);
}

TEST(PanelTest, FindChildSearchesNestedPanelsAndIgnoresNegativeIds) {
  CQVEPanel panel;
  auto* inner = new CQVEPanel;
  inner->m_id = 10;
  panel.AddChild(inner, TRUE);
  auto* leaf = new CQVEComponent;
  leaf->m_id = 11;
  inner->AddChild(leaf, TRUE);
  EXPECT_EQ(panel.FindChild(10), inner);
  EXPECT_EQ(panel.FindChild(11), leaf);
  EXPECT_EQ(panel.FindChild(-1), nullptr);
  EXPECT_EQ(panel.GetChildAt(0), inner);
  EXPECT_EQ(panel.GetChildAt(-1), nullptr);
  panel.AddChild(inner, TRUE);
  EXPECT_EQ(panel.GetChildCount(), 1);
  // Deleting a child must take it out of its parent's list, or the search below would visit a
  // freed object.
  delete leaf;
  EXPECT_EQ(panel.FindChild(11), nullptr);
}

}  // namespace
