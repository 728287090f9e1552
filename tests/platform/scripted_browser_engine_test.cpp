// The engine-neutral half of a script-running engine: the bridge protocol
// and the document model built from the engine world's reports, over a
// backend that records what it is asked to run.
#include "platform/web/scripted_browser_engine.h"

#include <gtest/gtest.h>

#include "platform/base/text.h"

namespace {

// Has the host and port that SetUp admits, and is the page a RecordingEngine shows until a test
// changes its url.
constexpr char16_t kAdmitted[] = u"http://127.0.0.1:18080/login";

// A host that answers nothing but window.close(), which it refuses.
class ClosingHost : public IBrowserEngineHost {
 public:
  bool AllowNavigation(IBrowserFrame*, const std::u16string&) override { return true; }
  void DocumentCommitted(IBrowserFrame*, const std::u16string&) override {}
  void DocumentLoaded(IBrowserFrame*, const std::u16string&) override {}
  bool LoadFailed(IBrowserFrame*, const std::u16string&, LONG) override { return false; }
  void HistoryChanged(bool, bool) override {}
  void TitleChanged(const std::u16string&) override {}
  void StatusTextChanged(const std::u16string&) override {}
  void PageProcessEnded(const std::u16string&) override {}
  bool AllowNewWindow(const std::u16string&, DWORD) override { return false; }
  // Counting before refusing lets a test see that a page's close request got as far as the host.
  bool AllowClose() override {
    ++closings;
    return false;
  }
  bool AllowEngineMenu(ContextMenuKind, const POINT&) override { return false; }
  bool AllowDrops() override { return false; }
  bool AllowScriptErrorDialog() override { return false; }
  std::optional<bool> ShowPageDialog(PageDialog, const std::u16string&) override { return std::nullopt; }
  void RequestPageWindow(PageWindowRequest, LONG, LONG) override {}
  DWORD HostUiFlags() override { return 0; }

  int closings = 0;
};

// Counts notifications only. Tests read the state itself from the document, so a report that is
// wrongly accepted shows up as an extra change.
class ReadyStates : public IBrowserDocumentEvents {
 public:
  void OnDocumentReadyStateChange() override { ++changes; }
  int changes = 0;
};

// One method takes and returns text, the other a 32-bit integer, so calls through the dispatch map
// exercise both kinds of argument conversion.
class EchoObject : public IScriptDispatch {
 public:
  EchoObject() {
    m_map.Add(u"echo", this, &EchoObject::echo);
    m_map.Add(u"twice", this, &EchoObject::twice);
  }
  const ScriptDispatchMap& GetDispatchMap() override { return m_map; }
  std::u16string echo(const std::u16string& text) { return text; }
  std::int32_t twice(std::int32_t n) { return 2 * n; }

 private:
  ScriptDispatchMap m_map;
};

// The engine's plumbing stands still: it only records the scripts it would
// run in the engine world, and shows whatever URL the test sets.
class RecordingEngine : public CScriptedBrowserEngine {
 public:
  // Keeps the host, through which a page's close request is put to AllowClose, but makes no
  // window, so the null result is expected here.
  HWND Create(HWND, const RECT&, DWORD, UINT, IBrowserEngineHost* host) override {
    m_host = host;
    return nullptr;
  }
  HWND ControlWindow() override { return nullptr; }
  void Close() override { EndDocument(); }
  bool Navigate(const std::u16string&) override { return false; }
  bool Reload() override { return false; }
  bool MoveInHistory(HistoryMove) override { return false; }
  bool ClearCaches(std::function<void()>) override { return false; }
  void SetPageView(double, bool) override {}

  using CScriptedBrowserEngine::AnswerBridgeCall;
  using CScriptedBrowserEngine::BeginDocument;
  using CScriptedBrowserEngine::EngineWorldScript;
  using CScriptedBrowserEngine::ReceiveEngineReport;

  // A call of the main frame showing the page at url.
  std::string Ask(const char* call) { return AnswerBridgeCall(true, url, call); }

  // Serves both as the calling frame's URL in Ask and as the engine's current URL, so setting this
  // one field moves the whole fake to another page.
  std::u16string url = kAdmitted;
  std::vector<std::string> worldScripts;
  int policyChanges = 0;

 private:
  // Scripts are kept in the order they were asked for and never run, so tests can compare their
  // exact text.
  void RunInEngineWorldImpl(const std::string& script) override { worldScripts.push_back(script); }
  std::u16string CurrentUrlImpl() const override { return url; }
  void ScriptAccessPolicyChangedImpl() override { ++policyChanges; }
};

class ScriptedEngineTest : public ::testing::Test {
 protected:
  // Setting the policy here already counts as a policy change, so tests compare policyChanges with
  // an earlier reading and not with zero.
  void SetUp() override {
    ScriptAccessPolicy policy;
    policy.AllowHost(u"127.0.0.1:18080");
    engine.SetScriptAccessPolicy(policy);
    engine.Create(nullptr, RECT{}, 0, 0, &host);
  }

  // The url is quoted and escaped here, but doc is pasted in as it stands and must already be
  // valid JSON. The state goes between plain quotes, so it must need no escaping.
  std::string Report(const std::u16string& url, const std::string& state, const std::string& doc) {
    return "{\"url\":" + JsonQuote(url) + ",\"state\":\"" + state + "\",\"doc\":" + doc + "}";
  }

  RecordingEngine engine;
  ClosingHost host;
  EchoObject echo;
};

TEST_F(ScriptedEngineTest, OnlyTheMainFrameOfAnAdmittedPageIsAnswered) {
  engine.BeginDocument();
  ASSERT_TRUE(engine.Document()->PutScriptObject(u"qveweb", &echo));
  // A call is a JSON array of object name, method name and a list of arguments. A plain null means
  // the call was not answered, while an answer is an object holding v for a value or e for an
  // error.
  const char* call = "[\"qveweb\",\"echo\",[\"x\"]]";
  EXPECT_EQ(engine.AnswerBridgeCall(false, kAdmitted, call), "null") << "a frame inside the page";
  EXPECT_EQ(engine.AnswerBridgeCall(true, u"http://elsewhere.example/", call), "null") << "another host's page";
  EXPECT_EQ(engine.AnswerBridgeCall(true, u"", call), "null");
  EXPECT_EQ(engine.Ask(call), "{\"v\":\"x\"}");
  // The engine's own url has no fragment here, so a fragment in the caller's URL must not cost the
  // page its answer.
  EXPECT_EQ(engine.AnswerBridgeCall(true, u"http://127.0.0.1:18080/login#moved", call), "{\"v\":\"x\"}")
      << "the page after a move within itself";
}

TEST_F(ScriptedEngineTest, CallsListNamesRunMethodsAndCloseTheWindow) {
  // An empty object name with an empty method asks for the list of registered objects and their
  // methods. With no document begun there is nothing to list, and the answer is null, not an empty
  // list.
  EXPECT_EQ(engine.Ask("[\"\",\"\",[]]"), "null") << "no document yet";
  engine.BeginDocument();
  ASSERT_TRUE(engine.Document()->PutScriptObject(u"qveweb", &echo));
  ASSERT_TRUE(engine.Document()->PutScriptObject(u"qvewin", &echo));
  EXPECT_TRUE(engine.Document()->HasScriptName(u"qveweb"));

  EXPECT_EQ(engine.Ask("[\"\",\"\",[]]"), "{\"v\":{\"qveweb\":[\"echo\",\"twice\"],\"qvewin\":[\"echo\",\"twice\"]}}");
  // Arguments travel as strings. "21" is converted to the integer twice() takes, and 2 * 21 comes
  // back as the bare number 42.
  EXPECT_EQ(engine.Ask("[\"qvewin\",\"twice\",[\"21\"]]"), "{\"v\":42}");
  // The expected text comes from ScriptCallErrorMessage, so rewording a message does not break the
  // test; what matters is which error is chosen. A missing argument and an unknown object are told
  // apart.
  EXPECT_EQ(engine.Ask("[\"qveweb\",\"twice\",[]]"),
            "{\"e\":" + JsonQuote(ScriptCallErrorMessage(ScriptCallError::BadParamCount)) + "}");
  EXPECT_EQ(engine.Ask("[\"other\",\"echo\",[\"x\"]]"),
            "{\"e\":" + JsonQuote(ScriptCallErrorMessage(ScriptCallError::UnknownName)) + "}");

  // The page gets the same empty value although the host refuses to close. The refusal is visible
  // only in the host's count.
  EXPECT_EQ(engine.Ask("[\"\",\"close\",[]]"), "{\"v\":null}");
  EXPECT_EQ(host.closings, 1);

  // In turn: text that is not JSON, an array without its argument list, an object in place of an
  // array, and an array of the wrong length and types. These get null and not an error object.
  for (const char* malformed : {"not json", "[\"qveweb\",\"echo\"]", "{\"0\":1}", "[1,2,3,4]"}) {
    EXPECT_EQ(engine.Ask(malformed), "null") << malformed;
  }
}

TEST_F(ScriptedEngineTest, APageThePolicyRefusesIsNotAnsweredAndAPolicyChangeReachesTheBackend) {
  engine.url = u"http://elsewhere.example/";
  engine.BeginDocument();
  // Registering an object succeeds even on a refused page, because the policy is applied when a
  // call arrives.
  ASSERT_TRUE(engine.Document()->PutScriptObject(u"qveweb", &echo));
  EXPECT_EQ(engine.Ask("[\"qveweb\",\"echo\",[\"x\"]]"), "null");
  EXPECT_EQ(engine.Ask("[\"\",\"close\",[]]"), "null");
  EXPECT_EQ(host.closings, 0);

  int before = engine.policyChanges;
  ScriptAccessPolicy wider;
  wider.AllowHost(u"elsewhere.example");
  // The new policy takes effect for the document already open: the object put there earlier
  // answers without another BeginDocument.
  engine.SetScriptAccessPolicy(wider);
  EXPECT_EQ(engine.policyChanges, before + 1);
  EXPECT_EQ(engine.Ask("[\"qveweb\",\"echo\",[\"x\"]]"), "{\"v\":\"x\"}");
}

TEST_F(ScriptedEngineTest, TheEngineWorldScriptPostsThroughTheBackendsFunction) {
  std::string world = RecordingEngine::EngineWorldScript("function (text) { POST(text); }");
  // The backend's function expression must appear in parentheses and otherwise unchanged, since it
  // is how the engine world's script sends its text out.
  EXPECT_NE(world.find("(function (text) { POST(text); });"), std::string::npos);
}

TEST_F(ScriptedEngineTest, ReportsOfTheCurrentPageBuildItsDocumentAndOthersAreDropped) {
  engine.BeginDocument();
  std::shared_ptr<IBrowserDocument> document = engine.Document();
  ReadyStates sink;
  document->Advise(&sink);
  EXPECT_EQ(document->GetReadyState(), u"loading");
  double mode = 0;
  // The mode is unknown until a first report is accepted, so the call fails instead of giving a
  // default.
  EXPECT_FALSE(document->GetDocumentMode(&mode));

  // The null stands for a frame the engine world could not look into. It holds its place in the
  // list, so the frame after it keeps index 1.
  const std::string snapshot =
      "{\"mode\":5,\"objects\":[\"clsid:a\",\"clsid:b\"],"
      "\"frames\":[null,{\"mode\":11,\"objects\":[\"clsid:c\"],\"frames\":[]}]}";
  // This page is on the admitted host but has a different path, so the match is on the page and
  // not just on the host. The last of the three has the right URL but lacks its doc.
  engine.ReceiveEngineReport(Report(u"http://127.0.0.1:18080/other", "complete", snapshot));
  engine.ReceiveEngineReport("not json");
  engine.ReceiveEngineReport("{\"url\":\"http://127.0.0.1:18080/login\",\"state\":\"complete\"}");
  EXPECT_EQ(sink.changes, 0) << "reports of other pages, and broken ones, are dropped";
  EXPECT_EQ(document->GetReadyState(), u"loading");

  engine.ReceiveEngineReport(Report(kAdmitted, "interactive", snapshot));
  EXPECT_EQ(sink.changes, 1);
  EXPECT_EQ(document->GetReadyState(), u"interactive");
  ASSERT_TRUE(document->GetDocumentMode(&mode));
  EXPECT_EQ(mode, 5);
  EXPECT_TRUE(document->GetElementsByTagName(u"embed").empty());
  auto objects = document->GetElementsByTagName(u"object");
  ASSERT_EQ(objects.size(), 2u);
  std::u16string classId;
  ASSERT_TRUE(objects[1]->GetObjectClassId(&classId));
  EXPECT_EQ(classId, u"clsid:b");

  auto frames = document->GetEmbeddedBrowsers();
  ASSERT_EQ(frames.size(), 1u) << "a frame out of reach is left out";
  auto frameDocument = frames[0]->GetDocument();
  ASSERT_TRUE(frameDocument);
  // The frame's part of the snapshot carries no state, so the frame document takes that of the
  // page's report.
  EXPECT_EQ(frameDocument->GetReadyState(), u"interactive");
  ASSERT_TRUE(frameDocument->GetDocumentMode(&mode));
  EXPECT_EQ(mode, 11);

  // Requests go to the element by its frame path and index among objects.
  EXPECT_TRUE(objects[1]->SetStyleVisibility(u"visible"));
  // The frame is the only one listed, yet its path is [1], its index in the report with the null
  // counted. The second number is the object's index within its own document, here 0.
  EXPECT_TRUE(frameDocument->GetElementsByTagName(u"object").at(0)->SetStyleVisibility(u"hidden"));
  EXPECT_TRUE(document->Focus());
  EXPECT_EQ(engine.worldScripts,
            (std::vector<std::string>{"window.qveEngine && window.qveEngine.setVisibility([],1,\"visible\");",
                                      "window.qveEngine && window.qveEngine.setVisibility([1],0,\"hidden\");",
                                      "window.focus();"}));
}

TEST_F(ScriptedEngineTest, ADocumentOfAPageThatHasGoneFailsQuietly) {
  engine.BeginDocument();
  // Holding the pointer keeps the old document alive after the engine has moved on, so its calls
  // can be tried once its page has gone.
  std::shared_ptr<IBrowserDocument> old = engine.Document();
  ReadyStates sink;
  old->Advise(&sink);
  engine.ReceiveEngineReport(Report(kAdmitted, "complete",
                                    "{\"mode\":5,\"objects\":[\"clsid:a\"],\"frames\":[{\"objects\":[],\"frames\":[]}]}"));
  auto element = old->GetElementsByTagName(u"object").at(0);
  auto frameDocument = old->GetEmbeddedBrowsers().at(0)->GetDocument();
  ASSERT_EQ(sink.changes, 1);

  engine.BeginDocument();
  EXPECT_NE(engine.Document(), old);
  // Emptied so that the check below sees only scripts asked for through the old document and its
  // element.
  engine.worldScripts.clear();
  EXPECT_FALSE(old->Focus());
  EXPECT_FALSE(frameDocument->Focus()) << "frames share their page's end";
  EXPECT_FALSE(old->PutScriptObject(u"qveweb", &echo));
  element->SetStyleVisibility(u"visible");
  EXPECT_TRUE(engine.worldScripts.empty());
  // The URL is the same as the old page's, so the URL alone cannot tell the two documents apart.
  // The report must go to the one begun last.
  engine.ReceiveEngineReport(Report(kAdmitted, "complete", "{\"objects\":[],\"frames\":[]}"));
  EXPECT_EQ(sink.changes, 1) << "the old document's sink hears nothing more";
  EXPECT_EQ(engine.Document()->GetReadyState(), u"complete");

  // This drops the last reference the test holds to the page's document. The element must not keep
  // it alive or use it afterwards, but just report failure.
  old.reset();
  EXPECT_FALSE(element->SetStyleVisibility(u"visible")) << "its document is gone";
}

}  // namespace
