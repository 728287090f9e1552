/*
 * Checks the addresses built for a game from a set of endpoints, and which program a link is
 * handed to. The address tests only compare strings. The launch tests start real shell scripts
 * from a temporary folder that is the whole PATH, and each script leaves its arguments in a file
 * beside itself. A started script runs on its own, so a test waits for that file before it
 * compares.
 */
#include "app/platform_links.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "build_settings.h"
#include "platform/base/text.h"
#include "tests/support/environment_change.h"
#include "tests/support/no_registered_applications.h"
#include "tests/support/temp_dir.h"

namespace {

// The second field becomes both a path segment and a host label, the third the channelid and the
// number the gameid. The first appears in no expected address.
const WD_ITEM_INFO kGame{u"星海远征", u"xhyz", u"3100021", 1021};

TEST(PlatformLinks, UrlsOfTheSelectedGame) {
  // The roots end in a slash and the game site domain begins with a dot, so the parts join without
  // separators: xhyz and .portal.test give xhyz.portal.test.
  PlatformLinks links(PlatformEndpoints{u"http://www.portal.test/", u".portal.test", u"http://uc.portal.test/",
                                        u"http://kf.portal.test/"});
  EXPECT_EQ(links.LoginUrl(kGame), u"http://www.portal.test/xhyz/commonlogin/?channelid=3100021");
  EXPECT_EQ(links.SwitchAccountUrl(kGame), u"http://www.portal.test/xhyz/commonlogin/?channelid=3100021&is_logout=1");
  EXPECT_EQ(links.GameSiteUrl(kGame), u"http://xhyz.portal.test");
  EXPECT_EQ(links.UserCenterUrl(), u"http://uc.portal.test/");
  EXPECT_EQ(links.TopUpUrl(kGame), u"http://www.portal.test/index.php?r=pay/index&gameid=1021");
  EXPECT_EQ(links.CustomerServiceUrl(), u"http://kf.portal.test/");

  // Empty fields are not rejected or replaced: their places stay empty, which gives the double
  // slash and the host starting with a dot, and the number reads 0.
  const WD_ITEM_INFO empty;
  EXPECT_EQ(links.LoginUrl(empty), u"http://www.portal.test//commonlogin/?channelid=");
  EXPECT_EQ(links.GameSiteUrl(empty), u"http://.portal.test");
  EXPECT_EQ(links.TopUpUrl(empty), u"http://www.portal.test/index.php?r=pay/index&gameid=0");
}

TEST(PlatformLinks, EndpointsComeFromTheBuildConfiguration) {
  PlatformLinks links;
  // The settings hold bare hosts; the scheme and the closing slash are added around them.
  const std::u16string portal = u"http://" + std::u16string(BuildSettings::kPortalHost) + u"/";
  EXPECT_EQ(links.Endpoints().portalRoot, portal);
  EXPECT_EQ(links.Endpoints().gameSiteDomain, BuildSettings::kGameSiteDomain);
  EXPECT_EQ(links.UserCenterUrl(), u"http://" + std::u16string(BuildSettings::kUserCenterHost) + u"/");
  EXPECT_EQ(links.CustomerServiceUrl(), u"http://" + std::u16string(BuildSettings::kServiceHost) + u"/");
  EXPECT_EQ(links.TopUpUrl(kGame), portal + u"index.php?r=pay/index&gameid=1021");
}

// Fake browsers on a PATH of their own record the arguments they got.
class LaunchTest : public ::testing::Test {
 protected:
  // Brackets around each argument show where it ends: an address split at its space would be
  // recorded as two groups. mv needs its full path because PATH holds only the fakes.
  std::string FakeBrowser(const std::string& name) {
    const std::string path = m_dir + "/" + name;
    // Written aside and renamed, so a reader never sees half the record.
    std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done > '" << path << ".tmp'\n"
                        << "/bin/mv '" << path << ".tmp' '" << path << ".args'\n";
    // A file made by ofstream has no execute permission, so the script could not be started
    // without this.
    chmod(path.c_str(), 0755);
    return path;
  }

  // The arguments a fake got, once it has run ("" if it never ran).
  std::string ArgsOf(const std::string& name, bool expectRun) {
    const std::string path = m_dir + "/" + name + ".args";
    // Waits at most 1000 times 10 ms, about ten seconds. With expectRun false it reads at once.
    for (int i = 0; expectRun && i < 1000 && access(path.c_str(), F_OK) != 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  // The order of these members matters: the path is taken from the folder, and PATH from the path.
  const TempDir m_folder;
  const std::string m_dir = m_folder.path();
  EnvironmentChange m_path{"PATH", m_dir.c_str()};
  // The default handler asked last is the fake xdg-open.
  const NoRegisteredApplications m_desktop;
};

// A shell that parsed this address would split it at the space and semicolon and run id; it must
// arrive as one untouched argument.
const std::u16string kUrl = u"http://127.0.0.1:18080/a b?x=1&y=$(id);`z`";
const std::string kArgs = "[http://127.0.0.1:18080/a b?x=1&y=$(id);`z`]";

TEST_F(LaunchTest, ConfiguredBrowserFirst) {
  const std::string configured = FakeBrowser("my-browser");
  FakeBrowser("x-www-browser");
  FakeBrowser("xdg-open");
  EXPECT_TRUE(LaunchInExplorer(kUrl, configured.c_str()));
  EXPECT_EQ(ArgsOf("my-browser", true), kArgs);
  EXPECT_EQ(ArgsOf("x-www-browser", false), "");
  EXPECT_EQ(ArgsOf("xdg-open", false), "");
}

TEST_F(LaunchTest, BrowserOnPathWhenTheConfiguredOneIsMissingOrEmpty) {
  FakeBrowser("x-www-browser");
  FakeBrowser("xdg-open");
  EXPECT_TRUE(LaunchInExplorer(kUrl, (m_dir + "/not-installed").c_str()));
  EXPECT_EQ(ArgsOf("x-www-browser", true), kArgs);
  EXPECT_EQ(ArgsOf("xdg-open", false), "");
  // The first launch's record has to go, or the second wait would end at once on the old file.
  unlink((m_dir + "/x-www-browser.args").c_str());
  EXPECT_TRUE(LaunchInExplorer(kUrl, ""));
  EXPECT_EQ(ArgsOf("x-www-browser", true), kArgs);
}

TEST_F(LaunchTest, DefaultHandlerLast) {
  FakeBrowser("xdg-open");
  EXPECT_TRUE(LaunchInExplorer(kUrl, ""));
  EXPECT_EQ(ArgsOf("xdg-open", true), kArgs);
}

TEST_F(LaunchTest, NothingStartsWhenNoBrowserExists) { EXPECT_FALSE(LaunchInExplorer(kUrl, "")); }

TEST_F(LaunchTest, OnlyWebUrlsAreHandedOver) {
  const std::string configured = FakeBrowser("my-browser");
  FakeBrowser("x-www-browser");
  FakeBrowser("xdg-open");
  const std::string log = m_dir + "/log.txt";
  {
    EnvironmentChange logTo("QVE_LOG", log.c_str());
    // A local file, text a browser could read as a command-line option, a script and nothing at
    // all.
    for (const char16_t* url : {u"file:///etc/passwd", u"--remote-debugging-port=9", u"javascript:alert(1)", u""}) {
      EXPECT_FALSE(LaunchInExplorer(url, configured.c_str())) << Utf16ToUtf8(url);
    }
  }
  std::ifstream in(log);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Refused to open outside the program: file:///etc/passwd"), std::string::npos) << text;
  // A web URL started after the refused ones is the only one a fake got:
  // a refused URL handed over would have started before it.
  EXPECT_TRUE(LaunchInExplorer(u"HTTPS://example.test/", configured.c_str()));
  // The upper-case scheme counts as a web address and is passed on as written.
  EXPECT_EQ(ArgsOf("my-browser", true), "[HTTPS://example.test/]");
  EXPECT_EQ(ArgsOf("x-www-browser", false), "");
  EXPECT_EQ(ArgsOf("xdg-open", false), "");
}

}  // namespace
