// Folders and files that only the user who runs the program may read:
// browser data holds session cookies.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// Makes `path` a folder of the user's own with mode 0700, creating it (and
// missing parents, 0700 too) when it does not exist. An existing folder of
// the user with a wider mode is repaired, and so is everything inside it
// (folders 0700, files 0600). False, with nothing changed, when the path is
// not a folder, is a symbolic link, or belongs to someone else.
bool MakePrivateDirectory(const std::string& path);

// Makes a folder of the user's safe to let a library write in: everything
// below it private as MakePrivateDirectory leaves it, and every link, FIFO,
// socket, device and entry of another user removed (a link itself, never
// what it points to), so that nothing written there reaches a file
// elsewhere or blocks on a pipe. Adds what it removed to `removed`; false
// when something could not be removed, or `path` is no folder of the
// user's.
bool RemoveStrangers(const std::string& path, std::vector<std::string>* removed);
// Whether anything below `path` is such an entry, for a folder nothing may
// be changed in (a read-only one); true also when `path` is no folder of the
// user's.
bool HoldsStrangers(const std::string& path);

// From now on files and folders the process and the programs it starts
// create are private (umask 077). The mask it had before stays readable,
// so that programs started for the user get the user's own.
void MakeNewFilesPrivate();
mode_t UserFileCreationMask();
