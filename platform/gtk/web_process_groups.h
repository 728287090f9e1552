// Which page process a new view joins. The views of one top-level browser
// window, and of the windows it owns, share a page process: the login view
// and the popups the launcher opens share the launcher's, so a popup can
// keep its opener. A window that stands in the task bar on its own
// (WS_EX_APPWINDOW, as every game window does) is a browser window of its
// own even when it is owned: its views start a process of their own, whose
// endless loop or memory is then no other window's and which ends with it.
// Every view shares the one web context, so the network process and the
// stored data (cookies, local storage, the login) stay one.
#pragma once

#include <webkit2/webkit2.h>

#include <map>

#include "platform/window/window.h"

class CWebProcessGroups {
 public:
  static CWebProcessGroups& Instance();

  // The window whose page process a view hosted in `host` shares.
  static HWND GroupOf(HWND host);

  // A view of the group of `group` to relate a new view to; nullptr when
  // the group has no view yet.
  WebKitWebView* MemberOf(HWND group) const;
  // The group `view` joined; nullptr for a view of none.
  HWND GroupOfView(WebKitWebView* view) const;
  void Join(WebKitWebView* view, HWND group);
  // Takes `view` out of its group; true when it was the group's last, so
  // that nothing else runs in its page process.
  bool Leave(WebKitWebView* view);
  bool Empty() const { return m_groups.empty(); }

 private:
  std::map<WebKitWebView*, HWND> m_groups;
};
