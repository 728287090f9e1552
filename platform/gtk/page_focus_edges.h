// Where the keyboard leaves a page and comes back. A script of the engine's
// own world in the top document sees Tab on the page's last focusable
// element (Shift+Tab on its first, or either on a page with none) and,
// instead of letting the view go round the page, reports that the focus
// leaves it forward or backward; the host then takes it to its window's
// own buttons. Coming back, the focus goes to the page's first or last
// focusable element.
#pragma once

#include <functional>
#include <string>

#include <webkit2/webkit2.h>

class CPageFocusEdges {
 public:
  // Registers the reports' handler in the engine's script world; `leaves`
  // gets true for forward. Once per content manager, before AddScripts.
  void Attach(WebKitUserContentManager* content, const char* world, std::function<void(bool)> leaves);
  void Detach(WebKitUserContentManager* content);
  // The watching script; again after the manager's scripts were removed.
  void AddScripts(WebKitUserContentManager* content, const char* world) const;
  // The script, run in the same world, that focuses the first or the last
  // focusable element of the page.
  static std::string FocusEdgeScript(bool first);

 private:
  static void Report(WebKitUserContentManager*, WebKitJavascriptResult* result, CPageFocusEdges* self);

  std::function<void(bool)> m_leaves;
};
