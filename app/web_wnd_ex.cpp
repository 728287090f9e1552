#include "app/web_wnd_ex.h"

#include <memory>
#include <utility>

#include "app/browser_app.h"
#include "app/clear_cache_dlg.h"
#include "app/log_ie_wnd.h"
#include "app/platform_links.h"
#include "browser/html_wnd.h"
#include "components/component.h"
#include "components/placement.h"
#include "frame/menu.h"
#include "frame/message_box.h"
#include "resource_ids.h"
#include "services/processes.h"
#include "services/app_config.h"

IMPLEMENT_DYNCREATE(CQVEWebWndEx, CQVEWebWnd)

namespace {

// What the player is told when no browser could open a link.
constexpr char16_t kNoBrowserCaption[] = u"提示";
constexpr char16_t kNoBrowserText[] = u"这台电脑上没有可以打开网页的浏览器，请安装浏览器后再试：\n";

constexpr char16_t kFrameType[] = u"RCXML";
constexpr char16_t kGameFrameType[] = u"RCSMLWEB";
constexpr char16_t kWebWndClass[] = u"CQVEWebWndEx";
constexpr char16_t kLoginViewClass[] = u"CQVELoginIEWnd";
constexpr DWORD kLoginViewStyle = 0x86000000;

constexpr int kLauncherWidth = 760;
constexpr int kLoginAreaId = 4000;
constexpr int kLoginViewWidth = 416;
constexpr int kPlatformPanelId = 3000;
constexpr UINT kFirstPlatformCommand = 3001;
constexpr UINT kLastPlatformCommand = 3004;
constexpr int kPopupTitleShift = 22;

constexpr int kDefaultGameWidth = 960;
constexpr int kDefaultGameHeight = 665;
constexpr int kDefaultMinWidth = 640;
constexpr int kDefaultMinHeight = 480;

// The window size that gives the content area width x height: the skin
// border where it is drawn, and the caption and status bars where shown.
SIZE FrameSize(const CQVEWndBase& base, int width, int height) {
  // Without a visible border and a skin the widths are all zero. With a border of 4 on each side,
  // a caption of 30 and no status bar, content of 960 x 665 needs a window of 968 x 703.
  const bool border = base.m_borderVisible && base.m_skin;
  const RECT widths = border ? base.m_skin->m_border : RECT{};
  SIZE size{width + widths.left + widths.right, height + widths.top + widths.bottom};
  if (base.GetTopBar() && base.GetTopBar()->IsVisible()) size.cy += base.m_captionHeight;
  if (base.GetBottomBar() && base.GetBottomBar()->IsVisible()) size.cy += base.m_statusBarHeight;
  return size;
}

POINT CentredOnScreen(SIZE size) {
  return CentredIn(RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}, size.cx, size.cy);
}

// Any value other than 0 switches a setting on. Both callers apply this before CreateEx.
void ApplyDebugSettings(CQVEHtmlHostWnd& host) {
  const AppConfig& config = AppConfig::Instance();
  host.SetShowContextMenu(config.GetInt(u"Debug", u"showwebmenu") != 0);
  host.SetWebDragging(config.GetInt(u"Debug", u"enablewebdraging") != 0);
}

}  // namespace

CQVEWebWndEx::CQVEWebWndEx() = default;

CQVEWebWndEx::~CQVEWebWndEx() {
  delete std::exchange(m_loginView, nullptr);
  delete std::exchange(m_gameWnd, nullptr);
  delete std::exchange(m_clearCacheDlg, nullptr);
  if (CQVEBrowserApp* app = QveGetApp(); app && app->m_launcher == this) app->m_launcher = nullptr;
}

// The login view is a window owned by the launcher, not a child inside it, so showing and enabling
// have to be passed on to it by hand.
void CQVEWebWndEx::ShowWithLoginView(int command) {
  ShowWindow(command);
  if (m_loginView) m_loginView->ShowWindow(command);
}

void CQVEWebWndEx::EnableWithLoginView(BOOL enable) {
  EnableWindow(enable);
  if (m_loginView) m_loginView->EnableWindow(enable);
}

void CQVEWebWndEx::RestoreLauncher() {
  if (!IsWindowVisible()) ShowWithLoginView(SW_SHOW);
  if (!IsWindowEnabled()) EnableWithLoginView(TRUE);
  SetForegroundWindow();
  // By now the login view's engine has opened the store.
  CQVEBrowserApp* app = QveGetApp();
  if (!app) return;
  app->m_storeNotice.TakeOpenedStore();
  if (app->m_storeNotice.HasNewsForPlayer()) PostMessage(WM_QVE_STORENOTICE, 0, 0);
}

bool CQVEWebWndEx::OpenedWindowShown() const {
  return m_gameWnd && m_gameWnd->GetSafeHwnd() && m_gameWnd->IsWindowVisible();
}

BOOL CQVEWebWndEx::PreTranslateKeyMessage(MSG* msg) {
  if (CQVEWebWnd::PreTranslateKeyMessage(msg)) return TRUE;
  if (WebWindowMode != kGameMode || !msg) return FALSE;
  const bool repeat = (msg->lParam & (LPARAM{1} << 30)) != 0;
  // The menu key and Alt+Down open the assist menu, as a click on its
  // button does; its items are then chosen with the arrows and Enter.
  if ((msg->message == WM_KEYDOWN && msg->wParam == VK_APPS) ||
      (msg->message == WM_SYSKEYDOWN && msg->wParam == VK_DOWN)) {
    if (!repeat) PostMessage(WM_COMMAND, kAssistMenuCommand, 0);
    return TRUE;
  }
  if (msg->message != WM_KEYDOWN) return FALSE;
  if (msg->wParam == VK_F11) {
    if (repeat) return TRUE;
    if (m_fullScreen.IsOn()) {
      LeaveFullScreen();
    } else {
      m_fullScreen.Enter(m_wndBase);
    }
    return TRUE;
  }
  if (msg->wParam == VK_ESCAPE && m_fullScreen.IsOn()) {
    if (!repeat) LeaveFullScreen();
    return TRUE;
  }
  return FALSE;
}

bool CQVEWebWndEx::AllowsPageFullScreen(CQVEHtmlHostWnd* host) {
  return WebWindowMode == kGameMode && host == &m_host;
}

bool CQVEWebWndEx::OnPageFullScreen(CQVEHtmlHostWnd* host, bool enter) {
  if (!AllowsPageFullScreen(host)) return false;
  if (enter) {
    m_fullScreen.Enter(m_wndBase);
  } else {
    m_fullScreen.Leave(m_wndBase);
  }
  return true;
}

void CQVEWebWndEx::LeaveFullScreen() {
  m_fullScreen.Leave(m_wndBase);
  m_host.ExitPageFullScreen();
}

void CQVEWebWndEx::RefreshView() {
  switch (WebWindowMode) {
    case kLauncherMode:
      if (m_loginView) m_loginView->RefreshView();
      break;
    case kGameMode:
      m_host.RefreshPage();
      break;
    case kPopupMode:
      // The popup's page is left as it is, but its error page's reconnect
      // button has to go back to the page that failed.
      if (!m_host.RetryUrl.empty()) m_host.RefreshPage();
      break;
    default:
      break;
  }
}

bool CQVEWebWndEx::FocusPage(bool first) {
  if (WebWindowMode == kLauncherMode) return m_loginView && m_loginView->FocusPage(first);
  return CQVEWebWnd::FocusPage(first);
}

void CQVEWebWndEx::OnWndDestroyed(CWnd* window) {
  if (m_loginView == window) m_loginView = nullptr;
  if (m_gameWnd == window) m_gameWnd = nullptr;
  if (m_clearCacheDlg == window) m_clearCacheDlg = nullptr;
}

void CQVEWebWndEx::OnNewWindow(CQVEHtmlHostWnd*, const std::u16string& url, DWORD, bool* cancel) {
  *cancel = true;
  OpenOutsideLink(url);
}

void CQVEWebWndEx::OpenOutsideLink(const std::u16string& url) {
  // A refused address was logged; only a web page nothing could open is
  // the player's to hear of.
  if (LaunchInExplorer(url) || !IsSafeExternalUrl(url)) return;
  m_notOpenedLink = url;
  PostMessage(WM_QVE_LINKNOTOPENED, 0, 0);
}

void CQVEWebWndEx::OnWindowClosing(CQVEHtmlHostWnd* host, bool, bool* cancel) {
  *cancel = true;
  // Posted, so the host's event returns before the window is hidden. The host's address goes along
  // because the handler acts only on a request from its own host.
  PostMessage(WM_QVE_CLOSEBROWSER, reinterpret_cast<WPARAM>(host), 0);
}

void CQVEWebWndEx::OnPlatformCommand(UINT id) {
  CQVEBrowserApp* app = QveGetApp();
  if (!app) return;
  const WD_ITEM_INFO& game = app->SelectedGame;
  const PlatformLinks links;
  switch (id) {
    case 3001:
      OpenOutsideLink(links.GameSiteUrl(game));
      break;
    case 3002:
      OpenOutsideLink(links.UserCenterUrl());
      break;
    case 3003:
      OpenOutsideLink(links.TopUpUrl(game));
      break;
    case 3004:
      OpenOutsideLink(links.CustomerServiceUrl());
      break;
    default:
      break;
  }
}

void CQVEWebWndEx::OnAssistMenu() {
  CQVEBrowserApp* app = QveGetApp();
  CQVEComponent* button = GetWndBase().FindComponent(kAssistMenuCommand);
  RECT rect{};
  if (!app || !button || !button->GetScreenRect(&rect)) return;
  CQVEMenu menu(&app->m_menuSkin);
  if (!menu.LoadSkinnedMenu()) return;
  CMenu* assist = menu.GetSubMenu(0);
  if (!assist) return;
  const UINT chosen = static_cast<UINT>(
      assist->TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, rect.left, rect.bottom, this));
  switch (chosen) {
    case kRefreshCommand:
      RefreshView();
      break;
    case kClearCacheCommand:
      SendMessage(WM_COMMAND, kClearCacheCommand, 0);
      break;
    case kSwitchAccountCommand:
      ShowWindow(SW_HIDE);
      ::PostMessageW(::GetWindow(m_hWnd, GW_OWNER), WM_QVE_RESTORELAUNCHER, MAKEWPARAM(0, 1), 0);
      PostMessage(WM_CLOSE);
      break;
    default:
      break;
  }
}

BOOL CQVEWebWndEx::OnCmdMsg(UINT id, int code, void* extra) {
  if (code == 0 && id >= kFirstPlatformCommand && id <= kLastPlatformCommand) {
    OnPlatformCommand(id);
    return TRUE;
  }
  if (code == 0 && id == kAssistMenuCommand) {
    OnAssistMenu();
    return TRUE;
  }
  if (code == 0 && id == kClearCacheCommand) {
    OpenClearCacheDialog(this);
    return TRUE;
  }
  return CQVEWebWnd::OnCmdMsg(id, code, extra);
}

void CQVEWebWndEx::OnWindowPosChanging(WINDOWPOS* pos) {
  // A position is proposed only without SWP_NOMOVE; a pure resize carries
  // no position to follow.
  if ((pos->flags & SWP_NOMOVE) || !m_loginView || !m_loginView->GetSafeHwnd()) return;
  // The window has not moved yet, so the proposed position minus the current one is the distance.
  // A move from 100, 80 to 130, 70 gives 30 and -10, which takes a login view at 440, 200 to 470,
  // 190.
  RECT current;
  GetWindowRect(&current);
  const int dx = pos->x - current.left;
  const int dy = pos->y - current.top;
  if (dx == 0 && dy == 0) return;
  RECT view;
  m_loginView->GetWindowRect(&view);
  // SWP_NOSIZE makes the zero sizes ignored, and SWP_NOZORDER does the same for HWND_TOP.
  m_loginView->SetWindowPos(HWND_TOP, view.left + dx, view.top + dy, 0, 0,
                            SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

void CQVEWebWndEx::OnRestoreLauncher(WPARAM wParam) {
  // A wParam of 0x10000 has the high word 1 and loads the log-out address. The close paths in
  // OnWndMsg post 0, so they bring the launcher back with its login page as it was.
  if (HIWORD(wParam) == 1 && m_loginView) {
    if (CQVEBrowserApp* app = QveGetApp()) {
      m_loginView->NavigateTo(PlatformLinks().SwitchAccountUrl(app->SelectedGame));
    }
  }
  RestoreLauncher();
}

BOOL CQVEWebWndEx::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_TIMER:
      if (wParam != kLauncherShowTimer) break;
      KillTimer(kLauncherShowTimer);
      if (!OpenedWindowShown()) RestoreLauncher();
      *result = 0;
      return TRUE;
    case WM_WINDOWPOSCHANGING:
      CQVEWebWnd::OnWndMsg(message, wParam, lParam, result);
      OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam));
      return TRUE;
    case WM_SYSCOMMAND:
      // The launcher never maximises, not even by the window manager.
      if ((wParam & 0xFFF0) == SC_MAXIMIZE && WebWindowMode == kLauncherMode) {
        *result = 0;
        return TRUE;
      }
      if ((wParam & 0xFFF0) == SC_CLOSE &&
          (WebWindowMode == kGameMode || WebWindowMode == kPopupMode)) {
        ShowWindow(SW_HIDE);
        ::PostMessageW(::GetWindow(m_hWnd, GW_OWNER), WM_QVE_RESTORELAUNCHER, 0, 0);
      }
      break;
    case WM_NCLBUTTONDBLCLK:
      // The launcher never maximises.
      if (WebWindowMode != kLauncherMode) break;
      *result = 0;
      return TRUE;
    case WM_QVE_LINKNOTOPENED:
      if (!m_notOpenedLink.empty()) {
        const std::u16string link = std::move(m_notOpenedLink);
        m_notOpenedLink.clear();
        ShowMessageBox(this, kNoBrowserText + link, kNoBrowserCaption, MB_OK | MB_ICONEXCLAMATION, m_wndBase.m_skin);
      }
      break;
    case WM_QVE_STORENOTICE:
      if (CQVEBrowserApp* app = QveGetApp()) app->m_storeNotice.TellPlayer(this, m_wndBase.m_skin);
      break;
    case WM_QVE_CLOSEBROWSER:
      // A page closing its game window or popup brings the launcher back,
      // as the close button does.
      if (reinterpret_cast<CQVEHtmlHostWnd*>(wParam) == &m_host &&
          (WebWindowMode == kGameMode || WebWindowMode == kPopupMode)) {
        ShowWindow(SW_HIDE);
        ::PostMessageW(::GetWindow(m_hWnd, GW_OWNER), WM_QVE_RESTORELAUNCHER, 0, 0);
      }
      break;
    case WM_QVE_PAGECOMPLETE:
      // The page came first; a late timer must not enable a launcher that
      // a popup has disabled in the meantime. A login page that loads again
      // while the game runs (after its process ended, say) must not bring
      // the launcher over the game: it comes back when the game closes.
      KillTimer(kLauncherShowTimer);
      if (!OpenedWindowShown()) RestoreLauncher();
      *result = 0;
      return TRUE;
    case WM_QVE_RESTORELAUNCHER:
      OnRestoreLauncher(wParam);
      *result = 0;
      return TRUE;
    case WM_QVE_RESTARTGAME:
      RefreshView();
      *result = 0;
      return TRUE;
    default:
      break;
  }
  return CQVEWebWnd::OnWndMsg(message, wParam, lParam, result);
}

CQVEWebWndEx* CreateLauncherWindow() {
  CQVEBrowserApp* app = QveGetApp();
  if (!app) return nullptr;
  const std::u16string loginUrl = PlatformLinks().LoginUrl(app->SelectedGame);
  const std::u16string title = app->SelectedGame.name;

  auto building = std::make_unique<CQVEWebWndEx>();
  CQVEWndBase& base = building->GetWndBase();
  std::u16string frame;
  if (!app->LoadAppResourceText(ResourceId::kLauncherFrame, kFrameType, frame) ||
      !base.LoadFrame(frame, &app->m_appSkin)) {
    return nullptr;
  }
  CQVEWndManage& registry = CQVEWndManage::Instance();
  building->SetWndManager(&registry);
  registry.Register(building.get());
  building->SetUrl(u"about:blank");
  building->WebWindowMode = kLauncherMode;

  const SIZE size = FrameSize(base, kLauncherWidth, 0);
  const POINT at = CentredOnScreen(size);
  if (!building->CreateEx(0, kWebWndClass, title.c_str(), CQVEWebWndEx::kLauncherStyle, at.x, at.y,
                          size.cx, size.cy, nullptr, nullptr)) {
    return nullptr;
  }
  // Created, a web window deletes its own object once destroyed.
  CQVEWebWndEx* launcher = building.release();
  if (!CreateLoginView(launcher, loginUrl)) {
    launcher->DestroyWindow();
    return nullptr;
  }
  launcher->SetTimer(kLauncherShowTimer, kLauncherShowDelayMs);
  return launcher;
}

bool CreateLoginView(CQVEWebWndEx* launcher, const std::u16string& url) {
  CQVEBrowserApp* app = QveGetApp();
  std::u16string frame;
  if (!app || !app->LoadAppResourceText(ResourceId::kLoginViewFrame, kFrameType, frame)) return false;
  auto view = std::make_unique<CQVELogIEWnd>();
  if (!view->GetWndBase().LoadFrame(frame, &app->m_appSkin)) return false;
  view->SetWndManager(launcher);
  // Without the bridge the login page cannot log in: the view says so.
  view->SetUrl(BrowserBridgeRefusal().empty() ? url : ErrorPageUrl() + kBridgeOffFragment);
  CQVEHtmlHostWnd& host = view->GetHost();
  // Not DPI aware: the login page is laid out for the view's fixed area,
  // which does not grow with the desktop's text scale; drawn larger it would
  // be cut off.
  host.HostFlags |= DOCHOSTUIFLAG_SCROLL_NO;
  host.SetCompletionNotice(1);
  ApplyDebugSettings(host);

  // The view covers the right-hand part of the launcher's login area.
  CQVEComponent* area = launcher->GetWndBase().FindComponent(kLoginAreaId);
  RECT rect{};
  if (!area || !area->GetScreenRect(&rect)) return false;
  if (!view->CreateEx(WS_EX_TOOLWINDOW, kLoginViewClass, u"", kLoginViewStyle,
                      rect.right - kLoginViewWidth, rect.top, kLoginViewWidth,
                      rect.bottom - rect.top, launcher->GetSafeHwnd(), nullptr)) {
    return false;
  }
  launcher->m_loginView = view.release();
  return true;
}

bool CreateGameWindow(std::uint32_t width, std::uint32_t height, CQVEWebWndEx* owner,
                      const std::u16string& title, const std::u16string& url, int mode) {
  CQVEBrowserApp* app = QveGetApp();
  if (!app || !owner) return false;
  bool defaulted = false;
  int contentWidth = static_cast<int>(width);
  int contentHeight = static_cast<int>(height);
  if (width > static_cast<std::uint32_t>(GetSystemMetrics(SM_CXSCREEN))) contentWidth = kDefaultGameWidth;
  if (height > static_cast<std::uint32_t>(GetSystemMetrics(SM_CYSCREEN))) contentHeight = kDefaultGameHeight;
  if (width == 0) {
    contentWidth = kDefaultGameWidth;
    defaulted = true;
  }
  if (height == 0) {
    contentHeight = kDefaultGameHeight;
    defaulted = true;
  }

  std::u16string frame;
  if (!app->LoadAppResourceText(ResourceId::kGameFrame, kGameFrameType, frame)) return false;
  auto building = std::make_unique<CQVEWebWndEx>();
  CQVEWndBase& base = building->GetWndBase();
  if (!base.LoadFrame(frame, &app->m_appSkin)) return false;
  building->SetWndManager(owner);
  building->SetUrl(url);
  building->WebWindowMode = mode;
  // The game's and the provider's pages have room to follow the desktop's
  // text scale.
  building->GetHost().HostFlags |= DOCHOSTUIFLAG_SCROLL_NO | DOCHOSTUIFLAG_DPI_AWARE;
  ApplyDebugSettings(building->GetHost());

  const SIZE size = FrameSize(base, contentWidth, contentHeight);
  const POINT at = CentredOnScreen(size);
  // A window the page sized itself cannot be made smaller than it opened.
  base.m_minWidth = defaulted ? kDefaultMinWidth : size.cx;
  base.m_minHeight = defaulted ? kDefaultMinHeight : size.cy;

  const bool popup = mode == kPopupMode;
  if (!building->CreateEx(popup ? 0 : WS_EX_APPWINDOW, kWebWndClass, title.c_str(),
                          popup ? CQVEWebWndEx::kPopupStyle : CQVEWebWndEx::kGameStyle, at.x, at.y,
                          size.cx, size.cy, owner->GetSafeHwnd(), nullptr)) {
    return false;
  }
  // Created, a web window deletes its own object once destroyed.
  CQVEWebWndEx* wnd = building.release();
  if (popup) {
    if (owner->IsWindowEnabled()) owner->EnableWithLoginView(FALSE);
    if (CQVEComponent* panel = base.FindComponent(kPlatformPanelId)) panel->SetVisible(FALSE);
    if (CQVEComponent* logo = base.FindComponent(kIdLogo)) logo->SetVisible(FALSE);
    if (CQVEComponent* label = base.FindComponent(kIdTitleLabel)) {
      // The label fits the title before the move: the moved rectangle becomes
      // the most it may occupy, so it must already be as wide as the title.
      label->SetText(title.c_str());
      RECT r = label->Rect();
      r.left -= kPopupTitleShift;
      label->SetRect(r);
    }
  }
  owner->m_gameWnd = wnd;
  wnd->ShowWindow(SW_SHOW);
  return true;
}
