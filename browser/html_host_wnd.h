// CQVEHtmlHostWnd: the browser host every web window of the program holds.
// It adds the program's rules to CHtmlWnd: which new windows leave the
// program, the local error page for pages that are not found, the keys and
// menus of the browser that are suppressed, the two script objects put into
// every page (and the shell helper as window.external), the completion notice to the owner and a visibility repair
// for Flash objects in old document modes. Whatever needs the owning
// window goes to its IQVEHtmlNotifyEvent.
#pragma once

#include <string>

#include "browser/browser_messages.h"
#include "browser/failed_loads.h"
#include "browser/html_notify_event.h"
#include "browser/html_wnd.h"
#include "browser/outside_start_limit.h"
#include "browser/page_dialog_limit.h"

// The marker in a URL that sends a new-window request to the system's
// default browser.
inline constexpr char16_t kNewWindowMarker[] = u"qve=ouwdwe";
inline constexpr char16_t kFlashClassId[] = u"clsid:D27CDB6E-AE6D-11cf-96B8-444553540000";

// The pages the program's script objects answer: the platform's hosts of
// the build configuration and the local error page.
ScriptAccessPolicy PlatformScriptAccess();

class CQVEHtmlHostWnd : public CHtmlWnd {
  DECLARE_DYNAMIC(CQVEHtmlHostWnd)
 public:
  static constexpr DWORD kDefaultHostFlags =
      DOCHOSTUIFLAG_DISABLE_HELP_MENU | DOCHOSTUIFLAG_NO3DBORDER |
      DOCHOSTUIFLAG_URL_ENCODING_ENABLE_UTF8 | DOCHOSTUIFLAG_ENABLE_FORMS_AUTOCOMPLETE |
      DOCHOSTUIFLAG_THEME | DOCHOSTUIFLAG_NO3DOUTERBORDER;

  CQVEHtmlHostWnd();
  ~CQVEHtmlHostWnd() override;

  std::u16string AppScriptName = u"qveweb";
  std::u16string WindowScriptName = u"qvewin";

  void SetAcceleratorFilter(bool on) { m_acceleratorFilter = on ? 1 : 0; }
  void SetShowContextMenu(bool on) { m_showContextMenu = on ? 1 : 0; }
  void SetWebDragging(bool on) { m_webDragging = on ? 1 : 0; }
  // 0 or more: every readyState "complete" is announced to the owner.
  void SetCompletionNotice(int notice) { m_completionNotice = notice; }
  void SetNotifySink(IQVEHtmlNotifyEvent* sink) { m_notifySink = sink; }
  // How long a top-level load may wait for its first answer; one that gets
  // none in that time shows the error page too.
  void SetLoadDeadline(DWORD ms) { m_loadDeadlineMs = ms; }
  DWORD GetLoadDeadline() const { return m_loadDeadlineMs; }
  IQVEHtmlNotifyEvent* GetNotifySink() const { return m_notifySink; }

  // The application object as page script sees it (the current
  // application's dispatch interface), or null.
  virtual IScriptDispatch* GetApplicationDispatch();

  // Puts the application and window objects into the current document
  // under AppScriptName and WindowScriptName, and the external object as
  // "external", leaving names the page defined itself; true when the
  // window object's step succeeded.
  bool ExposeScriptObjects();
  // Makes Flash objects visible in documents of modes below 8, frames
  // first.
  static void FlashVisibilityFix(IBrowserDocument* document);

  HRESULT ShowContextMenu(DWORD menuId, const POINT& screenPoint) override;
  HRESULT GetHostInfo(DOCHOSTUIINFO* info) override;
  HRESULT TranslateAccelerator(const MSG* msg) override;
  HRESULT GetDropTarget() override;
  // A box of a page other than the platform's names the page's origin on
  // its first line, and a page that opens box after box has the rest
  // answered at once (no button pressed: cancel) without showing them.
  HRESULT ShowMessage(HWND owner, const std::u16string& text, const std::u16string& caption,
                      DWORD type, LRESULT* result) override;
  // The shell helper is safe for page script: its methods do nothing.
  bool CanAccessExternal() override { return true; }

  void OnCommandStateChange(LONG command, bool enabled) override;
  void OnBeforeNavigate(IBrowserFrame* frame, const std::u16string& url, bool* cancel) override;
  void OnNavigateComplete(IBrowserFrame* frame, const std::u16string& url) override;
  void OnDocumentComplete(IBrowserFrame* frame, const std::u16string& url) override;
  void OnNavigateError(IBrowserFrame* frame, const std::u16string& url, LONG statusCode,
                       bool* cancel) override;
  void OnNewWindow(const std::u16string& url, DWORD flags, bool* cancel) override;
  void OnWindowClosing(bool isChildWindow, bool* cancel) override;
  void OnReadyStateChange(const std::u16string& state) override;
  // The page's process ended: the page is loaded again, once; a second end
  // within kProcessEndsWindowMs shows the error page instead, whose
  // reconnect button tries the page again, so a page that kills its
  // process at once cannot keep the view loading it.
  void OnWebProcessTerminated(const std::u16string& reason) override;
  static constexpr DWORD kProcessEndsWindowMs = 60000;
  static constexpr UINT_PTR kLoadDeadlineTimer = 0x51D;
  // A page's full screen is its owner's to grant (the game window's).
  bool PageFullScreenAllowed() override;
  bool PageFullScreen(bool enter) override;
  bool PageFocusLeaves(bool forward) override;
  void ExitPageFullScreen();
  // The focus comes into the page at its first (or last) element.
  void FocusPageEdge(bool first);

 protected:
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  // The script object of the host's top-level window.
  IScriptDispatch* GetWindowDispatch();
  // The millisecond tick the host's limits count in: outside starts, and
  // the page process's ends.
  virtual DWORD HostTick();
  // Whether a page's request to open url outside the program may go on:
  // only on a user gesture and within the limit; a refusal is logged.
  bool MayStartOutside(const std::u16string& url, DWORD flags);
  // Leaves the page that failed for the error page, whose reconnect button
  // goes back to it.
  void ShowErrorPageFor(const std::u16string& url);
  void StopLoadDeadline();
  void OnLoadDeadline();

  bool m_processEnded = false;
  DWORD m_processEndTick = 0;
  DWORD m_acceleratorFilter = 1;
  DWORD m_showContextMenu = 0;
  int m_completionNotice = -1;
  DWORD m_webDragging = 0;
  IQVEHtmlNotifyEvent* m_notifySink = nullptr;
  COutsideStartLimit m_outsideStarts;
  DWORD m_loadDeadlineMs = kDefaultLoadDeadlineMs;
  std::u16string m_awaitedUrl;  // the top-level load the deadline runs for
  CPageDialogLimit m_pageDialogs;
};
