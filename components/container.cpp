/*
 * Keeps a hosted native window over the component's rectangle by turning each position change into
 * a SetWindowPos on it. Other messages go to the parent first and reach the base class only when
 * the answer is zero. The hosted window is borrowed and never destroyed here.
 */
#include "components/container.h"

#include "components/placement.h"
#include "platform/framework/wnd.h"

IMPLEMENT_DYNCREATE(CQVEContainer, CQVEComponent)

BOOL CQVEContainer::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                              BOOL prePass) {
  *result = 0;
  if (prePass) return FALSE;
  if (message == WM_WINDOWPOSCHANGED) {
    const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
    if (m_hosted && pos && ::IsWindow(m_hosted->GetSafeHwnd())) {
      RECT r{pos->x, pos->y, pos->x + pos->cx, pos->y + pos->cy};
      if (CQVEComponent* parent = GetParentComponent()) {
        RECT outer;
        parent->GetWindowRect(&outer);
        // The position counts from the parent component, so its origin is added: (5, 5) in a
        // parent at (10, 30) becomes (15, 35).
        r = MoveRect(r, outer.left, outer.top);
      }
      ::SetWindowPos(m_hosted->GetSafeHwnd(), nullptr, r.left, r.top, RectWidth(r),
                     RectHeight(r), pos->flags);
    }
    *result = 1;
    return TRUE;
  }
  if (LRESULT answer = NotifyParent(message, wParam, lParam)) {
    *result = answer;
    return TRUE;
  }
  return CQVEComponent::OnMessage(message, wParam, lParam, result, prePass);
}

void CQVEContainer::DescribeAccessible(AccessibleNode& node) const {
  node.role = AccessibleRole::Browser;
  node.hostedWindow = m_hosted ? m_hosted->GetSafeHwnd() : nullptr;
}
