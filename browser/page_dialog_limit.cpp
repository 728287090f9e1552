#include "browser/page_dialog_limit.h"

CPageDialogLimit::Verdict CPageDialogLimit::Admit(const std::u16string& origin, DWORD now) {
  if (origin != m_origin) {
    m_origin = origin;
    m_recent.clear();
    m_answering = false;
  }
  // Unsigned difference: the tick count may wrap.
  while (!m_recent.empty() && now - m_recent.front() >= kWindowMs) m_recent.pop_front();
  const bool admitted = m_recent.size() < kShownBoxes;
  m_recent.push_back(now);
  if (m_recent.size() > kShownBoxes) m_recent.pop_front();
  if (admitted) {
    m_answering = false;
    return Verdict::kShow;
  }
  const bool first = !m_answering;
  m_answering = true;
  return first ? Verdict::kAnswerFirst : Verdict::kAnswer;
}
