#include "app/log_ie_wnd.h"

#include "app/browser_app.h"
#include "app/platform_links.h"
#include "app/web_wnd_ex.h"
#include "browser/browser_messages.h"

IMPLEMENT_DYNCREATE(CQVELogIEWnd, CQVEWebWnd)

CQVELogIEWnd::CQVELogIEWnd() = default;

CQVELogIEWnd::~CQVELogIEWnd() = default;

void CQVELogIEWnd::OnPageComplete(WPARAM) {
  // The page's first field is where the player's typing goes, from the
  // moment the view has the keyboard; the focus itself is not taken.
  if (IBrowserEngine* engine = m_host.GetEngine()) engine->FocusPageEdge(true);
  ::PostMessageW(::GetWindow(m_hWnd, GW_OWNER), WM_QVE_PAGECOMPLETE, 1, 0);
}

bool CQVELogIEWnd::OnPageFocusLeaves(CQVEHtmlHostWnd*, bool forward) {
  CQVEWndBase* launcher = ::GetWndBase(::GetWindow(m_hWnd, GW_OWNER));
  return launcher && launcher->FocusStop(nullptr, forward);
}

void CQVELogIEWnd::OnNewWindow(CQVEHtmlHostWnd*, const std::u16string& url, DWORD, bool* cancel) {
  *cancel = true;
  // The launcher that owns the view tells the player when nothing opens it.
  if (auto* launcher = dynamic_cast<CQVEWebWndEx*>(CWnd::FromHandlePermanent(::GetWindow(m_hWnd, GW_OWNER)))) {
    launcher->OpenOutsideLink(url);
  } else {
    LaunchInExplorer(url);
  }
}

bool CQVELogIEWnd::OnOwnPopup(CQVEHtmlHostWnd*, const std::u16string& url) {
  // The page's window.open features do not reach here: the popup opens at
  // its default size, as the platform's own popup call with no size does.
  CQVEBrowserApp* app = QveGetApp();
  return app && app->openQQLogWnd(0, 0, u"授权登录", url);
}
