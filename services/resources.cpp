#include "services/resources.h"

#include <string>

#include "platform/base/text.h"

namespace {

bool TypeEquals(const char* stored, std::u16string_view wanted) {
  std::size_t i = 0;
  for (; stored[i] && i < wanted.size(); ++i) {
    char16_t a = static_cast<unsigned char>(stored[i]);
    char16_t b = wanted[i];
    if (a >= u'a' && a <= u'z') a = static_cast<char16_t>(a - 32);
    if (b >= u'a' && b <= u'z') b = static_cast<char16_t>(b - 32);
    if (a != b) return false;
  }
  return !stored[i] && i == wanted.size();
}

}  // namespace

const ResourceEntry* FindResourceIn(const ResourceTable& table, std::u16string_view type, int number,
                                    int scale) {
  for (std::size_t i = 0; i < table.count; ++i) {
    const ResourceEntry& e = table.entries[i];
    if (e.number == number && e.scale == scale && TypeEquals(e.type, type)) return &e;
  }
  return nullptr;
}

const ResourceEntry* FindResourceData(std::u16string_view type, int number, int scale) {
  return FindResourceIn(ProgramResources(), type, number, scale);
}

bool LoadResourceTextFrom(const ResourceTable& table, int number, std::u16string_view type,
                          std::u16string& out) {
  const ResourceEntry* entry = FindResourceIn(table, type, number);
  if (!entry) return false;
  out = Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(entry->data), entry->size));
  return true;
}

bool LoadResourceText(int number, std::u16string_view type, std::u16string& out) {
  return LoadResourceTextFrom(ProgramResources(), number, type, out);
}
