// The skinned message box on the headless screen: which buttons its type
// shows and where, how it fits its text, where it goes, what ends it, and
// the modal run it shares with every skinned dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "components/component.h"
#include "components/placement.h"
#include "frame/message_box.h"
#include "frame/wnd.h"
#include "platform/headless/headless_backend.h"
#include "skin/frame_image.h"
#include "skin/skin_element.h"

namespace {

constexpr int kFrameWidth = 180;
constexpr int kFrameHeight = 156;
constexpr int kButtonWidth = 72;
const std::vector<int> kAllButtons{1, 2, 3, 4, 5, 6, 7, 10, 11};

class MessageBoxTest : public ::testing::Test {
 protected:
  MessageBoxTest() {
    auto backend = std::make_unique<HeadlessBackend>();
    screen = backend.get();
    InstallWindowBackend(std::move(backend));
  }
  ~MessageBoxTest() override {
    if (owner.GetSafeHwnd()) owner.DestroyWindow();
  }

  // A plain skinned window to own boxes, at `rect`.
  void OpenOwner(const RECT& rect) {
    ASSERT_TRUE(owner.GetWndBase().LoadFrame(
        u"<QVEFrame><QVEWindow size=\"400,300\" minsize=\"10,10\"/></QVEFrame>", nullptr));
    ASSERT_TRUE(owner.CreateEx(0, u"QveOwnerWnd", u"owner", WS_POPUP | WS_VISIBLE, rect.left, rect.top,
                               RectWidth(rect), RectHeight(rect), nullptr, nullptr));
    screen->ProcessPending();
  }

  // Runs `box` over `parent`; `step` runs inside its loop once it is up.
  int Run(CQVEMessageBox& box, CWnd* parent, const std::u16string& text, UINT type,
          std::function<void(CQVEMessageBox&)> step) {
    box.m_text.assign(text);
    box.m_type = type;
    EXPECT_TRUE(box.LoadMessageFrame(nullptr));
    screen->RunWhenIdle([&box, step] { step(box); });
    return box.DoModal(parent, u"caption", -1, -1, MLF_SHOWONIDLE);
  }

  static CQVEComponent* Find(CQVEMessageBox& box, int id) {
    CQVEComponent* c = box.GetWndBase().FindComponent(id);
    EXPECT_NE(c, nullptr) << id;
    return c;
  }
  static RECT ClientRectOf(CQVEMessageBox& box, int id) {
    RECT r{};
    if (CQVEComponent* c = Find(box, id)) c->GetWindowRect(&r);
    return r;
  }
  // A click queued as real input, for the box's own loop to take.
  static void ClickOn(CQVEMessageBox& box, int id) {
    const RECT r = ClientRectOf(box, id);
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(box.GetSafeHwnd(), &p);
    BackendEvents::MouseMove(p);
    BackendEvents::MouseButton(MouseButton::Left, true, p);
    BackendEvents::MouseButton(MouseButton::Left, false, p);
  }
  static std::vector<int> Shown(CQVEMessageBox& box) {
    std::vector<int> shown;
    for (int id : kAllButtons) {
      if (Find(box, id)->IsVisible()) shown.push_back(id);
    }
    return shown;
  }
  static RECT WindowRect(HWND hwnd) {
    RECT r{};
    ::GetWindowRect(hwnd, &r);
    return r;
  }

  HeadlessBackend* screen = nullptr;
  CQVEWnd owner;
};

struct ButtonSetCase {
  UINT type;
  std::vector<int> buttons;
  bool closeEnabled;
};

TEST_F(MessageBoxTest, ButtonSetsLineUpTenPixelsApartAndGrowTheBox) {
  const std::vector<ButtonSetCase> cases{
      {MB_OK, {IDOK}, true},
      {MB_OKCANCEL, {IDOK, IDCANCEL}, true},
      {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}, false},
      {MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}, true},
      {MB_YESNO, {IDYES, IDNO}, false},
      {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, true},
      {MB_CANCELTRYCONTINUE, {IDCANCEL, IDTRYAGAIN, IDCONTINUE}, true},
  };
  for (const ButtonSetCase& c : cases) {
    SCOPED_TRACE(c.type);
    CQVEMessageBox box;
    RECT window{};
    std::vector<RECT> rects;
    bool closeEnabled = false;
    std::vector<int> shown;
    const int answer = Run(box, nullptr, u"短", c.type, [&](CQVEMessageBox& b) {
      window = WindowRect(b.GetSafeHwnd());
      shown = Shown(b);
      for (int id : c.buttons) rects.push_back(ClientRectOf(b, id));
      closeEnabled = Find(b, kIdClose)->IsEnabled() != FALSE;
      ClickOn(b, c.buttons.back());
    });
    EXPECT_EQ(answer, c.buttons.back());
    std::vector<int> expected = c.buttons;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(closeEnabled, c.closeEnabled);
    const int n = static_cast<int>(c.buttons.size());
    EXPECT_EQ(RectWidth(window), kFrameWidth + (n - 1) * (kButtonWidth + 10));
    EXPECT_EQ(RectHeight(window), kFrameHeight);
    for (int i = 0; i < n; ++i) EXPECT_EQ(RectWidth(rects[i]), kButtonWidth);
    for (int i = 1; i < n; ++i) EXPECT_EQ(rects[i].left, rects[i - 1].right + 10);
    // The row stays centred at the foot of the grown box.
    const int row = rects.back().right - rects.front().left;
    EXPECT_NEAR(rects.front().left, (RectWidth(window) - row) / 2, 1);
  }
}

TEST_F(MessageBoxTest, AnOutOfRangeTypeShowsNoButtonAndCanStillBeClosed) {
  CQVEMessageBox box;
  std::vector<int> shown{-1};
  const int answer = Run(box, nullptr, u"短", 9, [&](CQVEMessageBox& b) {
    shown = Shown(b);
    ClickOn(b, kIdClose);
  });
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(answer, IDCANCEL);
}

TEST_F(MessageBoxTest, CloseAnswersCancelWhereTheSetHasNoCancelItIsRefused) {
  CQVEMessageBox okCancel;
  EXPECT_EQ(Run(okCancel, nullptr, u"t", MB_OKCANCEL, [](CQVEMessageBox& b) { ClickOn(b, kIdClose); }),
            IDCANCEL);

  // The disabled close button, the window manager's close and Escape all
  // leave a yes/no box up; only its buttons answer.
  CQVEMessageBox yesNo;
  const int answer = Run(yesNo, nullptr, u"t", MB_YESNO, [this](CQVEMessageBox& b) {
    ClickOn(b, kIdClose);
    BackendEvents::NativeCloseRequested(b.GetSafeHwnd());
    BackendEvents::Key(VK_ESCAPE, true, 0);
    BackendEvents::Key(VK_ESCAPE, false, 0);
    screen->RunWhenIdle([&b] {
      EXPECT_TRUE(b.IsWindowVisible());
      ClickOn(b, IDNO);
    });
  });
  EXPECT_EQ(answer, IDNO);
}

TEST_F(MessageBoxTest, EnterPressesTheDefaultButton) {
  const struct {
    UINT type;
    int answer;
  } cases[] = {{MB_YESNOCANCEL, IDYES},
               {MB_YESNOCANCEL | MB_DEFBUTTON2, IDNO},
               {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
               {MB_OK | MB_DEFBUTTON3, IDOK}};
  for (const auto& c : cases) {
    CQVEMessageBox box;
    EXPECT_EQ(Run(box, nullptr, u"t", c.type,
                  [](CQVEMessageBox&) {
                    BackendEvents::Key(VK_RETURN, true, 0);
                    BackendEvents::Key(VK_RETURN, false, 0);
                  }),
              c.answer)
        << c.type;
  }
}

TEST_F(MessageBoxTest, WiderAndTallerTextsGrowTheBox) {
  CQVEMessageBox narrow;
  RECT label{};
  Run(narrow, nullptr, u"x", MB_OK | MB_ICONINFORMATION, [&](CQVEMessageBox& b) {
    label = Find(b, 0xE002)->m_textRect;
    b.EndModalLoop(IDOK);
  });
  const int textArea = RectWidth(label);

  const std::u16string wide(60, u'W');
  CQVEMessageBox wider;
  RECT window{};
  int textWidth = 0;
  Run(wider, nullptr, wide, MB_OK | MB_ICONINFORMATION, [&](CQVEMessageBox& b) {
    window = WindowRect(b.GetSafeHwnd());
    textWidth = RectWidth(Find(b, 0xE002)->m_textRect);
    b.EndModalLoop(IDOK);
  });
  EXPECT_GT(RectWidth(window), kFrameWidth);
  EXPECT_EQ(RectHeight(window), kFrameHeight);
  EXPECT_EQ(RectWidth(window) - kFrameWidth, textWidth - textArea) << "grown by the overflow";

  CQVEMessageBox taller;
  Run(taller, nullptr, u"1\n2\n3\n4\n5\n6", MB_OK, [&](CQVEMessageBox& b) {
    window = WindowRect(b.GetSafeHwnd());
    b.EndModalLoop(IDOK);
  });
  EXPECT_EQ(RectWidth(window), kFrameWidth);
  EXPECT_GT(RectHeight(window), kFrameHeight + 41);
}

TEST_F(MessageBoxTest, AHugeTextIsCutToTheWorkArea) {
  const std::u16string huge(1 << 20, u'字');
  CQVEMessageBox box;
  RECT window{};
  UINT format = 0;
  Run(box, nullptr, huge, MB_OK, [&](CQVEMessageBox& b) {
    window = WindowRect(b.GetSafeHwnd());
    format = Find(b, 0xE002)->m_textFormat;
    b.EndModalLoop(IDOK);
  });
  const RECT work = screen->GetWorkArea();
  EXPECT_GE(window.left, work.left);
  EXPECT_GE(window.top, work.top);
  EXPECT_LE(window.right, work.right);
  EXPECT_LE(window.bottom, work.bottom);
  EXPECT_EQ(RectWidth(window), RectWidth(work));
  EXPECT_TRUE(format & DT_WORDBREAK);
  EXPECT_TRUE(format & DT_END_ELLIPSIS);
}

TEST_F(MessageBoxTest, TheIconPicksItsCellOrTheTextTakesItsPlace) {
  const struct {
    UINT icon;
    RECT cell;
  } cases[] = {{MB_ICONERROR, {0, 0, 40, 41}},
               {MB_ICONQUESTION, {40, 0, 80, 41}},
               {MB_ICONEXCLAMATION, {80, 0, 120, 41}},
               {MB_ICONINFORMATION, {120, 0, 160, 41}}};
  for (const auto& c : cases) {
    CQVEMessageBox box;
    RECT cell{};
    LONG textLeft = -1;
    Run(box, nullptr, u"t", MB_OK | c.icon, [&](CQVEMessageBox& b) {
      CQVEComponent* label = Find(b, 0xE002);
      cell = SelectBackground(label->m_foreImage->m_element.get(), SKIN_STATE_NORMAL)->bound;
      textLeft = label->m_textRect.left;
      b.EndModalLoop(IDOK);
    });
    EXPECT_EQ(cell, c.cell) << c.icon;
    EXPECT_EQ(textLeft, 50);
  }
  CQVEMessageBox plain;
  LONG textLeft = -1;
  Run(plain, nullptr, u"t", MB_OK, [&](CQVEMessageBox& b) {
    textLeft = Find(b, 0xE002)->m_textRect.left;
    b.EndModalLoop(IDOK);
  });
  EXPECT_EQ(textLeft, 0);
}

TEST_F(MessageBoxTest, MissingFrameAnswersMinusOneAndShowsNothing) {
  const ResourceTable none{nullptr, 0};
  EXPECT_EQ(ShowMessageBox(nullptr, u"t", u"c", MB_OK, nullptr, none), -1);
  EXPECT_EQ(screen->Stacking().size(), 0u);
}

TEST_F(MessageBoxTest, TheTimeoutEndsTheBoxWithItsResult) {
  CQVEMessageBox box;
  box.m_timeout = 3000;
  box.m_timeoutResult = IDNO;
  const DWORD start = GetTickCount();
  // Nothing is pressed: the screen's clock runs on to the timer.
  EXPECT_EQ(Run(box, nullptr, u"t", MB_YESNO, [](CQVEMessageBox&) {}), IDNO);
  EXPECT_GE(GetTickCount() - start, 3000u);
}

TEST_F(MessageBoxTest, PlacementCornersAndTheWorkAreaClamp) {
  OpenOwner(RECT{500, 300, 1100, 700});
  const RECT work = screen->GetWorkArea();
  const struct {
    UINT placement;
    POINT at;
  } cases[] = {
      {0, {500 + (600 - 180) / 2, 300 + (400 - 156) / 2}},
      {1, {500, 300}},
      {2, {1100 - 180, 300}},
      {3, {500, 700 - 156}},
      {4, {1100 - 180, 700 - 156}},
      {0x10 | 1, {work.left, work.top}},
      {0x10 | 4, {work.right - 180, work.bottom - 156}},
      {0x10, {(RectWidth(work) - 180) / 2, (RectHeight(work) - 156) / 2}},
  };
  for (const auto& c : cases) {
    CQVEMessageBox box;
    box.m_placement = c.placement;
    RECT window{};
    bool topmost = false;
    Run(box, &owner, u"t", MB_OK, [&](CQVEMessageBox& b) {
      window = WindowRect(b.GetSafeHwnd());
      topmost = (b.GetExStyle() & WS_EX_TOPMOST) != 0;
      b.EndModalLoop(IDOK);
    });
    EXPECT_EQ(window.left, c.at.x) << c.placement;
    EXPECT_EQ(window.top, c.at.y) << c.placement;
    EXPECT_EQ(topmost, (c.placement & 0x10) != 0) << c.placement;
  }

  // An owner hanging off the screen's corner: the box is pulled back in.
  owner.SetWindowPos(static_cast<HWND>(nullptr), 1800, 1000, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  CQVEMessageBox box;
  box.m_placement = 4;
  RECT window{};
  Run(box, &owner, u"t", MB_OK, [&](CQVEMessageBox& b) {
    window = WindowRect(b.GetSafeHwnd());
    b.EndModalLoop(IDOK);
  });
  EXPECT_EQ(window.right, work.right);
  EXPECT_EQ(window.bottom, work.bottom);
}

TEST_F(MessageBoxTest, TheOwnerIsDisabledWhileTheBoxRunsAndTheBoxIsItsOwned) {
  OpenOwner(RECT{100, 100, 500, 400});
  // The owner's own child window asks, as a page's browser control does.
  CWnd child;
  ASSERT_TRUE(child.CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 50, 50}, &owner, 7));
  CQVEMessageBox box;
  bool ownerEnabled = true;
  HWND boxOwner = nullptr;
  HWND activeAfterOwnerClick = nullptr;
  HWND topAfterOwnerClick = nullptr;
  HWND boxWindow = nullptr;
  bool nativeOwnerEnabled = true;
  const int answer = Run(box, &child, u"t", MB_OKCANCEL, [&](CQVEMessageBox& b) {
    boxWindow = b.GetSafeHwnd();
    ownerEnabled = owner.IsWindowEnabled() != FALSE;
    nativeOwnerEnabled = screen->Native(owner.GetSafeHwnd())->enabled;
    boxOwner = ::GetWindow(b.GetSafeHwnd(), GW_OWNER);
    // The window manager activates the owner (a click on it): the box
    // takes the activation and stays in front.
    BackendEvents::NativeActivated(owner.GetSafeHwnd(), true);
    screen->ProcessPending();
    activeAfterOwnerClick = GetActiveWindow();
    topAfterOwnerClick = screen->Stacking().empty() ? nullptr : screen->Stacking().front();
    ClickOn(b, IDOK);
  });
  EXPECT_EQ(answer, IDOK);
  EXPECT_FALSE(ownerEnabled);
  EXPECT_FALSE(nativeOwnerEnabled) << "the owner's browser view takes no input either";
  EXPECT_TRUE(screen->Native(owner.GetSafeHwnd())->enabled);
  EXPECT_EQ(boxOwner, owner.GetSafeHwnd());
  EXPECT_EQ(activeAfterOwnerClick, boxWindow);
  EXPECT_EQ(topAfterOwnerClick, boxWindow);
  EXPECT_EQ(screen->Native(boxWindow), nullptr) << "the box's window is gone";
  EXPECT_TRUE(owner.IsWindowEnabled());
}

TEST_F(MessageBoxTest, NestedBoxesEachAnswerAndTheOwnerWaitsForTheOuterOne) {
  OpenOwner(RECT{100, 100, 500, 400});
  CQVEMessageBox outer;
  int innerAnswer = 0;
  bool enabledBetween = true;
  const int outerAnswer = Run(outer, &owner, u"outer", MB_YESNO, [&](CQVEMessageBox& b) {
    // A second box from inside the first, as a page script's alert inside
    // a script call that already shows a box.
    CQVEMessageBox inner;
    innerAnswer = Run(inner, &owner, u"inner", MB_OKCANCEL, [](CQVEMessageBox& i) { ClickOn(i, IDCANCEL); });
    enabledBetween = owner.IsWindowEnabled() != FALSE;
    ClickOn(b, IDYES);
  });
  EXPECT_EQ(innerAnswer, IDCANCEL);
  EXPECT_EQ(outerAnswer, IDYES);
  EXPECT_FALSE(enabledBetween);
  EXPECT_TRUE(owner.IsWindowEnabled());
}

TEST_F(MessageBoxTest, AnOwnerDestroyedUnderTheBoxEndsItsLoop) {
  OpenOwner(RECT{100, 100, 500, 400});
  CQVEMessageBox box;
  const int answer = Run(box, &owner, u"t", MB_YESNO, [this](CQVEMessageBox&) { owner.DestroyWindow(); });
  EXPECT_EQ(answer, IDCANCEL);
  EXPECT_EQ(box.GetSafeHwnd(), nullptr);
}

// A skinned dialog holding a multi-line edit control and, optionally, an
// item 2.
class EditDialog : public CQVEDialogEx {
 public:
  explicit EditDialog(bool disabledCancel) : m_disabledCancel(disabledCancel) {}
  BOOL OnInitDialog() override {
    WNDCLASSW edit{};
    edit.lpfnWndProc = DefWindowProcW;
    edit.lpszClassName = u"EDIT";
    RegisterClassW(&edit);
    m_edit = CreateWindowExW(0, u"EDIT", u"", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, 0, 50, 20,
                             m_hWnd, reinterpret_cast<HMENU>(100), nullptr, nullptr);
    if (m_disabledCancel) {
      CreateWindowExW(0, u"EDIT", u"", WS_CHILD | WS_VISIBLE | WS_DISABLED, 0, 30, 50, 20, m_hWnd,
                      reinterpret_cast<HMENU>(IDCANCEL), nullptr, nullptr);
    }
    return TRUE;
  }
  HWND m_edit = nullptr;
  bool m_disabledCancel;
};

TEST_F(MessageBoxTest, EscapeInAMultiLineEditCancelsUnlessItemTwoIsDisabled) {
  for (bool disabledCancel : {false, true}) {
    EditDialog dialog(disabledCancel);
    ASSERT_TRUE(dialog.GetWndBase().LoadFrame(
        u"<QVEFrame><QVEWindow size=\"200,100\" minsize=\"10,10\"/></QVEFrame>", nullptr));
    screen->RunWhenIdle([this, &dialog] {
      PostMessageW(dialog.m_edit, WM_KEYDOWN, VK_ESCAPE, 0);
      screen->RunWhenIdle([&dialog] { dialog.EndModalLoop(IDOK); });
    });
    EXPECT_EQ(dialog.DoModal(nullptr, u"d", -1, -1, MLF_SHOWONIDLE), disabledCancel ? IDOK : IDCANCEL)
        << disabledCancel;
  }
}


// Keys as the player presses them, each down and up; "S-Tab" is Shift+Tab.
void PressKeys(const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    const bool shifted = key == "S-Tab";
    const UINT vk = key == "Right"   ? VK_RIGHT
                    : key == "Left"  ? VK_LEFT
                    : key == "Space" ? VK_SPACE
                    : key == "Enter" ? VK_RETURN
                    : key == "Esc"   ? VK_ESCAPE
                                     : VK_TAB;
    if (shifted) BackendEvents::Key(VK_SHIFT, true, 0);
    BackendEvents::Key(vk, true, 0);
    BackendEvents::Key(vk, false, 0);
    if (shifted) BackendEvents::Key(VK_SHIFT, false, 0);
  }
}

TEST_F(MessageBoxTest, TheKeyboardMovesAlongTheButtonsAndEnterOrSpacePressesTheOneItIsOn) {
  const struct {
    UINT type;
    std::vector<std::string> keys;  // before the last, which answers
    int focusedBefore;              // where the ring is before the answer
    int answer;
  } cases[] = {
      {MB_YESNOCANCEL, {}, IDYES, IDYES},
      {MB_YESNOCANCEL | MB_DEFBUTTON2, {}, IDNO, IDNO},
      {MB_YESNOCANCEL, {"Right"}, IDNO, IDNO},
      {MB_YESNOCANCEL, {"Right", "Right"}, IDCANCEL, IDCANCEL},
      {MB_YESNOCANCEL, {"Left"}, IDCANCEL, IDCANCEL},
      {MB_YESNOCANCEL, {"Right", "Right", "Right"}, IDYES, IDYES},
      {MB_YESNO, {"Tab"}, IDNO, IDNO},
      // The disabled close button is no stop: Tab goes round the answers.
      {MB_YESNO, {"Tab", "Tab"}, IDYES, IDYES},
      {MB_YESNO, {"S-Tab"}, IDNO, IDNO},
      // Past the last answer Tab reaches the close button, which cancels.
      {MB_OKCANCEL, {"Tab", "Tab"}, kIdClose, IDCANCEL},
      {MB_OKCANCEL, {"S-Tab"}, kIdClose, IDCANCEL},
  };
  for (const bool space : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(::testing::Message() << "type " << c.type << " after " << c.keys.size() << " keys"
                                        << (space ? ", Space" : ", Enter"));
      CQVEMessageBox box;
      int focused = 0;
      const int answer = Run(box, nullptr, u"t", c.type, [&](CQVEMessageBox& b) {
        PressKeys(c.keys);
        screen->RunWhenIdle([&] {
          CQVEComponent* stop = b.GetWndBase().GetKeyboardStop();
          focused = stop ? stop->m_id : 0;
          PressKeys({space ? "Space" : "Enter"});
        });
      });
      EXPECT_EQ(focused, c.focusedBefore);
      EXPECT_EQ(answer, c.answer);
    }
  }
}

TEST_F(MessageBoxTest, EscapeIsTheCloseButtonOfABoxThatHasOne) {
  CQVEMessageBox okCancel;
  EXPECT_EQ(Run(okCancel, nullptr, u"t", MB_OKCANCEL, [](CQVEMessageBox&) { PressKeys({"Esc"}); }), IDCANCEL);
  CQVEMessageBox retry;
  EXPECT_EQ(Run(retry, nullptr, u"t", MB_ABORTRETRYIGNORE, [this](CQVEMessageBox& b) {
              PressKeys({"Esc"});
              screen->RunWhenIdle([&b] {
                EXPECT_TRUE(b.IsWindowVisible()) << "no close button, no Escape";
                PressKeys({"Right", "Enter"});
              });
            }),
            IDRETRY);
}

// The ring is drawn by the engine around the button the keyboard is on, and
// goes when the box loses the focus.
TEST_F(MessageBoxTest, TheFocusRingShowsAroundTheFocusedButton) {
  CQVEMessageBox box;
  std::uint32_t ringPixel = 0, elsewhere = 0, afterFocusLoss = 0;
  bool stopAfterFocusLoss = true;
  Run(box, nullptr, u"t", MB_OKCANCEL, [&](CQVEMessageBox& b) {
    PressKeys({"Tab"});
    screen->RunWhenIdle([&] {
      const RECT cancel = ClientRectOf(b, IDCANCEL);
      const RECT ok = ClientRectOf(b, IDOK);
      ringPixel = screen->PixelAt(b.GetSafeHwnd(), cancel.left + 1, cancel.top + 1);
      elsewhere = screen->PixelAt(b.GetSafeHwnd(), ok.left + 1, ok.top + 1);
      ::SetFocus(nullptr);
      screen->ProcessPending();
      stopAfterFocusLoss = b.GetWndBase().GetKeyboardStop() != nullptr;
      afterFocusLoss = screen->PixelAt(b.GetSafeHwnd(), cancel.left + 1, cancel.top + 1);
      b.EndModalLoop(IDOK);
    });
  });
  EXPECT_EQ(ringPixel & 0xFFFFFF, 0x146EE6u) << "the ring's inner line on the focused button";
  EXPECT_NE(elsewhere & 0xFFFFFF, 0x146EE6u);
  EXPECT_FALSE(stopAfterFocusLoss);
  EXPECT_NE(afterFocusLoss & 0xFFFFFF, 0x146EE6u);
}

}  // namespace
