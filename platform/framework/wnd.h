// CWnd: the framework's window object, one per window handle it serves.
//
// Messages reach the object through AfxWndProc, which every framework
// window has as its window procedure, and then WindowProc:
//
//   WindowProc(message, wParam, lParam)
//     -> OnWndMsg(message, wParam, lParam, &result)   the message map
//     -> DefWindowProc(message, wParam, lParam)        when not handled
//
// A derived class writes its message map as an override of OnWndMsg: a
// switch over the messages it handles, returning TRUE with *result set, and
// handing the rest to its base class's OnWndMsg. A handler that needs the
// default behaviour first calls Default() (the current message) or
// DefWindowProc. The base OnWndMsg routes WM_COMMAND to OnCommand /
// OnCmdMsg, WM_NOTIFY to OnNotify, and ends the object's attachment on
// WM_NCDESTROY (then PostNcDestroy runs).
#pragma once

#include <string>

#include "platform/framework/object.h"
#include "platform/window/window.h"

class CDC;

// Modal loop flags.
constexpr DWORD MLF_NOIDLEMSG = 0x0001;
constexpr DWORD MLF_NOKICKIDLE = 0x0002;
constexpr DWORD MLF_SHOWONIDLE = 0x0004;

// The target of command routing (OnCmdMsg): windows and the application.
class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)
 public:
  // The command or notification with this id and code is handled here;
  // `extra` is the notification record for WM_NOTIFY codes. Answers TRUE
  // when handled.
  virtual BOOL OnCmdMsg(UINT id, int code, void* extra);
};

class CWnd : public CCmdTarget {
  DECLARE_DYNCREATE(CWnd)
 public:
  CWnd();
  // Destroys a window the object still holds.
  ~CWnd() override;

  HWND m_hWnd = nullptr;
  operator HWND() const { return m_hWnd; }
  HWND GetSafeHwnd() const { return m_hWnd; }

  // The object that serves the handle: the permanent one, else a temporary
  // wrapper that lives until the application's next idle time.
  static CWnd* FromHandle(HWND hwnd);
  static CWnd* FromHandlePermanent(HWND hwnd);
  // Forgets the temporary wrappers (idle time).
  static void DeleteTempMap();

  BOOL Attach(HWND hwnd);
  HWND Detach();
  // Makes an existing window this object's: its procedure becomes
  // AfxWndProc and the one it had is kept as the super procedure.
  BOOL SubclassWindow(HWND hwnd);
  HWND UnsubclassWindow();

  // Creation. The class name is a registered class (or none: the
  // framework's default class); the parent of a window without WS_CHILD is
  // its owner.
  virtual BOOL CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                        int y, int width, int height, HWND parent, HMENU idOrMenu,
                        void* param = nullptr);
  BOOL CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style,
                const RECT& rect, CWnd* parent, UINT id, void* param = nullptr);
  virtual BOOL Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect,
                      CWnd* parent, UINT id, void* param = nullptr);
  virtual BOOL PreCreateWindow(CREATESTRUCTW& cs);
  virtual BOOL DestroyWindow();
  // Called after the last message (WM_NCDESTROY) when the object no longer
  // holds the window; auto-deleting classes delete themselves here.
  virtual void PostNcDestroy();

  // Messages.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  // The super procedure (the one the window had before the framework), or
  // DefWindowProcW.
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // DefWindowProc of the message being handled.
  LRESULT Default();
  static const MSG* GetCurrentMessage();
  virtual BOOL PreTranslateMessage(MSG* msg);
  // Gives the windows from `hwndStop`'s child `msg->hwnd` up to `hwndStop`
  // a chance to pre-translate the message.
  static BOOL WalkPreTranslateTree(HWND hwndStop, MSG* msg);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
  BOOL OnCmdMsg(UINT id, int code, void* extra) override;

  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

  // Modal loop: dispatches messages until EndModalLoop; with
  // MLF_SHOWONIDLE the window is shown when the loop first goes idle.
  virtual int RunModalLoop(DWORD flags = 0);
  virtual BOOL ContinueModal();
  virtual void EndModalLoop(int result);
  BOOL IsInModalLoop() const;

  // Tool tips: with tool tips enabled, the mouse messages this window
  // pre-translates ask OnToolHitTest for the tool under the pointer; a tip
  // window shows the tool's text after the pointer rests on it and hides
  // when it leaves. OnToolHitTest answers the tool id, or -1 for none.
  BOOL EnableToolTips(BOOL enable = TRUE);
  virtual INT_PTR OnToolHitTest(POINT point, TOOLINFOW* info) const;
  void FilterToolTipMessage(MSG* msg);
  static void CancelToolTips(BOOL keys = FALSE);

  // Relations.
  CWnd* GetParent() const;
  CWnd* GetTopLevelParent() const;
  // The nearest top-level window above this one that has a framework
  // object, or null.
  CWnd* GetTopLevelFrame() const;
  // The owner a modal window over `parent` should have: the nearest
  // window that is not a child, starting at `parent` or, without one, at
  // the main window. With `topLevelToDisable`, the top-level window above
  // that owner (when it is another window and enabled) is disabled and
  // returned there, for the caller to enable again; else it gets null.
  static CWnd* GetSafeOwner(CWnd* parent, HWND* topLevelToDisable = nullptr);
  CWnd* GetNextDlgTabItem(CWnd* control, BOOL previous = FALSE) const;

  // Styles and text.
  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  std::u16string GetWindowText() const;

  // Geometry and state.
  BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
  BOOL SetWindowPos(HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
  void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
  void MoveWindow(const RECT& rect, BOOL repaint = TRUE);
  void GetWindowRect(RECT* rect) const;
  void GetClientRect(RECT* rect) const;
  void ScreenToClient(POINT* point) const;
  void ScreenToClient(RECT* rect) const;
  BOOL ShowWindow(int command);
  BOOL IsWindowVisible() const;
  BOOL IsIconic() const;
  BOOL IsZoomed() const;
  BOOL EnableWindow(BOOL enable = TRUE);
  BOOL IsWindowEnabled() const;

  // Painting. GetDC gives a device context over the window's pixels that
  // lives until ReleaseDC.
  CDC* GetDC();
  int ReleaseDC(CDC* dc);
  void Invalidate(BOOL erase = TRUE);
  void UpdateWindow();

  // Focus, timers, properties.
  CWnd* SetFocus();
  BOOL SetForegroundWindow();
  UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs, TIMERPROC proc = nullptr);
  BOOL KillTimer(UINT_PTR id);
  HANDLE RemoveProp(LPCWSTR name);

 protected:
  // The handler of WM_NCDESTROY: clears the application's main window when
  // this is it (ending the message loop), then the default.
  void OnNcDestroy();

  WNDPROC m_pfnSuper = nullptr;
  int m_nModalResult = -1;
  // Set while a modal loop is to go on; EndModalLoop clears it.
  bool m_bContinueModal = false;
  bool m_bInModalLoop = false;
  bool m_bToolTips = false;

 private:
  friend LRESULT AfxCallWndProc(CWnd*, HWND, UINT, WPARAM, LPARAM);
  friend LRESULT CreationHook(int, WPARAM, LPARAM);
};

// What OnCmdMsg receives as `extra` for a WM_NOTIFY code.
struct AFX_NOTIFY {
  LRESULT* pResult = nullptr;
  NMHDR* pNMHDR = nullptr;
};

// Tool-tip text the owner supplies on request (WM_NOTIFY TTN_GETDISPINFOW)
// for a tool whose text is LPSTR_TEXTCALLBACKW.
constexpr UINT TTN_GETDISPINFOW = static_cast<UINT>(-530);
struct NMTTDISPINFOW {
  NMHDR hdr;
  LPWSTR lpszText = nullptr;
  WCHAR szText[80] = {};
  HINSTANCE hinst = nullptr;
  UINT uFlags = 0;
  LPARAM lParam = 0;
};

// The window procedure of every framework window: finds the window's
// object and calls its WindowProc.
LRESULT AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT AfxCallWndProc(CWnd* wnd, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The UI thread's tool-tip state, shared by all windows that enabled tool
// tips (the tip window is one per thread).
struct ThreadToolTipState {
  CWnd* tipWindow = nullptr;      // the tip window, when one exists
  HWND tipTopLevel = nullptr;     // the top-level window it was made for
  CWnd* lastHitWindow = nullptr;  // window of the tool under the pointer
  INT_PTR lastHit = -1;           // that tool's id, -1 for none
  TOOLINFOW lastInfo;
  std::u16string lastText;
};
ThreadToolTipState& AfxGetThreadToolTipState();
