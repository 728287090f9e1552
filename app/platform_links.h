// The platform's pages for the selected game, and opening a page in the
// external browser.
#pragma once

#include <string>
#include <string_view>

#include "app/game_catalog.h"

struct PlatformEndpoints {
  std::u16string portalRoot;      // "http://" + portal host + "/"
  std::u16string gameSiteDomain;  // the portal's domain with its leading "."
  std::u16string userCenterRoot;  // "http://" + user-centre host + "/"
  std::u16string serviceRoot;     // "http://" + customer-service host + "/"
};

class PlatformLinks {
 public:
  // The endpoints of the build configuration.
  PlatformLinks();
  explicit PlatformLinks(PlatformEndpoints endpoints);

  const PlatformEndpoints& Endpoints() const { return m_endpoints; }

  std::u16string LoginUrl(const WD_ITEM_INFO& game) const;
  std::u16string SwitchAccountUrl(const WD_ITEM_INFO& game) const;
  std::u16string GameSiteUrl(const WD_ITEM_INFO& game) const;         // command 3001
  std::u16string UserCenterUrl() const;                               // command 3002
  std::u16string TopUpUrl(const WD_ITEM_INFO& game) const;            // command 3003
  std::u16string CustomerServiceUrl() const;                          // command 3004

 private:
  PlatformEndpoints m_endpoints;
};

// Opens url in the external browser: the configured browser program, then
// "x-www-browser" on PATH, then the default handler. A URL that is not
// http:// or https:// is never handed over (it is logged and dropped).
// True when one of the attempts started.
bool LaunchInExplorer(std::u16string_view url);
// The same with browserProgram in place of the configured one (empty: that
// attempt fails).
bool LaunchInExplorer(std::u16string_view url, const char* browserProgram);
