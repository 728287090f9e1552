#include "platform/os/browser_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/os/private_files.h"
#include "platform/os/store_database.h"

namespace {

constexpr int kMostStores = 16;
// What a store's disk must have free for it to count as having room: the
// cookies and local storage of a login take far less.
constexpr off_t kRoomNeeded = 1 << 20;
// The lock of a store that cannot be written and has no lock file: there is
// nothing two clients could spoil in it.
constexpr int kNoLockNeeded = -2;

std::atomic<bool> g_instanceTaken{false};

std::string StoreName(int index) { return index == 1 ? "browser" : "browser-" + std::to_string(index); }

std::string XdgHome(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  if (value && value[0] == '/') return value;
  std::string home = UserHomeDirectory();
  return home.empty() ? std::string() : home + "/" + fallback;
}

bool Writable(const std::string& folder) { return faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) == 0; }

// The store's lock file, held: a regular file of the user's, made afresh
// when something else lies in its place. -1 when the store is held by
// another client or has no usable lock file. What lay in its place is added
// to `removed`.
int TakeLock(const std::string& data, std::vector<std::string>* removed) {
  const std::string path = data + "/.lock";
  struct stat info;
  if (lstat(path.c_str(), &info) == 0 && (!S_ISREG(info.st_mode) || info.st_uid != geteuid())) {
    if (unlink(path.c_str()) != 0) return -1;
    removed->push_back(path);
  }
  const int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  int lock = open(path.c_str(), O_RDWR | O_CREAT | flags, 0600);
  if (lock < 0 && errno == EROFS) {
    lock = open(path.c_str(), O_RDONLY | flags);
    if (lock < 0 && errno == ENOENT) return kNoLockNeeded;
  }
  if (lock < 0) return -1;
  if (fstat(lock, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid() ||
      flock(lock, LOCK_EX | LOCK_NB) != 0) {
    close(lock);
    return -1;
  }
  return lock;
}

// A folder of the store made safe for the browser: cleared of what must
// not be written through when it can be written, else free of it.
bool ReadyFolder(const std::string& folder, std::vector<std::string>* removed) {
  return Writable(folder) ? RemoveStrangers(folder, removed) : !HoldsStrangers(folder);
}

// Whether others could reach into `folder` (absent: no).
bool OpenToOthers(const std::string& folder) {
  struct stat info;
  return lstat(folder.c_str(), &info) == 0 && (info.st_mode & 0077) != 0;
}

// The program's folders, and the name the store's went by before they all
// had the program's name.
constexpr char kStoreFolder[] = "qveclient";
constexpr char kFormerStoreFolder[] = "qve-client";

// Moves the store's folder under `home` from its former name to its name,
// once: when the former one is a folder of the user's and nothing has the
// name yet. Adds the move to `moved`.
void MoveFormerFolder(const std::string& home, std::vector<std::pair<std::string, std::string>>* moved) {
  const std::string former = home + "/" + kFormerStoreFolder;
  const std::string current = home + "/" + kStoreFolder;
  struct stat info;
  if (lstat(former.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid()) return;
  if (lstat(current.c_str(), &info) == 0 || errno != ENOENT) return;
  if (rename(former.c_str(), current.c_str()) == 0) moved->emplace_back(former, current);
}

// Whether the disk of `folder` takes a file of kRoomNeeded bytes; true when
// that cannot be tried there.
bool HasRoom(const std::string& folder) {
  int probe = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (probe < 0) return true;
  const int result = posix_fallocate(probe, 0, kRoomNeeded);
  close(probe);
  return result != ENOSPC && result != EDQUOT;
}

}  // namespace

std::string UserHomeDirectory() {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return home;
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry;
  passwd* found = nullptr;
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir ||
      found->pw_dir[0] != '/') {
    return std::string();
  }
  return found->pw_dir;
}

std::string UserDataHome() { return XdgHome("XDG_DATA_HOME", ".local/share"); }

std::string UserCacheHome() { return XdgHome("XDG_CACHE_HOME", ".cache"); }

const CBrowserStore& CBrowserStore::Instance() {
  static const CBrowserStore store = Take(UserDataHome(), UserCacheHome());
  g_instanceTaken = true;
  return store;
}

const CBrowserStore* CBrowserStore::TakenInstance() { return g_instanceTaken ? &Instance() : nullptr; }

CBrowserStore CBrowserStore::Take(const std::string& dataHome, const std::string& cacheHome) {
  CBrowserStore store;
  if (dataHome.empty() || cacheHome.empty()) return store;
  std::vector<std::pair<std::string, std::string>> moved;
  MoveFormerFolder(dataHome, &moved);
  MoveFormerFolder(cacheHome, &moved);
  const std::string dataRoot = dataHome + "/" + kStoreFolder;
  const std::string cacheRoot = cacheHome + "/" + kStoreFolder;
  // The cache can hold tens of thousands of files: it is searched for
  // what others may have planted only when they could reach into it.
  const bool cacheRootOpen = OpenToOthers(cacheRoot);
  if (!MakePrivateDirectory(dataRoot) || !MakePrivateDirectory(cacheRoot)) return store;
  for (int index = 1; index <= kMostStores; ++index) {
    const std::string name = StoreName(index);
    const std::string data = dataRoot + "/" + name;
    const std::string cache = cacheRoot + "/" + name;
    const bool cacheOpen = cacheRootOpen || OpenToOthers(cache);
    if (!MakePrivateDirectory(data) || !MakePrivateDirectory(cache)) continue;
    // Nothing in a store is touched before its lock is held: another
    // client may be using it.
    std::vector<std::string> removed;
    const int lock = TakeLock(data, &removed);
    if (lock == -1) continue;
    if (!store.Prepare(data, cache, cacheOpen ? cache : std::string(), lock, std::move(removed))) {
      if (lock >= 0) close(lock);
      continue;
    }
    store.m_name = name;
    store.m_report.moved = std::move(moved);
    return store;
  }
  return store;
}

bool CBrowserStore::Prepare(const std::string& data, const std::string& cache, const std::string& cacheToSearch,
                            int lock, std::vector<std::string> removed) {
  BrowserStoreReport report;
  report.dataDirectory = data;
  report.removed = std::move(removed);
  if (!ReadyFolder(data, &report.removed) || (!cacheToSearch.empty() && !ReadyFolder(cacheToSearch, &report.removed))) {
    return false;
  }
  if (!Writable(data)) {
    report.condition = BrowserStoreReport::Condition::kReadOnly;
  } else {
    const std::string cookies = data + "/cookies.sqlite";
    if (CheckStoreDatabase(cookies) == StoreDatabaseState::kBroken) {
      const std::string aside = SetAsideStoreDatabase(cookies);
      if (aside.empty()) return false;
      report.setAside.emplace_back(cookies, aside);
    }
    report.condition = HasRoom(data) ? BrowserStoreReport::Condition::kKept : BrowserStoreReport::Condition::kFull;
  }
  m_data = data;
  m_cache = cache;
  m_lock = lock;
  m_report = std::move(report);
  return true;
}

CBrowserStore::CBrowserStore(CBrowserStore&& other) noexcept { *this = std::move(other); }

CBrowserStore& CBrowserStore::operator=(CBrowserStore&& other) noexcept {
  if (this == &other) return *this;
  if (m_lock >= 0) close(m_lock);
  m_name = std::move(other.m_name);
  m_data = std::move(other.m_data);
  m_cache = std::move(other.m_cache);
  m_lock = other.m_lock;
  m_report = std::move(other.m_report);
  other.m_report = BrowserStoreReport();
  other.m_name.clear();
  other.m_data.clear();
  other.m_cache.clear();
  other.m_lock = -1;
  return *this;
}

CBrowserStore::~CBrowserStore() {
  if (m_lock >= 0) close(m_lock);
}
