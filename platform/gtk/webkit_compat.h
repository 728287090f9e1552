// Every WebKitGTK version requirement and workaround of the WebKit engine,
// in one place, each with the problem it answers and when it can go.
#pragma once

#include <webkit2/webkit2.h>

#include <cstdlib>

// evaluate_javascript with a script world and script-message handlers in
// a named world came in 2.40; the engine's document model uses both.
#if !WEBKIT_CHECK_VERSION(2, 40, 0)
#error "The WebKit engine needs WebKitGTK 4.1 at version 2.40 or newer"
#endif

// Blank or black web views on some GPU and driver stacks with the DMA-BUF
// renderer (WebKitGTK 2.42 and later under X11 with some Mesa and NVIDIA
// drivers). Turned off unless the user chose; it can go when the renderer
// falls back by itself on those stacks. Must run before the first web view.
constexpr char kWebKitDmabufSwitch[] = "WEBKIT_DISABLE_DMABUF_RENDERER";
inline void ApplyWebKitRendererWorkaround() { setenv(kWebKitDmabufSwitch, "1", 0); }

// The script-message signal of 4.1 hands over a WebKitJavascriptResult
// (6.0 hands over the JSCValue itself).
inline JSCValue* ScriptMessageValue(WebKitJavascriptResult* result) {
  return webkit_javascript_result_get_js_value(result);
}

// A script of the document's start in a named world, for every frame or the
// top one only.
inline void AddWorldScript(WebKitUserContentManager* content, const char* source, WebKitUserContentInjectedFrames frames,
                           const char* world) {
  WebKitUserScript* script = webkit_user_script_new_for_world(source, frames, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                                                              world, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}
