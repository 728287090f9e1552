/*
 * Checks the host names that come from the build settings and how a port given for one run is put
 * into them. The first test pins the replacement rule by itself. The second uses that same
 * function to work out what FromBuild must return for a given port, so a wrong rule shows up in
 * the first test.
 */
#include "services/platform_hosts.h"

#include <gtest/gtest.h>

#include "build_settings.h"
#include "platform/base/text.h"

namespace {

// A port is the digits after a colon that follows the host: the colons inside [::1], a bare
// trailing colon and "http" are left alone. An empty new port keeps the old one.
TEST(PlatformHosts, WithPortReplacesOnlyAPortTheHostNames) {
  struct Case {
    const char16_t* host;
    const char16_t* port;
    const char16_t* expected;
  } cases[] = {
      {u"127.0.0.1:18080", u"40123", u"127.0.0.1:40123"},
      {u".localhost:18080", u"40123", u".localhost:40123"},
      {u"[::1]:80", u"9", u"[::1]:9"},
      {u"graph.social.localhost", u"40123", u"graph.social.localhost"},
      {u"[::1]", u"9", u"[::1]"},
      {u"host:", u"9", u"host:"},
      {u"host:http", u"9", u"host:http"},
      {u"127.0.0.1:18080", u"", u"127.0.0.1:18080"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WithPort(c.host, c.port), c.expected) << Utf16ToUtf8(c.host) << " " << Utf16ToUtf8(c.port);
  }
}

TEST(PlatformHosts, TheBuildsHostsWithAndWithoutAPortOfTheRun) {
  const PlatformHosts build = PlatformHosts::FromBuild(u"");
  EXPECT_EQ(build.portal, BuildSettings::kPortalHost);
  EXPECT_EQ(build.gameSiteDomain, BuildSettings::kGameSiteDomain);
  EXPECT_EQ(build.userCenter, BuildSettings::kUserCenterHost);
  EXPECT_EQ(build.service, BuildSettings::kServiceHost);
  ASSERT_EQ(build.socialLogin.size(), std::size(BuildSettings::kSocialLoginHosts));

  const PlatformHosts moved = PlatformHosts::FromBuild(u"40123");
  EXPECT_EQ(moved.portal, WithPort(BuildSettings::kPortalHost, u"40123"));
  EXPECT_EQ(moved.gameSiteDomain, WithPort(BuildSettings::kGameSiteDomain, u"40123"));
  for (std::size_t i = 0; i < moved.socialLogin.size(); ++i) {
    EXPECT_EQ(moved.socialLogin[i], WithPort(BuildSettings::kSocialLoginHosts[i], u"40123"));
  }
}

}  // namespace
