// Components under a host that is not a skinned window: what a component
// asks of its window reaches whatever implements the host interface, from
// any depth of the tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "component_test_support.h"
#include "components/component_host.h"
#include "platform/gdi/font.h"
#include "platform/framework/wnd.h"

namespace {

using component_test::AddChild;

constexpr DWORD kPlainStyle = kStyleVisible | kStyleChild | 0x7;

// A host over a plain window that records what its components asked.
class RecordingHost : public CObject, public IQVEComponentHost {
 public:
  // Every test builds a new host and so registers the class again; the result is ignored because
  // only the window is needed. The popup's 400 by 300 matches the placement area reported below.
  RecordingHost() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"QveComponentHostTest";
    RegisterClassW(&wc);
    m_hwnd = CreateWindowExW(0, u"QveComponentHostTest", nullptr, WS_POPUP | WS_VISIBLE, 0, 0,
                             400, 300, nullptr, nullptr, nullptr, nullptr);
  }
  ~RecordingHost() override { DestroyWindow(m_hwnd); }

  CWnd* GetOwnerWnd() const override { return nullptr; }
  // Lets a test pretend the window has gone while the real handle is kept for the destructor.
  HWND GetHwnd() const override { return m_windowGone ? nullptr : m_hwnd; }
  // The host stores plain pointers and takes no ownership; the fixture keeps the panel alive.
  void AdoptComponent(CQVEComponent* component) override {
    m_adopted.push_back(component);
    component->SetParent(this);
    component->SetOwner(this);
    RegisterComponent(component);
  }
  void RemoveComponent(CQVEComponent* component) override {
    m_removed.push_back(component);
    UnregisterComponent(component);
  }
  // Components with a negative id are not entered. With a duplicate id the latest one takes the
  // entry.
  void RegisterComponent(CQVEComponent* component) override {
    if (component->m_id >= 0) m_ids[component->m_id] = component;
  }
  // The entry is erased only if it still points at this component. If two share id 41 and the
  // second has taken the entry, unregistering the first leaves the second in place. Capture and
  // focus are cleared here so that neither points at a deleted component.
  void UnregisterComponent(CQVEComponent* component) override {
    auto it = m_ids.find(component->m_id);
    if (it != m_ids.end() && it->second == component) m_ids.erase(it);
    if (m_capture == component) m_capture = nullptr;
    if (m_focus == component) m_focus = nullptr;
  }
  RECT GetPlacementArea(const CQVEComponent*) const override { return RECT{0, 0, 400, 300}; }
  POINT GetChildOffset(const CQVEComponent*) const override { return POINT{0, 0}; }
  void LayoutComponents(int cx, int cy) override { m_layouts.push_back(SIZE{cx, cy}); }
  BOOL InvalidateComponentArea(const RECT& rect) override {
    m_invalidated.push_back(rect);
    return TRUE;
  }
  bool Redraw() override {
    ++m_redraws;
    return true;
  }
  COLORREF GetBackColor() const override { return CLR_NONE; }
  CFont* GetFont() const override {
    return CFont::FromHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
  }
  CQVESkin* GetSkin() const override { return nullptr; }
  CQVEComponent* GetCaptureComponent() const override { return m_capture; }
  void SetCaptureComponent(CQVEComponent* component) override { m_capture = component; }
  CQVEComponent* GetFocusComponent() const override { return m_focus; }
  void SetFocusComponent(CQVEComponent* component) override { m_focus = component; }
  // Only records the request; no system timer is started. The component's address serves as the
  // timer id.
  UINT_PTR SetComponentTimer(CQVEComponent* component, UINT elapseMs) override {
    m_timers.emplace_back(component, elapseMs);
    return reinterpret_cast<UINT_PTR>(component);
  }
  // Removes the first entry of this component and returns FALSE when it has none.
  BOOL KillComponentTimer(CQVEComponent* component) override {
    auto it = std::find_if(m_timers.begin(), m_timers.end(),
                           [&](const auto& timer) { return timer.first == component; });
    if (it == m_timers.end()) return FALSE;
    m_timers.erase(it);
    return TRUE;
  }

  HWND m_hwnd = nullptr;
  bool m_windowGone = false;
  std::vector<CQVEComponent*> m_adopted;
  std::vector<CQVEComponent*> m_removed;
  std::unordered_map<int, CQVEComponent*> m_ids;
  std::vector<SIZE> m_layouts;
  std::vector<RECT> m_invalidated;
  int m_redraws = 0;
  CQVEComponent* m_capture = nullptr;
  CQVEComponent* m_focus = nullptr;
  std::vector<std::pair<CQVEComponent*, UINT>> m_timers;
};

// A panel created on the host at (10, 20), 100 by 50, with a button at
// (5, 5) inside it.
class ComponentHostTest : public ::testing::Test {
 protected:
  // The panel moves into the fixture only once it has been created. If that fails, the assertion
  // leaves SetUp, the test body is not run and m_panel stays null.
  void SetUp() override {
    auto panel = std::make_unique<CQVEPanel>();
    ASSERT_TRUE(panel->CreateEx(nullptr, kPlainStyle, kPlaceAnchorLeft | kPlaceAnchorTop,
                                RECT{10, 20, 110, 70}, &m_host, 40, nullptr));
    m_panel = std::move(panel);
    m_button = AddChild<CQVEButton>(*m_panel, 41, 0x7, RECT{5, 5, 25, 25});
  }
  // The panel goes while the host still exists, since a component being destroyed unregisters
  // itself there.
  void TearDown() override { m_panel.reset(); }

  RecordingHost m_host;
  std::unique_ptr<CQVEPanel> m_panel;
  CQVEButton* m_button = nullptr;
};

// GetHost climbs through the parents, while GetParentHost answers only when the direct parent is
// the host. Only the panel is adopted; the button just enters its id.
TEST_F(ComponentHostTest, ATreeFindsItsHostAtAnyDepthAndEntersItsIdsThere) {
  EXPECT_EQ(m_host.m_adopted, std::vector<CQVEComponent*>{m_panel.get()});
  EXPECT_EQ(m_panel->GetParentHost(), &m_host);
  EXPECT_EQ(m_button->GetHost(), &m_host);
  EXPECT_EQ(m_button->GetParentHost(), nullptr) << "the button's parent is the panel";
  EXPECT_EQ(m_button->GetOwnerHwnd(), m_host.m_hwnd);
  EXPECT_EQ(m_panel->Rect(), (RECT{10, 20, 110, 70})) << "placed in the host's area";
  ASSERT_NE(m_panel->GetFont(), nullptr);
  EXPECT_EQ(m_panel->GetFont()->GetSafeHandle(), m_host.GetFont()->GetSafeHandle());
  EXPECT_TRUE(m_panel->m_state & kCompParentFont);
  EXPECT_EQ(m_host.m_ids,
            (std::unordered_map<int, CQVEComponent*>{{40, m_panel.get()}, {41, m_button}}));

  // Deleting the button goes through UnregisterComponent alone, which is why m_removed later holds
  // nothing but the panel.
  delete m_button;
  EXPECT_EQ(m_host.m_ids.count(41), 0u) << "a deleted component leaves the host's id map";
  m_panel->LeaveParent();
  EXPECT_EQ(m_host.m_removed, std::vector<CQVEComponent*>{m_panel.get()});
  EXPECT_TRUE(m_host.m_ids.empty());
}

// The offsets add up to (10 + 5, 20 + 5) = (15, 25). The part at (1, 1) therefore starts at (16,
// 26), and the whole 20 by 20 button ends at (35, 45).
TEST_F(ComponentHostTest, RepaintsAskTheHostForTheComponentsPartOfTheWindow) {
  const RECT part{1, 1, 3, 3};
  EXPECT_TRUE(m_button->Invalidate(&part));
  EXPECT_TRUE(m_button->Invalidate());
  EXPECT_EQ(m_host.m_invalidated, (std::vector<RECT>{{16, 26, 18, 28}, {15, 25, 35, 45}}))
      << "window coordinates: the panel's corner plus the button's";

  m_host.m_windowGone = true;
  EXPECT_FALSE(m_button->Invalidate());
  EXPECT_EQ(m_host.m_invalidated.size(), 2u) << "nothing is asked of a host without a window";
}

TEST_F(ComponentHostTest, ADockedTopLevelComponentShownOrHiddenHasTheHostLayOutAndRedraw) {
  // The dock flag is set after creation, so the panel was first placed by its anchors and the
  // layout counted below comes from hiding it.
  m_panel->m_align |= kPlaceDockTop;
  m_panel->SetVisible(FALSE);
  RECT window;
  GetWindowRect(m_host.m_hwnd, &window);
  ASSERT_EQ(m_host.m_layouts.size(), 1u);
  EXPECT_EQ(m_host.m_layouts[0].cx, RectWidth(window));
  EXPECT_EQ(m_host.m_layouts[0].cy, RectHeight(window));
  EXPECT_EQ(m_host.m_redraws, 1);
  EXPECT_TRUE(m_host.m_invalidated.empty()) << "the whole window is drawn again, not a part";
}

// Capture is kept in two places that must agree: the host remembers the component, and the system
// gives the mouse to the host's window.
TEST_F(ComponentHostTest, CaptureFocusAndTimersAreTheHosts) {
  m_button->SetCapture(TRUE);
  EXPECT_EQ(m_host.m_capture, m_button);
  EXPECT_EQ(GetCapture(), m_host.m_hwnd);
  m_button->SetCapture(FALSE);
  EXPECT_EQ(m_host.m_capture, nullptr);
  EXPECT_EQ(GetCapture(), nullptr);

  m_button->SetFocus();
  EXPECT_EQ(m_host.m_focus, m_button);
  EXPECT_TRUE(m_button->IsFocused());
  EXPECT_FALSE(m_panel->IsFocused());

  EXPECT_EQ(m_button->SetTimer(30), reinterpret_cast<UINT_PTR>(m_button));
  EXPECT_EQ(m_host.m_timers, (std::vector<std::pair<CQVEComponent*, UINT>>{{m_button, 30}}));
  EXPECT_TRUE(m_button->KillTimer());
  EXPECT_TRUE(m_host.m_timers.empty());

  // The button still has the focus from above, so deleting it shows that the focus is released
  // even when the host reports no window.
  m_host.m_windowGone = true;
  m_button->SetCapture(TRUE);
  EXPECT_EQ(m_host.m_capture, nullptr) << "no capture without a window";
  delete m_button;
  EXPECT_EQ(m_host.m_focus, nullptr) << "a deleted component lets go of the focus";
}

}  // namespace
