// GDK key symbols to the core's virtual-key codes and typed characters.
#pragma once

#include "platform/win_types.h"

// The virtual-key code of the key whose unshifted symbol is `keyval`
// (a GDK key symbol), or 0 for keys the core has no code for.
UINT VirtualKeyFromKeyval(unsigned keyval);

// The character a key press types, as WM_CHAR carries it: control letters
// become their control codes (Ctrl+A is 1); keys that type nothing give 0.
char16_t CharacterFromKeyval(unsigned keyval, bool control);
