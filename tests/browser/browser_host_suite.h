// The browser host's behaviours that hang on its engine, written once and
// run over every engine: the test engine headless (tests/browser) and
// WebKit on the display (tests/browser_webkit). Each engine's fixture is a
// driver with the members below; a test says what a page and a user do and
// what the host and its owner must see, never how an engine does it.
//
//   owner, host                   the TestOwnerWindow and RecordingHost
//   Url(path)                     an admitted page of the platform
//   ForeignUrl(path)              a page on a host the policy refuses
//   UnreachableUrl(path)          a page whose host cannot be found
//   AddPage(path, page)           what Url(path) and ForeignUrl(path) show
//   BringUp(path, page)           UnreachableUrl(path) answers from now on
//   Load(url)                     navigates and waits for the document
//   WaitFor(ready), Quiesce()     lets the engine work until ready / idle
//   PageCall(name, method, args)  page script calling a program method
//   PageSeesProgramObject(name)   the page holds the program's object
//   FramesSeeingProgramObject(name, frames)
//                                 how many of the page's frames hold it
//   PageOpenWindows(urls)         window.open, then blank-target links
//   PageCloseWindow()             window.close()
//   PageAlert(text), PageConfirm(text)
//   KeysReachingPage(chords)      which key presses the page saw
//   RightClickShowsEngineMenu()
//   ObjectVisible(index)          an object element's style visibility
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/web/script_bridge.h"
#include "platform/base/text.h"
#include "tests/browser/browser_test_support.h"

// What a page holds, in terms every engine can show.
struct HostPage {
  std::u16string title;
  bool quirks = false;  // no doctype: document mode 5
  std::vector<std::u16string> objectClassIds;  // object elements, hidden
  std::vector<std::u16string> frames;  // frame URLs
  std::vector<std::u16string> ownScriptNames;  // globals the page defines
};

inline HostPage Titled(std::u16string title) {
  HostPage page;
  page.title = std::move(title);
  return page;
}

// What page script got from a call: the result, or the error's message.
struct PageReply {
  bool ok = false;
  JsonValue value;
};

// A key press as the user makes it, and how the page names it when it
// arrives ("C-" for Ctrl, "A-" for Alt, then the key's name).
struct KeyChord {
  UINT modifier;  // 0, VK_CONTROL or VK_MENU
  UINT key;
  const char* seen;
};

template <typename Driver>
class BrowserHostSuite : public Driver {};

TYPED_TEST_SUITE_P(BrowserHostSuite);

TYPED_TEST_P(BrowserHostSuite, PageCallsReachTheProgramAndReturnAtOnce) {
  this->AddPage("/login", Titled(u"login"));
  this->host.SetCompletionNotice(1);
  ASSERT_TRUE(this->Load(this->Url("/login")));
  PageReply reply = this->PageCall(u"qveweb", u"openGameWnd", "[1000,600,\"星海远征\",\"http://s1.localhost:18080/game\"]");
  EXPECT_TRUE(reply.ok);
  EXPECT_EQ(reply.value.kind, JsonValue::Kind::Bool);
  EXPECT_TRUE(reply.value.boolean);
  ASSERT_EQ(TheTestApplication().calls.size(), 1u);
  EXPECT_EQ(TheTestApplication().calls[0].width, 1000u);
  EXPECT_EQ(TheTestApplication().calls[0].height, 600u);
  EXPECT_EQ(TheTestApplication().calls[0].title, u"星海远征");

  reply = this->PageCall(u"qvewin", u"refresh", "[]");
  EXPECT_TRUE(reply.ok);
  EXPECT_EQ(reply.value.kind, JsonValue::Kind::Null);
  EXPECT_EQ(this->owner.refreshCalls, 1);
  reply = this->PageCall(u"qvewin", u"showMessageDialog", "[\"text\",\"caption\",1]");
  EXPECT_EQ(reply.value.number, 1);
  ASSERT_EQ(this->owner.messages.size(), 1u);
  EXPECT_EQ(this->owner.messages[0].type, 1u);
  EXPECT_TRUE(this->WaitFor([&] { return this->owner.completionNotices.size() == 1; })) << "the completion notice";
}

TYPED_TEST_P(BrowserHostSuite, ResultsStayDataAndBadCallsFailInThePageWithoutReachingTheProgram) {
  this->AddPage("/calls", HostPage{});
  ASSERT_TRUE(this->Load(this->Url("/calls")));
  const std::u16string hostile = u"</script><script>window.pwned=1</script>\"'\\\u2028<!--";
  PageReply echoed = this->PageCall(u"qvewin", u"echo", "[" + JsonQuote(hostile) + "]");
  EXPECT_TRUE(echoed.ok);
  EXPECT_EQ(echoed.value.string, hostile);

  struct Case {
    std::string arguments;
    ScriptCallError error;
  } cases[] = {
      {"[500,400,\"t\"]", ScriptCallError::BadParamCount},
      {"[500,400,\"t\",\"u\",5]", ScriptCallError::BadParamCount},
      {"[-1,400,\"t\",\"u\"]", ScriptCallError::Overflow},
      {"[4294967296,400,\"t\",\"u\"]", ScriptCallError::Overflow},
      {"[\"wide\",400,\"t\",\"u\"]", ScriptCallError::TypeMismatch},
      {"[null,400,\"t\",\"u\"]", ScriptCallError::TypeMismatch},
      {"[{},400,\"t\",\"u\"]", ScriptCallError::TypeMismatch},
      {"[500,400,[\"t\"],\"u\"]", ScriptCallError::TypeMismatch},
  };
  for (const Case& c : cases) {
    PageReply reply = this->PageCall(u"qveweb", u"openGameWnd", c.arguments);
    EXPECT_FALSE(reply.ok) << c.arguments;
    EXPECT_EQ(reply.value.string, ScriptCallErrorMessage(c.error)) << c.arguments;
  }
  EXPECT_TRUE(TheTestApplication().calls.empty());

  PageReply coerced = this->PageCall(u"qveweb", u"openGameWnd", "[\"500\",399.5,7,true]");
  EXPECT_TRUE(coerced.ok);
  ASSERT_EQ(TheTestApplication().calls.size(), 1u);
  EXPECT_EQ(TheTestApplication().calls[0].width, 500u);
  EXPECT_EQ(TheTestApplication().calls[0].height, 400u) << "399.5 rounds half to even";
  EXPECT_EQ(TheTestApplication().calls[0].title, u"7");
  EXPECT_EQ(TheTestApplication().calls[0].url, u"true");
}

TYPED_TEST_P(BrowserHostSuite, APageKeepsAScriptNameItDefinesItself) {
  HostPage page;
  page.ownScriptNames = {u"qveweb"};
  this->AddPage("/own", page);
  ASSERT_TRUE(this->Load(this->Url("/own")));
  EXPECT_FALSE(this->PageSeesProgramObject(u"qveweb"));
  EXPECT_TRUE(this->PageSeesProgramObject(u"qvewin"));
  EXPECT_FALSE(this->PageCall(u"qveweb", u"openGameWnd", "[1,1,\"\",\"\"]").ok);
  EXPECT_TRUE(TheTestApplication().calls.empty());
}

TYPED_TEST_P(BrowserHostSuite, PagesOfOtherHostsNeitherSeeNorReachTheProgram) {
  this->AddPage("/foreign", HostPage{});
  ASSERT_TRUE(this->Load(this->ForeignUrl("/foreign")));
  EXPECT_FALSE(this->PageSeesProgramObject(u"qveweb"));
  EXPECT_FALSE(this->PageSeesProgramObject(u"qvewin"));
  EXPECT_FALSE(this->PageCall(u"qveweb", u"refreshLogInWnd", "[]").ok);
  EXPECT_TRUE(TheTestApplication().calls.empty());
}

// window.external of a platform page is the shell helper, which can do
// none of what it offers: every call, with any arguments, goes on without an
// error and answers what the helper answers then. Other pages keep what the
// engine gives them, which has none of these methods.
TYPED_TEST_P(BrowserHostSuite, PlatformPagesFindAShellHelperThatDoesNothingAsWindowExternal) {
  this->AddPage("/helper", HostPage{});
  ASSERT_TRUE(this->Load(this->Url("/helper")));
  EXPECT_TRUE(this->PageSeesProgramObject(u"external"));
  struct Case {
    std::u16string method;
    std::string arguments;
    JsonValue::Kind answer;
  } cases[] = {
      {u"AddFavorite", "[\"http://s1.localhost/\",\"星海远征\"]", JsonValue::Kind::Null},
      {u"AddFavorite", "[\"http://s1.localhost/\"]", JsonValue::Kind::Null},
      {u"AddDesktopComponent", "[\"http://s1.localhost/a.png\",\"image\",0,0,120,80]", JsonValue::Kind::Null},
      {u"AddDesktopComponent", "[\"http://s1.localhost/\",\"website\"]", JsonValue::Kind::Null},
      {u"AddChannel", "[]", JsonValue::Kind::Null},
      {u"NavigateAndFind", "[\"http://s1.localhost/\",\"word\",null]", JsonValue::Kind::Null},
      {u"AutoCompleteSaveForm", "[{\"name\":\"login\"}]", JsonValue::Kind::Null},
      {u"ShowBrowserUI", "[\"LanguageDialog\",[1,2]]", JsonValue::Kind::Null},
      {u"ImportExportFavorites", "[true,\"/tmp/favourites.htm\"]", JsonValue::Kind::Null},
      {u"IsSubscribed", "[\"http://s1.localhost/feed\"]", JsonValue::Kind::Bool},
      {u"IsSearchProviderInstalled", "[\"http://s1.localhost/\"]", JsonValue::Kind::Number},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.method) + c.arguments);
    const PageReply reply = this->PageCall(u"external", c.method, c.arguments);
    EXPECT_TRUE(reply.ok) << Utf16ToUtf8(reply.value.string);
    EXPECT_EQ(reply.value.kind, c.answer);
    EXPECT_FALSE(reply.value.boolean);
    EXPECT_EQ(reply.value.number, 0);
  }
  EXPECT_TRUE(TheTestApplication().calls.empty());

  this->AddPage("/elsewhere", HostPage{});
  ASSERT_TRUE(this->Load(this->ForeignUrl("/elsewhere")));
  EXPECT_FALSE(this->PageSeesProgramObject(u"external"));
  EXPECT_FALSE(this->PageCall(u"external", u"AddFavorite", "[\"http://s1.localhost/\"]").ok);
}

TYPED_TEST_P(BrowserHostSuite, NoFrameReachesTheProgramWhateverItsOrigin) {
  this->AddPage("/inner", HostPage{});
  HostPage framed;
  framed.frames = {this->Url("/inner"), this->ForeignUrl("/inner")};
  this->AddPage("/framed", framed);
  ASSERT_TRUE(this->Load(this->Url("/framed")));
  EXPECT_TRUE(this->PageSeesProgramObject(u"qveweb")) << "the page itself";
  EXPECT_EQ(this->FramesSeeingProgramObject(u"qveweb", 2), 0) << "not even a frame of the platform";
  EXPECT_EQ(this->FramesSeeingProgramObject(u"qvewin", 2), 0);
  EXPECT_TRUE(TheTestApplication().calls.empty());
}

TYPED_TEST_P(BrowserHostSuite, NewWindowRequestsReachTheOwnersRuleOnceEach) {
  this->AddPage("/opener", HostPage{});
  ASSERT_TRUE(this->Load(this->Url("/opener")));
  this->PageOpenWindows({this->Url("/from-script"), this->Url("/from-link")});
  ASSERT_TRUE(this->WaitFor([&] { return this->owner.newWindows.size() == 2; }));
  std::vector<std::u16string> urls{this->owner.newWindows[0].url, this->owner.newWindows[1].url};
  std::sort(urls.begin(), urls.end());
  EXPECT_EQ(urls, (std::vector<std::u16string>{this->Url("/from-link"), this->Url("/from-script")}));
  this->Quiesce();
  EXPECT_EQ(this->owner.newWindows.size(), 2u);
}

TYPED_TEST_P(BrowserHostSuite, BrowserShortcutsDoNothingWhileOtherKeysReachThePage) {
  this->AddPage("/keys", HostPage{});
  ASSERT_TRUE(this->Load(this->Url("/keys")));
  std::vector<std::string> seen = this->KeysReachingPage({
      {VK_CONTROL, 'N', "C-n"},
      {0, VK_F5, "F5"},
      {VK_CONTROL, 'R', "C-r"},
      {VK_MENU, VK_LEFT, "A-ArrowLeft"},
      {VK_CONTROL, 'C', "C-c"},
      {0, 'A', "a"},
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"C-c", "a"}));
  EXPECT_EQ(this->host.CurrentUrl, this->Url("/keys"));
  EXPECT_TRUE(this->owner.newWindows.empty());
}

TYPED_TEST_P(BrowserHostSuite, RightClickShowsNoMenuUnlessTheOwnerAllowsIt) {
  this->AddPage("/menu", HostPage{});
  ASSERT_TRUE(this->Load(this->Url("/menu")));
  EXPECT_FALSE(this->RightClickShowsEngineMenu());
  EXPECT_EQ(this->host.menuRequests, 1);
  this->host.SetShowContextMenu(true);
  EXPECT_TRUE(this->RightClickShowsEngineMenu()) << "the browser's menu, when allowed";
}

TYPED_TEST_P(BrowserHostSuite, AnUnreachableHostShowsTheErrorPageAndRefreshGoesBackToIt) {
  const std::u16string failing = this->UnreachableUrl("/back");
  this->host.NavigateTo(failing, 0);
  ASSERT_TRUE(this->WaitFor([&] { return this->host.CurrentUrl == ErrorPageUrl(); }));
  EXPECT_EQ(this->host.RetryUrl, failing);
  EXPECT_TRUE(this->WaitFor([&] { return this->PageSeesProgramObject(u"qvewin"); }))
      << "the error page reaches its window";

  this->BringUp("/back", Titled(u"back"));
  this->host.RefreshPage();
  ASSERT_TRUE(this->WaitFor([&] { return this->host.CurrentUrl == failing; }));
  EXPECT_TRUE(this->host.RetryUrl.empty());
}

TYPED_TEST_P(BrowserHostSuite, AFrameThatCannotBeReachedReplacesTheWholeViewAndRefreshGoesToIt) {
  const std::u16string frame = this->UnreachableUrl("/frame");
  HostPage outer;
  outer.frames = {frame};
  this->AddPage("/outer", outer);
  this->host.NavigateTo(this->Url("/outer"), 0);
  ASSERT_TRUE(this->WaitFor([&] { return this->host.CurrentUrl == ErrorPageUrl(); }));
  EXPECT_EQ(this->host.RetryUrl, frame);

  this->BringUp("/frame", Titled(u"frame"));
  this->host.RefreshPage();
  EXPECT_TRUE(this->WaitFor([&] { return this->host.CurrentUrl == frame; }));
  EXPECT_TRUE(this->host.RetryUrl.empty());
}

TYPED_TEST_P(BrowserHostSuite, HistoryMovesSkipTheErrorPageInBothDirections) {
  this->AddPage("/first", Titled(u"first"));
  this->AddPage("/second", Titled(u"second"));
  ASSERT_TRUE(this->Load(this->Url("/first")));
  this->host.NavigateTo(this->UnreachableUrl("/gone"), 0);
  ASSERT_TRUE(this->WaitFor([&] { return this->host.CurrentUrl == ErrorPageUrl(); }));
  ASSERT_TRUE(this->Load(this->Url("/second")));

  this->host.GoBackInHistory();
  EXPECT_TRUE(this->WaitFor([&] { return this->host.CurrentUrl == this->Url("/first"); }));
  this->host.GoForwardInHistory();
  EXPECT_TRUE(this->WaitFor([&] { return this->host.CurrentUrl == this->Url("/second"); }));
}

TYPED_TEST_P(BrowserHostSuite, WindowCloseFromAPageIsTheOwnersToDecide) {
  this->AddPage("/one", HostPage{});
  this->AddPage("/two", HostPage{});
  ASSERT_TRUE(this->Load(this->Url("/one")));
  ASSERT_TRUE(this->Load(this->Url("/two")));
  this->PageCloseWindow();
  EXPECT_TRUE(this->WaitFor([&] { return this->owner.closingRequests == 1; }));
  EXPECT_TRUE(this->owner.closingCancelSeen) << "the request arrives refused";
  this->Quiesce();
  EXPECT_EQ(this->owner.closeMessages, 0) << "the owner left it refused";
}

TYPED_TEST_P(BrowserHostSuite, MessageBoxesOfPageScriptAreTheOwners) {
  this->AddPage("/alert", HostPage{});
  ASSERT_TRUE(this->Load(this->Url("/alert")));
  this->PageAlert(u"保存成功");
  this->owner.messageAnswer = IDCANCEL;
  EXPECT_FALSE(this->PageConfirm(u"确定吗?"));
  this->owner.messageAnswer = IDOK;
  EXPECT_TRUE(this->PageConfirm(u"确定吗?"));
  ASSERT_EQ(this->owner.messages.size(), 3u);
  EXPECT_EQ(this->owner.messages[0].text, u"保存成功");
  EXPECT_EQ(this->owner.messages[0].caption, kBrowserMessageCaption);
  EXPECT_EQ(this->owner.messages[0].type, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
  EXPECT_EQ(this->owner.messages[1].text, u"确定吗?");
  EXPECT_EQ(this->owner.messages[1].type, static_cast<UINT>(MB_OKCANCEL | MB_ICONQUESTION));
}

TYPED_TEST_P(BrowserHostSuite, FlashObjectsOfQuirksDocumentsOnlyBecomeVisible) {
  const std::u16string otherClassId = u"clsid:d27cdb6e-ae6d-11cf-96b8-444553540000";
  HostPage quirks;
  quirks.quirks = true;
  quirks.objectClassIds = {kFlashClassId, otherClassId};
  HostPage standards = quirks;
  standards.quirks = false;
  this->AddPage("/quirks", quirks);
  this->AddPage("/standards", standards);
  ASSERT_TRUE(this->Load(this->Url("/quirks")));
  EXPECT_TRUE(this->WaitFor([&] { return this->ObjectVisible(0); }));
  EXPECT_FALSE(this->ObjectVisible(1)) << "the class id must match exactly";
  ASSERT_TRUE(this->Load(this->Url("/standards")));
  this->Quiesce();
  EXPECT_FALSE(this->ObjectVisible(0));
}

REGISTER_TYPED_TEST_SUITE_P(BrowserHostSuite, PageCallsReachTheProgramAndReturnAtOnce,
                            ResultsStayDataAndBadCallsFailInThePageWithoutReachingTheProgram,
                            APageKeepsAScriptNameItDefinesItself, PagesOfOtherHostsNeitherSeeNorReachTheProgram,
                            PlatformPagesFindAShellHelperThatDoesNothingAsWindowExternal,
                            NoFrameReachesTheProgramWhateverItsOrigin,
                            NewWindowRequestsReachTheOwnersRuleOnceEach,
                            BrowserShortcutsDoNothingWhileOtherKeysReachThePage,
                            RightClickShowsNoMenuUnlessTheOwnerAllowsIt,
                            AnUnreachableHostShowsTheErrorPageAndRefreshGoesBackToIt,
                            AFrameThatCannotBeReachedReplacesTheWholeViewAndRefreshGoesToIt,
                            HistoryMovesSkipTheErrorPageInBothDirections, WindowCloseFromAPageIsTheOwnersToDecide,
                            MessageBoxesOfPageScriptAreTheOwners, FlashObjectsOfQuirksDocumentsOnlyBecomeVisible);
