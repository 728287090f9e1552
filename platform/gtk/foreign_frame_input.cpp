#include "platform/gtk/foreign_frame_input.h"

#include "platform/gtk/webkit_compat.h"

namespace {

constexpr char kHandler[] = "qveInput";
constexpr size_t kRememberedActions = 16;

// The top document reports the player's presses and keys, and its window
// losing the focus, which is what a click or a tab into a frame does. Only
// the window's own blur counts, not that of an element inside.
constexpr char kTopScript[] =
    "(function () {"
    "  var post = function (where) { window.webkit.messageHandlers.qveInput.postMessage(where); };"
    "  ['pointerdown', 'mousedown', 'keydown', 'touchstart'].forEach(function (type) {"
    "    addEventListener(type, function (e) { if (e.isTrusted) post('top'); }, true);"
    "  });"
    "  addEventListener('blur', function (e) { if (e.target === window) post('frame'); }, true);"
    "})();";

// A frame of the top's origin speaks for the top: its input after the
// focus came to it, and its losing the focus to a frame inside. A frame of
// another origin cannot read the top's location and reports nothing.
constexpr char kSameOriginFrameScript[] =
    "(function () {"
    "  if (window === top) return;"
    "  try { if (!top.location.href) return; } catch (e) { return; }"
    "  var post = function (where) { window.webkit.messageHandlers.qveInput.postMessage(where); };"
    "  ['pointerup', 'mouseup', 'click', 'keydown', 'touchend'].forEach(function (type) {"
    "    addEventListener(type, function (e) { if (e.isTrusted) post('top'); }, true);"
    "  });"
    "  addEventListener('blur', function (e) { if (e.target === window) post('frame'); }, true);"
    "})();";

void AddScript(WebKitUserContentManager* content, const char* world, const char* source,
               WebKitUserContentInjectedFrames frames) {
  WebKitUserScript* script = webkit_user_script_new_for_world(source, frames, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                                                              world, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

}  // namespace

void CForeignFrameInput::Attach(WebKitUserContentManager* content, const char* world) {
  webkit_user_content_manager_register_script_message_handler_in_world(content, kHandler, world);
  g_signal_connect(content, "script-message-received::qveInput", G_CALLBACK(Report), this);
}

void CForeignFrameInput::Detach(WebKitUserContentManager* content) {
  g_signal_handlers_disconnect_by_data(content, this);
}

void CForeignFrameInput::AddScripts(WebKitUserContentManager* content, const char* world) const {
  AddScript(content, world, kTopScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME);
  AddScript(content, world, kSameOriginFrameScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES);
}

void CForeignFrameInput::DocumentCommitted() {
  m_inTop = false;
  m_actions.clear();
}

void CForeignFrameInput::NoteNavigationAction(const std::string& url, bool byInput, bool redirect) {
  // A redirect carries on the action before it.
  bool foreign = redirect ? !m_actions.empty() && m_actions.back().foreign : byInput && !m_inTop;
  m_actions.push_back({url, foreign});
  if (m_actions.size() > kRememberedActions) m_actions.pop_front();
}

bool CForeignFrameInput::TakeForeignTopResponse(const std::string& url) {
  for (auto it = m_actions.rbegin(); it != m_actions.rend(); ++it) {
    if (it->url != url) continue;
    bool foreign = it->foreign;
    m_actions.erase(std::next(it).base());
    return foreign;
  }
  return false;
}

void CForeignFrameInput::Report(WebKitUserContentManager*, WebKitJavascriptResult* result, CForeignFrameInput* self) {
  JSCValue* value = ScriptMessageValue(result);
  if (!jsc_value_is_string(value)) return;
  char* where = jsc_value_to_string(value);
  self->m_inTop = g_strcmp0(where, "top") == 0;
  g_free(where);
}
