/*
 * Carries keyboard focus over the edges of a web page in both directions. Attach connects the
 * message handler and AddScripts injects the script that watches Tab; when the focus would run off
 * an edge, the script posts a boolean, which Report passes to the stored callback. For the way
 * back, FocusEdgeScript builds a call to the function the same script left on the window object.
 */
#include "platform/gtk/page_focus_edges.h"

#include <utility>

#include "platform/gtk/webkit_compat.h"

namespace {

// The page script's postMessage call and the signal detail in Attach spell this name out again;
// all of them must change together or reports stop arriving.
constexpr char kHandler[] = "qveFocusEdge";

// The page's focusable elements in document order: a positive tabindex is
// rare in the platform's pages and is not ranked first. Only the player's
// own key counts, not one page script made up.
constexpr char kScript[] =
    "(function () {"
    "  var stops = function () {"
    "    var all = document.querySelectorAll('a[href], area[href], button, input, select, textarea, iframe,"
    " [tabindex], [contenteditable=\"true\"]');"
    "    return Array.prototype.filter.call(all, function (e) {"
    "      if (e.disabled || e.tabIndex < 0 || (e.tagName === 'INPUT' && e.type === 'hidden')) return false;"
    "      return e.getClientRects().length > 0 && getComputedStyle(e).visibility !== 'hidden';"
    "    });"
    "  };"
    "  window.qveFocusEdge = function (first) {"
    "    var s = stops();"
    "    if (s.length) (first ? s[0] : s[s.length - 1]).focus();"
    "  };"
    "  addEventListener('keydown', function (e) {"
    "    if (!e.isTrusted || e.keyCode !== 9 || e.ctrlKey || e.altKey || e.metaKey) return;"
    "    var s = stops();"
    "    if (s.length && document.activeElement !== (e.shiftKey ? s[0] : s[s.length - 1])) return;"
    "    e.preventDefault();"
    "    if (document.activeElement) document.activeElement.blur();"
    "    window.webkit.messageHandlers.qveFocusEdge.postMessage(!e.shiftKey);"
    "  }, true);"
    "})();";

}  // namespace

void CPageFocusEdges::Attach(WebKitUserContentManager* content, const char* world,
                             std::function<void(bool)> leaves) {
  m_leaves = std::move(leaves);
  webkit_user_content_manager_register_script_message_handler_in_world(content, kHandler, world);
  // The connection keeps a bare pointer to this object, so Detach must run before the object goes
  // away if the manager outlives it.
  g_signal_connect(content, "script-message-received::qveFocusEdge", G_CALLBACK(Report), this);
}

void CPageFocusEdges::Detach(WebKitUserContentManager* content) {
  g_signal_handlers_disconnect_by_data(content, this);
  m_leaves = nullptr;
}

void CPageFocusEdges::AddScripts(WebKitUserContentManager* content, const char* world) const {
  AddWorldScript(content, kScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, world);
}

// The test makes the call do nothing in a document where the watching script has not run.
std::string CPageFocusEdges::FocusEdgeScript(bool first) {
  return std::string("if (window.qveFocusEdge) qveFocusEdge(") + (first ? "true" : "false") + ");";
}

void CPageFocusEdges::Report(WebKitUserContentManager*, WebKitJavascriptResult* result, CPageFocusEdges* self) {
  JSCValue* value = ScriptMessageValue(result);
  // The script posts !e.shiftKey, so Tab arrives as true and Shift+Tab as false; a value of
  // another type is ignored. Calling an empty std::function would throw, hence the first test.
  if (self->m_leaves && jsc_value_is_boolean(value)) self->m_leaves(jsc_value_to_boolean(value));
}
