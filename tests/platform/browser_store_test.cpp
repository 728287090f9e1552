#include "platform/browser_store.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/private_files.h"
#include "tests/support/environment_change.h"
#include "tests/support/temp_dir.h"

namespace {

mode_t ModeOf(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST(PrivateFiles, NewFoldersAndTheirMissingParentsAreTheUsersAlone) {
  TempDir tree;
  const std::string deep = tree.path() + "/a/b/c";
  ASSERT_TRUE(MakePrivateDirectory(deep));
  for (const std::string& folder : {tree.path() + "/a", tree.path() + "/a/b", deep}) {
    EXPECT_EQ(ModeOf(folder), static_cast<mode_t>(0700)) << folder;
  }
  EXPECT_TRUE(MakePrivateDirectory(deep)) << "an existing private folder is accepted as it is";
}

TEST(PrivateFiles, AnOpenFolderIsClosedWithEverythingInIt) {
  TempDir tree;
  const std::string store = tree.path() + "/store";
  std::filesystem::create_directories(store + "/inner");
  std::ofstream(store + "/cookies.sqlite") << "x";
  std::ofstream(store + "/inner/item") << "x";
  chmod(store.c_str(), 0755);
  chmod((store + "/inner").c_str(), 0755);
  chmod((store + "/cookies.sqlite").c_str(), 0644);
  chmod((store + "/inner/item").c_str(), 0666);
  ASSERT_TRUE(MakePrivateDirectory(store));
  EXPECT_EQ(ModeOf(store), static_cast<mode_t>(0700));
  EXPECT_EQ(ModeOf(store + "/inner"), static_cast<mode_t>(0700));
  EXPECT_EQ(ModeOf(store + "/cookies.sqlite"), static_cast<mode_t>(0600));
  EXPECT_EQ(ModeOf(store + "/inner/item"), static_cast<mode_t>(0600));
}

TEST(PrivateFiles, LinksFilesAndOtherUsersFoldersAreRefusedUntouched) {
  TempDir tree;
  const std::string target = tree.path() + "/elsewhere";
  mkdir(target.c_str(), 0755);
  const std::string link = tree.path() + "/link";
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  EXPECT_FALSE(MakePrivateDirectory(link));
  EXPECT_EQ(ModeOf(target), static_cast<mode_t>(0755));

  const std::string file = tree.path() + "/file";
  std::ofstream(file) << "x";
  EXPECT_FALSE(MakePrivateDirectory(file));
  EXPECT_FALSE(MakePrivateDirectory(file + "/below"));
  EXPECT_FALSE(MakePrivateDirectory("relative/path"));

  if (geteuid() != 0) return;  // only the superuser can make a folder of someone else's here
  const std::string foreign = tree.path() + "/foreign";
  mkdir(foreign.c_str(), 0777);
  chmod(foreign.c_str(), 0777);
  ASSERT_EQ(chown(foreign.c_str(), 65534, 65534), 0);
  EXPECT_FALSE(MakePrivateDirectory(foreign));
  EXPECT_EQ(ModeOf(foreign), static_cast<mode_t>(0777)) << "a folder prepared by another user is not taken";
}

TEST(BrowserStore, EachRunningClientHoldsAStoreOfItsOwn) {
  TempDir tree;
  const std::string data = tree.path() + "/data", cache = tree.path() + "/cache";
  std::optional<CBrowserStore> first = CBrowserStore::Take(data, cache);
  CBrowserStore second = CBrowserStore::Take(data, cache);
  ASSERT_TRUE(first->IsPersistent());
  ASSERT_TRUE(second.IsPersistent());
  EXPECT_EQ(first->DataDirectory(), data + "/qve-client/browser");
  EXPECT_EQ(first->CacheDirectory(), cache + "/qve-client/browser");
  EXPECT_EQ(second.DataDirectory(), data + "/qve-client/browser-2");
  EXPECT_EQ(second.CacheDirectory(), cache + "/qve-client/browser-2");
  for (const std::string& folder : {data + "/qve-client", second.DataDirectory(), second.CacheDirectory()}) {
    EXPECT_EQ(ModeOf(folder), static_cast<mode_t>(0700)) << folder;
  }
  EXPECT_EQ(ModeOf(second.DataDirectory() + "/.lock"), static_cast<mode_t>(0600));

  first.reset();
  CBrowserStore third = CBrowserStore::Take(data, cache);
  EXPECT_EQ(third.DataDirectory(), data + "/qve-client/browser") << "a store is free again when its client ends";
}

TEST(BrowserStore, WithoutAPrivateFolderTheDataStaysInMemory) {
  TempDir tree;
  const std::string data = tree.path() + "/data", cache = tree.path() + "/cache";
  mkdir(data.c_str(), 0700);
  std::ofstream(data + "/qve-client") << "not a folder";
  EXPECT_FALSE(CBrowserStore::Take(data, cache).IsPersistent());
  EXPECT_FALSE(CBrowserStore::Take("", cache).IsPersistent()) << "no home at all";
}

TEST(BrowserStore, WithoutHomeTheHomeOfThePasswordDatabaseIsTaken) {
  EnvironmentChange noHome("HOME", nullptr);
  EnvironmentChange noData("XDG_DATA_HOME", nullptr);
  EnvironmentChange relativeCache("XDG_CACHE_HOME", "relative/cache");
  const std::string home = UserHomeDirectory();
  ASSERT_FALSE(home.empty());
  EXPECT_NE(home.rfind("/tmp", 0), 0u);
  EXPECT_EQ(UserDataHome(), home + "/.local/share");
  EXPECT_EQ(UserCacheHome(), home + "/.cache") << "a relative cache home is no home";
  {
    EnvironmentChange set("HOME", "/home/someone");
    EXPECT_EQ(UserHomeDirectory(), "/home/someone");
  }
  EnvironmentChange empty("HOME", "");
  EXPECT_EQ(UserHomeDirectory(), home);
}

}  // namespace
