/*
 * Carries the application from start to end and answers page script. The constructor registers the
 * three script methods by name and picks the build's game; InitInstance then loads both skins and
 * creates the launcher, and ExitInstance deletes what is left and closes the log. The script
 * methods all work through m_launcher, which is set last in a successful start and cleared at
 * exit, so each checks it for null first.
 */
#include "app/browser_app.h"

#include "app/log_ie_wnd.h"
#include "app/web_wnd_ex.h"
#include "platform/web/browser_engine.h"
#include "resource_ids.h"
#include "services/app_config.h"
#include "services/session_log.h"

IMPLEMENT_DYNAMIC(CQVEBrowserApp, CWinApp)

namespace {

constexpr char16_t kAppSkinType[] = u"RCXMLWEBSKIN";
constexpr char16_t kMenuSkinType[] = u"RCXML";

// A start that ends before the message loop is a failed run.
constexpr int kStartFailedExitCode = 1;

}  // namespace

CQVEBrowserApp::CQVEBrowserApp(const ResourceTable& resources)
    : CWinApp(nullptr), m_resources(resources) {
  m_dispatch.Add(u"openGameWnd", this, &CQVEBrowserApp::openGameWnd);
  m_dispatch.Add(u"openQQLogWnd", this, &CQVEBrowserApp::openQQLogWnd);
  m_dispatch.Add(u"refreshLogInWnd", this, &CQVEBrowserApp::refreshLogInWnd);
  SelectedGame = SelectBuildGame();
}

CQVEBrowserApp::~CQVEBrowserApp() = default;

bool CQVEBrowserApp::LoadAppResourceText(int number, std::u16string_view type,
                                         std::u16string& out) const {
  return LoadResourceTextFrom(m_resources, number, type, out);
}

BOOL CQVEBrowserApp::InitInstance() {
  SessionLog* log = SessionLog::Instance();
  LogMessage(kLogSessionStart, log->GetDebugLevel());
  LogMessage(kLogBrowserStart);
  if (!BrowserBridgeRefusal().empty()) LogMessage(kLogBridgeOff, BrowserBridgeRefusal());
  AppConfig::Instance();
  // The command line is not interpreted.
  m_exitCode = kStartFailedExitCode;
  // Every early return from here on leaves the exit code at 1; it becomes 0 once the launcher
  // exists.
  std::u16string text;
  if (!LoadAppResourceText(ResourceId::kAppSkin, kAppSkinType, text)) return FALSE;
  if (!m_appSkin.LoadSkinText(text)) return FALSE;
  if (!LoadAppResourceText(ResourceId::kMenuSkin, kMenuSkinType, text)) return FALSE;
  if (!m_menuSkin.LoadSkinText(text)) return FALSE;
  // The common controls (tool tips) are part of our window system and need
  // no registration before the first window.
  if (!CWinApp::InitInstance()) return FALSE;
  CQVEWebWndEx* launcher = CreateLauncherWindow();
  if (!launcher) return FALSE;
  m_exitCode = 0;
  // Until this assignment m_launcher is null, so a script call that arrives while the launcher is
  // being created opens nothing.
  m_launcher = launcher;
  m_pMainWnd = launcher;
  return TRUE;
}

int CQVEBrowserApp::ExitInstance() {
  SessionLog* log = SessionLog::Instance();
  LogMessage(kLogBrowserRelease);
  if (m_pMainWnd) {
    // The loop ended while the launcher still existed: its destructor takes
    // its login view and game window with it.
    delete m_pMainWnd;
    m_pMainWnd = nullptr;
  }
  // This is the same window as m_pMainWnd, so it is cleared as well; a script method called later
  // finds null instead of a deleted window.
  m_launcher = nullptr;
  LogMessage(kLogSessionFinish, log->GetDebugLevel());
  // The log pointer is still used by the line above, so the log is destroyed after it.
  SessionLog::Destroy();
  return CWinApp::ExitInstance();
}

bool CQVEBrowserApp::openGameWnd(std::uint32_t width, std::uint32_t height,
                                 const std::u16string& title, const std::u16string& url) {
  CQVEWebWndEx* launcher = m_launcher;
  if (!launcher) return false;
  if (launcher->WebWindowMode != kLauncherMode) return false;
  // The launcher and its login view are hidden and disabled before the game window is created;
  // refreshLogInWnd shows and enables them again.
  if (launcher->IsWindowVisible()) launcher->ShowWithLoginView(SW_HIDE);
  if (launcher->IsWindowEnabled()) launcher->EnableWithLoginView(FALSE);
  launcher->SetForegroundWindow();
  return CreateGameWindow(width, height, launcher, title, url, kGameMode);
}

// Unlike openGameWnd, this leaves the launcher shown and enabled, because the login continues
// there. The login view passes 0 by 0 to get the popup's default size.
bool CQVEBrowserApp::openQQLogWnd(std::uint32_t width, std::uint32_t height,
                                  const std::u16string& title, const std::u16string& url) {
  CQVEWebWndEx* launcher = m_launcher;
  if (!launcher || launcher->WebWindowMode != kLauncherMode) return false;
  return CreateGameWindow(width, height, launcher, title, url, kPopupMode);
}

bool CQVEBrowserApp::refreshLogInWnd() {
  CQVEWebWndEx* launcher = m_launcher;
  if (!launcher) return true;
  launcher->RefreshView();
  if (CQVEWebWndEx* game = launcher->m_gameWnd) {
    game->ShowWindow(SW_HIDE);
    // Posted, not sent: the game window disappears at once through the hide above, but handles its
    // closing from the message queue, outside this call.
    game->PostMessage(WM_CLOSE);
  }
  if (!launcher->IsWindowVisible()) launcher->ShowWithLoginView(SW_SHOW);
  if (!launcher->IsWindowEnabled()) launcher->EnableWithLoginView(TRUE);
  launcher->SetForegroundWindow();
  return true;
}

// The cast also gives null for a null application object, so one check covers both cases.
CQVEBrowserApp* QveGetApp() { return dynamic_cast<CQVEBrowserApp*>(AfxGetApp()); }
