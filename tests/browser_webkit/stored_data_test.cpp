// What the browser leaves on disk, with two clients running at once on the
// same data and cache homes: each writes its own store, nothing is lost,
// and nothing in the stores is open to other users; and what it makes of a
// store it finds broken or tampered with.
#include <gio/gio.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "tests/browser_webkit/page_server.h"
#include "tests/e2e/harness/x_session.h"

namespace {

namespace fs = std::filesystem;

// Each of five loads sets 60 cookies and 50 local-storage items of its own
// names. A sixth load reads them back before it says "done": reading goes
// to the browser's network process after what the loads before asked of
// it, so everything the page wrote has reached that process before the
// client ends. (Writes made within moments of a client's end can still go
// down with its page process, which is not what two clients at once are
// about.)
constexpr char kWriterPage[] = R"(<!DOCTYPE html><html><head><script>
var n = Number(sessionStorage.loads || 0) + 1; sessionStorage.loads = n;
var who = location.search.slice(1);
if (n <= 5) {
  for (var i = 0; i < 60; i++) document.cookie = who + '_' + n + '_' + i + '=v; max-age=86400; path=/';
  for (var j = 0; j < 50; j++) localStorage.setItem(who + '_' + n + '_' + j, 'v');
  setTimeout(function () { location.reload(); }, 10);
} else {
  var items = 0, cookies = 0;
  for (var k = 0; k < localStorage.length; k++) if (localStorage.key(k).indexOf(who + '_') === 0) items++;
  document.cookie.split(';').forEach(function (c) { if (c.trim().indexOf(who + '_') === 0) cookies++; });
  document.title = items === 250 && cookies === 300 ? 'done' : 'missing ' + items + ' items ' + cookies + ' cookies';
}
</script></head><body></body></html>)";

long long CountRows(const fs::path& database, const char* table) {
  sqlite3* db = nullptr;
  long long rows = -1;
  if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    const std::string query = std::string("SELECT count(*) FROM ") + table;
    if (sqlite3_prepare_v2(db, query.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      rows = sqlite3_column_int64(statement, 0);
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return rows;
}

class StoredDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QVE_REQUIRE_TEST_DISPLAY();
    char pattern[] = "/tmp/qve-stored-data-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_root = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    if (!m_root.empty()) fs::remove_all(m_root, ignored);
  }

  // Starts one client's browser on the page, with the shared homes.
  pid_t StartClient(const std::string& url) {
    std::vector<std::string> environment{"DISPLAY=" + *TestDisplayName(),
                                         "XDG_DATA_HOME=" + (m_root / "data").string(),
                                         "XDG_CACHE_HOME=" + (m_root / "cache").string()};
    for (char** variable = environ; *variable; ++variable) {
      const std::string entry = *variable;
      if (entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("XDG_", 0) != 0) environment.push_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> command = m_wrapper;
    command.push_back(QVE_STORE_WRITER);
    command.push_back(url);
    std::vector<char*> argv;
    for (std::string& word : command) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    return posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) == 0 ? pid : -1;
  }

  // Clients start from then on in a mount namespace of their own, where
  // `folder` is read-only; false when this process may not make one.
  bool StartOnReadOnly(const fs::path& folder) {
    const std::string mounts = "mount --make-rprivate / && mount --bind -o ro \"$0\" \"$0\" && exec \"$@\"";
    const std::string probe = "unshare -m sh -c '" + mounts + "' '" + folder.string() + "' true 2>/dev/null";
    if (std::system(probe.c_str()) != 0) return false;
    m_wrapper = {"/usr/bin/unshare", "-m", "/bin/sh", "-c", mounts, folder.string()};
    return true;
  }

  // Runs one client's browser on each page at once and answers their exit
  // statuses, in the order of the pages, once every process of theirs has
  // ended. A client's browser processes write on after the client has
  // ended: they become this test's children, and the stores are read once
  // every one of them has ended too.
  std::vector<int> RunClients(const std::vector<std::string>& urls, std::chrono::seconds limit = std::chrono::seconds(90)) {
    std::vector<pid_t> started;
    std::map<pid_t, int> clients;
    EXPECT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    for (const std::string& url : urls) {
      started.push_back(StartClient(url));
      clients[started.back()] = -1;
    }
    EXPECT_EQ(clients.count(-1), 0u);
    // The server answers from this thread's main loop meanwhile.
    guint tick = g_timeout_add(20, [](gpointer) { return gboolean(G_SOURCE_CONTINUE); }, nullptr);
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
      int status = 0;
      pid_t ended = waitpid(-1, &status, WNOHANG);
      if (ended < 0) break;  // no process of the clients is left
      if (ended > 0) {
        if (clients.count(ended)) clients[ended] = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        continue;
      }
      const auto now = std::chrono::steady_clock::now();
      if (now > end + std::chrono::seconds(10)) break;  // what is left was told to end and did not
      if (now > end) {
        for (auto& client : clients) kill(client.first, SIGKILL);
      }
      g_main_context_iteration(nullptr, TRUE);
    }
    g_source_remove(tick);
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    std::vector<int> statuses;
    for (pid_t pid : started) statuses.push_back(clients[pid]);
    return statuses;
  }

  fs::path m_root;
  std::vector<std::string> m_wrapper;
};

TEST_F(StoredDataTest, TwoClientsAtOnceLoseNothingAndKeepTheirFilesPrivate) {
  PageServer server;
  server.pages["/store"] = kWriterPage;
  ASSERT_TRUE(server.ListenAnywhere());
  const std::vector<int> clients =
      RunClients({Utf16ToUtf8(server.Url("/store?a")), Utf16ToUtf8(server.Url("/store?b"))});
  for (int client : clients) EXPECT_EQ(client, 0) << "a client did not finish its page";

  long long cookies = 0, items = 0;
  std::vector<std::string> stores;
  for (const fs::directory_entry& store : fs::directory_iterator(m_root / "data" / "qveclient")) {
    stores.push_back(store.path().filename());
    const long long storeCookies = CountRows(store.path() / "cookies.sqlite", "moz_cookies");
    EXPECT_GE(storeCookies, 0) << store.path();
    cookies += storeCookies;
    // A network process that ends without closing its databases leaves
    // their -wal and -shm files beside them; the rows are in the database.
    for (const fs::directory_entry& file : fs::directory_iterator(store.path() / "localstorage")) {
      if (file.path().extension() != ".localstorage") continue;
      const long long rows = CountRows(file.path(), "ItemTable");
      EXPECT_GE(rows, 0) << file.path();
      items += rows;
    }
  }
  std::sort(stores.begin(), stores.end());
  EXPECT_EQ(stores, (std::vector<std::string>{"browser", "browser-2"}));
  EXPECT_EQ(cookies, 600);
  EXPECT_EQ(items, 500);

  for (const char* home : {"data", "cache"}) {
    const fs::path top = m_root / home / "qveclient";
    ASSERT_TRUE(fs::is_directory(top));
    for (auto it = fs::recursive_directory_iterator(top); it != fs::recursive_directory_iterator(); ++it) {
      struct stat info;
      ASSERT_EQ(lstat(it->path().c_str(), &info), 0);
      const mode_t mode = info.st_mode & 07777;
      if (S_ISDIR(info.st_mode)) {
        EXPECT_EQ(mode, static_cast<mode_t>(0700)) << it->path();
      } else if (S_ISREG(info.st_mode)) {
        EXPECT_EQ(mode & 077, static_cast<mode_t>(0)) << it->path();
      }
    }
  }
}

// A cookie written in one run is read in the next.
constexpr char kCookieWriterPage[] = R"(<!DOCTYPE html><html><head><script>
if (!sessionStorage.wrote) {
  sessionStorage.wrote = 1;
  document.cookie = 'kept=yes; max-age=86400; path=/';
  setTimeout(function () { location.reload(); }, 10);
} else {
  document.title = document.cookie.indexOf('kept=yes') >= 0 ? 'done' : 'missing the cookie just written';
}
</script></head><body></body></html>)";
constexpr char kCookieReaderPage[] = R"(<!DOCTYPE html><html><head><script>
document.title = document.cookie.indexOf('kept=yes') >= 0 ? 'done' : 'missing the cookie of the last run';
</script></head><body></body></html>)";

std::string Content(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// What a store's cookie database may be found as.
struct BadDatabase {
  const char* kind;
  bool needsSuperuser;
  // Makes `database`; `outside` is a file of someone else's it may point at.
  std::function<void(const fs::path& database, const fs::path& outside)> make;
  // Whether it was the user's own database, to be kept beside the fresh
  // one; what was planted there is removed.
  bool setAside;
};

void PrintTo(const BadDatabase& row, std::ostream* out) { *out << row.kind; }

const BadDatabase kBadDatabases[] = {
    {"RandomBytes", false,
     [](const fs::path& database, const fs::path&) {
       std::mt19937 random(11);
       std::string bytes(6000, '\0');
       for (char& byte : bytes) byte = static_cast<char>(random() % 26 + 'a');
       std::ofstream(database, std::ios::binary) << bytes;
     },
     true},
    {"CutShort", false,
     [](const fs::path& database, const fs::path&) {
       sqlite3* db = nullptr;
       sqlite3_open(database.c_str(), &db);
       sqlite3_exec(db,
                    "CREATE TABLE filler (value TEXT);"
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400)"
                    " INSERT INTO filler SELECT hex(randomblob(40)) FROM n;",
                    nullptr, nullptr, nullptr);
       sqlite3_close(db);
       fs::resize_file(database, fs::file_size(database) / 2 + 100);
     },
     true},
    {"Folder", false,
     [](const fs::path& database, const fs::path&) {
       fs::create_directory(database);
       std::ofstream(database / "inside") << "a folder's file";
     },
     true},
    {"LinkToAnotherUsersFile", false,
     [](const fs::path& database, const fs::path& outside) { fs::create_symlink(outside, database); }, false},
    {"Fifo", false, [](const fs::path& database, const fs::path&) { mkfifo(database.c_str(), 0666); }, false},
    {"AnotherUsersFile", true,
     [](const fs::path& database, const fs::path&) {
       std::ofstream(database) << "another user's";
       chmod(database.c_str(), 0666);
       chown(database.c_str(), 65534, 65534);
     },
     false},
};

class BadDatabaseTest : public StoredDataTest, public ::testing::WithParamInterface<BadDatabase> {};

TEST_P(BadDatabaseTest, GivesWayToAFreshOneThatKeepsTheLogin) {
  const BadDatabase& row = GetParam();
  if (row.needsSuperuser && geteuid() != 0) GTEST_SKIP() << "only the superuser can give a file to another user";
  const fs::path store = m_root / "data" / "qveclient" / "browser";
  fs::create_directories(store);
  fs::permissions(m_root / "data", fs::perms::owner_all);
  fs::permissions(m_root / "data" / "qveclient", fs::perms::owner_all);
  fs::permissions(store, fs::perms::owner_all);
  // An empty file open to all, which SQLite would take for an empty
  // database and write.
  const fs::path outside = m_root / "someone-elses.sqlite";
  std::ofstream{outside};
  chmod(outside.c_str(), 0666);
  row.make(store / "cookies.sqlite", outside);
  // A file's bytes, or those of the file in the folder.
  const auto held = [](const fs::path& path) {
    return Content(fs::is_directory(fs::symlink_status(path)) ? path / "inside" : path);
  };
  const std::string before = row.setAside ? held(store / "cookies.sqlite") : std::string();

  PageServer server;
  server.pages["/write"] = kCookieWriterPage;
  server.pages["/read"] = kCookieReaderPage;
  ASSERT_TRUE(server.ListenAnywhere());
  ASSERT_EQ(RunClients({Utf16ToUtf8(server.Url("/write"))}, std::chrono::seconds(45)), std::vector<int>{0});
  ASSERT_EQ(RunClients({Utf16ToUtf8(server.Url("/read"))}, std::chrono::seconds(45)), std::vector<int>{0})
      << "the cookie did not outlive its run";

  EXPECT_GE(CountRows(store / "cookies.sqlite", "moz_cookies"), 1);
  EXPECT_EQ(fs::file_size(outside), 0u) << "written through the store";
  std::vector<fs::path> aside;
  for (const fs::directory_entry& entry : fs::directory_iterator(store)) {
    if (entry.path().filename().string().rfind("cookies.sqlite.broken-", 0) == 0) aside.push_back(entry.path());
  }
  if (!row.setAside) {
    EXPECT_TRUE(aside.empty()) << "only what was the user's own database is kept beside";
    return;
  }
  ASSERT_EQ(aside.size(), 1u) << "the old database is kept beside the fresh one, once";
  EXPECT_EQ(held(aside[0]), before);
}

TEST_F(StoredDataTest, AStoreOnAReadOnlyDiskKeepsTheLoginItHad) {
  PageServer server;
  server.pages["/write"] = kCookieWriterPage;
  server.pages["/read"] = kCookieReaderPage;
  ASSERT_TRUE(server.ListenAnywhere());
  ASSERT_EQ(RunClients({Utf16ToUtf8(server.Url("/write"))}, std::chrono::seconds(45)), std::vector<int>{0});
  if (!StartOnReadOnly(m_root / "data")) GTEST_SKIP() << "no mount namespace of its own for this process";
  EXPECT_EQ(RunClients({Utf16ToUtf8(server.Url("/read"))}, std::chrono::seconds(45)), std::vector<int>{0})
      << "the cookie of the last run was not read";
  EXPECT_GE(CountRows(m_root / "data" / "qveclient" / "browser" / "cookies.sqlite", "moz_cookies"), 1);
}

std::string BadDatabaseKind(const ::testing::TestParamInfo<BadDatabase>& info) { return info.param.kind; }

INSTANTIATE_TEST_SUITE_P(Store, BadDatabaseTest, ::testing::ValuesIn(kBadDatabases), BadDatabaseKind);

}  // namespace
