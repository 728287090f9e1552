/*
 * Adds sliding sprite animation, press-in effects, text fitting, navigation and accessible
 * descriptions to the basic component. For an animated button, enter and leave set a direction and
 * start a timer, its ticks step m_frame, and each repaint asks GetDrawState, which moves the
 * source rectangle in the foreground image before it is drawn. m_liveSources points at the
 * rectangles being moved and m_savedSources holds their original values, so SetForeImage must have
 * filled both before there is anything to slide. The derived classes change single steps and leave
 * the rest to CQVEButton.
 */
#include "components/button.h"

#include "components/component_host.h"
#include "components/placement.h"
#include "services/app_config.h"
#include "services/processes.h"
#include "services/session_log.h"
#include "services/xml_document.h"
#include "skin/frame_image.h"
#include "skin/multiline_text.h"
#include "skin/skin_drawing.h"
#include "skin/skin_element.h"
#include "skin/skin_values.h"

IMPLEMENT_DYNCREATE(CQVEButton, CQVEComponent)
IMPLEMENT_DYNCREATE(CQVERgnButton, CQVEButton)
IMPLEMENT_DYNCREATE(CQVECheckButton, CQVEButton)
IMPLEMENT_DYNCREATE(CQVEUrlButton, CQVEButton)
IMPLEMENT_DYNCREATE(CQVEHotFloatButton, CQVEButton)
IMPLEMENT_DYNCREATE(CQVEAnimateButton, CQVEButton)

void CQVEButton::ReadFrameAttributes(XmlDocument& doc, DWORD& stateWord) {
  CQVEComponent::ReadFrameAttributes(doc, stateWord);
  // An absent or empty attribute leaves the member as it was, so values set earlier survive a
  // sparse description.
  std::u16string v = doc.GetAttribute(u"name");
  if (!v.empty()) m_name = v;
  v = doc.GetAttribute(u"animatemode");
  if (SkinKeywordEquals(v, u"animate-h")) m_animateMode = 1;
  if (SkinKeywordEquals(v, u"animate-v")) m_animateMode = 2;
  v = doc.GetAttribute(u"animateframes");
  if (!v.empty()) m_frameCount = ParseSkinDecimal(v);
  v = doc.GetAttribute(u"animatetimer");
  if (!v.empty()) m_timerPeriod = ParseSkinDecimal(v);
}

void CQVECheckButton::ReadFrameAttributes(XmlDocument& doc, DWORD& stateWord) {
  CQVEButton::ReadFrameAttributes(doc, stateWord);
  // Or-ed in after the base class has read its part, so the caller gets the checked bit whatever
  // the description says.
  stateWord |= SKIN_STATE_CHECKED;
}

void CQVEUrlButton::ReadFrameAttributes(XmlDocument& doc, DWORD& stateWord) {
  CQVEButton::ReadFrameAttributes(doc, stateWord);
  static const struct {
    const char16_t* name;
    WORD mode;
  } kModes[] = {{u"newwindow", kNavigateNewWindow}, {u"dockwindow", kNavigateDockWindow},
                {u"default", kNavigateDefault},     {u"exelnk", kNavigateExeLink},
                {u"appid", kNavigateAppId},         {u"method", kNavigateMethod},
                {u"pagewindow", kNavigatePageWindow}};
  const std::u16string mode = doc.GetAttribute(u"navigatemode");
  // Reset first, so a missing or unknown keyword ends as kNavigateNone, not as the mode of an
  // earlier read.
  m_navigateMode = kNavigateNone;
  for (const auto& entry : kModes) {
    if (SkinKeywordEquals(mode, entry.name)) m_navigateMode = entry.mode;
  }
  SetUrl(doc.GetAttribute(u"url"));
  SetPath(doc.GetAttribute(u"path"));
}

void CQVEHotFloatButton::ReadFrameAttributes(XmlDocument& doc, DWORD& stateWord) {
  CQVEButton::ReadFrameAttributes(doc, stateWord);
  const std::u16string offset = doc.GetAttribute(u"hotoffset");
  if (!offset.empty()) m_hotOffset = ParseSkinDecimal(offset);
}

namespace {
// The order has to match the indexes kNormal, kHover and kPress, as m_liveSources and
// m_savedSources are filled by position from this table.
constexpr DWORD kSourceStates[4] = {SKIN_STATE_NORMAL, SKIN_STATE_HOVER, SKIN_STATE_PRESS,
                                    SKIN_STATE_DISABLE};
enum { kNormal = 0, kHover = 1, kPress = 2 };
}  // namespace

CQVEButton::~CQVEButton() {
  // Has to happen here: the base destructor leaves the parent, and KillTimer finds the host
  // through the parent chain.
  if (m_timerRunning) KillTimer();
}

void CQVEButton::SetForeImage(CQVEFrameImage* image) {
  CQVEComponent::SetForeImage(image);
  if (!image) return;
  for (int i = 0; i < 4; ++i) {
    m_liveSources[i] = nullptr;
    SkinBackground* background = SelectBackground(image->m_element.get(), kSourceStates[i]);
    if (background && background->style == SKIN_BACK_RECT) {
      // Points into the image's own background, so a write through it changes what is drawn next.
      // The copy beside it keeps the unshifted values that SlideSource computes from and
      // StopAnimation puts back.
      m_liveSources[i] = &background->bound;
      m_savedSources[i] = background->bound;
    }
  }
}

void CQVEButton::SlideSource(DWORD state) {
  // Used as a divisor below, so callers must make sure it is above zero, as GetDrawState does.
  const int n = m_frameCount;
  const int f = m_frame;
  const RECT& sn = m_savedSources[kNormal];
  const RECT& sh = m_savedSources[kHover];
  const RECT& sp = m_savedSources[kPress];
  switch (state & SKIN_STATE_MASK) {
    case SKIN_STATE_NORMAL:
      if (RECT* live = m_liveSources[kNormal]) {
        // Moves linearly from the normal picture to the hover picture. With lefts of 0 and 100,
        // five frames and frame 2, the source starts at 100 * 2 / 5 = 40; the width stays that of
        // the normal picture.
        live->left = (sh.left - sn.left) * f / n;
        live->right = live->left + RectWidth(sn);
      }
      break;
    case SKIN_STATE_HOVER:
      if (RECT* live = m_liveSources[kHover]) {
        live->left = (sh.left - sn.left) * f / n;
        live->right = live->left + RectWidth(sh);
      }
      break;
    case SKIN_STATE_PRESS:
      if (RECT* live = m_liveSources[kPress]) {
        // The pressed source loses two pixels on every side, to fit the image that WM_LBUTTONDOWN
        // shrinks by as much. For a press picture from 200 to 300, a normal left of 0 and the last
        // frame, it runs from 202 to 298.
        live->left = (sp.left - sn.left) * f / n + 2;
        live->right = live->left + RectWidth(sp) - 4;
        live->top = sp.top + 2;
        live->bottom = sp.bottom - 2;
      }
      break;
    default:
      break;
  }
}

DWORD CQVEButton::GetDrawState() {
  const DWORD state = CQVEComponent::GetDrawState();
  // Painting asks for the state just before it draws, which makes this the place to bring the
  // source rectangle up to the current frame.
  if (m_animateMode != 0 && m_frameCount > 0) SlideSource(state);
  return state;
}

void CQVEButton::OnAnimatedEnter() {
  // A running timer is kept and m_frame is not reset, so coming back halfway reverses the motion:
  // leaving at frame 3 of 5 and entering again continues with 4.
  if (!m_timerRunning) {
    SetTimer(static_cast<UINT>(m_timerPeriod));
    m_timerRunning = 1;
  }
  m_direction = 1;
  // The hover picture starts from where the normal picture stands, so the change of state does not
  // make the image jump.
  if (m_liveSources[kNormal] && m_liveSources[kHover]) {
    *m_liveSources[kHover] = *m_liveSources[kNormal];
  }
  SetHover(TRUE, TRUE);
}

void CQVEButton::OnAnimatedLeave() {
  if (!m_timerRunning) {
    SetTimer(static_cast<UINT>(m_timerPeriod));
    m_timerRunning = 1;
  }
  // Any value but 1 makes StepAnimation count down.
  m_direction = 0;
  if (m_liveSources[kNormal] && m_liveSources[kHover]) {
    *m_liveSources[kNormal] = *m_liveSources[kHover];
  }
  OnMouseLeave();
}

void CQVEButton::StepAnimation() {
  if (m_direction == 1) {
    // With three frames, entering shows 1 and 2 and stops at 3, and leaving shows 2 and 1 and
    // stops at 0. Both ends are clamped, so m_frame stays in range, and a frame count of 0 stops
    // at the first tick.
    if (++m_frame >= m_frameCount) {
      m_frame = m_frameCount;
      StopAnimation();
      return;
    }
  } else if (--m_frame < 1) {
    m_frame = 0;
    StopAnimation();
    return;
  }
  Invalidate();
}

void CQVEButton::StopAnimation() {
  KillTimer();
  m_timerRunning = 0;
  for (int i = 0; i < 4; ++i) {
    // Also brings back the top and bottom that the pressed state had moved inward. The final frame
    // is then drawn by the repaint requested below.
    if (m_liveSources[i]) *m_liveSources[i] = m_savedSources[i];
  }
  Invalidate();
}

BOOL CQVEButton::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           BOOL prePass) {
  *result = 0;
  if (prePass) return FALSE;
  const bool animated = m_animateMode != 0;
  switch (message) {
    case WM_TIMER:
      // The component's address is its timer id. A tick with another id is reported as handled but
      // moves nothing.
      if (wParam == reinterpret_cast<WPARAM>(this) && animated) StepAnimation();
      *result = 1;
      return TRUE;
    case CM_MOUSEENTER:
      if (animated) {
        OnAnimatedEnter();
      } else {
        SetHover(TRUE, TRUE);
      }
      return TRUE;
    case WM_MOUSELEAVE:
      if (animated) {
        OnAnimatedLeave();
      } else {
        OnMouseLeave();
      }
      return TRUE;
    case WM_LBUTTONDOWN:
      if (animated && m_foreImage) {
        // The copy is taken from the laid-out image: the bound the image was
        // described with may count from the far edges.
        m_imageRectCopy = m_foreImage->m_bound;
        const RECT& c = m_imageRectCopy;
        // Shrinks the image by two pixels a side for the pressed look: {0, 0, 40, 20} becomes {2,
        // 2, 38, 18}.
        m_foreImage->m_bound = RECT{c.left + 2, c.top + 2, c.right - 2, c.bottom - 2};
      }
      OnLButtonDown(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      *result = 1;
      return TRUE;
    case WM_LBUTTONUP:
      // Tested before OnLButtonUp, which clears both flags. Without a held button there may be no
      // copy to restore, and after a double click the image was not shrunk, because that message
      // does not pass through WM_LBUTTONDOWN.
      if (animated && m_foreImage && (m_state & kCompLButtonHeld) &&
          !(m_state & kCompDoubleClick)) {
        m_foreImage->m_bound = m_imageRectCopy;
      }
      OnLButtonUp(wParam, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      *result = 1;
      return TRUE;
    default:
      return CQVEComponent::OnMessage(message, wParam, lParam, result, prePass);
  }
}

HRGN CQVERgnButton::GetForeImageRegion(CDC*, DWORD, const RECT& rect) {
  // Null makes DrawForeImage fall back to the image's own region. A region returned below belongs
  // to the caller, which deletes it.
  if (m_radius == 0) return nullptr;
  return CreateRoundRectRgn(rect.left, rect.top, rect.right + 1, rect.bottom + 1, m_radius,
                            m_radius);
}

BOOL CQVECheckButton::CreateEx(LPCWSTR text, DWORD style, DWORD align, const RECT& rect,
                               CObject* parent, int id, void* param) {
  // The style bit is forced so that OnClicked toggles the check and SetChecked accepts the change,
  // whatever style was passed.
  return CQVEButton::CreateEx(text, style | kStyleChecked, align, rect, parent, id, param);
}

void CQVECheckButton::FitToText() {
  const SIZE text = MeasureSkinText(GetFont(), nullptr, m_text);
  // The difference is applied to the whole component: text 80 wide in an area 60 wide moves the
  // right edge out by 20.
  const int delta = text.cx - RectWidth(m_textRect);
  if (delta == 0) return;
  RECT r;
  GetRect(&r, TRUE);
  r.right += delta;
  SetRect(r);
}

void CQVECheckButton::SetText(LPCWSTR text) {
  CQVEButton::SetText(text);
  // CreateEx sets the text of a new component before it links the parent. Fitting then waits for
  // WM_CREATE, which comes after the first layout.
  if (m_parent) FitToText();
}

BOOL CQVECheckButton::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                BOOL prePass) {
  if (!prePass && message == WM_CREATE) {
    FitToText();
    *result = 0;
    return TRUE;
  }
  return CQVEButton::OnMessage(message, wParam, lParam, result, prePass);
}

void CQVEUrlButton::SetUrl(const std::u16string& url) { m_url = ReplaceAppFolder(url); }

void CQVEUrlButton::SetPath(const std::u16string& path) { m_path = ReplaceAppFolder(path); }

void CQVEUrlButton::Navigate() {
  if (m_navigateMode == kNavigateDefault) {
    // Only web addresses leave the program; anything else a description
    // names could start a local program through the desktop's handler.
    if (IsSafeExternalUrl(m_url)) {
      OpenWithShell(m_url);
    } else {
      LogMessage(kLogRefusedExternalUrl, m_url);
    }
  } else if (m_navigateMode == kNavigateExeLink) {
    // The address is the program to run and the path is passed along with it; both had their
    // folder placeholder replaced when they were set.
    RunProcess(m_url, m_path);
  }
  // The window is told in every mode, even after the button has acted itself. The text pointer
  // refers to m_url and is good during this synchronous call, so a receiver that keeps the address
  // must copy it.
  SendToWindow(WM_QVE_URLNAVIGATE,
               MAKEWPARAM(LOWORD(static_cast<DWORD>(m_id)), m_navigateMode),
               reinterpret_cast<LPARAM>(m_url.c_str()));
}

BOOL CQVEUrlButton::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                              BOOL prePass) {
  // Arrives here when neither the parent nor the window answered the command. The high word is 0
  // for a click and 5 for a double click, so a double click does not navigate a second time.
  if (!prePass && message == OCM_COMMAND && HIWORD(wParam) == 0) {
    Navigate();
    *result = 1;
    return TRUE;
  }
  return CQVEButton::OnMessage(message, wParam, lParam, result, prePass);
}

int CQVEHotFloatButton::DrawForeImage(CDC* dc, DWORD state, const RECT&) {
  if (!m_foreImage) return 0;
  RECT r = m_foreImage->m_bound;
  // A type bit in the state, such as checked, also makes it differ from plain normal, so the image
  // is then raised even at rest. An offset of 4 moves a top of 10 to 6.
  if (state != SKIN_STATE_NORMAL) r = MoveRect(r, 0, -m_hotOffset);
  const POINT origin = dc->GetViewportOrg();
  const RECT device = MoveRect(r, origin.x, origin.y);
  // The clip is built in device coordinates and follows the raised image, while DrawFrameImage
  // gets the logical rectangle.
  HRGN clip = CreateRoundRectRgn(device.left, device.top, device.right + 1, device.bottom + 1, 5, 5);
  const int result = DrawFrameImage(clip, m_foreImage, dc, state, r, 0, 0);
  DeleteObject(clip);
  return result;
}

int CQVEHotFloatButton::DrawText(CDC* dc, DWORD state, const RECT& paint) {
  // The caption is hidden at rest and appears together with the raised image.
  if (state == SKIN_STATE_NORMAL) return 0;
  return CQVEButton::DrawText(dc, state, paint);
}

void CQVEButton::DescribeAccessible(AccessibleNode& node) const {
  // An image-only button is read by its tip, else by the name its frame
  // gives it.
  node.name = AccessibleCaption();
  if (node.name.empty()) node.name = m_tip.title.text;
  if (node.name.empty()) node.name = m_name;
  node.focusable = (m_style & kStyleNoFocus) == 0;
  // Relies on node.enabled, which DescribeComponentTree fills in before it calls this method.
  node.hasAction = node.enabled;
  const DWORD type = m_style & kStyleTypeMask;
  if (type & kStyleChecked) {
    node.role = AccessibleRole::ToggleButton;
    node.checkable = true;
    node.checked = IsChecked() != FALSE;
    node.pressed = node.checked;
  } else if (type & kStylePushed) {
    node.role = AccessibleRole::ToggleButton;
    node.checkable = true;
    node.checked = IsPushed() != FALSE;
    node.pressed = node.checked;
  } else {
    node.role = AccessibleRole::PushButton;
    node.pressed = IsPressed() != FALSE;
  }
}

void CQVECheckButton::DescribeAccessible(AccessibleNode& node) const {
  CQVEButton::DescribeAccessible(node);
  // The base class has supplied the name and the focus and action flags; its toggle-button role is
  // replaced here.
  node.role = AccessibleRole::CheckBox;
  node.checkable = true;
  node.checked = IsChecked() != FALSE;
}
