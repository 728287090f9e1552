// GDK key symbols to the core's virtual-key codes and typed characters.
#pragma once

#include <gdk/gdk.h>

#include "platform/base/win_types.h"

// The virtual-key code of the key whose unshifted symbol is `keyval`
// (a GDK key symbol), or 0 for keys the core has no code for.
UINT VirtualKeyFromKeyval(unsigned keyval);

// The virtual-key code of a key event: from the key's unshifted symbol in
// the event's layout group, so that Shift+1 is still '1', else from the
// symbol the event carries; 0 when neither has a code.
UINT VirtualKeyOfEvent(GdkDisplay* display, const GdkEventKey* event);

// The character a key press types, as WM_CHAR carries it: control letters
// become their control codes (Ctrl+A is 1); keys that type nothing give 0.
char16_t CharacterFromKeyval(unsigned keyval, bool control);
