// The accessible nodes of a component tree: each shown component as it
// describes itself, placed in window coordinates, with its shown children
// inside it; and the way back from a node's key to its component.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/window/accessibility.h"

class CQVEComponent;

// Adds the node of `component` (nothing when it is hidden) to `into`.
void DescribeComponentTree(const CQVEComponent& component, std::vector<AccessibleNode>& into);

// The shown component of the tree under `root` whose key is `key`, or null
// (a component that went or was hidden meanwhile).
CQVEComponent* FindAccessibleComponent(CQVEComponent& root, std::uintptr_t key);

// The key of a component's node.
std::uintptr_t AccessibleKey(const CQVEComponent& component);
