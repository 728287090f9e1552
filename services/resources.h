// The program's resources: the files listed in res/resources.manifest,
// compiled into the executable by the build and found by type name and
// number. Type names compare without regard to ASCII case. A file named
// `name@2x.png` is the same picture at twice the density: a companion of
// the resource of its type and number at scale 2, found only by asking for
// that scale.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct ResourceEntry {
  const char* type;
  int number;
  const unsigned char* data;
  std::size_t size;
  int scale;  // device pixels per logical pixel: 1, or 2 for an @2x companion
};

struct ResourceTable {
  const ResourceEntry* entries;
  std::size_t count;
};

// The table the build made from res/resources.manifest.
const ResourceTable& ProgramResources();

// The bytes of a resource, or null when none has that type, number and scale.
const ResourceEntry* FindResourceIn(const ResourceTable& table, std::u16string_view type, int number,
                                    int scale = 1);
const ResourceEntry* FindResourceData(std::u16string_view type, int number, int scale = 1);

// Resource text: the UTF-8 bytes of the resource converted to UTF-16. False,
// with out unchanged, when no resource has that number and type.
bool LoadResourceTextFrom(const ResourceTable& table, int number, std::u16string_view type,
                          std::u16string& out);
bool LoadResourceText(int number, std::u16string_view type, std::u16string& out);
