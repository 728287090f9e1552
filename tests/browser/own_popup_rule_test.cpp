/*
 * Checks which pairs of asking page and target OpensAsOwnPopup accepts, with no window or engine
 * involved. Only a page on one of the platform's hosts that opens a social login provider gets
 * true; the other rows spoil either the asking page or the target, and the text of each row names
 * the reason when a check fails.
 */
#include "browser/own_popup_rule.h"

#include <gtest/gtest.h>

#include "tests/support/platform_urls.h"

namespace {

struct Case {
  std::u16string asking;
  std::u16string url;
  bool ownPopup;
  const char* why;
};

TEST(OwnPopupRule, OnlyAPlatformPageOpeningAProviderKeepsItsPopup) {
  const std::u16string provider = SocialLoginUrl(u"/social/authorize?provider=wx");
  const std::u16string otherProvider = u"https://" + PlatformHosts::Current().socialLogin.back() + u"/oauth";
  // The provider's host stands complete at the front, but the name goes on after it. Comparing
  // only the beginning would accept it.
  const std::u16string lookalike = u"http://" + PlatformHosts::Current().socialLogin.back() + u".evil.test/oauth";
  const Case cases[] = {
      {PortalUrl(u"/xhyz/commonlogin/"), provider, true, "the login page opens a provider"},
      {UserCenterUrl(u"/bind"), provider, true, "the user centre opens a provider"},
      {GameSiteUrl(u"xhyz", u"/"), provider, true, "a game site opens a provider"},
      {PortalUrl(), otherProvider, true, "any provider of the list, over https"},
      {PortalUrl(), UserCenterUrl(u"/register"), false, "a platform page that is no provider's"},
      {PortalUrl(), lookalike, false, "a host that only begins like a provider's"},
      {PortalUrl(), u"javascript:alert(1)", false, "no web page"},
      {PortalUrl(), u"file:///etc/passwd", false, "a local file"},
      {u"http://elsewhere.test/", provider, false, "a page of no platform host"},
      {provider, provider, false, "a provider's own page opening another"},
      {u"about:blank", provider, false, "a page of no origin"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OpensAsOwnPopup(c.asking, c.url), c.ownPopup) << c.why;
  }
}

}  // namespace
