// The control shape over a plain engine: what the engine's calls become at
// the host's site and events, and what the site's answers become for the
// engine. The host's rules are tested in html_host_test.cpp; here the site
// and events only record and answer as told.
#include "browser/browser_control.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/headless/test_browser_engine.h"

namespace {

// Puts a CBrowserControl over a CTestBrowserEngine and checks both directions of its traffic. What
// the page asks for through the engine arrives as calls on the site and events, and what those
// answer comes back as the engine's result. One RecordingSite serves as site, events and window
// services, so window moves, geometry and command states share one ordered list, while boxes,
// navigations and new windows have lists of their own. Answers are read during the call, so a test
// sets them before it makes the page act.
class RecordingSite : public IBrowserSite, public IBrowserEvents, public IHTMLOMWindowServices {
 public:
  HRESULT ShowContextMenu(DWORD, const POINT&) override { return S_FALSE; }
  HRESULT GetHostInfo(DOCHOSTUIINFO* info) override {
    info->dwFlags = DOCHOSTUIFLAG_SCROLL_NO;
    return S_OK;
  }
  HRESULT TranslateAccelerator(const MSG*) override { return S_FALSE; }
  HRESULT GetDropTarget() override { return S_FALSE; }
  HRESULT ShowMessage(HWND owner, const std::u16string& text, const std::u16string& caption, DWORD type,
                      LRESULT* result) override {
    // Recorded before the answer is given and even when boxResult is S_FALSE, so a box handed back
    // to the control is in the list too.
    boxes.push_back({owner, text, caption, type});
    *result = boxAnswer;
    return boxResult;
  }
  HRESULT QueryService(const GUID& service, const GUID& iid, void** object) override {
    // Both ids must name the window services; any other pair fails and leaves the caller's pointer
    // unwritten. The cast matters because the class has several bases: through a void pointer, a
    // plain this could address the wrong one.
    if (service != IID_IHTMLOMWindowServices || iid != IID_IHTMLOMWindowServices) return E_NOINTERFACE;
    *object = static_cast<IHTMLOMWindowServices*>(this);
    return S_OK;
  }
  // Gives the same answer to every command, without looking at its id. The script error checks
  // depend on it.
  HRESULT Exec(const GUID*, DWORD, DWORD, ScriptValue* out) override {
    *out = keepScriptsRunning;
    return S_OK;
  }

  HRESULT moveTo(LONG x, LONG y) override { return Note("moveTo", x, y); }
  HRESULT moveBy(LONG x, LONG y) override { return Note("moveBy", x, y); }
  HRESULT resizeTo(LONG x, LONG y) override { return Note("resizeTo", x, y); }
  HRESULT resizeBy(LONG x, LONG y) override { return Note("resizeBy", x, y); }

  void StatusTextChange(const std::u16string&) override {}
  void CommandStateChange(LONG command, bool enabled) override { Note("command", command, enabled); }
  void TitleChange(const std::u16string&) override {}
  // The cancel flag is left as it came, so the navigation goes on. The frame pointer is kept for
  // identity comparison.
  void BeforeNavigate2(IBrowserFrame* frame, const std::u16string& url, bool*) override { frames.push_back({frame, url}); }
  void NavigateComplete2(IBrowserFrame*, const std::u16string&) override {}
  void DocumentComplete(IBrowserFrame*, const std::u16string&) override {}
  void WindowSetResizable(bool resizable) override { Note("resizable", resizable, 0); }
  void WindowClosing(bool isChildWindow, bool* cancel) override {
    Note("closing", isChildWindow, 0);
    *cancel = true;
  }
  void WindowSetLeft(LONG left) override { Note("left", left, 0); }
  void WindowSetTop(LONG top) override { Note("top", top, 0); }
  void WindowSetWidth(LONG width) override { Note("width", width, 0); }
  void WindowSetHeight(LONG height) override { Note("height", height, 0); }
  void NavigateError(IBrowserFrame*, const std::u16string&, LONG, bool*) override {}
  void NewWindow3(bool* cancel, DWORD flags, const std::u16string& urlContext, const std::u16string& url) override {
    newWindows.push_back({flags, urlContext, url});
    *cancel = true;
  }
  void WebProcessTerminated(const std::u16string&) override {}

  struct Box {
    HWND owner;
    std::u16string text;
    std::u16string caption;
    DWORD type;
  };
  struct Call {
    std::string name;
    LONG first;
    LONG second;
    // Lets EXPECT_EQ compare whole lists, so a missing, extra or misplaced call fails a test. The
    // name is a std::string, so its text is compared and not its address.
    bool operator==(const Call& other) const {
      return name == other.name && first == other.first && second == other.second;
    }
  };
  struct NewWindow {
    DWORD flags;
    std::u16string urlContext;
    std::u16string url;
  };
  std::vector<Box> boxes;
  // S_OK means the site dealt with the box and boxAnswer counts; S_FALSE leaves the box to the
  // control.
  HRESULT boxResult = S_OK;
  LRESULT boxAnswer = IDOK;
  bool keepScriptsRunning = true;
  std::vector<Call> calls;
  std::vector<std::pair<IBrowserFrame*, std::u16string>> frames;
  std::vector<NewWindow> newWindows;

 private:
  // Flags become LONG, so true is stored as 1, and calls with one value pass 0 as the second. The
  // constant S_OK is for the window services, which must return a result; the events drop it.
  HRESULT Note(const char* name, LONG first, LONG second) {
    calls.push_back({name, first, second});
    return S_OK;
  }
};

class BrowserControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto made = std::make_unique<CTestBrowserEngine>();
    // Taken before the move, which leaves made empty. The control owns the engine from then on, so
    // this pointer is good only as long as the control exists.
    engine = made.get();
    control = std::make_unique<CBrowserControl>(std::move(made));
    ASSERT_NE(control->Create(nullptr, RECT{0, 0, 400, 300}, WS_POPUP, 0, &site, &site), nullptr);
  }

  // Declared before control and so destroyed after it, which keeps the site alive for as long as
  // the control may call it.
  RecordingSite site;
  CTestBrowserEngine* engine = nullptr;
  std::unique_ptr<CBrowserControl> control;
};

TEST_F(BrowserControlTest, BoxesOfPageScriptGoToTheSiteAsTheControlShowsThem) {
  engine->PageAlert(u"saved");
  site.boxAnswer = IDCANCEL;
  EXPECT_FALSE(engine->PageConfirm(u"sure?"));
  site.boxAnswer = IDOK;
  EXPECT_TRUE(engine->PageConfirm(u"sure?"));
  ASSERT_EQ(site.boxes.size(), 3u);
  EXPECT_EQ(site.boxes[0].type, static_cast<DWORD>(MB_OK | MB_ICONEXCLAMATION));
  EXPECT_EQ(site.boxes[1].type, static_cast<DWORD>(MB_OKCANCEL | MB_ICONQUESTION));
  for (const RecordingSite::Box& box : site.boxes) {
    EXPECT_EQ(box.owner, engine->ServerWindow()) << "owned by the page's inner window";
    EXPECT_EQ(box.caption, kBrowserMessageCaption);
  }
  EXPECT_EQ(engine->ShownOwnBoxes(), 0);

  // From here the site declines, so the alert and the confirm below each add one to the control's
  // own boxes, from 0 to 2.
  site.boxResult = S_FALSE;
  engine->PageAlert(u"own");
  EXPECT_TRUE(engine->PageConfirm(u"own"));
  EXPECT_EQ(engine->ShownOwnBoxes(), 2) << "a site that leaves the box to the control";
}

TEST_F(BrowserControlTest, WindowRequestsReachTheServicesOrTheEvents) {
  engine->PageMoveTo(10, 20);
  engine->PageResizeTo(300, 200);
  // One report of four numbers becomes four events, in the order left, top, width, height.
  engine->ReportWindowGeometry(1, 2, 3, 4);
  engine->ReportResizable(true);
  EXPECT_EQ(site.calls, (std::vector<RecordingSite::Call>{{"moveTo", 10, 20},
                                                         {"resizeTo", 300, 200},
                                                         {"left", 1, 0},
                                                         {"top", 2, 0},
                                                         {"width", 3, 0},
                                                         {"height", 4, 0},
                                                         {"resizable", 1, 0}}));
}

TEST_F(BrowserControlTest, TheControlNamesItselfForTheTopDocumentAndKeepsItsUrlAsNewWindowContext) {
  TestPage page;
  page.frames = {u"http://a.example/frame"};
  // The page is set before the navigation, so it is there to be loaded when the engine runs.
  engine->SetPage(u"http://a.example/", page);
  EXPECT_EQ(control->Navigate2(u"http://a.example/", 0), S_OK);
  engine->RunUntilIdle();
  ASSERT_EQ(site.frames.size(), 2u);
  EXPECT_EQ(site.frames[0].first, control.get());
  // Checked first because null would also differ from the control and let the next expectation
  // pass for the wrong reason.
  ASSERT_NE(site.frames[1].first, nullptr);
  EXPECT_NE(site.frames[1].first, control.get()) << "a frame's own browser";
  EXPECT_EQ(site.frames[1].second, u"http://a.example/frame");
  EXPECT_EQ(control->GetDocument(), engine->Document());
  EXPECT_EQ(engine->HostUiFlags(), DOCHOSTUIFLAG_SCROLL_NO);

  EXPECT_TRUE(engine->PageOpenWindow(u"http://b.example/", NWMF_USERINITED)) << "the site cancelled it";
  ASSERT_EQ(site.newWindows.size(), 1u);
  EXPECT_EQ(site.newWindows[0].flags, NWMF_USERINITED);
  EXPECT_EQ(site.newWindows[0].urlContext, u"http://a.example/");
  EXPECT_EQ(site.newWindows[0].url, u"http://b.example/");
}

TEST_F(BrowserControlTest, HistoryCommandsClosingAndScriptErrorsInTheControlsTerms) {
  EXPECT_EQ(control->GoBack(), E_FAIL) << "no history yet";
  EXPECT_EQ(control->GoForward(), E_FAIL);
  engine->SetPage(u"http://a.example/", TestPage());
  control->Navigate2(u"http://a.example/", 0);
  engine->RunUntilIdle();
  // The two failed history calls left no entry; the first page reports both directions as
  // disabled, hence the 0 in each.
  EXPECT_EQ(site.calls, (std::vector<RecordingSite::Call>{{"command", CSC_NAVIGATEBACK, 0},
                                                         {"command", CSC_NAVIGATEFORWARD, 0}}));

  // Emptied so that the next comparison sees the closing request alone.
  site.calls.clear();
  EXPECT_TRUE(engine->PageCloseWindow()) << "the events cancelled it";
  EXPECT_EQ(site.calls, (std::vector<RecordingSite::Call>{{"closing", 0, 0}}));
  // The result is the reverse of the site's answer: false while scripts may go on, true once
  // keepScriptsRunning is false.
  EXPECT_FALSE(engine->PageScriptError());
  site.keepScriptsRunning = false;
  EXPECT_TRUE(engine->PageScriptError());
}

TEST_F(BrowserControlTest, AClosedControlTellsTheSiteNothing) {
  control->Close();
  EXPECT_EQ(control->Navigate2(u"http://a.example/", 0), E_FAIL);
  engine->PageAlert(u"late");
  // With a live control the events cancel this and the result is true; after Close nobody is
  // asked, so it is false. The engine can still be used here because Close does not destroy it.
  EXPECT_FALSE(engine->PageCloseWindow());
  EXPECT_TRUE(site.boxes.empty());
  EXPECT_TRUE(site.calls.empty());
  EXPECT_EQ(control->GetControlWindow(), nullptr);
}

}  // namespace
