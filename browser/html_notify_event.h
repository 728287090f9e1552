// The callbacks a browser host makes on the window that owns it: the
// owner decides about new windows and closing, and shows message boxes.
#pragma once

#include <string>

#include "platform/window/window.h"

class CQVEHtmlHostWnd;

class IQVEHtmlNotifyEvent {
 public:
  virtual void OnCommandStateChange(LONG command, bool enabled) = 0;
  // A page's new-window request that no navigation rule decided; setting
  // *cancel stops the browser from opening the window itself.
  virtual void OnNewWindow(CQVEHtmlHostWnd* host, const std::u16string& url, DWORD flags,
                           bool* cancel) = 0;
  // A platform page asks for a social-login provider's page: true when the
  // owner opened a window for it, which the browser fills as the asking
  // page's own popup.
  virtual bool OnOwnPopup(CQVEHtmlHostWnd*, const std::u16string&) { return false; }
  // window.close() in a page of a child host; *cancel arrives set, and the
  // owner clears it or acts itself.
  virtual void OnWindowClosing(CQVEHtmlHostWnd* host, bool isChildWindow, bool* cancel) = 0;
  // A message box of page script; answers the button pressed (IDOK ...).
  virtual int ShowMessage(HWND owner, const std::u16string& text, const std::u16string& caption,
                          UINT type) = 0;
  // A page's element asks for the full screen (enter) or has left it; for
  // a request, true when the window covers the monitor with the page.
  virtual bool OnPageFullScreen(CQVEHtmlHostWnd*, bool) { return false; }
  // Whether the host's pages may ask for the full screen at all.
  virtual bool AllowsPageFullScreen(CQVEHtmlHostWnd*) { return false; }
  // Tab left the host's page (forward past its last element, else back
  // past its first): true when the owner took the focus.
  virtual bool OnPageFocusLeaves(CQVEHtmlHostWnd*, bool) { return false; }

 protected:
  ~IQVEHtmlNotifyEvent() = default;
};
