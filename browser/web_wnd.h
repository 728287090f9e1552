// CQVEWebWnd: a skinned top-level window whose container component #FFFF
// holds one browser host. It is the host's owner (its notify sink), the
// manager of the windows it opens, and the page's "qvewin" script object
// with `refresh` and `showMessageDialog`. The program creates its derived
// classes; every web window deletes its own object once its window is gone.
//
//   auto* wnd = new CQVEWebWndEx;                 // a derived class
//   wnd->GetWndBase().LoadFrame(frameText, &appSkin);
//   wnd->SetWndManager(manager);
//   wnd->SetUrl(url);                              // where the host starts
//   wnd->CreateEx(...);                            // host created in WM_CREATE
#pragma once

#include <optional>
#include <string>

#include "browser/html_host_wnd.h"
#include "frame/message_box.h"
#include "frame/wnd.h"
#include "frame/wnd_registry.h"
#include "platform/web/script_dispatch.h"

class CQVEWebWnd : public CQVEWnd,
                   public IQVEWndManager,
                   public IQVEHtmlNotifyEvent,
                   public IScriptDispatch {
  DECLARE_DYNAMIC(CQVEWebWnd)
 public:
  // The child id of the host window inside its web window.
  static constexpr UINT kHostId = 0xFFFF;
  // The class style web-window classes are registered with: CS_VREDRAW,
  // CS_HREDRAW, CS_DBLCLKS, CS_SAVEBITS.
  static constexpr UINT kClassStyle = 0x80B;

  CQVEWebWnd();
  ~CQVEWebWnd() override;

  const ScriptDispatchMap& GetDispatchMap() override { return m_dispatch; }
  BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
  BOOL PreTranslateKeyMessage(MSG* msg) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  virtual void AdjustHostRect(RECT* rect);
  virtual void OnPageComplete(WPARAM wParam);
  virtual void RefreshView();
  virtual void GoBackView();
  virtual void GoForwardView();
  virtual int ShowMessageDialog(const std::u16string& text, const std::u16string& caption, UINT type);

  // IQVEWndManager: a plain web window keeps no pointers to other windows.
  void OnWndDestroyed(CWnd* window) override;

  // IQVEHtmlNotifyEvent
  void OnCommandStateChange(LONG command, bool enabled) override;
  void OnNewWindow(CQVEHtmlHostWnd* host, const std::u16string& url, DWORD flags,
                   bool* cancel) override;
  void OnWindowClosing(CQVEHtmlHostWnd* host, bool isChildWindow, bool* cancel) override;
  // The box of a page. The window's close button and the window
  // manager's close still work while it is up: the box ends with its
  // cancel answer, and the window closes once the page has it.
  int ShowMessage(HWND owner, const std::u16string& text, const std::u16string& caption,
                  UINT type) override;
  // Tab out of the page goes to the window's own buttons, the first of
  // them forward, the last backward.
  bool OnPageFocusLeaves(CQVEHtmlHostWnd* host, bool forward) override;
  // Tab past the window's last button (or Shift+Tab past its first) goes
  // into the page at its first (or last) element: true when it went.
  virtual bool FocusPage(bool first);

  // Where the host goes when its control is created, and where a refresh
  // of a page that never loaded goes.
  void SetUrl(const std::u16string& url);
  // SetUrl, then a navigation of the existing host there.
  void NavigateTo(const std::u16string& url);

  CQVEHtmlHostWnd& GetHost() { return m_host; }
  const CQVEHtmlHostWnd& GetHost() const { return m_host; }

  // Page script's methods.
  void refresh();
  std::int32_t showMessageDialog(const std::u16string& text, const std::u16string& caption,
                                 std::uint32_t type);

 protected:
  int OnCreate(CREATESTRUCTW* cs);
  void OnSize();
  void OnPaintIconic();

  CQVEHtmlHostWnd m_host;

 private:
  // Ends the page's box with cancel and keeps `close` for after it.
  void CloseUnderPageBox(const MSG& close);
  // A release of the left button over the caption's close button, which
  // the disabled window is told of as it sets the cursor.
  bool CloseButtonReleased(LPARAM setCursorParam) const;

  ScriptDispatchMap m_dispatch;
  CQVEMessageBox* m_pageBox = nullptr;
  std::optional<MSG> m_closeAfterBox;
};
