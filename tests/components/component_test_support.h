// Helpers of the component tests: a parent that records the commands its
// children send, and buttons placed inside it.
#pragma once

#include <vector>

#include "components/button.h"
#include "components/panel.h"
#include "components/placement.h"
#include "skin/skin_element.h"

namespace component_test {

struct Command {
  UINT message;
  WPARAM wParam;
  int id;
  int code;
};

// A panel that answers every command of its children and keeps a record.
class RecordingPanel : public CQVEPanel {
 public:
  RecordingPanel() { SetRect(RECT{0, 0, 300, 100}); }
  BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                 BOOL prePass) override {
    if (!prePass && message == WM_COMMAND) {
      const auto* record = reinterpret_cast<const ComponentNotify*>(lParam);
      commands.push_back(Command{message, wParam, record ? record->id : -1, record ? record->code : -1});
      *result = 1;
      return TRUE;
    }
    return CQVEPanel::OnMessage(message, wParam, lParam, result, prePass);
  }
  std::vector<Command> commands;
};

// Adds a child of class T with the style word's state bits `style`, placed
// at `rect` inside `parent`.
template <typename T>
T* AddChild(CQVEComponent& parent, int id, DWORD style, const RECT& rect) {
  auto* child = new T;
  child->m_id = id;
  child->m_style = (child->m_style & ~0xFFu) | style;
  child->m_align = kPlaceAnchorLeft | kPlaceAnchorTop;
  parent.AddChild(child, TRUE);
  child->SetRect(rect);
  return child;
}

inline LRESULT Send(CQVEComponent& component, UINT message, int x = 0, int y = 0,
                    WPARAM wParam = 0) {
  LRESULT result = 0;
  component.OnMessage(message, wParam, MakePointLParam(x, y), &result, FALSE);
  return result;
}

inline void Click(CQVEComponent& component, int x = 2, int y = 2) {
  Send(component, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
  Send(component, WM_LBUTTONUP, x, y);
}

}  // namespace component_test
