// CQVEMessageBox: the skinned message box. It takes its frame from resource
// ResourceId::kMessageBoxFrame, shows the answer buttons its type asks for
// (the button sets and icons of the system message box), fits itself to its
// buttons and text and answers the button pressed.
#pragma once

#include <string>
#include <vector>

#include "frame/dialog_ex.h"
#include "services/resources.h"

class CQVESkin;

class CQVEMessageBox : public CQVEDialogEx {
  DECLARE_DYNAMIC(CQVEMessageBox)
 public:
  CQVEMessageBox();
  ~CQVEMessageBox() override;

  // Loads the message-box frame with `ownerSkin` as its parent skin and
  // registers the box with the window registry; false when the frame is
  // missing or does not load.
  bool LoadMessageFrame(CQVESkin* ownerSkin, const ResourceTable& resources = ProgramResources());

  // Loads the frame and runs the box over `owner` with the text, caption
  // and type; answers as ShowMessageBox does.
  int Run(CWnd* owner, const std::u16string& text, const std::u16string& caption, UINT type,
          CQVESkin* ownerSkin, const ResourceTable& resources = ProgramResources());

  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  BOOL OnCmdMsg(UINT id, int code, void* extra) override;

  std::u16string m_caption;
  std::u16string m_text;
  // Bits 0-3 the button set, 4-7 the icon, 8-11 the default button.
  UINT m_type = 0;
  // Bits 0-3: 0 centred, 1 top-left, 2 top-right, 3 bottom-left, 4
  // bottom-right; 0x10 places against the work area and keeps the box
  // topmost.
  UINT m_placement = 0;
  UINT m_timeout = 0;
  int m_timeoutResult = IDOK;

 private:
  void Layout();
  // The answer Enter gives while the keyboard is on no button.
  int DefaultAnswer() const;
  void FocusAnswer(int id);
  bool OnKey(WPARAM key);
  // The buttons shown for the type, left to right.
  std::vector<int> m_shown;
  bool m_closable = true;
};

// Shows a message box over `owner` (the window whose page or code asks;
// none: the main window) drawn with `ownerSkin`, and answers the id of the
// button pressed, 2 when the box was closed, or -1 when the message-box
// frame is missing from `resources` (nothing is shown then).
int ShowMessageBox(CWnd* owner, const std::u16string& text, const std::u16string& caption, UINT type,
                   CQVESkin* ownerSkin, const ResourceTable& resources = ProgramResources());
