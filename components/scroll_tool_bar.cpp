#include "components/scroll_tool_bar.h"

#include <algorithm>
#include <memory>

#include "components/component_host.h"
#include "components/placement.h"
#include "components/toolbar_button.h"
#include "platform/gdi/saved_clip_region.h"
#include "services/xml_document.h"
#include "skin/skin.h"
#include "skin/skin_values.h"

IMPLEMENT_DYNCREATE(CQVEScrollToolBar, CQVEComponent)
IMPLEMENT_DYNCREATE(CQVEAppBrowserToolBar, CQVEScrollToolBar)

namespace {

constexpr DWORD kScrollButtonStyle = 0x5800000F;  // visible, disabled, four states
constexpr DWORD kAddButtonStyle = 0x50000007;     // visible, three states
constexpr int kBuiltInLength = 18;
constexpr int kAddButtonLength = 30;

RECT AtOrigin(const RECT& r) { return RECT{0, 0, RectWidth(r), RectHeight(r)}; }

RECT DisplayedRect(const CQVEComponent& child) {
  RECT r;
  child.GetRect(&r, TRUE);
  return r;
}

}  // namespace

void CQVEScrollToolBar::ReadFrameAttributes(XmlDocument& doc, DWORD& stateWord) {
  CQVEComponent::ReadFrameAttributes(doc, stateWord);
  static const struct {
    const char16_t* name;
    DWORD style;
  } kStyles[] = {{u"none-h", 0},
                 {u"none-v", kScrollVertical},
                 {u"scroll-h", kScrollButtons},
                 {u"scroll-v", kScrollVertical | kScrollButtons},
                 {u"add-h", kScrollAddButton},
                 {u"add-v", kScrollVertical | kScrollAddButton},
                 {u"addscroll-h", kScrollButtons | kScrollAddButton},
                 {u"addscroll-v", kScrollVertical | kScrollButtons | kScrollAddButton}};
  const std::u16string style = doc.GetAttribute(u"scroll-style");
  for (const auto& entry : kStyles) {
    if (SkinKeywordEquals(style, entry.name)) m_scrollStyle = entry.style;
  }
  auto readDecimal = [&doc](const char16_t* name, int* target) {
    const std::u16string v = doc.GetAttribute(name);
    if (!v.empty()) *target = ParseSkinDecimal(v);
  };
  readDecimal(u"indent", &m_indent);
  readDecimal(u"buttonindent", &m_buttonIndent);
  readDecimal(u"minbuttonspace", &m_minButtonSpace);
  readDecimal(u"maxbuttonspace", &m_maxButtonSpace);
}

bool CQVEScrollToolBar::AdoptFromFrame(CQVEComponent* child) {
  if (!child || !child->IsKindOf(RUNTIME_CLASS(CQVEToolbarButton))) return false;
  auto* button = static_cast<CQVEToolbarButton*>(child);
  button->m_slantWidth = -m_buttonIndent;
  SetTemplateButton(button);
  return true;
}

CQVEScrollToolBar::CQVEScrollToolBar() { m_state &= ~kCompHitTest; }

CQVEScrollToolBar::~CQVEScrollToolBar() {
  delete m_template;
  m_template = nullptr;
  m_buttons.clear();
  m_selected = m_lastHidden = nullptr;
  std::vector<CQVEComponent*> children;
  children.swap(m_children);
  for (CQVEComponent* child : children) {
    if (!IsBuiltIn(child)) delete child;
  }
}

void CQVEScrollToolBar::SetTemplateButton(CQVEToolbarButton* button) {
  if (button == m_template) return;
  delete m_template;
  m_template = button;
  if (button) button->SetOwner(this);
}

bool CQVEScrollToolBar::IsBuiltIn(const CQVEComponent* child) const {
  return child == &m_scrollBack || child == &m_scrollForward || child == &m_addButton;
}

int CQVEScrollToolBar::IndexOf(const CQVEToolbarButton* button) const {
  auto it = std::find(m_buttons.begin(), m_buttons.end(), button);
  return it == m_buttons.end() ? -1 : static_cast<int>(it - m_buttons.begin());
}

RECT CQVEScrollToolBar::Along(const RECT& r, int delta) const {
  return Vertical() ? MoveRect(r, 0, delta) : MoveRect(r, delta, 0);
}

// ---- Children ----

int CQVEScrollToolBar::GetChildCount() const { return static_cast<int>(m_children.size()); }

void CQVEScrollToolBar::AddChild(CQVEComponent* child, BOOL registerChild) {
  if (!child) return;
  if (std::find(m_children.begin(), m_children.end(), child) == m_children.end()) {
    child->LeaveParent();
    if (m_scrollStyle & kScrollChildrenInFront) {
      m_children.insert(m_children.begin(), child);
    } else {
      m_children.push_back(child);
    }
  }
  if (registerChild) child->SetParent(this);
  child->SetOwner(this);
}

bool CQVEScrollToolBar::KeepsFrameChild(const CQVEComponent*) const { return true; }

void CQVEScrollToolBar::RemoveChild(CQVEComponent* child) {
  if (!child) return;
  m_children.erase(std::remove(m_children.begin(), m_children.end(), child), m_children.end());
  // A button deleted from outside leaves the strip too.
  auto it = std::find_if(m_buttons.begin(), m_buttons.end(),
                         [child](const CQVEComponent* b) { return b == child; });
  if (it != m_buttons.end()) {
    const auto index = it - m_buttons.begin();
    if (m_lastHidden == child) m_lastHidden = index > 0 ? m_buttons[index - 1] : nullptr;
    if (m_selected == child) m_selected = nullptr;
    m_buttons.erase(it);
  }
  child->SetParent(nullptr);
}

// ---- Geometry ----

RECT CQVEScrollToolBar::GetVisibleArea() const {
  RECT v = m_clientRect;
  if (!HasScrollButtons()) return v;
  const int lead = m_indent + Length(DisplayedRect(m_scrollBack));
  const int trail = Length(DisplayedRect(m_scrollForward)) + m_indent;
  if (Vertical()) {
    v.top += lead;
    v.bottom -= trail;
  } else {
    v.left += lead;
    v.right -= trail;
  }
  return v;
}

void CQVEScrollToolBar::GetChildOffset(POINT* offset, const CQVEComponent* child) const {
  *offset = POINT{0, 0};
  if (!child || child->m_id < 0 || !m_lastHidden) return;
  int along = End(m_lastHidden->Rect()) + m_buttonIndent - m_partialScroll;
  if (HasScrollButtons()) along -= m_indent + Length(DisplayedRect(m_scrollBack));
  if (Vertical()) {
    offset->y = along;
  } else {
    offset->x = along;
  }
}

bool CQVEScrollToolBar::ExtendsBeyond() const {
  const RECT v = GetVisibleArea();
  if (HasAddButton()) return End(DisplayedRect(m_addButton)) > End(v);
  // Without an add button the last button marks the strip's end.
  return !m_buttons.empty() && End(DisplayedRect(*m_buttons.back())) > End(v);
}

int CQVEScrollToolBar::SharedLength() const {
  const int n = static_cast<int>(m_buttons.size());
  int length;
  if (!Vertical()) {
    length = (RectWidth(m_rect) - (n - 1) * m_buttonIndent) / n;
  } else if (m_buttonIndent > 0) {
    length = (RectHeight(m_rect) - (n - 1) * m_buttonIndent) / n;
  } else {
    length = (RectHeight(m_rect) - n * m_buttonIndent) / n;
  }
  return std::min(std::max(length, m_minButtonSpace), m_maxButtonSpace);
}

void CQVEScrollToolBar::ShareOutLength(bool renumber) {
  const int length = SharedLength();
  const RECT first = Vertical() ? RECT{0, 0, RectWidth(m_rect), length}
                                : RECT{0, 0, length, RectHeight(m_rect)};
  for (size_t k = 0; k < m_buttons.size(); ++k) {
    m_buttons[k]->SetRect(Along(first, static_cast<int>(k) * (length + m_buttonIndent)));
    if (renumber) m_buttons[k]->m_id = static_cast<int>(k) + 1;
  }
}

void CQVEScrollToolBar::Renumber(size_t from) {
  int start;
  if (from > 0) {
    start = End(m_buttons[from - 1]->Rect()) + m_buttonIndent;
  } else {
    start = HasScrollButtons() ? End(m_scrollBack.Rect()) + m_buttonIndent : 0;
  }
  for (size_t k = from; k < m_buttons.size(); ++k) {
    CQVEToolbarButton* button = m_buttons[k];
    button->m_id = static_cast<int>(k) + 1;
    const RECT r = button->Rect();
    if (Start(r) != start) button->SetRect(Along(r, start - Start(r)));
    start = End(button->Rect()) + m_buttonIndent;
  }
  if (HasAddButton()) {
    const RECT r = m_addButton.Rect();
    if (Start(r) != start) m_addButton.SetRect(Along(r, start - Start(r)));
  }
}

void CQVEScrollToolBar::LayoutContent(const RECT& rect, int ox, int oy, int bw, int bh) {
  CQVEComponent::LayoutContent(rect, ox, oy, bw, bh);
  const RECT area = AtOrigin(rect);
  const std::vector<CQVEComponent*> children = m_children;
  for (CQVEComponent* child : children) child->LayoutInParent(nullptr, area, ox, oy, bw, bh, nullptr);
  if (HasScrollButtons()) {
    m_scrollForward.SetEnable(ExtendsBeyond());
  } else if (!HasAddButton() && !m_buttons.empty() &&
             SharedLength() != Length(m_buttons.back()->Rect())) {
    ShareOutLength(false);
  }
}

// ---- Hit testing and painting ----

CQVEComponent* CQVEScrollToolBar::HitTest(POINT point, BOOL ignoreEnabled, BOOL ignoreVisible) {
  if (!(IsVisible() || ignoreVisible) || !(IsEnabled() || ignoreEnabled)) return nullptr;
  if (!PointInRect(AtOrigin(m_rect), point.x, point.y)) return nullptr;
  // Buttons show only inside the visible area, so only there can they be hit.
  const bool inView = PointInRect(GetVisibleArea(), point.x, point.y);
  auto test = [&](CQVEComponent* child) -> CQVEComponent* {
    if (child->m_id >= 0 && !inView) return nullptr;
    const RECT r = DisplayedRect(*child);
    return child->HitTest(POINT{point.x - r.left, point.y - r.top}, ignoreEnabled, ignoreVisible);
  };
  if (m_selected) {
    if (CQVEComponent* hit = test(m_selected)) return hit;
  }
  for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
    if (*it == m_selected) continue;
    if (CQVEComponent* hit = test(*it)) return hit;
  }
  return (m_state & kCompHitTest) ? this : nullptr;
}

int CQVEScrollToolBar::DrawContent(CDC* dc, DWORD state, const RECT& paint) {
  const int drawn = CQVEComponent::DrawContent(dc, state, paint);
  if (!drawn) return drawn;
  // Children are placed in the toolbar's rectangle, not in its client area.
  CWindowlessDC outer(dc, -m_clientRect.left, -m_clientRect.top);
  PaintChildren(&outer, MoveRect(paint, m_clientRect.left, m_clientRect.top));
  return drawn;
}

int CQVEScrollToolBar::PaintChildren(CDC* dc, const RECT& paint) {
  const std::vector<CQVEComponent*> children = m_children;
  {
    SavedClipRegion savedClip(dc->GetSafeHdc());
    const RECT visible = GetVisibleArea();
    dc->IntersectClipRect(&visible);
    for (CQVEComponent* child : children) {
      if (child->m_id < 0 || child == m_selected || !child->IsVisible()) continue;
      child->PaintAt(dc, DisplayedRect(*child), paint);
    }
    if (m_selected && m_selected->IsVisible()) m_selected->PaintAt(dc, DisplayedRect(*m_selected), paint);
  }
  // The scroll buttons sit outside the visible area and do not scroll.
  for (CQVEComponent* child : children) {
    if (child->m_id < 0 && child->IsVisible()) child->PaintAt(dc, child->Rect(), paint);
  }
  return 1;
}

// ---- Built-in buttons and scrolling ----

void CQVEScrollToolBar::CreateBuiltInButtons() {
  IQVEComponentHost* host = GetHost();
  CQVESkin* skin = host ? host->GetSkin() : nullptr;
  const int w = RectWidth(m_rect);
  const int h = RectHeight(m_rect);
  const bool vertical = Vertical();
  // A vertical strip takes its own elements when the skin has them.
  auto element = [&](int id, int verticalId) {
    CQVESkinElement* found = nullptr;
    if (skin && vertical) found = skin->GetSkinElement(verticalId);
    if (skin && !found) found = skin->GetSkinElement(id);
    return found;
  };
  auto finish = [&](CQVEButton& button, const char16_t* tip, int id, int verticalId) {
    button.m_tip.title.text = tip;
    button.SetSkinElement(element(id, verticalId), vertical ? verticalId : id);
  };
  if (HasScrollButtons()) {
    const RECT back = vertical ? RECT{0, 0, w, kBuiltInLength} : RECT{0, 0, kBuiltInLength, h};
    if (m_scrollBack.CreateChild(nullptr, kScrollButtonStyle, kPlaceAnchorLeft | kPlaceAnchorTop,
                                 back, this, kIdScrollBack, nullptr)) {
      finish(m_scrollBack, u"向左移动", 470, 476);
    }
    const RECT forward = vertical ? RECT{0, h - kBuiltInLength, w, h}
                                  : RECT{w - kBuiltInLength, 0, w, h};
    const DWORD forwardAlign = vertical ? kPlaceAnchorLeft | kPlaceAnchorBottom
                                        : kPlaceAnchorTop | kPlaceAnchorRight;
    m_scrollForward.CreateChild(nullptr, kScrollButtonStyle, forwardAlign, forward, this,
                                kIdScrollForward, nullptr);
    finish(m_scrollForward, u"向右移动", 471, 477);
  }
  if (HasAddButton()) {
    const int start = m_indent + kBuiltInLength;
    const RECT add = vertical ? RECT{0, start, w, start + kAddButtonLength}
                              : RECT{start, 0, start + kAddButtonLength, h};
    m_addButton.CreateChild(nullptr, kAddButtonStyle, kPlaceAnchorLeft | kPlaceAnchorTop, add, this,
                            kIdAddButton, nullptr);
    finish(m_addButton, u"添加新项", 473, 479);
  }
}

void CQVEScrollToolBar::ApplyLastHidden(CQVEToolbarButton* node) {
  m_lastHidden = node;
  if (HasScrollButtons()) {
    m_scrollBack.SetEnable(node != nullptr);
    if (!m_buttons.empty()) m_scrollForward.SetEnable(ExtendsBeyond());
  }
  Invalidate();
}

void CQVEScrollToolBar::ScrollBack() {
  if (m_buttons.empty()) {
    m_lastHidden = nullptr;
    return;
  }
  const int index = IndexOf(m_lastHidden);
  m_partialScroll = 0;
  ApplyLastHidden(index > 0 ? m_buttons[index - 1] : nullptr);
}

void CQVEScrollToolBar::ScrollForward() {
  if (m_buttons.empty()) {
    m_lastHidden = nullptr;
    return;
  }
  const size_t next = static_cast<size_t>(IndexOf(m_lastHidden) + 1);
  if (next >= m_buttons.size()) return;
  if (HasScrollButtons() && !ExtendsBeyond()) {
    m_scrollForward.SetEnable(FALSE);
    return;
  }
  m_lastHidden = m_buttons[next];
  m_partialScroll = 0;
  // The last step moves only as far as brings the strip's end to the end of
  // the visible area.
  const RECT end = HasAddButton() ? DisplayedRect(m_addButton) : DisplayedRect(*m_buttons.back());
  const int gap = End(GetVisibleArea()) - End(end);
  if (gap > 0) m_partialScroll = gap;
  ApplyLastHidden(m_lastHidden);
}

void CQVEScrollToolBar::ScrollIntoView(CQVEToolbarButton* button) {
  const int index = IndexOf(button);
  if (!HasScrollButtons() || index < 0) return;
  const RECT v = GetVisibleArea();
  if (Start(DisplayedRect(*button)) < Start(v)) {
    m_partialScroll = 0;
    m_lastHidden = index > 0 ? m_buttons[index - 1] : nullptr;
    return;
  }
  while (End(DisplayedRect(*button)) > End(v) && IndexOf(m_lastHidden) < index - 1) {
    m_partialScroll = 0;
    m_lastHidden = m_buttons[IndexOf(m_lastHidden) + 1];
  }
}

// ---- Buttons ----

CQVEToolbarButton* CQVEScrollToolBar::AddButton(LPCWSTR text, const RECT& rect, int id, LPCWSTR tip,
                                                DWORD userValue) {
  if (!m_template) return nullptr;
  auto button = std::make_unique<CQVEToolbarButton>();
  button->m_closable = id > 1 ? 1 : 0;
  button->m_id = id;
  CopyButtonLook(*m_template, *button);
  button->m_bound = rect;
  button->m_tip.title.text = tip ? tip : u"";
  button->CopyCloseButton(m_template->GetCloseButton());
  button->m_slantWidth = m_template->m_slantWidth;
  if (!button->Create(text, this, nullptr)) return nullptr;
  button->m_userValue = userValue;
  CQVEToolbarButton* added = button.release();
  m_buttons.push_back(added);
  if (!HasScrollButtons() && !HasAddButton()) ShareOutLength(false);
  if (HasAddButton()) {
    const int start = End(added->Rect()) + m_buttonIndent;
    const RECT r = m_addButton.Rect();
    if (Start(r) != start) m_addButton.SetRect(Along(r, start - Start(r)));
  }
  if (HasScrollButtons()) m_scrollForward.SetEnable(ExtendsBeyond());
  Invalidate();
  return added;
}

LRESULT CQVEScrollToolBar::Notify(int code, ToolbarNotify* record) {
  record->hdr.hwndFrom = reinterpret_cast<HWND>(this);
  record->hdr.idFrom = static_cast<UINT_PTR>(m_id);
  record->hdr.code = static_cast<UINT>(code);
  const WPARAM wParam = MAKEWPARAM(LOWORD(static_cast<DWORD>(m_id)), static_cast<WORD>(code));
  return NotifyParent(WM_NOTIFY, wParam, reinterpret_cast<LPARAM>(record));
}

void CQVEScrollToolBar::Select(CQVEToolbarButton* button, ToolbarNotify* record) {
  CQVEToolbarButton* previous = m_selected;
  if (previous) previous->SetPushed(FALSE);
  m_selected = button;
  button->SetPushed(TRUE);
  record->previous = previous;
  record->button = button;
  record->userValue = button->m_userValue;
  SetCutFlags();
}

void CQVEScrollToolBar::SetCutFlags() {
  for (size_t k = 0; k < m_buttons.size(); ++k) {
    CQVEToolbarButton* button = m_buttons[k];
    const bool selected = button == m_selected;
    button->m_leftCut = !selected && k > 0;
    button->m_rightCut = !selected && k + 1 < m_buttons.size() && m_buttons[k + 1] == m_selected;
  }
}

LRESULT CQVEScrollToolBar::OnButtonClicked(int id, const ComponentNotify* record) {
  ToolbarNotify notify;
  notify.id = id;
  CQVEComponent* sender = record ? record->component : nullptr;
  bool changed = false;
  if (id > 0 && sender && (sender->m_state & kCompGroup)) {
    auto it = std::find_if(m_buttons.begin(), m_buttons.end(),
                           [id](const CQVEToolbarButton* b) { return b->m_id == id; });
    if (it != m_buttons.end()) {
      if (*it == m_selected) return 0;
      Select(*it, &notify);
      changed = true;
    }
  }
  const LRESULT answer = Notify(kToolbarSelectionChanged, &notify);
  if (changed) {
    if (HWND hwnd = GetOwnerHwnd()) UpdateWindow(hwnd);
  }
  return answer;
}

void CQVEScrollToolBar::CloseButton(int id) {
  if (id < 0) return;
  auto it = std::find_if(m_buttons.begin(), m_buttons.end(),
                         [id](const CQVEToolbarButton* b) { return b->m_id == id; });
  if (it == m_buttons.end()) return;
  CQVEToolbarButton* button = *it;
  if (m_parent) {
    ToolbarNotify notify;
    notify.id = id;
    notify.button = button;
    notify.userValue = button->m_userValue;
    if (Notify(kToolbarClosing, &notify)) return;
  }
  const size_t index = static_cast<size_t>(IndexOf(button));
  const bool wasSelected = button == m_selected;
  // Deleting the button takes it out of both lists and moves the last hidden
  // entry to the one before it.
  delete button;
  if (HasScrollButtons() || HasAddButton()) {
    Renumber(index);
  } else if (!m_buttons.empty()) {
    if (SharedLength() == Length(m_buttons.back()->Rect())) {
      Renumber(index);
    } else {
      ShareOutLength(true);
    }
  }
  if (wasSelected && !m_buttons.empty()) {
    // The neighbour before the closed tab, or the one after the first,
    // takes the selection, and the parent hears of it.
    CQVEToolbarButton* neighbour = m_buttons[index > 0 ? index - 1 : 0];
    ToolbarNotify notify;
    notify.id = neighbour->m_id;
    Select(neighbour, &notify);
    ScrollIntoView(neighbour);
    Notify(kToolbarSelectionChanged, &notify);
  } else {
    SetCutFlags();
  }
  ApplyLastHidden(m_lastHidden);
}

BOOL CQVEScrollToolBar::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                  BOOL prePass) {
  *result = 0;
  if (prePass) return FALSE;
  if (message == WM_CREATE) {
    CreateBuiltInButtons();
    // Components the description put inside the strip are made with it.
    const std::vector<CQVEComponent*> children = m_children;
    for (CQVEComponent* child : children) {
      if (!child->GetParent()) child->Create(nullptr, this, nullptr);
    }
    return TRUE;
  }
  if (message == WM_COMMAND && HIWORD(wParam) == 0) {
    int id = LOWORD(wParam);
    if (id >= 0xFF00) id -= 0x10000;
    if (id == kIdScrollBack) {
      ScrollBack();
    } else if (id == kIdScrollForward) {
      ScrollForward();
    } else {
      *result = OnButtonClicked(id, reinterpret_cast<const ComponentNotify*>(lParam));
    }
    return TRUE;
  }
  if (message == kToolbarCloseButton) {
    CloseButton(static_cast<int>(static_cast<DWORD>(wParam)));
    *result = 1;
    return TRUE;
  }
  if (LRESULT answer = NotifyParent(message, wParam, lParam)) {
    *result = answer;
    return TRUE;
  }
  return CQVEComponent::OnMessage(message, wParam, lParam, result, prePass);
}

CQVEAppBrowserToolBar::CQVEAppBrowserToolBar() {
  m_scrollStyle = kScrollChildrenInFront;
  m_indent = 0;
  m_buttonIndent = -29;
}

BOOL CQVEAppBrowserToolBar::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                      BOOL prePass) {
  if (!prePass && message == WM_CONTEXTMENU) {
    *result = 1;
    return TRUE;
  }
  return CQVEScrollToolBar::OnMessage(message, wParam, lParam, result, prePass);
}

void CQVEScrollToolBar::DescribeAccessible(AccessibleNode& node) const {
  node.role = AccessibleRole::PageTabList;
  node.name = AccessibleCaption();
}

std::vector<CQVEComponent*> CQVEScrollToolBar::GetAccessibleChildren() const {
  std::vector<CQVEComponent*> children(m_children.begin(), m_children.end());
  for (const CQVEButton* own : {&m_scrollBack, &m_scrollForward, &m_addButton})
    children.push_back(const_cast<CQVEButton*>(own));
  return children;
}
