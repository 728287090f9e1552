/*
 * Accepts a folder only when it and the named module pass type, owner and mode checks and a scan
 * finds no other entry. The first failed check ends the work and returns its reason with an empty
 * path.
 */
#include "platform/gtk/web_extension_folder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Why `path` is not safe to load from, or empty when it is.
std::string Unsafe(const std::string& path, const struct stat& info) {
  if (info.st_uid != getuid() && info.st_uid != 0) {
    return path + " belongs to user " + std::to_string(info.st_uid);
  }
  // Mode 0775 is refused for its group write bit, while 0755 passes.
  if (info.st_mode & (S_IWGRP | S_IWOTH)) return path + " is writable by group or others";
  return "";
}

WebExtensionFolder Refused(const std::string& why) { return WebExtensionFolder{"", why}; }

}  // namespace

WebExtensionFolder CheckWebExtensionFolder(const std::string& folder, const std::string& file) {
  struct stat info {};
  if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return Refused(folder + " is no folder");
  if (std::string why = Unsafe(folder, info); !why.empty()) return Refused(why);
  const std::string module = folder + "/" + file;
  if (lstat(module.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return Refused(module + " is no file");
  if (std::string why = Unsafe(module, info); !why.empty()) return Refused(why);
  DIR* dir = opendir(folder.c_str());
  if (!dir) return Refused(folder + " cannot be read");
  std::string stranger;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    // Hidden files and subfolders count as strangers too, and one is enough to refuse the folder.
    if (name != "." && name != ".." && name != file) {
      stranger = name;
      break;
    }
  }
  closedir(dir);
  if (!stranger.empty()) return Refused(folder + " holds " + stranger + " besides the extension");
  return WebExtensionFolder{folder, ""};
}
