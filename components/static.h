// A component that steps through the frames of a vertically framed image
// (frames stacked top to bottom in the sheet) on a timer of its own.
#pragma once

#include "components/component.h"

class CQVEStatic : public CQVEComponent {
  DECLARE_DYNCREATE(CQVEStatic)
 public:
  ~CQVEStatic() override;
  BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                 BOOL prePass) override;
  void ReadFrameAttributes(XmlDocument& doc, DWORD& stateWord) override;

  UINT m_frameIndex = 0;
  UINT m_frameCount = 0;
  int m_frameHeight = 0;
  int m_timerPeriod = 50;

 private:
  // Derives the frame height from the sheet and starts the timer.
  void StartAnimation();
  void StepFrame();
  bool m_timerRunning = false;
};
