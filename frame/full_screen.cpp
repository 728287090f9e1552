#include "frame/full_screen.h"

#include "components/component.h"
#include "frame/wnd_base.h"
#include "platform/window/window.h"

namespace {

void ShowBar(CQVEComponent* bar, bool visible) {
  if (bar) bar->SetVisible(visible ? TRUE : FALSE);
}

}  // namespace

void CQVEFullScreen::Enter(CQVEWndBase& base) {
  HWND hwnd = base.GetHwnd();
  if (m_on || !hwnd || IsWindowFullScreen(hwnd)) return;
  m_on = true;
  m_topBarVisible = base.GetTopBar() && base.GetTopBar()->IsVisible();
  m_bottomBarVisible = base.GetBottomBar() && base.GetBottomBar()->IsVisible();
  m_borderVisible = base.m_borderVisible;
  m_captionHeight = base.m_captionHeight;
  m_resizeBorder = base.m_resizeBorder;
  m_borderMargin = base.m_borderMargin;
  ShowBar(base.GetTopBar(), false);
  ShowBar(base.GetBottomBar(), false);
  base.m_borderVisible = false;
  base.m_captionHeight = 0;
  base.m_resizeBorder = SIZE{};
  base.m_borderMargin = RECT{};
  if (base.m_borderShadow && base.m_borderShadow->GetSafeHwnd()) base.m_borderShadow->ShowWindow(SW_HIDE);
  // The new size lays the content out again, without the bars and border.
  SetWindowFullScreen(hwnd, TRUE);
  SetWindowRgn(hwnd, nullptr, TRUE);
  base.Redraw();
}

void CQVEFullScreen::Leave(CQVEWndBase& base) {
  if (!m_on) return;
  m_on = false;
  HWND hwnd = base.GetHwnd();
  ShowBar(base.GetTopBar(), m_topBarVisible);
  ShowBar(base.GetBottomBar(), m_bottomBarVisible);
  base.m_borderVisible = m_borderVisible;
  base.m_captionHeight = m_captionHeight;
  base.m_resizeBorder = m_resizeBorder;
  base.m_borderMargin = m_borderMargin;
  if (!hwnd) return;
  SetWindowFullScreen(hwnd, FALSE);
  if (base.m_borderShadow && base.m_borderShadow->GetSafeHwnd() && IsWindowVisible(hwnd)) {
    base.m_borderShadow->ShowWindow(SW_SHOWNOACTIVATE);
  }
  base.Redraw();
}
