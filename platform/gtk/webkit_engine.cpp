#include "platform/gtk/webkit_engine.h"

#include <gtk/gtk.h>

#include <deque>
#include <map>
#include <set>
#include <unistd.h>
#include <utility>
#include <vector>
#include <memory>

#include "platform/gtk/bridge_channel.h"
#include "platform/gtk/editable_focus.h"
#include "platform/gtk/page_focus_edges.h"
#include "platform/gtk/foreign_frame_input.h"
#include "platform/gtk/key_map.h"
#include "platform/gtk/local_file_drops.h"
#include "platform/gtk/popup_opener.h"
#include "platform/gtk/web_extension_folder.h"
#include "platform/gtk/web_process_groups.h"
#include "platform/gtk/webkit_compat.h"
#include "platform/gtk/webkit_downloads.h"
#include "platform/window/key_pairs.h"
#include "platform/os/private_files.h"
#include "platform/web/scripted_browser_engine.h"
#include "platform/base/text.h"
#include "platform/window/window_internal.h"
#include "platform/framework/wnd.h"

namespace {

constexpr char kEngineWorld[] = "qve-engine";
constexpr char kEngineHandler[] = "qveEngine";
// How the engine world's script hands its reports to ScriptMessage.
constexpr char kEnginePost[] = "function (text) { window.webkit.messageHandlers.qveEngine.postMessage(text); }";
constexpr size_t kRememberedNavigations = 64;

// Null becomes an empty string, because WebKit's getters return null when there is no title, link
// or address.
std::u16string Wide(const char* text) { return text ? Utf8ToUtf16(text) : std::u16string(); }

// Two rules hide the bars, one through the standard property and one through WebKit's
// pseudo-element. The latter needs both sizes: width for the vertical bar, height for the
// horizontal one.
constexpr char kNoScrollBarsSheet[] =
    "html { scrollbar-width: none !important; }"
    "::-webkit-scrollbar { width: 0 !important; height: 0 !important; }";

// How long a bridge request of a main frame waits for the program to have
// taken in the document it comes from.
constexpr guint kBridgeParkingMs = 3000;

std::string ExecutableFolder() {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "";
  std::string folder(path, static_cast<std::size_t>(n));
  return folder.substr(0, folder.rfind('/') + 1);
}

// The web-process extension: beside the executable in the build tree, under
// lib/ in the installed one; checked once, at start.
const WebExtensionFolder& CheckedExtensionFolder() {
  static const WebExtensionFolder checked = [] {
    const std::string executable = ExecutableFolder();
    for (const std::string& folder : {executable + "web-extensions", executable + QVE_WEB_EXTENSION_FROM_BIN}) {
      if (g_file_test((folder + "/" QVE_WEB_EXTENSION_FILE).c_str(), G_FILE_TEST_EXISTS)) {
        return CheckWebExtensionFolder(folder, QVE_WEB_EXTENSION_FILE);
      }
    }
    return WebExtensionFolder{"", "the web-process extension " QVE_WEB_EXTENSION_FILE " is missing"};
  }();
  return checked;
}

// Each web process loads the extension, which reaches the bridge channel
// with its address and token; without either, pages get no program objects.
void InitializeWebExtensions(WebKitWebContext* context, gpointer) {
  const std::string& folder = CheckedExtensionFolder().path;
  CBridgeChannel* channel = CBridgeChannel::Instance();
  if (folder.empty() || !channel) {
    g_warning("The bridge is off, pages get no program objects: %s",
              folder.empty() ? CheckedExtensionFolder().refusal.c_str() : "its channel is missing");
    return;
  }
  webkit_web_context_set_web_extensions_directory(context, folder.c_str());
  webkit_web_context_set_web_extensions_initialization_user_data(
      context, g_variant_new("(ss)", channel->Address().c_str(), channel->Token().c_str()));
}

// The web context over this client's store, or over memory when it has
// none.
WebKitWebContext* MakeContext() {
  std::string data = BrowserDataDirectory();
  std::string cache = BrowserCacheDirectory();
  if (data.empty()) {
    WebKitWebsiteDataManager* memory = webkit_website_data_manager_new_ephemeral();
    WebKitWebContext* made = webkit_web_context_new_with_website_data_manager(memory);
    g_object_unref(memory);
    return made;
  }
  WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
  WebKitWebContext* made = webkit_web_context_new_with_website_data_manager(manager);
  g_object_unref(manager);
  webkit_cookie_manager_set_persistent_storage(webkit_web_context_get_cookie_manager(made),
                                               (data + "/cookies.sqlite").c_str(),
                                               WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  return made;
}

void TellDownloadRefused(WebKitWebView* view, const char* url);

// One web context for every view, so cookies and cache are shared by all
// windows and kept between runs in this client's own store.
WebKitWebContext* SharedContext() {
  static WebKitWebContext* context = [] {
    ApplyWebKitRendererWorkaround();
    // The web processes inherit the mask: what they write is the user's only.
    MakeNewFilesPrivate();
    WebKitWebContext* shared = MakeContext();
    g_signal_connect(shared, "initialize-web-extensions", G_CALLBACK(InitializeWebExtensions), nullptr);
    RefuseDownloads(shared, TellDownloadRefused);
    return shared;
  }();
  return context;
}

// A view related to `related` (sharing its process), or of the shared
// context when there is none. WebKit's script engine keeps global objects
// it makes while building a view until the process ends; the leak checker
// of the sanitizer build knows them by this frame (tests/lsan.supp).
WebKitWebView* NewWebView(WebKitWebView* related, WebKitUserContentManager* content) {
  return WEBKIT_WEB_VIEW(related ? g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related, "user-content-manager",
                                                content, nullptr)
                                 : g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", SharedContext(),
                                                "user-content-manager", content, nullptr));
}

// The view of WarmUpWebKit, held until the first view of an engine has
// started its first load in the same page process.
WebKitWebView*& SpareView() {
  static WebKitWebView* spare = nullptr;
  return spare;
}

void DropSpareView() {
  WebKitWebView*& spare = SpareView();
  if (!spare) return;
  gtk_widget_destroy(GTK_WIDGET(spare));
  g_object_unref(spare);
  spare = nullptr;
}

// The navigation status of a load failure; false for failures that are no
// error of the page (a load cancelled or refused by the engine itself).
bool NavigationStatus(const GError* error, LONG* status) {
  // Ignoring a response in DecidePolicy comes back as a policy error. Reporting it would tell the
  // host of a failure it asked for itself. The status is left untouched in these cases.
  if ((error->domain == WEBKIT_NETWORK_ERROR && error->code == WEBKIT_NETWORK_ERROR_CANCELLED) ||
      (error->domain == G_IO_ERROR && error->code == G_IO_ERROR_CANCELLED) ||
      error->domain == WEBKIT_POLICY_ERROR) {
    return false;
  }
  *status = INET_E_DOWNLOAD_FAILURE;
  // The general download failure set above stands for whatever the branches below do not
  // recognise.
  if (error->domain == G_RESOLVER_ERROR) {
    *status = INET_E_RESOURCE_NOT_FOUND;
  } else if (error->domain == G_IO_ERROR) {
    switch (error->code) {
      case G_IO_ERROR_CONNECTION_REFUSED:
      case G_IO_ERROR_HOST_UNREACHABLE:
      case G_IO_ERROR_NETWORK_UNREACHABLE:
      case G_IO_ERROR_HOST_NOT_FOUND:
        *status = INET_E_RESOURCE_NOT_FOUND;
        break;
      case G_IO_ERROR_NOT_FOUND:
        *status = INET_E_OBJECT_NOT_FOUND;
        break;
      case G_IO_ERROR_TIMED_OUT:
        *status = INET_E_CONNECTION_TIMEOUT;
        break;
      default:
        break;
    }
  } else if (error->domain == WEBKIT_NETWORK_ERROR && error->code == WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST) {
    *status = INET_E_OBJECT_NOT_FOUND;
  } else if (error->domain == G_TLS_ERROR) {
    *status = INET_E_INVALID_CERTIFICATE;
  }
  return true;
}

// New-window flags from what WebKit tells of the request: who asked and
// with which modifier or button.
DWORD NewWindowFlags(WebKitNavigationAction* action) {
  // Flags can combine: a Ctrl+Shift click by the user sets all three. The middle button, number 2,
  // counts like Ctrl.
  DWORD flags = 0;
  if (webkit_navigation_action_is_user_gesture(action)) flags |= NWMF_USERINITED;
  guint modifiers = webkit_navigation_action_get_modifiers(action);
  if (modifiers & GDK_SHIFT_MASK) flags |= NWMF_FORCEWINDOW;
  if ((modifiers & GDK_CONTROL_MASK) || webkit_navigation_action_get_mouse_button(action) == 2) {
    flags |= NWMF_FORCETAB;
  }
  return flags;
}

// Writes one entry of the core's key state: bit 0x80 means down, and the toggle bit 0x01 is kept.
// An entry of 0x01 becomes 0x81 on a press and 0x01 again on release. The mask keeps the index
// within 0 to 255.
void SetCoreKey(UINT virtualKey, bool down) {
  BYTE& state = wincore::core().keyState[virtualKey & 0xFF];
  state = static_cast<BYTE>((state & 0x01) | (down ? 0x80 : 0));
}

class CWebKitEngine : public CScriptedBrowserEngine {
 public:
  // May follow an earlier Close by the host; the null tests there allow for a second run.
  ~CWebKitEngine() override { Close(); }

  HWND Create(HWND parent, const RECT& rect, DWORD style, UINT id, IBrowserEngineHost* host) override;
  HWND ControlWindow() override { return m_windows.Control(); }
  void Close() override;
  bool Navigate(const std::u16string& url) override;
  bool Reload() override;
  bool MoveInHistory(HistoryMove move) override;
  bool ClearCaches(std::function<void()> done) override;
  void SetPageView(double zoom, bool muted) override {
    m_zoom = zoom;
    ApplyZoom();
    if (m_view) webkit_web_view_set_is_muted(m_view, muted);
  }
  // In the engine's world, where page script cannot replace the call.
  void ExitPageFullScreen() override {
    RunInEngineWorldImpl("if (document.fullscreenElement) document.exitFullscreen();");
  }
  bool EditableHasFocus() const override { return m_editable.Editable(); }
  void FocusPageEdge(bool first) override { RunInEngineWorldImpl(CPageFocusEdges::FocusEdgeScript(first)); }

 private:
  void RunInEngineWorldImpl(const std::string& script) override {
    if (m_view) webkit_web_view_evaluate_javascript(m_view, script.c_str(), -1, kEngineWorld, nullptr, nullptr, nullptr, nullptr);
  }
  std::u16string CurrentUrlImpl() const override { return CurrentUri(); }
  void ScriptAccessPolicyChangedImpl() override {
    if (m_content) InstallScripts();
  }

  std::u16string CurrentUri() const { return Wide(m_view ? webkit_web_view_get_uri(m_view) : nullptr); }
  void InstallScripts();
  void AnswerBridge(const BridgeRequest& request, const CBridgeReply& reply);
  void AnswerParkedBridgeRequests();
  static void BridgeRequestArrived(const BridgeRequest& request, const CBridgeReply& reply);
  void ApplyHostFlags();
  void ApplyZoom();
  std::shared_ptr<IBrowserFrame> FrameFor(const std::string& uri, bool* cancelled);

  static void LoadChanged(WebKitWebView*, WebKitLoadEvent event, CWebKitEngine* self);
  static gboolean LoadFailed(WebKitWebView*, WebKitLoadEvent, const char* uri, GError* error, CWebKitEngine* self);
  static gboolean DecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                               CWebKitEngine* self);
  static void ResourceLoadStarted(WebKitWebView* view, WebKitWebResource* resource, WebKitURIRequest*,
                                  CWebKitEngine* self);
  static void ResourceFailed(WebKitWebResource* resource, GError* error, WebKitWebView* view);
  static GtkWidget* CreateWindow(WebKitWebView*, WebKitNavigationAction* action, CWebKitEngine* self);
  static void CloseRequested(WebKitWebView*, CWebKitEngine* self);
  static void WebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, CWebKitEngine* self);
  static void TitleChanged(GObject*, GParamSpec*, CWebKitEngine* self);
  static void MouseTargetChanged(WebKitWebView*, WebKitHitTestResult* hit, guint, CWebKitEngine* self);
  static gboolean ContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent* event, WebKitHitTestResult* hit,
                              CWebKitEngine* self);
  static gboolean ScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, CWebKitEngine* self);
  static gboolean RefusePrint(WebKitWebView*, WebKitPrintOperation*, CWebKitEngine* self);
  bool RefusesFileNavigation(const char* uri);
  friend void TellDownloadRefused(WebKitWebView* view, const char* url);
  static gboolean KeyEvent(GtkWidget*, GdkEventKey* event, CWebKitEngine* self);
  static gboolean FocusOut(GtkWidget*, GdkEvent*, CWebKitEngine* self);
  static gboolean EnterFullScreen(WebKitWebView*, CWebKitEngine* self);
  static gboolean LeaveFullScreen(WebKitWebView*, CWebKitEngine* self);
  static gboolean ScrollEvent(GtkWidget*, GdkEventScroll* event, CWebKitEngine* self);
  static void HistoryChanged(WebKitBackForwardList*, WebKitBackForwardListItem*, gpointer, CWebKitEngine* self);
  static void GeometryChanged(GObject*, GParamSpec*, CWebKitEngine* self);
  static void TextScaleChanged(GObject*, GParamSpec*, CWebKitEngine* self) { self->ApplyZoom(); }
  static void ScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, CWebKitEngine* self);
  static gboolean RefuseDragMotion(GtkWidget*, GdkDragContext* context, gint, gint, guint time, CWebKitEngine*);
  static gboolean RefuseDrop(GtkWidget*, GdkDragContext* context, gint, gint, guint time, CWebKitEngine*);
  static void RefuseDroppedFile(void* self, const std::string& uri);

  BrowserControlWindows m_windows;
  WebKitWebView* m_view = nullptr;
  WebKitUserContentManager* m_content = nullptr;
  DWORD m_appliedHostFlags = 0;
  double m_zoom = 1.0;  // the host's, before the desktop's text scale

  unsigned m_requests = 0;            // navigations the host asked for
  std::string m_refusedMainUrl;       // a cancelled top-level load, refused at its response
  bool m_mainLoadFailed = false;
  std::deque<std::string> m_navigationUrls;  // recent navigation actions, to tell frame documents
  struct FrameLoad {
    std::shared_ptr<IBrowserFrame> frame;
    bool cancelled = false;
  };
  std::map<std::string, FrameLoad> m_frameLoads;
  GdkRectangle m_geometry{0, 0, 0, 0};
  // Requests of a main frame whose document the program has not taken in
  // yet: answered once it has, or when they have waited long enough.
  struct ParkedRequest {
    BridgeRequest request;
    CBridgeReply reply;
    guint timer;
  };
  std::vector<ParkedRequest> m_parked;
  std::string m_committedUrl;  // the top document the host last took in
  CForeignFrameInput m_input;
  CEditableFocus m_editable;
  CPageFocusEdges m_focusEdges;
  KeyPairs m_keys;
  CLocalFileDrops m_localFileDrops;
  bool m_keptDocument = false;  // the engine refused a top load, the document stays
  // A page's own popup, built for its window.open: WebKit loads its first
  // page, not the host.
  bool m_openerLoadsFirstPage = false;
  bool m_openerNavigatesFirst = false;
  std::set<std::string> m_hostFileUrls;  // the only local files a view shows: those the host asked for
};

// The engines by their views' page ids, for the bridge channel's requests.
std::map<guint64, CWebKitEngine*>& EnginesByPage() {
  static std::map<guint64, CWebKitEngine*> engines;
  return engines;
}

HWND CWebKitEngine::Create(HWND parent, const RECT& rect, DWORD style, UINT id, IBrowserEngineHost* host) {
  if (!host || !m_windows.Create(parent, rect, style, id)) return nullptr;
  m_host = host;

  m_content = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler_in_world(m_content, kEngineHandler, kEngineWorld);
  g_signal_connect(m_content, "script-message-received::qveEngine", G_CALLBACK(ScriptMessage), this);
  m_input.Attach(m_content, kEngineWorld);
  m_editable.Attach(m_content, kEngineWorld);
  // A host that does not take the focus out of the page leaves it going
  // round the page, as Tab does in a browser.
  m_focusEdges.Attach(m_content, kEngineWorld, [this](bool forward) {
    if (!m_host || !m_host->PageFocusLeaves(forward)) FocusPageEdge(forward);
  });
  // A browser window's views share its page process (web_process_groups.h);
  // the first view of all takes the one started ahead. A page's own popup
  // runs in its opener's process and is counted in the opener's group, so
  // the opener is not taken for that process's last view.
  CWebProcessGroups& groups = CWebProcessGroups::Instance();
  WebKitWebView* opener = CPopupOpener::Instance().TakeOpener();
  const HWND group = opener ? groups.GroupOfView(opener) : CWebProcessGroups::GroupOf(parent);
  WebKitWebView* related = opener ? opener : groups.MemberOf(group);
  if (!related && groups.Empty()) related = SpareView();
  m_view = NewWebView(related, m_content);
  groups.Join(m_view, group);
  if (opener) {
    CPopupOpener::Instance().Built(m_view);
    m_openerLoadsFirstPage = true;
    m_openerNavigatesFirst = true;
  }
  g_object_ref_sink(m_view);
  g_object_set_data(G_OBJECT(m_view), "qve-engine", this);
  EnginesByPage()[webkit_web_view_get_page_id(m_view)] = this;
  if (CBridgeChannel* channel = CBridgeChannel::Instance()) channel->SetHandler(BridgeRequestArrived);
  WebKitSettings* settings = webkit_web_view_get_settings(m_view);
  // History moves must reach the response check, which a page restored
  // from the page cache would pass by.
  webkit_settings_set_enable_page_cache(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, TRUE);
  // Each view has settings of its own: whether its pages may go to the
  // full screen is its host's.
  webkit_settings_set_enable_fullscreen(settings, m_host->PageFullScreenAllowed());

  g_signal_connect(m_view, "load-changed", G_CALLBACK(LoadChanged), this);
  g_signal_connect(m_view, "load-failed", G_CALLBACK(LoadFailed), this);
  g_signal_connect(m_view, "decide-policy", G_CALLBACK(DecidePolicy), this);
  g_signal_connect(m_view, "resource-load-started", G_CALLBACK(ResourceLoadStarted), this);
  g_signal_connect(m_view, "create", G_CALLBACK(CreateWindow), this);
  g_signal_connect(m_view, "close", G_CALLBACK(CloseRequested), this);
  g_signal_connect(m_view, "web-process-terminated", G_CALLBACK(WebProcessTerminated), this);
  g_signal_connect(m_view, "notify::title", G_CALLBACK(TitleChanged), this);
  g_signal_connect(m_view, "mouse-target-changed", G_CALLBACK(MouseTargetChanged), this);
  g_signal_connect(m_view, "context-menu", G_CALLBACK(ContextMenu), this);
  g_signal_connect(m_view, "script-dialog", G_CALLBACK(ScriptDialog), this);
  g_signal_connect(m_view, "print", G_CALLBACK(RefusePrint), this);
  g_signal_connect(m_view, "key-press-event", G_CALLBACK(KeyEvent), this);
  g_signal_connect(m_view, "key-release-event", G_CALLBACK(KeyEvent), this);
  g_signal_connect(m_view, "focus-out-event", G_CALLBACK(FocusOut), this);
  g_signal_connect(m_view, "enter-fullscreen", G_CALLBACK(EnterFullScreen), this);
  g_signal_connect(m_view, "leave-fullscreen", G_CALLBACK(LeaveFullScreen), this);
  g_signal_connect(m_view, "scroll-event", G_CALLBACK(ScrollEvent), this);
  g_signal_connect(webkit_web_view_get_back_forward_list(m_view), "changed", G_CALLBACK(HistoryChanged), this);
  g_signal_connect(webkit_web_view_get_window_properties(m_view), "notify::geometry", G_CALLBACK(GeometryChanged),
                   this);
  g_signal_connect(gdk_screen_get_default(), "notify::resolution", G_CALLBACK(TextScaleChanged), this);
  if (!m_host->AllowDrops()) {
    g_signal_connect(m_view, "drag-motion", G_CALLBACK(RefuseDragMotion), this);
    g_signal_connect(m_view, "drag-drop", G_CALLBACK(RefuseDrop), this);
  } else {
    m_localFileDrops.Attach(GTK_WIDGET(m_view), RefuseDroppedFile, this);
  }

  InstallScripts();
  ApplyHostFlags();
  ApplyZoom();
  SetWindowNativeWidget(m_windows.Server(), m_view);
  return m_windows.Control();
}

void CWebKitEngine::Close() {
  m_host = nullptr;
  EndDocument();
  m_committedUrl.clear();
  AnswerParkedBridgeRequests();
  // Nothing else runs in the page process of its group's last view.
  const bool lastInItsProcess = m_view && CWebProcessGroups::Instance().Leave(m_view) && !SpareView();
  if (m_view) {
    EnginesByPage().erase(webkit_web_view_get_page_id(m_view));
    g_object_set_data(G_OBJECT(m_view), "qve-engine", nullptr);
    g_signal_handlers_disconnect_by_data(m_view, this);
    m_localFileDrops.Detach(GTK_WIDGET(m_view));
    g_signal_handlers_disconnect_by_data(webkit_web_view_get_back_forward_list(m_view), this);
    g_signal_handlers_disconnect_by_data(webkit_web_view_get_window_properties(m_view), this);
    g_signal_handlers_disconnect_by_data(gdk_screen_get_default(), this);
    if (m_windows.Server()) SetWindowNativeWidget(m_windows.Server(), nullptr);
  }
  if (m_content) {
    g_signal_handlers_disconnect_by_data(m_content, this);
    m_input.Detach(m_content);
    m_editable.Detach(m_content);
    m_focusEdges.Detach(m_content);
  }
  m_windows.Destroy();
  if (m_view) {
    // Ended at once: a page caught in an endless loop would hold its
    // process, and its memory, for seconds after the view went.
    if (lastInItsProcess) webkit_web_view_terminate_web_process(m_view);
    gtk_widget_destroy(GTK_WIDGET(m_view));
    g_object_unref(m_view);
    m_view = nullptr;
  }
  if (m_content) {
    g_object_unref(m_content);
    m_content = nullptr;
  }
}

bool CWebKitEngine::Navigate(const std::u16string& url) {
  if (!m_view) return false;
  ++m_requests;
  // The host's first navigation of a page's own popup is the page WebKit
  // loads into it already; loading it again would start the page twice.
  if (std::exchange(m_openerLoadsFirstPage, false)) return true;
  std::string uri = Utf16ToUtf8(url);
  if (g_strcmp0(g_uri_peek_scheme(uri.c_str()), "file") == 0) m_hostFileUrls.insert(uri);
  webkit_web_view_load_uri(m_view, uri.c_str());
  return true;
}

bool CWebKitEngine::Reload() {
  if (!m_view) return false;
  ++m_requests;
  webkit_web_view_reload(m_view);
  return true;
}

// WebKit moves its current history entry when a move starts, so a move
// made while another is starting continues from where that one heads.
bool CWebKitEngine::MoveInHistory(HistoryMove move) {
  const bool back = move == HistoryMove::kBack;
  if (!m_view || !(back ? webkit_web_view_can_go_back(m_view) : webkit_web_view_can_go_forward(m_view))) return false;
  ++m_requests;
  if (back) {
    webkit_web_view_go_back(m_view);
  } else {
    webkit_web_view_go_forward(m_view);
  }
  return true;
}

void CWebKitEngine::InstallScripts() {
  webkit_user_content_manager_remove_all_scripts(m_content);
  std::string engineScript = EngineWorldScript(kEnginePost);
  WebKitUserScript* engine = webkit_user_script_new_for_world(
      engineScript.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
      kEngineWorld, nullptr, nullptr);
  webkit_user_content_manager_add_script(m_content, engine);
  webkit_user_script_unref(engine);
  m_input.AddScripts(m_content, kEngineWorld);
  m_editable.AddScripts(m_content, kEngineWorld);
  m_focusEdges.AddScripts(m_content, kEngineWorld);
}

void CWebKitEngine::BridgeRequestArrived(const BridgeRequest& request, const CBridgeReply& reply) {
  auto it = EnginesByPage().find(request.page);
  if (it == EnginesByPage().end()) {
    reply.Send("null");
    return;
  }
  it->second->AnswerBridge(request, reply);
}

// A main frame asks as its document begins, which may be before the
// program has heard that the document committed: an admitted page's
// request then waits for that, briefly. Everything else is answered now.
void CWebKitEngine::AnswerBridge(const BridgeRequest& request, const CBridgeReply& reply) {
  if (request.mainFrame && request.frameUrl != m_committedUrl && AdmitsPage(Utf8ToUtf16(request.frameUrl))) {
    guint timer = g_timeout_add(kBridgeParkingMs, [](gpointer self) {
      auto* engine = static_cast<CWebKitEngine*>(self);
      engine->AnswerParkedBridgeRequests();
      return gboolean(G_SOURCE_REMOVE);
    }, this);
    m_parked.push_back({request, reply, timer});
    return;
  }
  reply.Send(AnswerBridgeCall(request.mainFrame, Utf8ToUtf16(request.frameUrl), request.call));
}

void CWebKitEngine::AnswerParkedBridgeRequests() {
  std::vector<ParkedRequest> parked;
  parked.swap(m_parked);
  for (const ParkedRequest& entry : parked) {
    g_source_remove(entry.timer);
    entry.reply.Send(
        AnswerBridgeCall(entry.request.mainFrame, Utf8ToUtf16(entry.request.frameUrl), entry.request.call));
  }
}

// The host's UI flags in WebKit's terms: "no scroll bars" and whether the
// page follows the desktop's text scale.
void CWebKitEngine::ApplyHostFlags() {
  if (!m_host) return;
  const DWORD flags = m_host->HostUiFlags();
  bool hide = (flags & DOCHOSTUIFLAG_SCROLL_NO) != 0;
  bool hidden = (m_appliedHostFlags & DOCHOSTUIFLAG_SCROLL_NO) != 0;
  const bool scaledBefore = (m_appliedHostFlags & DOCHOSTUIFLAG_DPI_AWARE) != 0;
  m_appliedHostFlags = flags;
  if (scaledBefore != ((flags & DOCHOSTUIFLAG_DPI_AWARE) != 0)) ApplyZoom();
  if (!m_content || hide == hidden) return;
  webkit_user_content_manager_remove_all_style_sheets(m_content);
  if (hide) {
    WebKitUserStyleSheet* sheet = webkit_user_style_sheet_new(
        kNoScrollBarsSheet, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
    webkit_user_content_manager_add_style_sheet(m_content, sheet);
    webkit_user_style_sheet_unref(sheet);
  }
}

// WebKit draws every page at the screen's resolution over 96 dpi (the
// desktop's text scale, GDK_DPI_SCALE): for a host that is not DPI aware
// the zoom takes that back, so the page keeps its own size.
void CWebKitEngine::ApplyZoom() {
  if (!m_view) return;
  double zoom = m_zoom;
  const double dpi = gdk_screen_get_resolution(gdk_screen_get_default());
  if (!(m_appliedHostFlags & DOCHOSTUIFLAG_DPI_AWARE) && dpi > 0) zoom *= 96.0 / dpi;
  webkit_web_view_set_zoom_level(m_view, zoom);
}

std::shared_ptr<IBrowserFrame> CWebKitEngine::FrameFor(const std::string& uri, bool* cancelled) {
  auto it = m_frameLoads.find(uri);
  if (it == m_frameLoads.end()) {
    FrameLoad load;
    load.frame = std::make_shared<CReportedFrame>(nullptr);
    it = m_frameLoads.emplace(uri, load).first;
    std::shared_ptr<IBrowserFrame> frame = load.frame;
    const bool cancel = m_host && !m_host->AllowNavigation(frame.get(), Utf8ToUtf16(uri));
    auto again = m_frameLoads.find(uri);
    if (again == m_frameLoads.end()) {
      *cancelled = cancel;
      return frame;
    }
    again->second.cancelled = cancel;
    it = again;
  }
  *cancelled = it->second.cancelled;
  return it->second.frame;
}

void CWebKitEngine::LoadChanged(WebKitWebView*, WebKitLoadEvent event, CWebKitEngine* self) {
  // The page is in the process now and keeps it.
  DropSpareView();
  if (!self->m_host) return;
  std::u16string uri = self->CurrentUri();
  switch (event) {
    case WEBKIT_LOAD_STARTED: {
      self->m_mainLoadFailed = false;
      self->m_keptDocument = false;
      self->m_refusedMainUrl.clear();
      unsigned before = self->m_requests;
      const bool cancel = !self->m_host->AllowNavigation(nullptr, uri);
      if (!self->m_view || !cancel) return;
      self->m_refusedMainUrl = Utf16ToUtf8(uri);
      // A navigation the host started meanwhile replaces this one by itself.
      if (self->m_requests == before) webkit_web_view_stop_loading(self->m_view);
      return;
    }
    case WEBKIT_LOAD_COMMITTED: {
      self->m_refusedMainUrl.clear();
      self->m_frameLoads.clear();
      self->m_input.DocumentCommitted();
      self->m_editable.DocumentCommitted();
      self->BeginDocument();
      self->ApplyHostFlags();
      if (self->m_host) self->m_host->DocumentCommitted(nullptr, uri);
      self->m_committedUrl = Utf16ToUtf8(self->CurrentUri());
      self->AnswerParkedBridgeRequests();
      return;
    }
    case WEBKIT_LOAD_FINISHED:
      if (!self->m_mainLoadFailed) self->m_host->DocumentLoaded(nullptr, uri);
      return;
    case WEBKIT_LOAD_REDIRECTED:
      return;
  }
}

gboolean CWebKitEngine::LoadFailed(WebKitWebView*, WebKitLoadEvent, const char* uri, GError* error,
                                   CWebKitEngine* self) {
  self->m_mainLoadFailed = true;
  if (self->m_keptDocument) {
    // The host let go of its document when the refused load started: the
    // page it had is still shown, it takes it in again.
    self->m_keptDocument = false;
    if (self->m_host && !self->m_committedUrl.empty()) {
      self->m_host->DocumentCommitted(nullptr, Utf8ToUtf16(self->m_committedUrl));
    }
    return FALSE;
  }
  LONG status = 0;
  if (!self->m_host || !NavigationStatus(error, &status)) return FALSE;
  return self->m_host->LoadFailed(nullptr, Wide(uri), status) ? TRUE : FALSE;
}

void CWebKitEngine::WebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                         CWebKitEngine* self) {
  // The document's reports and bridge calls came from the process that
  // ended; what answers next comes with the next page.
  self->EndDocument();
  if (!self->m_host) return;
  switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED:
      self->m_host->PageProcessEnded(u"crashed");
      break;
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
      self->m_host->PageProcessEnded(u"out of memory");
      break;
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API:
      self->m_host->PageProcessEnded(u"ended by the program");
      break;
  }
}

gboolean CWebKitEngine::DecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                     CWebKitEngine* self) {
  if (!self->m_host) return FALSE;
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      WebKitNavigationAction* action =
          webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
      if (self->RefusesFileNavigation(uri)) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
      }
      // The first page of a page's own popup is its opener's request, with
      // the gesture of a click in the opener: no frame of the popup moved it.
      const bool opener = std::exchange(self->m_openerNavigatesFirst, false);
      self->m_input.NoteNavigationAction(uri, webkit_navigation_action_is_user_gesture(action) && !opener,
                                         webkit_navigation_action_is_redirect(action));
      self->m_navigationUrls.push_back(uri);
      if (self->m_navigationUrls.size() > kRememberedNavigations) self->m_navigationUrls.pop_front();
      return FALSE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION: {
      WebKitNavigationAction* action =
          webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      std::u16string url = Wide(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
      self->m_host->AllowNewWindow(url, NewWindowFlags(action));
      // Whatever the rules decided, the browser opens no window of its own.
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
      auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
      std::string uri = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
      if (IsDownloadResponse(response)) {
        self->m_host->Refused(BrowserRefusal::kDownload, Utf8ToUtf16(uri));
        if (webkit_response_policy_decision_is_main_frame_main_resource(response)) self->m_keptDocument = true;
        webkit_policy_decision_ignore(decision);
        return TRUE;
      }
      guint status = webkit_uri_response_get_status_code(webkit_response_policy_decision_get_response(response));
      bool cancel = false;
      IBrowserFrame* frame = nullptr;
      std::shared_ptr<IBrowserFrame> frameHolder;
      if (webkit_response_policy_decision_is_main_frame_main_resource(response)) {
        if (!self->m_refusedMainUrl.empty() && uri == self->m_refusedMainUrl) cancel = true;
        if (self->m_input.TakeForeignTopResponse(uri)) {
          self->m_host->Refused(BrowserRefusal::kForeignTopNavigation, Utf8ToUtf16(uri));
          self->m_keptDocument = true;
          cancel = true;
        }
      } else {
        frameHolder = self->FrameFor(uri, &cancel);
        frame = frameHolder.get();
      }
      if (!cancel && status >= 400 && self->m_host) {
        cancel = self->m_host->LoadFailed(frame, Utf8ToUtf16(uri), static_cast<LONG>(status));
      }
      if (!cancel) return FALSE;
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// A request whose URL a navigation action named, and which is not the top
// document's, is a frame's document: its start is that frame's
// before-navigate, its failure the frame's navigate-error.
void CWebKitEngine::ResourceLoadStarted(WebKitWebView* view, WebKitWebResource* resource, WebKitURIRequest*,
                                        CWebKitEngine* self) {
  if (!self->m_host || resource == webkit_web_view_get_main_resource(view)) return;
  std::string uri = webkit_web_resource_get_uri(resource);
  for (auto it = self->m_navigationUrls.begin(); it != self->m_navigationUrls.end(); ++it) {
    if (*it != uri) continue;
    self->m_navigationUrls.erase(it);
    bool cancelled = false;
    self->FrameFor(uri, &cancelled);
    g_signal_connect_object(resource, "failed", G_CALLBACK(ResourceFailed), view, G_CONNECT_DEFAULT);
    return;
  }
}

void CWebKitEngine::ResourceFailed(WebKitWebResource* resource, GError* error, WebKitWebView* view) {
  auto* self = static_cast<CWebKitEngine*>(g_object_get_data(G_OBJECT(view), "qve-engine"));
  LONG status = 0;
  if (!self || !self->m_host || !NavigationStatus(error, &status)) return;
  std::string uri = webkit_web_resource_get_uri(resource);
  auto it = self->m_frameLoads.find(uri);
  if (it == self->m_frameLoads.end()) return;
  std::shared_ptr<IBrowserFrame> frame = it->second.frame;
  self->m_host->LoadFailed(frame.get(), Utf8ToUtf16(uri), status);
}

// Every window of the program is one of its own skinned windows: a request
// the rules leave to the browser (a forced window, a javascript: URL, one
// the owner did not take) opens nothing, so no plain window can outlive
// the window whose page asked for it. A skinned window the host opens for
// the request holds the page's own popup (popup_opener.h).
GtkWidget* CWebKitEngine::CreateWindow(WebKitWebView* view, WebKitNavigationAction* action, CWebKitEngine* self) {
  if (!self->m_host) return nullptr;
  std::u16string url = Wide(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
  CPopupOpener::Instance().Begin(view);
  self->m_host->AllowNewWindow(url, NewWindowFlags(action));
  WebKitWebView* popup = CPopupOpener::Instance().End();
  return popup ? GTK_WIDGET(popup) : nullptr;
}

void CWebKitEngine::CloseRequested(WebKitWebView*, CWebKitEngine* self) {
  if (self->m_host) self->m_host->AllowClose();
}

void CWebKitEngine::TitleChanged(GObject*, GParamSpec*, CWebKitEngine* self) {
  if (self->m_host) self->m_host->TitleChanged(Wide(webkit_web_view_get_title(self->m_view)));
}

void CWebKitEngine::MouseTargetChanged(WebKitWebView*, WebKitHitTestResult* hit, guint, CWebKitEngine* self) {
  if (!self->m_host) return;
  const char* link = webkit_hit_test_result_context_is_link(hit) ? webkit_hit_test_result_get_link_uri(hit) : nullptr;
  self->m_host->StatusTextChanged(Wide(link));
}

gboolean CWebKitEngine::ContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent* event, WebKitHitTestResult* hit,
                                    CWebKitEngine* self) {
  if (!self->m_host) return FALSE;
  ContextMenuKind kind = ContextMenuKind::kDefault;
  if (webkit_hit_test_result_context_is_link(hit)) {
    kind = ContextMenuKind::kAnchor;
  } else if (webkit_hit_test_result_context_is_image(hit)) {
    kind = ContextMenuKind::kImage;
  } else if (webkit_hit_test_result_context_is_editable(hit)) {
    kind = ContextMenuKind::kControl;
  } else if (webkit_hit_test_result_context_is_selection(hit)) {
    kind = ContextMenuKind::kTextSelect;
  }
  gdouble x = 0, y = 0;
  if (event) gdk_event_get_root_coords(event, &x, &y);
  POINT point{static_cast<LONG>(x), static_cast<LONG>(y)};
  return self->m_host->AllowEngineMenu(kind, point) ? FALSE : TRUE;
}

gboolean CWebKitEngine::ScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, CWebKitEngine* self) {
  if (!self->m_host) return FALSE;
  const std::u16string message = Wide(webkit_script_dialog_get_message(dialog));
  switch (webkit_script_dialog_get_dialog_type(dialog)) {
    case WEBKIT_SCRIPT_DIALOG_ALERT:
      return self->m_host->ShowPageDialog(PageDialog::kAlert, message) ? TRUE : FALSE;
    case WEBKIT_SCRIPT_DIALOG_CONFIRM: {
      const std::optional<bool> confirmed = self->m_host->ShowPageDialog(PageDialog::kConfirm, message);
      if (!confirmed) return FALSE;
      webkit_script_dialog_confirm_set_confirmed(dialog, *confirmed);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// Printing is no feature of the client: window.print() shows nothing.
gboolean CWebKitEngine::RefusePrint(WebKitWebView*, WebKitPrintOperation*, CWebKitEngine* self) {
  if (self->m_host) self->m_host->Refused(BrowserRefusal::kPrint, self->CurrentUri());
  return TRUE;
}

// No page reaches local files, whatever it is (a file dropped on the view
// is one): only the files the host itself loads, its error page.
bool CWebKitEngine::RefusesFileNavigation(const char* uri) {
  if (g_strcmp0(g_uri_peek_scheme(uri), "file") != 0 || m_hostFileUrls.count(uri)) return false;
  if (m_host) m_host->Refused(BrowserRefusal::kLocalFile, Wide(uri));
  return true;
}

void CWebKitEngine::RefuseDroppedFile(void* self, const std::string& uri) {
  auto* engine = static_cast<CWebKitEngine*>(self);
  if (engine->m_host) engine->m_host->Refused(BrowserRefusal::kLocalFile, Wide(uri.c_str()));
}

void TellDownloadRefused(WebKitWebView* view, const char* url) {
  auto* engine = view ? static_cast<CWebKitEngine*>(g_object_get_data(G_OBJECT(view), "qve-engine")) : nullptr;
  if (engine && engine->m_host) engine->m_host->Refused(BrowserRefusal::kDownload, Wide(url));
}

gboolean CWebKitEngine::KeyEvent(GtkWidget* widget, GdkEventKey* event, CWebKitEngine* self) {
  if (!self->m_host || !self->m_windows.Server()) return FALSE;
  const UINT key = VirtualKeyOfEvent(gtk_widget_get_display(widget), event);
  bool down = event->type == GDK_KEY_PRESS;
  // The modifier state as of after this event, for the filter's GetKeyState.
  bool shift = (event->state & GDK_SHIFT_MASK) != 0;
  bool ctrl = (event->state & GDK_CONTROL_MASK) != 0;
  bool alt = (event->state & GDK_MOD1_MASK) != 0;
  if (key == VK_SHIFT) shift = down;
  if (key == VK_CONTROL) ctrl = down;
  if (key == VK_MENU) alt = down;
  SetCoreKey(VK_SHIFT, shift);
  SetCoreKey(VK_CONTROL, ctrl);
  SetCoreKey(VK_MENU, alt);
  if (key == 0 || event->is_modifier) return FALSE;
  SetCoreKey(key, down);

  const KeyPairs::Route route = self->m_keys.RouteOf(key, down);
  if (route == KeyPairs::Route::kSwallow) return TRUE;
  if (route == KeyPairs::Route::kPass) return FALSE;
  const bool repeat = route == KeyPairs::Route::kOfferRepeat;
  MSG msg;
  msg.hwnd = self->m_windows.Server();
  bool system = (alt && !ctrl) || key == VK_F10;
  msg.message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  msg.wParam = key;
  // Bit 30: the key was down before, for a repeat as for a release.
  msg.lParam = 1 | (alt ? LPARAM{1} << 29 : 0) | (down && !repeat ? 0 : LPARAM{1} << 30) |
               (down ? 0 : LPARAM{1} << 31);
  msg.time = event->time;
  const guint64 page = webkit_web_view_get_page_id(self->m_view);
  const bool swallowed = CWnd::WalkPreTranslateTree(GetAncestor(msg.hwnd, GA_ROOT), &msg) != FALSE;
  // The windows may have closed the view on the key.
  const auto alive = EnginesByPage().find(page);
  if (down && !repeat && alive != EnginesByPage().end() && alive->second == self) {
    self->m_keys.Pressed(key, swallowed);
  }
  return swallowed || repeat ? TRUE : FALSE;
}

gboolean CWebKitEngine::FocusOut(GtkWidget*, GdkEvent*, CWebKitEngine* self) {
  self->m_keys.Forget();
  return FALSE;
}

// Returning false lets the view go on into the full screen. Returning true
// keeps the window as it is, but the page goes on believing it is in the
// full screen: a refused page is taken out again.
gboolean CWebKitEngine::EnterFullScreen(WebKitWebView*, CWebKitEngine* self) {
  if (self->m_host && self->m_host->PageFullScreen(true)) return FALSE;
  self->ExitPageFullScreen();
  return TRUE;
}

gboolean CWebKitEngine::LeaveFullScreen(WebKitWebView*, CWebKitEngine* self) {
  if (self->m_host) self->m_host->PageFullScreen(false);
  return FALSE;
}

// A wheel turned with Ctrl held is the program's (it zooms); offered to the
// windows above the page the way a key is, before the page scrolls.
gboolean CWebKitEngine::ScrollEvent(GtkWidget*, GdkEventScroll* event, CWebKitEngine* self) {
  if (!self->m_host || !self->m_windows.Server() || !(event->state & GDK_CONTROL_MASK)) return FALSE;
  int delta = 0;
  if (event->direction == GDK_SCROLL_UP) delta = WHEEL_DELTA;
  if (event->direction == GDK_SCROLL_DOWN) delta = -WHEEL_DELTA;
  if (event->direction == GDK_SCROLL_SMOOTH && event->delta_y != 0) delta = event->delta_y < 0 ? WHEEL_DELTA : -WHEEL_DELTA;
  if (delta == 0) return FALSE;
  MSG msg;
  msg.hwnd = self->m_windows.Server();
  msg.message = WM_MOUSEWHEEL;
  msg.wParam = MAKEWPARAM(static_cast<WORD>(MK_CONTROL), static_cast<WORD>(static_cast<short>(delta)));
  msg.lParam = MAKELPARAM(static_cast<WORD>(static_cast<short>(event->x_root)),
                          static_cast<WORD>(static_cast<short>(event->y_root)));
  msg.time = event->time;
  return CWnd::WalkPreTranslateTree(GetAncestor(msg.hwnd, GA_ROOT), &msg) ? TRUE : FALSE;
}

void CWebKitEngine::HistoryChanged(WebKitBackForwardList*, WebKitBackForwardListItem*, gpointer, CWebKitEngine* self) {
  if (self->m_host) {
    self->m_host->HistoryChanged(webkit_web_view_can_go_back(self->m_view), webkit_web_view_can_go_forward(self->m_view));
  }
}

// window.moveTo and resizeTo reach WebKit as a new geometry of the view's
// window properties; they go to the host as the page's requests.
void CWebKitEngine::GeometryChanged(GObject* properties, GParamSpec*, CWebKitEngine* self) {
  GdkRectangle geometry{0, 0, 0, 0};
  webkit_window_properties_get_geometry(WEBKIT_WINDOW_PROPERTIES(properties), &geometry);
  GdkRectangle previous = self->m_geometry;
  self->m_geometry = geometry;
  if (self->m_host && (geometry.x != previous.x || geometry.y != previous.y)) {
    self->m_host->RequestPageWindow(PageWindowRequest::kMoveTo, geometry.x, geometry.y);
  }
  if (self->m_host && (geometry.width != previous.width || geometry.height != previous.height)) {
    self->m_host->RequestPageWindow(PageWindowRequest::kResizeTo, geometry.width, geometry.height);
  }
}

void CWebKitEngine::ScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, CWebKitEngine* self) {
  JSCValue* value = ScriptMessageValue(result);
  if (!jsc_value_is_string(value)) return;
  char* text = jsc_value_to_string(value);
  std::string report = text;
  g_free(text);
  self->ReceiveEngineReport(report);
}

gboolean CWebKitEngine::RefuseDragMotion(GtkWidget*, GdkDragContext* context, gint, gint, guint time, CWebKitEngine*) {
  // An action of 0 tells the drag source that nothing can be dropped here; TRUE keeps WebKit's own
  // handling from running.
  gdk_drag_status(context, static_cast<GdkDragAction>(0), time);
  return TRUE;
}

gboolean CWebKitEngine::RefuseDrop(GtkWidget*, GdkDragContext* context, gint, gint, guint time, CWebKitEngine*) {
  // The first FALSE reports the drop as failed, the second tells the source to keep its data.
  gtk_drag_finish(context, FALSE, FALSE, time);
  return TRUE;
}

}  // namespace

// The engine has no view until its Create succeeds; until then navigation calls return E_FAIL.
std::unique_ptr<IBrowserEngine> CreateWebKitEngine() { return std::make_unique<CWebKitEngine>(); }

std::string WebExtensionRefusal() { return CheckedExtensionFolder().refusal; }

void WarmUpWebKit() {
  if (SpareView() || !EnginesByPage().empty()) return;
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  SpareView() = NewWebView(nullptr, content);
  g_object_unref(content);
  g_object_ref_sink(SpareView());
  webkit_web_view_load_uri(SpareView(), "about:blank");
}

// Every view shares one web context, so its data manager holds the caches
// of all of them.
bool CWebKitEngine::ClearCaches(std::function<void()> done) {
  WebKitWebsiteDataManager* manager = webkit_web_context_get_website_data_manager(SharedContext());
  if (!manager) return false;
  auto* pending = new std::function<void()>(std::move(done));
  webkit_website_data_manager_clear(
      manager, static_cast<WebKitWebsiteDataTypes>(WEBKIT_WEBSITE_DATA_MEMORY_CACHE | WEBKIT_WEBSITE_DATA_DISK_CACHE),
      0, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::function<void()>> finished(static_cast<std::function<void()>*>(data));
        webkit_website_data_manager_clear_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result, nullptr);
        (*finished)();
      },
      pending);
  return true;
}
