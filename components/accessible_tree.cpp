/*
 * Turns the shown part of a component tree into nested nodes, and searches the same tree by node
 * key.
 */
#include "components/accessible_tree.h"

#include "components/component.h"

std::uintptr_t AccessibleKey(const CQVEComponent& component) {
  // The address is the key. Searching compares it and does not dereference it, so a stale key is
  // harmless to look up.
  return reinterpret_cast<std::uintptr_t>(&component);
}

void DescribeComponentTree(const CQVEComponent& component, std::vector<AccessibleNode>& into) {
  // Returning here leaves out the whole subtree, including children whose own visible flag is set.
  if (!component.IsVisible()) return;
  AccessibleNode node;
  node.key = AccessibleKey(component);
  component.GetWindowRect(&node.rect);
  node.enabled = component.IsEnabled() != FALSE;
  node.focused = component.IsFocused() != FALSE;
  component.DescribeAccessible(node);
  for (const CQVEComponent* child : component.GetAccessibleChildren()) DescribeComponentTree(*child, node.children);
  into.push_back(std::move(node));
}

CQVEComponent* FindAccessibleComponent(CQVEComponent& root, std::uintptr_t key) {
  if (!root.IsVisible()) return nullptr;
  if (AccessibleKey(root) == key) return &root;
  for (CQVEComponent* child : root.GetAccessibleChildren()) {
    if (CQVEComponent* found = FindAccessibleComponent(*child, key)) return found;
  }
  return nullptr;
}
