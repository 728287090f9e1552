// CWinApp: the one application object. The program's entry runs
// InitInstance, then the message loop (Run) until WM_QUIT, then
// ExitInstance. The loop ends when the main window is destroyed.
#pragma once

#include "platform/framework/wnd.h"

class CWinApp : public CCmdTarget {
  DECLARE_DYNAMIC(CWinApp)
 public:
  // The application object is a process-wide static; constructing it makes
  // it the current application.
  explicit CWinApp(LPCWSTR appName = nullptr);
  ~CWinApp() override;

  // TRUE lets the message loop run; FALSE ends the run (ExitInstance still
  // runs).
  virtual BOOL InitInstance();
  // The message loop; returns ExitInstance's result.
  virtual int Run();
  // Returns the exit code carried by WM_QUIT.
  virtual int ExitInstance();
  // Takes and dispatches one message; FALSE on WM_QUIT.
  virtual BOOL PumpMessage();
  // Pre-translation of a message taken by the loop: the windows from the
  // message's window up to the main window.
  virtual BOOL PreTranslateMessage(MSG* msg);
  // Idle work while no message waits; TRUE asks for more idle calls.
  virtual BOOL OnIdle(LONG count);
  // Modal windows turn modeless windows off while they run.
  virtual void EnableModeless(BOOL enable);
  BOOL IsModelessEnabled() const { return m_modelessDisabled == 0; }

  CWnd* m_pMainWnd = nullptr;
  HINSTANCE m_hInstance = nullptr;
  LPCWSTR m_pszAppName = nullptr;

 protected:
  int m_exitCode = 0;
  int m_modelessDisabled = 0;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
// The application's pre-translation of a message taken by a loop, or the
// window chain's when there is no application object.
BOOL AfxPreTranslateMessage(MSG* msg);
// The program's run: InitInstance; Run when it succeeded, else
// ExitInstance (after destroying a main window that was left). Returns the
// exit code, never 0 after a failed InitInstance, so that a start-up that
// went wrong is seen as a failure by whoever started the process.
int AfxWinMain();
