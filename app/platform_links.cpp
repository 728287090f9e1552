/*
 * Builds the platform's page addresses from four endpoints and opens web addresses in an outside
 * browser. The roots end in "/" and the site domain starts with ".", so the link methods join the
 * parts without adding separators; endpoints passed to the second constructor must keep to this.
 */
#include "app/platform_links.h"

#include <string>

#include "build_settings.h"
#include "platform/base/text.h"
#include "services/platform_hosts.h"
#include "services/processes.h"
#include "services/session_log.h"

namespace {

// Copying char by char is enough, since std::to_string gives only ASCII digits and perhaps a minus
// sign.
std::u16string Decimal(std::int32_t value) {
  std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

}  // namespace

PlatformLinks::PlatformLinks()
    : PlatformLinks(PlatformEndpoints{u"http://" + PlatformHosts::Current().portal + u"/",
                                      PlatformHosts::Current().gameSiteDomain,
                                      u"http://" + PlatformHosts::Current().userCenter + u"/",
                                      u"http://" + PlatformHosts::Current().service + u"/"}) {}

PlatformLinks::PlatformLinks(PlatformEndpoints endpoints) : m_endpoints(std::move(endpoints)) {}

// Code "abc" with server id "0" gives the portal root followed by "abc/commonlogin/?channelid=0".
// The parts are inserted as they are, without escaping.
std::u16string PlatformLinks::LoginUrl(const WD_ITEM_INFO& game) const {
  return m_endpoints.portalRoot + game.code + u"/commonlogin/?channelid=" + game.serverId;
}

// The login address already has its "?", so the extra parameter is joined with "&".
std::u16string PlatformLinks::SwitchAccountUrl(const WD_ITEM_INFO& game) const {
  return LoginUrl(game) + u"&is_logout=1";
}

std::u16string PlatformLinks::GameSiteUrl(const WD_ITEM_INFO& game) const {
  return u"http://" + game.code + m_endpoints.gameSiteDomain;
}

std::u16string PlatformLinks::UserCenterUrl() const { return m_endpoints.userCenterRoot; }

std::u16string PlatformLinks::TopUpUrl(const WD_ITEM_INFO& game) const {
  return m_endpoints.portalRoot + u"index.php?r=pay/index&gameid=" + Decimal(game.gameId);
}

std::u16string PlatformLinks::CustomerServiceUrl() const { return m_endpoints.serviceRoot; }

bool LaunchInExplorer(std::u16string_view url) { return LaunchInExplorer(url, BuildSettings::kBrowserProgram); }

bool LaunchInExplorer(std::u16string_view url, const char* browserProgram) {
  // URLs reach here from pages too (new-window requests): only a web
  // address is ever handed to an outside program, and always as one
  // argument.
  if (!IsSafeExternalUrl(url)) {
    LogMessage(kLogRefusedExternalUrl, std::u16string(url));
    return false;
  }
  const std::u16string target(url);
  // A null program name is treated like an empty one: that attempt is skipped and x-www-browser
  // comes first.
  const std::u16string configured = Utf8ToUtf16(browserProgram ? browserProgram : "");
  if (!configured.empty() && StartProgram({configured, target}, {})) return true;
  if (StartProgram({u"x-www-browser", target}, {})) return true;
  return OpenWithShell(target);
}
