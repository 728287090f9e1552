// The folder WebKit loads web-process extensions from. WebKit loads every
// module in it into every page process, and each receives the bridge
// channel's address and token: so the folder must hold nothing but the
// program's own extension, and neither it nor the file may be open to
// anyone else. Both belong to this user, or to root as an installed
// program's files do, and neither is writable by group or others; links
// are not followed.
#pragma once

#include <string>

struct WebExtensionFolder {
  std::string path;     // the folder to name to WebKit; empty when refused
  std::string refusal;  // why it was refused, in a sentence
};

// Checks `folder` as the home of the extension module `file`.
WebExtensionFolder CheckWebExtensionFolder(const std::string& folder, const std::string& file);
