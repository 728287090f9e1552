#include "platform/headless/test_browser_engine.h"

#include "platform/wnd.h"

class CTestBrowserDocument : public IBrowserDocument {
 public:
  CTestBrowserDocument(std::u16string url, const TestPage& page) : url_(std::move(url)), page_(page) {
    for (const TestPage::Element& element : page.elements) {
      elements_.push_back(std::make_shared<CTestBrowserElement>(element));
    }
    for (const std::u16string& name : page.ownScriptNames) names_.emplace_back(name, nullptr);
  }

  std::u16string GetReadyState() override { return readyState_; }
  HRESULT Focus() override { return live_ ? S_OK : E_FAIL; }
  bool GetDocumentMode(double* mode) override {
    if (!page_.hasDocumentMode) return false;
    *mode = page_.documentMode;
    return true;
  }
  std::vector<std::shared_ptr<IBrowserFrame>> GetEmbeddedBrowsers() override {
    return std::vector<std::shared_ptr<IBrowserFrame>>(frames_.begin(), frames_.end());
  }
  std::vector<std::shared_ptr<IBrowserElement>> GetElementsByTagName(
      const std::u16string& tagName) override {
    std::vector<std::shared_ptr<IBrowserElement>> found;
    for (const auto& element : elements_) {
      if (static_cast<CTestBrowserElement*>(element.get())->TagName() == tagName) found.push_back(element);
    }
    return found;
  }
  bool HasScriptName(const std::u16string& name) override { return Find(name) != nullptr; }
  bool PutScriptObject(const std::u16string& name, IScriptDispatch* object) override {
    if (!live_) return false;
    if (auto entry = Find(name)) {
      entry->second = object;
    } else {
      names_.emplace_back(name, object);
    }
    return true;
  }
  void Advise(IBrowserDocumentEvents* sink) override { sink_ = sink; }

  void SetReadyState(const std::u16string& state) {
    readyState_ = state;
    if (live_ && sink_) sink_->OnDocumentReadyStateChange();
  }
  void Detach() {
    live_ = false;
    sink_ = nullptr;
  }
  // The program's object under name, or null (absent, or the page's own).
  IScriptDispatch* ProgramObject(const std::u16string& name) {
    auto entry = Find(name);
    return entry ? entry->second : nullptr;
  }

  std::vector<std::shared_ptr<CTestBrowserFrame>> frames_;
  std::vector<std::shared_ptr<IBrowserElement>> elements_;

 private:
  std::pair<std::u16string, IScriptDispatch*>* Find(const std::u16string& name) {
    for (auto& entry : names_) {
      if (entry.first == name) return &entry;
    }
    return nullptr;
  }

  std::u16string url_;
  TestPage page_;
  std::u16string readyState_ = u"loading";
  std::vector<std::pair<std::u16string, IScriptDispatch*>> names_;
  IBrowserDocumentEvents* sink_ = nullptr;
  bool live_ = true;
};

bool CTestBrowserElement::GetObjectClassId(std::u16string* classId) {
  if (tagName_ != u"object") return false;
  *classId = classId_;
  return true;
}

bool CTestBrowserElement::SetStyleVisibility(const std::u16string& value) {
  visibility_ = value;
  return true;
}

std::shared_ptr<IBrowserDocument> CTestBrowserFrame::GetDocument() { return document_; }

void InstallTestBrowserEngine() {
  SetBrowserEngineFactory([] { return std::make_unique<CTestBrowserEngine>(); });
}

CTestBrowserEngine::CTestBrowserEngine() = default;

CTestBrowserEngine::~CTestBrowserEngine() { Close(); }

HWND CTestBrowserEngine::Create(HWND parent, const RECT& rect, DWORD style, UINT id,
                                IBrowserSite* site, IBrowserEvents* events) {
  if (!site || !events || !windows_.Create(parent, rect, style, id)) return nullptr;
  site_ = site;
  events_ = events;
  DOCHOSTUIINFO info;
  site_->GetHostInfo(&info);
  hostInfo_ = info;
  return windows_.Control();
}

void CTestBrowserEngine::Close() {
  tasks_.clear();
  if (document_) document_->Detach();
  site_ = nullptr;
  events_ = nullptr;
  windows_.Destroy();
}

std::shared_ptr<IBrowserDocument> CTestBrowserEngine::GetDocument() { return document_; }

void CTestBrowserEngine::SetPage(const std::u16string& url, TestPage page) {
  for (auto& entry : pages_) {
    if (entry.first == url) {
      entry.second = std::move(page);
      return;
    }
  }
  pages_.emplace_back(url, std::move(page));
}

TestPage CTestBrowserEngine::PageFor(const std::u16string& url) const {
  for (const auto& entry : pages_) {
    if (entry.first == url) return entry.second;
  }
  return TestPage();
}

void CTestBrowserEngine::Queue(std::function<void()> task) { tasks_.push_back(std::move(task)); }

void CTestBrowserEngine::RunUntilIdle(int limit) {
  for (int step = 0; step < limit && !tasks_.empty(); ++step) {
    auto task = std::move(tasks_.front());
    tasks_.pop_front();
    task();
  }
  if (!tasks_.empty()) overran_ = true;
}

HRESULT CTestBrowserEngine::Navigate2(const std::u16string& url, LONG) {
  if (!events_) return E_FAIL;
  navigateRequests_.push_back(url);
  StartNavigation(url, Kind::Normal, -1);
  return S_OK;
}

HRESULT CTestBrowserEngine::Refresh() {
  if (!events_) return E_FAIL;
  ++refreshRequests_;
  if (currentUrl_.empty()) return S_OK;
  StartNavigation(currentUrl_, Kind::Refresh, -1);
  return S_OK;
}

HRESULT CTestBrowserEngine::GoBack() {
  ++backRequests_;
  return MoveInHistory(-1);
}

HRESULT CTestBrowserEngine::GoForward() {
  ++forwardRequests_;
  return MoveInHistory(1);
}

// A move continues from where a move under way is heading, so a host that
// cancels a move onto one entry and moves again skips that entry.
HRESULT CTestBrowserEngine::MoveInHistory(int step) {
  if (!events_) return E_FAIL;
  int basis = historyTarget_ >= 0 ? historyTarget_ : historyIndex_;
  int target = basis + step;
  if (target < 0 || target >= static_cast<int>(history_.size())) return E_FAIL;
  StartNavigation(history_[target], Kind::History, target);
  return S_OK;
}

void CTestBrowserEngine::PageNavigate(const std::u16string& url) {
  if (events_) StartNavigation(url, Kind::Normal, -1);
}

void CTestBrowserEngine::StartNavigation(const std::u16string& url, Kind kind, int historyTarget) {
  int serial = ++serial_;
  historyTarget_ = kind == Kind::History ? historyTarget : -1;
  Queue([this, serial, url, kind, historyTarget] {
    if (serial != serial_ || !events_) return;
    bool cancel = false;
    events_->BeforeNavigate2(this, url, &cancel);
    if (serial != serial_ || !events_) return;
    if (cancel) {
      historyTarget_ = -1;
      return;
    }
    TestPage page = PageFor(url);
    if (page.errorStatus != 0) {
      bool cancelError = false;
      events_->NavigateError(this, url, page.errorStatus, &cancelError);
      if (serial != serial_ || !events_) return;
      historyTarget_ = -1;
      if (cancelError) return;
      Queue([this, serial, url, kind, historyTarget] {
        Commit(serial, url, kind, historyTarget);
        ownErrorPage_ = true;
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
  if (serial != serial_ || !events_) return;
  if (kind == Kind::Normal) {
    history_.resize(historyIndex_ + 1);
    history_.push_back(url);
    historyIndex_ = static_cast<int>(history_.size()) - 1;
  } else if (kind == Kind::History) {
    historyIndex_ = historyTarget;
  }
  historyTarget_ = -1;
  currentUrl_ = url;
  ownErrorPage_ = false;
  if (document_) document_->Detach();
  document_ = MakeDocument(url);
  frames_.clear();
  for (const std::u16string& frameUrl : PageFor(url).frames) {
    frames_.push_back(std::make_shared<CTestBrowserFrame>(frameUrl));
  }
  document_->frames_ = frames_;
  DOCHOSTUIINFO info;
  site_->GetHostInfo(&info);
  hostInfo_ = info;
  events_->NavigateComplete2(this, url);
  if (serial != serial_ || !events_) return;
  document_->SetReadyState(u"interactive");
  Queue([this, serial] { LoadFrames(serial); });
}

void CTestBrowserEngine::LoadFrames(int serial) {
  if (serial != serial_ || !events_) return;
  std::u16string url = currentUrl_;
  for (const auto& frame : frames_) {
    bool cancel = false;
    events_->BeforeNavigate2(frame.get(), frame->url_, &cancel);
    if (serial != serial_ || !events_) return;
    if (cancel) continue;
    TestPage page = PageFor(frame->url_);
    if (page.errorStatus != 0) {
      bool cancelError = false;
      events_->NavigateError(frame.get(), frame->url_, page.errorStatus, &cancelError);
      if (serial != serial_ || !events_) return;
      continue;
    }
    frame->document_ = MakeDocument(frame->url_);
    events_->NavigateComplete2(frame.get(), frame->url_);
    if (serial != serial_ || !events_) return;
    events_->DocumentComplete(frame.get(), frame->url_);
    if (serial != serial_ || !events_) return;
  }
  Queue([this, serial, url] { Finish(serial, url); });
}

void CTestBrowserEngine::Finish(int serial, const std::u16string& url) {
  if (serial != serial_ || !events_) return;
  auto document = document_;
  document->SetReadyState(u"complete");
  if (serial != serial_ || !events_) return;
  events_->DocumentComplete(this, url);
  if (serial != serial_ || !events_) return;
  events_->TitleChange(PageFor(url).title);
  UpdateCommandStates();
}

void CTestBrowserEngine::UpdateCommandStates() {
  if (!events_) return;
  events_->CommandStateChange(CSC_NAVIGATEBACK, historyIndex_ > 0);
  if (!events_) return;
  events_->CommandStateChange(CSC_NAVIGATEFORWARD,
                              historyIndex_ + 1 < static_cast<int>(history_.size()));
}

HRESULT CTestBrowserEngine::TranslateAccelerator(const MSG* msg) {
  if (!site_) return S_FALSE;
  return site_->TranslateAccelerator(msg) == S_OK ? S_OK : S_FALSE;
}

bool CTestBrowserEngine::PageOpenWindow(const std::u16string& url, DWORD flags) {
  if (!events_) return false;
  bool cancel = false;
  events_->NewWindow3(&cancel, flags, currentUrl_, url);
  if (!cancel) openedWindows_.push_back(url);
  return cancel;
}

bool CTestBrowserEngine::PageCloseWindow() {
  if (!events_) return false;
  bool cancel = false;
  events_->WindowClosing(false, &cancel);
  return cancel;
}

bool CTestBrowserEngine::PressKey(UINT message, UINT virtualKey, LPARAM lParam) {
  MSG msg;
  msg.hwnd = windows_.Server();
  msg.message = message;
  msg.wParam = virtualKey;
  msg.lParam = lParam;
  return !CWnd::WalkPreTranslateTree(GetAncestor(msg.hwnd, GA_ROOT), &msg);
}

bool CTestBrowserEngine::RightClick(POINT screenPoint) {
  return !site_ || site_->ShowContextMenu(CONTEXT_MENU_DEFAULT, screenPoint) != S_OK;
}

void CTestBrowserEngine::PageAlert(const std::u16string& text) {
  LRESULT result = 0;
  if (!site_ || site_->ShowMessage(windows_.Server(), text, kBrowserMessageCaption,
                                   MB_OK | MB_ICONEXCLAMATION, &result) != S_OK) {
    ++ownBoxes_;
  }
}

bool CTestBrowserEngine::PageConfirm(const std::u16string& text) {
  LRESULT result = 0;
  if (!site_ || site_->ShowMessage(windows_.Server(), text, kBrowserMessageCaption,
                                   MB_OKCANCEL | MB_ICONQUESTION, &result) != S_OK) {
    ++ownBoxes_;
    return true;
  }
  return result == IDOK;
}

bool CTestBrowserEngine::PageScriptError() {
  ScriptValue keepRunning;
  if (site_ && site_->Exec(&CGID_DocHostCommandHandler, OLECMDID_SHOWSCRIPTERROR, 0, &keepRunning) == S_OK) {
    auto answer = std::get_if<bool>(&keepRunning);
    if (answer && *answer) return false;
  }
  return true;
}

void CTestBrowserEngine::PageMoveTo(LONG x, LONG y) {
  void* services = nullptr;
  if (site_ && site_->QueryService(IID_IHTMLOMWindowServices, IID_IHTMLOMWindowServices, &services) == S_OK &&
      services) {
    static_cast<IHTMLOMWindowServices*>(services)->moveTo(x, y);
  }
}

void CTestBrowserEngine::PageResizeTo(LONG width, LONG height) {
  void* services = nullptr;
  if (site_ && site_->QueryService(IID_IHTMLOMWindowServices, IID_IHTMLOMWindowServices, &services) == S_OK &&
      services) {
    static_cast<IHTMLOMWindowServices*>(services)->resizeTo(width, height);
  }
}

void CTestBrowserEngine::ReportWindowGeometry(LONG left, LONG top, LONG width, LONG height) {
  if (events_) events_->WindowSetLeft(left);
  if (events_) events_->WindowSetTop(top);
  if (events_) events_->WindowSetWidth(width);
  if (events_) events_->WindowSetHeight(height);
}

void CTestBrowserEngine::ReportResizable(bool resizable) {
  if (events_) events_->WindowSetResizable(resizable);
}

bool CTestBrowserEngine::DropOnPage() { return site_ && site_->GetDropTarget() == E_NOTIMPL; }

bool CTestBrowserEngine::PageSeesProgramObject(const std::u16string& name, int frameIndex) {
  if (!document_ || !policy_.Allows(currentUrl_)) return false;
  if (frameIndex >= 0) {
    if (frameIndex >= static_cast<int>(frames_.size()) || !policy_.Allows(frames_[frameIndex]->url_)) {
      return false;
    }
  }
  return document_->ProgramObject(name) != nullptr;
}

ScriptCallReply CTestBrowserEngine::PageCall(const std::u16string& name, const std::u16string& method,
                                             const std::string& argumentsJson, int frameIndex) {
  if (!PageSeesProgramObject(name, frameIndex)) return ScriptCallFailure(ScriptCallError::UnknownName);
  return CallScriptMethod(*document_->ProgramObject(name), method, argumentsJson);
}

const std::vector<std::shared_ptr<IBrowserElement>>& CTestBrowserEngine::Elements() const {
  static const std::vector<std::shared_ptr<IBrowserElement>> none;
  return document_ ? document_->elements_ : none;
}

bool CTestBrowserEngine::ClearCaches(std::function<void()> done) {
  cacheClears_.push_back(std::move(done));
  return true;
}

void CTestBrowserEngine::FinishCacheClears() {
  std::vector<std::function<void()>> finished;
  finished.swap(cacheClears_);
  for (auto& done : finished) done();
}
