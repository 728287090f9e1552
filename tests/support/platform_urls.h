// The platform's URLs as this build and run reach them, for tests that
// expect them: built from the build settings (and the run's port), so a
// build configured for other hosts tests the same things.
#pragma once

#include <string>

#include "platform/base/text.h"
#include "services/platform_hosts.h"

inline std::u16string PortalUrl(const std::u16string& path = u"/") {
  return u"http://" + PlatformHosts::Current().portal + path;
}
inline std::u16string UserCenterUrl(const std::u16string& path = u"/") {
  return u"http://" + PlatformHosts::Current().userCenter + path;
}
inline std::u16string ServiceUrl(const std::u16string& path = u"/") {
  return u"http://" + PlatformHosts::Current().service + path;
}
// The first social-login provider's host.
inline std::u16string SocialLoginUrl(const std::u16string& path = u"/") {
  return u"http://" + PlatformHosts::Current().socialLogin.front() + path;
}
// The game site of the game with this code: "http://" code domain.
inline std::u16string GameSiteUrl(const std::u16string& code, const std::u16string& path = u"") {
  return u"http://" + code + PlatformHosts::Current().gameSiteDomain + path;
}
inline std::string Utf8(const std::u16string& text) { return Utf16ToUtf8(text); }
