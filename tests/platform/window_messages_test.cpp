// Failed creations, children and owners, window procedures and the window
// store; a window's creation and destruction sequences are in the backend
// suite (tests/backend/backend_suite.h).
#include <vector>

#include "platform/gdi/icon.h"
#include "platform/gdi/image.h"
#include "tests/platform/window_test_support.h"

namespace {

class WindowMessages : public WindowTest {};

TEST_F(WindowMessages, ChildCreationNotifiesTheParentAndTakesNoActivation) {
  // The parent stays hidden, and the log is cleared after its creation so that only messages
  // caused by the child are compared.
  HWND parent = Create(WS_POPUP, {0, 0, 300, 300});
  log().Clear();
  HWND child = Create(WS_CHILD | WS_VISIBLE, {10, 10, 60, 60}, parent, 0, kLogClass, 7);
  // The parent hears of the child after the child's own WM_CREATE, WM_SIZE and WM_MOVE but before
  // it is shown. The WM_PARENTNOTIFY wParam holds the event in its low word and the child id 7 in
  // its high word. No activation or focus message is in the list.
  EXPECT_TRUE(SequenceIs(log().Entries(), {
                                              {WM_NCCREATE, 0, 0, child},
                                              {WM_NCCALCSIZE, 0, 0, child},
                                              {WM_CREATE, 0, 0, child},
                                              {WM_SIZE, 0, 0, child},
                                              {WM_MOVE, 0, 0, child},
                                              {WM_PARENTNOTIFY, kWParam | kLParam,
                                               MAKEWPARAM(WM_CREATE, 7), parent,
                                               reinterpret_cast<LPARAM>(child)},
                                              {WM_SHOWWINDOW, kWParam, TRUE, child},
                                              {WM_WINDOWPOSCHANGING, 0, 0, child},
                                              {WM_WINDOWPOSCHANGED, 0, 0, child},
                                          }));
  EXPECT_EQ(GetDlgCtrlID(child), 7);
  EXPECT_EQ(GetDlgItem(parent, 7), child);
  EXPECT_EQ(GetParent(child), parent);
}

// Runs creation twice, with a window procedure that refuses first WM_NCCREATE and then WM_CREATE.
// Either refusal must yield a null handle and still end with WM_NCDESTROY, so that code which
// frees its state there gets its chance.
TEST_F(WindowMessages, FailedCreationsDestroyWhatWasMade) {
  struct Case {
    UINT refusingMessage;
    LRESULT answer;
  } cases[] = {{WM_NCCREATE, FALSE}, {WM_CREATE, -1}};
  for (const Case& c : cases) {
    // A lambda used as a WNDPROC can't capture, so the current case reaches it through statics,
    // set before the window is created.
    static UINT refusing;
    static LRESULT answer;
    refusing = c.refusingMessage;
    answer = c.answer;
    WNDCLASSW wc;
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      // Logged before the refusal, so the refused message is in the log too.
      MessageLog::Instance().Add(h, m, w, l);
      if (m == refusing) return answer;
      return DefWindowProcW(h, m, w, l);
    };
    // Each round needs its own class name, because registering a name a second time fails and
    // would keep the first procedure.
    wc.lpszClassName = c.refusingMessage == WM_CREATE ? u"QveRefuseCreate" : u"QveRefuseNcCreate";
    RegisterClassW(&wc);
    log().Clear();
    HWND hwnd = CreateWindowExW(0, wc.lpszClassName, nullptr, WS_POPUP, 0, 0, 10, 10, nullptr,
                                nullptr, nullptr, nullptr);
    EXPECT_EQ(hwnd, nullptr) << MessageName(c.refusingMessage);
    ASSERT_FALSE(log().Entries().empty());
    // The caller gets no handle, so the log is the only place to learn which window was being
    // made.
    EXPECT_FALSE(IsWindow(log().Entries().front().hwnd));
    EXPECT_EQ(log().Entries().back().message, WM_NCDESTROY) << MessageName(c.refusingMessage);
  }
}

TEST_F(WindowMessages, OwnedWindowsAreDestroyedBeforeTheirOwnerHearsOfIt) {
  HWND owner = Create(WS_POPUP | WS_VISIBLE, {0, 0, 300, 300});
  HWND owned = Create(WS_POPUP | WS_VISIBLE, {50, 50, 100, 100}, owner);
  // A chain of three: ownedByOwned belongs to owned, which belongs to owner. The last one is
  // hidden, and is destroyed with the others all the same.
  HWND ownedByOwned = Create(WS_POPUP, {60, 60, 90, 90}, owned);
  EXPECT_EQ(GetWindow(owned, GW_OWNER), owner);
  EXPECT_EQ(GetParent(owned), owner);
  // Destroying visible windows also moves activation and focus about; leaving those messages out
  // keeps the comparison to the order of destruction.
  log().Ignore({WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_NCACTIVATE, WM_ACTIVATE,
                WM_ACTIVATEAPP, WM_KILLFOCUS, WM_SETFOCUS});
  log().Clear();
  DestroyWindow(owner);
  // The deepest window goes first, and each gets both of its messages before its owner gets
  // WM_DESTROY. An owner may therefore rely on its owned windows being gone when it cleans up.
  EXPECT_TRUE(SequenceIs(log().Entries(), {
                                              {WM_DESTROY, 0, 0, ownedByOwned},
                                              {WM_NCDESTROY, 0, 0, ownedByOwned},
                                              {WM_DESTROY, 0, 0, owned},
                                              {WM_NCDESTROY, 0, 0, owned},
                                              {WM_DESTROY, 0, 0, owner},
                                              {WM_NCDESTROY, 0, 0, owner},
                                          }));
}

TEST_F(WindowMessages, TheParentOfAPopupIsItsTopLevelOwner) {
  HWND top = Create(WS_POPUP, {0, 0, 300, 300});
  HWND child = Create(WS_CHILD, {0, 0, 100, 100}, top);
  // A child is passed as the owner, but ownership is recorded for the child's top-level window.
  HWND popup = Create(WS_POPUP, {0, 0, 10, 10}, child);
  EXPECT_EQ(GetWindow(popup, GW_OWNER), top);
  EXPECT_EQ(GetAncestor(popup, GA_PARENT), GetDesktopWindow());
  EXPECT_EQ(GetAncestor(child, GA_ROOT), top);
  EXPECT_TRUE(IsChild(top, child));
  // IsChild follows parent links, and an owner is not a parent.
  EXPECT_FALSE(IsChild(top, popup));
}

TEST_F(WindowMessages, SequencesTellSentFromPostedAndCheckLParam) {
  HWND hwnd = Create(WS_POPUP, {0, 0, 10, 10});
  // Runs whatever creation left in the queue, so the log starts with only the two messages below.
  screen().ProcessPending();
  log().Clear();
  // Posted first but expected second: the send calls the procedure directly, while the post waits
  // for ProcessPending.
  PostMessageW(hwnd, WM_USER, 1, 2);
  SendMessageW(hwnd, WM_USER, 1, 2);
  screen().ProcessPending();
  const std::vector<LoggedMessage> got = log().For(hwnd);
  EXPECT_TRUE(SequenceIs(got, {{WM_USER, kWParam | kLParam, 1, nullptr, 2},
                               {WM_USER, kPosted | kWParam | kLParam, 1, nullptr, 2}}))
      << "the send arrives at once, the post when the loop runs";
  // Turns the check round: each of these wrong expectations must be rejected, or the sequence
  // comparisons in the other tests would prove little. In the last row the logged lParam is 2 and
  // the wanted one 3.
  struct Case {
    const char* fault;
    std::vector<Expect> want;
  } faults[] = {
      {"a post taken for a send", {{WM_USER}, {WM_USER}}},
      {"a send taken for a post", {{WM_USER, kPosted}, {WM_USER, kPosted}}},
      {"the wrong lParam", {{WM_USER, kLParam, 0, nullptr, 3}, {WM_USER, kPosted}}},
  };
  for (const Case& c : faults) EXPECT_FALSE(SequenceIs(got, c.want)) << c.fault;
}

TEST_F(WindowMessages, CloseDestroysByDefault) {
  HWND hwnd = Create(WS_POPUP, {0, 0, 10, 10});
  SendMessageW(hwnd, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(WindowMessages, SubclassingReplacesAndRestoresTheProcedure) {
  HWND hwnd = Create(WS_POPUP, {0, 0, 10, 10});
  // Statics again, since the replacement procedure can't capture. The count is reset by hand
  // because a static keeps its value when the test is repeated in one process.
  static WNDPROC previous;
  static int seen;
  seen = 0;
  WNDPROC sub = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_USER) {
      ++seen;
      // Adds 42 to the answer of the replaced procedure, which is 0, so a result of 42 together
      // with one logged WM_USER shows that both ran.
      return 42 + CallWindowProcW(previous, h, m, w, l);
    }
    return CallWindowProcW(previous, h, m, w, l);
  };
  previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(sub)));
  EXPECT_EQ(previous, LoggingProc);
  log().Clear();
  EXPECT_EQ(SendMessageW(hwnd, WM_USER, 0, 0), 42);
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(log().Count(WM_USER), 1) << "the original procedure still runs";
  SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
  // After the restore the answer is 0 again and the count stays at 1.
  EXPECT_EQ(SendMessageW(hwnd, WM_USER, 0, 0), 0);
  EXPECT_EQ(seen, 1);
}

TEST_F(WindowMessages, PropertiesAreKeptPerWindowByName) {
  HWND a = Create(WS_POPUP, {0, 0, 10, 10});
  HWND b = Create(WS_POPUP, {0, 0, 10, 10});
  int value = 0;
  // The property holds the address of value. The other window must not see it, and removing it
  // hands the pointer back once; a second removal finds nothing.
  EXPECT_TRUE(SetPropW(a, u"qvewndbase", &value));
  EXPECT_EQ(GetPropW(a, u"qvewndbase"), &value);
  EXPECT_EQ(GetPropW(b, u"qvewndbase"), nullptr);
  EXPECT_EQ(RemovePropW(a, u"qvewndbase"), &value);
  EXPECT_EQ(GetPropW(a, u"qvewndbase"), nullptr);
  EXPECT_EQ(RemovePropW(a, u"qvewndbase"), nullptr);
}

TEST_F(WindowMessages, HandlesAreSmallIntegersAndPointersAreNotWindows) {
  HWND hwnd = Create(WS_POPUP, {0, 0, 10, 10});
  // The bound is 2 to the 24th, so handle values stay small numbers. Code may ask IsWindow about
  // arbitrary pointers, which must be answered with FALSE.
  EXPECT_LT(reinterpret_cast<std::uintptr_t>(hwnd), 0x1000000u);
  int onStack = 0;
  auto* heap = new int(0);
  EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(&onStack)));
  EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(heap)));
  EXPECT_FALSE(IsWindow(nullptr));
  delete heap;
  DestroyWindow(hwnd);
  EXPECT_FALSE(IsWindow(hwnd));
  HWND next = Create(WS_POPUP, {0, 0, 10, 10});
  // Otherwise an old handle kept after the window's destruction would suddenly name a different
  // window.
  EXPECT_NE(next, hwnd) << "a handle is never reused";
}

TEST_F(WindowMessages, ClassesAreRegisteredOnceAndFoundCaseInsensitively) {
  WNDCLASSW wc;
  wc.lpfnWndProc = DefWindowProcW;
  wc.style = CS_DBLCLKS | CS_SAVEBITS;
  wc.lpszClassName = u"QveClassOnce";
  EXPECT_NE(RegisterClassW(&wc), 0);
  // The second registration under the same name answers 0 and leaves the first class in place.
  EXPECT_EQ(RegisterClassW(&wc), 0);
  WNDCLASSW found;
  ASSERT_TRUE(GetClassInfoW(nullptr, u"qveclassonce", &found));
  EXPECT_EQ(found.style, CS_DBLCLKS | CS_SAVEBITS);
  HWND hwnd = CreateWindowExW(0, u"QveClassOnce", nullptr, WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                              nullptr, nullptr);
  // The atom comes from a living window of the class and serves in place of the name, wrapped by
  // MAKEINTRESOURCEW.
  ATOM atom = static_cast<ATOM>(GetClassLongPtrW(hwnd, GCW_ATOM));
  ASSERT_NE(atom, 0);
  HWND byAtom = CreateWindowExW(0, MAKEINTRESOURCEW(atom), nullptr, WS_POPUP, 0, 0, 1, 1, nullptr,
                                nullptr, nullptr, nullptr);
  EXPECT_TRUE(IsWindow(byAtom)) << "a class is also found by its atom";
  char16_t name[32];
  // The count leaves out the terminator: QveClassOnce has 12 characters.
  EXPECT_EQ(GetClassNameW(hwnd, name, 32), 12);
  EXPECT_EQ(std::u16string(name), u"QveClassOnce");
  EXPECT_EQ(CreateWindowExW(0, u"QveNoSuchClass", nullptr, WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                            nullptr, nullptr),
            nullptr);
}

TEST_F(WindowMessages, TextGoesThroughTheTextMessages) {
  HWND hwnd = Create(WS_POPUP, {0, 0, 10, 10});
  EXPECT_TRUE(SetWindowTextW(hwnd, u"游戏"));
  char16_t buffer[8];
  EXPECT_EQ(GetWindowTextW(hwnd, buffer, 8), 2);
  EXPECT_EQ(std::u16string(buffer), u"游戏");
  EXPECT_EQ(GetWindowTextLengthW(hwnd), 2);
  // Room for two characters means one character and the terminator, so the result is 1.
  EXPECT_EQ(GetWindowTextW(hwnd, buffer, 2), 1) << "truncated to fit with its terminator";
  EXPECT_EQ(screen().Native(hwnd)->title, u"游戏");
}

// Makes a square 32-bit icon with an alpha channel. The caller owns the result and must pass it to
// DestroyIcon; the image itself ends with this function.
HICON SquareIcon(int size) {
  CImage image;
  image.Create(size, size, 32, CImage::createAlphaChannel);
  ICONINFO info;
  info.hbmColor = image;
  return CreateIconIndirect(&info);
}

// The desktop's task bar shows the big icon, else the small one; a sizable
// window's smallest size reaches the window manager.
TEST_F(WindowMessages, IconsAndTheMinimumSizeReachTheDesktop) {
  HWND hwnd = Create(WS_POPUP, {0, 0, 10, 10});
  HICON small = SquareIcon(16), big = SquareIcon(48);
  // Looks the native window up anew on each call, so every check sees the size after the latest
  // message.
  const auto iconSize = [&] { return screen().Native(hwnd)->iconSize; };
  SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
  EXPECT_EQ(iconSize(), (SIZE{16, 16}));
  SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  EXPECT_EQ(iconSize(), (SIZE{48, 48}));
  // Taking the big icon away falls back to the small one, and with both gone the size is 0 by 0.
  // Both are cleared before the icons are destroyed, so the window no longer refers to them.
  SendMessageW(hwnd, WM_SETICON, ICON_BIG, 0);
  EXPECT_EQ(iconSize(), (SIZE{16, 16}));
  SendMessageW(hwnd, WM_SETICON, ICON_SMALL, 0);
  EXPECT_EQ(iconSize(), (SIZE{0, 0}));
  DestroyIcon(small);
  DestroyIcon(big);

  EXPECT_EQ(screen().Native(hwnd)->info.minSize, (SIZE{0, 0})) << "not sizable";
  HWND sizable = Create(WS_POPUP | WS_THICKFRAME, {0, 0, 300, 300});
  EXPECT_EQ(screen().Native(sizable)->info.minSize,
            (SIZE{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)}));
}

TEST_F(WindowMessages, HooksSeeCreationAndSentMessages) {
  // Hook procedures can't capture, so their records and handles are static, and the records are
  // emptied in case the test runs again.
  static std::vector<UINT> sent;
  static std::vector<HWND> created;
  static HHOOK callHook;
  static HHOOK cbtHook;
  sent.clear();
  created.clear();
  callHook = SetWindowsHookExW(
      WH_CALLWNDPROC,
      [](int code, WPARAM w, LPARAM l) -> LRESULT {
        sent.push_back(reinterpret_cast<CWPSTRUCT*>(l)->message);
        // Passes the call on, so other hooks in the chain still run.
        return CallNextHookEx(callHook, code, w, l);
      },
      nullptr, GetCurrentThreadId());
  cbtHook = SetWindowsHookExW(
      WH_CBT,
      [](int code, WPARAM w, LPARAM l) -> LRESULT {
        if (code == HCBT_CREATEWND) created.push_back(reinterpret_cast<HWND>(w));
        return CallNextHookEx(cbtHook, code, w, l);
      },
      nullptr, GetCurrentThreadId());
  HWND hwnd = Create(WS_POPUP, {0, 0, 10, 10});
  SendMessageW(hwnd, WM_USER, 0, 0);
  PostMessageW(hwnd, WM_USER + 1, 0, 0);
  // The posted message is delivered while the hooks are still installed; its absence from the list
  // is then due to its kind and not to its timing.
  screen().ProcessPending();
  // Unhooked before the first assertion, since a failing ASSERT leaves the test at once and the
  // hooks would stay for the tests after it.
  UnhookWindowsHookEx(callHook);
  UnhookWindowsHookEx(cbtHook);
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(created[0], hwnd);
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.front(), WM_NCCREATE) << "the hook runs before the window's first message";
  EXPECT_NE(std::find(sent.begin(), sent.end(), WM_USER), sent.end());
  EXPECT_EQ(std::find(sent.begin(), sent.end(), WM_USER + 1), sent.end())
      << "posted messages are not sent";
}

}  // namespace
