// Where a key goes is decided by its press: the press is offered to the
// windows above the page, and whoever swallows it also gets its repeats
// and its release, so that a page never sees a release without its press
// (or a press without its release). A key offered while the view did not
// have the focus is unknown, and its release is offered on its own.
#pragma once

#include <map>

#include "platform/base/win_types.h"

class KeyPairs {
 public:
  enum class Route {
    kOffer,        // a first press, or a release of an unknown key: ask the windows
    kOfferRepeat,  // a repeat of a swallowed press: ask again (zoom repeats), swallow anyway
    kSwallow,      // the release of a swallowed press
    kPass,         // a repeat or release of a press the page had
  };

  // What to do with the key's press or release; a release forgets the key.
  Route RouteOf(UINT key, bool down);
  // The answer the windows gave for a first press.
  void Pressed(UINT key, bool swallowed);
  // The view lost the focus: releases go elsewhere now.
  void Forget() { m_held.clear(); }

 private:
  std::map<UINT, bool> m_held;  // key -> its press was swallowed
};
