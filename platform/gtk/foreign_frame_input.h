// Where the player's last input in a view went: to the top document (or a
// frame of its origin), or into a frame of another origin. WebKit lets such
// a frame move the top page while it handles the player's click or key;
// the engine refuses that, so it must know whose input a navigation rides
// on. Scripts of the engine's own world, which page script cannot see,
// report each input and each move of the focus into a frame.
#pragma once

#include <webkit2/webkit2.h>

#include <deque>
#include <string>

class CForeignFrameInput {
 public:
  // Registers the reports' handler in the engine's script world; once per
  // content manager, before AddScripts.
  void Attach(WebKitUserContentManager* content, const char* world);
  void Detach(WebKitUserContentManager* content);
  // The reporting scripts; again after the manager's scripts were removed.
  void AddScripts(WebKitUserContentManager* content, const char* world) const;

  // A new top document: until the top reports input, none is its own (a
  // click may go straight into a frame of a window that had no focus).
  void DocumentCommitted();
  // A navigation action the view decides on: whether it rides on the
  // player's input, or is a redirect of the action before.
  void NoteNavigationAction(const std::string& url, bool byInput, bool redirect);
  // Whether the top document's response from url belongs to a navigation
  // asked for on input that went into a frame of another origin; forgets
  // the action. (The view tells which frame a navigation is for only at
  // its response.)
  bool TakeForeignTopResponse(const std::string& url);

 private:
  static void Report(WebKitUserContentManager*, WebKitJavascriptResult* result, CForeignFrameInput* self);

  struct Action {
    std::string url;
    bool foreign;
  };
  bool m_inTop = false;
  std::deque<Action> m_actions;
};
