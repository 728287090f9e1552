// The browser-host behaviours of tests/browser/browser_host_suite.h on the
// test engine, headless: pages are TestPages, page actions the engine's own.
#include "platform/window/backend.h"
#include "tests/browser/browser_host_suite.h"

namespace {

const std::u16string kPlatformOrigin = PortalUrl(u"");
constexpr char16_t kForeignOrigin[] = u"http://elsewhere.example";
constexpr char16_t kUnreachableOrigin[] = u"http://unreachable.invalid";

class TestEngineDriver : public BrowserHostTest {
 protected:
  void SetUp() override {
    BrowserHostTest::SetUp();
    if (HasFatalFailure()) return;
    CreateHost();
  }

  std::u16string Url(const std::string& path) const { return kPlatformOrigin + Utf8ToUtf16(path); }
  std::u16string ForeignUrl(const std::string& path) const { return kForeignOrigin + Utf8ToUtf16(path); }
  std::u16string UnreachableUrl(const std::string& path) {
    std::u16string url = kUnreachableOrigin + Utf8ToUtf16(path);
    engine->SetPage(url, Failing(INET_E_RESOURCE_NOT_FOUND));
    return url;
  }

  void AddPage(const std::string& path, const HostPage& page) {
    engine->SetPage(Url(path), Shown(page));
    engine->SetPage(ForeignUrl(path), Shown(page));
  }
  void BringUp(const std::string& path, const HostPage& page) {
    engine->SetPage(kUnreachableOrigin + Utf8ToUtf16(path), Shown(page));
  }

  bool Load(const std::u16string& url) {
    Go(url);
    return host.CurrentUrl == url && host.GetDocument() && host.GetDocument()->GetReadyState() == u"complete";
  }
  bool WaitFor(const std::function<bool()>& ready) {
    Settle();
    return ready();
  }
  void Quiesce() { Settle(); }

  PageReply PageCall(const std::u16string& name, const std::u16string& method, const std::string& arguments) {
    ScriptCallReply reply = engine->PageCall(name, method, arguments);
    PageReply out;
    out.ok = reply.ok;
    EXPECT_TRUE(ParseJson(reply.json, &out.value)) << reply.json;
    return out;
  }
  bool PageSeesProgramObject(const std::u16string& name) { return engine->PageSeesProgramObject(name); }
  int FramesSeeingProgramObject(const std::u16string& name, size_t frames) {
    EXPECT_EQ(engine->Frames().size(), frames);
    int seeing = 0;
    for (size_t i = 0; i < engine->Frames().size(); ++i) {
      seeing += engine->PageSeesProgramObject(name, static_cast<int>(i)) ? 1 : 0;
    }
    return seeing;
  }
  void PageOpenWindows(const std::vector<std::u16string>& urls) {
    for (const auto& url : urls) engine->PageOpenWindow(url, NWMF_USERINITED);
  }
  void PageCloseWindow() { engine->PageCloseWindow(); }
  void PageAlert(const std::u16string& text) { engine->PageAlert(text); }
  bool PageConfirm(const std::u16string& text) { return engine->PageConfirm(text); }

  std::vector<std::string> KeysReachingPage(const std::vector<KeyChord>& chords) {
    std::vector<std::string> seen;
    for (const KeyChord& chord : chords) {
      if (chord.modifier) Hold(chord.modifier, true);
      const bool alt = chord.modifier == VK_MENU;
      if (engine->PressKey(alt ? WM_SYSKEYDOWN : WM_KEYDOWN, chord.key, alt ? LPARAM{1} << 29 : 0)) {
        seen.push_back(chord.seen);
      }
      if (chord.modifier) Hold(chord.modifier, false);
    }
    return seen;
  }
  bool RightClickShowsEngineMenu() { return engine->RightClick(POINT{10, 10}); }
  bool ObjectVisible(size_t index) {
    const auto& elements = engine->Elements();
    return index < elements.size() &&
           static_cast<CTestBrowserElement*>(elements[index].get())->Visibility() == u"visible";
  }

 private:
  void Hold(UINT key, bool down) {
    BackendEvents::Key(key, down, 0);
    Settle();
  }

  static TestPage Shown(const HostPage& page) {
    TestPage shown;
    shown.title = page.title;
    shown.documentMode = page.quirks ? 5 : 11;
    shown.ownScriptNames = page.ownScriptNames;
    for (const auto& classId : page.objectClassIds) shown.elements.push_back({u"object", classId});
    shown.frames = page.frames;
    return shown;
  }
};

}  // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(TestEngine, BrowserHostSuite, TestEngineDriver);
