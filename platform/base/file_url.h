// Local paths and file URLs in the one spelling the browser engine reports:
// the engine resolves "." and ".." and repeated slashes before it names a
// page, so an address compared with what it reports is built the same way.
#pragma once

#include <string>

// path made absolute (against the working folder) with ".", ".." and
// repeated slashes resolved by name, without following links.
std::u16string TidyPath(const std::u16string& path);

// The file URL of path, tidied first; the bytes a URL path cannot hold
// plainly are percent-encoded.
std::u16string FileUrlFromPath(const std::u16string& path);
