// The keyboard's stops among a window's components: the visible, enabled
// components a click presses, parents before their children and siblings
// from left to right (then top to bottom), and the step from one stop to
// the next.
#pragma once

#include <vector>

class CQVEComponent;

// Whether the keyboard may rest on `component`: it and its parents are
// shown, it is enabled, the pointer can reach it, a press clicks it and its
// style does not refuse the focus.
bool IsFocusStop(const CQVEComponent* component);

// The stops under `roots`, in the order Tab visits them.
std::vector<CQVEComponent*> FocusStops(const std::vector<CQVEComponent*>& roots);

// The stop after `from` (forward) or before it; the first or the last one
// when `from` is none of them; null past either end.
CQVEComponent* NextFocusStop(const std::vector<CQVEComponent*>& stops, const CQVEComponent* from,
                             bool forward);
