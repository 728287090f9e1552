// What a component needs from the window that holds its tree. The window's
// skin base implements it; a component finds it as the first parent up its
// tree that is a host, so components know nothing of the windows above them.
#pragma once

#include "platform/base/win_types.h"

class CFont;
class CQVEComponent;
class CQVESkin;
class CWnd;

// Private messages a component sends to its window.
// Posted with (message << 16 | wParam, component): the window hands the
// message to the component once the message that asked has ended.
constexpr UINT WM_QVE_CALLCOMPONENT = 0x3A0;
// Sent by URL buttons with (mode << 16 | id, url); no window acts on it.
constexpr UINT WM_QVE_URLNAVIGATE = 0x3A8;

class IQVEComponentHost {
 public:
  // The window object, and its handle while the window exists (else null).
  virtual CWnd* GetOwnerWnd() const = 0;
  virtual HWND GetHwnd() const = 0;

  // The tree: a component created with the host as parent is adopted (as a
  // bar or an ordinary top-level component); a top-level component leaving
  // is removed; ids of the whole tree are entered and taken out of the
  // host's id map.
  virtual void AdoptComponent(CQVEComponent* component) = 0;
  virtual void RemoveComponent(CQVEComponent* component) = 0;
  virtual void RegisterComponent(CQVEComponent* component) = 0;
  virtual void UnregisterComponent(CQVEComponent* component) = 0;

  // Placement of top-level components: the area one is placed in, the
  // scroll offset of its position, and placing them all again for a window
  // of cx by cy.
  virtual RECT GetPlacementArea(const CQVEComponent* component) const = 0;
  virtual POINT GetChildOffset(const CQVEComponent* component) const = 0;
  virtual void LayoutComponents(int cx, int cy) = 0;

  // Painting: a part of the window (client coordinates) to paint again, the
  // whole window now, and what a component takes from it when it paints.
  virtual BOOL InvalidateComponentArea(const RECT& rect) = 0;
  virtual bool Redraw() = 0;
  virtual COLORREF GetBackColor() const = 0;
  virtual CFont* GetFont() const = 0;
  // The skin the window was described with, or null.
  virtual CQVESkin* GetSkin() const = 0;

  // Input: the component that holds the mouse capture while the window
  // does, and the one with the keyboard focus.
  virtual CQVEComponent* GetCaptureComponent() const = 0;
  virtual void SetCaptureComponent(CQVEComponent* component) = 0;
  virtual CQVEComponent* GetFocusComponent() const = 0;
  virtual void SetFocusComponent(CQVEComponent* component) = 0;

  // A component's one timer on the window: it receives WM_TIMER with its
  // own address as wParam. 0 / FALSE while the window does not exist.
  virtual UINT_PTR SetComponentTimer(CQVEComponent* component, UINT elapseMs) = 0;
  virtual BOOL KillComponentTimer(CQVEComponent* component) = 0;

 protected:
  ~IQVEComponentHost() = default;
};
