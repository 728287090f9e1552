// The message box of the web windows: page script's alert and confirm and
// its showMessageDialog. A plain box built on the program's message-box
// frame (resource 165): the caption, the text and the answer buttons the
// type asks for, modal over the owner's top-level window.
#pragma once

#include <string>

#include "platform/wnd.h"

class CQVESkin;

// Shows the box over owner (none: the main window), its skin falling back
// to `skin`; answers the button pressed (IDOK, IDCANCEL, IDYES ...), or 0
// when the box could not be shown.
int QveMessageBox(CWnd* owner, CQVESkin* skin, const std::u16string& text,
                  const std::u16string& caption, UINT type);
