/*
 * Plays a browser for tests from a table of scripted pages, turning navigations into queued tasks
 * and page actions into direct calls on the host. A navigation passes through StartNavigation,
 * Commit, LoadFrames and Finish, each stage queuing the next, so nothing loads until RunUntilIdle
 * runs the queue. The stages share m_serial and m_host: a host call may start another navigation
 * or close the engine, so a stage compares both again before it goes on. The committed document
 * then serves script lookups and calls until it is replaced, its process ends or the engine
 * closes.
 */
#include "platform/headless/test_browser_engine.h"

#include "platform/framework/wnd.h"

// A document built from a copy of its TestPage, so a later SetPage does not alter one already
// made. It starts live and "loading"; after Detach a holder of the shared pointer can still read
// it, but Focus and PutScriptObject fail and its sink hears nothing more.
class CTestBrowserDocument : public IBrowserDocument {
 public:
  CTestBrowserDocument(std::u16string url, const TestPage& page) : m_url(std::move(url)), m_page(page) {
    for (const TestPage::Element& element : page.elements) {
      m_elements.push_back(std::make_shared<CTestBrowserElement>(element));
    }
    // A null object marks a name as the page's own: HasScriptName finds it, while ProgramObject
    // gives null for it.
    for (const std::u16string& name : page.ownScriptNames) m_names.emplace_back(name, nullptr);
  }

  std::u16string GetReadyState() override { return m_readyState; }
  bool Focus() override { return m_live; }
  bool GetDocumentMode(double* mode) override {
    // On false, *mode is left as the caller had it.
    if (!m_page.hasDocumentMode) return false;
    *mode = m_page.documentMode;
    return true;
  }
  std::vector<std::shared_ptr<IBrowserFrame>> GetEmbeddedBrowsers() override {
    return std::vector<std::shared_ptr<IBrowserFrame>>(m_frames.begin(), m_frames.end());
  }
  std::vector<std::shared_ptr<IBrowserElement>> GetElementsByTagName(
      const std::u16string& tagName) override {
    std::vector<std::shared_ptr<IBrowserElement>> found;
    for (const auto& element : m_elements) {
      // The cast holds because the constructor fills m_elements with CTestBrowserElement objects
      // only. The match is exact, so "OBJECT" does not find an element made as "object".
      if (static_cast<CTestBrowserElement*>(element.get())->TagName() == tagName) found.push_back(element);
    }
    return found;
  }
  bool HasScriptName(const std::u16string& name) override { return Find(name) != nullptr; }
  bool PutScriptObject(const std::u16string& name, IScriptDispatch* object) override {
    if (!m_live) return false;
    // One entry is kept per name put here: a second object replaces the first, and a program's
    // object takes over a name the page defined. The pointer is stored raw, so the object must
    // outlive its use through this document.
    if (auto entry = Find(name)) {
      entry->second = object;
    } else {
      m_names.emplace_back(name, object);
    }
    return true;
  }
  void Advise(IBrowserDocumentEvents* sink) override { m_sink = sink; }

  void SetReadyState(const std::u16string& state) {
    m_readyState = state;
    // The state is stored before the sink is told, so a sink that asks GetReadyState sees the new
    // value.
    if (m_live && m_sink) m_sink->OnDocumentReadyStateChange();
  }
  void Detach() {
    m_live = false;
    m_sink = nullptr;
  }
  // The program's object under name, or null (absent, or the page's own).
  IScriptDispatch* ProgramObject(const std::u16string& name) {
    auto entry = Find(name);
    return entry ? entry->second : nullptr;
  }

  // The same frame objects the engine holds, handed over in Commit; a document that LoadFrames
  // later gives a frame is therefore visible through GetEmbeddedBrowsers too.
  std::vector<std::shared_ptr<CTestBrowserFrame>> m_frames;
  std::vector<std::shared_ptr<IBrowserElement>> m_elements;

 private:
  // Returns a pointer into m_names, which the next emplace_back may invalidate; use it at once and
  // do not keep it.
  std::pair<std::u16string, IScriptDispatch*>* Find(const std::u16string& name) {
    for (auto& entry : m_names) {
      if (entry.first == name) return &entry;
    }
    return nullptr;
  }

  std::u16string m_url;
  TestPage m_page;
  std::u16string m_readyState = u"loading";
  std::vector<std::pair<std::u16string, IScriptDispatch*>> m_names;
  IBrowserDocumentEvents* m_sink = nullptr;
  bool m_live = true;
};

bool CTestBrowserElement::GetObjectClassId(std::u16string* classId) {
  if (m_tagName != u"object") return false;
  *classId = m_classId;
  return true;
}

bool CTestBrowserElement::SetStyleVisibility(const std::u16string& value) {
  m_visibility = value;
  return true;
}

std::shared_ptr<IBrowserDocument> CTestBrowserFrame::GetDocument() { return m_document; }

void InstallTestBrowserEngine() {
  SetBrowserEngineFactory([] { return std::make_unique<CTestBrowserEngine>(); });
}

CTestBrowserEngine::CTestBrowserEngine() = default;

CTestBrowserEngine::~CTestBrowserEngine() { Close(); }

HWND CTestBrowserEngine::Create(HWND parent, const RECT& rect, DWORD style, UINT id, IBrowserEngineHost* host) {
  if (!host || !m_windows.Create(parent, rect, style, id)) return nullptr;
  m_host = host;
  m_hostUiFlags = m_host->HostUiFlags();
  return m_windows.Control();
}

// Also run by the destructor, so it must bear a second call. The host pointer goes before the
// windows do, so nothing set off by their destruction can reach the host through this engine, and
// a stage still on the stack stops at its next m_host test.
void CTestBrowserEngine::Close() {
  m_tasks.clear();
  if (m_document) m_document->Detach();
  m_host = nullptr;
  m_windows.Destroy();
}

std::shared_ptr<IBrowserDocument> CTestBrowserEngine::Document() { return m_document; }

void CTestBrowserEngine::SetPage(const std::u16string& url, TestPage page) {
  for (auto& entry : m_pages) {
    if (entry.first == url) {
      entry.second = std::move(page);
      return;
    }
  }
  m_pages.emplace_back(url, std::move(page));
}

TestPage CTestBrowserEngine::PageFor(const std::u16string& url) const {
  for (const auto& entry : m_pages) {
    if (entry.first == url) return entry.second;
  }
  // An unknown URL is no error: it loads as a default page, with no title, elements or frames.
  return TestPage();
}

void CTestBrowserEngine::Queue(std::function<void()> task) { m_tasks.push_back(std::move(task)); }

void CTestBrowserEngine::RunUntilIdle(int limit) {
  for (int step = 0; step < limit && !m_tasks.empty(); ++step) {
    // The task leaves the queue before it runs, since it may queue more work or call Close, which
    // clears the queue. With limit 3, three tasks that queue nothing finish without an overrun; a
    // fourth left over sets m_overran, which stays set.
    auto task = std::move(m_tasks.front());
    m_tasks.pop_front();
    task();
  }
  if (!m_tasks.empty()) m_overran = true;
}

bool CTestBrowserEngine::Navigate(const std::u16string& url) {
  if (!m_host) return false;
  // Only the host's requests are recorded here; PageNavigate starts the same load without an
  // entry. True means queued, not loaded.
  m_navigateRequests.push_back(url);
  StartNavigation(url, Kind::Normal, -1);
  return true;
}

bool CTestBrowserEngine::Reload() {
  if (!m_host) return false;
  // The request is counted even when no page has committed yet and there is nothing to reload.
  ++m_refreshRequests;
  if (m_currentUrl.empty()) return true;
  StartNavigation(m_currentUrl, Kind::Refresh, -1);
  return true;
}

bool CTestBrowserEngine::MoveInHistory(HistoryMove move) {
  if (move == HistoryMove::kBack) {
    // Counted before the move is tried, so a request at the end of the history counts although it
    // returns false.
    ++m_backRequests;
    return MoveInHistory(-1);
  }
  ++m_forwardRequests;
  return MoveInHistory(1);
}

// A move continues from where a move under way is heading, so a host that
// cancels a move onto one entry and moves again skips that entry.
bool CTestBrowserEngine::MoveInHistory(int step) {
  if (!m_host) return false;
  // With three entries and index 2, a first move back targets 1. If the host moves back again from
  // inside AllowNavigation, m_historyTarget is still 1, so the new target is 0 rather than 1
  // again.
  int basis = m_historyTarget >= 0 ? m_historyTarget : m_historyIndex;
  int target = basis + step;
  if (target < 0 || target >= static_cast<int>(m_history.size())) return false;
  StartNavigation(m_history[target], Kind::History, target);
  return true;
}

void CTestBrowserEngine::PageNavigate(const std::u16string& url) {
  if (m_host) StartNavigation(url, Kind::Normal, -1);
}

void CTestBrowserEngine::StartNavigation(const std::u16string& url, Kind kind, int historyTarget) {
  // The number makes older work stale: after two requests numbered 1 and 2, the first task finds 1
  // != 2 and returns without calling the host.
  int serial = ++m_serial;
  m_historyTarget = kind == Kind::History ? historyTarget : -1;
  Queue([this, serial, url, kind, historyTarget] {
    if (serial != m_serial || !m_host) return;
    const bool cancel = !m_host->AllowNavigation(nullptr, url);
    // This must come before the cancel branch: if the host started another history move during the
    // call, clearing m_historyTarget would lose that move's target.
    if (serial != m_serial || !m_host) return;
    if (cancel) {
      m_historyTarget = -1;
      return;
    }
    // The page is looked up when the task runs, and again in Commit, so a SetPage made after the
    // request still takes effect.
    TestPage page = PageFor(url);
    // Nothing more is queued and m_historyTarget is kept, so a further history move counts from
    // the entry that never answered.
    if (page.unanswered) return;
    if (page.errorStatus != 0) {
      const bool cancelError = m_host->LoadFailed(nullptr, url, page.errorStatus);
      if (serial != m_serial || !m_host) return;
      m_historyTarget = -1;
      if (cancelError) return;
      // A failure the host does not cancel commits like a normal load, so the failed URL gets a
      // document and, for a normal navigation, a history entry.
      Queue([this, serial, url, kind, historyTarget] {
        Commit(serial, url, kind, historyTarget);
        m_ownErrorPage = true;
      });
      return;
    }
    Queue([this, serial, url, kind, historyTarget] { Commit(serial, url, kind, historyTarget); });
  });
}

std::shared_ptr<CTestBrowserDocument> CTestBrowserEngine::MakeDocument(const std::u16string& url) {
  return std::make_shared<CTestBrowserDocument>(url, PageFor(url));
}

void CTestBrowserEngine::Commit(int serial, const std::u16string& url, Kind kind, int historyTarget) {
  if (serial != m_serial || !m_host) return;
  if (kind == Kind::Normal) {
    // A new page drops the entries ahead of the current one: with three entries and index 0, the
    // list shrinks to one, the URL is added and the index becomes 1. The first load starts from
    // index -1, which resizes to 0. A refresh leaves list and index alone.
    m_history.resize(m_historyIndex + 1);
    m_history.push_back(url);
    m_historyIndex = static_cast<int>(m_history.size()) - 1;
  } else if (kind == Kind::History) {
    m_historyIndex = historyTarget;
  }
  m_historyTarget = -1;
  m_currentUrl = url;
  m_ownErrorPage = false;
  if (m_document) m_document->Detach();
  m_document = MakeDocument(url);
  m_frames.clear();
  // The loop's reference to the frames member keeps the temporary page alive until the loop ends.
  for (const std::u16string& frameUrl : PageFor(url).frames) {
    m_frames.push_back(std::make_shared<CTestBrowserFrame>(frameUrl));
  }
  m_document->m_frames = m_frames;
  m_hostUiFlags = m_host->HostUiFlags();
  // The new document is already in place and still "loading", so a host that puts objects or calls
  // Advise during this call does so before "interactive" is announced.
  m_host->DocumentCommitted(nullptr, url);
  if (serial != m_serial || !m_host) return;
  m_document->SetReadyState(u"interactive");
  Queue([this, serial] { LoadFrames(serial); });
}

void CTestBrowserEngine::LoadFrames(int serial) {
  if (serial != m_serial || !m_host) return;
  std::u16string url = m_currentUrl;
  for (const auto& frame : m_frames) {
    const bool cancel = !m_host->AllowNavigation(frame.get(), frame->m_url);
    if (serial != m_serial || !m_host) return;
    // A cancelled or failed frame stays in m_frames with a null document, and the remaining frames
    // still load. Unlike at the top level, the answer of LoadFailed is not used.
    if (cancel) continue;
    TestPage page = PageFor(frame->m_url);
    if (page.errorStatus != 0) {
      m_host->LoadFailed(frame.get(), frame->m_url, page.errorStatus);
      if (serial != m_serial || !m_host) return;
      continue;
    }
    frame->m_document = MakeDocument(frame->m_url);
    m_host->DocumentCommitted(frame.get(), frame->m_url);
    if (serial != m_serial || !m_host) return;
    m_host->DocumentLoaded(frame.get(), frame->m_url);
    if (serial != m_serial || !m_host) return;
  }
  Queue([this, serial, url] { Finish(serial, url); });
}

void CTestBrowserEngine::Finish(int serial, const std::u16string& url) {
  if (serial != m_serial || !m_host) return;
  // This copy keeps the document alive through the callback, during which the host's side may
  // cause m_document to be dropped.
  auto document = m_document;
  document->SetReadyState(u"complete");
  if (serial != m_serial || !m_host) return;
  m_host->DocumentLoaded(nullptr, url);
  if (serial != m_serial || !m_host) return;
  m_host->TitleChanged(PageFor(url).title);
  if (!m_host) return;
  // Index and list change only in Commit. With three entries and index 1 both flags are true; with
  // a single entry both are false.
  m_host->HistoryChanged(m_historyIndex > 0, m_historyIndex + 1 < static_cast<int>(m_history.size()));
}

bool CTestBrowserEngine::PageOpenWindow(const std::u16string& url, DWORD flags) {
  if (!m_host) return false;
  const bool cancel = !m_host->AllowNewWindow(url, flags);
  if (!cancel) m_openedWindows.push_back(url);
  return cancel;
}

void CTestBrowserEngine::PageProcessEnds(const std::u16string& reason) {
  // The URL and the history stay, so Reload can bring the page back.
  ++m_serial;  // a load under way ends with the process
  if (m_document) m_document->Detach();
  m_document = nullptr;
  if (m_host) m_host->PageProcessEnded(reason);
}

bool CTestBrowserEngine::PageCloseWindow() { return m_host && !m_host->AllowClose(); }

bool CTestBrowserEngine::PressKey(UINT message, UINT virtualKey, LPARAM lParam) {
  MSG msg;
  msg.hwnd = m_windows.Server();
  msg.message = message;
  msg.wParam = virtualKey;
  msg.lParam = lParam;
  // A true result from the walk means the program consumed the message, hence the negation. The
  // message is not dispatched afterwards; only the answer is reported.
  return !CWnd::WalkPreTranslateTree(GetAncestor(msg.hwnd, GA_ROOT), &msg);
}

bool CTestBrowserEngine::TurnWheel(int delta, WPARAM keys) {
  MSG msg;
  msg.hwnd = m_windows.Server();
  msg.message = WM_MOUSEWHEEL;
  // The keys go in the low word and the delta in the high word. A delta of -120 becomes 0xFF88,
  // which reads back as -120 when taken as signed; the delta must fit in a short.
  msg.wParam = MAKEWPARAM(keys, static_cast<WORD>(static_cast<short>(delta)));
  msg.lParam = 0;
  return !CWnd::WalkPreTranslateTree(GetAncestor(msg.hwnd, GA_ROOT), &msg);
}

bool CTestBrowserEngine::RightClick(POINT screenPoint) {
  return !m_host || m_host->AllowEngineMenu(ContextMenuKind::kDefault, screenPoint);
}

void CTestBrowserEngine::PageAlert(const std::u16string& text) {
  // This tests whether there is an answer, not what it is: a host that answers false has still
  // handled the alert.
  if (!m_host || !m_host->ShowPageDialog(PageDialog::kAlert, text)) ++m_ownBoxes;
}

bool CTestBrowserEngine::PageConfirm(const std::u16string& text) {
  const std::optional<bool> answer = m_host ? m_host->ShowPageDialog(PageDialog::kConfirm, text) : std::nullopt;
  if (answer) return *answer;
  ++m_ownBoxes;
  // The engine's own box counts as answered with OK.
  return true;
}

bool CTestBrowserEngine::PageScriptError() { return !m_host || m_host->AllowScriptErrorDialog(); }

void CTestBrowserEngine::PageMoveTo(LONG x, LONG y) {
  if (m_host) m_host->RequestPageWindow(PageWindowRequest::kMoveTo, x, y);
}

void CTestBrowserEngine::PageResizeTo(LONG width, LONG height) {
  if (m_host) m_host->RequestPageWindow(PageWindowRequest::kResizeTo, width, height);
}

void CTestBrowserEngine::ReportWindowGeometry(LONG left, LONG top, LONG width, LONG height) {
  // The host is tested before each request because it may close the engine while handling the one
  // before.
  if (m_host) m_host->RequestPageWindow(PageWindowRequest::kSetLeft, left, 0);
  if (m_host) m_host->RequestPageWindow(PageWindowRequest::kSetTop, top, 0);
  if (m_host) m_host->RequestPageWindow(PageWindowRequest::kSetWidth, width, 0);
  if (m_host) m_host->RequestPageWindow(PageWindowRequest::kSetHeight, height, 0);
}

void CTestBrowserEngine::ReportResizable(bool resizable) {
  if (m_host) m_host->RequestPageWindow(PageWindowRequest::kSetResizable, resizable ? 1 : 0, 0);
}

bool CTestBrowserEngine::DropOnPage() { return m_host && m_host->AllowDrops(); }

bool CTestBrowserEngine::PageSeesProgramObject(const std::u16string& name, int frameIndex) {
  // As in a real engine, the objects live in the top document of an
  // admitted page only; no frame reaches them, whatever its origin.
  if (!m_document || !m_policy.Allows(m_currentUrl) || frameIndex >= 0) return false;
  return m_document->ProgramObject(name) != nullptr;
}

ScriptCallReply CTestBrowserEngine::PageCall(const std::u16string& name, const std::u16string& method,
                                             const std::string& argumentsJson, int frameIndex) {
  // An absent name, a page's own global, a frame and a page the policy refuses all give the same
  // UnknownName. Passing this check also ensures the pointer used next is not null.
  if (!PageSeesProgramObject(name, frameIndex)) return ScriptCallFailure(ScriptCallError::UnknownName);
  return CallScriptMethod(*m_document->ProgramObject(name), method, argumentsJson);
}

const std::vector<std::shared_ptr<IBrowserElement>>& CTestBrowserEngine::Elements() const {
  // Lets a reference be returned when there is no document. Otherwise the reference belongs to the
  // current document and should not be kept across a navigation.
  static const std::vector<std::shared_ptr<IBrowserElement>> none;
  return m_document ? m_document->m_elements : none;
}

bool CTestBrowserEngine::ClearCaches(std::function<void()> done) {
  if (m_refusesCacheClears) return false;
  m_cacheClears.push_back(std::move(done));
  return true;
}

void CTestBrowserEngine::FinishCacheClears() {
  std::vector<std::function<void()>> finished;
  // Swapping first lets a completion call ClearCaches again: its request joins the emptied list
  // and waits for the next call, without disturbing this loop.
  finished.swap(m_cacheClears);
  for (auto& done : finished) done();
}

bool CTestBrowserEngine::PageTabsOut(bool forward) {
  if (m_host && m_host->PageFocusLeaves(forward)) return true;
  // Leaving forward past the last element wraps to the first, so forward is also the "first"
  // argument.
  FocusPageEdge(forward);
  return false;
}
