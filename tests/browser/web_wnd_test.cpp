// The web window on the headless screen: its creation rules, the host on
// the container component, its script object "qvewin", page closing, the
// completion notice and its life cycle.
#include <gtest/gtest.h>

#include <memory>

#include "browser/web_wnd.h"
#include "browser_test_support.h"
#include "components/component.h"
#include "components/container.h"
#include "platform/headless/headless_backend.h"
#include "resource_ids.h"
#include "services/resources.h"
#include "skin/skin.h"

namespace {

const std::u16string kGamePageUrl = PortalUrl(u"/xhyz/game/");

// A web window that notes what reaches its overridable operations.
class ProbeWebWnd : public CQVEWebWnd {
 public:
  explicit ProbeWebWnd(bool* deleted = nullptr) : m_deleted(deleted) {}
  ~ProbeWebWnd() override {
    if (m_deleted) *m_deleted = true;
  }

  void AdjustHostRect(RECT* rect) override {
    if (noHost) *rect = RECT{};
  }
  void OnPageComplete(WPARAM wParam) override { completions.push_back(wParam); }
  void RefreshView() override {
    ++refreshes;
    CQVEWebWnd::RefreshView();
  }
  int ShowMessageDialog(const std::u16string& text, const std::u16string& caption, UINT type) override {
    dialogs.push_back({text, caption, type});
    return IDYES;
  }

  bool noHost = false;
  std::vector<WPARAM> completions;
  int refreshes = 0;
  struct Dialog {
    std::u16string text, caption;
    UINT type;
  };
  std::vector<Dialog> dialogs;

 private:
  bool* m_deleted;
};

class RecordingManager : public IQVEWndManager {
 public:
  void OnWndDestroyed(CWnd* window) override { destroyed.push_back(window); }
  std::vector<CWnd*> destroyed;
};

class WebWndTest : public ::testing::Test {
 protected:
  WebWndTest() {
    auto backend = std::make_unique<HeadlessBackend>();
    screen = backend.get();
    InstallWindowBackend(std::move(backend));
    TheTestApplication();
    std::u16string text;
    EXPECT_TRUE(LoadResourceText(ResourceId::kAppSkin, u"RCXMLWEBSKIN", text));
    EXPECT_TRUE(appSkin.LoadSkinText(text));
  }
  ~WebWndTest() override {
    InstallTestBrowserEngine();
    if (wnd && IsWindow(hwnd)) wnd->DestroyWindow();
  }

  // Loads frame `number` into a new window that navigates to url and
  // creates it at (100, 100) with the given size.
  bool Open(int number, const char16_t* type, const std::u16string& url, int width = 960,
            int height = 700, bool noHost = false) {
    wnd = new ProbeWebWnd(&deleted);
    wnd->noHost = noHost;
    std::u16string text;
    if (!LoadResourceText(number, type, text) || !wnd->GetWndBase().LoadFrame(text, &appSkin)) {
      delete wnd;
      wnd = nullptr;
      return false;
    }
    wnd->SetWndManager(&manager);
    wnd->SetUrl(url);
    if (!wnd->CreateEx(0, u"QveTestWebWnd", u"web", WS_POPUP | WS_CAPTION | WS_THICKFRAME | 0x80,
                       100, 100, width, height, nullptr, nullptr)) {
      delete wnd;
      wnd = nullptr;
      return false;
    }
    hwnd = wnd->GetSafeHwnd();
    wnd->ShowWindow(SW_SHOW);
    Settle();
    return true;
  }

  CTestBrowserEngine* Engine() const {
    return dynamic_cast<CTestBrowserEngine*>(wnd->GetHost().GetEngine());
  }

  void Settle() {
    for (int round = 0; round < 10; ++round) {
      if (wnd && IsWindow(hwnd) && Engine()) Engine()->RunUntilIdle();
      screen->ProcessPending();
    }
  }

  RECT ContainerRect() const {
    RECT r{};
    wnd->GetWndBase().FindComponent(kIdBrowserContainer)->GetWindowRect(&r);
    return r;
  }

  RECT HostRect() const {
    RECT r{};
    HWND host = wnd->GetHost().GetSafeHwnd();
    GetWindowRect(host, &r);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    return RECT{r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y};
  }

  HeadlessBackend* screen = nullptr;
  CQVESkin appSkin;
  RecordingManager manager;
  ProbeWebWnd* wnd = nullptr;
  HWND hwnd = nullptr;
  bool deleted = false;
};

TEST_F(WebWndTest, CreationAdjustsStylesAndTheClassAndPutsTheHostOnTheContainer) {
  ASSERT_TRUE(Open(142, u"RCSMLWEB", kGamePageUrl));
  const DWORD style = wnd->GetStyle();
  EXPECT_EQ(style & 0x060B0000u, 0x060B0000u) << "clip siblings and children, system menu, boxes";
  EXPECT_EQ(style & (WS_CAPTION | 0x80u), 0u);
  EXPECT_EQ(GetClassLongPtrW(hwnd, GCL_STYLE), CQVEWebWnd::kClassStyle);
  EXPECT_NE(wnd->SendMessage(WM_GETICON, ICON_SMALL), 0);
  EXPECT_NE(wnd->SendMessage(WM_GETICON, ICON_BIG), 0);

  CQVEHtmlHostWnd& host = wnd->GetHost();
  ASSERT_NE(host.GetSafeHwnd(), nullptr);
  EXPECT_EQ(GetDlgCtrlID(host.GetSafeHwnd()), 0xFFFF);
  EXPECT_EQ(host.GetNotifySink(), static_cast<IQVEHtmlNotifyEvent*>(wnd));
  EXPECT_EQ(HostRect(), ContainerRect());
  EXPECT_EQ(Engine()->CurrentUrl(), kGamePageUrl);
  auto* container = dynamic_cast<CQVEContainer*>(wnd->GetWndBase().FindComponent(kIdBrowserContainer));
  ASSERT_NE(container, nullptr);
  EXPECT_EQ(container->GetHostedWindow(), &host);

  // Resizing keeps the browser exactly on the container.
  for (SIZE size : {SIZE{700, 500}, SIZE{1400, 900}}) {
    wnd->SetWindowPos(HWND_TOP, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
    Settle();
    EXPECT_EQ(HostRect(), ContainerRect()) << size.cx << " x " << size.cy;
  }
  wnd->ShowWindow(SW_MAXIMIZE);
  Settle();
  EXPECT_EQ(HostRect(), ContainerRect());
}

TEST_F(WebWndTest, WithoutContainerOrWithAnEmptyHostRectThereIsNoHost) {
  ASSERT_TRUE(Open(153, u"RCXML", u"about:blank", 760, 460));
  EXPECT_EQ(wnd->GetHost().GetSafeHwnd(), nullptr);
  wnd->DestroyWindow();
  ASSERT_TRUE(Open(142, u"RCSMLWEB", kGamePageUrl, 960, 700, true));
  EXPECT_EQ(wnd->GetHost().GetSafeHwnd(), nullptr);
}

TEST_F(WebWndTest, AHostThatCannotBeCreatedFailsTheWindow) {
  SetBrowserEngineFactory([] { return std::unique_ptr<IBrowserEngine>(); });
  EXPECT_FALSE(Open(142, u"RCSMLWEB", kGamePageUrl));
  screen->ProcessPending();
  EXPECT_TRUE(screen->Stacking().empty());
}

TEST_F(WebWndTest, PageScriptCallsRefreshAndShowMessageDialogThroughTheWindow) {
  ASSERT_TRUE(Open(142, u"RCSMLWEB", kGamePageUrl));
  ScriptCallReply reply = Engine()->PageCall(u"qvewin", u"refresh", "[]");
  ASSERT_TRUE(reply.ok) << reply.json;
  EXPECT_EQ(wnd->refreshes, 1);
  EXPECT_EQ(Engine()->RefreshRequests(), 1);

  reply = Engine()->PageCall(u"qvewin", u"showMessageDialog", "[\"新的一局？\",\"星海远征\",36]");
  ASSERT_TRUE(reply.ok) << reply.json;
  EXPECT_EQ(reply.json, "6");
  ASSERT_EQ(wnd->dialogs.size(), 1u);
  EXPECT_EQ(wnd->dialogs[0].text, u"新的一局？");
  EXPECT_EQ(wnd->dialogs[0].caption, u"星海远征");
  EXPECT_EQ(wnd->dialogs[0].type, 36u);
}

TEST_F(WebWndTest, RefreshAfterAFailedNavigationGoesBackToTheFailedUrl) {
  ASSERT_TRUE(Open(142, u"RCSMLWEB", kGamePageUrl));
  const std::u16string missing = kGamePageUrl + u"?gone=1";
  TestPage failing;
  failing.errorStatus = INET_E_RESOURCE_NOT_FOUND;
  Engine()->SetPage(missing, failing);
  wnd->NavigateTo(missing);
  Settle();
  EXPECT_EQ(Engine()->CurrentUrl(), ErrorPageUrl());
  EXPECT_EQ(wnd->GetHost().InitialUrl, missing);
  Engine()->SetPage(missing, TestPage{});
  Engine()->PageCall(u"qvewin", u"refresh", "[]");
  Settle();
  EXPECT_EQ(Engine()->CurrentUrl(), missing);
}

TEST_F(WebWndTest, APageCannotCloseAPlainWebWindowAndOnlyItsOwnHostCloses) {
  ASSERT_TRUE(Open(142, u"RCSMLWEB", kGamePageUrl));
  EXPECT_TRUE(Engine()->PageCloseWindow()) << "refused";
  Settle();
  EXPECT_TRUE(IsWindow(hwnd));

  CQVEHtmlHostWnd other;
  wnd->SendMessage(WM_QVE_CLOSEBROWSER, reinterpret_cast<WPARAM>(&other));
  Settle();
  EXPECT_TRUE(IsWindow(hwnd));
  wnd->SendMessage(WM_QVE_CLOSEBROWSER, reinterpret_cast<WPARAM>(&wnd->GetHost()));
  Settle();
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(WebWndTest, CompletionNoticesReachOnPageComplete) {
  ASSERT_TRUE(Open(142, u"RCSMLWEB", kGamePageUrl));
  EXPECT_TRUE(wnd->completions.empty()) << "no notice unless asked for";
  wnd->GetHost().SetCompletionNotice(1);
  wnd->NavigateTo(kGamePageUrl + u"?again=1");
  Settle();
  ASSERT_EQ(wnd->completions.size(), 1u);
  EXPECT_EQ(wnd->completions[0], 1u);
}

TEST_F(WebWndTest, TheWindowTellsItsManagerAndDeletesItself) {
  ASSERT_TRUE(Open(142, u"RCSMLWEB", kGamePageUrl));
  CQVEWebWnd* object = wnd;
  wnd->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  Settle();
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_TRUE(deleted);
  ASSERT_EQ(manager.destroyed.size(), 1u);
  EXPECT_EQ(manager.destroyed[0], object);
  wnd = nullptr;
}

}  // namespace
