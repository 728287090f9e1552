#include "components/panel.h"

#include <algorithm>

#include "components/placement.h"
#include "services/xml_document.h"
#include "skin/frame_image.h"
#include "skin/skin_drawing.h"
#include "skin/skin_values.h"

IMPLEMENT_DYNCREATE(CQVEPanel, CQVEComponent)
IMPLEMENT_DYNCREATE(CQVEToolBar, CQVEPanel)

void CQVEPanel::ReadFrameAttributes(XmlDocument& doc, DWORD& stateWord) {
  CQVEComponent::ReadFrameAttributes(doc, stateWord);
  const std::u16string indent = doc.GetAttribute(u"alignindent");
  if (!indent.empty()) ParseSkinRect(indent, &m_alignIndent);
  if (SkinKeywordEquals(doc.GetAttribute(u"backdrawchild"), u"true")) m_backDrawChildren = 1;
}

namespace {

template <typename List>
bool Contains(const List& list, const CQVEComponent* child) {
  return std::find(list.begin(), list.end(), child) != list.end();
}

template <typename List>
void Erase(List& list, const CQVEComponent* child) {
  list.erase(std::remove(list.begin(), list.end(), child), list.end());
}

}  // namespace

// HitTest then finds the children but not the panel's own background, until the bit is set.
CQVEPanel::CQVEPanel() { m_state &= ~kCompHitTest; }

CQVEPanel::~CQVEPanel() {
  m_leftDock.clear();
  m_topDock.clear();
  m_rightDock.clear();
  m_bottomDock.clear();
  m_idMap.clear();
  std::vector<CQVEComponent*> children;
  // The members are emptied before any child is deleted, so a child that calls RemoveChild while
  // being destroyed cannot disturb this loop.
  children.swap(m_children);
  for (CQVEComponent* child : children) delete child;
  for (CQVEFrameImage* image : m_foreImages) delete image;
  m_foreImages.clear();
}

void CQVEPanel::SetForeImage(CQVEFrameImage* image) {
  // The panel deletes these images in its destructor, so a second entry for the same image would
  // be deleted twice.
  if (image && std::find(m_foreImages.begin(), m_foreImages.end(), image) == m_foreImages.end()) {
    m_foreImages.push_back(image);
  }
}

int CQVEPanel::GetForeImageCount() const { return static_cast<int>(m_foreImages.size()); }

CQVEFrameImage* CQVEPanel::GetForeImage(int index) const {
  // The cast turns a negative index into a huge one, so a single comparison rejects both ends.
  return static_cast<size_t>(index) < m_foreImages.size() ? m_foreImages[index] : nullptr;
}

int CQVEPanel::GetChildCount() const { return static_cast<int>(m_children.size()); }

CQVEComponent* CQVEPanel::GetChildAt(int index) const {
  return static_cast<size_t>(index) < m_children.size() ? m_children[index] : nullptr;
}

void CQVEPanel::AddChild(CQVEComponent* child, BOOL registerChild) {
  if (!child) return;
  if (!Contains(m_children, child)) {
    child->LeaveParent();
    m_children.push_back(child);
    if (child->m_align & kPlaceDockLeft) m_leftDock.push_back(child);
    if (child->m_align & kPlaceDockTop) m_topDock.push_back(child);
    if (child->m_align & kPlaceDockRight) m_rightDock.push_front(child);
    if (child->m_align & kPlaceDockBottom) m_bottomDock.push_front(child);
    if (child->m_id >= 0) m_idMap[child->m_id] = child;
  }
  CQVEComponent::AddChild(child, registerChild);
}

bool CQVEPanel::KeepsFrameChild(const CQVEComponent*) const { return true; }

void CQVEPanel::RemoveChild(CQVEComponent* child) {
  if (!child) return;
  Erase(m_children, child);
  Erase(m_leftDock, child);
  Erase(m_topDock, child);
  Erase(m_rightDock, child);
  Erase(m_bottomDock, child);
  if (child->m_id >= 0) {
    auto it = m_idMap.find(child->m_id);
    // A sibling with the same id may have taken over the entry, which then has to stay. The lookup
    // uses the current id, so it must be the one the child was added with.
    if (it != m_idMap.end() && it->second == child) m_idMap.erase(it);
  }
  CQVEComponent::RemoveChild(child);
}

// Compares the new bits with those still in m_align, so it has to run before the child's placement
// word is changed. A switch from left to top takes the child out of the left list and appends it
// to the top one.
void CQVEPanel::OnChildDockChanged(DWORD newDock, CQVEComponent* child) {
  struct Side {
    DWORD bit;
    std::deque<CQVEComponent*>* list;
    bool front;
  };
  const Side sides[] = {{kPlaceDockLeft, &m_leftDock, false},
                        {kPlaceDockTop, &m_topDock, false},
                        {kPlaceDockRight, &m_rightDock, true},
                        {kPlaceDockBottom, &m_bottomDock, true}};
  for (const Side& side : sides) {
    const bool wanted = (newDock & side.bit) != 0;
    const bool had = (child->m_align & side.bit) != 0;
    if (wanted && !had && !Contains(*side.list, child)) {
      if (side.front) {
        side.list->push_front(child);
      } else {
        side.list->push_back(child);
      }
    } else if (!wanted && had) {
      Erase(*side.list, child);
    }
  }
}

// Looks among the direct children through the map first, and then asks each child in turn.
// Negative ids mean "no id" and match nothing.
CQVEComponent* CQVEPanel::FindChild(int id) const {
  if (id < 0) return nullptr;
  auto it = m_idMap.find(id);
  if (it != m_idMap.end()) return it->second;
  for (CQVEComponent* child : m_children) {
    if (CQVEComponent* found = child->FindChild(id)) return found;
  }
  return nullptr;
}

void CQVEPanel::LayoutContent(const RECT& rect, int ox, int oy, int bw, int bh) {
  CQVEComponent::LayoutContent(rect, ox, oy, bw, bh);
  const RECT area{0, 0, RectWidth(rect), RectHeight(rect)};
  for (CQVEFrameImage* image : m_foreImages) {
    // The bound is overwritten with its placed value, so the next layout must pass the size used
    // here as its basis.
    PlaceRect(image->m_placement, bw, bh, image->m_bound, area, &image->m_bound, nullptr);
  }
  RECT margins{};
  auto layoutSide = [&](const std::deque<CQVEComponent*>& list, DWORD bit, LONG RECT::*edge,
                        LONG indent) {
    // Copied: a child's layout may change its docking.
    const std::vector<CQVEComponent*> children(list.begin(), list.end());
    bool consumed = false;
    for (CQVEComponent* child : children) {
      // An earlier sibling's layout may have moved this child to another side since the copy was
      // made.
      if (!(child->m_align & bit)) continue;
      const LONG before = margins.*edge;
      SIZE size;
      child->LayoutInParent(&size, area, ox, oy, bw, bh, &margins);
      // Only a child that used up some margin is followed by an indent, and the last indent is
      // taken back after the loop. Two children 20 wide with an indent of 5 take the margin
      // through 20, 25, 45 and 50 to a final 45.
      if (margins.*edge != before) {
        margins.*edge += indent;
        consumed = true;
      }
    }
    if (consumed) margins.*edge -= indent;
  };
  // The four sides share one set of margins, so each side sees what the earlier ones took;
  // changing the order changes which side gets the corners.
  layoutSide(m_leftDock, kPlaceDockLeft, &RECT::left, m_alignIndent.left);
  layoutSide(m_topDock, kPlaceDockTop, &RECT::top, m_alignIndent.top);
  layoutSide(m_rightDock, kPlaceDockRight, &RECT::right, m_alignIndent.right);
  layoutSide(m_bottomDock, kPlaceDockBottom, &RECT::bottom, m_alignIndent.bottom);
  // Undocked children come last because they are handed the final margins.
  const std::vector<CQVEComponent*> children = m_children;
  for (CQVEComponent* child : children) {
    if (child->m_align & kPlaceDockMask) continue;
    SIZE size;
    child->LayoutInParent(&size, area, ox, oy, bw, bh, &margins);
  }
}

CQVEComponent* CQVEPanel::HitTest(POINT point, BOOL ignoreEnabled, BOOL ignoreVisible) {
  if (!(IsVisible() || ignoreVisible) || !(IsEnabled() || ignoreEnabled)) return nullptr;
  if (!PointInRect(RECT{0, 0, RectWidth(m_rect), RectHeight(m_rect)}, point.x, point.y)) {
    return nullptr;
  }
  // Children painted later lie on top, so the search runs from the last to the first.
  for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
    RECT r;
    (*it)->GetRect(&r, TRUE);
    // Each child expects a point counted from its own corner: x 50 over a child at 30 becomes 20.
    const POINT local{point.x - r.left, point.y - r.top};
    if (CQVEComponent* hit = (*it)->HitTest(local, ignoreEnabled, ignoreVisible)) return hit;
  }
  return (m_state & kCompHitTest) ? this : nullptr;
}

int CQVEPanel::DrawForeImage(CDC* dc, DWORD state, const RECT& paint) {
  for (CQVEFrameImage* image : m_foreImages) {
    if (image->m_visible && RectsIntersect(image->m_bound, paint)) {
      DrawFrameImage(nullptr, image, dc, state, image->m_bound, 0, 0);
    }
  }
  return 1;
}

int CQVEPanel::DrawText(CDC* dc, DWORD state, const RECT& paint) {
  return CQVEComponent::DrawText(dc, state, paint);
}

int CQVEPanel::DrawContent(CDC* dc, DWORD state, const RECT& paint) {
  // The children are drawn before the base class's content here, and WM_PAINT then skips its own
  // pass over them, so they are not painted twice.
  if (m_backDrawChildren) {
    // Children are placed in the panel's rectangle, not in its client area.
    CWindowlessDC outer(dc, -m_clientRect.left, -m_clientRect.top);
    PaintChildren(&outer, MoveRect(paint, m_clientRect.left, m_clientRect.top));
  }
  return CQVEComponent::DrawContent(dc, state, paint);
}

int CQVEPanel::PaintChildren(CDC* dc, const RECT& paint) {
  // Iterates over a copy, so a child that changes the list while painting does not invalidate the
  // loop.
  const std::vector<CQVEComponent*> children = m_children;
  for (CQVEComponent* child : children) {
    if (!child->IsVisible()) continue;
    RECT r;
    child->GetRect(&r, TRUE);
    child->PaintAt(dc, r, paint);
  }
  return 1;
}

BOOL CQVEPanel::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                          BOOL prePass) {
  *result = 0;
  if (prePass) return FALSE;
  if (message == WM_CREATE) {
    const std::vector<CQVEComponent*> children = m_children;
    for (CQVEComponent* child : children) {
      // Children that already report a parent are skipped.
      if (!child->GetParent()) child->Create(nullptr, this, nullptr);
    }
    return TRUE;
  }
  if (message == WM_PAINT) {
    auto* dc = reinterpret_cast<CDC*>(wParam);
    auto* paint = reinterpret_cast<const ComponentPaint*>(lParam);
    // When Paint returns zero the children are skipped too, and the result stays 0.
    if (!Paint(dc, paint)) return TRUE;
    *result = m_backDrawChildren ? 1 : PaintChildren(dc, paint->rect);
    return TRUE;
  }
  if (LRESULT answer = NotifyParent(message, wParam, lParam)) {
    *result = answer;
    return TRUE;
  }
  return CQVEComponent::OnMessage(message, wParam, lParam, result, prePass);
}

void CQVEToolBar::AddToolButton(CQVEComponent* button) {
  if (!button) return;
  // The style alone does not make a button part of the exclusive selection; OnGroupCommand also
  // requires kCompGroup in its state.
  button->m_style |= kStylePushed;
  CQVEPanel::AddChild(button, TRUE);
}

BOOL CQVEToolBar::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                            BOOL prePass) {
  *result = 0;
  if (prePass) return FALSE;
  if (message == WM_COMMAND && HIWORD(wParam) == 0) {
    *result = OnGroupCommand(wParam, lParam);
    return TRUE;
  }
  // The panel handling asks the parent first, so the notification climbs
  // exactly once.
  return CQVEPanel::OnMessage(message, wParam, lParam, result, prePass);
}

LRESULT CQVEToolBar::OnGroupCommand(WPARAM wParam, LPARAM lParam) {
  auto* record = reinterpret_cast<ComponentNotify*>(lParam);
  CQVEComponent* sender = record ? record->component : nullptr;
  // A command from the button already selected is swallowed: the parent hears nothing and the
  // button stays selected.
  if (sender && sender == m_selected) return 0;
  if (sender && (sender->m_state & kCompGroup)) {
    // The old selection is released before the new one is stored, so at most one member is
    // remembered.
    if (m_selected) m_selected->SetPushed(FALSE);
    m_selected = sender;
    if ((sender->m_style & kStylePushed) && !sender->IsPushed()) {
      sender->m_state |= kCompPushed;
      sender->Invalidate();
    }
    SendToWindow(WM_PAINT, 0, 0);
  }
  // Rebuilds the command word from the record: id 5 with code 2 gives 0x00020005. Ids above 65535
  // lose their upper half here, but lParam still points to the full record.
  const WPARAM up = record ? MAKEWPARAM(LOWORD(static_cast<DWORD>(record->id)),
                                        static_cast<WORD>(record->code))
                           : wParam;
  return NotifyParent(WM_COMMAND, up, lParam);
}

void CQVEPanel::DescribeAccessible(AccessibleNode& node) const {
  node.role = AccessibleRole::Panel;
  node.name = AccessibleCaption();
}
