// GDK key symbols to virtual-key codes and typed characters (no display
// needed).
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include "platform/gtk/key_map.h"
#include "platform/window/messages.h"

namespace {

// The lookup takes the symbol a key gives without Shift, so GDK_KEY_exclam yields 0 rather than
// the code of the 1 key. Letters of either case share the capital's code, and left and right
// modifiers share one code.
TEST(KeyMap, VirtualKeysByUnshiftedSymbol) {
  struct Case {
    unsigned keyval;
    UINT vk;
  } cases[] = {
      {GDK_KEY_a, 'A'},          {GDK_KEY_Z, 'Z'},           {GDK_KEY_0, '0'},
      {GDK_KEY_9, '9'},          {GDK_KEY_KP_0, VK_NUMPAD0}, {GDK_KEY_KP_9, VK_NUMPAD0 + 9},
      {GDK_KEY_F1, VK_F1},       {GDK_KEY_F12, VK_F12},      {GDK_KEY_F24, VK_F1 + 23},
      {GDK_KEY_Return, VK_RETURN}, {GDK_KEY_KP_Enter, VK_RETURN}, {GDK_KEY_ISO_Left_Tab, VK_TAB},
      {GDK_KEY_Shift_R, VK_SHIFT}, {GDK_KEY_Control_L, VK_CONTROL}, {GDK_KEY_Alt_L, VK_MENU},
      {GDK_KEY_KP_Left, VK_LEFT}, {GDK_KEY_Page_Down, VK_NEXT}, {GDK_KEY_Delete, VK_DELETE},
      {GDK_KEY_semicolon, VK_OEM_1}, {GDK_KEY_apostrophe, VK_OEM_7}, {GDK_KEY_minus, VK_OEM_MINUS},
      {GDK_KEY_exclam, 0},       {GDK_KEY_VoidSymbol, 0},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, and the hex symbol tells which row failed.
  for (const Case& c : cases) EXPECT_EQ(VirtualKeyFromKeyval(c.keyval), c.vk) << std::hex << c.keyval;
}

TEST(KeyMap, CharactersAsWmCharCarriesThem) {
  EXPECT_EQ(CharacterFromKeyval(GDK_KEY_a, false), u'a');
  EXPECT_EQ(CharacterFromKeyval(GDK_KEY_exclam, false), u'!');
  // With Control held, a letter becomes its place in the alphabet whatever its case: a gives 1, Z
  // gives 26.
  EXPECT_EQ(CharacterFromKeyval(GDK_KEY_a, true), char16_t{1});
  EXPECT_EQ(CharacterFromKeyval(GDK_KEY_Z, true), char16_t{26});
  // Control leaves a digit unchanged.
  EXPECT_EQ(CharacterFromKeyval(GDK_KEY_1, true), u'1');
  EXPECT_EQ(CharacterFromKeyval(GDK_KEY_Return, false), u'\r');
  EXPECT_EQ(CharacterFromKeyval(GDK_KEY_BackSpace, false), u'\b');
  EXPECT_EQ(CharacterFromKeyval(GDK_KEY_Escape, false), char16_t{0x1B});
  EXPECT_EQ(CharacterFromKeyval(GDK_KEY_eacute, false), u'é');
  // Zero means the key types no character, as for arrows and modifiers.
  EXPECT_EQ(CharacterFromKeyval(GDK_KEY_Left, false), char16_t{0});
  EXPECT_EQ(CharacterFromKeyval(GDK_KEY_Shift_L, false), char16_t{0});
}

}  // namespace
