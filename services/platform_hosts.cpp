#include "services/platform_hosts.h"

#include <cstdlib>

#include "build_settings.h"
#include "platform/base/text.h"

namespace {

bool IsPortText(std::u16string_view text) {
  if (text.empty() || text.size() > 5) return false;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return false;
  }
  return true;
}

}  // namespace

std::u16string WithPort(std::u16string_view host, std::u16string_view port) {
  const std::size_t colon = host.rfind(u':');
  if (port.empty() || colon == std::u16string_view::npos || !IsPortText(host.substr(colon + 1))) {
    return std::u16string(host);
  }
  return std::u16string(host.substr(0, colon + 1)) + std::u16string(port);
}

PlatformHosts PlatformHosts::FromBuild(std::u16string_view port) {
  PlatformHosts hosts{WithPort(BuildSettings::kPortalHost, port), WithPort(BuildSettings::kGameSiteDomain, port),
                      WithPort(BuildSettings::kUserCenterHost, port), WithPort(BuildSettings::kServiceHost, port),
                      {}};
  for (const char16_t* provider : BuildSettings::kSocialLoginHosts) {
    hosts.socialLogin.push_back(WithPort(provider, port));
  }
  return hosts;
}

const PlatformHosts& PlatformHosts::Current() {
  static const PlatformHosts hosts = [] {
    const char* port = std::getenv("QVE_PLATFORM_PORT");
    const std::u16string text = Utf8ToUtf16(port ? port : "");
    // A malformed value would make every platform URL unreachable; the
    // build's ports are the better answer.
    const bool usable = IsPortText(text) && std::atoi(port) >= 1 && std::atoi(port) <= 65535;
    return FromBuild(usable ? text : u"");
  }();
  return hosts;
}
