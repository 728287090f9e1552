/*
 * Fits a label's rectangle to the width of its text. The full rect and full text rect hold the
 * most the label may occupy, while the base class's rectangles hold the fitted result, so a later
 * longer text can grow back. Creation, text changes, moves and parent layout each recompute the
 * fit from the full pair, which must therefore be updated first. Hovered or pressed labels also
 * get an underlined font, built on demand and owned here.
 */
#include "components/label.h"

#include <algorithm>
#include <memory>

#include "components/placement.h"
#include "platform/gdi/font.h"
#include "services/xml_document.h"
#include "skin/multiline_text.h"
#include "skin/skin_element.h"
#include "skin/skin_values.h"

IMPLEMENT_DYNCREATE(CQVELabel, CQVEComponent)

void CQVELabel::ReadFrameAttributes(XmlDocument& doc, DWORD& stateWord) {
  CQVEComponent::ReadFrameAttributes(doc, stateWord);
  const std::u16string style = doc.GetAttribute(u"lable-style");
  if (SkinKeywordEquals(style, u"realsize")) SetLabelStyle(kLabelRealSize);
  if (SkinKeywordEquals(style, u"fixedsize")) SetLabelStyle(kLabelFixedSize);
}

CQVELabel::CQVELabel() {
  // With this bit clear HitTest returns null, so the mouse passes through a label until something
  // sets the bit.
  m_state &= ~kCompHitTest;
  m_state |= kCompHandCursor;
}

CQVELabel::~CQVELabel() { delete m_underlineFont; }

int CQVELabel::MeasureTextWidth() { return MeasureSkinText(m_font.Get(), nullptr, m_text).cx; }

RECT CQVELabel::FitRect(const RECT& full, const RECT& fullText) {
  const int shrink = RectWidth(fullText) - MeasureTextWidth();
  if (shrink < 1) return full;
  RECT candidate = full;
  // Only the right edge moves. A full rect from 10 to 210 with a text area of 180 and a text of 60
  // shrinks by 120, to 10 to 90. The limit keeps at least one pixel of width, and text as wide as
  // the area or wider leaves the full rect as it is.
  candidate.right = std::max<LONG>(full.right - shrink, full.left + 1);
  return candidate;
}

BOOL CQVELabel::PreCreate(CREATESTRUCTW& cs) {
  m_fullRect = RECT{cs.x, cs.y, cs.x + cs.cx, cs.y + cs.cy};
  m_fullTextRect = m_textRect;
  return TRUE;
}

BOOL CQVELabel::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                          BOOL prePass) {
  if (!prePass && message == WM_CREATE) {
    if (m_labelStyle == kLabelRealSize) {
      // The creation rectangle may count from the parent's far edges; the
      // rectangles laid out by creation are the ones the text fits into.
      m_fullRect = m_rect;
      m_fullTextRect = m_textRect;
      const RECT candidate = FitRect(m_fullRect, m_fullTextRect);
      if (candidate != m_rect) SetRect(candidate);
    }
    *result = 0;
    return TRUE;
  }
  return CQVEComponent::OnMessage(message, wParam, lParam, result, prePass);
}

void CQVELabel::SetText(LPCWSTR text) {
  CQVEComponent::SetText(text);
  // Before creation there is no full rect to fit into, so only the text is stored; a fixed-size
  // label stops here as well.
  if (!m_parent || RectEmpty(m_fullRect) || m_labelStyle == kLabelFixedSize) return;
  if (m_labelStyle == kLabelRealSize) {
    const RECT candidate = FitRect(m_fullRect, m_fullTextRect);
    if (candidate != m_rect) SetRect(candidate);
    return;
  }
  RECT area;
  int dx, dy;
  if (GetParentArea(&area, &dx, &dy)) {
    SIZE size;
    // The parent has not changed size, so the area's own size is also passed as the base size and
    // just the text fit is renewed.
    LayoutInParent(&size, area, dx, dy, RectWidth(area), RectHeight(area), nullptr);
  }
}

void CQVELabel::SetLabelStyle(int style) {
  if (style == m_labelStyle) return;
  // Stored before SetRect below, which would otherwise still treat the label as a default one and
  // fit it again.
  m_labelStyle = style;
  if (style != kLabelRealSize) return;
  RECT r = m_rect;
  // This can widen as well as narrow: a text area of 80 with a text of 95 moves the right edge by
  // 15.
  r.right += MeasureTextWidth() - RectWidth(m_textRect);
  SetRect(r);
}

void CQVELabel::SetRect(const RECT& r) {
  if (m_labelStyle != kLabelDefault || RectEmpty(m_fullRect)) {
    CQVEComponent::SetRect(r);
    return;
  }
  // A default label moved or sized from outside takes the rectangle as the
  // most it may occupy and fits its text into it, as its layout does; laid
  // out against the old full rect, a shrunk label's text area would vanish.
  const RECT oldFull = m_fullRect;
  m_fullRect = r;
  PlaceRect(m_textAlign, RectWidth(oldFull), RectHeight(oldFull), m_fullTextRect,
            RECT{0, 0, RectWidth(r), RectHeight(r)}, &m_fullTextRect, nullptr);
  const RECT fitted = FitRect(m_fullRect, m_fullTextRect);
  // The new full rects are already recorded at this point, so the next text is fitted within the
  // new limit even when nothing moves now.
  if (fitted == m_rect) return;
  m_textRect = m_fullTextRect;
  CQVEComponent::SetRect(fitted);
}

void CQVELabel::GetWindowRect(RECT* rect) const {
  if (m_labelStyle != kLabelDefault || RectEmpty(m_fullRect)) {
    CQVEComponent::GetWindowRect(rect);
    return;
  }
  RECT own;
  GetRect(&own, TRUE);
  // The difference between the stored and the scrolled position is the scroll offset. It is
  // applied to the full rect, since a default label reports its full area and not the shrunken
  // one: stored left 50 and scrolled left 30 move the full rect 20 to the left.
  const int scrollX = m_rect.left - own.left;
  const int scrollY = m_rect.top - own.top;
  *rect = MoveRect(m_fullRect, -scrollX, -scrollY);
  if (CQVEComponent* parent = GetParentComponent()) {
    RECT outer;
    parent->GetWindowRect(&outer);
    *rect = MoveRect(*rect, outer.left, outer.top);
  }
}

void CQVELabel::LayoutInParent(SIZE* size, const RECT& area, int dx, int dy, int bw, int bh,
                               RECT* margins) {
  if (m_labelStyle != kLabelDefault || RectEmpty(m_fullRect)) {
    CQVEComponent::LayoutInParent(size, area, dx, dy, bw, bh, margins);
    return;
  }
  SIZE basis;
  PlaceRect(m_align, bw, bh, m_fullRect, area, &m_fullRect, &basis);
  // The text area is relative to the label, so it is placed in the full rect moved to the origin.
  PlaceRect(m_textAlign, basis.cx, basis.cy, m_fullTextRect,
            RECT{0, 0, RectWidth(m_fullRect), RectHeight(m_fullRect)}, &m_fullTextRect, nullptr);
  const bool shrinks = RectWidth(m_fullTextRect) - MeasureTextWidth() >= 1;
  const RECT candidate = FitRect(m_fullRect, m_fullTextRect);
  // Skipping is limited to a shrunken label whose rectangle stays the same; one whose text fills
  // the area is laid out each time.
  if (shrinks && candidate == m_rect) {
    if (size) *size = basis;
    return;
  }
  m_rect = candidate;
  RecalcClientRect();
  // The text area is laid out afresh from the full text area, which lives
  // in the full rect, so a label that was shrunk before fits its new text.
  m_textRect = m_fullTextRect;
  LayoutContent(m_rect, 0, 0, RectWidth(m_fullRect), RectHeight(m_fullRect));
  if (size) *size = basis;
}

CQVEComponent* CQVELabel::HitTest(POINT point, BOOL ignoreEnabled, BOOL ignoreVisible) {
  if (!(m_state & kCompHitTest)) return nullptr;
  return CQVEComponent::HitTest(point, ignoreEnabled, ignoreVisible);
}

CFont* CQVELabel::GetFont() {
  const DWORD state = GetDrawState() & SKIN_STATE_MASK;
  if (state != SKIN_STATE_HOVER && state != SKIN_STATE_PRESS) return m_font.Get();
  // A label without a usable font of its own underlines the default GUI font, so the link look
  // does not depend on a font being set.
  HGDIOBJ source = m_font.Get() && m_font.Get()->GetSafeHandle() ? m_font.Get()->GetSafeHandle()
                                                               : GetStockObject(DEFAULT_GUI_FONT);
  // The cached font is reused while the source handle is the same, which avoids creating a font on
  // each call.
  if (m_underlineFont && m_underlineSource == source) return m_underlineFont;
  LOGFONTW description;
  if (GetObjectW(source, sizeof(description), &description) != sizeof(description)) {
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(description), &description);
  }
  description.lfUnderline = 1;
  auto underlined = std::make_unique<CFont>();
  if (!underlined->CreateFontIndirect(&description)) return m_font.Get();
  // The old font goes only after its successor exists, so a failed creation keeps the cache intact
  // and returns the plain font. Pointers returned earlier for the old font end here.
  delete m_underlineFont;
  m_underlineFont = underlined.release();
  m_underlineSource = source;
  return m_underlineFont;
}
