#include "platform/os/private_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <vector>

namespace {

bool OwnedFolder(const struct stat& info) { return S_ISDIR(info.st_mode) && info.st_uid == geteuid(); }

enum class Strangers { kLeave, kRemove, kFind };

// Removes the entry `name` of `parent` and, for a folder, everything in it,
// without following links.
bool RemoveEntry(int parent, const char* name, bool folder) {
  if (folder) {
    int child = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (child < 0) return false;
    DIR* listing = fdopendir(child);
    if (!listing) {
      close(child);
      return false;
    }
    bool emptied = true;
    while (dirent* entry = readdir(listing)) {
      const std::string inner = entry->d_name;
      if (inner == "." || inner == "..") continue;
      struct stat info;
      emptied = fstatat(dirfd(listing), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                RemoveEntry(dirfd(listing), entry->d_name, S_ISDIR(info.st_mode)) && emptied;
    }
    closedir(listing);
    if (!emptied) return false;
  }
  return unlinkat(parent, name, folder ? AT_REMOVEDIR : 0) == 0;
}

// Everything below a folder of the user's: files 0600 at most, folders
// 0700. Links, FIFOs, sockets, devices and entries of other users are the
// strangers: left alone and not followed, removed (a link itself, never
// what it points to) or only found. False when a stranger was found or
// could not be removed.
bool SecureContents(int folder, const std::string& path, Strangers strangers, std::vector<std::string>* removed) {
  DIR* listing = fdopendir(folder);
  if (!listing) {
    close(folder);
    return false;
  }
  bool secured = true;
  while (dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat info;
    if (fstatat(dirfd(listing), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    const bool stranger = info.st_uid != geteuid() || !(S_ISDIR(info.st_mode) || S_ISREG(info.st_mode));
    if (stranger) {
      if (strangers == Strangers::kLeave) continue;
      if (strangers == Strangers::kRemove && RemoveEntry(dirfd(listing), entry->d_name, S_ISDIR(info.st_mode))) {
        if (removed) removed->push_back(path + "/" + name);
      } else {
        secured = false;
      }
    } else if (S_ISDIR(info.st_mode)) {
      int child = openat(dirfd(listing), entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (child < 0) continue;
      if ((info.st_mode & 0777) != 0700 && strangers != Strangers::kFind) fchmod(child, 0700);
      secured = SecureContents(child, path + "/" + name, strangers, removed) && secured;
    } else if ((info.st_mode & 077) != 0 && strangers != Strangers::kFind) {
      fchmodat(dirfd(listing), entry->d_name, info.st_mode & 0700, 0);
    }
  }
  closedir(listing);
  return secured;
}

// The folder at `path` when it is the user's own and no link.
int OpenOwnedFolder(const std::string& path) {
  int folder = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat info;
  if (folder >= 0 && (fstat(folder, &info) != 0 || !OwnedFolder(info))) {
    close(folder);
    return -1;
  }
  return folder;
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
  // Checked again on the open folder: the path may have changed meanwhile.
  int folder = OpenOwnedFolder(path);
  if (folder < 0) return false;
  if (fchmod(folder, 0700) != 0) {
    close(folder);
    return false;
  }
  SecureContents(folder, path, Strangers::kLeave, nullptr);
  return true;
}

bool RemoveStrangers(const std::string& path, std::vector<std::string>* removed) {
  int folder = OpenOwnedFolder(path);
  return folder >= 0 && SecureContents(folder, path, Strangers::kRemove, removed);
}

bool HoldsStrangers(const std::string& path) {
  int folder = OpenOwnedFolder(path);
  return folder < 0 || !SecureContents(folder, path, Strangers::kFind, nullptr);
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
