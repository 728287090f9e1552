// Runs script in a WebKit view from a display test and reads its result.
#pragma once

#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

// The script's result as text, or "error: " and the engine's message when it
// throws. `wait` spins the fixture's loop until its condition holds or its
// time is up; a result that never came fails the test.
inline std::string EvaluateScript(WebKitWebView* view, const std::string& script,
                                  const std::function<bool(const std::function<bool()>&)>& wait) {
  struct Result {
    bool done = false;
    std::string text;
  } result;
  webkit_web_view_evaluate_javascript(
      view, script.c_str(), -1, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* async, gpointer data) {
        auto* out = static_cast<Result*>(data);
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), async, &error);
        if (value) {
          char* text = jsc_value_to_string(value);
          out->text = text;
          g_free(text);
          g_object_unref(value);
        } else {
          out->text = std::string("error: ") + error->message;
          g_error_free(error);
        }
        out->done = true;
      },
      &result);
  EXPECT_TRUE(wait([&] { return result.done; }));
  return result.text;
}
