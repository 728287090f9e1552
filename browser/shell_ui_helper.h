// CShellUIHelper: what the platform's pages find as window.external, the
// shell's helper for favourites, channels and desktop items as old pages
// expect it. The client has none of those services: every method takes
// whatever the page passes, does nothing and answers as the helper does
// when it cannot (nothing, or "not subscribed", "not installed"), so a page
// that calls one goes on without an error.
#pragma once

#include "platform/web/script_dispatch.h"

class CShellUIHelper : public IScriptDispatch {
 public:
  CShellUIHelper();
  const ScriptDispatchMap& GetDispatchMap() override { return m_dispatch; }

 private:
  ScriptDispatchMap m_dispatch;
};
