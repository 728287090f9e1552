// The plug-in's stored objects: the ".sol" files it keeps in its own
// shared-object folders under the user's home folder, which clearing the
// cache deletes. Nothing outside those folders is touched.
#pragma once

#include <filesystem>
#include <vector>

// The plug-in's shared-object folders under `home`.
std::vector<std::filesystem::path> StoredObjectFolders(const std::filesystem::path& home);

// Deletes every regular file whose name ends in ".sol" inside the
// shared-object folders under `home`. Symbolic links are never followed: a
// folder reached through one (the shared-object folder itself or any folder
// inside it) is not entered and a linked file is left alone. Answers the
// number of files deleted.
int DeleteStoredObjects(const std::filesystem::path& home);
