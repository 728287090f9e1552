// The framework classes: run-time classes, CWnd message dispatch and life
// cycle, CWinApp's loop, modal loops and tool tips.
#include "platform/framework/win_app.h"
#include "tests/platform/window_test_support.h"

namespace {

// Has run-time class information but no factory, so CreateObject yields null for it while FromName
// still finds it.
class CShape : public CObject {
  DECLARE_DYNAMIC(CShape)
};
IMPLEMENT_DYNAMIC(CShape, CObject)

class CSquare : public CShape {
  // Adds a factory to the run-time information, which needs a default constructor. This is what
  // lets CreateObject build the class from its name alone.
  DECLARE_DYNCREATE(CSquare)
 public:
  // The initial value shows that the factory ran the real constructor and did not just return raw
  // memory.
  int side = 4;
};
IMPLEMENT_DYNCREATE(CSquare, CShape)

TEST(RuntimeClass, ClassesAreCreatedByNameAndKnowTheirBases) {
  // The name is matched exactly, case included. The new object is on the heap and belongs to the
  // caller, hence the delete below.
  CObject* object = CRuntimeClass::CreateObject(u"CSquare");
  ASSERT_NE(object, nullptr);
  EXPECT_TRUE(object->IsKindOf(RUNTIME_CLASS(CSquare)));
  EXPECT_TRUE(object->IsKindOf(RUNTIME_CLASS(CShape)));
  EXPECT_TRUE(object->IsKindOf(RUNTIME_CLASS(CObject)));
  EXPECT_FALSE(object->IsKindOf(RUNTIME_CLASS(CWnd)));
  EXPECT_EQ(static_cast<CSquare*>(object)->side, 4);
  delete object;
  EXPECT_EQ(CRuntimeClass::FromName("CShape"), RUNTIME_CLASS(CShape));
  EXPECT_EQ(CRuntimeClass::CreateObject(u"CShape"), nullptr) << "not creatable";
  EXPECT_EQ(CRuntimeClass::CreateObject(u"csquare"), nullptr) << "names are exact";
  EXPECT_EQ(CRuntimeClass::CreateObject(u"CNoSuchClass"), nullptr);
  EXPECT_STREQ(RUNTIME_CLASS(CWnd)->m_lpszClassName, "CWnd");
}

// A window whose message map counts what it handles and which deletes
// itself after its window is gone.
class CCountingWnd : public CWnd {
 public:
  // Static, so a test can still read it after the object has deleted itself. Windows on the stack
  // add to it too, so tests set it to 0 just before the step they measure.
  static int deleted;
  int creates = 0;
  int commands = 0;
  UINT lastCommand = 0;
  bool autoDelete = false;
  std::vector<UINT> seen;

  ~CCountingWnd() override { ++deleted; }

 protected:
  // Records the message before choosing a handler, so seen also holds those the base class deals
  // with. TRUE means handled, with the answer in *result. WM_USER stops here with 7 and does not
  // reach the window's former procedure, which the subclassing test relies on.
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    seen.push_back(message);
    switch (message) {
      case WM_CREATE:
        ++creates;
        *result = Default();
        return TRUE;
      case WM_USER:
        *result = 7;
        return TRUE;
      default:
        return CWnd::OnWndMsg(message, wParam, lParam, result);
    }
  }
  // Claims command 3001 with code 0 and passes the rest on to the base class. A WM_COMMAND whose
  // wParam is 3001 has 3001 in its low word and 0 in its high word, so it arrives here as exactly
  // that pair.
  BOOL OnCmdMsg(UINT id, int code, void* extra) override {
    if (id == 3001 && code == 0) {
      ++commands;
      lastCommand = id;
      return TRUE;
    }
    return CWnd::OnCmdMsg(id, code, extra);
  }
  // The last call the object gets for its window, so deleting here is possible. autoDelete must
  // stay false for a window on the stack, and nothing may touch the object after the delete.
  void PostNcDestroy() override {
    if (autoDelete) delete this;
  }
};
int CCountingWnd::deleted = 0;

class Framework : public WindowTest {};

TEST_F(Framework, CreateExAttachesTheObjectBeforeTheFirstMessage) {
  CCountingWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, u"frame", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
  ASSERT_FALSE(wnd.seen.empty());
  // WM_NCCREATE is sent while the window is still being created, before any handle is returned.
  // Seeing it here means the object was tied to the handle during creation and not afterwards.
  EXPECT_EQ(wnd.seen.front(), WM_NCCREATE);
  EXPECT_EQ(wnd.creates, 1);
  EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);
  EXPECT_EQ(GetWindowLongPtrW(wnd, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(AfxWndProc));
  EXPECT_EQ(wnd.SendMessage(WM_USER), 7);
  EXPECT_EQ(wnd.GetWindowText(), u"frame");
  wnd.SendMessage(WM_COMMAND, 3001, 0);
  EXPECT_EQ(wnd.commands, 1);
  // Kept aside because destroying the window clears m_hWnd, and the map must be asked about the
  // old handle.
  HWND hwnd = wnd.m_hWnd;
  wnd.DestroyWindow();
  EXPECT_EQ(wnd.m_hWnd, nullptr);
  EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
}

TEST_F(Framework, AnAutoDeletingWindowDeletesItselfAfterItsLastMessage) {
  auto* wnd = new CCountingWnd;
  wnd->autoDelete = true;
  ASSERT_TRUE(wnd->CreateEx(0, nullptr, nullptr, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  CCountingWnd::deleted = 0;
  // Posted, not sent, so nothing happens until the queue is processed. The close then destroys the
  // window and PostNcDestroy deletes the object; from there wnd dangles and only the static
  // counter may be read.
  PostMessageW(wnd->m_hWnd, WM_CLOSE, 0, 0);
  screen().ProcessPending();
  EXPECT_EQ(CCountingWnd::deleted, 1);
}

TEST_F(Framework, AWindowThatCannotBeCreatedHearsOfItOnce) {
  auto* wnd = new CCountingWnd;
  wnd->autoDelete = true;
  CCountingWnd::deleted = 0;
  // The class name is not registered, so no window ever exists, yet PostNcDestroy still runs and
  // frees the object. A count of 1 also rules out a second call, which would delete it twice. The
  // caller must not use or delete wnd after the failure.
  EXPECT_FALSE(wnd->CreateEx(0, u"QveNoSuchClass", nullptr, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  EXPECT_EQ(CCountingWnd::deleted, 1);
}

TEST_F(Framework, TemporaryObjectsWrapForeignHandlesUntilIdle) {
  HWND hwnd = Create(WS_POPUP, {0, 0, 10, 10});
  // No CWnd owns this handle, so a temporary wrapper is made and kept in a map of its own. Asking
  // again gives the same wrapper, and the permanent map stays empty for the handle.
  CWnd* temp = CWnd::FromHandle(hwnd);
  ASSERT_NE(temp, nullptr);
  EXPECT_EQ(temp->m_hWnd, hwnd);
  EXPECT_EQ(CWnd::FromHandle(hwnd), temp);
  EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
  // Frees the wrappers, so temp must not be used from here on. Code that needs a window for longer
  // has to keep the handle.
  CWnd::DeleteTempMap();
  EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);
}

TEST_F(Framework, SubclassingAWindowKeepsItsProcedureAsTheDefault) {
  HWND hwnd = Create(WS_POPUP, {0, 0, 10, 10});
  CCountingWnd wnd;
  ASSERT_TRUE(wnd.SubclassWindow(hwnd));
  // Drops what was logged while the window was created and subclassed, so the counts below start
  // at zero.
  log().Clear();
  EXPECT_EQ(SendMessageW(hwnd, WM_USER, 0, 0), 7);
  EXPECT_EQ(log().Count(WM_USER), 0) << "handled by the map";
  SendMessageW(hwnd, WM_USER + 5, 0, 0);
  EXPECT_EQ(log().Count(WM_USER + 5), 1) << "the rest goes to the old procedure";
  // Gives the handle back and puts the earlier window procedure in place again, as the next check
  // confirms.
  EXPECT_EQ(wnd.UnsubclassWindow(), hwnd);
  EXPECT_EQ(GetWindowLongPtrW(hwnd, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(LoggingProc));
}

TEST_F(Framework, TheLoopEndsWhenTheMainWindowIsDestroyed) {
  // Constructing the object is enough to make it the current application: AfxGetMainWnd finds the
  // main window through it without any registration here.
  struct CTestApp : CWinApp {
    int exited = 0;
    int ExitInstance() override {
      ++exited;
      return CWinApp::ExitInstance();
    }
  } app;
  CCountingWnd main;
  ASSERT_TRUE(main.CreateEx(0, nullptr, nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr));
  CCountingWnd owned;
  ASSERT_TRUE(owned.CreateEx(0, nullptr, nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, main.m_hWnd, nullptr));
  app.m_pMainWnd = &main;
  EXPECT_EQ(AfxGetMainWnd(), &main);
  // The close is posted from inside the running loop once it has nothing left to do, so Run has to
  // notice the end by itself.
  screen().RunWhenIdle([&] { main.PostMessage(WM_CLOSE); });
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(app.exited, 1);
  EXPECT_EQ(app.m_pMainWnd, nullptr);
  EXPECT_EQ(owned.m_hWnd, nullptr) << "owned windows went with the main window";
}

// A start-up that fails reports it: the exit code is not 0 even when the
// exit handler has nothing to say, and the main window it left is gone.
TEST_F(Framework, AFailedStartUpExitsNonZeroAfterItsExitHandler) {
  struct CFailingApp : CWinApp {
    int exitCode = 0;
    int exited = 0;
    CCountingWnd* left = nullptr;
    // Always fails. With left set it first names a main window, which AfxWinMain then has to
    // destroy although start-up did not succeed.
    BOOL InitInstance() override {
      if (left) m_pMainWnd = left;
      return FALSE;
    }
    int ExitInstance() override {
      ++exited;
      return exitCode;
    }
  } app;
  // The handler returns 0 here, which would read as success, so the failure is reported as 1.
  // Further down the handler returns 3, and that value is kept.
  EXPECT_EQ(AfxWinMain(), 1);
  EXPECT_EQ(app.exited, 1);
  app.exitCode = 3;
  CCountingWnd main;
  ASSERT_TRUE(main.CreateEx(0, nullptr, nullptr, WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
  app.left = &main;
  EXPECT_EQ(AfxWinMain(), 3) << "the handler's own code stands";
  EXPECT_EQ(main.m_hWnd, nullptr);
  EXPECT_EQ(app.m_pMainWnd, nullptr);
}

TEST_F(Framework, PreTranslationWalksFromTheWindowUpToItsParents) {
  // Returning TRUE for the Escape key press ends its journey: it is neither translated nor
  // dispatched. Other messages are counted and let through.
  struct CEatingWnd : CWnd {
    int looked = 0;
    BOOL PreTranslateMessage(MSG* msg) override {
      ++looked;
      return msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE;
    }
  } parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr));
  // A plain window with no CWnd class of its own, so the parent can see its keys only if the walk
  // climbs the parent chain from the message's window.
  HWND child = Create(WS_CHILD | WS_VISIBLE, {0, 0, 50, 50}, parent.m_hWnd);
  SetFocus(child);
  log().Clear();
  // Sends a press and a release. The press is eaten and the release gets through, so the parent
  // has looked at least twice while the child logs just the WM_KEYUP.
  screen().TypeKey(VK_ESCAPE);
  EXPECT_EQ(log().Count(WM_KEYDOWN, child), 0) << "taken by the parent";
  EXPECT_EQ(log().Count(WM_KEYUP, child), 1);
  EXPECT_GE(parent.looked, 2);
}

// A dialog-like window that ends its modal loop from a command.
class CModalWnd : public CWnd {
 protected:
  // The command id becomes the result of RunModalLoop, so a caller can tell IDOK from IDCANCEL.
  BOOL OnCmdMsg(UINT id, int code, void* extra) override {
    if (id == IDOK || id == IDCANCEL) {
      EndModalLoop(static_cast<int>(id));
      return TRUE;
    }
    return CWnd::OnCmdMsg(id, code, extra);
  }
};

TEST_F(Framework, AModalLoopRunsUntilEndModalLoopAndShowsOnIdle) {
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr));
  HWND disabled = nullptr;
  CWnd* safeOwner = CWnd::GetSafeOwner(&owner, &disabled);
  EXPECT_EQ(safeOwner, &owner);
  EXPECT_EQ(disabled, nullptr) << "the owner is its own top-level";
  // GetSafeOwner had nothing above the owner to disable, so the caller does it here and must
  // enable the owner again after the loop.
  owner.EnableWindow(FALSE);
  CModalWnd dialog;
  // Created without WS_VISIBLE, so that MLF_SHOWONIDLE is what makes it appear.
  ASSERT_TRUE(dialog.CreateEx(0, nullptr, nullptr, WS_POPUP, 50, 50, 100, 100, owner.m_hWnd, nullptr));
  bool visibleWhenIdle = false;
  screen().RunWhenIdle([&] {
    visibleWhenIdle = dialog.IsWindowVisible() != FALSE;
    // A click on the disabled owner does nothing.
    screen().Click({10, 10});
    dialog.PostMessage(WM_COMMAND, IDOK);
  });
  EXPECT_EQ(dialog.RunModalLoop(MLF_SHOWONIDLE), IDOK);
  EXPECT_TRUE(visibleWhenIdle);
  EXPECT_FALSE(dialog.IsInModalLoop());
  owner.EnableWindow(TRUE);
}

TEST_F(Framework, GetSafeOwnerClimbsOutOfChildWindowsAndDisablesTheTopLevel) {
  CWnd top;
  ASSERT_TRUE(top.CreateEx(0, nullptr, nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr));
  CWnd popup;
  ASSERT_TRUE(popup.CreateEx(0, nullptr, nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, top.m_hWnd, nullptr));
  HWND child = Create(WS_CHILD | WS_VISIBLE, {0, 0, 10, 10}, popup.m_hWnd);
  HWND disabled = nullptr;
  // Starting from a child, the search climbs to the first window that is not a child, the popup,
  // and returns it. The top-level window above it is disabled and its handle handed out, so that
  // the caller can enable it later.
  EXPECT_EQ(CWnd::GetSafeOwner(CWnd::FromHandle(child), &disabled), &popup);
  EXPECT_EQ(disabled, top.m_hWnd);
  EXPECT_FALSE(top.IsWindowEnabled());
  top.EnableWindow(TRUE);
}

// Tools are the two halves of the window.
class CToolWnd : public CWnd {
 public:
  // Returns the tool's id and, if info is given, fills in its rectangle and text. In a client area
  // 200 wide the border is at 100: x = 20 gives tool 1 and x = 150 gives tool 2. No point is
  // without a tool, and info may be null.
  INT_PTR OnToolHitTest(POINT point, TOOLINFOW* info) const override {
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    bool left = point.x < client.right / 2;
    if (info) {
      info->hwnd = m_hWnd;
      info->uId = left ? 1 : 2;
      info->rect = left ? RECT{0, 0, client.right / 2, client.bottom}
                        : RECT{client.right / 2, 0, client.right, client.bottom};
      info->lpszText = const_cast<LPWSTR>(left ? u"游戏官网" : u"用户中心");
    }
    return left ? 1 : 2;
  }
};

TEST_F(Framework, ToolTipsShowAfterARestAndHideWhenThePointerLeaves) {
  CToolWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, nullptr, WS_POPUP | WS_VISIBLE, 100, 100, 200, 100, nullptr, nullptr));
  wnd.EnableToolTips(TRUE);
  ThreadToolTipState& tips = AfxGetThreadToolTipState();
  // Screen (120, 150) is client (20, 50) in a window placed at (100, 100), which is the left tool.
  screen().MoveMouse({120, 150});
  EXPECT_EQ(tips.lastHit, 1);
  EXPECT_EQ(tips.lastText, u"游戏官网");
  ASSERT_NE(tips.tipWindow, nullptr);
  EXPECT_FALSE(tips.tipWindow->IsWindowVisible()) << "not before the pointer rests";
  // The double-click time serves as the rest period after which the tip shows.
  screen().AdvanceClock(GetDoubleClickTime());
  ASSERT_TRUE(tips.tipWindow->IsWindowVisible());
  RECT tip;
  tips.tipWindow->GetWindowRect(&tip);
  EXPECT_GE(tip.top, 150) << "below the pointer";
  EXPECT_EQ(GetActiveWindow(), wnd.m_hWnd) << "showing a tip does not activate it";

  // Another tool: the tip goes and comes back with the other text.
  screen().MoveMouse({250, 150});
  EXPECT_EQ(tips.lastHit, 2);
  EXPECT_FALSE(tips.tipWindow->IsWindowVisible());
  screen().AdvanceClock(GetDoubleClickTime());
  EXPECT_TRUE(tips.tipWindow->IsWindowVisible());

  // Off the window: the tip hides within its polling period.
  BackendEvents::MouseMove({600, 600});
  // The window covers 100 to 300 across and 100 to 200 down, so the pointer is well outside. No
  // further mouse message reaches the window, and the tip has to find out from its timer.
  screen().AdvanceClock(200);
  EXPECT_FALSE(tips.tipWindow->IsWindowVisible());

  // A press cancels a tip that is about to show.
  screen().MoveMouse({120, 150});
  screen().Press({120, 150});
  screen().AdvanceClock(1000);
  EXPECT_FALSE(tips.tipWindow->IsWindowVisible());
  screen().Release({120, 150});
  wnd.DestroyWindow();
  EXPECT_EQ(tips.tipWindow, nullptr) << "the tip window goes with its top-level window";
}

}  // namespace
