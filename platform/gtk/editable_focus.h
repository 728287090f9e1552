// Whether the focus in a view is in a field the player types into. Scripts
// of the engine's own world, in every frame, report each move of the focus;
// the editing keys (Ctrl+A ...) go to such a field and are kept from the
// page elsewhere.
#pragma once

#include <webkit2/webkit2.h>

class CEditableFocus {
 public:
  // Registers the reports' handler in the engine's script world; once per
  // content manager, before AddScripts.
  void Attach(WebKitUserContentManager* content, const char* world);
  void Detach(WebKitUserContentManager* content);
  // The reporting script; again after the manager's scripts were removed.
  void AddScripts(WebKitUserContentManager* content, const char* world) const;

  // A new top document starts with the focus on no field.
  void DocumentCommitted() { m_editable = false; }
  bool Editable() const { return m_editable; }

 private:
  static void Report(WebKitUserContentManager*, WebKitJavascriptResult* result, CEditableFocus* self);

  bool m_editable = false;
};
