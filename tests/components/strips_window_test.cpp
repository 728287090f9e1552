// The strip components in a skinned window on the headless screen, driven
// by mouse input as a user gives it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "components/scroll_tool_bar.h"
#include "components/slider.h"
#include "components/toolbar_button.h"
#include "platform/gdi/image.h"
#include "platform/base/text.h"
#include "skin/frame_image.h"
#include "tests/frame/frame_test_support.h"

namespace {

using frame_test::FixtureFrame;
using frame_test::Opaque;

// Records the strips' notifications and the sliders' scroll messages; can
// refuse the closing of tabs.
class StripsWnd : public frame_test::RecordingWnd {
 public:
  // The record is copied whole because the pointer in lParam is only good while the message is
  // handled. Its button may since have been closed, so tests compare that pointer and do not
  // follow it.
  struct Note {
    WPARAM wParam;
    ToolbarNotify record;
  };
  struct Scroll {
    WPARAM code;
    LPARAM sender;
    int position;
  };
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    if (message == WM_NOTIFY) {
      const auto* record = reinterpret_cast<const ToolbarNotify*>(lParam);
      const int code = static_cast<int>(record->hdr.code);
      if (code == kToolbarSelectionChanged || code == kToolbarClosing) {
        notes.push_back(Note{wParam, *record});
        // The note is already stored, so a refused close still shows up in notes. Answering TRUE
        // with a result of 1 is what keeps the tab; with keepTabs off the message goes on to the
        // base class.
        if (keepTabs && code == kToolbarClosing) {
          *result = 1;
          return TRUE;
        }
      }
    }
    if (message == WM_HSCROLL) {
      // Here lParam is the slider's own address, and the position is read as the message arrives,
      // so a later move cannot change what was recorded.
      scrolls.push_back(Scroll{wParam, lParam, reinterpret_cast<CQVESlider*>(lParam)->GetPos()});
    }
    return RecordingWnd::OnWndMsg(message, wParam, lParam, result);
  }
  std::vector<Note> notes;
  std::vector<Scroll> scrolls;
  bool keepTabs = false;
};

class StripsWindowTest : public frame_test::HeadlessTest {
 protected:
  void SetUp() override { ASSERT_TRUE(Open(wnd, FixtureFrame("strips_window.xml"))); }

  // Finds a component by id and type. A wrong id or type fails the test and yields null; EXPECT is
  // used because ASSERT cannot return from a function that has a value to give.
  template <typename T>
  T* Get(int id) {
    auto* found = dynamic_cast<T*>(wnd.GetWndBase().FindComponent(id));
    EXPECT_NE(found, nullptr) << id;
    return found;
  }
  // A point given in a component's own coordinates, on the screen.
  POINT At(const CQVEComponent& component, int x, int y) const {
    RECT r;
    component.GetWindowRect(&r);
    return OnScreen(wnd, r.left + x, r.top + y);
  }
  POINT CentreOf(const CQVEComponent& component) const {
    RECT r;
    component.GetWindowRect(&r);
    return OnScreen(wnd, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // A press and release apart in time, so that no two make a double click.
  void ClickAt(POINT p) {
    screen->MoveMouse(p);
    screen->Press(p);
    screen->Release(p);
    screen->AdvanceClock(1000);
  }
  std::uint32_t PixelOf(const CQVEComponent& component, int x, int y) const {
    RECT r;
    component.GetWindowRect(&r);
    return Pixel(wnd, r.left + x, r.top + y);
  }
  // Where a component appears with scrolling taken into account: a button laid out at 74 shows at
  // 20 after its strip has scrolled by 54.
  static RECT Shown(const CQVEComponent& component) {
    RECT r;
    component.GetRect(&r, TRUE);
    return r;
  }

  StripsWnd wnd;
};

// Six 50-pixel buttons, 4 apart, from the end of the scroll-back button and
// the indent; the visible area runs from 20 to 220.
TEST_F(StripsWindowTest, HorizontalStripScrollsByWholeButtonsAndStopsAtBothEnds) {
  auto* strip = Get<CQVEScrollToolBar>(200);
  for (int i = 0; i < 6; ++i) {
    const std::u16string label = u"B" + std::u16string(1, static_cast<char16_t>(u'1' + i));
    ASSERT_NE(strip->AddButton(label.c_str(), RECT{20 + 54 * i, 0, 70 + 54 * i, 30}, i + 1, nullptr, 0),
              nullptr);
  }
  const auto& buttons = strip->Buttons();
  EXPECT_EQ(strip->AddNewButton().Rect(), (RECT{344, 0, 374, 30})) << "follows the last button";
  EXPECT_EQ(strip->GetVisibleArea(), (RECT{20, 0, 220, 30}));
  CQVEButton& back = strip->ScrollBackButton();
  CQVEButton& forward = strip->ScrollForwardButton();
  EXPECT_FALSE(back.IsEnabled());
  EXPECT_TRUE(forward.IsEnabled());

  // The buttons start at 20, 74, 128, 182, 236 and 290, and the add button ends at 374, so the
  // strip can scroll by 374 - 220 = 154 at most. Two clicks scroll by 54 and 108. A third would
  // make 162, so it stops at 154, 8 short, and the fourth button shows at 28 instead of 20. The
  // first click back returns to 108.
  struct Step {
    CQVEButton* button;
    int lastHidden;  // index, -1 none
    int partial;
    int shownLeft;  // where the first visible button starts
    bool backEnabled;
    bool forwardEnabled;
  };
  const Step steps[] = {
      {&forward, 0, 0, 20, true, true},   {&forward, 1, 0, 20, true, true},
      {&forward, 2, 8, 28, true, false},  {&forward, 2, 8, 28, true, false},
      {&back, 1, 0, 20, true, true},      {&back, 0, 0, 20, true, true},
      {&back, -1, 0, 20, false, true},    {&back, -1, 0, 20, false, true},
  };
  int n = 0;
  for (const Step& s : steps) {
    // The fourth and eighth clicks land on a button that is already disabled, so the state must
    // stay as it was.
    ClickAt(CentreOf(*s.button));
    CQVEToolbarButton* hidden = strip->GetLastHiddenButton();
    EXPECT_EQ(hidden, s.lastHidden < 0 ? nullptr : buttons[s.lastHidden]) << n;
    EXPECT_EQ(strip->GetPartialScroll(), s.partial) << n;
    EXPECT_EQ(Shown(*buttons[s.lastHidden + 1]).left, s.shownLeft) << n;
    EXPECT_EQ(back.IsEnabled() != FALSE, s.backEnabled) << n;
    EXPECT_EQ(forward.IsEnabled() != FALSE, s.forwardEnabled) << n;
    if (n == 2) {
      // Scrolled to the end: the add button ends where the visible area does.
      EXPECT_EQ(Shown(strip->AddNewButton()).right, 220);
      // A scrolled-out button is not drawn over the scroll-back button.
      EXPECT_EQ(PixelOf(*strip, 9, 15), Opaque(RGB(70, 80, 100)));
      // The add button in view answers clicks: no selection, empty entries.
      ClickAt(CentreOf(strip->AddNewButton()));
      ASSERT_EQ(wnd.notes.size(), 1u);
      const StripsWnd::Note& note = wnd.notes[0];
      // The code is cut to 16 bits to fit the high word of wParam, so the expected value is cut
      // the same way.
      EXPECT_EQ(note.wParam, MAKEWPARAM(200, static_cast<WORD>(kToolbarSelectionChanged)));
      // The sender field carries the strip's address rather than a window handle.
      EXPECT_EQ(note.record.hdr.hwndFrom, reinterpret_cast<HWND>(strip));
      EXPECT_EQ(note.record.id, kIdAddButton);
      EXPECT_EQ(note.record.previous, nullptr);
      EXPECT_EQ(note.record.button, nullptr);
      EXPECT_EQ(strip->GetSelectedButton(), nullptr);
    }
    ++n;
  }
  // Clicks on the scroll buttons are the strip's own business.
  EXPECT_EQ(wnd.notes.size(), 1u);
}

// Five 30-pixel buttons, 2 apart, in a strip 140 high whose visible area
// runs from 18 to 122.
TEST_F(StripsWindowTest, VerticalStripScrollsAlongItsHeight) {
  auto* strip = Get<CQVEScrollToolBar>(300);
  for (int i = 0; i < 5; ++i) {
    ASSERT_NE(strip->AddButton(u"V", RECT{0, 18 + 32 * i, 60, 48 + 32 * i}, i + 1, nullptr, 0), nullptr);
  }
  const auto& buttons = strip->Buttons();
  EXPECT_EQ(strip->GetVisibleArea(), (RECT{0, 18, 60, 122}));
  EXPECT_EQ(strip->ScrollForwardButton().Rect(), (RECT{0, 122, 60, 140}));
  // The buttons start at 18, 50, 82, 114 and 146, and the last ends at 176, so the strip can
  // scroll by 54 at most. The first click scrolls by 32; the second would reach 64 and stops at
  // 54, with two buttons hidden.
  ClickAt(CentreOf(strip->ScrollForwardButton()));
  EXPECT_EQ(Shown(*buttons[1]).top, 18);
  ClickAt(CentreOf(strip->ScrollForwardButton()));
  EXPECT_EQ(strip->GetLastHiddenButton(), buttons[1]);
  EXPECT_EQ(Shown(*buttons[4]).bottom, 122) << "the last button ends with the visible area";
  EXPECT_FALSE(strip->ScrollForwardButton().IsEnabled());
  ClickAt(CentreOf(strip->ScrollForwardButton()));
  EXPECT_EQ(strip->GetLastHiddenButton(), buttons[1]);
  ClickAt(CentreOf(strip->ScrollBackButton()));
  ClickAt(CentreOf(strip->ScrollBackButton()));
  EXPECT_EQ(strip->GetLastHiddenButton(), nullptr);
  EXPECT_EQ(Shown(*buttons[0]).top, 18);
  EXPECT_FALSE(strip->ScrollBackButton().IsEnabled());
}

class TabStripTest : public StripsWindowTest {
 protected:
  void SetUp() override {
    StripsWindowTest::SetUp();
    tabs = Get<CQVEAppBrowserToolBar>(100);
    for (int i = 1; i <= 4; ++i) {
      const std::u16string label = u"Tab " + std::u16string(1, static_cast<char16_t>(u'0' + i));
      // Ids start at 1 and user values at 101. The rectangles passed here are not the final ones,
      // as the strip shares out its width among the tabs.
      ASSERT_NE(tabs->AddButton(label.c_str(), RECT{0, 0, 100, 30}, i, label.c_str(), 100 + i), nullptr);
    }
  }
  // Looks the tab up afresh on each call, by index from 0, so after a close the same index can
  // give another tab.
  CQVEToolbarButton* Tab(int index) const { return tabs->Buttons()[index]; }
  CQVEAppBrowserToolBar* tabs = nullptr;
};

TEST_F(TabStripTest, TabsShareTheWidthAndOverlap) {
  // (460 + 3 x 29) / 4 is above the largest space, 120.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Tab(i)->Rect(), (RECT{91 * i, 0, 91 * i + 120, 30})) << i;
  EXPECT_EQ(Tab(1)->m_slantWidth, 29);
  EXPECT_EQ(Tab(0)->GetCloseButton(), nullptr) << "the first tab cannot be closed";
  ASSERT_NE(Tab(1)->GetCloseButton(), nullptr);
  // The next tab starts at 91 in these coordinates, so the close button stays clear of the
  // overlap.
  EXPECT_EQ(Tab(1)->GetCloseButton()->Rect(), (RECT{77, 8, 91, 22}));
}

TEST_F(TabStripTest, SelectionChangesNotifyOnceAndOverlapsGoToTheTabOnTop) {
  // Below the middle the neighbours' slants overlap; the earlier tab lies on
  // top while neither is selected.
  const POINT overlap = At(*tabs, 100, 27);
  ClickAt(overlap);
  ASSERT_EQ(wnd.notes.size(), 1u);
  EXPECT_EQ(wnd.notes[0].wParam, MAKEWPARAM(100, static_cast<WORD>(kToolbarSelectionChanged)));
  EXPECT_EQ(wnd.notes[0].record.id, 1);
  EXPECT_EQ(wnd.notes[0].record.previous, nullptr);
  EXPECT_EQ(wnd.notes[0].record.button, Tab(0));
  EXPECT_EQ(wnd.notes[0].record.userValue, 101u);
  EXPECT_TRUE(Tab(0)->IsPushed());
  ClickAt(overlap);
  EXPECT_EQ(wnd.notes.size(), 1u) << "the selected tab clicked again";

  ClickAt(At(*tabs, 150, 15));
  ASSERT_EQ(wnd.notes.size(), 2u);
  EXPECT_EQ(wnd.notes[1].record.id, 2);
  EXPECT_EQ(wnd.notes[1].record.previous, Tab(0));
  EXPECT_EQ(wnd.notes[1].record.button, Tab(1));
  EXPECT_FALSE(Tab(0)->IsPushed());
  EXPECT_TRUE(Tab(1)->IsPushed());
  EXPECT_EQ(tabs->GetSelectedButton(), Tab(1));
  // The selected tab is on top: the same overlap is now its own, and the
  // first tab's corner beside it is pulled in.
  EXPECT_EQ(Tab(0)->m_rightCut, 1);
  EXPECT_EQ(Tab(2)->m_leftCut, 1);
  EXPECT_EQ(Tab(1)->m_leftCut + Tab(1)->m_rightCut, 0);
  ClickAt(overlap);
  EXPECT_EQ(wnd.notes.size(), 2u);
  EXPECT_EQ(tabs->GetSelectedButton(), Tab(1));
  // The selected tab draws its selected cell.
  EXPECT_EQ(PixelOf(*tabs, 150, 26), Opaque(RGB(0xF4, 0xF6, 0xFA)));
  EXPECT_EQ(PixelOf(*tabs, 60, 26), Opaque(RGB(0x9A, 0xA8, 0xC0)));
}

TEST_F(TabStripTest, AClosedSelectedTabHandsTheSelectionToItsNeighbour) {
  ClickAt(At(*tabs, 242, 15));
  ASSERT_EQ(tabs->GetSelectedButton(), Tab(2));
  // Both pointers are saved now, because the indexes shift once the tab is closed.
  CQVEToolbarButton* closing = Tab(2);
  CQVEToolbarButton* last = Tab(3);
  wnd.notes.clear();
  // The close button of the third tab, 77..91 across from its left edge.
  ClickAt(At(*closing, 84, 15));
  // The request to close comes first and the change of selection second. The tab before the closed
  // one takes over, not the one that moves into its place.
  ASSERT_EQ(wnd.notes.size(), 2u);
  EXPECT_EQ(wnd.notes[0].wParam, MAKEWPARAM(100, static_cast<WORD>(kToolbarClosing)));
  EXPECT_EQ(wnd.notes[0].record.id, 3);
  EXPECT_EQ(wnd.notes[0].record.button, closing);
  EXPECT_EQ(wnd.notes[0].record.userValue, 103u);
  EXPECT_EQ(static_cast<int>(wnd.notes[1].record.hdr.code), kToolbarSelectionChanged);
  EXPECT_EQ(wnd.notes[1].record.button, Tab(1));
  EXPECT_EQ(wnd.notes[1].record.previous, nullptr) << "the closed tab is forgotten";
  ASSERT_EQ(tabs->Buttons().size(), 3u);
  EXPECT_EQ(tabs->GetSelectedButton(), Tab(1));
  EXPECT_TRUE(Tab(1)->IsPushed());
  // The fourth tab moves up: index 3 to 2, id 4 to 3, and left edge 273 to 182.
  EXPECT_EQ(Tab(2), last);
  EXPECT_EQ(last->m_id, 3);
  EXPECT_EQ(last->Rect(), (RECT{182, 0, 302, 30}));
  // The pointer passes over where the closed tab was.
  screen->MoveMouse(At(*tabs, 250, 20));
  screen->MoveMouse(At(*tabs, 450, 20));
  EXPECT_EQ(wnd.notes.size(), 2u);
}

TEST_F(TabStripTest, AParentThatRefusesKeepsTheTab) {
  wnd.keepTabs = true;
  ClickAt(At(*Tab(3), 84, 15));
  // The one note is the request itself; its refusal leaves the strip with nothing more to
  // announce.
  ASSERT_EQ(wnd.notes.size(), 1u);
  EXPECT_EQ(static_cast<int>(wnd.notes[0].record.hdr.code), kToolbarClosing);
  EXPECT_EQ(tabs->Buttons().size(), 4u);
  EXPECT_EQ(tabs->GetSelectedButton(), nullptr) << "a click on the close button selects nothing";
}

TEST_F(StripsWindowTest, SliderThumbFollowsADragAndTellsTheWindowEveryStep) {
  auto* slider = Get<CQVESlider>(500);
  EXPECT_EQ(slider->GetChannel(), (RECT{9, 0, 191, 27}));
  ASSERT_NE(slider->GetThumb(), nullptr);
  EXPECT_EQ(slider->GetThumb()->m_skinId, 460);
  // A reference to the thumb's live bounds, so the checks below see each move without fetching
  // them again.
  const RECT& thumb = slider->GetThumb()->m_bound;
  EXPECT_EQ(thumb, (RECT{0, 0, 19, 27}));
  EXPECT_EQ(PixelOf(*slider, 9, 10), Opaque(RGB(40, 90, 200)));

  screen->MoveMouse(At(*slider, 5, 10));
  // The item state is 2 while hovered, 4 while pressed and 1 at rest, and each has a colour of its
  // own in the thumb's picture.
  EXPECT_EQ(slider->GetThumb()->m_itemState, 2u);
  EXPECT_EQ(PixelOf(*slider, 9, 10), Opaque(RGB(60, 170, 90)));
  screen->Press(At(*slider, 5, 10));
  EXPECT_EQ(slider->GetThumb()->m_itemState, 4u);
  // Capture lets the drag go on when the pointer leaves the slider, as the moves to 400 and -80
  // do.
  EXPECT_EQ(wnd.GetWndBase().GetCaptureComponent(), slider);
  EXPECT_EQ(PixelOf(*slider, 9, 10), Opaque(RGB(200, 50, 50)));
  // Grabbed 5 pixels in: 10 pixels further are trunc(100 x 10 / 182) = 5.
  screen->MoveMouse(At(*slider, 15, 10));
  EXPECT_EQ(slider->GetPos(), 5);
  // Position 5 puts the centre at 9 + 182 x 5 / 100, cut to 18, and the left edge 9 before it.
  EXPECT_EQ(thumb, (RECT{9, 0, 28, 27}));
  screen->MoveMouse(At(*slider, 400, 10));
  EXPECT_EQ(slider->GetPos(), 100) << "clamped to the range";
  screen->MoveMouse(At(*slider, -80, 10));
  EXPECT_EQ(slider->GetPos(), 0);
  screen->Release(At(*slider, -80, 10));
  EXPECT_EQ(wnd.GetWndBase().GetCaptureComponent(), nullptr);
  EXPECT_EQ(slider->GetThumb()->m_itemState, 1u);
  EXPECT_EQ(thumb, (RECT{0, 0, 19, 27}));

  // The release's own move is a last step at the lowest position.
  const std::vector<std::pair<WPARAM, int>> expected = {
      {SB_RIGHT, 5}, {SB_RIGHT, 100}, {SB_LEFT, 0}, {SB_LEFT, 0}};
  // SB_RIGHT goes with a rising position and SB_LEFT with a falling one; the press itself sends
  // nothing, which leaves four entries.
  ASSERT_EQ(wnd.scrolls.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(wnd.scrolls[i].code, expected[i].first) << i;
    EXPECT_EQ(wnd.scrolls[i].position, expected[i].second) << i;
    EXPECT_EQ(wnd.scrolls[i].sender, reinterpret_cast<LPARAM>(slider)) << i;
  }
  EXPECT_TRUE(wnd.commands.empty()) << "a slider sends no command";
}

TEST_F(StripsWindowTest, SliderIgnoresPressesBesideTheThumbAndWhenDisabled) {
  auto* slider = Get<CQVESlider>(500);
  // The thumb covers 0 to 19 at position 0, so x = 120 hits the bare channel: neither a click nor
  // a held drag from there moves it.
  ClickAt(At(*slider, 120, 10));
  screen->Press(At(*slider, 120, 10));
  EXPECT_EQ(wnd.GetWndBase().GetCaptureComponent(), nullptr);
  screen->MoveMouse(At(*slider, 160, 10));
  screen->Release(At(*slider, 160, 10));
  EXPECT_EQ(slider->GetPos(), 0);

  slider->SetEnable(FALSE);
  slider->Invalidate();
  // The repaint has to run before the pixel is read, or it would still show the enabled colour.
  screen->ProcessPending();
  EXPECT_EQ(PixelOf(*slider, 9, 10), Opaque(RGB(150, 150, 150)));
  screen->MoveMouse(At(*slider, 5, 10));
  screen->Press(At(*slider, 5, 10));
  screen->MoveMouse(At(*slider, 100, 10));
  screen->Release(At(*slider, 100, 10));
  EXPECT_EQ(slider->GetPos(), 0);
  EXPECT_TRUE(wnd.scrolls.empty());
}

TEST_F(StripsWindowTest, SliderPositionsTicksAndItsOwnThumb) {
  auto* slider = Get<CQVESlider>(500);
  struct Case {
    int position;
    int left;
  };
  // The centre is 9 + 182 x position / 100, cut to a whole pixel. Up to the middle the 19-pixel
  // thumb starts 9 before it and beyond the middle 10 before, so 50 gives 100 - 9 = 91 and 51
  // gives 101 - 10 = 91 too.
  for (const Case c : {Case{0, 0}, Case{50, 91}, Case{51, 91}, Case{99, 179}, Case{100, 181}}) {
    slider->SetPos(c.position);
    EXPECT_EQ(slider->GetThumb()->m_bound, (RECT{c.left, 0, c.left + 19, 27})) << c.position;
  }
  // SetPos returns the position it replaces, not the new one, so both calls give 100 although the
  // second ends at 0.
  EXPECT_EQ(slider->SetPos(250), 100);
  EXPECT_EQ(slider->GetPos(), 100);
  EXPECT_EQ(slider->SetPos(-3), 100);
  EXPECT_EQ(slider->GetPos(), 0);
  EXPECT_FALSE(slider->SetRange(10, 10));
  ASSERT_TRUE(slider->SetRange(20, 60));
  EXPECT_EQ(slider->GetPos(), 20);
  ASSERT_TRUE(slider->SetRange(0, 100));

  // Ticks every 5 positions below the channel; every tenth one and the ends
  // are 6 pixels long, the others 2.
  screen->ProcessPending();
  // The mask drops the alpha byte, so opaque black counts as 0.
  auto dark = [&](int x, int y) { return (PixelOf(*slider, x, y) & 0xFFFFFF) == 0; };
  EXPECT_TRUE(dark(18, 37));
  EXPECT_FALSE(dark(18, 34));
  EXPECT_TRUE(dark(100, 33));
  EXPECT_TRUE(dark(9, 33));
  EXPECT_TRUE(dark(191, 33));
  // Position 95 falls on 9 + 172.9, cut to 181. Nothing is marked at 186, between it and the end
  // at 191, and column 19 shows that the mark at 18 is one pixel wide.
  EXPECT_TRUE(dark(181, 37));
  EXPECT_FALSE(dark(186, 37));
  EXPECT_FALSE(dark(19, 37));

  auto* own = Get<CQVESlider>(510);
  ASSERT_NE(own->GetThumb(), nullptr);
  EXPECT_EQ(own->GetThumb()->m_bound, (RECT{0, 0, 11, 27})) << "kept until the position changes";
  EXPECT_EQ(PixelOf(*own, 5, 10), Opaque(RGB(230, 140, 30)));
  own->SetPos(50);
  EXPECT_EQ(own->GetThumb()->m_bound, (RECT{95, 0, 106, 27}));
  own->SetPos(75);
  // x = 136.5 lies right of the middle: the odd pixel goes to the left.
  EXPECT_EQ(own->GetThumb()->m_bound, (RECT{139, 0, 150, 27}));
}

// The sample window in three states, side by side in one PNG for the
// README: a hovered tab, a thumb held down mid-drag, and the strips
// scrolled to their ends.
TEST_F(StripsWindowTest, RendersHoverPressedAndScrolledStates) {
  auto* tabs = Get<CQVEAppBrowserToolBar>(100);
  auto* strip = Get<CQVEScrollToolBar>(200);
  auto* column = Get<CQVEScrollToolBar>(300);
  auto* shared = Get<CQVEScrollToolBar>(400);
  auto* slider = Get<CQVESlider>(500);
  auto* own = Get<CQVESlider>(510);
  const char16_t* names[] = {u"Game", u"Forum", u"News", u"Help"};
  for (int i = 0; i < 4; ++i) tabs->AddButton(names[i], RECT{0, 0, 100, 30}, i + 1, names[i], 0);
  for (int i = 0; i < 6; ++i) {
    const std::u16string label = u"Item " + std::u16string(1, static_cast<char16_t>(u'1' + i));
    strip->AddButton(label.c_str(), RECT{20 + 54 * i, 0, 70 + 54 * i, 30}, i + 1, nullptr, 0);
  }
  for (int i = 0; i < 5; ++i) {
    const std::u16string label(1, static_cast<char16_t>(u'A' + i));
    column->AddButton(label.c_str(), RECT{0, 18 + 32 * i, 60, 48 + 32 * i}, i + 1, nullptr, 0);
  }
  for (int i = 0; i < 5; ++i) shared->AddButton(nullptr, RECT{0, 0, 20, 24}, i + 1, nullptr, 0);
  ClickAt(At(*tabs, 150, 15));
  own->SetPos(70);

  const int width = wnd.GetWndBase().m_width;
  const int height = wnd.GetWndBase().m_height;
  constexpr int kGap = 12;
  CImage sheet;
  // Three window-wide panels with a 12-pixel gap between them; snapshot writes each pixel as a
  // 32-bit word, which needs the 32-bit format.
  ASSERT_TRUE(sheet.Create(3 * width + 2 * kGap, height, 32, CImage::createAlphaChannel));
  // Copies the window as it stands now into one panel. Inside the lambda, column is the panel's
  // number and hides the strip of the same name.
  auto snapshot = [&](int column) {
    for (int y = 0; y < height; ++y) {
      auto* row = static_cast<std::uint32_t*>(sheet.GetPixelAddress(column * (width + kGap), y));
      for (int x = 0; x < width; ++x) row[x] = Pixel(wnd, x, y);
    }
  };

  screen->MoveMouse(At(*tabs, 242, 15));
  EXPECT_EQ(PixelOf(*tabs, 242, 26), Opaque(RGB(0xB8, 0xC8, 0xE4))) << "hovered tab";
  snapshot(0);

  screen->MoveMouse(At(*slider, 5, 10));
  screen->Press(At(*slider, 5, 10));
  // A drag of 55 pixels gives trunc(100 x 55 / 182) = 30, which puts the thumb's left edge at 63 -
  // 9 = 54.
  screen->MoveMouse(At(*slider, 60, 10));
  const RECT& thumb = slider->GetThumb()->m_bound;
  EXPECT_EQ(PixelOf(*slider, thumb.left + 5, 10), Opaque(RGB(200, 50, 50))) << "pressed thumb";
  snapshot(1);
  // The drag must end before the scroll buttons are clicked, as the slider holds the capture until
  // the release.
  screen->Release(At(*slider, 60, 10));

  for (int i = 0; i < 3; ++i) ClickAt(CentreOf(strip->ScrollForwardButton()));
  for (int i = 0; i < 2; ++i) ClickAt(CentreOf(column->ScrollForwardButton()));
  screen->MoveMouse(OnScreen(wnd, 300, 270));
  const RECT add = Shown(strip->AddNewButton());
  EXPECT_EQ(PixelOf(*strip, add.left + 5, 5), Opaque(RGB(60, 150, 80))) << "add button in view";
  snapshot(2);

  const std::string dir = std::string(QVE_BINARY_DIR) + "/renders";
  // An existing folder is no error here; a picture that cannot be saved fails the test below.
  std::filesystem::create_directories(dir);
  EXPECT_TRUE(sheet.Save(Utf8ToUtf16(dir + "/strips_window.png").c_str()));
}

}  // namespace
