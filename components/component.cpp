/*
 * Implements components that have no window of their own: they live in a tree under a host, which
 * supplies the window, timers, capture and repainting. Input, painting and position changes reach
 * a component through the virtual OnMessage, so a derived class can step in at one place. CreateEx
 * links the component to its parent, lays it out, hands down a font and then sends WM_CREATE.
 * Layout keeps m_rect in the parent's coordinates, m_bound as the wanted placement and
 * m_clientRect as the area inside the border; painting and hit testing depend on all being
 * recalculated together. Clicks become commands that go to the parent first and then back to the
 * component.
 */
#include "components/component.h"

#include <memory>
#include <utility>

#include "components/component_host.h"
#include "components/placement.h"
#include "platform/gdi/saved_clip_region.h"
#include "platform/gdi/system_colors.h"
#include "platform/framework/win_app.h"
#include "platform/framework/wnd.h"
#include "skin/frame_image.h"
#include "skin/multiline_text.h"
#include "skin/skin.h"
#include "skin/skin_element.h"

IMPLEMENT_DYNCREATE(CQVEComponent, CObject)

void CQVEComponent::ReadFrameAttributes(XmlDocument&, DWORD&) {}

bool CQVEComponent::AttachesFromFrame(const CQVEComponent*) const { return true; }

bool CQVEComponent::AdoptFromFrame(CQVEComponent*) { return false; }

bool CQVEComponent::KeepsFrameChild(const CQVEComponent*) const { return false; }

bool CQVEComponent::ReadFrameSubDescription(XmlDocument&, std::u16string_view, CQVESkin*,
                                            const SkinImageList*, const SkinImageList*) {
  return false;
}

namespace {

// The starting flags say that nothing changed; NotifyPositionChange clears the bit for a move or a
// resize when it finds one.
constexpr UINT kPositionUnchanged =
    SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED;

RECT AtOrigin(const RECT& r) { return RECT{0, 0, RectWidth(r), RectHeight(r)}; }

// The outer shape of a component border over `r`.
HRGN BorderShape(int style, int radius, const RECT& r) {
  // Style 1 rounds all corners, 2 the top ones and 3 the bottom ones; any other value gives a
  // plain rectangle. The caller owns the region.
  HRGN shape;
  if (style == 1 || style == 2 || style == 3) {
    shape = CreateRoundRectRgn(r.left, r.top, r.right + 1, r.bottom + 1, radius, radius);
    // Squares off two corners by adding a rectangle over them. For style 2, radius 8 and a height
    // of 40 it covers 8 to 40, which leaves just the top corners round.
    if (style != 1) {
      HRGN square = style == 2 ? CreateRectRgn(r.left, r.top + radius, r.right, r.bottom)
                               : CreateRectRgn(r.left, r.top, r.right, r.bottom - radius);
      CombineRgn(shape, shape, square, RGN_OR);
      DeleteObject(square);
    }
  } else {
    shape = CreateRectRgn(r.left, r.top, r.right, r.bottom);
  }
  return shape;
}

// The part of `shape` not covered by itself moved by (dx, dy), added to
// `into`.
void AddUncovered(HRGN into, HRGN shape, int dx, int dy) {
  // CombineRgn needs an existing destination region, hence the empty one.
  HRGN moved = CreateRectRgn(0, 0, 0, 0);
  CombineRgn(moved, shape, nullptr, RGN_COPY);
  OffsetRgn(moved, dx, dy);
  // Shape minus its moved copy leaves a strip on the side it moved away from. A shape from 0 to
  // 100 moved right by 3 covers 3 to 103, so 0 to 3 remains, and it follows round corners.
  CombineRgn(moved, shape, moved, RGN_DIFF);
  CombineRgn(into, into, moved, RGN_OR);
  DeleteObject(moved);
}

}  // namespace

ComponentBorder::ComponentBorder() {
  // DrawBorder uses the first colour for the edge, and for border type 2 the second for the inner
  // line at the left and top and the third for the one at the right and bottom.
  colors[0].colors[0] = GetSysColor(COLOR_ACTIVEBORDER);
  colors[1].colors[0] = GetSysColor(COLOR_3DLIGHT);
  colors[2].colors[0] = GetSysColor(COLOR_BTNSHADOW);
}

CWindowlessDC::CWindowlessDC(CDC* target, int dx, int dy) {
  // Borrows the target's handle, so the shift of origin applies to the target as well until this
  // object is destroyed. Nested ones must end in reverse order, or a wrong origin is put back.
  Attach(target->GetSafeHdc());
  m_savedOrigin = OffsetViewportOrg(dx, dy);
}

CWindowlessDC::~CWindowlessDC() {
  SetViewportOrg(m_savedOrigin);
  // Gives the handle back; otherwise the CDC destructor would delete a DC that belongs to the
  // target.
  Detach();
}

CQVEComponent::CQVEComponent() : m_disableColor(GetSysColor(COLOR_GRAYTEXT)) {}

CQVEComponent::~CQVEComponent() {
  // Goes first, because GetHost climbs through m_parent and LeaveParent breaks that link.
  if (IQVEComponentHost* host = GetHost()) host->UnregisterComponent(this);
  LeaveParent();
  m_parent = nullptr;
  delete m_foreImage;
  m_foreImage = nullptr;
  m_skinElement = nullptr;
  m_tip.Clear();
  m_font.Reset();
}

// ---- Tree and identity ----

IQVEComponentHost* CQVEComponent::GetHost() const {
  for (CObject* p = m_parent; p;) {
    // Tested before the component cast, so an object that is both counts as the host. A parent
    // that is neither ends the climb with null, as does a component without a parent.
    if (auto* host = dynamic_cast<IQVEComponentHost*>(p)) return host;
    auto* component = dynamic_cast<CQVEComponent*>(p);
    if (!component) return nullptr;
    p = component->m_parent;
  }
  return nullptr;
}

CWnd* CQVEComponent::GetOwnerWindow() const {
  IQVEComponentHost* host = GetHost();
  return host ? host->GetOwnerWnd() : nullptr;
}

HWND CQVEComponent::GetOwnerHwnd() const {
  IQVEComponentHost* host = GetHost();
  return host ? host->GetHwnd() : nullptr;
}

CQVEComponent* CQVEComponent::GetParentComponent() const {
  return dynamic_cast<CQVEComponent*>(m_parent);
}

IQVEComponentHost* CQVEComponent::GetParentHost() const {
  return dynamic_cast<IQVEComponentHost*>(m_parent);
}

void CQVEComponent::LeaveParent() {
  if (CQVEComponent* parent = GetParentComponent()) {
    parent->RemoveChild(this);
  } else if (IQVEComponentHost* host = GetParentHost()) {
    host->RemoveComponent(this);
  }
}

LRESULT CQVEComponent::PostToWindow(UINT message, WPARAM wParam, LPARAM lParam) const {
  // Without a host window the message is dropped and the result is 0, which a caller cannot tell
  // from a handler's 0.
  HWND hwnd = GetOwnerHwnd();
  return hwnd ? PostMessageW(hwnd, message, wParam, lParam) : 0;
}

LRESULT CQVEComponent::SendToWindow(UINT message, WPARAM wParam, LPARAM lParam) const {
  HWND hwnd = GetOwnerHwnd();
  return hwnd ? SendMessageW(hwnd, message, wParam, lParam) : 0;
}

LRESULT CQVEComponent::NotifyParent(UINT message, WPARAM wParam, LPARAM lParam) {
  // Other messages are refused with 0. An accepted one goes to the parent, or to the window for a
  // top component, and a nonzero answer ends the matter; otherwise the component gets it back as
  // OCM_COMMAND, whichever of the three it was.
  if (message != WM_NOTIFY && message != WM_COMMAND && message != WM_PARENTNOTIFY) return 0;
  if (CQVEComponent* parent = GetParentComponent()) {
    LRESULT result = 0;
    if (parent->OnMessage(message, wParam, lParam, &result, FALSE) && result) return result;
  } else if (GetParentHost()) {
    if (LRESULT result = SendToWindow(message, wParam, lParam)) return result;
  }
  LRESULT result = 0;
  return OnMessage(OCM_COMMAND, wParam, lParam, &result, FALSE) ? result : 0;
}

void CQVEComponent::AddChild(CQVEComponent* child, BOOL registerChild) {
  if (!child) return;
  // Without registration just m_owner is set: the child has no parent link and so reaches no host.
  // Nothing is stored on this side, so a class that holds children has to keep its own list.
  if (registerChild) {
    child->m_parent = this;
    if (IQVEComponentHost* host = GetHost()) host->RegisterComponent(child);
  }
  child->m_owner = this;
}

void CQVEComponent::RemoveChild(CQVEComponent* child) {
  if (!child) return;
  // Needs the host of this component, so it works while the parent is still in the tree itself.
  // The child is unlinked, not deleted.
  if (IQVEComponentHost* host = GetHost()) host->UnregisterComponent(child);
  child->m_parent = nullptr;
}

int CQVEComponent::GetChildCount() const { return 0; }
void CQVEComponent::OnChildDockChanged(DWORD, CQVEComponent*) {}
CQVEComponent* CQVEComponent::FindChild(int) const { return nullptr; }
CQVEComponent* CQVEComponent::GetChildAt(int) const { return nullptr; }

// ---- Foreground image and text ----

void CQVEComponent::SetForeImage(CQVEFrameImage* image) {
  // The component owns its image. Setting the same pointer again must return early, or the image
  // would be deleted and then kept.
  if (image == m_foreImage) return;
  delete m_foreImage;
  m_foreImage = image;
}

int CQVEComponent::GetForeImageCount() const { return m_foreImage ? 1 : 0; }

CQVEFrameImage* CQVEComponent::GetForeImage(int) const { return m_foreImage; }

void CQVEComponent::SetText(LPCWSTR text) {
  // Null becomes an empty text. No repaint is requested here, so a caller that changes a shown
  // text has to invalidate the component.
  m_text = text ? text : u"";
  NotifyAccessible();
}

void CQVEComponent::DescribeAccessible(AccessibleNode& node) const {
  node.name = AccessibleCaption();
  // Text makes a label, an image without text is read by its tip, and a component with neither is
  // a plain panel.
  if (!node.name.empty()) {
    node.role = AccessibleRole::Label;
  } else if (m_foreImage) {
    node.role = AccessibleRole::Image;
    node.name = m_tip.title.text;
  } else {
    node.role = AccessibleRole::Panel;
  }
}

std::vector<CQVEComponent*> CQVEComponent::GetAccessibleChildren() const {
  std::vector<CQVEComponent*> children;
  for (int i = 0; i < GetChildCount(); ++i)
    if (CQVEComponent* child = GetChildAt(i)) children.push_back(child);
  return children;
}

void CQVEComponent::DoAccessibleAction() {
  if (!IsVisible() || !IsEnabled()) return;
  // Presses and releases at the centre, (40, 12) for an 80 by 24 component. The point lies inside,
  // so OnLButtonUp counts a click, and derived handlers run just as for the mouse.
  const int x = RectWidth(m_rect) / 2;
  const int y = RectHeight(m_rect) / 2;
  LRESULT result = 0;
  OnMessage(WM_LBUTTONDOWN, MK_LBUTTON, MakePointLParam(x, y), &result, FALSE);
  OnMessage(WM_LBUTTONUP, 0, MakePointLParam(x, y), &result, FALSE);
}

void CQVEComponent::NotifyAccessible() const { NotifyAccessibleChanged(GetOwnerHwnd()); }

std::u16string CQVEComponent::AccessibleCaption() const {
  // Text drawn with DT_NOPREFIX shows its ampersands literally and is read unchanged; other text
  // is converted first.
  return (m_textFormat & DT_NOPREFIX) ? m_text : AccessibleText(m_text);
}

SkinBackground* CQVEComponent::GetForeImageSource() const {
  if (!m_foreImage || !m_foreImage->m_element) return nullptr;
  const CQVESkinElement* element = m_foreImage->m_element.get();
  const DWORD type = element->state & SKIN_TYPE_MASK;
  // Looks for the normal background of the element's own type. One whose image is not loaded
  // counts as no source, and the size then comes out as 0 by 0.
  SkinBackground* background = element->GetBackground(SKIN_STATE_NORMAL | type);
  return background && background->HasLoadedImage() ? background : nullptr;
}

void CQVEComponent::GetForeImageSize(SIZE* size) const {
  const SkinBackground* source = GetForeImageSource();
  *size = source ? SIZE{RectWidth(source->bound), RectHeight(source->bound)} : SIZE{0, 0};
}

// ---- Geometry ----

void CQVEComponent::GetRect(RECT* rect, BOOL minusScroll) const {
  *rect = m_rect;
  if (!minusScroll) return;
  // The offset is what the parent has scrolled by: a top of 50 under an offset of 30 is reported
  // as 20. m_rect itself does not change with scrolling.
  POINT offset{0, 0};
  if (CQVEComponent* parent = GetParentComponent()) {
    parent->GetChildOffset(&offset, this);
  } else if (IQVEComponentHost* host = GetParentHost()) {
    offset = host->GetChildOffset(this);
  }
  *rect = MoveRect(*rect, -offset.x, -offset.y);
}

void CQVEComponent::GetWindowRect(RECT* rect) const {
  GetRect(rect, TRUE);
  if (CQVEComponent* parent = GetParentComponent()) {
    // Climbs to the top component and adds up the corners, with scrolling taken off at every
    // level. A child at 10 in a parent at 100 gets 110; a component directly under the host adds
    // nothing.
    RECT outer;
    parent->GetWindowRect(&outer);
    *rect = MoveRect(*rect, outer.left, outer.top);
  }
}

void CQVEComponent::GetChildOffset(POINT* offset, const CQVEComponent*) const {
  *offset = POINT{0, 0};
}

BOOL CQVEComponent::GetScreenRect(RECT* rect) const {
  HWND hwnd = GetOwnerHwnd();
  if (!hwnd) return FALSE;
  GetWindowRect(rect);
  // Just the corner is converted and the rectangle is then moved as a whole, so the size is kept.
  // When there is no window, the caller's rectangle is left untouched.
  POINT topLeft{rect->left, rect->top};
  ClientToScreen(hwnd, &topLeft);
  *rect = MoveRect(*rect, topLeft.x - rect->left, topLeft.y - rect->top);
  return TRUE;
}

void CQVEComponent::PaintAt(CDC* dc, const RECT& placed, const RECT& area) {
  if (!RectsIntersect(placed, area)) return;
  CWindowlessDC componentDc(dc, placed.left, placed.top);
  // The dirty area is handed over in the component's own coordinates. For a component placed at
  // (100, 50), an area of {90, 40, 200, 90} becomes {-10, -10, 100, 40}.
  ComponentPaint record{dc->GetSafeHdc(), MoveRect(area, -placed.left, -placed.top)};
  LRESULT result = 0;
  OnMessage(WM_PAINT, reinterpret_cast<WPARAM>(static_cast<CDC*>(&componentDc)),
            reinterpret_cast<LPARAM>(&record), &result, FALSE);
}

void CQVEComponent::RecalcClientRect() {
  RECT inset = m_border.thickness;
  // Border type 2 draws an extra one-pixel line inside its edge. With a thickness of 1 on all
  // sides, a 100 by 30 component gets the client area {2, 2, 98, 28}.
  if (m_border.type == 2) inset = RECT{inset.left + 1, inset.top + 1, inset.right + 1, inset.bottom + 1};
  m_clientRect = RECT{inset.left, inset.top, RectWidth(m_rect) - inset.right,
                      RectHeight(m_rect) - inset.bottom};
}

bool CQVEComponent::GetParentArea(RECT* area, int* dx, int* dy) const {
  if (CQVEComponent* parent = GetParentComponent()) {
    RECT outer;
    parent->GetWindowRect(&outer);
    *area = AtOrigin(outer);
    *dx = outer.left;
    *dy = outer.top;
    return true;
  }
  if (IQVEComponentHost* host = GetParentHost()) {
    *area = host->GetPlacementArea(this);
    *dx = 0;
    *dy = 0;
    return true;
  }
  return false;
}

void CQVEComponent::LayoutInParent(SIZE* size, const RECT& area, int dx, int dy, int bw, int bh,
                                   RECT* margins) {
  RECT placed;
  SIZE basis;
  PlaceRect(m_align, bw, bh, m_bound, area, &placed, &basis);
  const DWORD dock = m_align & kPlaceDockMask;
  // A component whose parent moved is notified even when its own rectangle
  // in the parent stays, so that a hosted window follows the parent.
  bool parentMoved = false;
  if (CQVEComponent* parent = GetParentComponent()) {
    RECT outer;
    parent->GetWindowRect(&outer);
    // dx and dy are where the caller says the parent was, so they differ from its present corner
    // after a move.
    parentMoved = outer.left != dx || outer.top != dy;
  }
  // A docked component is not skipped even when its rectangle fits, since it has to claim its
  // share of the margins for the siblings after it.
  if (!dock && placed == m_rect && !parentMoved) {
    if (size) *size = basis;
    return;
  }
  RECT old;
  GetRect(&old, TRUE);
  // An all-zero rectangle means that the component has not been laid out yet, so the old position
  // is made up from its bound and the size PlaceRect reported.
  if (old == RECT{}) {
    old = MoveRect(RECT{m_bound.left, m_bound.top, m_bound.left + basis.cx, m_bound.top + basis.cy},
                   dx, dy);
  } else {
    basis = SIZE{RectWidth(old), RectHeight(old)};
    // Brings the old rectangle into window coordinates with the parent's former position, as
    // NotifyPositionChange compares there.
    if (GetParentComponent()) old = MoveRect(old, dx, dy);
  }
  if (dock) {
    // The margins are the space docked siblings have taken so far. Without a running record they
    // are derived from the component's own distance to the area's edges, which keeps it where it
    // stands.
    RECT m = margins ? *margins
                     : RECT{m_rect.left - area.left, m_rect.top - area.top,
                            area.right - m_rect.right, area.bottom - m_rect.bottom};
    const int w = RectWidth(placed);
    const int h = RectHeight(placed);
    const bool visible = IsVisible();
    m_rect = placed;
    if (dock & kPlaceDockLeft) {
      m_rect.left = area.left + m.left;
      m_rect.right = m_rect.left + w;
      if (visible) m.left += w;
    }
    if (dock & kPlaceDockTop) {
      m_rect.top = area.top + m.top;
      m_rect.bottom = m_rect.top + h;
      // A visible component pushes the next one inward: a strip 30 high docked at the top leaves a
      // top margin of 30, where the next one starts. A hidden one is placed but takes no space.
      if (visible) m.top += h;
    }
    if (dock & kPlaceDockRight) {
      m_rect.right = area.right - m.right;
      m_rect.left = m_rect.right - w;
      if (visible) m.right += w;
    }
    if (dock & kPlaceDockBottom) {
      m_rect.bottom = area.bottom - m.bottom;
      m_rect.top = m_rect.bottom - h;
      if (visible) m.bottom += h;
    }
    if (margins) *margins = m;
  } else {
    m_rect = placed;
  }
  if (m_align & kPlaceClient) {
    // A client component keeps its bound: it always fills its area.
  } else if (m_align & kPlaceFixed) {
    // A negative edge keeps its described value; the others take the placed one, so the next
    // layout starts from there.
    if (m_bound.left >= 0) m_bound.left = placed.left;
    if (m_bound.top >= 0) m_bound.top = placed.top;
    if (m_bound.right >= 0) m_bound.right = placed.right;
    if (m_bound.bottom >= 0) m_bound.bottom = placed.bottom;
  } else {
    m_bound = placed;
  }
  // Comes before the notification and the content layout, so that handlers find a client area
  // matching the new rectangle.
  RecalcClientRect();
  NotifyPositionChange(old);
  LayoutContent(m_rect, old.left, old.top, basis.cx, basis.cy);
  if (size) *size = basis;
}

void CQVEComponent::NotifyPositionChange(const RECT& old) {
  WINDOWPOS pos;
  // The field carries the component's address, not a window handle, so a receiver must not pass it
  // to a window function.
  pos.hwnd = reinterpret_cast<HWND>(this);
  pos.flags = kPositionUnchanged;
  RECT now;
  GetWindowRect(&now);
  // The comparison is made in window coordinates, so a component whose parent moved is reported as
  // moved, yet the position reported is the one in its parent. The coordinates and sizes are
  // filled in just when their flag is cleared, so a receiver must test the flags first.
  if (now.left != old.left || now.top != old.top) {
    pos.flags &= ~SWP_NOMOVE;
    pos.x = m_rect.left;
    pos.y = m_rect.top;
  }
  if (RectWidth(now) != RectWidth(old) || RectHeight(now) != RectHeight(old)) {
    pos.flags &= ~SWP_NOSIZE;
    pos.cx = RectWidth(m_rect);
    pos.cy = RectHeight(m_rect);
  }
  LRESULT result = 0;
  OnMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos), &result, FALSE);
}

void CQVEComponent::LayoutContent(const RECT& rect, int, int, int bw, int bh) {
  const RECT area = AtOrigin(rect);
  // The text area, image and skin rectangle are placed in the component's own coordinates, and
  // each result overwrites its input. The next call therefore continues from the present places,
  // with the size passed in as the one they were made for.
  PlaceRect(m_textAlign, bw, bh, m_textRect, area, &m_textRect, nullptr);
  if (m_foreImage) {
    PlaceRect(m_foreImage->m_placement, bw, bh, m_foreImage->m_bound, area,
              &m_foreImage->m_bound, nullptr);
  }
  // An empty skin rectangle stays empty, which DrawBackground takes as filling the client area.
  if (m_skinElement && !RectEmpty(m_skinElement->bound)) {
    PlaceRect(kPlaceFixed, bw, bh, m_skinElement->bound, area, &m_skinElement->bound, nullptr);
  }
}

namespace {
// Whether SetRect and RecalcLayout place the component again in its parent:
// unless it is anchored on both axes without being a client component.
bool NeedsReplacing(DWORD align) {
  const bool horizontal = (align & (kPlaceAnchorLeft | kPlaceAnchorRight)) != 0;
  const bool vertical = (align & (kPlaceAnchorTop | kPlaceAnchorBottom)) != 0;
  // An align of left and top gives false, left alone gives true, and the client flag gives true in
  // any combination.
  return !(horizontal && vertical && !(align & kPlaceClient));
}
}  // namespace

void CQVEComponent::SetRect(const RECT& r) {
  if (r == m_rect) return;
  RECT old;
  // Read before m_rect changes; both the content layout and the notification need the former
  // place.
  GetWindowRect(&old);
  if (m_align & kPlaceClient) {
    m_rect = r;
  } else {
    // Moving an edge by hand releases the dock on that edge only. Dragging the right edge of a
    // component docked left keeps it docked left.
    if (r.left != m_rect.left) m_align &= ~kPlaceDockLeft;
    if (r.top != m_rect.top) m_align &= ~kPlaceDockTop;
    if (r.right != m_rect.right) m_align &= ~kPlaceDockRight;
    if (r.bottom != m_rect.bottom) m_align &= ~kPlaceDockBottom;
    m_rect = r;
    m_bound = r;
  }
  RecalcClientRect();
  LayoutContent(m_rect, old.left, old.top, RectWidth(old), RectHeight(old));
  PlaceAgainInParent();
  // Last, because placing the component again may still have altered the rectangle that is
  // reported.
  NotifyPositionChange(old);
}

void CQVEComponent::SetAlign(DWORD flags) {
  if (flags == m_align) return;
  const bool dockChanged = ((flags ^ m_align) & kPlaceDockMask) != 0;
  CQVEComponent* parent = GetParentComponent();
  if (dockChanged && parent) {
    // The parent is told while m_align still holds the old dock side, so it can compare the two.
    // Other changes of alignment are stored and take effect at the next layout.
    parent->OnChildDockChanged(flags & kPlaceDockMask, this);
    m_align = flags;
    RecalcLayout();
    return;
  }
  m_align = flags;
}

void CQVEComponent::RecalcLayout() {
  RECT now;
  GetWindowRect(&now);
  LayoutContent(m_rect, now.left, now.top, RectWidth(now), RectHeight(now));
  PlaceAgainInParent();
}

void CQVEComponent::PlaceAgainInParent() {
  RECT area;
  int dx, dy;
  if (NeedsReplacing(m_align) && GetParentArea(&area, &dx, &dy)) {
    SIZE size;
    // The area's own size is passed as the base size too, which says that the parent has not been
    // resized. Null margins keep a docked component where it is.
    LayoutInParent(&size, area, dx, dy, RectWidth(area), RectHeight(area), nullptr);
  }
}

BOOL CQVEComponent::Invalidate(const RECT* part) {
  IQVEComponentHost* host = GetHost();
  if (!host || !host->GetHwnd()) return FALSE;
  RECT rect;
  if (part) {
    RECT outer;
    GetWindowRect(&outer);
    // A partial area is given in the component's coordinates, and the host wants window
    // coordinates.
    rect = MoveRect(*part, outer.left, outer.top);
  } else {
    GetWindowRect(&rect);
  }
  return host->InvalidateComponentArea(rect);
}

// ---- State ----

void CQVEComponent::SetVisible(BOOL visible, BOOL repaint) {
  // The negations compare truth values, since a BOOL may hold any nonzero number. An unchanged
  // state returns without layout or repaint.
  if (!visible == !IsVisible()) return;
  if (visible) {
    // The state bit and the style bit move together, because CreateEx derives the state from the
    // style again.
    m_state |= kCompVisible;
    m_style |= kStyleVisible;
  } else {
    m_state &= ~kCompVisible;
    m_style &= ~kStyleVisible;
  }
  NotifyAccessible();
  // Showing or hiding a docked component changes the room its siblings have, so the parent or host
  // lays all of them out, and the repaint covers the parent instead of this component.
  if ((m_align & kPlaceDockMask) && m_parent) {
    if (CQVEComponent* parent = GetParentComponent()) {
      parent->RecalcLayout();
      if (repaint) parent->Invalidate();
    } else if (IQVEComponentHost* host = GetParentHost()) {
      if (HWND hwnd = host->GetHwnd()) {
        RECT window;
        ::GetWindowRect(hwnd, &window);
        host->LayoutComponents(RectWidth(window), RectHeight(window));
      }
      if (repaint) host->Redraw();
    }
    return;
  }
  if (repaint) Invalidate();
}

void CQVEComponent::SetEnable(BOOL enabled) {
  if (!enabled == !IsEnabled()) return;
  // Only the flag changes; no repaint is requested, so the caller has to ask for the disabled
  // look.
  if (enabled) {
    m_state |= kCompEnabled;
  } else {
    m_state &= ~kCompEnabled;
  }
  NotifyAccessible();
}

void CQVEComponent::SetHover(BOOL hover, BOOL repaint) {
  // A component without the hover style ignores the call, and so keeps no hover state that would
  // have to be undone.
  if (!(m_style & kStyleHover) || !hover == !IsHover()) return;
  if (hover) {
    m_state |= kCompHover;
  } else {
    m_state &= ~kCompHover;
  }
  if (m_state & kCompHandCursor) {
    if (hover) {
      m_hoverCursor = LoadCursorW(nullptr, IDC_HAND);
      // The cursor in use is kept for the way out. Leaving restores it when this component had put
      // up the hand, which m_hoverCursor shows.
      m_savedCursor = ::SetCursor(m_hoverCursor);
    } else if (m_hoverCursor) {
      ::SetCursor(m_savedCursor);
      m_hoverCursor = nullptr;
      m_savedCursor = nullptr;
    }
  }
  if (repaint) Invalidate();
}

void CQVEComponent::SetPushed(BOOL pushed) {
  // The style bit is a precondition: without it the call does nothing, with no sign to the caller.
  if (!(m_style & kStylePushed) || !pushed == !IsPushed()) return;
  if (pushed) {
    m_state |= kCompPushed;
  } else {
    m_state &= ~kCompPushed;
  }
  Invalidate();
  NotifyAccessible();
}

void CQVEComponent::SetChecked(BOOL checked) {
  if (!(m_style & kStyleChecked) || !checked == !IsChecked()) return;
  if (checked) {
    // Both bits are set together, so a checked component also counts as pressed, and OnMouseLeave
    // leaves that alone.
    m_state |= kCompPressed | kCompChecked;
  } else {
    m_state &= ~(kCompPressed | kCompChecked);
  }
  Invalidate();
  NotifyAccessible();
}

void CQVEComponent::SetCapture(BOOL capture) {
  IQVEComponentHost* host = GetHost();
  if (capture) {
    HWND hwnd = host ? host->GetHwnd() : nullptr;
    if (!hwnd) return;
    ::SetCapture(hwnd);
    host->SetCaptureComponent(this);
    return;
  }
  // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once, so the host no longer
  // finds a captured component during that message.
  if (host) host->SetCaptureComponent(nullptr);
  ReleaseCapture();
}

void CQVEComponent::SetFocus() {
  if ((m_style & kStyleNoFocus) || IsFocused()) return;
  IQVEComponentHost* host = GetHost();
  HWND hwnd = host ? host->GetHwnd() : nullptr;
  if (!hwnd) return;
  // Recorded before the window takes focus, because WM_SETFOCUS is sent inside that call and its
  // handler can already see which component is meant.
  host->SetFocusComponent(this);
  ::SetFocus(hwnd);
}

BOOL CQVEComponent::IsFocused() const {
  IQVEComponentHost* host = GetHost();
  return host && host->GetFocusComponent() == this;
}

UINT_PTR CQVEComponent::SetTimer(UINT elapseMs) {
  IQVEComponentHost* host = GetHost();
  // The timer belongs to the host and is tied to this component. 0 means that there is no host
  // yet, so a timer cannot be started before the component is attached.
  return host ? host->SetComponentTimer(this, elapseMs) : 0;
}

BOOL CQVEComponent::KillTimer() {
  IQVEComponentHost* host = GetHost();
  return host ? host->KillComponentTimer(this) : FALSE;
}

BOOL CQVEComponent::SetFont(std::unique_ptr<CFont> font) {
  // A refused font is freed when the parameter goes out of scope, since the caller has handed it
  // over.
  if (!font || !font->GetSafeHandle()) return FALSE;
  m_font.Own(std::move(font));
  m_state &= ~kCompParentFont;
  return TRUE;
}

BOOL CQVEComponent::SetFont(CFont* font) {
  if (!font || !font->GetSafeHandle() || font == m_font.Get()) return FALSE;
  // An owned font is dropped before the shared one is taken. The caller keeps ownership of a
  // shared font, which must therefore live as long as it is in use here.
  m_font.Reset();
  m_font.Share(font);
  bool parentFont = false;
  if (CQVEComponent* parent = GetParentComponent()) {
    parentFont = parent->GetFont() == font;
  } else if (HWND hwnd = GetOwnerHwnd()) {
    parentFont = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0)) ==
                 static_cast<HFONT>(*font);
  }
  // Notes that the font is the one the parent component, or for a top component the window, uses
  // itself.
  if (parentFont) m_state |= kCompParentFont;
  return TRUE;
}

void CQVEComponent::SetSkinElement(CQVESkinElement* element, int variant) {
  m_skinElement = SharedRef<CQVESkinElement>(element);
  m_skinVariant = variant;
}

CFont* CQVEComponent::GetFont() { return m_font.Get(); }

// ---- Creation ----

BOOL CQVEComponent::CreateChild(LPCWSTR text, DWORD style, DWORD align, const RECT& rect,
                                CObject* parent, int id, void* param) {
  return CreateEx(text, style | kStyleChild, align, rect, parent, id, param);
}

BOOL CQVEComponent::Create(LPCWSTR text, CObject* parent, void* param) {
  // Creates the component from what its members already hold, so style, alignment, bound and id
  // must have been set. A style of 0 is replaced by kStyleChild.
  return CreateEx(text, m_style ? m_style : kStyleChild, m_align, m_bound, parent, m_id, param);
}

BOOL CQVEComponent::CreateAs(LPCWSTR text, CObject* parent, void* param) {
  const DWORD style = m_style ? m_style : kStyleChild;
  return CreateEx(text, parent ? style | kStyleChild : style, m_align, m_bound, parent, m_id,
                  param);
}

BOOL CQVEComponent::PreCreate(CREATESTRUCTW&) { return TRUE; }

BOOL CQVEComponent::CreateEx(LPCWSTR text, DWORD style, DWORD align, const RECT& rect,
                             CObject* parent, int id, void* param) {
  m_id = id;
  CREATESTRUCTW cs;
  cs.lpCreateParams = param;
  cs.hInstance = AfxGetInstanceHandle();
  cs.hMenu = nullptr;
  cs.cy = RectHeight(rect);
  cs.cx = RectWidth(rect);
  cs.y = rect.top;
  cs.x = rect.left;
  cs.style = static_cast<LONG>(style);
  cs.lpszName = text;
  cs.lpszClass = nullptr;
  // The alignment travels in the extended style, so that PreCreate can change it along with the
  // style and the rectangle. The members are read back from this record, not from the arguments.
  cs.dwExStyle = align;
  auto* parentComponent = dynamic_cast<CQVEComponent*>(parent);
  auto* parentHost = dynamic_cast<IQVEComponentHost*>(parent);
  if (parentComponent) cs.hwndParent = parentComponent->GetOwnerHwnd();
  if (parentHost) cs.hwndParent = parentHost->GetHwnd();
  // A refusal comes before the component is linked to a parent, so there is nothing to undo except
  // the id.
  if (!PreCreate(cs)) return FALSE;

  m_style = static_cast<DWORD>(cs.style);
  m_align = cs.dwExStyle;
  m_bound = RECT{cs.x, cs.y, cs.x + cs.cx, cs.y + cs.cy};
  if (text) SetText(text);
  if (m_style & kStyleVisible) {
    m_state |= kCompVisible;
  } else {
    m_state &= ~kCompVisible;
  }
  if (m_style & kStyleDisabled) {
    m_state &= ~kCompEnabled;
  } else {
    m_state |= kCompEnabled;
  }

  if (parentComponent) {
    // A component that already has a parent is not registered a second time.
    if (!m_parent) parentComponent->AddChild(this, TRUE);
    RECT area;
    int dx, dy;
    if (GetParentArea(&area, &dx, &dy)) {
      SIZE size;
      LayoutInParent(&size, area, dx, dy, RectWidth(area), RectHeight(area), nullptr);
    }
    // A font set before creation is kept; the parent's is a fallback. This follows the layout, so
    // WM_CREATE finds both a final rectangle and a font.
    if (!m_font.Get()) SetFont(parentComponent->GetFont());
  } else if (parentHost) {
    if (!m_parent) parentHost->AdoptComponent(this);
    RECT area = parentHost->GetPlacementArea(this);
    SIZE size;
    LayoutInParent(&size, area, 0, 0, RectWidth(area), RectHeight(area), nullptr);
    if (!m_font.Get()) {
      SetFont(parentHost->GetFont());
      m_state |= kCompParentFont;
    }
  }
  if (m_tip.Style()) {
    if (CWnd* owner = GetOwnerWindow()) owner->EnableToolTips(TRUE);
  }
  cs.x = m_rect.left;
  cs.y = m_rect.top;
  cs.cx = RectWidth(m_rect);
  cs.cy = RectHeight(m_rect);
  LRESULT result = 0;
  // Any nonzero result refuses creation. The component is then still linked to its parent and
  // leaves it when it is destroyed.
  if (OnMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs), &result, FALSE) && result) {
    return FALSE;
  }
  m_self = this;
  return TRUE;
}

// ---- Hit testing and draw state ----

CQVEComponent* CQVEComponent::HitTest(POINT point, BOOL ignoreEnabled, BOOL ignoreVisible) {
  // The point is in the component's own coordinates, which is why the rectangle is moved to the
  // origin.
  if ((IsVisible() || ignoreVisible) && (IsEnabled() || ignoreEnabled) &&
      PointInRect(AtOrigin(m_rect), point.x, point.y)) {
    return this;
  }
  return nullptr;
}

DWORD CQVEComponent::GetDrawState() {
  const DWORD states = m_style & kStyleStateMask;
  const DWORD types = m_style & kStyleTypeMask;
  DWORD result;
  if ((types & kStylePushed) && IsPushed()) {
    // Each look needs its style bit as well as the state. Later tests override earlier ones, so
    // disabled beats pressed and pressed beats hover; without kStyleDisable a disabled component
    // keeps its ordinary look.
    DWORD a = (states & kStyleHover) && IsHover() ? SKIN_STATE_HOVER : SKIN_STATE_NORMAL;
    if ((states & kStylePress) && IsPressed()) a = SKIN_STATE_PRESS;
    result = a | SKIN_STATE_PUSHED;
    if ((states & kStyleDisable) && !IsEnabled()) result = SKIN_STATE_DISABLE | SKIN_STATE_PUSHED;
    return result;
  }
  result = SKIN_STATE_NORMAL;
  if ((states & kStyleHover) && IsHover()) result = SKIN_STATE_HOVER;
  if ((states & kStylePress) && IsPressed()) result = SKIN_STATE_PRESS;
  if ((states & kStyleDisable) && !IsEnabled()) result = SKIN_STATE_DISABLE;
  // Checked shuts out zoomed, and a pushed component has returned above, so at most one type bit
  // is added.
  if ((types & kStyleChecked) && IsChecked()) {
    result |= SKIN_STATE_CHECKED;
  } else if (types & kStyleZoomed) {
    HWND hwnd = GetOwnerHwnd();
    if (hwnd && IsZoomed(hwnd)) result |= SKIN_STATE_ZOOMED;
  }
  return result;
}

// ---- Painting ----

int CQVEComponent::Paint(CDC* dc, const ComponentPaint* paint) {
  if (!IsVisible() || !dc || !dc->GetSafeHdc() || !paint) return 0;
  const HDC hdc = dc->GetSafeHdc();
  RECT outer;
  GetWindowRect(&outer);
  // Regions are in device coordinates: the component's corner is where the
  // DC's origin lies on its surface.
  const POINT origin = dc->GetViewportOrg();
  const RECT device{origin.x, origin.y, origin.x + RectWidth(outer), origin.y + RectHeight(outer)};

  SavedClipRegion savedClip(hdc);
  HRGN shape = CreateCornerRegion(m_rgnStyle, device.left, device.top, device.right,
                                  device.bottom, m_rgnRadius);
  // Intersects with the clip already in force, so rounded corners cannot widen what the caller
  // allowed. GDI copies the region, which is why it can be deleted right after.
  ExtSelectClipRgn(hdc, shape, RGN_AND);
  DeleteObject(shape);

  if (!(m_state & kCompTransparent)) {
    IQVEComponentHost* host = GetHost();
    if (host && host->GetBackColor() != CLR_NONE) {
      dc->FillSolidRect(&m_clientRect, host->GetBackColor());
    }
  }

  const DWORD state = GetDrawState();
  CFont* font = GetFont();
  CFont* previousFont = font ? dc->SelectObject(font) : nullptr;
  const int previousMode = dc->SetBkMode(TRANSPARENT);
  COLORREF color;
  // A type bit decides first, so a state that has one takes m_selectedColor even if it also says
  // disabled.
  if (state & SKIN_TYPE_MASK) {
    color = m_selectedColor;
  } else if (state & SKIN_STATE_HOVER) {
    color = m_hotColor;
  } else if (state & SKIN_STATE_PRESS) {
    color = m_selectedColor;
  } else if (state & SKIN_STATE_DISABLE) {
    color = m_disableColor;
  } else {
    color = m_textColor;
  }
  // CLR_NONE means that the component has no colour of its own, and the DC's colour is neither
  // changed nor restored.
  const COLORREF previousColor = color != CLR_NONE ? dc->SetTextColor(color) : CLR_NONE;

  int result;
  {
    CRgn inner;
    if (m_border.type != 0) DrawBorder(dc, device, &inner);
    // From here the origin is the client area's corner. The block ends the object, and with it the
    // shift, before the colour, mode and font are put back.
    CWindowlessDC content(dc, m_clientRect.left, m_clientRect.top);
    // Keeps the content off the border. The region is in device coordinates, so the shifted origin
    // does not affect it.
    if (inner.GetSafeHandle()) ExtSelectClipRgn(hdc, inner, RGN_AND);
    const RECT contentPaint = MoveRect(paint->rect, -m_clientRect.left, -m_clientRect.top);
    bool exchange = (m_state & kCompExchangeAll) != 0;
    // The press and hover flags reverse the usual order, whichever it is: with kCompExchangeAll
    // set as well, pressing brings the background first again. Both at once still reverse it once.
    if ((IsPressed() && (m_state & kCompExchangePress)) ||
        (IsHover() && (m_state & kCompExchangeHover))) {
      exchange = !exchange;
    }
    if (!exchange) {
      DrawBackground(&content, state, contentPaint);
      result = DrawContent(&content, state, contentPaint);
    } else {
      result = DrawContent(&content, state, contentPaint);
      DrawBackground(&content, state, contentPaint);
    }
  }

  if (color != CLR_NONE) dc->SetTextColor(previousColor);
  dc->SetBkMode(previousMode);
  if (previousFont) dc->SelectObject(previousFont);
  return result;
}

void CQVEComponent::DrawBorder(CDC* dc, const RECT& rect, CRgn* inner) {
  HRGN shape = BorderShape(m_border.cornerStyle, m_border.radius, rect);
  const RECT& t = m_border.thickness;
  // With no thickness there is no edge to fill, but the shape still becomes the clip, so rounded
  // corners apply to the content.
  if (t.left == 0 && t.top == 0 && t.right == 0 && t.bottom == 0) {
    inner->Attach(shape);
    return;
  }
  HRGN edge = CreateRectRgn(0, 0, 0, 0);
  // Each shift uncovers the strip on one side, and together they make an edge with its own width
  // on each side.
  AddUncovered(edge, shape, t.left, 0);
  AddUncovered(edge, shape, 0, t.top);
  AddUncovered(edge, shape, -t.right, 0);
  AddUncovered(edge, shape, 0, -t.bottom);
  HRGN light = CreateRectRgn(0, 0, 0, 0);
  HRGN shadow = CreateRectRgn(0, 0, 0, 0);
  if (m_border.type == 2) {
    // Shifts one pixel further than the edge and takes the edge away again. For a thickness of 2,
    // the strip 0 to 3 less 0 to 2 leaves the line from 2 to 3.
    AddUncovered(light, shape, t.left + 1, 0);
    AddUncovered(light, shape, 0, t.top + 1);
    CombineRgn(light, light, edge, RGN_DIFF);
    AddUncovered(shadow, shape, -(t.right + 1), 0);
    AddUncovered(shadow, shape, 0, -(t.bottom + 1));
    CombineRgn(shadow, shadow, edge, RGN_DIFF);
  }
  // The fills take logical coordinates; the regions are device ones.
  const POINT origin = dc->GetViewportOrg();
  const RECT logical = MoveRect(rect, -origin.x, -origin.y);
  DrawColorFill(edge, m_border.colors[0], dc, logical);
  if (m_border.type == 2) {
    DrawColorFill(light, m_border.colors[1], dc, logical);
    DrawColorFill(shadow, m_border.colors[2], dc, logical);
  }
  CombineRgn(shape, shape, edge, RGN_DIFF);
  CombineRgn(shape, shape, light, RGN_DIFF);
  CombineRgn(shape, shape, shadow, RGN_DIFF);
  DeleteObject(edge);
  DeleteObject(light);
  DeleteObject(shadow);
  // What is left inside the border passes to the caller's CRgn, which frees it, so it must not be
  // deleted here.
  inner->Attach(shape);
}

int CQVEComponent::DrawBackground(CDC* dc, DWORD state, const RECT&) {
  if (!m_skinElement || RectEmpty(m_clientRect)) return 0;
  // The content DC's origin is the client rect's top left already.
  const RECT target =
      RectEmpty(m_skinElement->bound) ? AtOrigin(m_clientRect) : m_skinElement->bound;
  return DrawSkinElement(m_skinElement.get(), state, dc, 0, target, nullptr);
}

HRGN CQVEComponent::GetForeImageRegion(CDC*, DWORD, const RECT&) { return nullptr; }

int CQVEComponent::DrawForeImage(CDC* dc, DWORD state, const RECT&) {
  if (!m_foreImage) return 0;
  const POINT origin = dc->GetViewportOrg();
  // A derived class can shape the image by returning a region, which gets the image's place in
  // device coordinates. Null falls back to the region of the image itself, and either one is
  // deleted here.
  HRGN clip = GetForeImageRegion(dc, state, MoveRect(m_foreImage->m_bound, origin.x, origin.y));
  if (!clip) clip = GetFrameImageRegion(m_foreImage, -origin.x, -origin.y);
  const int result = DrawFrameImage(clip, m_foreImage, dc, state, m_foreImage->m_bound, 0, 0);
  if (clip) DeleteObject(clip);
  return result;
}

int CQVEComponent::DrawText(CDC* dc, DWORD, const RECT&) {
  if (m_text.empty() || RectEmpty(m_textRect)) return 0;
  RECT rect = m_textRect;
  UINT format = m_textFormat;
  const bool shadow = (format & kTextShadow) != 0;
  // Wrapped text takes its own path, with DT_WORDBREAK and the shadow bit removed. The shadow bit
  // belongs to these components and is stripped before a format reaches the system's text
  // functions.
  if (format & DT_WORDBREAK) {
    return DrawMutilineText(dc, m_text, rect, (format & ~DT_WORDBREAK) & ~kTextShadow,
                            m_lineIndent, dc->GetTextColor(), shadow ? 0 : CLR_NONE);
  }
  // The system honours DT_VCENTER and DT_BOTTOM for single-line text alone, so several lines are
  // measured and moved here. Text 40 high in an area of 100 starts 30 lower when centred and 60
  // lower at the bottom; text too tall for the area starts at the top.
  if (!(format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM))) {
    // A copy, since DT_CALCRECT overwrites the rectangle it is given.
    RECT measure = rect;
    const int height = dc->DrawText(m_text, &measure, (format & ~kTextShadow) | DT_CALCRECT);
    if (height < RectHeight(rect)) {
      if (format & DT_VCENTER) {
        rect.top += (RectHeight(rect) - height) / 2;
      } else {
        rect.top = rect.bottom - height;
      }
    }
  }
  if (!shadow) return dc->DrawText(m_text, &rect, format);
  return DrawShadowText(dc->GetSafeHdc(), m_text.c_str(), static_cast<UINT>(m_text.size()), &rect,
                        format & ~kTextShadow, dc->GetTextColor(), 0, 1, 1);
}

int CQVEComponent::DrawContent(CDC* dc, DWORD state, const RECT& paint) {
  DrawForeImage(dc, state, paint);
  DrawText(dc, state, paint);
  return 1;
}

// ---- Mouse and commands ----

void CQVEComponent::OnLButtonDown(int, int) {
  SetFocus();
  // Tested before the held flag is set, so capture is taken for the first button that goes down
  // and not again for another.
  if (!(m_state & kCompButtonsHeld)) SetCapture(TRUE);
  m_state &= ~kCompDoubleClick;
  m_state |= kCompLButtonHeld;
  if ((m_style & kStylePress) && !IsPressed()) {
    m_state |= kCompPressed;
    Invalidate();
  }
}

void CQVEComponent::OnLButtonUp(WPARAM keys, int x, int y) {
  // Ignores a release whose press went elsewhere, for example one dragged in from another
  // component.
  if (!(m_state & kCompButtonsHeld)) return;
  m_state &= ~kCompLButtonHeld;
  // Capture stays while another button is down, so that its release still arrives.
  if (!(m_state & kCompOtherButtonsHeld)) SetCapture(FALSE);
  // Worked out before the double-click flag is cleared. A click needs the press style and a
  // release inside the component, so dragging off before letting go cancels it.
  const bool click = !(m_state & kCompDoubleClick) && (m_style & kStylePress) &&
                     PointInRect(AtOrigin(m_rect), x, y);
  m_state &= ~kCompDoubleClick;
  if ((m_style & kStylePress) && IsPressed()) {
    m_state &= ~kCompPressed;
    Invalidate();
  }
  // Runs last, when flags and capture are settled, and nothing here touches the component after
  // its handler has run.
  if (click) OnClicked(keys, x, y);
}

void CQVEComponent::OnLButtonDblClk(WPARAM keys, int x, int y) {
  SetCapture(TRUE);
  m_state |= kCompLButtonHeld;
  if (m_style & kStyleDoubleClick) OnDoubleClicked(keys, x, y);
  // Makes the release that follows no second click. The sequence is press, release with a click,
  // double click, release without one.
  m_state |= kCompDoubleClick;
}

void CQVEComponent::OnMouseLeave() {
  bool changed = false;
  if (IsHover()) {
    SetHover(FALSE, FALSE);
    changed = true;
  }
  // Drops the pressed look but not the held flag, so coming back and releasing inside still counts
  // as a click. Pushed and checked components keep their look.
  if (IsPressed() && !(m_state & (kCompPushed | kCompChecked))) {
    m_state &= ~kCompPressed;
    changed = true;
  }
  if (changed) Invalidate();
}

LRESULT CQVEComponent::SendCommand(WPARAM wParam, ComponentNotify* record) {
  const LPARAM lParam = reinterpret_cast<LPARAM>(record);
  if (CQVEComponent* parent = GetParentComponent()) {
    LRESULT result = 0;
    // A nonzero answer ends the delivery; 0 hands the command back to the component as
    // OCM_COMMAND. The record is a local of the caller, so a receiver must copy what it wants to
    // keep.
    if (parent->OnMessage(WM_COMMAND, wParam, lParam, &result, FALSE) && result) return result;
  } else if (GetParentHost()) {
    if (HWND hwnd = GetOwnerHwnd()) {
      if (LRESULT result = SendMessageW(hwnd, WM_COMMAND, wParam, lParam)) return result;
    }
  }
  LRESULT result = 0;
  return OnMessage(OCM_COMMAND, wParam, lParam, &result, FALSE) ? result : 0;
}

LRESULT CQVEComponent::OnClicked(WPARAM, int x, int y) {
  if (m_style & kStylePushed) {
    // A member of a group does not flip itself, but its command is still sent below. Other
    // components change before the command, so its handler sees the new state.
    if (!(m_state & kCompGroup)) {
      m_state ^= kCompPushed;
      Invalidate();
      NotifyAccessible();
    }
  } else if (m_style & kStyleChecked) {
    SetChecked(!IsChecked());
  }
  // Ids from 0xF000 to 0xFEFF are treated as system commands and posted to the window, with no
  // WM_COMMAND. Posting lets the click finish before, say, a close destroys the window.
  if (m_id >= 0xF000 && m_id <= 0xFEFF) {
    WPARAM command = static_cast<WPARAM>(m_id);
    HWND hwnd = GetOwnerHwnd();
    // One button serves both ways: on a maximized window it restores.
    if (command == SC_MAXIMIZE && hwnd && IsZoomed(hwnd)) command = SC_RESTORE;
    return PostToWindow(WM_SYSCOMMAND, command, 0);
  }
  if (!m_parent) return 0;
  ComponentNotify record{this, m_id, 0, x, y};
  return SendCommand(LOWORD(static_cast<DWORD>(m_id)), &record);
}

LRESULT CQVEComponent::OnDoubleClicked(WPARAM, int x, int y) {
  if (!m_parent) return 0;
  ComponentNotify record{this, m_id, 5, x, y};
  // The 5 in the high word sets this apart from a click, which sends 0 there.
  return SendCommand(MAKEWPARAM(LOWORD(static_cast<DWORD>(m_id)), 5), &record);
}

INT_PTR CQVEComponent::OnToolHitTest(POINT, TOOLINFOW* info) {
  if (m_tip.title.text.empty()) return -1;
  // A smaller structure is left alone, but the id is still returned, so the caller learns that
  // there is a tip.
  if (info && info->cbSize >= 44) {
    info->uId = reinterpret_cast<UINT_PTR>(this);
    GetWindowRect(&info->rect);
    info->hinst = AfxGetResourceHandle();
    // Points into m_tip without copying, so it is good until the tip's text changes or the
    // component goes.
    info->lpszText = m_tip.title.text.data();
    info->lParam = reinterpret_cast<LPARAM>(this);
    if (m_tip.Style()) {
      const DWORD flags = m_tip.Style()->styleFlags;
      if (flags & 0x80000000u) info->uFlags |= 0x80000000u;
      if (flags & 0x2) info->uFlags |= TTF_CENTERTIP;
    }
  }
  return m_id;
}

BOOL CQVEComponent::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                              BOOL prePass) {
  *result = 0;
  if (prePass) return FALSE;
  // Decoded for the mouse cases below; for WM_CREATE and WM_PAINT lParam is a pointer and these
  // two values mean nothing.
  const int x = GET_X_LPARAM(lParam);
  const int y = GET_Y_LPARAM(lParam);
  switch (message) {
    case WM_CREATE:
      // The result stays 0, which CreateEx reads as consent.
      return TRUE;
    case WM_PAINT:
      *result = Paint(reinterpret_cast<CDC*>(wParam), reinterpret_cast<const ComponentPaint*>(lParam));
      return TRUE;
    case WM_MOUSEMOVE:
    case WM_MOUSEHOVER:
      return TRUE;
    case WM_LBUTTONDOWN:
      OnLButtonDown(x, y);
      *result = 1;
      return TRUE;
    case WM_LBUTTONUP:
      OnLButtonUp(wParam, x, y);
      *result = 1;
      return TRUE;
    case WM_LBUTTONDBLCLK:
      OnLButtonDblClk(wParam, x, y);
      *result = 1;
      return TRUE;
    case CM_MOUSEENTER:
      SetHover(TRUE, TRUE);
      return TRUE;
    case WM_MOUSELEAVE:
      OnMouseLeave();
      return TRUE;
    default:
      // Covers OCM_COMMAND and WM_WINDOWPOSCHANGED too, so an unanswered command ends as 0 and a
      // change of position is ignored unless a derived class handles it.
      return FALSE;
  }
}
