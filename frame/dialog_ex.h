// CQVEDialogEx: a skinned window run as a modal dialog. DoModal creates it
// as a pop-up centred on its parent, disables the owner, runs a modal loop
// of its own (nested in whatever loop called it) and answers the id that
// ended the loop.
#pragma once

#include "frame/wnd.h"

class CQVEDialogEx : public CQVEWnd {
  DECLARE_DYNAMIC(CQVEDialogEx)
 public:
  CQVEDialogEx();
  ~CQVEDialogEx() override;

  // Runs the dialog over `parent` (none: the main window) with the frame's
  // size for -1; answers the modal result (-1 when the window could not be
  // made). Whatever ends the loop, the windows it disabled are enabled
  // again.
  virtual int DoModal(CWnd* parent, LPCWSTR title, int width, int height, DWORD loopFlags);
  virtual void OnOK();
  virtual void OnCancel();
  // Nonzero gives the focus to the first tab item.
  virtual BOOL OnInitDialog();

  BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  BOOL OnCmdMsg(UINT id, int code, void* extra) override;

  CWnd* GetParentWnd() const { return m_parentWnd; }

 protected:
  CWnd* m_parentWnd = nullptr;
  HWND m_disabledTopLevel = nullptr;
};
