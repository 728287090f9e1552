// The X server goes away under a running client: the client says so, in
// one line on standard error and in its session log, and ends with the exit
// code kept for it. The test ends a server of its own, never the shared
// test display.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "tests/e2e/harness/child_process.h"
#include "tests/e2e/harness/client_layout.h"
#include "tests/e2e/harness/demo_platform.h"
#include "tests/e2e/harness/private_x_server.h"
#include "tests/e2e/harness/x_session.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

// The client's documented exit code for a display that went away.
constexpr int kDisplayLostExitCode = 2;

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(LostDisplayTest, TheClientSaysTheDisplayWentAwayAndExitsWithItsCode) {
  QVE_REQUIRE_TEST_DISPLAY();
  PrivateXServer server;
  ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start";
  const TempDir dir;
  DemoPlatform demo = StartDemoPlatform(QVE_DEMO_PLATFORM);
  ASSERT_FALSE(demo.port.empty()) << "the demo platform did not start";
  const std::string log = dir.File("client.log");
  const std::string errors = dir.File("stderr");
  auto client = ChildProcess::Start(QVE_CLIENT, {},
                                    {"DISPLAY=" + server.Name(), "QVE_LOG=" + log, demo.ClientEnvironment(),
                                     "XDG_DATA_HOME=" + dir.File("data"), "XDG_CACHE_HOME=" + dir.File("cache")},
                                    errors);
  ASSERT_TRUE(client);
  // The test's own connection is closed before the server ends: Xlib would
  // end the test too when its server goes.
  {
    std::unique_ptr<XSession> x = XSession::Open(server.Name());
    ASSERT_TRUE(x);
    ASSERT_TRUE(x->WaitForTitle(kTitle, 30s)) << "no launcher on " << server.Name() << "; the client is "
                                              << (client->Running() ? "running" : "gone");
  }
  server.Stop();
  const std::optional<int> exitCode = client->WaitForExit(20s);
  ASSERT_TRUE(exitCode) << "the client still runs without its display";
  EXPECT_EQ(*exitCode, kDisplayLostExitCode);
  EXPECT_EQ(Contents(errors), "qveclient: the display " + server.Name() + " went away\n");
  const std::string text = Contents(log);
  EXPECT_NE(text.find("The display " + server.Name() + " went away"), std::string::npos) << text;
}

}  // namespace
