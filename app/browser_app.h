// CQVEBrowserApp: the one application object. It starts the session log,
// loads the skins every window shares, creates the launcher as the main
// window and, as page script's "qveweb" object, opens the game window and
// the social-login popup and brings the login back.
#pragma once

#include <cstdint>
#include <string>

#include "app/game_catalog.h"
#include "app/store_notice.h"
#include "platform/web/script_dispatch.h"
#include "platform/framework/win_app.h"
#include "services/resources.h"
#include "skin/menu_skin.h"
#include "skin/skin.h"

class CQVEWebWndEx;

class CQVEBrowserApp : public CWinApp, public IScriptDispatch {
  DECLARE_DYNAMIC(CQVEBrowserApp)
 public:
  // Skins and frames come from `resources` (the program's own by default).
  explicit CQVEBrowserApp(const ResourceTable& resources = ProgramResources());
  ~CQVEBrowserApp() override;

  const ScriptDispatchMap& GetDispatchMap() override { return m_dispatch; }
  BOOL InitInstance() override;
  int ExitInstance() override;

  // Page script's methods; they act on the launcher only.
  bool openGameWnd(std::uint32_t width, std::uint32_t height, const std::u16string& title,
                   const std::u16string& url);
  bool openQQLogWnd(std::uint32_t width, std::uint32_t height, const std::u16string& title,
                    const std::u16string& url);
  bool refreshLogInWnd();

  // A text resource of the application's resources.
  bool LoadAppResourceText(int number, std::u16string_view type, std::u16string& out) const;

  CQVEWebWndEx* m_launcher = nullptr;
  CQVESkin m_appSkin;
  CQVEMenuSkin m_menuSkin;
  WD_ITEM_INFO SelectedGame;
  CStoreNotice m_storeNotice;

 private:
  const ResourceTable& m_resources;
  ScriptDispatchMap m_dispatch;
};

// The current application object, or null when the current one is not
// a CQVEBrowserApp.
CQVEBrowserApp* QveGetApp();
