// Where this running client keeps the browser's cookies, local storage and
// cache. Two clients writing one store at once lose data (its databases are
// locked by one writer at a time), so each running client holds a store of
// its own: the first takes "browser", a second one started meanwhile takes
// "browser-2", then "browser-3" and so on; a store is free again when its
// client ends. Folders are private to the user (0700), and when no private
// store can be had the browser keeps its data in memory only.
//
// Before the browser opens the store it is made safe to write through and
// readable: links, pipes, devices and other users' files are removed from
// it, and a cookie database SQLite cannot read is set aside beside itself
// for a fresh one. A store on a read-only file system is read as it is;
// one on a full disk is still used. Either keeps no new login, which the
// client tells the player.
#pragma once

#include <string>
#include <vector>

// What became of the store when it was taken.
struct BrowserStoreReport {
  enum class Condition {
    kInMemory,  // no private store could be had: nothing outlives the run
    kKept,
    kReadOnly,  // read, but nothing new is written
    kFull,      // its disk has no room left for what the browser writes
  };
  Condition condition = Condition::kInMemory;
  std::string dataDirectory;
  // What the repair removed.
  std::vector<std::string> removed;
  // Databases set aside: where each was and where it is now.
  std::vector<std::pair<std::string, std::string>> setAside;
  // Folders moved from their former name: where each was and where it is.
  std::vector<std::pair<std::string, std::string>> moved;
};

class CBrowserStore {
 public:
  // The store of this process, taken on the first call and held until exit.
  static const CBrowserStore& Instance();
  // That store when the first call has been made (the browser engine
  // makes it when it starts); null before, and in runs whose engine keeps
  // nothing on disk.
  static const CBrowserStore* TakenInstance();

  // Takes the first free store under the two folders ("<data home>/qveclient"
  // and "<cache home>/qveclient", each moved there from its former name
  // "qve-client" when only that one is there); a store with no folders when
  // none can be had privately.
  static CBrowserStore Take(const std::string& dataHome, const std::string& cacheHome);

  CBrowserStore(CBrowserStore&& other) noexcept;
  CBrowserStore& operator=(CBrowserStore&& other) noexcept;
  CBrowserStore(const CBrowserStore&) = delete;
  CBrowserStore& operator=(const CBrowserStore&) = delete;
  ~CBrowserStore();

  bool IsPersistent() const { return !m_data.empty(); }
  const std::string& Name() const { return m_name; }
  const std::string& DataDirectory() const { return m_data; }
  const std::string& CacheDirectory() const { return m_cache; }
  const BrowserStoreReport& Report() const { return m_report; }

 private:
  CBrowserStore() = default;
  // Makes the store of `data` and `cache`, held by `lock`, ready for the
  // browser; false, with nothing of it kept, when it cannot be. `removed`:
  // what taking the lock removed already. `cacheToSearch` is the cache
  // folder when it was open to others, else empty: only then can anything
  // have been planted there.
  bool Prepare(const std::string& data, const std::string& cache, const std::string& cacheToSearch, int lock,
               std::vector<std::string> removed);

  std::string m_name;
  std::string m_data;
  std::string m_cache;
  int m_lock = -1;  // held open, with its lock, while the store is in use
  BrowserStoreReport m_report;
};

// The user's home: $HOME when it is set to a path, else the home the
// password database gives the user; empty when neither does.
std::string UserHomeDirectory();
// $XDG_DATA_HOME (or ~/.local/share) and $XDG_CACHE_HOME (or ~/.cache);
// empty without a home.
std::string UserDataHome();
std::string UserCacheHome();
