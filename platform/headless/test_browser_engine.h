// The headless browser engine: an in-process stand-in for a browser engine
// whose pages and page actions a test scripts. It keeps a real engine's
// order of calls to its host, so every rule of a host can be tried without
// a display:
//
//   CTestBrowserEngine* engine = ...;           // the host's browser
//   engine->SetPage(u"http://a/", page);        // what a URL shows
//   host.NavigateTo(u"http://a/", 0);           // queued, as in a real engine
//   engine->RunUntilIdle();                     // events run now
//   engine->PageCall(u"qveweb", u"openGameWnd", "[500,400,\"t\",\"u\"]");
//
// Navigation is asynchronous as in a real engine: requests queue and run in
// RunUntilIdle; a newer top-level request abandons an older one that has
// not finished. A top-level navigation calls the host, in order:
// AllowNavigation; then either LoadFailed (a failing page) or the new
// document with HostUiFlags, DocumentCommitted, readyState "interactive",
// each frame's AllowNavigation / LoadFailed or DocumentCommitted /
// DocumentLoaded, readyState "complete", DocumentLoaded, the title and
// HistoryChanged.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/web/browser_engine.h"

// What a URL shows.
struct TestPage {
  std::u16string title;
  // Non-zero: navigating here fails with this status before any document.
  LONG errorStatus = 0;
  // Navigating here never gets an answer: nothing follows AllowNavigation.
  bool unanswered = false;
  bool hasDocumentMode = true;
  double documentMode = 11;
  // Globals the page defines itself.
  std::vector<std::u16string> ownScriptNames;
  struct Element {
    std::u16string tagName;
    std::u16string classId;  // object elements
  };
  std::vector<Element> elements;
  // URLs of the page's frames, loaded after the page commits.
  std::vector<std::u16string> frames;
};

class CTestBrowserDocument;
class CTestBrowserFrame;

// An element of a test page; tests read back what a host set on it.
class CTestBrowserElement : public IBrowserElement {
 public:
  explicit CTestBrowserElement(const TestPage::Element& element)
      : m_tagName(element.tagName), m_classId(element.classId) {}

  bool GetObjectClassId(std::u16string* classId) override;
  bool SetStyleVisibility(const std::u16string& value) override;

  const std::u16string& TagName() const { return m_tagName; }
  const std::u16string& Visibility() const { return m_visibility; }

 private:
  std::u16string m_tagName;
  std::u16string m_classId;
  std::u16string m_visibility;
};

// Makes the test engine the one new hosts get.
void InstallTestBrowserEngine();

class CTestBrowserEngine : public IBrowserEngine {
 public:
  CTestBrowserEngine();
  ~CTestBrowserEngine() override;

  // IBrowserEngine
  HWND Create(HWND parent, const RECT& rect, DWORD style, UINT id, IBrowserEngineHost* host) override;
  HWND ControlWindow() override { return m_windows.Control(); }
  void Close() override;
  bool Navigate(const std::u16string& url) override;
  bool Reload() override;
  bool MoveInHistory(HistoryMove move) override;
  void SetScriptAccessPolicy(const ScriptAccessPolicy& policy) override { m_policy = policy; }
  std::shared_ptr<IBrowserDocument> Document() override;
  // Keeps the request until FinishCacheClears; refused after
  // RefuseCacheClears.
  bool ClearCaches(std::function<void()> done) override;
  void SetPageView(double zoom, bool muted) override {
    m_zoomFactor = zoom;
    m_muted = muted;
  }
  double ZoomFactor() const { return m_zoomFactor; }
  bool Muted() const { return m_muted; }
  bool EditableHasFocus() const override { return m_editableFocus; }
  // The page's focus moves into a field the player types in, or out.
  void SetEditableFocus(bool editable) { m_editableFocus = editable; }
  // Records the edge: true for the first element.
  void FocusPageEdge(bool first) override { m_focusedEdges.push_back(first); }
  const std::vector<bool>& FocusedEdges() const { return m_focusedEdges; }
  // The player's Tab past the page's last element (Shift+Tab past its
  // first): true when the host took the focus; otherwise the engine went
  // round the page (FocusedEdges gets the edge it went to).
  bool PageTabsOut(bool forward);

  // Cache clearing: the requests made and not yet finished; finishing runs
  // their completions.
  int PendingCacheClears() const { return static_cast<int>(m_cacheClears.size()); }
  void FinishCacheClears();
  void RefuseCacheClears() { m_refusesCacheClears = true; }

  // Pages.
  void SetPage(const std::u16string& url, TestPage page);
  // Runs queued work until none is left (at most `limit` steps; a run that
  // hits the limit sets Overran(), which a navigation loop would).
  void RunUntilIdle(int limit = 1000);
  bool Overran() const { return m_overran; }

  // What the engine shows and did.
  const std::u16string& CurrentUrl() const { return m_currentUrl; }
  bool ShowsOwnErrorPage() const { return m_ownErrorPage; }
  const std::vector<std::u16string>& History() const { return m_history; }
  int HistoryIndex() const { return m_historyIndex; }
  // Every URL handed to Navigate, and the counts of the other requests.
  const std::vector<std::u16string>& NavigateRequests() const { return m_navigateRequests; }
  int RefreshRequests() const { return m_refreshRequests; }
  int BackRequests() const { return m_backRequests; }
  int ForwardRequests() const { return m_forwardRequests; }
  // The host's UI flags as the engine last asked them.
  DWORD HostUiFlags() const { return m_hostUiFlags; }
  HWND ServerWindow() const { return m_windows.Server(); }

  // Page and user actions.
  // A link or script of the page navigates the top level.
  void PageNavigate(const std::u16string& url);
  // A page's request for a new window; true when the host cancelled it
  // (otherwise the engine opened the window itself: OpenedWindows()).
  bool PageOpenWindow(const std::u16string& url, DWORD flags);
  const std::vector<std::u16string>& OpenedWindows() const { return m_openedWindows; }
  // window.close(); true when the host refused.
  bool PageCloseWindow();
  // The page's process ends (`reason`: "crashed", "killed", ...): the
  // document goes and nothing answers until a page loads again.
  void PageProcessEnds(const std::u16string& reason);
  // A key message at the inner window, through the program's
  // pre-translation as a key in the page would go; true when it reached
  // the page.
  bool PressKey(UINT message, UINT virtualKey, LPARAM lParam = 0);
  // The wheel turned over the page (WHEEL_DELTA a notch) with the given
  // MK_ keys held, through the same pre-translation; true when it reached
  // the page.
  bool TurnWheel(int delta, WPARAM keys);
  // A right click; true when the engine's own menu appeared.
  bool RightClick(POINT screenPoint);
  // alert and confirm; the answer is confirm's result. ShownOwnBoxes()
  // counts the boxes the engine showed itself.
  void PageAlert(const std::u16string& text);
  bool PageConfirm(const std::u16string& text);
  int ShownOwnBoxes() const { return m_ownBoxes; }
  // A script error; true when the engine showed its error dialog.
  bool PageScriptError();
  // Script asking to move or resize the window.
  void PageMoveTo(LONG x, LONG y);
  void PageResizeTo(LONG width, LONG height);
  // The engine reporting the window's position and size and its
  // resizability as the page wants them.
  void ReportWindowGeometry(LONG left, LONG top, LONG width, LONG height);
  void ReportResizable(bool resizable);
  // Drag and drop onto the page; true when the page accepted the drop.
  bool DropOnPage();

  // Page script: whether a global is one of the program's objects there,
  // and a call of one of its methods. frameIndex -1 is the top document,
  // the only one that holds them, when the access policy admits its page;
  // a frame (0 and up) holds none.
  bool PageSeesProgramObject(const std::u16string& name, int frameIndex = -1);
  ScriptCallReply PageCall(const std::u16string& name, const std::u16string& method,
                           const std::string& argumentsJson, int frameIndex = -1);

  // The top document's frames (after the page committed).
  const std::vector<std::shared_ptr<CTestBrowserFrame>>& Frames() const { return m_frames; }
  // The top document's elements, in page order.
  const std::vector<std::shared_ptr<IBrowserElement>>& Elements() const;

 private:
  enum class Kind { Normal, Refresh, History };
  void Queue(std::function<void()> task);
  void StartNavigation(const std::u16string& url, Kind kind, int historyTarget);
  void Commit(int serial, const std::u16string& url, Kind kind, int historyTarget);
  void LoadFrames(int serial);
  void Finish(int serial, const std::u16string& url);
  bool MoveInHistory(int step);
  TestPage PageFor(const std::u16string& url) const;
  std::shared_ptr<CTestBrowserDocument> MakeDocument(const std::u16string& url);

  BrowserControlWindows m_windows;
  IBrowserEngineHost* m_host = nullptr;
  ScriptAccessPolicy m_policy;
  std::vector<std::pair<std::u16string, TestPage>> m_pages;
  std::deque<std::function<void()>> m_tasks;
  bool m_overran = false;

  int m_serial = 0;  // the newest top-level request
  int m_historyTarget = -1;  // where a history move under way is heading
  std::vector<std::u16string> m_history;
  int m_historyIndex = -1;
  std::u16string m_currentUrl;
  bool m_ownErrorPage = false;
  std::shared_ptr<CTestBrowserDocument> m_document;
  std::vector<std::shared_ptr<CTestBrowserFrame>> m_frames;

  std::vector<std::u16string> m_navigateRequests;
  int m_refreshRequests = 0;
  int m_backRequests = 0;
  int m_forwardRequests = 0;
  DWORD m_hostUiFlags = 0;
  std::vector<std::u16string> m_openedWindows;
  int m_ownBoxes = 0;
  double m_zoomFactor = 1.0;
  bool m_muted = false;
  bool m_editableFocus = false;
  std::vector<bool> m_focusedEdges;
  std::vector<std::function<void()>> m_cacheClears;
  bool m_refusesCacheClears = false;
};

// A frame's browser in a test page.
class CTestBrowserFrame : public IBrowserFrame {
 public:
  explicit CTestBrowserFrame(std::u16string url) : m_url(std::move(url)) {}
  std::shared_ptr<IBrowserDocument> GetDocument() override;
  const std::u16string& Url() const { return m_url; }

 private:
  friend class CTestBrowserEngine;
  std::u16string m_url;
  std::shared_ptr<CTestBrowserDocument> m_document;
};
