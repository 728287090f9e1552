#include "platform/browser_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/private_files.h"

namespace {

constexpr int kMostStores = 16;

std::string StoreName(int index) { return index == 1 ? "browser" : "browser-" + std::to_string(index); }

std::string XdgHome(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  if (value && value[0] == '/') return value;
  std::string home = UserHomeDirectory();
  return home.empty() ? std::string() : home + "/" + fallback;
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
  return store;
}

CBrowserStore CBrowserStore::Take(const std::string& dataHome, const std::string& cacheHome) {
  CBrowserStore store;
  if (dataHome.empty() || cacheHome.empty()) return store;
  const std::string dataRoot = dataHome + "/qve-client";
  const std::string cacheRoot = cacheHome + "/qve-client";
  if (!MakePrivateDirectory(dataRoot) || !MakePrivateDirectory(cacheRoot)) return store;
  for (int index = 1; index <= kMostStores; ++index) {
    const std::string name = StoreName(index);
    const std::string data = dataRoot + "/" + name;
    const std::string cache = cacheRoot + "/" + name;
    if (!MakePrivateDirectory(data) || !MakePrivateDirectory(cache)) continue;
    int lock = open((data + "/.lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lock < 0) continue;
    if (flock(lock, LOCK_EX | LOCK_NB) != 0) {
      close(lock);
      continue;
    }
    store.m_name = name;
    store.m_data = data;
    store.m_cache = cache;
    store.m_lock = lock;
    return store;
  }
  return store;
}

CBrowserStore::CBrowserStore(CBrowserStore&& other) noexcept { *this = std::move(other); }

CBrowserStore& CBrowserStore::operator=(CBrowserStore&& other) noexcept {
  if (this == &other) return *this;
  if (m_lock >= 0) close(m_lock);
  m_name = std::move(other.m_name);
  m_data = std::move(other.m_data);
  m_cache = std::move(other.m_cache);
  m_lock = other.m_lock;
  other.m_name.clear();
  other.m_data.clear();
  other.m_cache.clear();
  other.m_lock = -1;
  return *this;
}

CBrowserStore::~CBrowserStore() {
  if (m_lock >= 0) close(m_lock);
}
