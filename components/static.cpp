/*
 * Animates a foreground image by moving its source rectangle down a sheet of stacked frames, one
 * frame for each tick of a timer that starts on creation and stops in the destructor.
 */
#include "components/static.h"

#include "components/placement.h"
#include "services/xml_document.h"
#include "skin/skin_element.h"
#include "skin/skin_values.h"

IMPLEMENT_DYNCREATE(CQVEStatic, CQVEComponent)

void CQVEStatic::ReadFrameAttributes(XmlDocument& doc, DWORD& stateWord) {
  CQVEComponent::ReadFrameAttributes(doc, stateWord);
  std::u16string v = doc.GetAttribute(u"animateframes");
  // An absent or empty attribute keeps the default, and a frame count of 0 means no animation.
  if (!v.empty()) m_frameCount = static_cast<UINT>(ParseSkinDecimal(v));
  v = doc.GetAttribute(u"animatetimer");
  if (!v.empty()) m_timerPeriod = ParseSkinDecimal(v);
}

CQVEStatic::~CQVEStatic() {
  if (m_timerRunning) KillTimer();
}

void CQVEStatic::StartAnimation() {
  SkinBackground* source = GetForeImageSource();
  if (m_frameCount == 0 || !source || m_timerPeriod <= 0) return;
  // Relies on the bound still spanning the whole sheet, since StepFrame narrows it to one frame:
  // 120 pixels and 4 frames give 30, and frame 2 then covers 60 to 90.
  m_frameHeight = RectHeight(source->bound) / static_cast<int>(m_frameCount);
  if (m_frameHeight > 0 && SetTimer(static_cast<UINT>(m_timerPeriod))) m_timerRunning = true;
}

void CQVEStatic::StepFrame() {
  if (++m_frameIndex >= m_frameCount) m_frameIndex = 0;
  if (m_frameIndex >= m_frameCount || m_frameHeight == 0) return;
  if (SkinBackground* source = GetForeImageSource()) {
    source->bound.top = m_frameHeight * static_cast<int>(m_frameIndex);
    source->bound.bottom = source->bound.top + m_frameHeight;
    Invalidate();
  }
}

BOOL CQVEStatic::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           BOOL prePass) {
  // The timer's id is this component's address, so ticks of other timers go on to the base class.
  if (!prePass && message == WM_TIMER && wParam == reinterpret_cast<WPARAM>(this)) {
    StepFrame();
    *result = 1;
    return TRUE;
  }
  const BOOL handled = CQVEComponent::OnMessage(message, wParam, lParam, result, prePass);
  if (!prePass && message == WM_CREATE) StartAnimation();
  return handled;
}
