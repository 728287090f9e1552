// CQVEWebWndEx: the launcher, the game window and the social-login popup,
// told apart by their WebWindowMode. The launcher is the application's main
// window and the owner and manager of every other window: its login view
// and the game or popup window it opened last.
#pragma once

#include <string>

#include "browser/web_wnd.h"
#include "frame/full_screen.h"

class CQVEClearCacheDlg;
class CQVELogIEWnd;

// Private messages of the launcher family.
// Show the launcher again; the high word of wParam 1 reloads the login
// page with the log-out flag first.
constexpr UINT WM_QVE_RESTORELAUNCHER = 1035;
// Reload the page of the window.
constexpr UINT WM_QVE_RESTARTGAME = 1036;
// Tell the player that nothing could open the outside link last asked for.
constexpr UINT WM_QVE_LINKNOTOPENED = 1037;
// Tell the player that the browser's store keeps no new login.
constexpr UINT WM_QVE_STORENOTICE = 1038;
// The assist button and its menu's commands: reload the game page, open
// the clear-cache dialog, switch the account.
constexpr UINT kAssistMenuCommand = 3005;
constexpr UINT kRefreshCommand = 32791;
constexpr UINT kClearCacheCommand = 32792;
constexpr UINT kSwitchAccountCommand = 32794;

// The launcher's timer that shows it when the login page is slow.
constexpr UINT_PTR kLauncherShowTimer = 10;
constexpr UINT kLauncherShowDelayMs = 750;

enum WebWindowModes { kLauncherMode = 0, kGameMode = 1, kPopupMode = 2 };

class CQVEWebWndEx : public CQVEWebWnd {
  DECLARE_DYNCREATE(CQVEWebWndEx)
 public:
  // The window styles the three kinds are created with.
  static constexpr DWORD kLauncherStyle = 0x86040000;
  static constexpr DWORD kPopupStyle = 0x86080000;
  static constexpr DWORD kGameStyle = 0x870C0000;

  CQVEWebWndEx();
  ~CQVEWebWndEx() override;

  BOOL OnCmdMsg(UINT id, int code, void* extra) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  // The game window's F11 takes it to the full screen and back; Escape
  // also brings it back. A key held down toggles once.
  BOOL PreTranslateKeyMessage(MSG* msg) override;
  // Only the game window goes to the full screen with its page.
  bool OnPageFullScreen(CQVEHtmlHostWnd* host, bool enter) override;
  bool AllowsPageFullScreen(CQVEHtmlHostWnd* host) override;
  void RefreshView() override;
  void OnWndDestroyed(CWnd* window) override;
  // The launcher's page is its login view's.
  bool FocusPage(bool first) override;
  void OnNewWindow(CQVEHtmlHostWnd* host, const std::u16string& url, DWORD flags,
                   bool* cancel) override;
  void OnWindowClosing(CQVEHtmlHostWnd* host, bool isChildWindow, bool* cancel) override;

  // Shows the launcher and its login view, enables both and brings the
  // launcher forward.
  void RestoreLauncher();
  // The game window or popup the launcher opened is on screen: until it
  // closes, nothing the login page does brings the launcher back.
  bool OpenedWindowShown() const;
  // Hides or shows, disables or enables the launcher together with its
  // login view.
  void ShowWithLoginView(int command);
  void EnableWithLoginView(BOOL enable);
  // Opens url in the external browser. When nothing on the machine can
  // open it, a message box over this window says so once the current
  // message is done (it may be a browser event's).
  void OpenOutsideLink(const std::u16string& url);

  std::int32_t WebWindowMode = kLauncherMode;
  CQVELogIEWnd* m_loginView = nullptr;
  CQVEWebWndEx* m_gameWnd = nullptr;
  CQVEClearCacheDlg* m_clearCacheDlg = nullptr;

 protected:
  void OnWindowPosChanging(WINDOWPOS* pos);
  void OnRestoreLauncher(WPARAM wParam);
  void OnPlatformCommand(UINT id);
  // Opens the skinned assist menu under its button and carries out the
  // command chosen.
  void OnAssistMenu();
  // Leaves the full screen, the page's element's too.
  void LeaveFullScreen();

 private:
  std::u16string m_notOpenedLink;
  CQVEFullScreen m_fullScreen;
};

// The launcher, hidden, centred, with its login view on the login page and
// its show timer running; none when it cannot be built.
CQVEWebWndEx* CreateLauncherWindow();
// The login view over the launcher's login area, navigating to url.
bool CreateLoginView(CQVEWebWndEx* launcher, const std::u16string& url);
// A game window (mode 1) or social-login popup (mode 2) of the page's size
// owned by the launcher, shown; it replaces the launcher's earlier one.
bool CreateGameWindow(std::uint32_t width, std::uint32_t height, CQVEWebWndEx* owner,
                      const std::u16string& title, const std::u16string& url, int mode);
