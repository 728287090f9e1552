// Folders and files that only the user who runs the program may read:
// browser data holds session cookies.
#pragma once

#include <sys/types.h>

#include <string>

// Makes `path` a folder of the user's own with mode 0700, creating it (and
// missing parents, 0700 too) when it does not exist. An existing folder of
// the user with a wider mode is repaired, and so is everything inside it
// (folders 0700, files 0600). False, with nothing changed, when the path is
// not a folder, is a symbolic link, or belongs to someone else.
bool MakePrivateDirectory(const std::string& path);

// From now on files and folders the process and the programs it starts
// create are private (umask 077). The mask it had before stays readable,
// so that programs started for the user get the user's own.
void MakeNewFilesPrivate();
mode_t UserFileCreationMask();
