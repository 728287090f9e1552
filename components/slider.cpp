/*
 * Converts a position within a range into a thumb rectangle over a channel, and converts dragging
 * back into positions. Creation sets the channel, and OnMessage routes the mouse: hovering marks
 * the thumb, a press takes the hovered thumb as the pressed one, and moves then go to the drag
 * step until the release. SetPos and SetRange end in PlaceThumb, which computes the thumb's left
 * and right edges from the position. m_hoverPart and m_pressedPart are either null or equal to
 * m_thumb, so replacing the thumb must clear both.
 */
#include "components/slider.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "components/component_host.h"
#include "components/fore_image_description.h"
#include "components/placement.h"
#include "platform/gdi/gdi_object.h"
#include "skin/frame_image.h"
#include "skin/skin.h"
#include "skin/skin_drawing.h"
#include "skin/skin_element.h"
#include "skin/skin_values.h"

IMPLEMENT_DYNCREATE(CQVESlider, CQVEComponent)

namespace {
constexpr int kDefaultThumbElement = 460;
// An item holds one of these at a time, since SetPartState assigns the value instead of combining
// bits.
constexpr DWORD kPartNormal = 1;
constexpr DWORD kPartHover = 2;
constexpr DWORD kPartPressed = 4;
constexpr DWORD kPartDisabled = 8;
}  // namespace

CQVESlider::~CQVESlider() {
  delete m_thumb;
  m_thumb = m_hoverPart = m_pressedPart = nullptr;
}

bool CQVESlider::ReadFrameSubDescription(XmlDocument& doc, std::u16string_view tag, CQVESkin* skin,
                                         const SkinImageList* listA, const SkinImageList* listB) {
  if (!SkinKeywordEquals(tag, u"Thumb")) {
    return CQVEComponent::ReadFrameSubDescription(doc, tag, skin, listA, listB);
  }
  auto thumb = std::make_unique<CQVEFrameImageItem>();
  // A thumb that fails to parse is freed here and the current one stays. The tag counts as handled
  // either way, so the base class does not see it.
  if (ParseForeImage(doc, *thumb, skin, listA, listB)) SetThumb(thumb.release());
  return true;
}

void CQVESlider::SetThumb(CQVEFrameImageItem* thumb) {
  // Setting the thumb already held must do nothing, or the delete below would free the object
  // being kept.
  if (thumb == m_thumb) return;
  delete m_thumb;
  m_thumb = thumb;
  m_hoverPart = m_pressedPart = nullptr;
}

void CQVESlider::SetPartState(CQVEFrameImageItem* part, DWORD state) {
  if (part && part->m_itemState != kPartDisabled) part->m_itemState = state;
}

int CQVESlider::SetPos(int position) {
  const int previous = m_position;
  m_position = std::min(std::max(position, m_minimum), m_maximum);
  if (m_position != previous) {
    PlaceThumb();
    NotifyAccessible();
  }
  return previous;
}

bool CQVESlider::SetRange(int minimum, int maximum) {
  // Refusing these keeps m_maximum - m_minimum above zero, which PlaceThumb and the tick loop
  // divide by.
  if (maximum <= minimum) return false;
  m_minimum = minimum;
  m_maximum = maximum;
  m_position = std::min(std::max(m_position, m_minimum), m_maximum);
  PlaceThumb();
  return true;
}

// Centres the thumb on the channel point that matches the position. With a channel from 9 to 109,
// a range of 0 to 100 and a thumb 19 wide, position 30 gives x = 30 and left = 30 - 9 + 9 = 30.
void CQVESlider::PlaceThumb() {
  if (!IsVisible() || !m_thumb) return;
  const int channelWidth = m_channel.right - m_channel.left;
  RECT& thumb = m_thumb->m_bound;
  const int w = thumb.right - thumb.left;
  const double x = static_cast<double>((m_position - m_minimum) * channelWidth) /
                   (m_maximum - m_minimum);
  int left = static_cast<int>(std::trunc(x)) - w / 2 + m_channel.left;
  // An odd width has no exact middle pixel boundary, so past the channel's centre the thumb sits
  // one pixel further left: in the same example position 60 gives left 59, not 60.
  if ((w & 1) && x > channelWidth * 0.5) --left;
  thumb.left = left;
  thumb.right = left + w;
  Invalidate();
}

void CQVESlider::CreateChannelAndThumb() {
  const int w = RectWidth(m_rect);
  const int h = RectHeight(m_rect);
  // The 9 pixels at each end are half of the default thumb's 19, so it stays inside the component
  // at both ends of the range. A height of 38 gives a channel 27 high, the height of that thumb.
  m_channel = RECT{9, 0, w - 9, h * 27 / 38};
  IQVEComponentHost* host = GetHost();
  // A thumb set before creation, such as one read from the description, is kept instead of the
  // default.
  if (!host || m_thumb) return;
  auto thumb = std::make_unique<CQVEFrameImageItem>();
  thumb->m_bound = RECT{0, 0, 19, 27};
  thumb->m_skinId = kDefaultThumbElement;
  m_thumb = thumb.release();
  if (CQVESkin* skin = host->GetSkin()) {
    if (CQVESkinElement* element = skin->GetSkinElement(kDefaultThumbElement)) {
      SetFrameImageElement(element, m_thumb, kDefaultThumbElement);
      PlaceThumb();
    }
  }
}

void CQVESlider::OnHover(int x, int y) {
  CQVEFrameImageItem* hit =
      m_thumb && PointInRect(m_thumb->m_bound, x, y) ? m_thumb : nullptr;
  if (hit == m_hoverPart) return;
  CQVEFrameImageItem* old = m_hoverPart;
  SetPartState(old, kPartNormal);
  m_hoverPart = hit;
  SetPartState(hit, kPartHover);
  if (hit || old) Invalidate();
}

void CQVESlider::OnThumbDragStart(int x, int y) {
  // Only a thumb already marked as hovered can be grabbed; a press elsewhere leaves m_pressedPart
  // null and starts no drag.
  m_pressedPart = m_hoverPart;
  if (!m_pressedPart) return;
  SetCapture(TRUE);
  SetPartState(m_pressedPart, kPartPressed);
  Invalidate();
  m_grabOffset = POINT{x - m_thumb->m_bound.left, y - m_thumb->m_bound.top};
}

// Moves the position by the distance the pointer has gone past the grab point, in whole units.
// With a range of 100, a channel of 200 pixels and a grab at 5, a pointer now 12 from the thumb's
// left edge is 7 pixels ahead, or 3.5 units, so the step is 3. The thumb moves 6 pixels and the
// pixel left over counts in the next move, because the distance is measured from the thumb.
// m_thumb is not null here, since a press requires it and SetThumb clears the press.
void CQVESlider::OnThumbDragStep(int x) {
  const int channelWidth = m_channel.right - m_channel.left;
  if (channelWidth <= 0) return;
  const int d = x - m_thumb->m_bound.left;
  const double range = m_maximum - m_minimum;
  // Tells the owner the direction. The message is sent after SetPos, so its handler already reads
  // the new position from GetPos.
  WPARAM code;
  if (d > m_grabOffset.x) {
    int step = static_cast<int>(std::trunc(range * (d - m_grabOffset.x) / channelWidth));
    step = std::min(step, m_maximum - m_position);
    SetPos(m_position + step);
    code = SB_RIGHT;
  } else {
    int step = static_cast<int>(std::trunc(range * (m_grabOffset.x - d) / channelWidth));
    step = std::min(step, m_position - m_minimum);
    SetPos(m_position - step);
    code = SB_LEFT;
  }
  // Every step is told, the one that reaches the lowest position too.
  if (HWND owner = GetOwnerHwnd()) SendMessageW(owner, WM_HSCROLL, code, reinterpret_cast<LPARAM>(this));
}

void CQVESlider::OnThumbDragEnd() {
  PlaceThumb();
  if (IQVEComponentHost* host = GetHost()) host->SetCaptureComponent(nullptr);
  ReleaseCapture();
  if (m_pressedPart) {
    SetPartState(m_pressedPart, kPartNormal);
    Invalidate();
  }
  m_grabOffset = POINT{0, 0};
  m_pressedPart = nullptr;
}

void CQVESlider::OnLeave() {
  if (m_hoverPart) SetPartState(m_hoverPart, kPartNormal);
  m_hoverPart = nullptr;
  // The component's own hover look ends with the pointer's visit too.
  SetHover(FALSE, FALSE);
  Invalidate();
}

int CQVESlider::DrawContent(CDC* dc, DWORD state, const RECT& paint) {
  const int result = CQVEComponent::DrawContent(dc, state, paint);
  if (m_thumb) {
    // A disabled slider draws its thumb as disabled without touching the stored state, which shows
    // again once the slider is enabled.
    const DWORD thumbState = IsEnabled() ? m_thumb->m_itemState : kPartDisabled;
    DrawFrameImage(nullptr, m_thumb, dc, thumbState, m_thumb->m_bound, 0, 0);
  }
  CPen pen(PS_SOLID, 1, m_tickColor);
  CPen* previous = dc->SelectObject(&pen);
  const int h = RectHeight(m_rect);
  const int length = std::min(6, h - m_channel.bottom);
  dc->MoveTo(m_channel.left, h);
  dc->LineTo(m_channel.left, h - length);
  dc->MoveTo(m_channel.right, h);
  dc->LineTo(m_channel.right, h - length);
  const int channelWidth = m_channel.right - m_channel.left;
  const int range = m_maximum - m_minimum;
  // Without a channel or a tick distance there is no row of ticks to draw.
  if (channelWidth > 0 && m_tickFrequency > 0) {
    // Multiplying before dividing keeps rounding errors from adding up. With a channel from 9 to
    // 209, a range of 100 and a frequency of 5, ticks fall at 19, 29 and so on; the tenth, at 109,
    // is long, and the twentieth would be at 209, where the end tick already stands, so the loop
    // stops.
    for (int i = 1;; ++i) {
      const int tx = channelWidth * m_tickFrequency * i / range + m_channel.left;
      if (tx >= m_channel.right) break;
      dc->MoveTo(tx, h);
      dc->LineTo(tx, i % 10 == 0 ? h - length : h - 2);
    }
  }
  // The pen must leave the device context before it is destroyed at the end of the function.
  dc->SelectObject(previous);
  return result;
}

BOOL CQVESlider::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           BOOL prePass) {
  *result = 0;
  if (prePass) return FALSE;
  const int x = GET_X_LPARAM(lParam);
  const int y = GET_Y_LPARAM(lParam);
  switch (message) {
    case WM_CREATE:
      CreateChannelAndThumb();
      return TRUE;
    case WM_LBUTTONDOWN:
      if (IsVisible()) OnThumbDragStart(x, y);
      *result = 1;
      return TRUE;
    case WM_LBUTTONUP:
      if (IsVisible()) OnThumbDragEnd();
      *result = 1;
      return TRUE;
    case WM_MOUSEMOVE:
      if (!IsVisible()) return TRUE;
      if (m_pressedPart) {
        OnThumbDragStep(x);
      } else {
        OnHover(x, y);
      }
      return TRUE;
    case WM_MOUSELEAVE:
      OnLeave();
      return TRUE;
    case CM_MOUSEENTER:
      // The pointer may enter right over the thumb.
      CQVEComponent::OnMessage(message, wParam, lParam, result, prePass);
      // During a drag the thumb must keep its pressed look, which OnHover could replace with the
      // hover one.
      if (IsVisible() && !m_pressedPart) OnHover(x, y);
      return TRUE;
    default:
      break;
  }
  if (LRESULT answer = NotifyParent(message, wParam, lParam)) {
    *result = answer;
    return TRUE;
  }
  return CQVEComponent::OnMessage(message, wParam, lParam, result, prePass);
}

void CQVESlider::DescribeAccessible(AccessibleNode& node) const {
  node.role = AccessibleRole::Slider;
  node.name = AccessibleCaption();
  if (node.name.empty()) node.name = m_tip.title.text;
  node.focusable = true;
  node.hasValue = true;
  node.value = m_position;
  node.minimum = m_minimum;
  node.maximum = m_maximum;
}
