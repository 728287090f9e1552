// Every unit-test program starts on the headless backend with the test
// engine, as the program itself starts on the backend it chose; a test that
// needs another installs it and puts these back when it is done.
#include <gtest/gtest.h>

#include "platform/window/backend.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/test_browser_engine.h"

namespace {

class HeadlessPlatform : public ::testing::Environment {
 public:
  void SetUp() override {
    InstallWindowBackend(std::make_unique<HeadlessBackend>());
    InstallTestBrowserEngine();
  }
};

::testing::Environment* const kHeadlessPlatform = ::testing::AddGlobalTestEnvironment(new HeadlessPlatform);

}  // namespace
