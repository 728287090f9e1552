#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "components/button.h"
#include "frame_test_support.h"
#include "resource_ids.h"
#include "services/app_config.h"
#include "services/resources.h"
#include "services/processes.h"
#include "tests/support/temp_dir.h"

namespace {

using frame_test::FixtureFrame;
using frame_test::Opaque;
using frame_test::RecordingWnd;

// These have to match the sample frame and the fixture image, because painted pixels are compared
// with them exactly. The drawing-order tests at the end use kPressed for the same image.
constexpr COLORREF kNormal = RGB(0x20, 0x50, 0xC0);
constexpr COLORREF kHover = RGB(0x30, 0xC0, 0x60);
constexpr COLORREF kPressed = RGB(0xC0, 0x30, 0x30);
constexpr COLORREF kCaption = RGB(30, 35, 48);
constexpr COLORREF kBack = RGB(240, 240, 240);

class SampleWindowTest : public frame_test::HeadlessTest {
 protected:
  // A failed assertion in SetUp keeps the test body from running, so no test works with a window
  // that did not open.
  void SetUp() override { ASSERT_TRUE(Open(wnd, FixtureFrame("sample_window.xml"))); }
  RecordingWnd wnd;
};

TEST_F(SampleWindowTest, PaintsCaptionButtonsLabelAndRoundedCorners) {
  EXPECT_EQ(Pixel(wnd, 100, 10), Opaque(kCaption));
  EXPECT_EQ(Pixel(wnd, 300, 200), Opaque(kBack));
  EXPECT_EQ(Pixel(wnd, 30, 70), Opaque(kNormal)) << "button 3001";
  EXPECT_EQ(Pixel(wnd, 320, 15), Opaque(kNormal)) << "minimise";
  EXPECT_EQ(Pixel(wnd, 335, 15), Opaque(kCaption)) << "between the caption buttons";
  // The rounded window region leaves the corner out.
  EXPECT_EQ(Pixel(wnd, 0, 0) >> 24, 0u);
  // Alpha 0 at the last pixel of the 400 x 300 client area shows that the opposite corner is cut
  // off as well.
  EXPECT_EQ(Pixel(wnd, 399, 299) >> 24, 0u);
  // The label's text is drawn in black somewhere on its line.
  int dark = 0;
  // The background here is a light grey of 240, so dark pixels can come only from the glyphs. The
  // colour is compared as one packed number, in which the red byte decides first. Counting dark
  // pixels avoids relying on the exact shapes of the letters.
  for (int x = 20; x < 220; ++x) {
    for (int y = 100; y < 124; ++y) dark += (Pixel(wnd, x, y) & 0xFFFFFF) < 0x404040;
  }
  EXPECT_GT(dark, 20);
  // The picture is for looking at; nothing compares it.
  screen->SavePng(wnd.GetSafeHwnd(), std::string(QVE_BINARY_DIR) + "/sample_window.png");
}

// The point 30, 70 lies inside button 3001, so one pixel tells which of the three looks is drawn.
TEST_F(SampleWindowTest, HoverAndPressLooksFollowTheMouse) {
  const POINT button = CentreOf(wnd, 3001);
  screen->MoveMouse(button);
  EXPECT_EQ(Pixel(wnd, 30, 70), Opaque(kHover));
  screen->Press(button);
  EXPECT_EQ(Pixel(wnd, 30, 70), Opaque(kPressed));
  screen->Release(button);
  EXPECT_EQ(Pixel(wnd, 30, 70), Opaque(kHover));
  screen->MoveMouse(OnScreen(wnd, 300, 200));
  EXPECT_EQ(Pixel(wnd, 30, 70), Opaque(kNormal));
  // Pressing and releasing over the button gives one command. The moves before and after add none.
  EXPECT_EQ(wnd.commands, (std::vector<UINT>{3001}));
}

TEST_F(SampleWindowTest, DraggingOutOfAButtonKeepsThePressedLookAndSendsNothing) {
  const POINT button = CentreOf(wnd, 3001);
  screen->MoveMouse(button);
  screen->Press(button);
  const POINT outside = OnScreen(wnd, 200, 200);
  screen->MoveMouse(outside);
  // The button keeps the mouse while it is pressed, so leaving it does not change its look until
  // the release.
  EXPECT_EQ(Pixel(wnd, 30, 70), Opaque(kPressed));
  screen->Release(outside);
  // Right after the release only the pressed look is ruled out. The next mouse move settles the
  // button on its normal look.
  EXPECT_NE(Pixel(wnd, 30, 70), Opaque(kPressed));
  screen->MoveMouse(OnScreen(wnd, 201, 200));
  EXPECT_EQ(Pixel(wnd, 30, 70), Opaque(kNormal));
  EXPECT_TRUE(wnd.commands.empty());
}

TEST_F(SampleWindowTest, NonClientHitTestOfTheWindow) {
  struct Case {
    int x, y;
    LRESULT code;
  };
  const Case cases[] = {{1, 150, HTLEFT},     {3, 150, HTCLIENT},   {100, 10, HTCAPTION}, {100, 31, HTCAPTION},
                        {100, 32, HTCLIENT},  {320, 15, HTCLIENT},  {335, 15, HTCAPTION},  {396, 296, HTBOTTOMRIGHT},
                        {8, 8, HTTOPLEFT},    {200, 0, HTTOP},
                        // The right and bottom zones mirror the left and top ones.
                        {398, 150, HTRIGHT},  {396, 150, HTCLIENT}, {200, 298, HTBOTTOM}, {391, 291, HTBOTTOMRIGHT},
                        {391, 8, HTTOPRIGHT}, {8, 291, HTBOTTOMLEFT}};
  for (const Case& c : cases) {
    const POINT p = OnScreen(wnd, c.x, c.y);
    EXPECT_EQ(SendMessageW(wnd.GetSafeHwnd(), WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)), c.code)
        << c.x << "," << c.y;
  }
}

TEST_F(SampleWindowTest, CaptionButtonsAreSystemCommands) {
  screen->Click(CentreOf(wnd, kIdMaximize));
  EXPECT_TRUE(IsZoomed(wnd.GetSafeHwnd()));
  RECT r;
  GetWindowRect(wnd.GetSafeHwnd(), &r);
  EXPECT_EQ(r, (RECT{0, 0, 1920, 1040})) << "the work area, not the screen";
  // Maximised, the button draws its zoomed look and sends the restore id.
  RECT button;
  // Asked for again after maximising, because the layout has moved the button with the right edge.
  wnd.GetWndBase().FindComponent(kIdMaximize)->GetWindowRect(&button);
  // Takes the pointer off the button, which would otherwise be able to show its hover look
  // instead.
  screen->MoveMouse(OnScreen(wnd, 5, 300));
  EXPECT_EQ(Pixel(wnd, button.left + 10, button.top + 10), Opaque(RGB(0x80, 0x80, 0x80)));
  screen->Click(CentreOf(wnd, kIdMaximize));
  EXPECT_FALSE(IsZoomed(wnd.GetSafeHwnd()));
  screen->Click(CentreOf(wnd, kIdClose));
  // The same button gave SC_MAXIMIZE first and SC_RESTORE while maximised. RecordingWnd masks out
  // the low four bits, so the plain constants can be compared.
  EXPECT_EQ(wnd.sysCommands, (std::vector<UINT>{SC_MAXIMIZE, SC_RESTORE, SC_CLOSE}));
  EXPECT_TRUE(wnd.commands.empty()) << "system buttons send no WM_COMMAND";
  EXPECT_EQ(wnd.GetSafeHwnd(), nullptr) << "closed";
}

// The sample window opens at 400 x 300. The system buttons keep 10 pixels to the right edge, the
// caption stretches with the width, and the panel 0xE000 stretches both ways: 500 - 10 = 490 and
// 360 - 10 = 350.
TEST_F(SampleWindowTest, ResizingLaysOutAnchoredComponentsAndTheContainer) {
  HWND hwnd = wnd.GetSafeHwnd();
  SetWindowPos(hwnd, nullptr, 0, 0, 500, 360, SWP_NOMOVE | SWP_NOZORDER);
  screen->ProcessPending();
  CQVEWndBase& base = wnd.GetWndBase();
  EXPECT_EQ(base.m_width, 500);
  EXPECT_EQ(base.FindComponent(kIdSysButtonPanel)->Rect(), (RECT{410, 5, 490, 25}));
  EXPECT_EQ(base.FindComponent(kIdCaptionPanel)->Rect(), (RECT{0, 0, 500, 30}));
  EXPECT_EQ(base.FindComponent(0xE000)->Rect(), (RECT{10, 140, 490, 350}));
  // The minimise button was at x = 320 and has moved by the 100 pixels that the window grew.
  EXPECT_EQ(Pixel(wnd, 420, 15), Opaque(kNormal)) << "minimise moved with the right edge";
  SetWindowPos(hwnd, nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
  screen->ProcessPending();
  EXPECT_EQ(base.FindComponent(kIdSysButtonPanel)->Rect(), (RECT{210, 5, 290, 25}));
  EXPECT_EQ(Pixel(wnd, 220, 15), Opaque(kNormal)) << "minimise after shrinking";
  // The minimum size holds for the tracking size.
  MINMAXINFO info{};
  SendMessageW(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, 300);
  EXPECT_EQ(info.ptMinTrackSize.y, 200);
  // The largest height is that of the work area, which leaves out the bottom 40 pixels of the
  // screen.
  EXPECT_EQ(info.ptMaxSize.y, 1040);
}

TEST_F(SampleWindowTest, DraggingTheCornerStopsAtTheMinimumSize) {
  RECT r;
  GetWindowRect(wnd.GetSafeHwnd(), &r);
  // Starts 2 pixels inside the bottom right corner, where the window can be resized, and asks for
  // a size of about 52 x 42. The window stops at 300 x 200, and the layout must match the size it
  // really got.
  screen->Drag(POINT{r.right - 2, r.bottom - 2}, POINT{r.left + 50, r.top + 40}, 8);
  GetWindowRect(wnd.GetSafeHwnd(), &r);
  EXPECT_EQ(r.right - r.left, 300);
  EXPECT_EQ(r.bottom - r.top, 200);
  EXPECT_EQ(wnd.GetWndBase().FindComponent(kIdSysButtonPanel)->Rect(), (RECT{210, 5, 290, 25}));
  EXPECT_EQ(Pixel(wnd, 220, 15), Opaque(kNormal));
}

TEST_F(SampleWindowTest, ToolTipsComeFromTheComponentUnderThePoint) {
  RECT close;
  wnd.GetWndBase().FindComponent(kIdClose)->GetWindowRect(&close);
  TOOLINFOW info;
  // The return value is the component's id. The structure receives its text, the window and the
  // rectangle the tip belongs to, in the same client coordinates that GetWindowRect of a component
  // gives.
  EXPECT_EQ(wnd.OnToolHitTest(POINT{close.left + 5, close.top + 5}, &info), INT_PTR{kIdClose});
  EXPECT_EQ(std::u16string(info.lpszText), u"关闭");
  EXPECT_EQ(info.hwnd, wnd.GetSafeHwnd());
  EXPECT_EQ(info.rect, close);
}

// A window that says whether it takes the focus that Tab moves past its
// last button (a web window gives it to its page).
class FocusLeaveWnd : public RecordingWnd {
 public:
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    if (message == WM_QVE_FOCUSLEAVE) {
      leaves.push_back(static_cast<int>(wParam));
      *result = takesFocus ? 1 : 0;
      return TRUE;
    }
    return RecordingWnd::OnWndMsg(message, wParam, lParam, result);
  }
  bool takesFocus = false;
  std::vector<int> leaves;
};

class SampleWindowKeysTest : public frame_test::HeadlessTest {
 protected:
  void SetUp() override { ASSERT_TRUE(Open(wnd, FixtureFrame("sample_window.xml"))); }
  // Tab (Shift+Tab when not forward), then where the keyboard is: the
  // focused component's id, 0 for none.
  int Tab(bool forward = true) {
    if (!forward) screen->Key(VK_SHIFT, true);
    screen->TypeKey(VK_TAB);
    if (!forward) screen->Key(VK_SHIFT, false);
    CQVEComponent* stop = wnd.GetWndBase().GetKeyboardStop();
    return stop ? stop->m_id : 0;
  }
  CQVEComponent* Component(int id) { return wnd.GetWndBase().FindComponent(id); }
  FocusLeaveWnd wnd;
};

TEST_F(SampleWindowKeysTest, TabGoesAlongTheShownEnabledButtonsAndRoundAtTheEnds) {
  ::SetFocus(wnd.GetSafeHwnd());
  // The caption's buttons left to right (the frame lists them so), then the
  // button below; the labels and panels are no stops.
  const std::vector<int> forward{kIdMinimize, kIdMaximize, kIdClose, 3001, kIdMinimize};
  for (int expected : forward) EXPECT_EQ(Tab(), expected);
  EXPECT_EQ(Tab(false), 3001) << "Shift+Tab past the first goes round to the last";
  EXPECT_EQ(wnd.leaves, (std::vector<int>{1, 0})) << "the window was asked each time first";

  Component(3001)->SetEnable(FALSE);
  Component(kIdMaximize)->SetVisible(FALSE);
  EXPECT_EQ(Tab(), kIdMinimize);
  EXPECT_EQ(Tab(), kIdClose) << "a hidden button is no stop";
  EXPECT_EQ(Tab(), kIdMinimize) << "nor is a disabled one";
  Component(kIdSysButtonPanel)->SetVisible(FALSE);
  Component(3001)->SetEnable(TRUE);
  EXPECT_EQ(Tab(), 3001) << "nor one in a hidden panel";
}

TEST_F(SampleWindowKeysTest, PastTheLastButtonAWindowThatTakesTheFocusKeepsIt) {
  wnd.takesFocus = true;
  ::SetFocus(wnd.GetSafeHwnd());
  EXPECT_EQ(Tab(false), 3001);
  EXPECT_EQ(Tab(), 0) << "the window took the focus past the end";
  EXPECT_EQ(wnd.leaves, (std::vector<int>{1}));
  EXPECT_EQ(Tab(), kIdMinimize) << "with no stop, Tab starts at the first";
}

TEST_F(SampleWindowKeysTest, SpaceAndEnterPressTheFocusedButtonAndOtherKeysDoNot) {
  ::SetFocus(wnd.GetSafeHwnd());
  screen->TypeKey(VK_RETURN);
  EXPECT_TRUE(wnd.commands.empty()) << "no stop yet, nothing to press";
  Tab(false);
  screen->TypeKey(VK_RETURN);
  EXPECT_EQ(wnd.commands, (std::vector<UINT>{3001}));
  screen->TypeKey(u'a', u'a');
  EXPECT_EQ(wnd.commands.size(), 1u);
  Tab(false);
  Tab(false);
  screen->TypeKey(VK_SPACE, u' ');
  EXPECT_EQ(wnd.sysCommands, (std::vector<UINT>{SC_MAXIMIZE}));
}

TEST_F(SampleWindowKeysTest, TheRingGoesWithAClickElsewhereOrTheFocus) {
  ::SetFocus(wnd.GetSafeHwnd());
  EXPECT_EQ(Tab(false), 3001);
  EXPECT_EQ(Pixel(wnd, 21, 61) & 0xFFFFFF, 0x146EE6u) << "the ring's inner line";
  screen->MoveMouse(CentreOf(wnd, kIdMinimize));
  screen->Press(CentreOf(wnd, kIdMinimize));
  EXPECT_EQ(wnd.GetWndBase().GetKeyboardStop(), nullptr);
  EXPECT_NE(Pixel(wnd, 21, 61) & 0xFFFFFF, 0x146EE6u);
  screen->Release(OnScreen(wnd, 300, 200));
  EXPECT_EQ(Tab(false), 3001);
  ::SetFocus(nullptr);
  screen->ProcessPending();
  EXPECT_EQ(wnd.GetWndBase().GetKeyboardStop(), nullptr);
  EXPECT_NE(Pixel(wnd, 21, 61) & 0xFFFFFF, 0x146EE6u);
}

TEST_F(SampleWindowTest, TheTitleLabelShowsTheWindowText) {
  SetWindowTextW(wnd.GetSafeHwnd(), u"新的标题");
  InvalidateRect(wnd.GetSafeHwnd(), nullptr, FALSE);
  screen->ProcessPending();
  // Read after a forced repaint, so the label has had its chance to take over the new text.
  EXPECT_EQ(wnd.GetWndBase().FindComponent(kIdTitleLabel)->m_text, u"新的标题");
}

}  // namespace

namespace {

// Records each navigation request and then passes the message on, so the normal handling still
// takes place.
class UrlWnd : public frame_test::RecordingWnd {
 public:
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    if (message == WM_QVE_URLNAVIGATE) {
      navigations.push_back(wParam);
      // Stores a copy of the text, so the list does not depend on how long the sender keeps its
      // buffer.
      urls.push_back(reinterpret_cast<const char16_t*>(lParam));
    }
    return RecordingWnd::OnWndMsg(message, wParam, lParam, result);
  }
  std::vector<WPARAM> navigations;
  std::vector<std::u16string> urls;
};

class UrlButtonWindowTest : public frame_test::HeadlessTest {
 protected:
  // The values go into attributes as they are, so quotes and angle brackets in a command have to
  // be given as entities by the caller.
  std::u16string Frame(const std::string& mode, const std::string& url, const std::string& path) {
    return Utf8ToUtf16(
        "<QVEFrame><QVEWindow size=\"300,200\" minsize=\"100,100\">"
        "<Button class=\"CQVEUrlButton\" id=\"3009\" align=\"1,1,0,0\" bound=\"10,10,60,40\" "
        "affected-style=\"tri-state\" navigatemode=\"" + mode + "\" url=\"" + url + "\" path=\"" +
        path + "\"/></QVEWindow></QVEFrame>");
  }
};

TEST_F(UrlButtonWindowTest, ProgramLinksStartOncePerClickInTheirFolder) {
  const TempDir dir;
  const std::string& folder = dir.path();
  UrlWnd wnd;
  ASSERT_TRUE(Open(wnd, Frame("exelnk", "sh -c &quot;echo run &gt;&gt; runs.txt&quot;", folder)));
  screen->Click(CentreOf(wnd, 3009));
  ASSERT_EQ(wnd.navigations.size(), 1u);
  EXPECT_EQ(wnd.navigations[0], MAKEWPARAM(3009, kNavigateExeLink));
  EXPECT_TRUE(wnd.commands.empty()) << "the button handled its own command";
  std::string runs;
  for (int i = 0; i < 500 && runs.empty(); ++i) {
    std::ifstream in(folder + "/runs.txt");
    std::getline(in, runs, '\0');
    if (runs.empty()) usleep(20000);
  }
  usleep(100000);
  std::ifstream in(folder + "/runs.txt");
  std::getline(in, runs, '\0');
  EXPECT_EQ(runs, "run\n");
}

TEST_F(UrlButtonWindowTest, OnlyWebAddressesAreOpenedOutside) {
  UrlWnd wnd;
  ASSERT_TRUE(Open(wnd, Frame("default", "file:///%APP%secret.txt", "")));
  screen->Click(CentreOf(wnd, 3009));
  ASSERT_EQ(wnd.urls.size(), 1u);
  // %APP% has been replaced by the program's folder before the window is told. The message is sent
  // even though IsSafeExternalUrl turns the address down.
  EXPECT_EQ(wnd.urls[0], u"file:///" + GetAppFolder() + u"secret.txt");
  EXPECT_EQ(wnd.navigations[0], MAKEWPARAM(3009, kNavigateDefault));
  EXPECT_FALSE(IsSafeExternalUrl(wnd.urls[0]));
}

}  // namespace

namespace {

class ProgramFrameTest : public frame_test::HeadlessTest {};

// The program's own frames open as windows with the application skin and
// paint their caption bars.
TEST_F(ProgramFrameTest, GameWindowAndLauncherFramesOpen) {
  struct Case {
    int number;
    const char16_t* type;
    const char* png;
    bool shadow;
  };
  std::u16string skinText;
  ASSERT_TRUE(LoadResourceText(ResourceId::kAppSkin, u"RCXMLWEBSKIN", skinText));
  CQVESkin appSkin;
  ASSERT_TRUE(appSkin.LoadSkinText(skinText));
  for (const Case& c : {Case{ResourceId::kGameFrame, u"RCSMLWEB", "game_window.png", true},
                        Case{ResourceId::kLauncherFrame, u"RCXML", "launcher.png", false}}) {
    std::u16string frame;
    ASSERT_TRUE(LoadResourceText(c.number, c.type, frame)) << c.number;
    CQVEWnd wnd;
    ASSERT_TRUE(Open(wnd, frame, 100, 100, WS_POPUP | WS_THICKFRAME | WS_VISIBLE, &appSkin)) << c.number;
    const CQVEWndBase& base = wnd.GetWndBase();
    EXPECT_NE(base.GetTopBar(), nullptr) << c.number;
    EXPECT_NE(base.FindComponent(kIdClose), nullptr) << c.number;
    EXPECT_EQ(base.m_borderShadow != nullptr, c.shadow) << c.number;
    screen->SavePng(wnd.GetSafeHwnd(), std::string(QVE_BINARY_DIR) + "/" + c.png);
  }
}

}  // namespace

namespace {

class DrawOrderTest : public frame_test::HeadlessTest {};

// With exchangedraw "hover" the background is drawn over the foreground
// image while the pointer is on the component.
TEST_F(DrawOrderTest, ExchangedDrawOrderWhileHovering) {
  const std::string image =
      "<Images><Image src=\"" + frame_test::FixtureDir() + "/buttons.png\"/></Images>";
  const std::u16string frame = Utf8ToUtf16(
      "<QVEFrame><QVESkin>" + image + "<SkinElements/></QVESkin>"
      "<QVEWindow size=\"200,100\" minsize=\"100,100\" backcolor=\"RGB(255,255,255)\">"
      "<Button class=\"CQVEButton\" id=\"40\" align=\"1,1,0,0\" bound=\"10,10,50,50\" "
      "affected-style=\"tri-state\" exchangedraw=\"hover\"><Backgrounds>"
      "<Background affected-style=\"normal\" style=\"color\" color=\"RGB(0,0,255)\"/></Backgrounds>"
      "<ForeImage alignmode=\"fixed\" bound=\"10,10,30,30\" affected-style=\"normal\"><Backgrounds>"
      "<Background origin=\"1,0\" style=\"rect\" bound=\"40,0,60,20\"/></Backgrounds></ForeImage>"
      "</Button></QVEWindow></QVEFrame>");
  CQVEWnd wnd;
  ASSERT_TRUE(Open(wnd, frame));
  // The button starts at 10, 10 and the image covers 10 to 30 inside it, which is 20 to 40 in the
  // window. The point 30, 30 is therefore inside the image, and 12, 12 shows background only.
  EXPECT_EQ(Pixel(wnd, 30, 30), Opaque(kPressed)) << "the image over the background";
  EXPECT_EQ(Pixel(wnd, 12, 12), Opaque(RGB(0, 0, 255)));
  screen->MoveMouse(OnScreen(wnd, 30, 30));
  EXPECT_EQ(Pixel(wnd, 30, 30), Opaque(RGB(0, 0, 255))) << "the background over the image";
  screen->MoveMouse(OnScreen(wnd, 150, 80));
  // The exchange lasts only as long as the pointer is over the button.
  EXPECT_EQ(Pixel(wnd, 30, 30), Opaque(kPressed));
}

// A three-dimensional border insets the client area by a pixel; the skin
// background fills exactly that area.
TEST_F(DrawOrderTest, TheBackgroundFillsTheClientAreaInsideABorder) {
  const std::u16string frame = Utf8ToUtf16(
      "<QVEFrame><QVESkin><SkinElements/></QVESkin>"
      "<QVEWindow size=\"200,100\" minsize=\"100,100\" backcolor=\"RGB(255,255,255)\">"
      "<Panel class=\"CQVEPanel\" id=\"41\" align=\"1,1,0,0\" bound=\"10,10,50,50\" "
      "affected-style=\"normal\"><Backgrounds>"
      "<Background affected-style=\"normal\" style=\"color\" color=\"RGB(0,0,255)\"/></Backgrounds>"
      "<Border type=\"3D-border\"/></Panel></QVEWindow></QVEFrame>");
  CQVEWnd wnd;
  ASSERT_TRUE(Open(wnd, frame));
  // The panel is 40 x 40, so an inset of one pixel on each side leaves 1 to 39. In the window that
  // is 11 to 49 with the end excluded: 48 is still blue and 49 is white.
  EXPECT_EQ(wnd.GetWndBase().FindComponent(41)->ClientRect(), (RECT{1, 1, 39, 39}));
  const std::uint32_t blue = Opaque(RGB(0, 0, 255));
  const std::uint32_t white = Opaque(RGB(255, 255, 255));
  EXPECT_EQ(Pixel(wnd, 10, 10), white);
  EXPECT_EQ(Pixel(wnd, 11, 11), blue);
  EXPECT_EQ(Pixel(wnd, 48, 48), blue);
  EXPECT_EQ(Pixel(wnd, 49, 49), white);
}

// Children painted before a bordered panel's content stay where they are
// hit, in the panel's rectangle rather than its client area.
TEST_F(DrawOrderTest, BackDrawnChildrenOfABorderedPanelKeepTheirPlace) {
  const std::u16string frame = Utf8ToUtf16(
      "<QVEFrame><QVESkin><SkinElements/></QVESkin>"
      "<QVEWindow size=\"200,100\" minsize=\"100,100\" backcolor=\"RGB(255,255,255)\">"
      "<Panel class=\"CQVEPanel\" id=\"42\" align=\"1,1,0,0\" bound=\"10,10,50,50\" "
      "backdrawchild=\"true\"><Border type=\"3D-border\"/>"
      "<Button class=\"CQVEButton\" id=\"43\" align=\"1,1,0,0\" bound=\"5,5,15,15\" "
      "affected-style=\"normal\"><Backgrounds>"
      "<Background affected-style=\"normal\" style=\"color\" color=\"RGB(0,0,255)\"/>"
      "</Backgrounds></Button></Panel></QVEWindow></QVEFrame>");
  CQVEWnd wnd;
  ASSERT_TRUE(Open(wnd, frame));
  RECT child;
  wnd.GetWndBase().FindComponent(43)->GetWindowRect(&child);
  // The child sits at 10 + 5 = 15. Placed relative to the inset client area it would be painted
  // from 16, away from where it is hit.
  EXPECT_EQ(child, (RECT{15, 15, 25, 25}));
  EXPECT_EQ(Pixel(wnd, 15, 15), Opaque(RGB(0, 0, 255)));
  EXPECT_EQ(Pixel(wnd, 24, 24), Opaque(RGB(0, 0, 255)));
  EXPECT_EQ(Pixel(wnd, 25, 25), Opaque(RGB(255, 255, 255)));
}

}  // namespace
