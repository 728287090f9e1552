// The soft shadow around a skinned window: a separate per-pixel-alpha
// window, drawn from a nine-part frame, that sits right below its owner and
// follows the owner's moves, sizes, visibility and activation through the
// owner's window procedure, which it replaces.
#pragma once

#include "frame/wnd.h"

// The owner's property that points at its shadow.
inline constexpr char16_t kBorderShadowProperty[] = u"QveBorderShadowWnd117";

class CQVEBorderShadow : public CQVEWnd {
  DECLARE_DYNAMIC(CQVEBorderShadow)
 public:
  CQVEBorderShadow(CWnd* owner, int ownerRadius);
  ~CQVEBorderShadow() override;

  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  BOOL AttachToOwner(HWND owner);
  WNDPROC DetachFromOwner();
  // Places the shadow around the owner's new position and size.
  void FollowOwner(int x, int y, int cx, int cy, UINT flags);
  static LRESULT OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  int m_ownerRadius;
  WNDPROC m_previousProc = nullptr;
  CWnd* m_owner;
  bool m_inSizeMove = false;
};
