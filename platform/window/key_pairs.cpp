/*
 * Keeps one map entry per held key, added by Pressed after a kOffer and erased when RouteOf sees
 * the release.
 */
#include "platform/window/key_pairs.h"

KeyPairs::Route KeyPairs::RouteOf(UINT key, bool down) {
  const auto held = m_held.find(key);
  if (held == m_held.end()) return Route::kOffer;
  const bool swallowed = held->second;
  if (!down) m_held.erase(held);
  if (!swallowed) return Route::kPass;
  return down ? Route::kOfferRepeat : Route::kSwallow;
}

void KeyPairs::Pressed(UINT key, bool swallowed) { m_held[key] = swallowed; }
