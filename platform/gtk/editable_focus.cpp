/*
 * Keeps track of whether the focused element takes typed text: a script injected into the page's
 * frames posts a boolean at each focus move, and Report stores the latest in m_editable.
 */
#include "platform/gtk/editable_focus.h"

#include "platform/gtk/webkit_compat.h"

namespace {

// The script and the signal name in Attach spell this out again; all three must change together.
constexpr char kHandler[] = "qveEditable";

// Only the focus's own moves count, not events page script made up; a
// frame element taking the focus says nothing, the document inside it
// reports its own field.
constexpr char kScript[] =
    "(function () {"
    "  var post = function (editable) { window.webkit.messageHandlers.qveEditable.postMessage(editable); };"
    "  var typed = ['', 'text', 'search', 'email', 'url', 'tel', 'password', 'number'];"
    "  var editable = function (e) {"
    "    if (!e || e.disabled || e.readOnly) return false;"
    "    if (e.isContentEditable || e.tagName === 'TEXTAREA') return true;"
    "    return e.tagName === 'INPUT' && typed.indexOf((e.getAttribute('type') || '').toLowerCase()) >= 0;"
    "  };"
    "  addEventListener('focusin', function (e) {"
    "    if (e.isTrusted && e.target.tagName !== 'IFRAME' && e.target.tagName !== 'FRAME') post(editable(e.target));"
    "  }, true);"
    "  addEventListener('focusout', function (e) { if (e.isTrusted) post(false); }, true);"
    "})();";

}  // namespace

void CEditableFocus::Attach(WebKitUserContentManager* content, const char* world) {
  webkit_user_content_manager_register_script_message_handler_in_world(content, kHandler, world);
  g_signal_connect(content, "script-message-received::qveEditable", G_CALLBACK(Report), this);
}

void CEditableFocus::Detach(WebKitUserContentManager* content) {
  // The signal holds a raw pointer to this object, so this must run before the object goes if the
  // manager outlives it.
  g_signal_handlers_disconnect_by_data(content, this);
}

void CEditableFocus::AddScripts(WebKitUserContentManager* content, const char* world) const {
  AddWorldScript(content, kScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, world);
}

// Moving between two fields posts false, then true, and the last report stands. A value that is
// not a boolean counts as not editable, because converting it would turn a non-empty string into
// true.
void CEditableFocus::Report(WebKitUserContentManager*, WebKitJavascriptResult* result, CEditableFocus* self) {
  JSCValue* value = ScriptMessageValue(result);
  self->m_editable = jsc_value_is_boolean(value) && jsc_value_to_boolean(value);
}
