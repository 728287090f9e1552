#include "browser/own_popup_rule.h"

#include "services/platform_hosts.h"

ScriptAccessPolicy PlatformPages() {
  ScriptAccessPolicy pages;
  const PlatformHosts& hosts = PlatformHosts::Current();
  pages.AllowHost(hosts.portal);
  pages.AllowHost(hosts.gameSiteDomain);
  pages.AllowHost(hosts.userCenter);
  pages.AllowHost(hosts.service);
  return pages;
}

namespace {

ScriptAccessPolicy ProviderPages() {
  ScriptAccessPolicy providers;
  for (const std::u16string& provider : PlatformHosts::Current().socialLogin) providers.AllowHost(provider);
  return providers;
}

}  // namespace

bool OpensAsOwnPopup(std::u16string_view askingUrl, std::u16string_view url) {
  // By origin, not by prefix: "provider.example.evil" is not the provider.
  static const ScriptAccessPolicy platform = PlatformPages();
  static const ScriptAccessPolicy providers = ProviderPages();
  return platform.Allows(askingUrl) && providers.Allows(url);
}
