// How many message boxes (alert, confirm) a page of an origin other than the
// platform's may open: a page that opens box after box gets the first few
// and the rest are answered at once without showing, until it has been
// quiet for a while.
#pragma once

#include <deque>
#include <string>

#include "platform/base/win_types.h"

class CPageDialogLimit {
 public:
  static constexpr size_t kShownBoxes = 2;
  static constexpr DWORD kWindowMs = 10000;

  enum class Verdict {
    kShow,
    kAnswerFirst,  // the first of a run answered without showing
    kAnswer,
  };

  // Whether a box `origin` asks for at `now` (a millisecond tick) may be
  // shown. Every request counts, shown or not; another origin starts anew.
  Verdict Admit(const std::u16string& origin, DWORD now);

 private:
  bool m_answering = false;
  std::u16string m_origin;
  std::deque<DWORD> m_recent;  // ticks of the last requests, oldest first
};
