// Where this running client keeps the browser's cookies, local storage and
// cache. Two clients writing one store at once lose data (its databases are
// locked by one writer at a time), so each running client holds a store of
// its own: the first takes "browser", a second one started meanwhile takes
// "browser-2", then "browser-3" and so on; a store is free again when its
// client ends. Folders are private to the user (0700), and when no private
// store can be had the browser keeps its data in memory only.
#pragma once

#include <string>

class CBrowserStore {
 public:
  // The store of this process, taken on the first call and held until exit.
  static const CBrowserStore& Instance();

  // Takes the first free store under the two folders ("<data home>/qve-client"
  // and "<cache home>/qve-client"); a store with no folders when none can
  // be had privately.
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

 private:
  CBrowserStore() = default;

  std::string m_name;
  std::string m_data;
  std::string m_cache;
  int m_lock = -1;  // held open, with its lock, while the store is in use
};

// The user's home: $HOME when it is set to a path, else the home the
// password database gives the user; empty when neither does.
std::string UserHomeDirectory();
// $XDG_DATA_HOME (or ~/.local/share) and $XDG_CACHE_HOME (or ~/.cache);
// empty without a home.
std::string UserDataHome();
std::string UserCacheHome();
