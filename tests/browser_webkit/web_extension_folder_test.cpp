// The web-process extension's folder as the program finds it beside its
// executable: only a folder that holds nothing but the extension, both
// writable by no one else, is named to WebKit; otherwise the bridge is off
// and no module of the folder reaches a page process.
#include <gtest/gtest.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/gtk/web_extension_folder.h"
#include "platform/base/text.h"
#include "tests/browser_webkit/page_server.h"
#include "tests/e2e/harness/child_process.h"
#include "tests/e2e/harness/x_session.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::string kExtensionFile = fs::path(QVE_WEB_EXTENSION).filename();

// bin/web-extensions of `dir`, holding the extension (and the stranger's
// module when asked), in the given modes.
std::string MakeFolder(const TempDir& dir, mode_t folderMode, mode_t fileMode, bool stranger) {
  const fs::path folder = dir.File("bin/web-extensions");
  fs::create_directories(folder);
  fs::copy_file(QVE_WEB_EXTENSION, folder / kExtensionFile);
  fs::permissions(folder / kExtensionFile, fs::perms(fileMode));
  if (stranger) fs::copy_file(QVE_TEST_INTRUDER, folder / "libhelper.so");
  fs::permissions(folder, fs::perms(folderMode));
  return folder;
}

// `program` copied into bin/ of `dir`, beside such a folder.
std::string Install(const TempDir& dir, const char* program, mode_t folderMode, bool stranger) {
  MakeFolder(dir, folderMode, 0644, stranger);
  const fs::path copy = fs::path(dir.File("bin")) / fs::path(program).filename();
  fs::copy_file(program, copy);
  fs::permissions(copy, fs::perms(0755));
  return copy;
}

TEST(WebExtensionFolderTest, OnlyAFolderOfTheExtensionAloneThatNoOneElseMayChangeIsUsed) {
  struct Case {
    const char* what;
    mode_t folderMode;
    mode_t fileMode;
    bool stranger;
    const char* refusal;  // part of the reason; empty when the folder is used
  };
  const Case cases[] = {
      {"the extension alone", 0755, 0644, false, ""},
      {"a stranger's module beside it", 0755, 0644, true, "holds libhelper.so besides the extension"},
      {"a folder the group may write", 0775, 0644, false, "web-extensions is writable by group or others"},
      {"an extension others may write", 0755, 0646, false, "is writable by group or others"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TempDir dir;
    const std::string folder = MakeFolder(dir, c.folderMode, c.fileMode, c.stranger);
    const WebExtensionFolder checked = CheckWebExtensionFolder(folder, kExtensionFile);
    EXPECT_EQ(checked.path.empty(), *c.refusal != '\0') << checked.refusal;
    EXPECT_NE(checked.refusal.find(c.refusal), std::string::npos) << checked.refusal;
  }
}

TEST(WebExtensionFolderTest, LinksAndAStrangersFilesAreRefused) {
  const TempDir dir;
  const std::string real = dir.File("real");
  fs::create_directories(real);
  fs::copy_file(QVE_WEB_EXTENSION, real + "/" + kExtensionFile);
  fs::create_directory_symlink(real, dir.File("linked"));
  EXPECT_NE(CheckWebExtensionFolder(dir.File("linked"), kExtensionFile).refusal.find("is no folder"),
            std::string::npos);

  fs::create_directories(dir.File("file-linked"));
  fs::create_symlink(real + "/" + kExtensionFile, dir.File("file-linked/" + kExtensionFile));
  EXPECT_NE(CheckWebExtensionFolder(dir.File("file-linked"), kExtensionFile).refusal.find("is no file"),
            std::string::npos);

  if (getuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  ASSERT_EQ(chown((real + "/" + kExtensionFile).c_str(), 65534, 65534), 0);
  EXPECT_NE(CheckWebExtensionFolder(real, kExtensionFile).refusal.find("belongs to user 65534"), std::string::npos);
}

// A client's browser started from the folders above: its page sees the
// program's objects only from an accepted folder, and the stranger's module
// never runs in a page process.
TEST(WebExtensionFolderTest, AStrangersModuleIsNeverLoadedAndARefusedFolderTurnsTheBridgeOff) {
  QVE_REQUIRE_TEST_DISPLAY();
  PageServer server;
  server.pages["/probe"] =
      "<!DOCTYPE html><html><head><script>"
      "document.title = typeof qvewin === 'object' ? 'done' : 'missing qvewin';"
      "</script></head><body></body></html>";
  ASSERT_TRUE(server.ListenAnywhere());
  struct Case {
    const char* what;
    mode_t folderMode;
    bool stranger;
    bool bridge;
  };
  for (const Case& c : {Case{"the extension alone", 0755, false, true},
                        Case{"a stranger's module beside it", 0755, true, false},
                        Case{"a folder the group may write", 0775, false, false}}) {
    SCOPED_TRACE(c.what);
    const TempDir dir;
    const std::string writer = Install(dir, QVE_STORE_WRITER, c.folderMode, c.stranger);
    auto child = ChildProcess::Start(writer, {Utf16ToUtf8(server.Url("/probe"))},
                                     {"XDG_DATA_HOME=" + dir.File("data"), "XDG_CACHE_HOME=" + dir.File("cache"),
                                      "QVE_TEST_INTRUDER_MARK=" + dir.File("mark")});
    ASSERT_TRUE(child);
    // The server answers from this loop while the browser runs.
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (child->Running() && std::chrono::steady_clock::now() < end) {
      g_main_context_iteration(nullptr, FALSE);
      std::this_thread::sleep_for(5ms);
    }
    const std::optional<int> exit = child->WaitForExit(0ms);
    ASSERT_TRUE(exit) << "the browser did not finish its page";
    EXPECT_EQ(*exit == 0, c.bridge) << "exit status " << *exit;
    EXPECT_FALSE(fs::exists(dir.File("mark"))) << "the stranger's module ran in a page process";
  }
}

TEST(WebExtensionFolderTest, TheClientLogsThatTheBridgeIsOffForARefusedFolder) {
  QVE_REQUIRE_TEST_DISPLAY();
  const TempDir dir;
  const std::string client = Install(dir, QVE_CLIENT, 0775, false);
  auto child = ChildProcess::Start(client, {},
                                   {"XDG_DATA_HOME=" + dir.File("data"), "XDG_CACHE_HOME=" + dir.File("cache"),
                                    "QVE_LOG=" + dir.File("session.log")});
  ASSERT_TRUE(child);
  const auto logged = [&] {
    std::ifstream log(dir.File("session.log"));
    std::stringstream text;
    text << log.rdbuf();
    return text.str();
  };
  const std::string line = "The bridge is off, pages get no program objects: " + dir.File("bin/web-extensions") +
                           " is writable by group or others";
  const auto end = std::chrono::steady_clock::now() + 20s;
  while (logged().find(line) == std::string::npos && child->Running() && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(50ms);
  }
  EXPECT_NE(logged().find(line), std::string::npos) << logged();
}

}  // namespace
