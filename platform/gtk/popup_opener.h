// The page whose request for a new window the host is answering. A window
// the host opens meanwhile builds its view for that page (related to the
// opener's view, so window.opener is set); WebKit then loads the requested
// page into that view itself.
#pragma once

#include <webkit2/webkit2.h>

class CPopupOpener {
 public:
  static CPopupOpener& Instance();

  // The host is asked about a window `opener`'s page asks for.
  void Begin(WebKitWebView* opener);
  // For a view being built: the opener it is for, once; nullptr when no
  // request is being answered or a view was built for it already.
  WebKitWebView* TakeOpener();
  void Built(WebKitWebView* view);
  // The host has answered: the view built for the request, if any.
  WebKitWebView* End();

 private:
  WebKitWebView* m_opener = nullptr;
  WebKitWebView* m_built = nullptr;
};
