/*
 * Keeps a map from each view to the top-level window whose page process it shares. GroupOf finds
 * that window, MemberOf offers a view to relate a new one to, and Join and Leave keep the map
 * current.
 */
#include "platform/gtk/web_process_groups.h"

#include <algorithm>

#include "platform/window/messages.h"

CWebProcessGroups& CWebProcessGroups::Instance() {
  static CWebProcessGroups groups;
  return groups;
}

HWND CWebProcessGroups::GroupOf(HWND host) {
  HWND window = host ? GetAncestor(host, GA_ROOT) : nullptr;
  // An owned popup without the style climbs to its owner; a window with it stops the climb at
  // itself.
  while (window && !(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_APPWINDOW)) {
    HWND owner = GetWindow(window, GW_OWNER);
    if (!owner) break;
    window = owner;
  }
  return window;
}

WebKitWebView* CWebProcessGroups::MemberOf(HWND group) const {
  const auto member = std::find_if(m_groups.begin(), m_groups.end(),
                                   [group](const auto& entry) { return entry.second == group; });
  return member == m_groups.end() ? nullptr : member->first;
}

HWND CWebProcessGroups::GroupOfView(WebKitWebView* view) const {
  const auto entry = m_groups.find(view);
  return entry == m_groups.end() ? nullptr : entry->second;
}

void CWebProcessGroups::Join(WebKitWebView* view, HWND group) { m_groups[view] = group; }

bool CWebProcessGroups::Leave(WebKitWebView* view) {
  const auto entry = m_groups.find(view);
  if (entry == m_groups.end()) return false;
  const HWND group = entry->second;
  m_groups.erase(entry);
  // Asked after the erase, so the leaving view can't be found as its own group's member.
  return MemberOf(group) == nullptr;
}
