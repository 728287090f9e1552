/*
 * Clears the plug-in's ".sol" files by walking a fixed list of folders under the home folder and
 * removing matching regular files. Each folder is first checked component by component for links,
 * and only then walked recursively, with every entry tested again before removal. Failures are not
 * reported: they just leave files out of the returned count.
 */
#include "app/stored_objects.h"

#include <system_error>

namespace fs = std::filesystem;

namespace {

// True when every folder from `home` down to `folder` is a real folder,
// none of them a symbolic link.
bool ReachedWithoutLinks(const fs::path& home, const fs::path& relative) {
  fs::path at = home;
  for (const fs::path& part : relative) {
    at /= part;
    std::error_code error;
    // symlink_status describes the link itself, not its target, so a linked folder fails here, as
    // does a missing one.
    if (!fs::is_directory(fs::symlink_status(at, error))) return false;
  }
  return true;
}

bool IsStoredObject(const fs::directory_entry& entry) {
  std::error_code error;
  if (!fs::is_regular_file(entry.symlink_status(error))) return false;
  const std::string name = entry.path().filename().string();
  // The size test keeps the subtraction from wrapping and rejects a bare ".sol"; "a.sol" has size
  // 5 and is compared from index 1.
  return name.size() > 4 && name.compare(name.size() - 4, 4, ".sol") == 0;
}

}  // namespace

std::vector<fs::path> StoredObjectFolders(const fs::path& home) {
  return {home / ".macromedia/Flash_Player/#SharedObjects",
          home / ".macromedia/Flash_Player/macromedia.com/support/flashplayer/sys"};
}

int DeleteStoredObjects(const fs::path& home) {
  int deleted = 0;
  for (const fs::path& folder : StoredObjectFolders(home)) {
    if (!ReachedWithoutLinks(home, folder.lexically_relative(home))) continue;
    std::error_code error;
    // The iterator does not descend through linked folders.
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    // An error ends the walk of this folder only; the next one is still tried.
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
      if (!IsStoredObject(*it)) continue;
      std::error_code removeError;
      if (fs::remove(it->path(), removeError)) ++deleted;
    }
  }
  return deleted;
}
