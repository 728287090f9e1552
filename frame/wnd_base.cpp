/*
 * Runs the components of a skinned window for the CWnd that owns it, turning window messages into
 * hit tests, layout, drawing and component messages. OnCreate ties the object to the live window,
 * sizes it and creates the components; size changes then go through OnWindowPosChanging, and both
 * OnPaint and UpdateLayered draw through PaintWindow. The roots are two optional bars and the list
 * m_components, in which later entries are painted over earlier ones and hit before them. Hover,
 * capture, focus, keyboard stop and last hit are plain pointers into that tree, so a component
 * that leaves has to pass through UnregisterComponent.
 */
#include "frame/wnd_base.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "components/accessible_tree.h"
#include "components/component.h"
#include "components/focus_order.h"
#include "components/placement.h"
#include "frame/border_shadow.h"
#include "frame/buffer_dc.h"
#include "frame/frame_description.h"
#include "frame/nc_hit_test.h"
#include "frame/wnd_registry.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/saved_clip_region.h"
#include "platform/base/text.h"
#include "services/resources.h"
#include "skin/skin_drawing.h"

IMPLEMENT_DYNAMIC(CQVEWndBase, CObject)

namespace {

// Serves when no layer colour is set. OnNcPaint fills the margins with it and ApplyLayered makes
// it the colour key, so both must choose the same colour for the margins to vanish.
constexpr COLORREF kMagenta = 0xFF00FF;

bool AnyMargin(const RECT& m) { return m.left || m.top || m.right || m.bottom; }

POINT PointFromLParam(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

// A client point in a component's own coordinates.
LPARAM ToComponent(const CQVEComponent* component, POINT point) {
  RECT r;
  component->GetWindowRect(&r);
  return MakePointLParam(point.x - r.left, point.y - r.top);
}

}  // namespace

CQVEWndBase* GetWndBase(HWND hwnd) {
  // The property exists from OnCreate until CQVEWnd handles WM_NCDESTROY; outside that span the
  // answer is null.
  return hwnd ? static_cast<CQVEWndBase*>(GetPropW(hwnd, kWndBaseProperty)) : nullptr;
}

CQVEWndBase::CQVEWndBase(CWnd* owner) : m_owner(owner) {}

CQVEWndBase::~CQVEWndBase() {
  // The source is detached while the tree is still whole, so that no accessibility query reaches
  // components being deleted.
  if (HWND hwnd = GetHwnd()) SetAccessibleSource(hwnd, nullptr);
  DestroyComponents();
  // The shadow belongs to this object, whether it was built here or came from m_shadowFactory.
  delete m_borderShadow;
  m_borderShadow = nullptr;
  m_shadowFactory = nullptr;
}

HWND CQVEWndBase::GetHwnd() const {
  // Null covers a missing owner, a window not yet created and one already destroyed, so callers
  // need a single test.
  HWND hwnd = m_owner ? m_owner->GetSafeHwnd() : nullptr;
  return hwnd && IsWindow(hwnd) ? hwnd : nullptr;
}

bool CQVEWndBase::LoadFrame(const std::u16string& frameText, CQVESkin* appSkin) {
  return LoadFrameDescription(this, appSkin, frameText);
}

POINT CQVEWndBase::GetChildOffset(const CQVEComponent*) const { return POINT{0, 0}; }

CQVEComponent* CQVEWndBase::GetCaptureComponent() const {
  HWND hwnd = GetHwnd();
  // The stored component counts only while the window holds the system's mouse capture. Windows
  // can take that away at any time, which would leave a stale pointer; SetCaptureComponent merely
  // records the component and does not call SetCapture.
  return hwnd && GetCapture() == hwnd ? m_captureComponent : nullptr;
}

void CQVEWndBase::SetCaptureComponent(CQVEComponent* component) { m_captureComponent = component; }

CQVEComponent* CQVEWndBase::GetFocusComponent() const { return m_focusComponent; }

void CQVEWndBase::SetFocusComponent(CQVEComponent* component) {
  if (m_focusComponent == component) return;
  // A click elsewhere takes the focus from the keyboard's stop.
  if (component != m_keyboardStop) DropKeyboardStop();
  // This assignment has to follow DropKeyboardStop, which clears m_focusComponent when the old
  // stop held it.
  m_focusComponent = component;
  NotifyAccessibleChanged(GetHwnd());
}

// ---- Accessibility ----

void CQVEWndBase::DescribeAccessible(AccessibleNode& window) {
  if (m_accessibleRole) window.role = *m_accessibleRole;
  // The children are listed in the order of Roots(): top bar, components, bottom bar.
  if (m_topBar) DescribeComponentTree(*m_topBar, window.children);
  for (const CQVEComponent* component : m_components) DescribeComponentTree(*component, window.children);
  if (m_bottomBar) DescribeComponentTree(*m_bottomBar, window.children);
}

void CQVEWndBase::DoAccessibleAction(std::uintptr_t key) {
  // The key is looked up in the present tree, so one that matches no component does nothing.
  CQVEComponent* target = nullptr;
  if (m_topBar) target = FindAccessibleComponent(*m_topBar, key);
  for (std::size_t i = 0; !target && i < m_components.size(); ++i)
    target = FindAccessibleComponent(*m_components[i], key);
  if (!target && m_bottomBar) target = FindAccessibleComponent(*m_bottomBar, key);
  if (target) target->DoAccessibleAction();
}

// ---- Components ----

CQVEComponent* CQVEWndBase::FindComponent(int id) const {
  // The map answers for registered components; the walk after it finds nested children that are
  // not in the map.
  auto it = m_idMap.find(id);
  if (it != m_idMap.end()) return it->second;
  for (CQVEComponent* bar : {m_topBar, m_bottomBar}) {
    if (!bar) continue;
    if (bar->m_id == id) return bar;
    if (CQVEComponent* found = bar->FindChild(id)) return found;
  }
  for (CQVEComponent* component : m_components) {
    if (CQVEComponent* found = component->FindChild(id)) return found;
  }
  return nullptr;
}

CQVEComponent* CQVEWndBase::HitTestComponent(POINT clientPoint, int mode) const {
  auto test = [&](CQVEComponent* component) -> CQVEComponent* {
    RECT r;
    component->GetRect(&r, TRUE);
    return component->HitTest(POINT{clientPoint.x - r.left, clientPoint.y - r.top}, mode, FALSE);
  };
  // Going backwards finds the component painted last first. Each root gets the point relative to
  // its own rectangle, and the bars are asked after the list.
  for (auto it = m_components.rbegin(); it != m_components.rend(); ++it) {
    if (CQVEComponent* hit = test(*it)) return hit;
  }
  for (CQVEComponent* bar : {m_topBar, m_bottomBar}) {
    if (bar) {
      if (CQVEComponent* hit = test(bar)) return hit;
    }
  }
  return nullptr;
}

void CQVEWndBase::RegisterComponent(CQVEComponent* component) {
  // Negative ids stay out of the map. Of two components registered with one id, the later replaces
  // the earlier in it.
  if (component && component->m_id >= 0) m_idMap[component->m_id] = component;
}

void CQVEWndBase::TakeComponent(CQVEComponent* component) {
  component->SetParent(this);
  component->SetOwner(this);
  RegisterComponent(component);
}

void CQVEWndBase::AddComponent(CQVEComponent* component) {
  // A second entry for the same component would be deleted twice by DestroyComponents, so
  // duplicates are refused along with null.
  if (!component ||
      std::find(m_components.begin(), m_components.end(), component) != m_components.end()) {
    return;
  }
  m_components.push_back(component);
  TakeComponent(component);
}

void CQVEWndBase::SetTopBar(CQVEComponent* component) {
  // The first bar stays. A further one is not taken over here and remains the caller's.
  if (!component || m_topBar) return;
  m_topBar = component;
  TakeComponent(component);
}

void CQVEWndBase::SetBottomBar(CQVEComponent* component) {
  if (!component || m_bottomBar) return;
  m_bottomBar = component;
  TakeComponent(component);
}

void CQVEWndBase::AdoptComponent(CQVEComponent* component) {
  // A second caption panel or status bar is not lost: with the place taken it joins the ordinary
  // list.
  if (component->m_id == kIdCaptionPanel && !m_topBar) {
    SetTopBar(component);
  } else if (component->m_id == kIdStatusBar && !m_bottomBar) {
    SetBottomBar(component);
  } else {
    AddComponent(component);
  }
}

void CQVEWndBase::RemoveComponent(CQVEComponent* component) {
  // The component is detached but not deleted, so the caller is responsible for it from here on.
  m_components.erase(std::remove(m_components.begin(), m_components.end(), component),
                     m_components.end());
  if (m_topBar == component) m_topBar = nullptr;
  if (m_bottomBar == component) m_bottomBar = nullptr;
  UnregisterComponent(component);
}

void CQVEWndBase::UnregisterComponent(CQVEComponent* component) {
  if (m_hoverComponent == component) m_hoverComponent = nullptr;
  if (m_focusComponent == component) m_focusComponent = nullptr;
  if (m_keyboardStop == component) m_keyboardStop = nullptr;
  if (m_captureComponent == component) m_captureComponent = nullptr;
  if (m_lastHitComponent == component) m_lastHitComponent = nullptr;
  if (m_sysButtonPanel == component) m_sysButtonPanel = nullptr;
  if (m_titleLabel == component) m_titleLabel = nullptr;
  if (component && component->m_id >= 0) {
    auto it = m_idMap.find(component->m_id);
    // The entry may by now belong to a later component with the same id, which must stay findable.
    if (it != m_idMap.end() && it->second == component) m_idMap.erase(it);
  }
}

void CQVEWndBase::DestroyComponents() {
  CQVEComponent* top = m_topBar;
  CQVEComponent* bottom = m_bottomBar;
  std::vector<CQVEComponent*> components;
  // The list and both bars are emptied before the first delete, so that a call back into this
  // object from a component's destructor finds no half-deleted tree.
  components.swap(m_components);
  m_topBar = nullptr;
  m_bottomBar = nullptr;
  delete top;
  delete bottom;
  for (CQVEComponent* component : components) delete component;
  m_idMap.clear();
  m_hoverComponent = m_focusComponent = m_captureComponent = m_lastHitComponent = nullptr;
  m_sysButtonPanel = m_titleLabel = nullptr;
  m_tips.clear();
  // Fonts, images and skin are released after the components, which may refer to them until they
  // are gone. The plain pointer m_skin is cleared before the skin it may point to.
  m_fonts.clear();
  m_images.clear();
  m_skin = nullptr;
  m_ownSkin.reset();
}

void CQVEWndBase::CreateComponents() {
  if (m_topBar) m_topBar->CreateAs(nullptr, this, nullptr);
  if (m_bottomBar) m_bottomBar->CreateAs(nullptr, this, nullptr);
  // The loop runs over a copy because creating a component may change m_components, which would
  // invalidate the iteration.
  const std::vector<CQVEComponent*> components = m_components;
  for (CQVEComponent* component : components) component->CreateAs(nullptr, this, nullptr);
}

RECT CQVEWndBase::ContentInsets() const {
  const bool border = m_skin && m_borderVisible;
  const RECT widths = border ? m_skin->m_border : RECT{};
  RECT insets{widths.left, widths.top, widths.right, widths.bottom};
  // A visible bar replaces the border's inset on its side and is not added to it: a top border of
  // 5 with a bar 30 high gives 30.
  if (m_topBar && m_topBar->IsVisible()) insets.top = RectHeight(m_topBar->Rect());
  if (m_bottomBar && m_bottomBar->IsVisible()) insets.bottom = RectHeight(m_bottomBar->Rect());
  return insets;
}

RECT CQVEWndBase::GetContentRect() const {
  const RECT insets = ContentInsets();
  // The result starts at 0,0; OffsetToContent moves it into place. A 600 by 400 client with side
  // borders of 5, a top bar of 30 and a bottom bar of 20 gives 590 by 350.
  return RECT{0, 0, m_width - insets.left - insets.right, m_height - insets.top - insets.bottom};
}

void CQVEWndBase::OffsetToContent(RECT* rect) const {
  const RECT insets = ContentInsets();
  *rect = MoveRect(*rect, insets.left, insets.top);
}

RECT CQVEWndBase::GetPlacementArea(const CQVEComponent* component) const {
  // The bars are excluded because the content area is derived from their own heights; components
  // without kPlaceClient are placed against the whole client as well.
  if (component->m_id != kIdCaptionPanel && component->m_id != kIdStatusBar &&
      (component->m_align & kPlaceClient)) {
    RECT area = GetContentRect();
    OffsetToContent(&area);
    return area;
  }
  return RECT{0, 0, m_width, m_height};
}

int CQVEWndBase::AddTip(const TipStyle& tip) {
  // Each style is allocated on its own, so its address stays valid when the vector grows. The
  // returned index stays valid until DestroyComponents.
  m_tips.push_back(std::make_unique<TipStyle>(tip));
  return static_cast<int>(m_tips.size()) - 1;
}

CFont* CQVEWndBase::GetFont() const {
  if (m_skin && m_skin->m_defaultFont) return m_skin->m_defaultFont.get();
  // Without a skin font the system's GUI font is used, so OnCreate has a font to send even for a
  // window without a skin.
  return CFont::FromHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
}

bool CQVEWndBase::Redraw() {
  HWND hwnd = GetHwnd();
  if (!hwnd) return false;
  if (m_layeredMode == 2) return UpdateLayered();
  return InvalidateRect(hwnd, nullptr, FALSE) != FALSE;
}

BOOL CQVEWndBase::InvalidateComponentArea(const RECT& rect) {
  HWND hwnd = GetHwnd();
  if (!hwnd) return FALSE;
  // A per-pixel alpha window is not drawn through WM_PAINT: the rectangle is ignored and the
  // entire window is drawn before the call returns. Callers must have their new state in place by
  // then.
  if (m_layeredMode == 2) return UpdateLayered();
  return InvalidateRect(hwnd, &rect, FALSE);
}

UINT_PTR CQVEWndBase::SetComponentTimer(CQVEComponent* component, UINT elapseMs) {
  HWND hwnd = GetHwnd();
  // The component's address is the timer id, so a component has one timer at a time: setting it
  // again replaces the running one, and killing it needs nothing but the component.
  return hwnd ? ::SetTimer(hwnd, reinterpret_cast<UINT_PTR>(component), elapseMs,
                           ComponentTimerProc)
              : 0;
}

BOOL CQVEWndBase::KillComponentTimer(CQVEComponent* component) {
  HWND hwnd = GetHwnd();
  return hwnd ? ::KillTimer(hwnd, reinterpret_cast<UINT_PTR>(component)) : FALSE;
}

void CQVEWndBase::SetBorderMargin(int left, int top, int right, int bottom, bool apply) {
  m_borderMargin = RECT{left, top, right, bottom};
  HWND hwnd = GetHwnd();
  if (apply && hwnd) {
    // Nothing moves or changes size; SWP_FRAMECHANGED makes Windows send WM_NCCALCSIZE, through
    // which the new margins take effect. Without apply they wait for the next such message.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
}

HRGN CQVEWndBase::CreateSkinOutline(const RECT& rect) const {
  // The caller owns the region returned and must delete it, as OnNcPaint and OnPaint do.
  if (!m_skin) return CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom);
  return CreateCornerRegion(m_skin->m_borderStyle, rect.left, rect.top, rect.right, rect.bottom,
                            m_skin->m_borderRadius);
}

// ---- Creation and the non-client questions ----

void CQVEWndBase::OnCreate() {
  HWND hwnd = GetHwnd();
  if (!hwnd) return;
  SetPropW(hwnd, kWndBaseProperty, this);
  SetAccessibleSource(hwnd, this);
  // PreCreateWindow already strips the caption from the request, but Windows gives an overlapped
  // window one regardless, so the finished window's styles are cleared too.
  SetWindowLongW(hwnd, GWL_STYLE,
                 GetWindowLongW(hwnd, GWL_STYLE) & ~static_cast<LONG>(WS_CAPTION | 0x80));
  SetWindowLongW(hwnd, GWL_EXSTYLE,
                 GetWindowLongW(hwnd, GWL_EXSTYLE) &
                     ~static_cast<LONG>(WS_EX_STATICEDGE | WS_EX_DLGMODALFRAME));
  SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(GetFont()->GetSafeHandle()), TRUE);

  RECT window;
  ::GetWindowRect(hwnd, &window);
  // The window grows outwards, so the client keeps the size asked for. A 400 by 300 window at
  // 100,100 with margins of 10 becomes 420 by 320 at 90,90, and OnNcCalcSize takes the margins off
  // again.
  if (AnyMargin(m_borderMargin)) {
    window.left -= m_borderMargin.left;
    window.top -= m_borderMargin.top;
    window.right += m_borderMargin.right;
    window.bottom += m_borderMargin.bottom;
    SetWindowPos(hwnd, nullptr, window.left, window.top, RectWidth(window), RectHeight(window),
                 SWP_NOZORDER | SWP_FRAMECHANGED);
  } else {
    // The size does not change, yet SWP_NOSIZE must not be added: OnWindowPosChanging returns at
    // once when it is set, and the region and m_width and m_height would not be set up.
    SetWindowPos(hwnd, nullptr, 0, 0, RectWidth(window), RectHeight(window),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
  }

  // Creation comes after the sizing above, so that the components find the real client size in
  // m_width and m_height.
  CreateComponents();
  m_sysButtonPanel = FindComponent(kIdSysButtonPanel);
  m_titleLabel = FindComponent(kIdTitleLabel);

  if (m_layeredMode != 0) {
    SetWindowLongW(hwnd, GWL_EXSTYLE,
                   GetWindowLongW(hwnd, GWL_EXSTYLE) | static_cast<LONG>(WS_EX_LAYERED));
    // In mode 2 this draws the window at once, which is why the components are created first. On
    // failure mode 0 returns the window to ordinary painting.
    if (!ApplyLayered()) m_layeredMode = 0;
  }
  CreateBorderShadow();
}

void CQVEWndBase::OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params) {
  HWND hwnd = GetHwnd();
  // A minimised window keeps the system's own calculation.
  if (!hwnd || IsIconic(hwnd) || !params) return;
  // Windows passes a bare RECT when wParam is FALSE, and otherwise a structure whose first
  // rectangle is the proposed window.
  RECT* proposed = calcValidRects ? &params->rgrc[0] : reinterpret_cast<RECT*>(params);
  RECT frame{};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE)));
  // The frame's left and top are negative, so adding the frame widens the rectangle by what
  // Default() will remove, and just the margins remain. With a left edge of 100, a frame of -8 and
  // a margin of 10, this gives 102, and Default() brings it to 110.
  proposed->left += frame.left + m_borderMargin.left;
  proposed->top += frame.top + m_borderMargin.top;
  proposed->right += frame.right - m_borderMargin.right;
  proposed->bottom += frame.bottom - m_borderMargin.bottom;
}

void CQVEWndBase::OnNcPaint() {
  HWND hwnd = GetHwnd();
  if (!hwnd || !AnyMargin(m_borderMargin) || IsIconic(hwnd)) return;
  RECT window;
  ::GetWindowRect(hwnd, &window);
  // A window DC has its origin at the window's corner, so the screen rectangle is moved to 0,0.
  window = MoveRect(window, -window.left, -window.top);
  const RECT inner{m_borderMargin.left, m_borderMargin.top, window.right - m_borderMargin.right,
                   window.bottom - m_borderMargin.bottom};
  HRGN margin = CreateRectRgn(window.left, window.top, window.right, window.bottom);
  HRGN outline = CreateSkinOutline(inner);
  // What remains is the window minus the skin outline, so the corners cut off by a rounded skin
  // are filled together with the margins.
  CombineRgn(margin, margin, outline, RGN_DIFF);
  HDC dc = GetWindowDC(hwnd);
  HBRUSH brush = CreateSolidBrush(m_layerColor == CLR_NONE ? kMagenta : m_layerColor);
  FillRgn(dc, margin, brush);
  DeleteObject(brush);
  ReleaseDC(hwnd, dc);
  DeleteObject(outline);
  DeleteObject(margin);
}

LRESULT CQVEWndBase::OnNcHitTest(POINT screenPoint) {
  HWND hwnd = GetHwnd();
  if (!hwnd) return HTNOWHERE;
  POINT point = screenPoint;
  ScreenToClient(hwnd, &point);
  RECT client;
  GetClientRect(hwnd, &client);
  // The component is remembered for WM_SETCURSOR, which follows the hit test and reads it through
  // GetLastHitComponent.
  m_lastHitComponent = HitTestComponent(point, 1);
  NcHitInput in;
  in.point = point;
  in.client = SIZE{RectWidth(client), RectHeight(client)};
  in.skinBorder = m_skin && m_borderVisible;
  // Without a skin the border fields stay unset. NcHitTestCode does not read them while skinBorder
  // is false, and a change there must keep to that.
  if (m_skin) {
    in.borderWidths = m_skin->m_border;
    in.borderRadius = m_skin->m_borderRadius;
  }
  in.resizeThick = m_resizeBorder;
  in.sizable = (GetWindowLongW(hwnd, GWL_STYLE) & WS_THICKFRAME) != 0;
  in.componentHit = m_lastHitComponent != nullptr;
  in.captionHeight = m_captionHeight;
  const int code = NcHitTestCode(in);
  // HTCLIENT does not overwrite the code, so the last border or caption hit stays known until
  // OnMouseLeave resets it.
  if (code != HTCLIENT) m_lastHitCode = code;
  return code;
}

void CQVEWndBase::OnGetMinMaxInfo(MINMAXINFO* info) {
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  // A frameless window would otherwise maximise over the taskbar. SPI_GETWORKAREA describes the
  // primary monitor.
  info->ptMaxPosition = POINT{work.left, work.top};
  info->ptMaxSize = POINT{RectWidth(work), RectHeight(work)};
  // A minimum of 0 leaves the system's own limit in place.
  if (m_minWidth > 0) info->ptMinTrackSize.x = m_minWidth;
  if (m_minHeight > 0) info->ptMinTrackSize.y = m_minHeight;
}

void CQVEWndBase::OnSysCommand(WPARAM command) {
  HWND hwnd = GetHwnd();
  // Windows uses the low four bits itself: a double click on the caption can send 0xF032, which
  // the mask turns into SC_MAXIMIZE, 0xF030.
  const UINT code = static_cast<UINT>(command & 0xFFF0);
  if (code == SC_MAXIMIZE) {
    m_savedBorderMargin = m_borderMargin;
    m_hasSavedMargin = true;
    // CQVEWnd calls this before Default(), so the WM_NCCALCSIZE sent while maximising already
    // finds the margins gone.
    m_borderMargin = RECT{};
  } else if (code == SC_RESTORE && m_hasSavedMargin && hwnd && !IsIconic(hwnd)) {
    // Restoring from the maximised state: the margins come back. A restore
    // from the taskbar of a window minimised while maximised goes back to
    // the maximised state and keeps them off.
    m_borderMargin = m_savedBorderMargin;
    m_savedBorderMargin = RECT{};
    m_hasSavedMargin = false;
  }
}

// ---- Resizing ----

void CQVEWndBase::OnWindowPosChanging(WINDOWPOS* pos) {
  // A pure move changes neither region nor layout.
  if (!pos || (pos->flags & SWP_NOSIZE)) return;
  ApplyWindowRegion(pos->cx, pos->cy);
  LayoutComponents(pos->cx, pos->cy);
}

void CQVEWndBase::ApplyWindowRegion(int cx, int cy) {
  HWND hwnd = GetHwnd();
  if (!hwnd || !m_skin) return;
  // A successful SetWindowRgn hands the region to the system, so it must not be deleted or used
  // here afterwards. The size includes the margins.
  SetWindowRgn(hwnd,
               CreateCornerRegion(m_skin->m_borderStyle, 0, 0, cx, cy, m_skin->m_borderRadius),
               TRUE);
}

void CQVEWndBase::LayoutComponents(int cx, int cy) {
  HWND hwnd = GetHwnd();
  // The tiny size of a minimised window must not reach the components or m_width and m_height.
  if (hwnd && IsIconic(hwnd)) return;
  const RECT& m = m_borderMargin;
  // Components live in client coordinates, and the client area is the
  // window without its margins: the area starts at the client origin, as
  // it does when the components are created.
  const RECT area{0, 0, cx - m.left - m.right, cy - m.top - m.bottom};
  SIZE size;
  for (CQVEComponent* bar : {m_topBar, m_bottomBar}) {
    // The bars are laid out before the rest, because ContentInsets below reads their new heights.
    // They are given the new area along with the old client size.
    if (bar) bar->LayoutInParent(&size, area, 0, 0, m_width, m_height, nullptr);
  }
  const RECT insets = ContentInsets();
  const RECT client{area.left + insets.left, area.top + insets.top, area.right - insets.right,
                    area.bottom - insets.bottom};
  // m_width and m_height still hold the size before the change, so each component gets its old
  // parent size beside its new area.
  const int clientWidth = m_width - insets.left - insets.right;
  const int clientHeight = m_height - insets.top - insets.bottom;
  const std::vector<CQVEComponent*> components = m_components;
  for (CQVEComponent* component : components) {
    if (component->m_align & kPlaceClient) {
      component->LayoutInParent(&size, client, client.left, client.top, clientWidth,
                                clientHeight, nullptr);
    } else {
      component->LayoutInParent(&size, area, area.left, area.top, m_width, m_height, nullptr);
    }
  }
  // The new size is stored last, since the calls above need the old one. A window 420 wide with
  // margins of 10 stores 400.
  m_width = cx - m.left - m.right;
  m_height = cy - m.top - m.bottom;
}

// ---- Painting ----

bool CQVEWndBase::OnPaint(WPARAM wParam) {
  // A nonzero wParam marks the message PaintWindow sends after drawing. Answering false makes
  // CQVEWnd draw the icon; painting here again would send the message anew without end.
  if (wParam) return false;
  HWND hwnd = GetHwnd();
  if (!hwnd) return true;
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  if (hdc && !RectEmpty(ps.rcPaint)) {
    if (AnyMargin(m_borderMargin)) {
      RECT client;
      GetClientRect(hwnd, &client);
      HRGN outline = CreateSkinOutline(client);
      SelectClipRgn(hdc, outline);
      // SelectClipRgn works with a copy, so the region can go at once.
      DeleteObject(outline);
    }
    // The window DC draws into the window's off-screen backing already, so
    // painting goes straight there; the part painted starts out clear, as
    // in a fresh image.
    CDC* dc = CDC::FromHandle(hdc);
    dc->PatBlt(ps.rcPaint.left, ps.rcPaint.top, RectWidth(ps.rcPaint), RectHeight(ps.rcPaint), BLACKNESS);
    PaintWindow(dc, ps.rcPaint);
  }
  EndPaint(hwnd, &ps);
  return true;
}

void CQVEWndBase::ClipChildWindows(CDC* dc, const RECT& rect) {
  HWND hwnd = GetHwnd();
  const POINT origin = dc->GetViewportOrg();
  for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child)) break;
    RECT r;
    ::GetWindowRect(child, &r);
    POINT topLeft{r.left, r.top};
    ScreenToClient(hwnd, &topLeft);
    // The rectangle moves by the difference between the child's client and screen corners, which
    // keeps its size.
    r = MoveRect(r, topLeft.x - r.left, topLeft.y - r.top);
    if (!RectsIntersect(r, rect)) continue;
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    // RGN_ERROR also means that the child has no region of its own; its full rectangle is then cut
    // out.
    if (GetWindowRgn(child, region) == RGN_ERROR) SetRectRgn(region, 0, 0, RectWidth(r), RectHeight(r));
    // A window region is relative to its window, and a clip region is in device units, so both the
    // child's place and the viewport origin are added. A child at 20,30 with an origin of -5,-5
    // moves by 15,25.
    OffsetRgn(region, r.left + origin.x, r.top + origin.y);
    ExtSelectClipRgn(dc->GetSafeHdc(), region, RGN_DIFF);
    DeleteObject(region);
  }
}

void CQVEWndBase::PaintComponent(CQVEComponent* component, CDC* dc, const RECT& rect) {
  if (!component || !component->IsVisible()) return;
  RECT r;
  component->GetWindowRect(&r);
  component->PaintAt(dc, r, rect);
}

void CQVEWndBase::PaintSkinBorder(CDC* dc, const RECT& rect) {
  HWND hwnd = GetHwnd();
  if (!m_skin || !m_borderVisible || !hwnd) return;
  RECT client;
  GetClientRect(hwnd, &client);
  DrawBorderElements(client, m_skin, dc, rect);
}

void CQVEWndBase::PaintWindow(CDC* dc, const RECT& rect) {
  HWND hwnd = GetHwnd();
  if (!hwnd || !dc || !dc->GetSafeHdc()) return;
  const HDC hdc = dc->GetSafeHdc();
  SavedClipRegion savedClip(hdc);
  HRGN supplied = CreateRectRgn(0, 0, 0, 0);
  // The window may supply the clip itself by filling the region and answering above 0. Otherwise
  // the child windows are cut out so that the skin is not drawn over them.
  if (SendMessageW(hwnd, WM_QVE_GETPAINTCLIP, reinterpret_cast<WPARAM>(supplied),
                   reinterpret_cast<LPARAM>(&rect)) > 0) {
    SelectClipRgn(hdc, supplied);
  } else {
    ClipChildWindows(dc, rect);
  }
  DeleteObject(supplied);

  const int saved = dc->SaveDC();
  HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
  HGDIOBJ previousFont = font ? SelectObject(hdc, font) : nullptr;
  RECT client;
  GetClientRect(hwnd, &client);
  // The system's fills leave the alpha channel at zero, so in a per-pixel
  // alpha window the background shows nothing; ours are opaque, so there
  // is no fill at all.
  if (m_backColor != CLR_NONE && m_layeredMode != 2) dc->FillSolidRect(&client, m_backColor);
  if (m_textColor != CLR_NONE) {
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(m_textColor);
  }

  if (!m_borderOnTop) PaintSkinBorder(dc, rect);
  if (m_titleLabel) {
    // The label picks up the window text at paint time, so a changed title needs no separate
    // notice; SetText is skipped when both agree.
    const std::u16string title = m_owner->GetWindowText();
    if (title != m_titleLabel->m_text) m_titleLabel->SetText(title.c_str());
  }
  PaintComponent(m_topBar, dc, rect);
  // As in CreateComponents, a copy keeps the loop valid if a component changes the list while
  // painting.
  const std::vector<CQVEComponent*> components = m_components;
  for (CQVEComponent* component : components) PaintComponent(component, dc, rect);
  PaintComponent(m_bottomBar, dc, rect);
  if (m_borderOnTop) PaintSkinBorder(dc, rect);
  PaintFocusRing(dc);

  // This reaches the window while font and colours are still selected, so that what it adds on
  // top, such as the icon, uses the same DC state.
  SendMessageW(hwnd, WM_PAINT, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(&rect));
  if (previousFont) SelectObject(hdc, previousFont);
  dc->RestoreDC(saved);
}

bool CQVEWndBase::ApplyLayered() {
  HWND hwnd = GetHwnd();
  if (!hwnd || m_layeredMode == 0 || !(GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED)) {
    return false;
  }
  // Mode 1 uses a colour key and one alpha for the whole window, and painting goes on through
  // WM_PAINT. Mode 2 supplies finished pixels with their own alpha.
  if (m_layeredMode == 1) {
    return SetLayeredWindowAttributes(hwnd, m_layerColor == CLR_NONE ? kMagenta : m_layerColor,
                                      m_layerAlpha, LWA_COLORKEY | LWA_ALPHA) != FALSE;
  }
  return UpdateLayered();
}

bool CQVEWndBase::UpdateLayered() {
  HWND hwnd = GetHwnd();
  if (!hwnd) return false;
  RECT client;
  GetClientRect(hwnd, &client);
  POINT screen{0, 0};
  // The layered image covers the client, so its place on the screen is that of the client's
  // origin.
  ClientToScreen(hwnd, &screen);
  HDC windowDc = GetDC(hwnd);
  bool updated;
  {
    // The scope ends the buffer before the window DC it was made from is released on the normal
    // path.
    CBufferDC buffer(client, windowDc);
    if (!buffer.GetSafeHdc()) {
      ReleaseDC(hwnd, windowDc);
      return false;
    }
    PaintWindow(&buffer, client);
    const SIZE size{RectWidth(client), RectHeight(client)};
    const POINT source{0, 0};
    BLENDFUNCTION blend;
    blend.BlendOp = AC_SRC_OVER;
    blend.SourceConstantAlpha = 255;
    blend.AlphaFormat = AC_SRC_ALPHA;
    updated = UpdateLayeredWindow(hwnd, windowDc, &screen, &size, buffer.GetSafeHdc(), &source, 0,
                                  &blend, ULW_ALPHA) != FALSE;
  }
  ReleaseDC(hwnd, windowDc);
  return updated;
}

// ---- Input ----

void CQVEWndBase::OnMouseMove(WPARAM keys, POINT point) {
  HWND hwnd = GetHwnd();
  CQVEComponent* capture = GetCaptureComponent();
  // A capture keeps the component as the target even when the pointer is outside it.
  CQVEComponent* target = capture ? capture : HitTestComponent(point, 0);
  // Writing the checked value back drops a component whose capture Windows has ended.
  m_captureComponent = capture;
  if (target != m_hoverComponent) {
    LRESULT result = 0;
    // The old component hears of the leave before the new one hears of the enter, and
    // m_hoverComponent changes between the two.
    if (m_hoverComponent) m_hoverComponent->OnMessage(WM_MOUSELEAVE, 0, 0, &result, FALSE);
    m_hoverComponent = target;
    if (target) target->OnMessage(CM_MOUSEENTER, keys, ToComponent(target, point), &result, FALSE);
  }
  if (!m_leaveTracking && hwnd) {
    TRACKMOUSEEVENT tme;
    tme.dwFlags = TME_LEAVE;
    tme.hwndTrack = hwnd;
    tme.dwHoverTime = HOVER_DEFAULT;
    // Windows reports a leave once for each request. The flag avoids asking at each move,
    // OnMouseLeave clears it, and a failed request is tried again at the next move.
    m_leaveTracking = TrackMouseEvent(&tme) != FALSE;
  }
}

void CQVEWndBase::OnMouseLeave() {
  // PreDispatchMessage has already told the hover component and cleared it, so just the window's
  // own state is reset.
  m_lastHitCode = 0;
  m_leaveTracking = false;
}

BOOL CQVEWndBase::PreDispatchMessage(UINT message, WPARAM wParam, LPARAM lParam,
                                     LRESULT* result) {
  *result = 0;
  CQVEComponent* target = nullptr;
  LPARAM componentLParam = lParam;
  POINT point = PointFromLParam(lParam);
  switch (message) {
    case WM_KEYDOWN:
      target = m_focusComponent;
      // The focused component sees the key first; Tab, Space and Enter move or press the stop when
      // it declines them.
      if (target && target->OnMessage(message, wParam, lParam, result, FALSE)) return TRUE;
      if (!OnFocusKey(wParam, lParam)) return FALSE;
      // Answered here: the window's own handling does not see the key.
      *result = 1;
      return TRUE;
    case WM_KILLFOCUS:
      // When the focus component is the stop itself, this clears it and it gets no WM_KILLFOCUS; a
      // component focused in another way still does.
      DropKeyboardStop();
      target = m_focusComponent;
      if (!target) return FALSE;
      return target->OnMessage(message, wParam, lParam, result, FALSE);
    case WM_SETFOCUS:
    case WM_CANCELMODE:
    case WM_HELP:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_DEADCHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSDEADCHAR:
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_ENDCOMPOSITION:
    case WM_IME_COMPOSITION:
    case WM_IME_SETCONTEXT:
    case WM_IME_NOTIFY:
    case WM_IME_CONTROL:
    case WM_IME_COMPOSITIONFULL:
    case WM_IME_SELECT:
    case WM_IME_CHAR:
    case WM_IME_KEYDOWN:
    case WM_IME_KEYUP:
      target = m_focusComponent;
      if (!target) return FALSE;
      return target->OnMessage(message, wParam, lParam, result, FALSE);
    case WM_MOUSEWHEEL:
      // The wheel reports screen coordinates.
      if (HWND hwnd = GetHwnd()) ScreenToClient(hwnd, &point);
      [[fallthrough]];
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
      target = GetCaptureComponent();
      if (!target) target = m_hoverComponent;
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      target = GetCaptureComponent();
      if (!target) target = m_hoverComponent;
      // A press can arrive with no move before it, when no hover component is known, so the point
      // is tested afresh.
      if (!target) target = HitTestComponent(point, 0);
      break;
    case WM_MOUSEHOVER:
      target = m_hoverComponent;
      break;
    case WM_MOUSELEAVE:
      target = m_hoverComponent;
      // The target is taken before the pointer is cleared, so the component still receives its
      // leave.
      m_hoverComponent = nullptr;
      break;
    default:
      return FALSE;
  }
  if (!target) return FALSE;
  componentLParam = ToComponent(target, point);
  return target->OnMessage(message, wParam, componentLParam, result, FALSE);
}

BOOL CQVEWndBase::RouteCommand(WPARAM wParam, LPARAM lParam, BOOL* handled) {
  *handled = FALSE;
  // A component's command carries a ComponentNotify pointer in lParam. Zero marks a menu or
  // accelerator and a valid handle a child window; those go back to CWnd.
  if (!lParam || LOWORD(wParam) == 0 || IsWindow(reinterpret_cast<HWND>(lParam))) return FALSE;
  auto* record = reinterpret_cast<ComponentNotify*>(lParam);
  if (CQVEComponent* sender = record->component) {
    LRESULT result = 0;
    if (sender->OnMessage(OCM_COMMAND, wParam, lParam, &result, FALSE)) {
      *handled = TRUE;
      return TRUE;
    }
  }
  *handled = m_owner->OnCmdMsg(LOWORD(wParam), HIWORD(wParam), nullptr);
  // TRUE is returned even for an unhandled command, so that CWnd does not take the record's
  // address for a window handle.
  return TRUE;
}

BOOL CQVEWndBase::RouteNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (!header || !header->hwndFrom || IsWindow(header->hwndFrom)) return FALSE;
  // hwndFrom holds the component's address in place of a window handle, which is why a header with
  // a real window was turned away above.
  auto* sender = reinterpret_cast<CQVEComponent*>(header->hwndFrom);
  if (!sender->OnMessage(OCM_NOTIFY, wParam, lParam, result, FALSE)) {
    m_owner->OnCmdMsg(static_cast<UINT>(header->idFrom),
                      static_cast<int>(MAKELONG(static_cast<WORD>(header->code), WM_NOTIFY)),
                      header);
  }
  return TRUE;
}

// ---- Keyboard focus ----

std::vector<CQVEComponent*> CQVEWndBase::Roots() const {
  std::vector<CQVEComponent*> roots;
  if (m_topBar) roots.push_back(m_topBar);
  roots.insert(roots.end(), m_components.begin(), m_components.end());
  if (m_bottomBar) roots.push_back(m_bottomBar);
  return roots;
}

bool CQVEWndBase::FocusStop(CQVEComponent* stop, bool forward) {
  if (!stop) {
    const std::vector<CQVEComponent*> stops = FocusStops(Roots());
    if (stops.empty()) return false;
    stop = forward ? stops.front() : stops.back();
  }
  HWND hwnd = GetHwnd();
  if (!hwnd || !IsFocusStop(stop)) return false;
  CQVEComponent* previous = m_keyboardStop;
  // Both pointers are set before SetFocus, because the WM_SETFOCUS handler asks for the stop:
  // finding one, it keeps the focus on the window and does not hand it to the remembered child.
  m_keyboardStop = stop;
  m_focusComponent = stop;
  InvalidateFocusRing(previous);
  if (::GetFocus() != hwnd) ::SetFocus(hwnd);
  // The window may have passed the focus on (a page host taking it back);
  // one not shown yet takes it as it is shown.
  if (::GetFocus() != hwnd && IsWindowVisible(hwnd)) {
    m_keyboardStop = nullptr;
    InvalidateFocusRing(stop);
    return false;
  }
  InvalidateFocusRing(stop);
  return true;
}

bool CQVEWndBase::MoveFocus(bool forward) {
  const std::vector<CQVEComponent*> stops = FocusStops(Roots());
  CQVEComponent* next = NextFocusStop(stops, m_keyboardStop, forward);
  if (!next && m_keyboardStop) {
    HWND hwnd = GetHwnd();
    // Past the last stop the window is asked whether the focus goes elsewhere. A nonzero answer
    // drops the stop; otherwise the focus wraps, so with stops A, B and C going forward from C
    // leads to A.
    if (hwnd && SendMessageW(hwnd, WM_QVE_FOCUSLEAVE, forward ? 1 : 0, 0)) {
      DropKeyboardStop();
      return true;
    }
    next = forward ? stops.front() : stops.back();
  }
  return next && FocusStop(next, forward);
}

void CQVEWndBase::DropKeyboardStop() {
  CQVEComponent* stop = m_keyboardStop;
  if (!stop) return;
  // The component focus is given up only when it is the stop itself; a focus set elsewhere by a
  // click stays.
  if (m_focusComponent == stop) m_focusComponent = nullptr;
  m_keyboardStop = nullptr;
  InvalidateFocusRing(stop);
}

bool CQVEWndBase::PressKeyboardStop() {
  CQVEComponent* stop = m_keyboardStop;
  // A component can stop qualifying after it took the stop, so it is tested again at the press.
  if (!IsFocusStop(stop)) return false;
  const RECT r = stop->Rect();
  // The press is a click at the centre: a stop of 80 by 24 gets 40,12. The handler may close the
  // window, so no member is used after it.
  stop->OnClicked(0, RectWidth(r) / 2, RectHeight(r) / 2);
  return true;
}

BOOL CQVEWndBase::OnFocusKey(WPARAM key, LPARAM lParam) {
  switch (key) {
    case VK_TAB:
      // Ctrl+Tab and Alt+Tab are left to others. Without Shift the focus moves forward, with Shift
      // backward.
      if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) return FALSE;
      return MoveFocus(GetKeyState(VK_SHIFT) >= 0) ? TRUE : FALSE;
    case VK_SPACE:
    case VK_RETURN:
      // A held key presses once.
      if (m_keyboardStop && (lParam & (LPARAM{1} << 30))) return TRUE;
      return PressKeyboardStop() ? TRUE : FALSE;
    default:
      return FALSE;
  }
}

// A per-pixel-alpha window is drawn again at once, so the ring's state is
// set before its place is invalidated.
void CQVEWndBase::InvalidateFocusRing(CQVEComponent* stop) {
  if (!stop) return;
  RECT r;
  stop->GetWindowRect(&r);
  InvalidateComponentArea(r);
}

// No skin draws a focused state, so the ring is the engine's own: a light
// line with a dark one inside it, seen on light and dark art alike.
void CQVEWndBase::PaintFocusRing(CDC* dc) {
  if (!IsFocusStop(m_keyboardStop)) return;
  RECT r;
  m_keyboardStop->GetWindowRect(&r);
  // The two lines take 4 pixels of each dimension, so at 6 there are still 2 left for the
  // component's own picture.
  if (RectWidth(r) < 6 || RectHeight(r) < 6) return;
  constexpr COLORREF kOuter = RGB(255, 255, 255);
  constexpr COLORREF kInner = RGB(20, 110, 230);
  for (int inset = 0; inset < 2; ++inset) {
    const COLORREF colour = inset == 0 ? kOuter : kInner;
    // Right and bottom are exclusive, hence the -1 below. A rectangle of 10,10,50,30 gets its
    // inner line along 11,11,49,29.
    const RECT e{r.left + inset, r.top + inset, r.right - inset, r.bottom - inset};
    dc->FillSolidRect(e.left, e.top, RectWidth(e), 1, colour);
    dc->FillSolidRect(e.left, e.bottom - 1, RectWidth(e), 1, colour);
    dc->FillSolidRect(e.left, e.top, 1, RectHeight(e), colour);
    dc->FillSolidRect(e.right - 1, e.top, 1, RectHeight(e), colour);
  }
}

INT_PTR CQVEWndBase::OnToolHitTest(POINT point, TOOLINFOW* info) const {
  CQVEComponent* component = HitTestComponent(point, 1);
  // -1 makes CQVEWnd::OnToolHitTest go on to CWnd's own test.
  if (!component) return -1;
  if (info) info->hwnd = GetHwnd();
  return component->OnToolHitTest(point, info);
}

// ---- Border shadow ----

void CQVEWndBase::CreateBorderShadow() {
  HWND hwnd = GetHwnd();
  // An existing shadow is kept, so a second call does nothing.
  if (!hwnd || m_borderShadow) return;
  std::u16string setting = m_borderShadowSetting;
  // "default" takes the skin's setting; without a skin it becomes empty and there is no shadow.
  if (setting == u"default") setting = m_skin ? m_skin->m_borderShadow : std::u16string();
  if (setting.empty() || setting == u"none") return;
  // Without a compositor the shadow's soft alpha edge would show as a solid
  // black band around the window.
  BOOL composited = FALSE;
  DwmIsCompositionEnabled(&composited);
  if (!composited) return;
  const int radius = m_skin ? m_skin->m_borderRadius : 0;
  if (m_shadowFactory) {
    // A null answer from the factory falls through to the built-in shadow.
    if (CWnd* custom = m_shadowFactory(m_owner, radius, setting)) {
      m_borderShadow = custom;
      return;
    }
  }
  const std::string narrow = Utf16ToUtf8(setting);
  char* end = nullptr;
  const long number = std::strtol(narrow.c_str(), &end, 10);
  // Text without a leading number gives no shadow: "12" and "12x" both load resource 12, while
  // "abc" leaves end at the start.
  if (end == narrow.c_str()) return;
  std::u16string frame;
  if (!LoadResourceText(static_cast<int>(number), u"RCXML", frame)) return;
  auto shadow = std::make_unique<CQVEBorderShadow>(m_owner, radius);
  if (!shadow->GetWndBase().LoadFrame(frame, nullptr)) return;
  const CQVEWndBase& shadowBase = shadow->GetWndBase();
  const RECT border = shadowBase.m_skin ? shadowBase.m_skin->m_border : RECT{};
  RECT r;
  ::GetWindowRect(hwnd, &r);
  // The shadow reaches out by its border less the radius, so that it runs under the rounded
  // corners. A border of 20 with a radius of 6 moves a left edge of 100 to 86.
  r.left -= border.left - radius;
  r.top -= border.top - radius;
  r.right += border.right - radius;
  r.bottom += border.bottom - radius;
  // The shadow starts visible only if the window already is.
  const DWORD style = WS_POPUP | (IsWindowVisible(hwnd) ? WS_VISIBLE : 0);
  if (!shadow->CreateEx(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT,
                        u"CQVEBorderShadow", u"", style, r.left, r.top, RectWidth(r),
                        RectHeight(r), GetParent(hwnd), nullptr, nullptr)) {
    return;
  }
  // Until here an early return deletes the shadow through the unique_ptr; from here the destructor
  // does.
  m_borderShadow = shadow.release();
}
