/*
 * Builds the keyboard order by a depth-first walk that adds an accepted component before visiting
 * its children by position, then steps through the resulting list. The list holds plain pointers
 * and shows the tree as it was when built, so it must be rebuilt after components change or go.
 */
#include "components/focus_order.h"

#include <algorithm>

#include "components/component.h"

namespace {

void CollectStops(CQVEComponent* component, std::vector<CQVEComponent*>& stops) {
  // A hidden component drops its whole subtree, while a visible one that is no stop still has its
  // children searched.
  if (!component || !component->IsVisible()) return;
  if (IsFocusStop(component)) stops.push_back(component);
  std::vector<CQVEComponent*> children;
  for (int i = 0; i < component->GetChildCount(); ++i) {
    if (CQVEComponent* child = component->GetChildAt(i)) children.push_back(child);
  }
  // Frames list a row of buttons in any order (the caption buttons close
  // first); the keyboard goes the way the eye does.
  std::stable_sort(children.begin(), children.end(), [](const CQVEComponent* a, const CQVEComponent* b) {
    const RECT& ra = a->Rect();
    const RECT& rb = b->Rect();
    return ra.left != rb.left ? ra.left < rb.left : ra.top < rb.top;
  });
  for (CQVEComponent* child : children) CollectStops(child, stops);
}

}  // namespace

bool IsFocusStop(const CQVEComponent* component) {
  if (!component || !component->IsEnabled() || !(component->m_state & kCompHitTest)) return false;
  if (!(component->m_style & kStylePress) || (component->m_style & kStyleNoFocus)) return false;
  for (const CQVEComponent* c = component; c; c = c->GetParentComponent()) {
    if (!c->IsVisible()) return false;
  }
  return true;
}

std::vector<CQVEComponent*> FocusStops(const std::vector<CQVEComponent*>& roots) {
  std::vector<CQVEComponent*> stops;
  // Roots keep the caller's order; only children are sorted.
  for (CQVEComponent* root : roots) CollectStops(root, stops);
  return stops;
}

CQVEComponent* NextFocusStop(const std::vector<CQVEComponent*>& stops, const CQVEComponent* from,
                             bool forward) {
  if (stops.empty()) return nullptr;
  const auto at = std::find(stops.begin(), stops.end(), from);
  // A null or vanished component also lands here, so stepping can start without a current stop.
  if (at == stops.end()) return forward ? stops.front() : stops.back();
  if (forward) return at + 1 == stops.end() ? nullptr : *(at + 1);
  return at == stops.begin() ? nullptr : *(at - 1);
}
