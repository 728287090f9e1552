// A skinned window's content over the whole monitor: the caption and status
// bars, the skin border, the resize zones, the window's shape and its
// border shadow go away while it covers the screen, and come back as they
// were, with the window's earlier place, size and maximised state.
#pragma once

#include "platform/base/win_types.h"

class CQVEWndBase;

class CQVEFullScreen {
 public:
  bool IsOn() const { return m_on; }
  void Enter(CQVEWndBase& base);
  void Leave(CQVEWndBase& base);

 private:
  bool m_on = false;
  bool m_topBarVisible = false;
  bool m_bottomBarVisible = false;
  bool m_borderVisible = false;
  int m_captionHeight = 0;
  SIZE m_resizeBorder{};
  RECT m_borderMargin{};
};
