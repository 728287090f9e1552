/*
 * Drives a browser host window against a scripted test engine and checks how the host answers
 * pages, keys and failures: navigation, the error page and its retry, new windows, script objects,
 * message boxes and window geometry. Most tests describe pages with SetPage, create the host, act
 * through Go or one of the engine's Page calls, and then read the engine's records, the host's
 * fields or the owner's lists. Where a test starts a load itself, Settle has to run before it
 * checks where the engine ended up. Rules that depend on time are tested by adding to hostTick or
 * advancing the headless screen's clock, so no test waits for real minutes.
 */
#include "browser/html_host_wnd.h"

#include <fstream>
#include <iterator>

#include "browser/failed_loads.h"
#include "browser_test_support.h"
#include "platform/window/backend.h"
#include "platform/headless/headless_backend.h"
#include "services/app_config.h"
#include "platform/base/text.h"
#include "tests/support/environment_change.h"
#include "tests/support/no_registered_applications.h"
#include "tests/support/temp_dir.h"

// The static inside the function is built on the first call, so its use doesn't depend on the
// order in which files initialise their globals. It stands outside the unnamed namespace so that
// other files can link to it. There is one application for the whole test process, and its record
// of calls is what later tests expect to find empty.
TestApplication& TheTestApplication() {
  static TestApplication application;
  return application;
}

namespace {

// The .invalid top-level domain is reserved and never resolves. The test that uses this address
// also gives it a failing page, so the result doesn't rest on a real lookup.
constexpr char16_t kMissing[] = u"http://unreachable.invalid/";

TEST_F(BrowserHostTest, HostCreatesItsControlWithTheProgramsFlagsAndLoadsTheInitialUrl) {
  CreateHost(kLoginPage);
  // The whole list is compared, so loading the initial address twice would fail here as well as
  // not loading it.
  EXPECT_EQ(engine->NavigateRequests(), std::vector<std::u16string>{kLoginPage});
  EXPECT_EQ(engine->HostUiFlags(), 0x246006u) << "the engine got the program's flags";
  DOCHOSTUIINFO info;
  EXPECT_EQ(host.GetHostInfo(&info), S_OK);
  EXPECT_EQ(info.cbSize, 20u);
  EXPECT_EQ(info.dwFlags, 0x246006u);
  EXPECT_EQ(host.CurrentUrl, kLoginPage);

  HWND control = host.GetControlWindow();
  ASSERT_TRUE(IsWindow(control));
  EXPECT_EQ(GetDlgCtrlID(control), 102);
  EXPECT_EQ(GetParent(control), host.GetSafeHwnd());
  // Only the host is moved, and both windows inside it must follow. A client rectangle starts at
  // its own window's corner, so the expected values are 0, 0, 300, 200 and the 10, 20 of the move
  // doesn't appear.
  host.MoveWindow(10, 20, 300, 200);
  RECT rect;
  ::GetClientRect(control, &rect);
  EXPECT_EQ(rect, (RECT{0, 0, 300, 200}));
  ::GetClientRect(engine->ServerWindow(), &rect);
  EXPECT_EQ(rect, (RECT{0, 0, 300, 200})) << "the inner window follows the control";
}

TEST_F(BrowserHostTest, OnlyWebFileAndDrivePathsReachTheNavigationRules) {
  CreateHost();
  struct Case {
    std::u16string url;
    bool ruled;
  } cases[] = {
      {u"http://a.example/", true},        {u"https://a.example/", true},
      {u"file:///opt/qve/x.html", true},   {u"C:\\games\\x.html", true},
      {u"C:/games/x.html", true},          {u"about:blank", false},
      {u"javascript:void(0)", false},      {u"javascript:", false},
      {u"abc", false},                     {u"HTTP://a.example/", false},
      {u"ftp://a.example/", false},        {u"mailto:someone@a.example", false},
      {u"file://server/share", false},     {u"http:/a", false},
  };
  for (const Case& c : cases) {
    // Addresses recorded by an earlier row would otherwise make each later row look ruled.
    host.ruledUrls.clear();
    engine->PageNavigate(c.url);
    Settle();
    EXPECT_EQ(!host.ruledUrls.empty(), c.ruled) << Utf16ToUtf8(c.url);
    EXPECT_EQ(engine->CurrentUrl(), c.url) << "every navigation still loads: " << Utf16ToUtf8(c.url);
  }
}

// The error page is the only local file a host loads; any other file URL,
// in any case of its scheme, is refused and logged.
TEST_F(BrowserHostTest, TheHostLoadsNoLocalFileButItsErrorPage) {
  CreateHost();
  TempDir dir;
  const std::string log = dir.File("session.log");
  {
    // The log path has to be set before the first refused load, since the refusals are written
    // while the loop runs.
    EnvironmentChange logTo("QVE_LOG", log.c_str());
    for (const char16_t* url :
         {u"file:///etc/passwd", u"FILE:///etc/passwd", u"file://server/share", u"file:///etc/passwd#x"}) {
      host.NavigateTo(url, 0);
    }
    host.NavigateTo(ErrorPageUrl(), 0);
    // A fragment names one of the error page's forms.
    host.NavigateTo(ErrorPageUrl() + u"#bridge-off", 0);
  }
  // The four refused addresses are missing from the list altogether, so they are stopped before
  // the engine is asked and not cancelled later. The error page passes with and without a
  // fragment.
  EXPECT_EQ(engine->NavigateRequests(), (std::vector<std::u16string>{ErrorPageUrl(), ErrorPageUrl() + u"#bridge-off"}));
  std::ifstream in(log);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const char* url : {"file:///etc/passwd", "FILE:///etc/passwd", "file://server/share", "file:///etc/passwd#x"}) {
    EXPECT_NE(text.find(std::string("Refused to open a local file: ") + url + "\n"), std::string::npos) << text;
  }
}

TEST_F(BrowserHostTest, RefreshFromTheErrorPageLeavesItFirstAndElsewhereRefreshesInPlace) {
  CreateHost(kLoginPage);
  engine->SetPage(kGamePage, Failing(INET_E_RESOURCE_NOT_FOUND));
  Go(kGamePage);
  ASSERT_EQ(engine->CurrentUrl(), ErrorPageUrl());
  // The host's error page must take the place of the one the engine would show by itself.
  EXPECT_FALSE(engine->ShowsOwnErrorPage());

  host.RefreshPage();  // still failing: the error page again, ready to retry
  Settle();
  EXPECT_EQ(engine->CurrentUrl(), ErrorPageUrl());
  // A failed retry must leave the address of the wanted page here. If the error page's own address
  // took its place, the next refresh would only load the error page again.
  EXPECT_EQ(host.RetryUrl, kGamePage);

  engine->SetPage(kGamePage, TestPage());
  // The refresh above may already have gone back, so the check compares against the count at this
  // point and not against zero.
  int backs = engine->BackRequests();
  host.RefreshPage();
  Settle();
  EXPECT_EQ(engine->BackRequests(), backs + 1) << "the refresh first leaves the error page";
  EXPECT_EQ(engine->NavigateRequests().back(), kGamePage);
  EXPECT_EQ(engine->CurrentUrl(), kGamePage);

  // This counter tells a refresh in place from a new navigation to the same address, which would
  // leave CurrentUrl looking the same.
  int refreshes = engine->RefreshRequests();
  host.RefreshPage();  // an ordinary page refreshes in place
  Settle();
  EXPECT_EQ(engine->RefreshRequests(), refreshes + 1);
  EXPECT_EQ(engine->CurrentUrl(), kGamePage);
}

// Every failure the player can only retry shows the error page for the top
// page; a frame replaces the view only when its host is not found, and a
// server's own 4xx page stays.
TEST_F(BrowserHostTest, FailedTopLevelLoadsShowTheErrorPageUnlessTheServerAnsweredWithAPage) {
  CreateHost(kLoginPage);
  // For the top page the server errors from 500 to 599 count as failures, so 599 shows the error
  // page and 600 doesn't. In a frame even 500 leaves the view alone; only
  // INET_E_RESOURCE_NOT_FOUND replaces it.
  struct Case {
    LONG status;
    bool inFrame;
    bool errorPage;
  } cases[] = {
      {INET_E_RESOURCE_NOT_FOUND, false, true}, {INET_E_DOWNLOAD_FAILURE, false, true},
      {INET_E_CONNECTION_TIMEOUT, false, true}, {INET_E_OBJECT_NOT_FOUND, false, true},
      {INET_E_INVALID_CERTIFICATE, false, true}, {500, false, true},
      {503, false, true},                        {599, false, true},
      {404, false, false},                       {403, false, false},
      {600, false, false},                       {INET_E_RESOURCE_NOT_FOUND, true, true},
      {500, true, false},                        {INET_E_DOWNLOAD_FAILURE, true, false},
  };
  const std::u16string frame = kGamePage + u"frame";
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "status " << c.status << (c.inFrame ? " in a frame" : ""));
    // Each row starts from a page that loads, so that the error page of one row can't pass for the
    // result of the next. It also matters for the retry address: the 404 row follows the 599 row,
    // which set one, and expects it to be empty again.
    Go(kLoginPage);
    ASSERT_EQ(engine->CurrentUrl(), kLoginPage);
    const std::u16string failing = c.inFrame ? frame : kGamePage;
    TestPage outer;
    if (c.inFrame) outer.frames = {frame};
    // For a frame row the outer page itself loads well and only the frame inside it fails. The
    // frame is given its failing page in the other rows too, where no page refers to it.
    engine->SetPage(kGamePage, c.inFrame ? outer : Failing(c.status));
    engine->SetPage(frame, Failing(c.status));
    Go(kGamePage);
    if (c.errorPage) {
      EXPECT_EQ(engine->CurrentUrl(), ErrorPageUrl());
      // When a frame failed, the retry address is the frame's own and not that of the page around
      // it.
      EXPECT_EQ(host.RetryUrl, failing);
      EXPECT_FALSE(engine->ShowsOwnErrorPage());
    } else {
      EXPECT_EQ(engine->CurrentUrl(), kGamePage);
      EXPECT_TRUE(host.RetryUrl.empty());
    }
  }
}

// A host with the headless screen's clock, which its load deadline runs on.
class ClockedHostTest : public BrowserHostTest {
 protected:
  // The plain pointer is taken before ownership moves to the installed backend, because the
  // unique_ptr is empty afterwards. The backend is replaced in the constructor, before a test body
  // creates its host window.
  ClockedHostTest() {
    auto backend = std::make_unique<HeadlessBackend>();
    screen = backend.get();
    InstallWindowBackend(std::move(backend));
  }

  // Not owned: it points at the installed backend and is valid only as long as that one stays
  // installed.
  HeadlessBackend* screen = nullptr;
};

// A top-level load with no answer by its deadline shows the error page and
// is logged; a load answered in time is left alone however long it runs,
// and the reconnect button tries the page again once it answers.
TEST_F(ClockedHostTest, ATopLevelLoadUnansweredByItsDeadlineShowsTheErrorPage) {
  const TempDir dir;
  const std::string log = dir.File("session.log");
  setenv("QVE_LOG", log.c_str(), 1);
  // The deadline is set before the host is created, so the very first load already runs under it.
  host.SetLoadDeadline(2000);
  CreateHost(kLoginPage);
  // 5000 ms is well past the 2000 ms deadline, so a timer left running after the answer would show
  // the error page here.
  screen->AdvanceClock(5000);
  EXPECT_EQ(engine->CurrentUrl(), kLoginPage) << "an answered load keeps its page";

  TestPage silent;
  // The engine neither finishes nor fails this load, so only the deadline can end the wait. Until
  // then the engine's current address is still the login page.
  silent.unanswered = true;
  engine->SetPage(kGamePage, silent);
  Go(kGamePage);
  // The two steps pin the deadline to the millisecond: at 1999 nothing has happened yet, and 1
  // more makes 2000, when the error page must show.
  screen->AdvanceClock(1999);
  Settle();
  EXPECT_EQ(engine->CurrentUrl(), kLoginPage) << "still waiting";
  screen->AdvanceClock(1);
  Settle();
  EXPECT_EQ(engine->CurrentUrl(), ErrorPageUrl());
  EXPECT_EQ(host.RetryUrl, kGamePage);
  screen->AdvanceClock(5000);
  Settle();
  EXPECT_EQ(engine->CurrentUrl(), ErrorPageUrl()) << "the error page has no deadline of its own";

  // The same address now answers. Refreshing from the error page goes to the retry address, which
  // is how the page comes back.
  engine->SetPage(kGamePage, TestPage());
  host.RefreshPage();
  Settle();
  EXPECT_EQ(engine->CurrentUrl(), kGamePage);
  // The retried load gets a deadline too, and its answer must end that one just as it did for the
  // first page.
  screen->AdvanceClock(5000);
  Settle();
  EXPECT_EQ(engine->CurrentUrl(), kGamePage);
  // The variable belongs to the whole process, so it is removed before later tests could log to a
  // path in this test's folder.
  unsetenv("QVE_LOG");

  std::ifstream in(log);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("The page did not answer within 2000 ms, the error page shows: " + Utf16ToUtf8(kGamePage)),
            std::string::npos)
      << text;
}

// The setting is in seconds and the result in milliseconds: 5 gives 5000, and 600, the largest
// value taken, gives 600000. A value out of range is not moved to the nearest limit: 601 gives the
// default, as do 0, a negative number, a word and the right key in the wrong section.
TEST(FailedLoadsTest, TheLoadDeadlineComesFromTheSettingsInSecondsWithinItsRange) {
  const TempDir dir;
  struct Case {
    const char* file;
    DWORD ms;
  } cases[] = {
      {nullptr, kDefaultLoadDeadlineMs},
      {"[Network]\nloadtimeout=5\n", 5000},
      {"[Network]\nloadtimeout=600\n", 600000},
      {"[Network]\nloadtimeout=0\n", kDefaultLoadDeadlineMs},
      {"[Network]\nloadtimeout=-3\n", kDefaultLoadDeadlineMs},
      {"[Network]\nloadtimeout=601\n", kDefaultLoadDeadlineMs},
      {"[Network]\nloadtimeout=soon\n", kDefaultLoadDeadlineMs},
      {"[Debug]\nloadtimeout=5\n", kDefaultLoadDeadlineMs},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Each row has a file name of its own, so no row reads the settings of another. The row
    // without text writes nothing, and its path names a file that doesn't exist.
    const std::string path = dir.File("config" + std::to_string(n++) + ".ini");
    if (c.file) std::ofstream(path) << c.file;
    const AppConfig config(Utf8ToUtf16(path), u"");
    EXPECT_EQ(LoadDeadlineFromConfig(config), c.ms) << (c.file ? c.file : "no file");
  }
}

// The page's process ends (a crash, a kill, no memory): the view reloads
// the page once, and the bridge answers again; a second end within the
// minute shows the error page, whose reconnect goes back to the page; a
// minute later an end reloads again. Each end is logged with its reason.
TEST_F(BrowserHostTest, AnEndedPageProcessReloadsOnceThenShowsTheErrorPage) {
  const TempDir dir;
  const std::string log = dir.File("session.log");
  setenv("QVE_LOG", log.c_str(), 1);
  CreateHost(kLoginPage);
  const auto loads = [&] { return engine->NavigateRequests().size(); };
  // Compared as a difference later: exactly one more request means one reload, not a series of
  // them.
  const std::size_t before = loads();

  engine->PageProcessEnds(u"crashed");
  // This is checked before Settle, while the reload is still to come. After Settle the new page
  // would answer and hide the gap.
  EXPECT_FALSE(engine->PageSeesProgramObject(u"qveweb")) << "nothing answers from the ended process";
  Settle();
  EXPECT_EQ(loads(), before + 1);
  EXPECT_EQ(engine->CurrentUrl(), kLoginPage);
  EXPECT_TRUE(engine->PageCall(u"qvewin", u"refresh", "[]").ok) << "the bridge answers after the reload";

  // One millisecond short of the window after the first end, so this second end still counts as a
  // repeat and leads to the error page.
  host.hostTick += CQVEHtmlHostWnd::kProcessEndsWindowMs - 1;
  engine->PageProcessEnds(u"out of memory");
  Settle();
  EXPECT_EQ(engine->CurrentUrl(), ErrorPageUrl());
  EXPECT_EQ(host.RetryUrl, kLoginPage);
  host.RefreshPage();
  Settle();
  EXPECT_EQ(engine->CurrentUrl(), kLoginPage) << "the reconnect button tries the page again";

  // The full window after the second end. Together with the step above this fixes the edge: an end
  // at window minus 1 is a repeat, one at exactly the window is not, and the page may be reloaded
  // once more.
  host.hostTick += CQVEHtmlHostWnd::kProcessEndsWindowMs;
  engine->PageProcessEnds(u"killed");
  Settle();
  EXPECT_EQ(engine->CurrentUrl(), kLoginPage) << "a minute later the page is loaded again";
  unsetenv("QVE_LOG");

  std::ifstream in(log);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const char* reason : {"crashed", "out of memory", "killed"}) {
    EXPECT_NE(text.find(std::string("The page's process ended (") + reason + "): " + Utf8(kLoginPage)),
              std::string::npos)
        << text;
  }
}

// The error page fails like any other page here. Treating that failure in the usual way would load
// the error page again without end, so the request list must stop after its first try, and the
// retry address must stay the page first asked for.
TEST_F(BrowserHostTest, AMissingErrorPageDoesNotSendTheBrowserRound) {
  CreateHost(kLoginPage);
  engine->SetPage(kMissing, Failing(INET_E_RESOURCE_NOT_FOUND));
  engine->SetPage(ErrorPageUrl(), Failing(INET_E_RESOURCE_NOT_FOUND));
  Go(kMissing);
  EXPECT_EQ(engine->NavigateRequests(),
            (std::vector<std::u16string>{kLoginPage, kMissing, ErrorPageUrl()}));
  EXPECT_EQ(host.RetryUrl, kMissing);
}

TEST_F(BrowserHostTest, NewWindowRulesApplyInOrder) {
  // How each outcome shows: with BrowserOpens the request isn't cancelled and the engine opens a
  // window. The other three cancel it; then the desktop's handler starts, the owner gets the
  // request, or neither happens.
  enum class Outcome { BrowserOpens, OpenedOutside, Refused, Owner };
  const std::u16string providerHost = PlatformHosts::Current().socialLogin.front();
  const std::u16string provider = u"http://" + providerHost + u"/oauth/login";
  const std::u16string marked = PortalUrl(u"/topup?qve=ouwdwe");
  // A host that only begins like the provider's: one more digit before the port.
  const std::size_t portAt = std::min(providerHost.find(u':'), providerHost.size());
  const std::u16string nearHost = providerHost.substr(0, portAt) + u"4" + providerHost.substr(portAt);
  // Where two rules could fit, the rows show which one wins. The marked address stays in the
  // browser when a provider's page asks, but goes outside when the login page does. A script
  // address stays in the browser although it carries the mark, and a local file is refused in
  // spite of it. A provider is recognised with its scheme in capitals or left out, but not with a
  // longer host.
  struct Case {
    std::u16string askingPage;
    std::u16string url;
    DWORD flags;
    Outcome outcome;
  } cases[] = {
      {provider, marked, NWMF_FORCETAB | NWMF_SUGGESTWINDOW, Outcome::BrowserOpens},
      {provider, marked, NWMF_FORCEWINDOW, Outcome::BrowserOpens},
      {provider, marked, NWMF_SHOWHELP, Outcome::BrowserOpens},
      {provider, marked, NWMF_HTMLDIALOG | NWMF_USERINITED, Outcome::BrowserOpens},
      {kLoginPage, u"javascript:open('x?qve=ouwdwe')", NWMF_USERINITED, Outcome::BrowserOpens},
      {kLoginPage, marked, NWMF_FORCEWINDOW | NWMF_SUGGESTTAB | NWMF_USERINITED, Outcome::OpenedOutside},
      {kLoginPage, marked, NWMF_FORCETAB | NWMF_USERINITED, Outcome::OpenedOutside},
      {kLoginPage, u"file:///etc/passwd?qve=ouwdwe", NWMF_USERINITED, Outcome::Refused},
      {provider, u"https://a.example/help", NWMF_USERINITED, Outcome::OpenedOutside},
      {u"HTTP://" + providerHost + u"/Login", u"https://a.example/upper", NWMF_USERINITED, Outcome::OpenedOutside},
      {providerHost + u"/no-scheme", u"https://a.example/bare", NWMF_USERINITED, Outcome::OpenedOutside},
      {u"http://" + nearHost + u"/not-provider", u"https://a.example/near", NWMF_USERINITED, Outcome::Owner},
      {kLoginPage, u"https://a.example/plain", NWMF_USERINITED, Outcome::Owner},
      // Without the user's action nothing leaves the program, whichever rule would send it.
      {kLoginPage, marked, NWMF_FORCETAB, Outcome::Refused},
      {provider, u"https://a.example/script", 0, Outcome::Refused},
      {kLoginPage, u"https://a.example/script", 0, Outcome::Refused},
  };
  const NoRegisteredApplications desktop;
  RecordingProgram shell{"xdg-open"};  // the desktop's default handler
  CreateHost();
  std::vector<std::string> expectedOutside;
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.askingPage + u" -> " + c.url));
    engine->PageNavigate(c.askingPage);
    Settle();
    // The outcome depends on the page that asks, so a row means nothing unless the host really
    // stands on that page.
    ASSERT_EQ(host.CurrentUrl, c.askingPage);
    size_t opened = engine->OpenedWindows().size();
    owner.newWindows.clear();
    host.hostTick += COutsideStartLimit::kInterval;  // each case within the limit
    bool cancelled = engine->PageOpenWindow(c.url, c.flags);
    // True means the host cancelled the request, so the engine must not open a window of its own;
    // the count on the next line confirms it.
    EXPECT_EQ(cancelled, c.outcome != Outcome::BrowserOpens);
    EXPECT_EQ(engine->OpenedWindows().size(), opened + (cancelled ? 0 : 1));
    EXPECT_EQ(owner.newWindows.size(), c.outcome == Outcome::Owner ? 1u : 0u);
    if (c.outcome == Outcome::Owner) {
      EXPECT_EQ(owner.newWindows[0].url, c.url);
      EXPECT_EQ(owner.newWindows[0].flags, c.flags);
    }
    // The list grows over the rows, as the recorder keeps the starts it has seen. A start that a
    // refused row wrongly caused therefore upsets the comparison, at the latest in a later row.
    if (c.outcome == Outcome::OpenedOutside) expectedOutside.push_back(Utf16ToUtf8(c.url));
    // The handler runs on its own; wait for it before the next request.
    EXPECT_EQ(shell.Opened(expectedOutside.size()), expectedOutside);
  }
}

// Three starts are free at 100 and the fourth is refused. At 1099 only 999 ms have passed, at 1100
// a full second earns one start, and 1101 finds it spent. Four seconds of quiet until 5100 give
// back three starts, not four. From 0xFFFFFFF0 to 0x10 the tick wraps after only 32 ms, so the
// start is refused; 0x3D8 is 984, and with the 16 ms before the wrap that makes 1000, so it is
// allowed.
TEST(OutsideStartLimit, AFewAtOnceThenOneASecond) {
  COutsideStartLimit limit;
  struct Step {
    DWORD at;
    bool allowed;
  } steps[] = {
      {100, true}, {100, true}, {100, true}, {100, false}, {1099, false}, {1100, true}, {1101, false},
      {5100, true}, {5100, true}, {5100, true}, {5100, false},  // a quiet spell earns the few again, no more
      // across the tick's wrap
      {0xFFFFFFF0u, true}, {0xFFFFFFF0u, true}, {0xFFFFFFF0u, true}, {0x00000010u, false}, {0x000003D8u, true},
  };
  // One limit object takes all the steps, so each result depends on the steps before it and their
  // order can't be changed.
  for (const Step& step : steps) EXPECT_EQ(limit.Take(step.at), step.allowed) << step.at;
}

TEST_F(BrowserHostTest, PagesAskingToGoOutsideInALoopGetAFewAndTheRestIsRefused) {
  const NoRegisteredApplications desktop;
  RecordingProgram shell{"xdg-open"};
  CreateHost(kLoginPage);
  const std::u16string marked = u"http://127.0.0.1:18080/topup?qve=ouwdwe";
  int cancelled = 0;
  // The tick stands still during the loop, so all 20 requests fall at the same moment. Each one is
  // cancelled, but only the first three start the handler.
  for (int i = 0; i < 20; ++i) cancelled += engine->PageOpenWindow(marked, NWMF_USERINITED) ? 1 : 0;
  EXPECT_EQ(cancelled, 20) << "none is left to the browser";
  EXPECT_EQ(shell.Opened(3).size(), 3u);
  // One interval earns one start, so of the next two requests one goes out: 3 + 1 = 4.
  host.hostTick += COutsideStartLimit::kInterval;
  engine->PageOpenWindow(marked, NWMF_USERINITED);
  engine->PageOpenWindow(marked, NWMF_USERINITED);
  ASSERT_EQ(shell.Opened(4).size(), 4u) << "one more a second later";
  // Starts run on their own: give any start beyond the limit time to show.
  EXPECT_EQ(shell.Opened(5, std::chrono::milliseconds(300)).size(), 4u);
}

class KeyFilterTest : public BrowserHostTest {
 protected:
  // PressKey takes no modifier, so the key filter can learn of a held Shift or Ctrl only from the
  // key state. The modifier is therefore sent as an event through the window backend, and settled
  // before the next key is pressed.
  void Hold(UINT key, bool down) {
    BackendEvents::Key(key, down, 0);
    Settle();
  }
};

TEST_F(KeyFilterTest, BrowserShortcutsAreSwallowedAndEverythingElseReachesThePage) {
  // Bit 29 of a key message's lParam is the context code, which Windows sets while Alt is held.
  constexpr LPARAM kAlt = 1 << 29;
  enum Modifier { None, Shift, Ctrl };
  // The same key can go either way. F10 is swallowed with Shift but not alone, and the left arrow
  // with Alt but not alone. Releases are swallowed like presses, while WM_CHAR passes even for
  // Ctrl+N.
  struct Case {
    UINT message;
    UINT key;
    LPARAM lParam;
    Modifier held;
    bool swallowed;
  } cases[] = {
      {WM_SYSKEYDOWN, VK_LEFT, kAlt, None, true},  {WM_SYSKEYDOWN, VK_RIGHT, kAlt, None, true},
      {WM_SYSKEYUP, VK_LEFT, kAlt, None, true},    {WM_SYSKEYDOWN, 'D', kAlt, None, false},
      {WM_SYSKEYDOWN, VK_F10, kAlt, Shift, false}, {WM_KEYDOWN, VK_F10, 0, Shift, true},
      {WM_KEYDOWN, 'N', 0, Shift, false},          {WM_KEYDOWN, VK_F5, 0, Shift, false},
      {WM_KEYDOWN, 'A', 0, Ctrl, true},            {WM_KEYDOWN, 'F', 0, Ctrl, true},
      {WM_KEYDOWN, 'N', 0, Ctrl, true},            {WM_KEYDOWN, 'P', 0, Ctrl, true},
      {WM_KEYDOWN, 'R', 0, Ctrl, true},            {WM_KEYDOWN, VK_F5, 0, Ctrl, true},
      {WM_KEYUP, 'N', 0, Ctrl, true},              {WM_KEYDOWN, 'C', 0, Ctrl, false},
      {WM_KEYDOWN, 'V', 0, Ctrl, false},           {WM_KEYDOWN, VK_F1, 0, None, true},
      {WM_KEYDOWN, VK_F5, 0, None, true},          {WM_KEYDOWN, VK_F10, 0, None, false},
      {WM_KEYDOWN, 'N', 0, None, false},           {WM_KEYDOWN, VK_LEFT, 0, None, false},
      {WM_CHAR, 'N', 0, Ctrl, false},
  };
  CreateHost(kLoginPage);
  // The rows press keys in the engine's inner window, so the host has to have found that window
  // before they start.
  ASSERT_EQ(host.ServerWindow, engine->ServerWindow());
  for (const Case& c : cases) {
    if (c.held == Shift) Hold(VK_SHIFT, true);
    if (c.held == Ctrl) Hold(VK_CONTROL, true);
    // PressKey tells whether the key reached the page, so its opposite is "swallowed".
    EXPECT_EQ(!engine->PressKey(c.message, c.key, c.lParam), c.swallowed)
        << "message " << c.message << " key " << c.key << " modifier " << c.held;
    // Released before the next row; a modifier left down would change the result of the rows
    // without one.
    if (c.held == Shift) Hold(VK_SHIFT, false);
    if (c.held == Ctrl) Hold(VK_CONTROL, false);
  }

  // In a field the player types in, select-all is the field's; the other
  // shortcuts stay away from it.
  engine->SetEditableFocus(true);
  Hold(VK_CONTROL, true);
  EXPECT_TRUE(engine->PressKey(WM_KEYDOWN, 'A')) << "Ctrl+A in a field";
  EXPECT_TRUE(engine->PressKey(WM_KEYUP, 'A')) << "its release too";
  EXPECT_FALSE(engine->PressKey(WM_KEYDOWN, 'F')) << "Ctrl+F in a field";
  Hold(VK_CONTROL, false);
  engine->SetEditableFocus(false);

  host.SetAcceleratorFilter(false);
  EXPECT_TRUE(engine->PressKey(WM_KEYDOWN, VK_F5)) << "with the filter off every key reaches the page";
  // The filter has to be on again for the last check. Otherwise S_FALSE, which leaves the key to
  // the engine, would come from the switched-off filter and not from the message's window.
  host.SetAcceleratorFilter(true);
  MSG toHost;
  toHost.hwnd = host.GetSafeHwnd();
  toHost.message = WM_KEYDOWN;
  toHost.wParam = VK_F5;
  EXPECT_EQ(host.TranslateAccelerator(&toHost), S_FALSE) << "only keys for the page are filtered";
}

TEST_F(BrowserHostTest, ScriptObjectsReachTheGameSitesAndNoFrame) {
  CreateHost(kGamePage);
  EXPECT_TRUE(engine->PageSeesProgramObject(u"qveweb")) << "a game-site subdomain";

  TestPage mixed;
  // Frames are numbered in this order: 0 is the foreign page and 1 the user centre, as the checks
  // below use them.
  mixed.frames = {kForeignPage, UserCenterUrl(u"/center")};
  engine->SetPage(kLoginPage, mixed);
  Go(kLoginPage);
  EXPECT_FALSE(engine->PageSeesProgramObject(u"qveweb", 0)) << "a frame of another origin";
  EXPECT_FALSE(engine->PageCall(u"qveweb", u"refreshLogInWnd", "[]", 0).ok);
  EXPECT_FALSE(engine->PageSeesProgramObject(u"qveweb", 1)) << "not even the user centre's frame";
  // The refused call from the frame must not have reached the program on its way to failing.
  EXPECT_TRUE(TheTestApplication().calls.empty());
}

TEST_F(BrowserHostTest, WithoutAWindowNameThePageGetsNoWindowObject) {
  TestPage page;
  // The page has a script name of its own that is the same as the host's object. Exposing the
  // objects must take that as done and not as a failure.
  page.ownScriptNames = {u"qveweb"};
  // Cleared before the host is created, so that no load ever offers the window object.
  host.WindowScriptName.clear();
  CreateHost();
  engine->SetPage(kLoginPage, page);
  Go(kLoginPage);
  EXPECT_FALSE(engine->PageSeesProgramObject(u"qvewin"));
  EXPECT_TRUE(host.ExposeScriptObjects()) << "finding the page's own name is a success";
}

TEST_F(BrowserHostTest, CallsOutsideAMethodsTableFailWithoutReachingTheProgram) {
  CreateHost(kLoginPage);
  // Arguments must be a JSON array: text that is no JSON and an object with numbered keys are both
  // a type mismatch. Method names are matched with their case, so OpenGameWnd is unknown, and so
  // is toString, which a script object would usually have.
  struct Case {
    std::u16string method;
    std::string arguments;
    ScriptCallError error;
  } cases[] = {
      {u"openGameWnd", "not json", ScriptCallError::TypeMismatch},
      {u"openGameWnd", "{\"0\":500}", ScriptCallError::TypeMismatch},
      {u"OpenGameWnd", "[500,400,\"t\",\"u\"]", ScriptCallError::UnknownName},
      {u"toString", "[]", ScriptCallError::UnknownName},
  };
  for (const Case& c : cases) {
    ScriptCallReply reply = engine->PageCall(u"qveweb", c.method, c.arguments);
    EXPECT_FALSE(reply.ok) << c.arguments;
    // The error text comes back as a quoted JSON string, in the same field that carries a result.
    EXPECT_EQ(reply.json, JsonQuote(ScriptCallErrorMessage(c.error))) << c.arguments;
  }
  EXPECT_TRUE(TheTestApplication().calls.empty());
}

TEST_F(BrowserHostTest, CompletionNoticesGoToTheOwnerOnlyWhenAsked) {
  CreateHost(kLoginPage);
  EXPECT_TRUE(owner.completionNotices.empty());

  host.SetCompletionNotice(1);
  Go(kGamePage);
  host.RefreshPage();
  Settle();
  // One notice for the navigation and one for the refresh, each carrying the value that was set.
  EXPECT_EQ(owner.completionNotices, (std::vector<WPARAM>{1, 1}));

  host.SetCompletionNotice(0);
  Go(kLoginPage);
  // The value is passed on and is no switch, so 0 doesn't turn the notices off: the two from
  // before become three.
  EXPECT_EQ(owner.completionNotices.size(), 3u) << "0 counts as asking";
}

TEST_F(BrowserHostTest, FlashObjectsBecomeVisibleOnlyBelowDocumentMode8) {
  const std::u16string otherClassId = u"clsid:d27cdb6e-ae6d-11cf-96b8-444553540000";
  // The mode is a number with a fraction. 7.0001 still gets the fix and 7.5 doesn't, so the cut
  // lies between those two and not right below 8. A document that reports no mode is treated as an
  // old one.
  struct Case {
    bool hasMode;
    double mode;
    bool fixed;
  } cases[] = {{true, 5, true}, {true, 7, true}, {true, 7.0001, true}, {true, 7.5, false}, {true, 8, false},
               {true, 11, false}, {false, 0, true}};
  CreateHost();
  for (const Case& c : cases) {
    TestPage page;
    page.hasDocumentMode = c.hasMode;
    page.documentMode = c.mode;
    // Only the first element has both the right tag and the right class id. The other two each
    // miss one of them, and must keep their empty visibility.
    page.elements = {{u"object", kFlashClassId}, {u"object", otherClassId}, {u"embed", kFlashClassId}};
    engine->SetPage(kGamePage, page);
    Go(kGamePage);
    const auto& elements = engine->Elements();
    // This has to stop the test on a wrong count, because the checks below index the list
    // directly.
    ASSERT_EQ(elements.size(), 3u);
    auto visibility = [&](size_t i) { return static_cast<CTestBrowserElement*>(elements[i].get())->Visibility(); };
    EXPECT_EQ(visibility(0), c.fixed ? u"visible" : u"") << c.mode;
    EXPECT_EQ(visibility(1), u"") << "the class id must match exactly";
    EXPECT_EQ(visibility(2), u"") << "only object elements";
  }
}

// The frame's own mode is 5 in both rounds and only the top page's changes. With 9 on top the
// frame's object stays as it is, so the top document's mode decides for the frames inside it.
TEST_F(BrowserHostTest, FlashFixReachesFramesOfOldDocumentsOnly) {
  const std::u16string frameUrl = PortalUrl(u"/flash");
  TestPage frame;
  frame.documentMode = 5;
  frame.elements = {{u"object", kFlashClassId}};
  CreateHost();
  engine->SetPage(frameUrl, frame);
  for (double topMode : {5.0, 9.0}) {
    TestPage top;
    top.documentMode = topMode;
    top.frames = {frameUrl};
    engine->SetPage(kGamePage, top);
    Go(kGamePage);
    // Read after each load, since every round sets up a new top page with its frame.
    auto frameDocument = engine->Frames().at(0)->GetDocument();
    ASSERT_TRUE(frameDocument);
    auto objects = frameDocument->GetElementsByTagName(u"object");
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(static_cast<CTestBrowserElement*>(objects[0].get())->Visibility(),
              topMode < 8 ? u"visible" : u"")
        << topMode;
  }
}

TEST_F(BrowserHostTest, DropsOwnBoxesAndScriptErrorsFollowTheHostsAnswers) {
  CreateHost(kLoginPage);
  // Dropping is refused until the host is told to allow it.
  EXPECT_FALSE(engine->DropOnPage());
  host.SetWebDragging(true);
  EXPECT_TRUE(engine->DropOnPage());

  engine->PageAlert(u"保存成功");
  EXPECT_TRUE(engine->PageConfirm(u"sure?"));
  EXPECT_EQ(engine->ShownOwnBoxes(), 0) << "the owner showed both";

  EXPECT_FALSE(engine->PageScriptError()) << "no script-error dialog";
}

// The platform's page: its boxes as they are, however many. Another page:
// its origin first, and the third box of a run answered unseen (confirm
// false) until it has been quiet for the limit's window.
TEST_F(BrowserHostTest, BoxesOfOtherPagesNameTheirOriginAndAreLimitedWhileThePlatformsAreNot) {
  CreateHost(kLoginPage);
  // Four boxes at the same tick, one more than the number at which another page would already be
  // cut off.
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(engine->PageConfirm(u"继续吗？"));
  ASSERT_EQ(owner.messages.size(), 4u) << "every platform box is shown";
  EXPECT_EQ(owner.messages[3].text, u"继续吗？");
  EXPECT_EQ(owner.messages[3].caption, kBrowserMessageCaption);

  owner.messages.clear();
  host.NavigateTo(u"http://elsewhere.example:8080/login?x=1", 0);
  Settle();
  ASSERT_EQ(host.CurrentUrl, u"http://elsewhere.example:8080/login?x=1");
  engine->PageAlert(u"请重新输入密码");
  EXPECT_TRUE(engine->PageConfirm(u"二"));
  // The alert and the first confirm used up the two boxes that are shown. This one is answered
  // false without the owner seeing it, and so is the alert after it, which leaves two messages in
  // the list.
  EXPECT_FALSE(engine->PageConfirm(u"三")) << "the third is answered at once";
  engine->PageAlert(u"四");
  ASSERT_EQ(owner.messages.size(), 2u);
  // The heading names scheme, host and port only; the path and query of the address are left out.
  EXPECT_EQ(owner.messages[0].text, u"http://elsewhere.example:8080 上的网页显示：\n请重新输入密码");
  EXPECT_EQ(owner.messages[0].caption, kBrowserMessageCaption);
  // A full window after the last request the run is over, and the next box is shown as the third
  // message.
  host.hostTick += CPageDialogLimit::kWindowMs;
  EXPECT_TRUE(engine->PageConfirm(u"五")) << "shown again after a quiet spell";
  EXPECT_EQ(owner.messages.size(), 3u);
  EXPECT_EQ(engine->ShownOwnBoxes(), 0);
}

TEST_F(BrowserHostTest, ControlSiteAnswersServicesAndCommandsItself) {
  CreateHost();
  CWebControlSite<CHtmlWnd> site(&host);
  // Set to something other than null, so that the check shows the failed query clearing the
  // pointer and not just leaving it alone.
  void* object = &site;
  GUID other = IID_IHTMLOMWindowServices;
  // Changing one bit gives an id that differs from the real one. It is then used once as the
  // interface and once as the service, since both must match.
  other.Data1 ^= 1;
  EXPECT_EQ(site.QueryService(IID_IHTMLOMWindowServices, other, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  object = &site;
  EXPECT_EQ(site.QueryService(other, IID_IHTMLOMWindowServices, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(site.QueryService(IID_IHTMLOMWindowServices, IID_IHTMLOMWindowServices, &object), S_OK);
  // The cast selects the right base. In a class with several interfaces the address of this one
  // may differ from that of the object.
  EXPECT_EQ(object, static_cast<IHTMLOMWindowServices*>(&site));

  ScriptValue out;
  EXPECT_EQ(site.Exec(&CGID_DocHostCommandHandler, OLECMDID_SHOWSCRIPTERROR, 0, &out), S_OK);
  EXPECT_EQ(out, ScriptValue(true));
  // Only the one command in the one group is answered. Another command, another group and a null
  // group, which stands for the standard commands, each get "not supported".
  EXPECT_EQ(site.Exec(&CGID_DocHostCommandHandler, 41, 0, &out), OLECMDERR_E_NOTSUPPORTED);
  EXPECT_EQ(site.Exec(&other, OLECMDID_SHOWSCRIPTERROR, 0, &out), OLECMDERR_E_NOTSUPPORTED);
  EXPECT_EQ(site.Exec(nullptr, OLECMDID_SHOWSCRIPTERROR, 0, &out), OLECMDERR_E_NOTSUPPORTED);
  EXPECT_EQ(host.GetHostInfo(nullptr), S_FALSE);
}

// The external object is the host's own, one for its life; the generic
// host keeps it from page script, the program's host hands it out.
TEST_F(BrowserHostTest, TheExternalObjectIsOnePerHostAndOnlyTheProgramsHostHandsItOut) {
  CreateHost();
  EXPECT_EQ(host.GetExternal(nullptr), E_POINTER);
  IScriptDispatch* first = nullptr;
  IScriptDispatch* second = nullptr;
  EXPECT_EQ(host.GetExternal(&first), S_OK);
  EXPECT_EQ(host.GetExternal(&second), S_OK);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_NE(first->GetDispatchMap().Find(u"AddFavorite"), nullptr);

  CHtmlWnd generic;
  // Starts with a valid pointer, so the null below must have been written by the call, which still
  // reports success.
  IScriptDispatch* none = first;
  EXPECT_EQ(generic.GetExternal(&none), S_OK);
  EXPECT_EQ(none, nullptr);
}

TEST_F(BrowserHostTest, PageScriptNeverMovesOrResizesTheWindow) {
  CreateHost(kLoginPage);
  RECT ownerBefore, hostBefore;
  owner.GetWindowRect(&ownerBefore);
  host.GetWindowRect(&hostBefore);
  HWND control = host.GetControlWindow();
  // Gives the control's place in the host's own coordinates, so the result doesn't depend on where
  // the host stands on the screen.
  auto controlRect = [&] {
    RECT r;
    ::GetWindowRect(control, &r);
    host.ScreenToClient(&r);
    return r;
  };

  ::MoveWindow(control, 5, 5, 50, 50, TRUE);
  // The control has been pushed out of place just before, to 5, 5 with a size of 50 by 50. The
  // page's request must make the host lay it out over its full 800 by 600 again; without the push,
  // a request that did nothing would look the same.
  engine->PageMoveTo(100, 100);
  EXPECT_EQ(controlRect(), (RECT{0, 0, 800, 600}));
  ::MoveWindow(control, 5, 5, 50, 50, TRUE);
  engine->PageResizeTo(100, 100);
  EXPECT_EQ(controlRect(), (RECT{0, 0, 800, 600}));
  ::MoveWindow(control, 5, 5, 50, 50, TRUE);
  // The engine reporting a new geometry is another way in, and must end with the same layout.
  engine->ReportWindowGeometry(1, 2, 3, 4);
  engine->ReportResizable(true);
  EXPECT_EQ(controlRect(), (RECT{0, 0, 800, 600}));

  RECT ownerAfter, hostAfter;
  owner.GetWindowRect(&ownerAfter);
  host.GetWindowRect(&hostAfter);
  // Putting the control back must not be paid for by moving the windows around it.
  EXPECT_EQ(ownerAfter, ownerBefore);
  EXPECT_EQ(hostAfter, hostBefore);
}

TEST_F(BrowserHostTest, CommandStatesAreKeptAndPassedToTheOwner) {
  CreateHost(kLoginPage);
  EXPECT_FALSE(host.CanGoBack());
  Go(kGamePage);
  EXPECT_TRUE(host.CanGoBack());
  EXPECT_FALSE(host.CanGoForward());
  host.GoBackInHistory();
  Settle();
  EXPECT_FALSE(host.CanGoBack());
  EXPECT_TRUE(host.CanGoForward());
  ASSERT_GE(owner.commandStates.size(), 2u);
  // Going back changes both states, back to off and forward to on, and the forward state is the
  // last one the owner hears of.
  EXPECT_EQ(owner.commandStates.back(), (std::pair<LONG, bool>{CSC_NAVIGATEFORWARD, true}));
}

TEST_F(BrowserHostTest, InnerWindowIsFoundByPointerOrNavigationAndForgottenAtDestruction) {
  CreateHost();
  // Nothing has been loaded yet, so the inner window can only become known through the mouse
  // message below.
  EXPECT_EQ(host.ServerWindow, nullptr);
  MSG move;
  move.hwnd = host.GetControlWindow();
  move.message = WM_MOUSEMOVE;
  host.PreTranslateMessage(&move);
  EXPECT_EQ(host.ServerWindow, nullptr) << "the control window is not the inner window";
  move.hwnd = engine->ServerWindow();
  host.PreTranslateMessage(&move);
  EXPECT_EQ(host.ServerWindow, engine->ServerWindow());

  host.DestroyWindow();
  // Both pointers must be cleared with the window, or later calls would work with a window and a
  // browser that are gone.
  EXPECT_EQ(host.ServerWindow, nullptr);
  EXPECT_EQ(host.GetBrowser(), nullptr);
}

TEST_F(BrowserHostTest, DocumentEventsFollowTheTopDocumentOnly) {
  CreateHost(kLoginPage);
  auto first = host.GetDocument();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->GetReadyState(), u"complete");
  // Asked for only after the first page has loaded, so the single notice counted below belongs to
  // the second page.
  host.SetCompletionNotice(1);
  Go(kGamePage);
  EXPECT_NE(host.GetDocument(), first) << "each page has its own document";
  EXPECT_EQ(owner.completionNotices.size(), 1u);
}

}  // namespace
