/*
 * Turns GDK key symbols into virtual-key codes and typed characters, keeping no state and
 * answering 0 for no result. A key event enters at VirtualKeyOfEvent, which asks the display's
 * keymap for the bare symbol and passes it to VirtualKeyFromKeyval; that works out the contiguous
 * ranges by arithmetic and searches kNamedKeys for the rest. CharacterFromKeyval is a separate
 * path that relies on GDK's Unicode conversion instead of the table.
 */
#include "platform/gtk/key_map.h"

#include <gdk/gdk.h>

#include "platform/window/messages.h"

namespace {

struct KeyPair {
  unsigned keyval;
  UINT vk;
};

// Keys whose codes do not follow from a range.
constexpr KeyPair kNamedKeys[] = {
    {GDK_KEY_BackSpace, VK_BACK},      {GDK_KEY_Tab, VK_TAB},
    {GDK_KEY_ISO_Left_Tab, VK_TAB},    {GDK_KEY_Return, VK_RETURN},
    {GDK_KEY_KP_Enter, VK_RETURN},     {GDK_KEY_Shift_L, VK_SHIFT},
    {GDK_KEY_Shift_R, VK_SHIFT},       {GDK_KEY_Control_L, VK_CONTROL},
    {GDK_KEY_Control_R, VK_CONTROL},   {GDK_KEY_Alt_L, VK_MENU},
    {GDK_KEY_Alt_R, VK_MENU},          {GDK_KEY_Meta_L, VK_MENU},
    {GDK_KEY_Meta_R, VK_MENU},         {GDK_KEY_ISO_Level3_Shift, VK_MENU},
    {GDK_KEY_Pause, VK_PAUSE},         {GDK_KEY_Caps_Lock, VK_CAPITAL},
    {GDK_KEY_Escape, VK_ESCAPE},       {GDK_KEY_space, VK_SPACE},
    {GDK_KEY_KP_Space, VK_SPACE},      {GDK_KEY_Page_Up, VK_PRIOR},
    {GDK_KEY_KP_Page_Up, VK_PRIOR},    {GDK_KEY_Page_Down, VK_NEXT},
    {GDK_KEY_KP_Page_Down, VK_NEXT},   {GDK_KEY_End, VK_END},
    {GDK_KEY_KP_End, VK_END},          {GDK_KEY_Home, VK_HOME},
    {GDK_KEY_KP_Home, VK_HOME},        {GDK_KEY_Left, VK_LEFT},
    {GDK_KEY_KP_Left, VK_LEFT},        {GDK_KEY_Up, VK_UP},
    {GDK_KEY_KP_Up, VK_UP},            {GDK_KEY_Right, VK_RIGHT},
    {GDK_KEY_KP_Right, VK_RIGHT},      {GDK_KEY_Down, VK_DOWN},
    {GDK_KEY_KP_Down, VK_DOWN},        {GDK_KEY_Insert, VK_INSERT},
    {GDK_KEY_KP_Insert, VK_INSERT},    {GDK_KEY_Delete, VK_DELETE},
    {GDK_KEY_KP_Delete, VK_DELETE},    {GDK_KEY_Super_L, VK_LWIN},
    {GDK_KEY_Super_R, VK_RWIN},        {GDK_KEY_Menu, VK_APPS},
    {GDK_KEY_KP_Multiply, VK_MULTIPLY}, {GDK_KEY_KP_Add, VK_ADD},
    {GDK_KEY_KP_Subtract, VK_SUBTRACT}, {GDK_KEY_KP_Decimal, VK_DECIMAL},
    {GDK_KEY_KP_Divide, VK_DIVIDE},    {GDK_KEY_Num_Lock, VK_NUMLOCK},
    {GDK_KEY_Scroll_Lock, VK_SCROLL},  {GDK_KEY_Back, VK_BROWSER_BACK},
    {GDK_KEY_Forward, VK_BROWSER_FORWARD},
    // Punctuation keys by their place on a US keyboard, as the OEM codes
    // are defined.
    {GDK_KEY_semicolon, VK_OEM_1},     {GDK_KEY_equal, VK_OEM_PLUS},
    {GDK_KEY_comma, VK_OEM_COMMA},     {GDK_KEY_minus, VK_OEM_MINUS},
    {GDK_KEY_period, VK_OEM_PERIOD},   {GDK_KEY_slash, VK_OEM_2},
    {GDK_KEY_grave, VK_OEM_3},         {GDK_KEY_bracketleft, VK_OEM_4},
    {GDK_KEY_backslash, VK_OEM_5},     {GDK_KEY_bracketright, VK_OEM_6},
    {GDK_KEY_apostrophe, VK_OEM_7},
};

}  // namespace

UINT VirtualKeyFromKeyval(unsigned keyval) {
  // The codes of letters equal their capital ASCII characters, so both cases land on one code:
  // GDK_KEY_c gives 'A' + 2, which is 'C'.
  if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z) return 'A' + (keyval - GDK_KEY_a);
  if (keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z) return 'A' + (keyval - GDK_KEY_A);
  if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9) return '0' + (keyval - GDK_KEY_0);
  // Keypad digits have codes apart from the top row: GDK_KEY_KP_5 gives VK_NUMPAD0 + 5, not '5'.
  if (keyval >= GDK_KEY_KP_0 && keyval <= GDK_KEY_KP_9) return VK_NUMPAD0 + (keyval - GDK_KEY_KP_0);
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F24) return VK_F1 + (keyval - GDK_KEY_F1);
  for (const KeyPair& pair : kNamedKeys) {
    if (pair.keyval == keyval) return pair.vk;
  }
  return 0;
}

char16_t CharacterFromKeyval(unsigned keyval, bool control) {
  guint32 code = gdk_keyval_to_unicode(keyval);
  // The result holds a single UTF-16 unit, so a symbol above 0xFFFF gives 0 instead of a truncated
  // character.
  if (code == 0 || code > 0xFFFF) return 0;
  if (control) {
    // The low five bits are the letter's place in the alphabet in either case: 'c' is 0x63 and 'C'
    // is 0x43, and both give 3. Other characters pass unchanged under Control.
    if ((code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z')) return static_cast<char16_t>(code & 0x1F);
  }
  return static_cast<char16_t>(code);
}

UINT VirtualKeyOfEvent(GdkDisplay* display, const GdkEventKey* event) {
  guint baseKeyval = 0;
  GdkKeymap* keymap = gdk_keymap_get_for_display(display);
  // Translating with no modifiers undoes Shift: on a US layout Shift+1 arrives as exclam, which
  // has no code here, and comes back as GDK_KEY_1.
  if (!gdk_keymap_translate_keyboard_state(keymap, event->hardware_keycode, static_cast<GdkModifierType>(0),
                                           event->group, &baseKeyval, nullptr, nullptr, nullptr)) {
    baseKeyval = event->keyval;
  }
  const UINT vk = VirtualKeyFromKeyval(baseKeyval);
  // The bare symbol may lack a code where the typed one has it: on a French layout the key's
  // unshifted symbol is ampersand, but with Shift the event carries GDK_KEY_1, which yields '1'.
  return vk != 0 ? vk : VirtualKeyFromKeyval(event->keyval);
}
