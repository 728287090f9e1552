#include "browser/shell_ui_helper.h"

#include <cstdint>

CShellUIHelper::CShellUIHelper() {
  for (const char16_t* name :
       {u"ResetFirstBootMode", u"ResetSafeMode", u"RefreshOfflineDesktop", u"AddFavorite", u"AddChannel",
        u"AddDesktopComponent", u"NavigateAndFind", u"ImportExportFavorites", u"AutoCompleteSaveForm",
        u"AutoScan", u"AutoCompleteAttach", u"ShowBrowserUI"}) {
    m_dispatch.AddConstant(name, ScriptValue{});
  }
  m_dispatch.AddConstant(u"IsSubscribed", false);
  // The two methods every browser's window.external has, which this object
  // hides, answer as the browser's do.
  m_dispatch.AddConstant(u"AddSearchProvider", ScriptValue{});
  m_dispatch.AddConstant(u"IsSearchProviderInstalled", std::uint32_t{0});
}
