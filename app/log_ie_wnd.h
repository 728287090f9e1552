// CQVELogIEWnd: the login view, a narrow window over the launcher's login
// area showing the platform's login page. Every completed page brings the
// launcher forward; pages cannot close it, and their new windows open in
// the external browser, but for a social-login provider's page, which opens
// in the launcher's popup window.
#pragma once

#include "browser/web_wnd.h"

class CQVELogIEWnd : public CQVEWebWnd {
  DECLARE_DYNCREATE(CQVELogIEWnd)
 public:
  CQVELogIEWnd();
  ~CQVELogIEWnd() override;

  void OnPageComplete(WPARAM wParam) override;
  void OnNewWindow(CQVEHtmlHostWnd* host, const std::u16string& url, DWORD flags,
                   bool* cancel) override;
  bool OnOwnPopup(CQVEHtmlHostWnd* host, const std::u16string& url) override;
  // The view has no buttons of its own: Tab out of its page goes to the
  // launcher's.
  bool OnPageFocusLeaves(CQVEHtmlHostWnd* host, bool forward) override;
};
