// Images built into the program, decoded once each: every skin that names
// a resource image gets the same pixels, shared, in an image of its own
// (its own transparent colour).
#pragma once

#include "platform/gdi/image.h"

struct ResourceEntry;

// Loads `resource`'s PNG into `image`, decoding it only the first time.
// `denser`, when given, is its companion at a finer scale, drawn on scaled
// displays (see CImage::SetDenserPixels). FALSE, and a null image, when the
// data is not a PNG.
BOOL LoadResourceImage(const ResourceEntry& resource, const ResourceEntry* denser, CImage& image);
