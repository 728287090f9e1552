// What assistive technology is told of a top-level window: a tree of
// accessible nodes (role, name, states, place, value, an action) that the
// window's own code describes on demand, and that a backend turns into the
// desktop's accessible objects. Windows with nothing to describe show as
// their title alone; the menu windows of a tracked menu describe their items.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/win_types.h"

enum class AccessibleRole {
  Frame,
  Window,
  Dialog,
  Alert,
  Panel,
  PushButton,
  ToggleButton,
  CheckBox,
  Label,
  Image,
  Slider,
  PageTabList,
  PageTab,
  // The browser area: the page's own objects (the native widgets of the
  // hosted window) stand inside it.
  Browser,
  Menu,
  MenuItem,
  CheckMenuItem,
  Separator,
  // Nothing a player reads or uses (a window's shadow): screen readers pass
  // over it.
  Ignored,
};

struct AccessibleNode {
  AccessibleRole role = AccessibleRole::Panel;
  std::u16string name;
  // Only what is shown is described, so every node is visible.
  bool enabled = true;
  bool focusable = false;
  bool focused = false;
  bool checkable = false;
  bool checked = false;
  bool selected = false;
  bool pressed = false;
  // Window coordinates of the top-level.
  RECT rect{};
  bool hasValue = false;
  double value = 0;
  double minimum = 0;
  double maximum = 0;
  // The node answers its action ("click" for a control, "select" for a menu
  // item) through the source that described it.
  bool hasAction = false;
  // Stays the same for the same object from one description to the next
  // (its address); 0 for one that has no action and no lasting identity.
  std::uintptr_t key = 0;
  // For the browser area: the child window whose native widgets it holds.
  HWND hostedWindow = nullptr;
  std::vector<AccessibleNode> children;
};

// A window's describer. `window` arrives with the window's role, title and
// rectangle filled in; the source adds its children and may change the role
// and the name. Actions arrive from the message loop, never from inside a
// backend's own call.
class AccessibleSource {
 public:
  virtual void DescribeAccessible(AccessibleNode& window) = 0;
  virtual void DoAccessibleAction(std::uintptr_t key) = 0;

 protected:
  ~AccessibleSource() = default;
};

// The source stays the window's until it is replaced, cleared (null) or the
// window is destroyed.
void SetAccessibleSource(HWND hwnd, AccessibleSource* source);

// The tree of a top-level window as it is now; an empty Window node for a
// handle that is no window.
AccessibleNode DescribeWindowAccessible(HWND topLevel);

// Something a node shows changed in the window or one of its children: the
// backend describes the top-level again when it next can.
void NotifyAccessibleChanged(HWND hwnd);

// Carries out the action of the node `key` of the top-level from the
// message loop (posted, so that an action that opens a modal loop does not
// run inside the caller).
void PostAccessibleAction(HWND topLevel, std::uintptr_t key);

// The text of a control or menu item drawn with mnemonic marks, as read
// aloud: the marks dropped ("&&" stays one "&") and an accelerator after a
// tab left off.
std::u16string AccessibleText(const std::u16string& text);
