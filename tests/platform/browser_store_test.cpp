/*
 * Makes private folders and takes browser stores on a real file system, then checks the modes, the
 * contents and the report that come back. Most tests build a tree in a `TempDir`, spoil or prepare
 * it, call `CBrowserStore::Take` with a data and a cache root, and read the result from the
 * returned object and from disk. A store belongs to its object for as long as that object lives,
 * so a test that wants the same folder again has to destroy the first object beforehand. Tests
 * that need a read-only or full disk do their work inside `InPrivateMounts` and are skipped where
 * that is not permitted.
 */
#include "platform/os/browser_store.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include "platform/os/private_files.h"
#include "tests/support/environment_change.h"
#include "tests/support/temp_dir.h"

namespace {

// Uses `lstat`, so a link reports its own mode and not that of its target. The mask keeps the
// setuid, setgid and sticky bits too, so a stray one fails a comparison. A missing path gives 0,
// which equals none of the modes expected here.
mode_t ModeOf(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// A file that cannot be opened reads as an empty string, just like an empty file, so the callers
// compare with text that is not empty.
std::string Content(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs `work` on a thread of its own mount namespace, where `prepare` may
// mount what it likes: the mounts go with the thread. False when this
// process may not make one (not the superuser, no such namespaces).
bool InPrivateMounts(const std::function<bool()>& prepare, const std::function<void()>& work) {
  // Written by the thread and read only after `join`, which orders the two, so it needs no lock.
  bool ran = false;
  // `unshare` changes the namespace of the calling thread alone; on a thread of its own it leaves
  // the rest of the test process where it was.
  std::thread([&] {
    // A new namespace may still share mount events with the old one. Making the whole tree private
    // first keeps the mounts of `prepare` from spreading back to the system, and the order of the
    // conditions means `prepare` runs only once both steps have succeeded.
    if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        !prepare()) {
      return;
    }
    work();
    // Says that `work` was run, not that its checks passed: an ASSERT inside it would leave only
    // `work` itself.
    ran = true;
  }).join();
  return ran;
}

// Takes two calls because Linux ignores the read-only flag when a bind mount is first made. The
// folder is bound onto itself to become a mount point, and the remount then changes the flags of
// that mount alone, not of the file system beneath it.
bool MountReadOnly(const std::string& folder) {
  return mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
         mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

TEST(PrivateFiles, NewFoldersAndTheirMissingParentsAreTheUsersAlone) {
  TempDir tree;
  const std::string deep = tree.path() + "/a/b/c";
  ASSERT_TRUE(MakePrivateDirectory(deep));
  // The parents are checked as well as the last folder, since a helper that makes them with
  // default modes would leave them readable to others.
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
  // The modes are set explicitly because the umask may have removed bits when the entries were
  // made.
  chmod(store.c_str(), 0755);
  chmod((store + "/inner").c_str(), 0755);
  chmod((store + "/cookies.sqlite").c_str(), 0644);
  chmod((store + "/inner/item").c_str(), 0666);
  // One call has to reach the whole tree: folders go from 0755 to 0700, and files from 0644 or
  // 0666 to 0600.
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
  // Had the link been followed, the folder behind it would now be 0700; the next check shows it is
  // still 0755.
  EXPECT_FALSE(MakePrivateDirectory(link));
  EXPECT_EQ(ModeOf(target), static_cast<mode_t>(0755));

  const std::string file = tree.path() + "/file";
  std::ofstream(file) << "x";
  EXPECT_FALSE(MakePrivateDirectory(file));
  // The missing folder would need a regular file as its parent, so creation has to fail rather
  // than replace the file.
  EXPECT_FALSE(MakePrivateDirectory(file + "/below"));
  EXPECT_FALSE(MakePrivateDirectory("relative/path"));

  // Returns instead of skipping, because the checks above have already counted.
  if (geteuid() != 0) return;  // only the superuser can make a folder of someone else's here
  const std::string foreign = tree.path() + "/foreign";
  mkdir(foreign.c_str(), 0777);
  // `mkdir` applies the umask, so 0777 is set again to leave the folder open to everyone.
  chmod(foreign.c_str(), 0777);
  ASSERT_EQ(chown(foreign.c_str(), 65534, 65534), 0);
  EXPECT_FALSE(MakePrivateDirectory(foreign));
  EXPECT_EQ(ModeOf(foreign), static_cast<mode_t>(0777)) << "a folder prepared by another user is not taken";
}

TEST(BrowserStore, EachRunningClientHoldsAStoreOfItsOwn) {
  TempDir tree;
  const std::string data = tree.path() + "/data", cache = tree.path() + "/cache";
  // Held in an `optional` so that it can be destroyed in the middle of the test while `second`
  // lives on.
  std::optional<CBrowserStore> first = CBrowserStore::Take(data, cache);
  CBrowserStore second = CBrowserStore::Take(data, cache);
  ASSERT_TRUE(first->IsPersistent());
  ASSERT_TRUE(second.IsPersistent());
  EXPECT_EQ(first->DataDirectory(), data + "/qveclient/browser");
  EXPECT_EQ(first->CacheDirectory(), cache + "/qveclient/browser");
  // The plain name is held by `first`, so the second client gets the suffix `-2`, the same in the
  // data and the cache root.
  EXPECT_EQ(second.DataDirectory(), data + "/qveclient/browser-2");
  EXPECT_EQ(second.CacheDirectory(), cache + "/qveclient/browser-2");
  for (const std::string& folder : {data + "/qveclient", second.DataDirectory(), second.CacheDirectory()}) {
    EXPECT_EQ(ModeOf(folder), static_cast<mode_t>(0700)) << folder;
  }
  EXPECT_EQ(ModeOf(second.DataDirectory() + "/.lock"), static_cast<mode_t>(0600));

  // Only the plain name becomes free here; `second` still holds `browser-2`. The next client
  // therefore gets `browser` again and not a third folder.
  first.reset();
  CBrowserStore third = CBrowserStore::Take(data, cache);
  EXPECT_EQ(third.DataDirectory(), data + "/qveclient/browser") << "a store is free again when its client ends";
}

TEST(BrowserStore, TheFormerlyNamedFolderIsMovedOnceAndItsLoginKept) {
  TempDir tree;
  const std::string data = tree.path() + "/data", cache = tree.path() + "/cache";
  ASSERT_TRUE(MakePrivateDirectory(data + "/qve-client/browser"));
  ASSERT_TRUE(MakePrivateDirectory(cache + "/qve-client/browser"));
  std::ofstream(data + "/qve-client/browser/cookies.sqlite") << "";
  std::ofstream(cache + "/qve-client/browser/entry") << "cached";

  std::optional<CBrowserStore> first = CBrowserStore::Take(data, cache);
  ASSERT_TRUE(first->IsPersistent());
  EXPECT_EQ(first->DataDirectory(), data + "/qveclient/browser");
  EXPECT_EQ(Content(cache + "/qveclient/browser/entry"), "cached");
  struct stat info;
  // The outer folder itself is moved, not just the store inside it, so nothing is left under the
  // former name.
  EXPECT_NE(lstat((data + "/qve-client").c_str(), &info), 0);
  // Each pair holds the old path and then the new one, with the data folder before the cache
  // folder.
  const auto moved = first->Report().moved;
  EXPECT_EQ(moved, (std::vector<std::pair<std::string, std::string>>{{data + "/qve-client", data + "/qveclient"},
                                                                      {cache + "/qve-client", cache + "/qveclient"}}));
  // Without this the next `Take` would find the store in use and return `browser-2`.
  first.reset();

  // A former folder made again later is left alone: the folder of the
  // program's name holds the store now.
  ASSERT_TRUE(MakePrivateDirectory(data + "/qve-client/browser"));
  const CBrowserStore again = CBrowserStore::Take(data, cache);
  EXPECT_TRUE(again.Report().moved.empty());
  EXPECT_EQ(again.DataDirectory(), data + "/qveclient/browser");
  EXPECT_EQ(lstat((data + "/qve-client/browser").c_str(), &info), 0);
}

TEST(BrowserStore, WithoutAPrivateFolderTheDataStaysInMemory) {
  TempDir tree;
  const std::string data = tree.path() + "/data", cache = tree.path() + "/cache";
  mkdir(data.c_str(), 0700);
  // A regular file occupies the name the program's folder needs. `Take` still returns a usable
  // object, and only `IsPersistent` tells that nothing will be kept on disk.
  std::ofstream(data + "/qveclient") << "not a folder";
  EXPECT_FALSE(CBrowserStore::Take(data, cache).IsPersistent());
  EXPECT_FALSE(CBrowserStore::Take("", cache).IsPersistent()) << "no home at all";
}

// What may be planted in a store while it was open to others, and must not
// be written through or opened by the browser.
struct PlantedEntry {
  // Path relative to the store, possibly with a subfolder; it also labels the failure messages.
  const char* name;
  // Set for the rows that use `chown` to give the entry to another user.
  bool needsSuperuser;
  // Plants `entry` in the store, pointing at `outside` where it can.
  std::function<bool(const std::string& entry, const std::string& outside)> plant;
};

// GoogleTest finds this function by its name and argument type; without it a failing row would be
// printed as raw bytes.
void PrintTo(const PlantedEntry& row, std::ostream* out) { *out << row.name; }

// Empty on purpose: it only ties the parameter type to the `TEST_P` below.
class PlantedEntryTest : public ::testing::TestWithParam<PlantedEntry> {};

TEST(BrowserStore, ALinkPlantedInACacheLeftOpenIsRemoved) {
  TempDir tree;
  const std::string data = tree.path() + "/data", cache = tree.path() + "/cache";
  const std::string store = cache + "/qveclient/browser";
  ASSERT_TRUE(MakePrivateDirectory(store + "/WebKitCache/Records"));
  const std::string outside = tree.path() + "/someone-elses";
  std::ofstream(outside) << "theirs";
  const std::string planted = store + "/WebKitCache/Records/entry";
  ASSERT_EQ(symlink(outside.c_str(), planted.c_str()), 0);
  // Only the top folder is opened; the link lies two levels further down, so the search has to go
  // through the whole tree.
  chmod(store.c_str(), 0777);

  const CBrowserStore taken = CBrowserStore::Take(data, cache);
  ASSERT_TRUE(taken.IsPersistent());
  struct stat info;
  // `lstat` looks at the link itself. `stat` would follow it and report on the file outside.
  EXPECT_NE(lstat(planted.c_str(), &info), 0) << "the link is still in the cache";
  EXPECT_EQ(Content(outside), "theirs");
  EXPECT_EQ(ModeOf(store), static_cast<mode_t>(0700));
}

// Runs once for each row of `kPlantedEntries`. The store is made properly first, the entry is
// planted and the folder opened, and then `Take` must remove that entry alone while keeping the
// neighbouring file and whatever the link pointed at.
TEST_P(PlantedEntryTest, IsRemovedAndTheStoreStillTaken) {
  const PlantedEntry& row = GetParam();
  if (row.needsSuperuser && geteuid() != 0) GTEST_SKIP() << "only the superuser can give a file to another user";
  TempDir tree;
  const std::string data = tree.path() + "/data", cache = tree.path() + "/cache";
  const std::string store = data + "/qveclient/browser";
  ASSERT_TRUE(MakePrivateDirectory(store));
  // Some rows plant inside this folder, so it must exist before `plant` runs.
  ASSERT_TRUE(MakePrivateDirectory(store + "/localstorage"));
  std::ofstream(store + "/localstorage/kept.localstorage") << "mine";
  const std::string outside = tree.path() + "/someone-elses";
  std::ofstream(outside) << "theirs";
  // Left wide open so that a mode change made through a link would show in the check for 0666
  // below.
  chmod(outside.c_str(), 0666);
  const std::string planted = store + "/" + row.name;
  ASSERT_TRUE(row.plant(planted, outside)) << row.name;
  // The folder was open to others meanwhile.
  chmod(store.c_str(), 0777);

  const CBrowserStore taken = CBrowserStore::Take(data, cache);
  ASSERT_TRUE(taken.IsPersistent()) << row.name;
  EXPECT_EQ(taken.DataDirectory(), store) << row.name;
  struct stat info;
  // The name may exist again afterwards: `.lock` is a file the store makes for itself. A regular
  // file owned by this user therefore passes, while a link, pipe, socket, folder or foreign file
  // does not.
  EXPECT_TRUE(lstat(planted.c_str(), &info) != 0 || (S_ISREG(info.st_mode) && info.st_uid == geteuid()))
      << row.name << " is still in the store";
  const std::vector<std::string>& removed = taken.Report().removed;
  // The report names the full path of the entry, not the path relative to the store.
  EXPECT_NE(std::find(removed.begin(), removed.end(), planted), removed.end()) << row.name;
  EXPECT_EQ(Content(outside), "theirs");
  EXPECT_EQ(ModeOf(outside), static_cast<mode_t>(0666)) << "what a link pointed at is not touched";
  EXPECT_EQ(Content(store + "/localstorage/kept.localstorage"), "mine") << "the store's own files stay";
  EXPECT_EQ(taken.Report().condition, BrowserStoreReport::Condition::kKept);
}

// The order matters: `PlantedKind` names the rows by position.
const PlantedEntry kPlantedEntries[] = {
        PlantedEntry{"cookies.sqlite", false,
                     [](const std::string& entry, const std::string& outside) {
                       return symlink(outside.c_str(), entry.c_str()) == 0;
                     }},
        PlantedEntry{"localstorage/http_example.test_0.localstorage", false,
                     [](const std::string& entry, const std::string& outside) {
                       return symlink(outside.c_str(), entry.c_str()) == 0;
                     }},
        PlantedEntry{".lock", false,
                     [](const std::string& entry, const std::string& outside) {
                       return symlink(outside.c_str(), entry.c_str()) == 0;
                     }},
        PlantedEntry{"indexeddb", false,
                     [](const std::string& entry, const std::string& outside) {
                       const std::string folder = outside + "-folder";
                       // The link leads to a folder this time, so a walk that followed it would
                       // leave the store.
                       return mkdir(folder.c_str(), 0777) == 0 && symlink(folder.c_str(), entry.c_str()) == 0;
                     }},
        PlantedEntry{"cookies.sqlite-wal", false,
                     [](const std::string& entry, const std::string&) { return mkfifo(entry.c_str(), 0666) == 0; }},
        PlantedEntry{"socket", false,
                     [](const std::string& entry, const std::string&) {
                       const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
                       sockaddr_un address{};
                       address.sun_family = AF_UNIX;
                       // A path too long for the address makes the planting fail, and with it the
                       // test, instead of binding a shortened name. The zeroed address also keeps
                       // a terminator after the copied path.
                       if (entry.size() >= sizeof address.sun_path) return false;
                       entry.copy(address.sun_path, entry.size());
                       const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
                       // Closing the descriptor does not remove the name that `bind` made, so the
                       // socket stays in the folder as the planted entry.
                       close(fd);
                       return bound;
                     }},
        PlantedEntry{"cookies.sqlite", true,
                     [](const std::string& entry, const std::string&) {
                       std::ofstream(entry) << "another user's";
                       return chmod(entry.c_str(), 0666) == 0 && chown(entry.c_str(), 65534, 65534) == 0;
                     }},
        PlantedEntry{"localstorage/foreign", true,
                     [](const std::string& entry, const std::string&) {
                       // A folder with contents at two levels, so removing it takes more than a
                       // single `rmdir`.
                       std::filesystem::create_directories(entry + "/deeper");
                       std::ofstream(entry + "/deeper/file") << "x";
                       return chown(entry.c_str(), 65534, 65534) == 0 &&
                              chown((entry + "/deeper").c_str(), 65534, 65534) == 0;
                     }},
};

// Test names may hold only letters, digits and underscores, and must be unique. The row names
// contain dots and slashes, and `cookies.sqlite` occurs twice, so a separate list is used. A row
// added to the table needs a name at the same position here.
std::string PlantedKind(const ::testing::TestParamInfo<PlantedEntry>& info) {
  const char* kinds[] = {"LinkedDatabase", "LinkedStorageFile", "LinkedLock",     "LinkedFolder",
                         "Fifo",           "Socket",            "OtherUsersFile", "OtherUsersFolder"};
  return kinds[info.index];
}

INSTANTIATE_TEST_SUITE_P(Store, PlantedEntryTest, ::testing::ValuesIn(kPlantedEntries), PlantedKind);

TEST(BrowserStore, ABrokenCookieDatabaseIsSetAsideForAFreshOne) {
  TempDir tree;
  const std::string data = tree.path() + "/data", cache = tree.path() + "/cache";
  const std::string store = data + "/qveclient/browser";
  ASSERT_TRUE(MakePrivateDirectory(store));
  // 4096 bytes of `x` lack the header every SQLite database starts with, so the file cannot be
  // opened as one.
  std::ofstream(store + "/cookies.sqlite") << std::string(4096, 'x');
  const CBrowserStore taken = CBrowserStore::Take(data, cache);
  ASSERT_EQ(taken.DataDirectory(), store);
  ASSERT_EQ(taken.Report().setAside.size(), 1u);
  EXPECT_EQ(taken.Report().setAside[0].first, store + "/cookies.sqlite");
  const std::string aside = taken.Report().setAside[0].second;
  // `rfind` from position 0 can match only at the start, which makes this a prefix test. What
  // follows `broken-` is left open.
  EXPECT_EQ(aside.rfind(store + "/cookies.sqlite.broken-", 0), 0u) << aside;
  EXPECT_EQ(Content(aside), std::string(4096, 'x'));
  // `Take` moves the old file away but does not make the new database itself.
  EXPECT_FALSE(std::filesystem::exists(store + "/cookies.sqlite"));
}

TEST(BrowserStore, AStoreOnAReadOnlyDiskIsReadAsItIs) {
  TempDir tree;
  const std::string data = tree.path() + "/data", cache = tree.path() + "/cache";
  const std::string store = data + "/qveclient/browser";
  // Taken once while the disk is writable, so the read-only run finds a store already laid out.
  std::optional<CBrowserStore> first = CBrowserStore::Take(data, cache);
  ASSERT_EQ(first->DataDirectory(), store);
  first.reset();
  // Even a database that cannot be read stays where it is: nothing may
  // change on a read-only disk.
  std::ofstream(store + "/cookies.sqlite") << "unreadable";
  bool checked = false;
  const bool ran = InPrivateMounts([&] { return MountReadOnly(data) && MountReadOnly(cache); }, [&] {
    const CBrowserStore taken = CBrowserStore::Take(data, cache);
    EXPECT_EQ(taken.DataDirectory(), store);
    EXPECT_EQ(taken.Report().condition, BrowserStoreReport::Condition::kReadOnly);
    EXPECT_TRUE(taken.Report().setAside.empty());
    checked = true;
  });
  // The skip comes before the check of `checked`, which stays false when the mounts could not be
  // made.
  if (!ran) GTEST_SKIP() << "no mount namespace of its own for this process";
  EXPECT_TRUE(checked);
  // Read outside the namespace, where the folder is an ordinary one again; the file was neither
  // moved nor changed.
  EXPECT_EQ(Content(store + "/cookies.sqlite"), "unreadable");

  // A link in a read-only store cannot be removed: the store is not taken.
  ASSERT_EQ(symlink((tree.path() + "/elsewhere").c_str(), (store + "/cookies.sqlite-wal").c_str()), 0);
  InPrivateMounts([&] { return MountReadOnly(data) && MountReadOnly(cache); }, [&] {
    EXPECT_FALSE(CBrowserStore::Take(data, cache).IsPersistent());
  });
}

TEST(BrowserStore, AStoreOnAFullDiskIsStillTakenAndSaysSo) {
  TempDir tree;
  const std::string data = tree.path() + "/data", cache = tree.path() + "/cache";
  // The folder must exist beforehand to serve as the mount point.
  mkdir(data.c_str(), 0700);
  const bool ran = InPrivateMounts(
      [&] {
        if (mount("tmpfs", data.c_str(), "tmpfs", 0, "size=256k,mode=0700") != 0) return false;
        std::ofstream filler(data + "/filler", std::ios::binary);
        const std::string block(4096, 'x');
        // Writes until the file system refuses more: 256 KiB holds at most 64 blocks of 4096
        // bytes, so the loop ends quickly.
        while (filler.write(block.data(), block.size())) {
        }
        return true;
      },
      [&] {
        const CBrowserStore taken = CBrowserStore::Take(data, cache);
        EXPECT_EQ(taken.DataDirectory(), data + "/qveclient/browser");
        EXPECT_EQ(taken.Report().condition, BrowserStoreReport::Condition::kFull);
      });
  if (!ran) GTEST_SKIP() << "no mount namespace of its own for this process";
  // The small file system went with its thread, so the same path now leads to the ordinary folder
  // beneath it.
  EXPECT_EQ(CBrowserStore::Take(data, cache).Report().condition, BrowserStoreReport::Condition::kKept)
      << "the same store with room";
}

TEST(BrowserStore, WithoutHomeTheHomeOfThePasswordDatabaseIsTaken) {
  EnvironmentChange noHome("HOME", nullptr);
  EnvironmentChange noData("XDG_DATA_HOME", nullptr);
  EnvironmentChange relativeCache("XDG_CACHE_HOME", "relative/cache");
  const std::string home = UserHomeDirectory();
  ASSERT_FALSE(home.empty());
  // Another prefix test: the answer must not be a makeshift folder under `/tmp`.
  EXPECT_NE(home.rfind("/tmp", 0), 0u);
  EXPECT_EQ(UserDataHome(), home + "/.local/share");
  EXPECT_EQ(UserCacheHome(), home + "/.cache") << "a relative cache home is no home";
  {
    EnvironmentChange set("HOME", "/home/someone");
    EXPECT_EQ(UserHomeDirectory(), "/home/someone");
  }
  EnvironmentChange empty("HOME", "");
  // An empty `HOME` counts as a missing one, so the lookup gives the same folder as before.
  EXPECT_EQ(UserHomeDirectory(), home);
}

}  // namespace
