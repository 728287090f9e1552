// The window skin base: what turns an ordinary top-level window into a
// frameless skinned one. It keeps the settings a frame description gave the
// window, owns the window's component tree and private skin resources,
// answers the non-client questions, paints the window off screen, routes
// input and commands to components, keeps layered windows up to date and
// makes the border shadow. Its components reach it as their host.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "components/component_host.h"
#include "platform/framework/object.h"
#include "platform/framework/wnd.h"
#include "platform/window/accessibility.h"
#include "skin/skin.h"

class CDC;
class CQVEComponent;

// Private messages of skinned windows (those components send are in
// components/component_host.h).
constexpr UINT WM_QVE_GETPAINTCLIP = 0x3A1;
constexpr UINT WM_QVE_SETCOLORS = 0x3A5;
// Sent to the window when Tab runs past its last component stop (wParam 1)
// or Shift+Tab past its first (0): nonzero when the window has taken the
// focus elsewhere (into its page); otherwise the focus wraps round.
constexpr UINT WM_QVE_FOCUSLEAVE = 0x3A6;

// The window property that points at a window's skin base.
inline constexpr char16_t kWndBaseProperty[] = u"qvewndbase";

// Makes a custom shadow object for (owner, border radius, setting), or null.
using ShadowFactory = std::function<CWnd*(CWnd*, int, const std::u16string&)>;

class CQVEWndBase : public CObject, public IQVEComponentHost, public AccessibleSource {
  DECLARE_DYNAMIC(CQVEWndBase)
 public:
  explicit CQVEWndBase(CWnd* owner);
  ~CQVEWndBase() override;
  CQVEWndBase(const CQVEWndBase&) = delete;
  CQVEWndBase& operator=(const CQVEWndBase&) = delete;

  // Runs the frame description reader on this object.
  virtual bool LoadFrame(const std::u16string& frameText, CQVESkin* appSkin);
  // Top-level components are not scrolled: (0, 0).
  POINT GetChildOffset(const CQVEComponent* component) const override;
  // The capture component while the mouse capture belongs to the window.
  CQVEComponent* GetCaptureComponent() const override;
  void SetCaptureComponent(CQVEComponent* component) override;
  CQVEComponent* GetFocusComponent() const override;
  void SetFocusComponent(CQVEComponent* component) override;

  CWnd* GetOwnerWnd() const override { return m_owner; }
  // The window's handle while it exists, else null.
  HWND GetHwnd() const override;

  // Components.
  CQVEComponent* FindComponent(int id) const;
  CQVEComponent* HitTestComponent(POINT clientPoint, int mode) const;
  void AddComponent(CQVEComponent* component);
  void SetTopBar(CQVEComponent* component);
  void SetBottomBar(CQVEComponent* component);
  void RemoveComponent(CQVEComponent* component) override;
  void UnregisterComponent(CQVEComponent* component) override;
  // Enters a component in the id map (ids of 0 and more).
  void RegisterComponent(CQVEComponent* component) override;
  // A component created with the window as parent: the caption panel, the
  // status component or an ordinary top-level component.
  void AdoptComponent(CQVEComponent* component) override;
  // Deletes the bars and every top-level component and empties the id map,
  // the tip styles, the fonts and the images; a private skin is deleted.
  void DestroyComponents();
  void CreateComponents();
  CQVEComponent* GetTopBar() const { return m_topBar; }
  CQVEComponent* GetBottomBar() const { return m_bottomBar; }
  const std::vector<CQVEComponent*>& GetComponents() const { return m_components; }
  CQVEComponent* GetHoverComponent() const { return m_hoverComponent; }
  CQVEComponent* GetLastHitComponent() const { return m_lastHitComponent; }

  // The area inside the skin border and the visible bars, at origin, and the
  // offset that moves a rectangle of that area into the window.
  RECT GetContentRect() const;
  void OffsetToContent(RECT* rect) const;
  // The area a top-level component is placed in at creation.
  RECT GetPlacementArea(const CQVEComponent* component) const override;
  int AddTip(const TipStyle& tip);
  CFont* GetFont() const override;
  bool Redraw() override;
  // A layered window of mode 2 is drawn again whole; others invalidate the
  // part.
  BOOL InvalidateComponentArea(const RECT& rect) override;
  COLORREF GetBackColor() const override { return m_backColor; }
  CQVESkin* GetSkin() const override { return m_skin; }
  // Timers tick through ComponentTimerProc (frame/wnd_registry.h).
  UINT_PTR SetComponentTimer(CQVEComponent* component, UINT elapseMs) override;
  BOOL KillComponentTimer(CQVEComponent* component) override;

  // What assistive technology is told of the window: its shown components
  // under the window's role and title.
  void DescribeAccessible(AccessibleNode& window) override;
  void DoAccessibleAction(std::uintptr_t key) override;

  void SetBorderMargin(int left, int top, int right, int bottom, bool apply);

  // Message handlers the window calls.
  void OnCreate();
  void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params);
  void OnNcPaint();
  LRESULT OnNcHitTest(POINT screenPoint);
  // False when the message carried a DC (the window's own paint step).
  bool OnPaint(WPARAM wParam);
  void OnGetMinMaxInfo(MINMAXINFO* info);
  void OnWindowPosChanging(WINDOWPOS* pos);
  void OnMouseMove(WPARAM keys, POINT point);
  void OnMouseLeave();
  void OnSysCommand(WPARAM command);
  BOOL PreDispatchMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  // The component path of WM_COMMAND and WM_NOTIFY: TRUE when the message
  // came from a component (and has been dealt with).
  BOOL RouteCommand(WPARAM wParam, LPARAM lParam, BOOL* handled);
  BOOL RouteNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
  INT_PTR OnToolHitTest(POINT point, TOOLINFOW* info) const;

  // Keyboard focus among the components. The component the keyboard rests
  // on (with its focus ring drawn) or null; the window has the focus then.
  CQVEComponent* GetKeyboardStop() const { return m_keyboardStop; }
  // Gives the keyboard focus to a stop, or to the first (forward) or last
  // one when `stop` is null; false when the window has none.
  bool FocusStop(CQVEComponent* stop, bool forward = true);
  // Tab's step: the next or previous stop, past the end the window's
  // answer to WM_QVE_FOCUSLEAVE, else round to the other end.
  bool MoveFocus(bool forward);
  // The ring goes (the focus left the window or went to a page).
  void DropKeyboardStop();
  // Clicks the stop the keyboard rests on, as the pointer would.
  bool PressKeyboardStop();

  // Drawing and shape.
  void PaintWindow(CDC* dc, const RECT& rect);
  bool ApplyLayered();
  bool UpdateLayered();
  void ApplyWindowRegion(int cx, int cy);
  void LayoutComponents(int cx, int cy) override;
  void CreateBorderShadow();
  // The skin outline over a rectangle, or null without a skin.
  HRGN CreateSkinOutline(const RECT& rect) const;

  // Settings, in the order the window keeps them.
  UINT m_classStyle = 0x808;
  int m_width = 800;
  int m_height = 600;
  bool m_borderOnTop = true;
  int m_layeredMode = 0;
  BYTE m_layerAlpha = 255;
  COLORREF m_layerColor = CLR_NONE;
  COLORREF m_backColor = CLR_NONE;
  COLORREF m_textColor = CLR_NONE;
  RECT m_borderMargin{};
  RECT m_savedBorderMargin{};
  bool m_hasSavedMargin = false;
  int m_captionHeight = 0;
  int m_statusBarHeight = 0;
  bool m_borderVisible = true;
  SIZE m_resizeBorder{};
  // The skin the window draws with: the application's, or m_ownSkin, the
  // private skin of its frame description.
  CQVESkin* m_skin = nullptr;
  std::unique_ptr<CQVESkin> m_ownSkin;
  int m_minWidth = 640;
  int m_minHeight = 480;
  int m_configLayeredMode = 0;
  BYTE m_configLayerAlpha = 255;
  bool m_layerAnimation = false;
  bool m_configLayerAnimation = false;
  std::unordered_map<int, CQVEComponent*> m_idMap;
  std::vector<CQVEComponent*> m_components;
  CQVEComponent* m_topBar = nullptr;
  CQVEComponent* m_bottomBar = nullptr;
  CQVEComponent* m_sysButtonPanel = nullptr;
  CQVEComponent* m_titleLabel = nullptr;
  SkinImageList m_images;
  SkinFontList m_fonts;
  TipStyleList m_tips;
  CQVEComponent* m_lastHitComponent = nullptr;
  CQVEComponent* m_focusComponent = nullptr;
  CQVEComponent* m_hoverComponent = nullptr;
  CQVEComponent* m_captureComponent = nullptr;
  CQVEComponent* m_keyboardStop = nullptr;
  int m_lastHitCode = 0;
  bool m_leaveTracking = false;
  CWnd* m_owner;
  CWnd* m_borderShadow = nullptr;
  std::u16string m_borderShadowSetting;
  ShadowFactory m_shadowFactory;
  // The role the window is read as when it is not the one its styles give
  // (a dialog, a message box).
  std::optional<AccessibleRole> m_accessibleRole;

 private:
  // Makes the window the parent and owner of a component it now holds.
  void TakeComponent(CQVEComponent* component);
  // Paints one component through a DC whose origin is the component.
  void PaintComponent(CQVEComponent* component, CDC* dc, const RECT& rect);
  void PaintSkinBorder(CDC* dc, const RECT& rect);
  // Left, top, right, bottom insets of the content area.
  RECT ContentInsets() const;
  // Removes the visible child windows over `rect` from the DC's clip.
  void ClipChildWindows(CDC* dc, const RECT& rect);
  // The key presses the skin base answers itself (Tab, Space, Enter) when
  // the focus component left them.
  BOOL OnFocusKey(WPARAM key, LPARAM lParam);
  void InvalidateFocusRing(CQVEComponent* stop);
  void PaintFocusRing(CDC* dc);
  std::vector<CQVEComponent*> Roots() const;
};

// The window skin base attached to a window, or null.
CQVEWndBase* GetWndBase(HWND hwnd);
