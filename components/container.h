// A component that keeps a real child window (the browser host of the web
// windows) placed over its own rectangle.
#pragma once

#include "components/component.h"

class CQVEContainer : public CQVEComponent {
  DECLARE_DYNCREATE(CQVEContainer)
 public:
  BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                 BOOL prePass) override;
  void DescribeAccessible(AccessibleNode& node) const override;
  void SetHostedWindow(CWnd* window) { m_hosted = window; }
  CWnd* GetHostedWindow() const { return m_hosted; }

  CWnd* m_hosted = nullptr;
};
