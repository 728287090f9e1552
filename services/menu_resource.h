// Menu resources: the program's menus are XML documents compiled in with
// the other resources under the type "MENU" (res/menus/assist_menu.xml
// describes the format). Loading one builds the platform menu it
// describes; the caller owns it (DestroyMenu).
#pragma once

#include <string_view>

#include "platform/framework/menu.h"
#include "services/resources.h"

// The menu the text describes, or null when it is not a menu document.
HMENU LoadMenuFromText(std::u16string_view text);
HMENU LoadMenuFrom(const ResourceTable& table, int number);
// Menu `name` (MAKEINTRESOURCEW of its number) of the program's resources.
HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name);
