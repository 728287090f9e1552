#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "components/button.h"
#include "components/container.h"
#include "components/static.h"
#include "frame/border_shadow.h"
#include "frame_test_support.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/icon.h"
#include "resource_ids.h"

namespace {

using frame_test::Opaque;
using frame_test::RecordingWnd;

// The frame names its recorder components by class, so a test has no chance to hand them a place
// to write to. This function-local static gives them and LoggingWnd one common list. It lives as
// long as the process, so entries stay until SetUp clears them.
std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

// A component that notes its creation and the messages it is called with.
class CQVETestRecorder : public CQVEComponent {
  // Together with IMPLEMENT_DYNCREATE below, this lets a frame create the component from the text
  // class="CQVETestRecorder".
  DECLARE_DYNCREATE(CQVETestRecorder)
 public:
  BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                 BOOL prePass) override {
    // Entries are written only when prePass is false, so a message that is offered in both passes
    // is counted once. The exact counts of "key 13" in the focus test rely on this.
    if (!prePass && message == WM_CREATE) Log().push_back("create " + std::to_string(m_id));
    if (!prePass && message == WM_USER) Log().push_back("user " + std::to_string(wParam));
    if (!prePass && message == WM_KEYDOWN) Log().push_back("key " + std::to_string(wParam));
    if (!prePass && message == WM_SETFOCUS) Log().push_back("focus " + std::to_string(m_id));
    return CQVEComponent::OnMessage(message, wParam, lParam, result, prePass);
  }
};
IMPLEMENT_DYNCREATE(CQVETestRecorder, CQVEComponent)

class LoggingWnd : public CQVEWnd {
 public:
  // Logs first and calls the base class last. The entry for a message therefore stands before
  // everything its handling causes, such as the component creations that follow "WM_CREATE".
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    switch (message) {
      case WM_CREATE:
        Log().push_back("WM_CREATE");
        break;
      case WM_SETFONT:
        // The text depends on whether the handle already leads back to its window base when the
        // font arrives. The :: is needed because the member function GetWndBase would hide the
        // global one.
        Log().push_back(::GetWndBase(m_hWnd) ? "WM_SETFONT with property" : "WM_SETFONT");
        break;
      case WM_WINDOWPOSCHANGING:
        Log().push_back("WM_WINDOWPOSCHANGING");
        break;
      case WM_DESTROY:
        // The procedure is read here because the handle can no longer be asked once the window is
        // gone. The shadow test compares it with the shadow's own procedure.
        procAtDestroy = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(m_hWnd, GWL_WNDPROC));
        break;
      default:
        break;
    }
    return CQVEWnd::OnWndMsg(message, wParam, lParam, result);
  }
  WNDPROC procAtDestroy = nullptr;
};

// Puts the three pieces into the markup as they are: attributes of SkinElements, attributes of
// QVEWindow, and child elements of QVEWindow. Nothing is escaped, so callers pass finished XML
// with its quotes in place.
std::u16string Frame(const std::string& skin, const std::string& window,
                     const std::string& components = "") {
  return Utf8ToUtf16("<QVEFrame><QVESkin><SkinElements " + skin + "/></QVESkin><QVEWindow " +
                     window + ">" + components + "</QVEWindow></QVEFrame>");
}

// The window attribute that gives a frame the program's border shadow.
std::string ShadowAttribute() {
  return "border-shadow=\"" + std::to_string(ResourceId::kBorderShadowFrame) + "\"";
}

class LifecycleTest : public frame_test::HeadlessTest {
 protected:
  // Without this, entries of an earlier test in the same process would satisfy or upset the counts
  // and searches of the next one.
  void SetUp() override { Log().clear(); }
};

// The components are deliberately listed in another order than they are created in. The frame has
// 12, then the panel with 11, then 0xE801, while the expected log has 11, 0xE801, 12.
TEST_F(LifecycleTest, CreationStepsRunInOrder) {
  LoggingWnd wnd;
  ASSERT_TRUE(Open(wnd, Frame("border=\"1,1,1,1\"", "size=\"300,200\" layer=\"LWA\" layeralpha=\"200\"",
                              "<R class=\"CQVETestRecorder\" id=\"12\" bound=\"0,40,10,50\"/>"
                              "<Panel class=\"CQVEPanel\" id=\"#FFF0\" bound=\"0,0,300,30\">"
                              "<R class=\"CQVETestRecorder\" id=\"11\" bound=\"0,0,10,10\"/></Panel>"
                              "<R class=\"CQVETestRecorder\" id=\"#E801\" bound=\"0,190,300,200\"/>")));
  std::vector<std::string> fromCreate;
  // Starts at the first WM_CREATE, so messages sent before it do not matter, and folds
  // neighbouring repeats into one. Three WM_WINDOWPOSCHANGING entries in a row count as a single
  // step, so the test fixes the order of the steps and not how often each one is repeated.
  for (auto it = std::find(Log().begin(), Log().end(), "WM_CREATE"); it != Log().end(); ++it) {
    if (fromCreate.empty() || fromCreate.back() != *it) fromCreate.push_back(*it);
  }
  const std::vector<std::string> expected = {"WM_CREATE",
                                             "WM_SETFONT with property",
                                             "WM_WINDOWPOSCHANGING",
                                             "create 11",
                                             "create " + std::to_string(0xE801),
                                             "create 12"};
  // Must stop the test when the log is too short, because the range built next reads
  // expected.size() entries from its start. Further entries after those six are allowed.
  ASSERT_GE(fromCreate.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(fromCreate.begin(), fromCreate.begin() + expected.size()),
            expected);
  const HWND hwnd = wnd.GetSafeHwnd();
  // WS_CAPTION consists of the two bits WS_BORDER and WS_DLGFRAME, so this demands that both are
  // clear.
  EXPECT_FALSE(GetWindowLongW(hwnd, GWL_STYLE) & WS_CAPTION);
  EXPECT_TRUE(GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED);
  COLORREF key = 0;
  BYTE alpha = 0;
  DWORD flags = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(hwnd, &key, &alpha, &flags));
  // The frame sets no layercolor, so this is the default key. The value reads the same in RGB and
  // BGR order.
  EXPECT_EQ(key, COLORREF{0xFF00FF});
  EXPECT_EQ(alpha, 200);
  EXPECT_EQ(flags, LWA_COLORKEY | LWA_ALPHA);
  // The private message calls a component with a message and a value.
  SendMessageW(hwnd, WM_QVE_CALLCOMPONENT, MAKEWPARAM(7, WM_USER),
               reinterpret_cast<LPARAM>(wnd.GetWndBase().FindComponent(12)));
  // The low word of wParam, 7, reached the component as its wParam, and the high word, WM_USER, as
  // the message. The lParam carried the component pointer.
  EXPECT_EQ(Log().back(), "user 7");
}

// Keyboard input arrives at the window, which passes it on to its focus component. VK_RETURN is
// 13, hence the text "key 13" in the log.
TEST_F(LifecycleTest, KeysGoToTheComponentThatTookTheFocus) {
  CQVEWnd wnd;
  ASSERT_TRUE(Open(wnd, Frame("", "size=\"300,200\" minsize=\"100,100\"",
                              "<R class=\"CQVETestRecorder\" id=\"21\" align=\"1,1,0,0\" bound=\"10,10,50,50\"/>")));
  screen->TypeKey(VK_RETURN);
  // This first key must leave no entry, or the count of one after the click would not prove that
  // the click made the difference.
  EXPECT_EQ(std::count(Log().begin(), Log().end(), "key 13"), 0) << "no focus component yet";
  screen->Click(CentreOf(wnd, 21));
  EXPECT_EQ(wnd.GetWndBase().GetFocusComponent(), wnd.GetWndBase().FindComponent(21));
  screen->TypeKey(VK_RETURN);
  EXPECT_EQ(std::count(Log().begin(), Log().end(), "key 13"), 1);
}

// The clock of the headless screen moves only by AdvanceClock here, so the number of timer ticks
// follows from the intervals: 50 ms for the static and 30 ms for the button.
TEST_F(LifecycleTest, ComponentTimersDriveAnimationsThroughTheWindow) {
  const std::string image = "<Images><Image src=\"" + frame_test::FixtureDir() + "/buttons.png\"/></Images>";
  const std::u16string frame = Utf8ToUtf16(
      "<QVEFrame><QVESkin>" + image + "<SkinElements/></QVESkin>"
      "<QVEWindow size=\"300,200\" minsize=\"100,100\">"
      "<Static class=\"CQVEStatic\" id=\"30\" align=\"1,1,0,0\" bound=\"10,10,30,30\" "
      "animateframes=\"4\" animatetimer=\"50\"><ForeImage alignmode=\"fixed\" bound=\"0,0,20,20\" "
      "affected-style=\"normal\"><Backgrounds><Background origin=\"1,0\" style=\"rect\" "
      "bound=\"0,0,20,80\"/></Backgrounds></ForeImage></Static>"
      "<Button class=\"CQVEButton\" id=\"31\" align=\"1,1,0,0\" bound=\"50,10,70,30\" "
      "affected-style=\"tri-state\" animatemode=\"animate-h\" animateframes=\"10\" "
      "animatetimer=\"30\"><ForeImage alignmode=\"fixed\" bound=\"0,0,20,20\" "
      "affected-style=\"tri-state\"><Backgrounds>"
      "<Background affected-style=\"normal\" origin=\"1,0\" style=\"rect\" bound=\"0,0,20,20\"/>"
      "<Background affected-style=\"hover\" origin=\"1,0\" style=\"rect\" bound=\"20,0,40,20\"/>"
      "<Background affected-style=\"press\" origin=\"1,0\" style=\"rect\" bound=\"40,0,60,20\"/>"
      "</Backgrounds></ForeImage></Button></QVEWindow></QVEFrame>");
  CQVEWnd wnd;
  ASSERT_TRUE(Open(wnd, frame));
  auto* animated = dynamic_cast<CQVEStatic*>(wnd.GetWndBase().FindComponent(30));
  ASSERT_NE(animated, nullptr);
  // The image strip is 80 pixels high and holds 4 frames, which gives 80 / 4 = 20.
  EXPECT_EQ(animated->m_frameHeight, 20);
  // Within 110 ms the 50 ms timer fires at 50 and 100, so the index is 2 and the source rectangle
  // starts at 2 * 20 = 40.
  screen->AdvanceClock(110);
  EXPECT_EQ(animated->m_frameIndex, 2u);
  EXPECT_EQ(animated->GetForeImageSource()->bound, (RECT{0, 40, 20, 60}));
  // The clock now stands at 210 ms, which makes four ticks in all. Index 4 does not exist with
  // four frames, so the animation is back at 0.
  screen->AdvanceClock(100);
  EXPECT_EQ(animated->m_frameIndex, 0u) << "wraps after the last frame";

  auto* button = dynamic_cast<CQVEButton*>(wnd.GetWndBase().FindComponent(31));
  ASSERT_NE(button, nullptr);
  // The pointer entering the button starts its animation, so the times below count from here and
  // not from the opening of the window.
  screen->MoveMouse(CentreOf(wnd, 31));
  // 155 ms hold five ticks of 30 ms, the last at 150. The 5 ms to spare keep the check away from
  // the moment of a tick.
  screen->AdvanceClock(155);
  EXPECT_EQ(button->m_frame, 5);
  EXPECT_EQ(button->m_timerRunning, 1u);
  // After 355 ms eleven ticks would fit, but the frame stops at 10, the value of animateframes,
  // and the timer is switched off. Unlike the static above, the hover animation does not wrap.
  screen->AdvanceClock(200);
  EXPECT_EQ(button->m_frame, 10);
  EXPECT_EQ(button->m_timerRunning, 0u);
}

// Both windows ask for layeralpha="100". With LWA the presented pixel has alpha 100, with ULW the
// value is ignored and the pixel stays at 255.
TEST_F(LifecycleTest, LayerAlphaCountsOnlyForTheColourKeyMode) {
  struct Case {
    const char* layer;
    std::uint32_t alpha;
  };
  for (const Case& c : {Case{"LWA", 100}, Case{"ULW", 255}}) {
    CQVEWnd wnd;
    // An image: per-pixel alpha windows show what images draw.
    const std::string image = "<Images><Image src=\"" + frame_test::FixtureDir() + "/buttons.png\"/></Images>";
    const std::u16string frame = Utf8ToUtf16(
        "<QVEFrame><QVESkin>" + image + "<SkinElements/></QVESkin><QVEWindow size=\"200,100\" "
        "backcolor=\"RGB(10,200,10)\" layer=\"" + std::string(c.layer) + "\" layeralpha=\"100\">"
        "<Panel class=\"CQVEPanel\" id=\"1\" align=\"1,1,0,0\" bound=\"0,0,100,100\" affected-style=\"normal\">"
        "<Backgrounds><Background origin=\"1,0\" style=\"rect\" bound=\"0,0,20,20\"/></Backgrounds>"
        "</Panel></QVEWindow></QVEFrame>");
    ASSERT_TRUE(Open(wnd, frame));
    // The two names differ in their first letter, which is enough to pick the expected mode: 1 for
    // LWA and 2 for ULW.
    EXPECT_EQ(wnd.GetWndBase().m_layeredMode, c.layer[0] == 'L' ? 1 : 2);
    // The point lies inside the panel, which spans 0 to 100 both ways and is covered by the image.
    // The shift leaves the alpha byte alone.
    EXPECT_EQ(Pixel(wnd, 50, 50) >> 24, c.alpha) << c.layer;
  }
}

TEST_F(LifecycleTest, MaximisingDropsTheMarginsAndRestoringPutsThemBack) {
  CQVEWnd wnd;
  ASSERT_TRUE(Open(wnd, Frame("", "size=\"400,300\" minsize=\"100,100\" border-margin=\"4,5,6,7\" layercolor=\"#00FF00\"",
                              "<Button class=\"CQVEButton\" id=\"1\" align=\"1,1,0,0\" bound=\"10,10,50,30\"/>")));
  const HWND hwnd = wnd.GetSafeHwnd();
  RECT window, client;
  GetWindowRect(hwnd, &window);
  GetClientRect(hwnd, &client);
  // The requested position and size describe the client area, and the margins are added outside
  // it: 100 - 4 = 96, 100 - 5 = 95, 100 + 400 + 6 = 506 and 100 + 300 + 7 = 407.
  EXPECT_EQ(window, (RECT{96, 95, 506, 407}));
  EXPECT_EQ(client, (RECT{0, 0, 400, 300}));
  // The margin is painted in the layer colour so that a colour key can drop it.
  EXPECT_EQ(screen->PixelAt(hwnd, 1, 1), 0xFF00FF00u);

  SendMessageW(hwnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  screen->ProcessPending();
  // The margins have to go while the window is maximised, or the client area would not fill the
  // whole work area as the next check demands.
  EXPECT_EQ(wnd.GetWndBase().m_borderMargin, (RECT{}));
  GetClientRect(hwnd, &client);
  EXPECT_EQ(client, (RECT{0, 0, 1920, 1040}));
  SendMessageW(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
  screen->ProcessPending();
  EXPECT_EQ(wnd.GetWndBase().m_borderMargin, (RECT{4, 5, 6, 7}));
  GetClientRect(hwnd, &client);
  // The size is back to exactly 400 x 300, so the margins were neither lost nor added twice on the
  // way.
  EXPECT_EQ(client, (RECT{0, 0, 400, 300}));
  // Components keep their place in the client area through every layout.
  SetWindowPos(hwnd, nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER);
  screen->ProcessPending();
  // The component is anchored to the left and top only, so neither the margins nor the new size
  // may move it. Checking m_bound as well shows that the layouts did not write a shifted position
  // back into the bounds taken from the frame.
  EXPECT_EQ(wnd.GetWndBase().FindComponent(1)->Rect(), (RECT{10, 10, 50, 30}));
  EXPECT_EQ(wnd.GetWndBase().FindComponent(1)->m_bound, (RECT{10, 10, 50, 30}));
}

TEST_F(LifecycleTest, TheShadowSurroundsAndFollowsItsOwner) {
  LoggingWnd owner;
  ASSERT_TRUE(Open(owner, Frame("border=\"1,1,1,1\"", "size=\"960,700\" " + ShadowAttribute())));
  auto* shadow = dynamic_cast<CQVEBorderShadow*>(owner.GetWndBase().m_borderShadow);
  ASSERT_NE(shadow, nullptr);
  const HWND shadowHwnd = shadow->GetSafeHwnd();
  RECT r;
  GetWindowRect(shadowHwnd, &r);
  EXPECT_EQ(r, (RECT{89, 89, 89 + 982, 89 + 722}));
  EXPECT_TRUE(IsWindowVisible(shadowHwnd));
  EXPECT_TRUE(GetWindowLongW(shadowHwnd, GWL_EXSTYLE) & WS_EX_LAYERED);
  // Only the nine-part frame shows; the inside stays fully transparent.
  EXPECT_GT(screen->PixelAt(shadowHwnd, 6, 6) >> 24, 0u);
  EXPECT_EQ(screen->PixelAt(shadowHwnd, 400, 300) >> 24, 0u);
  // Right below its owner.
  const auto& stack = screen->Stacking();
  auto ownerAt = std::find(stack.begin(), stack.end(), owner.GetSafeHwnd());
  ASSERT_NE(ownerAt, stack.end());
  ASSERT_NE(ownerAt + 1, stack.end());
  EXPECT_EQ(*(ownerAt + 1), shadowHwnd);

  // Activating another window and then the owner keeps the shadow right
  // below the owner.
  CQVEWnd other;
  ASSERT_TRUE(Open(other, Frame("", "size=\"300,200\" minsize=\"100,100\""), 1200, 700));
  SetActiveWindow(owner.GetSafeHwnd());
  screen->ProcessPending();
  {
    const auto& order = screen->Stacking();
    auto at = std::find(order.begin(), order.end(), owner.GetSafeHwnd());
    ASSERT_TRUE(at != order.end() && at + 1 != order.end());
    EXPECT_EQ(*(at + 1), shadowHwnd);
  }

  SetWindowPos(owner.GetSafeHwnd(), nullptr, 200, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  screen->ProcessPending();
  GetWindowRect(shadowHwnd, &r);
  EXPECT_EQ(r, (RECT{189, 139, 189 + 982, 139 + 722}));
  SetWindowPos(owner.GetSafeHwnd(), nullptr, 0, 0, 800, 600, SWP_NOMOVE | SWP_NOZORDER);
  screen->ProcessPending();
  GetWindowRect(shadowHwnd, &r);
  EXPECT_EQ(r, (RECT{189, 139, 189 + 822, 139 + 622}));

  ShowWindow(owner.GetSafeHwnd(), SW_HIDE);
  screen->ProcessPending();
  EXPECT_FALSE(IsWindowVisible(shadowHwnd));
  ShowWindow(owner.GetSafeHwnd(), SW_SHOW);
  screen->ProcessPending();
  EXPECT_TRUE(IsWindowVisible(shadowHwnd));
  EXPECT_NE(screen->ActiveNative(), shadowHwnd);

  owner.DestroyWindow();
  screen->ProcessPending();
  EXPECT_FALSE(IsWindow(shadowHwnd));
  EXPECT_NE(owner.procAtDestroy, &CQVEBorderShadow::OwnerProc)
      << "the owner's own procedure is back for its WM_DESTROY";
}

TEST_F(LifecycleTest, NoShadowForNoneOrASkinThatSaysNone) {
  struct Case {
    const char* skin;
    const char* setting;
  };
  for (const Case& c : {Case{"", "none"}, Case{"border-shadow=\"none\"", "default"},
                        Case{"", "abc"}, Case{"", "99999"}}) {
    CQVEWnd wnd;
    ASSERT_TRUE(Open(wnd, Frame(c.skin, std::string("size=\"200,100\" border-shadow=\"") + c.setting + "\"")));
    EXPECT_EQ(wnd.GetWndBase().m_borderShadow, nullptr) << c.setting;
  }
  CQVEWnd withDefault;
  ASSERT_TRUE(Open(withDefault, Frame("", "size=\"200,100\" border-shadow=\"default\"")));
  EXPECT_NE(withDefault.GetWndBase().m_borderShadow, nullptr) << "the skin names a default shadow";
}

TEST(BorderShadowTest, NoShadowOnADesktopWithoutCompositing) {
  HeadlessBackend::Settings settings;
  settings.composesAlpha = false;
  InstallWindowBackend(std::make_unique<HeadlessBackend>(settings));
  CQVEWnd wnd;
  ASSERT_TRUE(wnd.GetWndBase().LoadFrame(
      Frame("", "size=\"300,200\" " + ShadowAttribute()), nullptr));
  ASSERT_TRUE(wnd.CreateEx(0, u"QveTestWnd", u"", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200,
                           nullptr, nullptr));
  EXPECT_EQ(wnd.GetWndBase().m_borderShadow, nullptr);
  wnd.DestroyWindow();
}

TEST_F(LifecycleTest, TheContainerKeepsItsWindowOverItAndTheSkinPaintsAroundIt) {
  CQVEWnd wnd;
  ASSERT_TRUE(Open(wnd, Frame("", "size=\"400,300\" backcolor=\"RGB(200,10,10)\"",
                              "<Panel class=\"CQVEPanel\" id=\"#E000\" align=\"1,1,1,1\" bound=\"10,40,390,290\">"
                              "<Container class=\"CQVEContainer\" id=\"#FFFF\" alignmode=\"client\"/></Panel>")));
  CWnd hosted;
  // The child starts in the same rectangle as the panel around the container, so only a later
  // layout can change its place.
  ASSERT_TRUE(hosted.CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE, RECT{10, 40, 390, 290}, &wnd, 1));
  auto* container = dynamic_cast<CQVEContainer*>(wnd.GetWndBase().FindComponent(kIdBrowserContainer));
  ASSERT_NE(container, nullptr);
  container->SetHostedWindow(&hosted);
  // The panel is anchored on all four sides and keeps its distance of 10 from the right and bottom
  // edges. It then spans 10 to 490 and 40 to 350, which is the 480 x 310 expected of the hosted
  // window.
  SetWindowPos(wnd.GetSafeHwnd(), nullptr, 0, 0, 500, 360, SWP_NOMOVE | SWP_NOZORDER);
  screen->ProcessPending();
  RECT r;
  GetWindowRect(hosted.GetSafeHwnd(), &r);
  POINT topLeft{r.left, r.top};
  // GetWindowRect answers in screen coordinates, while the panel's bounds are client coordinates
  // of the parent.
  ScreenToClient(wnd.GetSafeHwnd(), &topLeft);
  EXPECT_EQ(topLeft.x, 10);
  EXPECT_EQ(topLeft.y, 40);
  EXPECT_EQ(r.right - r.left, 480);
  EXPECT_EQ(r.bottom - r.top, 310);
  // Moving only the panel moves the hosted window too.
  wnd.GetWndBase().FindComponent(0xE000)->SetRect(RECT{20, 50, 500, 360});
  GetWindowRect(hosted.GetSafeHwnd(), &r);
  topLeft = POINT{r.left, r.top};
  ScreenToClient(wnd.GetSafeHwnd(), &topLeft);
  EXPECT_EQ(topLeft.x, 20);
  EXPECT_EQ(topLeft.y, 50);

  InvalidateRect(wnd.GetSafeHwnd(), nullptr, FALSE);
  screen->ProcessPending();
  // The point 5, 5 lies outside the panel and shows the skin's background. The point 100, 100 lies
  // under the hosted window, where the parent must not paint.
  EXPECT_EQ(Pixel(wnd, 5, 5), Opaque(RGB(200, 10, 10)));
  EXPECT_NE(Pixel(wnd, 100, 100), Opaque(RGB(200, 10, 10))) << "the child window is clipped out";
}

// Keeps only the addresses it is told about and does not own the windows.
struct TrackingManager : IQVEWndManager {
  void OnWndDestroyed(CWnd* window) override { destroyed.push_back(window); }
  std::vector<CWnd*> destroyed;
};

// Reports its own deletion through a flag that has to outlive it. With failCreate it also refuses
// to be created.
class CountedWnd : public CQVEWnd {
 public:
  explicit CountedWnd(bool* deleted, bool failCreate = false)
      : m_deleted(deleted), m_failCreate(failCreate) {}
  ~CountedWnd() override { *m_deleted = true; }
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    // A result of -1 for WM_CREATE makes the creation of the window fail. Returning TRUE marks the
    // message as handled, and the base class does not see it.
    if (message == WM_CREATE && m_failCreate) {
      *result = -1;
      return TRUE;
    }
    return CQVEWnd::OnWndMsg(message, wParam, lParam, result);
  }

 private:
  bool* m_deleted;
  bool m_failCreate;
};

TEST_F(LifecycleTest, AutoDeleteWindowsTellTheirManagerAndDeleteThemselves) {
  TrackingManager manager;
  bool deleted = false;
  // Has to come from new, since an auto-delete window deletes itself after its destruction.
  auto* wnd = new CountedWnd(&deleted);
  wnd->SetAutoDelete(true);
  wnd->SetWndManager(&manager);
  ASSERT_TRUE(Open(*wnd, Frame("", "size=\"200,100\"")));
  DestroyWindow(wnd->GetSafeHwnd());
  screen->ProcessPending();
  EXPECT_TRUE(deleted);
  // The object is gone at this point, so only its address is compared. The manager was told once.
  EXPECT_EQ(manager.destroyed, (std::vector<CWnd*>{wnd}));
}

// When the creation fails, the caller still holds the pointer and expects to own it. If the object
// deleted itself here, the delete below would free it a second time.
TEST_F(LifecycleTest, AFailedCreationDoesNotDeleteTheObject) {
  bool deleted = false;
  auto* wnd = new CountedWnd(&deleted, true);
  wnd->SetAutoDelete(true);
  EXPECT_FALSE(Open(*wnd, Frame("", "size=\"200,100\"")));
  EXPECT_FALSE(deleted);
  // The flag is taken back with the failure, which leaves the deletion to the caller.
  EXPECT_FALSE(wnd->IsAutoDelete());
  delete wnd;
  EXPECT_TRUE(deleted);
}

TEST_F(LifecycleTest, FocusReturnsToTheChildThatHadIt) {
  CQVEWnd wnd;
  ASSERT_TRUE(Open(wnd, Frame("", "size=\"300,200\"")));
  CWnd child;
  ASSERT_TRUE(child.CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE, RECT{10, 10, 50, 50}, &wnd, 1));
  CQVEWnd other;
  ASSERT_TRUE(Open(other, Frame("", "size=\"300,200\""), 600, 100));
  // The other window was opened last, so the first one is made active again before its child gets
  // the focus.
  SetActiveWindow(wnd.GetSafeHwnd());
  SetFocus(child.GetSafeHwnd());
  screen->ProcessPending();
  SetActiveWindow(other.GetSafeHwnd());
  screen->ProcessPending();
  // On losing the activation the window remembers which child had the focus. The return below
  // relies on this handle.
  EXPECT_EQ(wnd.GetFocusChild(), child.GetSafeHwnd());
  SetActiveWindow(wnd.GetSafeHwnd());
  screen->ProcessPending();
  EXPECT_EQ(GetFocus(), child.GetSafeHwnd());
}

TEST_F(LifecycleTest, ColoursMessageRepaintsAndTheLogoShowsTheIcon) {
  CQVEWnd wnd;
  ASSERT_TRUE(Open(wnd, Frame("", "size=\"300,200\" backcolor=\"RGB(10,10,10)\"",
                              "<Label class=\"CQVELabel\" id=\"#F0C0\" bound=\"10,10,26,26\" align=\"1,1,0,0\"/>")));
  // The first colour, passed as wParam, becomes the background. The message alone must cause the
  // repaint, as the test does not invalidate anything.
  SendMessageW(wnd.GetSafeHwnd(), WM_QVE_SETCOLORS, RGB(0, 0, 200), RGB(255, 255, 255));
  screen->ProcessPending();
  EXPECT_EQ(Pixel(wnd, 100, 100), Opaque(RGB(0, 0, 200)));
  EXPECT_EQ(Pixel(wnd, 18, 18), Opaque(RGB(0, 0, 200))) << "no icon yet";

  CImage image;
  image.Create(16, 16, 32);
  CDC dc;
  dc.Attach(CreateCompatibleDC(nullptr));
  // The bitmap is selected into the memory DC for the fill and then exchanged for the previous
  // one, so that it is no longer in use by the DC when the icon is made from it.
  HGDIOBJ previous = SelectObject(dc, static_cast<HBITMAP>(image));
  dc.FillSolidRect(0, 0, 16, 16, RGB(250, 200, 0));
  SelectObject(dc, previous);
  ICONINFO info;
  info.hbmColor = static_cast<HBITMAP>(image);
  HICON icon = CreateIconIndirect(&info);
  ASSERT_NE(icon, nullptr);
  wnd.SetIcons(icon, icon);
  screen->ProcessPending();
  // The label is 16 x 16 pixels from 10, 10, the size of the icon, so its middle at 18, 18 shows
  // the icon's colour.
  EXPECT_EQ(Pixel(wnd, 18, 18), Opaque(RGB(250, 200, 0)));
}

}  // namespace
