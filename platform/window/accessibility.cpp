#include "platform/window/accessibility.h"

#include "platform/window/menu_popup.h"
#include "platform/window/window_internal.h"

namespace wincore {

void RunAccessibleAction(HWND hwnd, std::uintptr_t key) {
  if (PopupOfWindow(hwnd)) {
    ActivateMenuPopupItem(hwnd, static_cast<int>(key) - 1);
    return;
  }
  Window* w = FindWindowObject(hwnd);
  if (w && w->accessible && !w->destroying) w->accessible->DoAccessibleAction(key);
}

}  // namespace wincore

using namespace wincore;

void SetAccessibleSource(HWND hwnd, AccessibleSource* source) {
  if (Window* w = FindWindowObject(hwnd)) {
    w->accessible = source;
    NotifyAccessibleChanged(hwnd);
  }
}

AccessibleNode DescribeWindowAccessible(HWND topLevel) {
  AccessibleNode node;
  node.role = AccessibleRole::Window;
  Window* w = FindWindowObject(topLevel);
  if (!w) return node;
  node.key = reinterpret_cast<std::uintptr_t>(topLevel);
  node.rect = RECT{0, 0, w->windowRect.right - w->windowRect.left, w->windowRect.bottom - w->windowRect.top};
  node.name = w->text;
  node.enabled = (w->style & WS_DISABLED) == 0;
  // A tool window of another top-level (the page host over the launcher) is
  // a part of that window: it is no frame of its own and takes its owner's
  // name when it has none; a shadow, which input passes through, is passed
  // over.
  const bool ownedTool = (w->exStyle & WS_EX_TOOLWINDOW) != 0 && w->owner;
  const bool shadow = (w->exStyle & WS_EX_TRANSPARENT) != 0;
  node.role = ownedTool || w->IsChild() ? AccessibleRole::Window : AccessibleRole::Frame;
  if (ownedTool && shadow) node.role = AccessibleRole::Ignored;
  if (ownedTool && !shadow && node.name.empty()) {
    if (Window* owner = FindWindowObject(w->owner)) node.name = owner->text;
  }
  if (const MenuPopup* popup = PopupOfWindow(topLevel)) {
    node.role = AccessibleRole::Window;
    DescribeMenuPopup(*popup, node);
  } else if (w->accessible && !w->destroying) {
    w->accessible->DescribeAccessible(node);
  }
  return node;
}

void NotifyAccessibleChanged(HWND hwnd) {
  if (!hwnd) return;
  HWND top = GetAncestor(hwnd, GA_ROOT);
  Window* w = FindWindowObject(top ? top : hwnd);
  if (w && w->nativeCreated && !w->destroying) backend().AccessibleTreeChanged(w->hwnd);
}

void PostAccessibleAction(HWND topLevel, std::uintptr_t key) {
  PostMessageW(topLevel, kAccessibleActionMessage, 0, static_cast<LPARAM>(key));
}

std::u16string AccessibleText(const std::u16string& text) {
  std::u16string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\t') break;
    if (c == u'&') {
      // "&&" is one "&"; a single one only marks the next letter.
      if (i + 1 < text.size() && text[i + 1] == u'&') {
        out += u'&';
        ++i;
      }
      continue;
    }
    out += c;
  }
  return out;
}
