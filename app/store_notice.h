// CStoreNotice: what the session log and the player hear of the browser's
// store. Its repairs are logged; a store that keeps no new login (on a
// read-only or full disk) is logged and told to the player once, in a
// message box over the launcher when it first shows.
#pragma once

#include <string>

#include "platform/os/browser_store.h"

class CWnd;
class CQVESkin;

class CStoreNotice {
 public:
  // Takes the report of the store the browser engine opened, the first
  // time there is one (an engine that keeps nothing on disk opens none).
  void TakeOpenedStore();
  // Logs `report` and keeps what the player is to hear of it; later
  // reports are not taken.
  void Take(const BrowserStoreReport& report);

  bool HasNewsForPlayer() const { return !m_text.empty(); }
  // Shows the news in a message box over `window`, drawn with `skin`, and
  // forgets it.
  void TellPlayer(CWnd* window, CQVESkin* skin);

 private:
  bool m_taken = false;
  std::u16string m_text;
};
