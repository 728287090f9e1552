#include "services/menu_resource.h"

#include <optional>
#include <string>

#include "services/xml_document.h"

namespace {

constexpr char16_t kMenuType[] = u"MENU";

// A command id: decimal, or hexadecimal after '#'; none when malformed or
// outside 1 to 0xFFFF.
std::optional<UINT> ParseCommandId(const std::u16string& text) {
  std::u16string_view digits(text);
  int base = 10;
  if (!digits.empty() && digits.front() == u'#') {
    digits.remove_prefix(1);
    base = 16;
  }
  if (digits.empty() || digits.size() > 5) return std::nullopt;
  UINT value = 0;
  for (char16_t c : digits) {
    int digit = -1;
    if (c >= u'0' && c <= u'9') digit = c - u'0';
    if (base == 16 && c >= u'a' && c <= u'f') digit = c - u'a' + 10;
    if (base == 16 && c >= u'A' && c <= u'F') digit = c - u'A' + 10;
    if (digit < 0) return std::nullopt;
    value = value * static_cast<UINT>(base) + static_cast<UINT>(digit);
  }
  if (value == 0 || value > 0xFFFF) return std::nullopt;
  return value;
}

bool Is(const std::u16string& tag, const char16_t* name) { return tag == name; }

// Appends the children of the element under the cursor to `menu`.
bool ReadItems(XmlDocument& doc, HMENU menu) {
  if (!doc.EnterElement()) return true;
  bool ok = true;
  while (ok && doc.FindNextElementNode()) {
    const std::u16string tag = doc.GetNodeName();
    const std::u16string text = doc.GetAttribute(u"text");
    if (Is(tag, u"Item")) {
      // An item without a usable id could never be told apart when chosen.
      if (std::optional<UINT> id = ParseCommandId(doc.GetAttribute(u"id")))
        AppendMenuW(menu, MF_STRING, *id, text.c_str());
    } else if (Is(tag, u"Separator")) {
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    } else if (Is(tag, u"Popup")) {
      HMENU sub = CreatePopupMenu();
      ok = ReadItems(doc, sub) && AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), text.c_str());
      if (!ok) DestroyMenu(sub);
    }
  }
  doc.LeaveElement();
  return ok;
}

}  // namespace

HMENU LoadMenuFromText(std::u16string_view text) {
  XmlDocument doc;
  if (!doc.SetText(text) || !doc.FindElement(u"Menu")) return nullptr;
  HMENU menu = CreateMenu();
  if (!ReadItems(doc, menu)) {
    DestroyMenu(menu);
    return nullptr;
  }
  return menu;
}

HMENU LoadMenuFrom(const ResourceTable& table, int number) {
  std::u16string text;
  if (!LoadResourceTextFrom(table, number, kMenuType, text)) return nullptr;
  return LoadMenuFromText(text);
}

HMENU LoadMenuW(HINSTANCE, LPCWSTR name) {
  if (!IS_INTRESOURCE(name)) return nullptr;
  return LoadMenuFrom(ProgramResources(), static_cast<int>(reinterpret_cast<std::uintptr_t>(name)));
}
