// The top-level window class of every skinned window: a frameless CWnd that
// hands almost every message to its window skin base and adds the window's
// life cycle (class registration, self-deletion, memory trim), focus memory
// across activation, the window icons and the icon drawn into the logo
// component.
#pragma once

#include "frame/wnd_base.h"
#include "frame/wnd_registry.h"
#include "platform/framework/wnd.h"

class CQVEWnd : public CWnd {
  DECLARE_DYNCREATE(CQVEWnd)
 public:
  CQVEWnd();
  ~CQVEWnd() override;

  BOOL CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                int width, int height, HWND parent, HMENU idOrMenu,
                void* param = nullptr) override;
  using CWnd::CreateEx;
  BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
  INT_PTR OnToolHitTest(POINT point, TOOLINFOW* info) const override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void PostNcDestroy() override;

  virtual CWnd* CreateTipWindow(CWnd* topLevelParent);
  virtual void FilterTipMessage(MSG* msg);
  virtual BOOL PreTranslateKeyMessage(MSG* msg);
  virtual void DrawWindowIcon(CDC* dc, const RECT& paint);

  // Keeps both icons (destroying the ones held so far) and gives them to
  // the window.
  void SetIcons(HICON smallIcon, HICON bigIcon);

  CQVEWndBase& GetWndBase() { return m_wndBase; }
  const CQVEWndBase& GetWndBase() const { return m_wndBase; }
  void SetAutoDelete(bool autoDelete) { m_autoDelete = autoDelete; }
  bool IsAutoDelete() const { return m_autoDelete; }
  void SetWndManager(IQVEWndManager* manager) { m_wndManager = manager; }
  HWND GetFocusChild() const { return m_focusChild; }

 protected:
  // Gives the window the icons held (WM_SETICON, small and big).
  void SendIcons();
  // The message map; TRUE when the message was handled here.
  BOOL HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

  CQVEWndBase m_wndBase;
  HICON m_smallIcon = nullptr;
  HICON m_bigIcon = nullptr;
  bool m_autoDelete = false;
  IQVEWndManager* m_wndManager = nullptr;
  HWND m_focusChild = nullptr;
};
