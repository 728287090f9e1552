#include "platform/private_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

namespace {

bool OwnedFolder(const struct stat& info) { return S_ISDIR(info.st_mode) && info.st_uid == geteuid(); }

// Everything below a folder that was open to others: files 0600, folders
// 0700. Links are left alone, they are not followed.
void RepairContents(int folder) {
  DIR* listing = fdopendir(folder);
  if (!listing) {
    close(folder);
    return;
  }
  while (dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat info;
    if (fstatat(dirfd(listing), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || info.st_uid != geteuid()) {
      continue;
    }
    if (S_ISDIR(info.st_mode)) {
      int child = openat(dirfd(listing), entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (child < 0) continue;
      if ((info.st_mode & 0777) != 0700) fchmod(child, 0700);
      RepairContents(child);
    } else if (S_ISREG(info.st_mode) && (info.st_mode & 077) != 0) {
      fchmodat(dirfd(listing), entry->d_name, info.st_mode & 0700, 0);
    }
  }
  closedir(listing);
}

std::mutex& MaskLock() {
  static std::mutex lock;
  return lock;
}
bool g_maskChanged = false;
mode_t g_userMask = 0;

}  // namespace

bool MakePrivateDirectory(const std::string& path) {
  if (path.empty() || path[0] != '/') return false;
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) {
    if (errno != ENOENT) return false;
    const std::size_t slash = path.find_last_of('/');
    const std::string parent = path.substr(0, slash);
    // Parents that exist stay as they are: they are the user's (the home,
    // the data home) and not ours to change.
    if (!parent.empty() && lstat(parent.c_str(), &info) != 0 && !MakePrivateDirectory(parent)) return false;
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (lstat(path.c_str(), &info) != 0) return false;
  }
  if (!OwnedFolder(info)) return false;
  if ((info.st_mode & 0777) == 0700) return true;
  int folder = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0) return false;
  // Checked again on the open folder: the path may have changed meanwhile.
  if (fstat(folder, &info) != 0 || !OwnedFolder(info) || fchmod(folder, 0700) != 0) {
    close(folder);
    return false;
  }
  RepairContents(folder);
  return true;
}

void MakeNewFilesPrivate() {
  std::lock_guard<std::mutex> hold(MaskLock());
  if (g_maskChanged) return;
  g_userMask = umask(077);
  g_maskChanged = true;
}

mode_t UserFileCreationMask() {
  std::lock_guard<std::mutex> hold(MaskLock());
  if (g_maskChanged) return g_userMask;
  mode_t current = umask(077);
  umask(current);
  return current;
}
