/*
 * Implements a tab that handles its close button itself instead of leaving it to the toolbar.
 * HitTest answers with the tab even over the close button, so OnMessage checks OnCloseButton and
 * forwards mouse messages in the close button's own coordinates. The close button's command comes
 * back as WM_COMMAND and leads to RequestClose, which posts the tab's id to the toolbar. The tab
 * owns m_closeButton, and AddChild, RemoveChild and CopyCloseButton keep that pointer current.
 * CopyButtonLook gives a button the look of a template.
 */
#include "components/toolbar_button.h"

#include <memory>

#include "components/component_host.h"
#include "components/placement.h"
#include "skin/font_copy.h"
#include "skin/frame_image.h"
#include "skin/skin_element.h"

IMPLEMENT_DYNCREATE(CQVEToolbarButton, CQVEButton)

namespace {
RECT AtOrigin(const RECT& r) { return RECT{0, 0, RectWidth(r), RectHeight(r)}; }
}  // namespace

void CopyButtonLook(const CQVEComponent& source, CQVEComponent& target) {
  constexpr DWORD kCopiedState = kCompTransparent | kCompVisible | kCompEnabled | kCompGroup |
                                 kCompHitTest | kCompExchangeAll | kCompExchangeHover |
                                 kCompExchangePress;
  target.m_align = source.m_align;
  // The copied bits are cleared first, so a bit that is off in the source also goes off in the
  // target, while the target's other state bits stay.
  target.m_state = (target.m_state & ~kCopiedState) | (source.m_state & kCopiedState);
  // Creation takes visibility and the enabled state from the style word.
  target.m_style = (target.m_style & ~(0xFFu | kStyleVisible | kStyleDisabled)) |
                   (source.m_style & 0xFFu) | (source.IsVisible() ? kStyleVisible : 0) |
                   (source.IsEnabled() ? 0 : kStyleDisabled);
  target.m_rgnStyle = source.m_rgnStyle;
  target.m_rgnRadius = source.m_rgnRadius;
  target.SetSkinElement(source.m_skinElement.get(), 0);
  if (source.m_foreImage) {
    // The target gets an image of its own, because SetForeImage takes over the released pointer
    // and the source keeps its image.
    auto image = std::make_unique<CQVEFrameImage>();
    DuplicateFrameImage(*source.m_foreImage, *image);
    target.SetForeImage(image.release());
  }
  if (source.m_font.Get()) target.SetFont(CopyFont(*source.m_font.Get()));
  target.m_textAlign = source.m_textAlign;
  target.m_textFormat = source.m_textFormat;
  target.m_textRect = source.m_textRect;
  for (auto color : {&CQVEComponent::m_textColor, &CQVEComponent::m_hotColor,
                     &CQVEComponent::m_selectedColor, &CQVEComponent::m_disableColor}) {
    // CLR_NONE marks a colour the source does not set; the target then keeps its own.
    if (source.*color != CLR_NONE) target.*color = source.*color;
  }
  target.m_tip.title.text = source.m_tip.title.text;
}

CQVEToolbarButton::~CQVEToolbarButton() {
  CQVEButton* close = m_closeButton;
  // Cleared before the delete, so that code reached while the close button is being destroyed
  // finds no pointer to it.
  m_closeButton = nullptr;
  delete close;
}

bool CQVEToolbarButton::AttachesFromFrame(const CQVEComponent*) const { return false; }

int CQVEToolbarButton::GetChildCount() const { return m_closable && m_closeButton ? 1 : 0; }

void CQVEToolbarButton::AddChild(CQVEComponent* child, BOOL registerChild) {
  // A new button replaces and frees the previous close button. Adding the same one again must skip
  // this, or it would be deleted while still in use.
  if (m_closable && child && child->IsKindOf(RUNTIME_CLASS(CQVEButton)) && child != m_closeButton) {
    delete m_closeButton;
    m_closeButton = static_cast<CQVEButton*>(child);
  }
  CQVEButton::AddChild(child, registerChild);
}

bool CQVEToolbarButton::KeepsFrameChild(const CQVEComponent* child) const {
  return m_closable && child && child->IsKindOf(RUNTIME_CLASS(CQVEButton));
}

void CQVEToolbarButton::RemoveChild(CQVEComponent* child) {
  // Only forgets the close button; freeing it is then up to the caller.
  if (child && child == m_closeButton) m_closeButton = nullptr;
  CQVEButton::RemoveChild(child);
}

void CQVEToolbarButton::CopyCloseButton(const CQVEButton* source) {
  if (!m_closable) return;
  if (!source) {
    delete m_closeButton;
    m_closeButton = nullptr;
    return;
  }
  if (!m_closeButton) {
    auto close = std::make_unique<CQVEButton>();
    // Since the tab is closable, AddChild stores the button in m_closeButton. That makes the tab
    // its owner, so the release follows, and makes the dereference below valid.
    AddChild(close.get(), FALSE);
    close.release();
  }
  CQVEButton& close = *m_closeButton;
  close.m_id = source->m_id;
  close.SetAlign(source->m_align);
  close.m_bound = source->m_bound;
  CopyButtonLook(*source, close);
  close.SetVisible(source->IsVisible());
}

void CQVEToolbarButton::LayoutContent(const RECT& rect, int ox, int oy, int bw, int bh) {
  CQVEButton::LayoutContent(rect, ox, oy, bw, bh);
  // The close button is laid out inside the tab's rectangle moved to 0,0, so its Rect() is in tab
  // coordinates: a tab at 100 to 220 offers it 0 to 120. Painting and the mouse code depend on
  // this.
  if (m_closeButton) m_closeButton->LayoutInParent(nullptr, AtOrigin(rect), ox, oy, bw, bh, nullptr);
}

CQVEComponent* CQVEToolbarButton::HitTest(POINT point, BOOL ignoreEnabled, BOOL ignoreVisible) {
  if (!(IsVisible() || ignoreVisible) || !(IsEnabled() || ignoreEnabled)) return nullptr;
  const int w = RectWidth(m_rect);
  const int h = RectHeight(m_rect);
  const int c = m_slantWidth;
  // Six points run from the bottom left over the top to the bottom right. With a width of 120, a
  // height of 30 and a slant of 20 the left edge goes (0,30), (10,15), (20,0). A left cut moves
  // the first point to (20,30), so the edge bends back below the middle and a point such as (5,28)
  // no longer hits this tab. A slant of 0 gives the plain rectangle.
  const POINT outline[] = {{m_leftCut ? c : 0, h}, {c >> 1, h >> 1}, {c, 0},
                           {w - c, 0},             {w - (c >> 1), h >> 1},
                           {m_rightCut ? w - c : w, h}};
  CRgn shape;
  shape.CreatePolygonRgn(outline, 6, ALTERNATE);
  return shape.PtInRegion(point) ? this : nullptr;
}

bool CQVEToolbarButton::OnCloseButton(int x, int y) const {
  if (!m_closable || !m_closeButton || !m_closeButton->IsVisible()) return false;
  const RECT& r = m_closeButton->Rect();
  return m_closeButton->HitTest(POINT{x - r.left, y - r.top}, FALSE, FALSE) != nullptr;
}

LRESULT CQVEToolbarButton::RequestClose() {
  const WPARAM id = LOWORD(static_cast<DWORD>(m_id));
  // Posted, so that the tab is removed once the click that asked has ended.
  if (CQVEComponent* parent = GetParentComponent()) {
    // The toolbar's message is packed into the high word and the id into the low one: id 7 gives
    // 0x03A20007. Without a parent component the message is posted directly, with the id as
    // wParam.
    return PostToWindow(WM_QVE_CALLCOMPONENT, MAKEWPARAM(id, kToolbarCloseButton),
                        reinterpret_cast<LPARAM>(parent));
  }
  return PostToWindow(kToolbarCloseButton, id, 0);
}

BOOL CQVEToolbarButton::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                  BOOL prePass) {
  *result = 0;
  if (prePass) return FALSE;
  const int x = GET_X_LPARAM(lParam);
  const int y = GET_Y_LPARAM(lParam);
  switch (message) {
    case WM_CREATE:
      if (m_closable && m_closeButton) m_closeButton->Create(nullptr, this, nullptr);
      return TRUE;
    case WM_PAINT: {
      auto* dc = reinterpret_cast<CDC*>(wParam);
      const auto* paint = reinterpret_cast<const ComponentPaint*>(lParam);
      if (!Paint(dc, paint)) return TRUE;
      // Painted after the tab, so that it lies on top.
      if (m_closeButton && m_closeButton->IsVisible()) {
        m_closeButton->PaintAt(dc, m_closeButton->Rect(), paint->rect);
      }
      *result = 1;
      return TRUE;
    }
    case WM_COMMAND:
      // Only notification code 0, a button click, asks for closing.
      if (HIWORD(wParam) != 0) break;
      *result = RequestClose();
      return TRUE;
    case WM_MOUSEMOVE:
      if (m_closeButton) {
        LRESULT ignored = 0;
        const RECT& r = m_closeButton->Rect();
        if (OnCloseButton(x, y)) {
          // The first move onto the close button is turned into an enter message and later ones
          // stay moves. Once the pointer is off it, the branch below sends the matching leave, so
          // its hover look follows the pointer within the tab.
          const UINT forward = m_closeButton->IsHover() ? WM_MOUSEMOVE : CM_MOUSEENTER;
          m_closeButton->OnMessage(forward, wParam, MakePointLParam(x - r.left, y - r.top),
                                   &ignored, FALSE);
        } else if (m_closeButton->IsHover()) {
          m_closeButton->OnMessage(WM_MOUSELEAVE, 0, 0, &ignored, FALSE);
        }
      }
      return TRUE;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      // A press or release on the close button stops here, so that it does not also act as a click
      // on the tab.
      if (OnCloseButton(x, y)) {
        const RECT& r = m_closeButton->Rect();
        m_closeButton->OnMessage(message, wParam, MakePointLParam(x - r.left, y - r.top), result,
                                 FALSE);
        *result = 1;
        return TRUE;
      }
      break;
    case WM_MOUSELEAVE:
      CQVEButton::OnMessage(message, wParam, lParam, result, prePass);
      // The pointer can leave the tab straight from the close button, with no move in between to
      // end its hover.
      if (m_closeButton && m_closeButton->IsHover()) {
        LRESULT ignored = 0;
        m_closeButton->OnMessage(WM_MOUSELEAVE, 0, 0, &ignored, FALSE);
      }
      *result = 0;
      return TRUE;
    default:
      break;
  }
  return CQVEButton::OnMessage(message, wParam, lParam, result, prePass);
}

void CQVEToolbarButton::DescribeAccessible(AccessibleNode& node) const {
  CQVEButton::DescribeAccessible(node);
  node.role = AccessibleRole::PageTab;
  // A tab reports its pushed state as selected, so the checked state set by the base class is
  // cleared.
  node.checkable = false;
  node.checked = false;
  node.selected = IsPushed() != FALSE;
}
