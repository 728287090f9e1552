#include "frame/message_box.h"

#include <algorithm>

#include "components/component.h"
#include "components/placement.h"
#include "frame/app_icon.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/font.h"
#include "platform/gdi/icon.h"
#include "resource_ids.h"
#include "services/resources.h"
#include "skin/frame_image.h"
#include "skin/multiline_text.h"
#include "skin/skin_element.h"

IMPLEMENT_DYNAMIC(CQVEMessageBox, CQVEDialogEx)

namespace {

constexpr char16_t kFrameType[] = u"RCXML";
constexpr int kBodyPanelId = 0xE000;
constexpr int kMessageLabelId = 0xE002;
constexpr int kButtonPanelId = 0xE003;
constexpr int kButtonGap = 10;
constexpr UINT_PTR kTimeoutTimer = 1;
// The height of the icon strip's cells when its image is not loaded.
constexpr int kIconStripHeight = 41;

std::vector<int> ButtonsOf(UINT type) {
  switch (type & 0xF) {
    case MB_OK: return {IDOK};
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    case MB_CANCELTRYCONTINUE: return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    default: return {};
  }
}

RECT WorkArea() {
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

}  // namespace

CQVEMessageBox::CQVEMessageBox() {
  m_wndBase.m_accessibleRole = AccessibleRole::Alert;
  SetIcons(LoadAppIcon(kSmallAppIconSize), LoadAppIcon(kSmallAppIconSize));
}

CQVEMessageBox::~CQVEMessageBox() = default;

bool CQVEMessageBox::LoadMessageFrame(CQVESkin* ownerSkin, const ResourceTable& resources) {
  std::u16string frame;
  if (!LoadResourceTextFrom(resources, ResourceId::kMessageBoxFrame, kFrameType, frame)) return false;
  if (!m_wndBase.LoadFrame(frame, ownerSkin)) return false;
  CQVEWndManage& registry = CQVEWndManage::Instance();
  registry.Register(this);
  SetWndManager(&registry);
  return true;
}

void CQVEMessageBox::Layout() {
  int width = m_wndBase.m_width;
  int height = m_wndBase.m_height;
  CQVEComponent* close = m_wndBase.FindComponent(kIdClose);
  if (CQVEComponent* title = m_wndBase.FindComponent(kIdTitleLabel)) title->SetText(m_caption.c_str());
  CQVEComponent* body = m_wndBase.FindComponent(kBodyPanelId);
  CQVEComponent* panel = body ? body->FindChild(kButtonPanelId) : nullptr;

  // 1. The buttons of the set, 10 pixels apart from the first one's place.
  m_shown.clear();
  const std::vector<int> buttons = ButtonsOf(m_type);
  CQVEComponent* previous = nullptr;
  int firstWidth = 0;
  int total = 0;
  for (int id : buttons) {
    CQVEComponent* button = panel ? panel->FindChild(id) : nullptr;
    if (!button) continue;
    button->SetVisible(TRUE);
    button->SetEnable(TRUE);
    const RECT own = button->Rect();
    if (previous) {
      const LONG left = previous->Rect().right + kButtonGap;
      button->SetRect(RECT{left, own.top, left + RectWidth(own), own.bottom});
      total += kButtonGap;
    } else {
      firstWidth = RectWidth(own);
    }
    total += RectWidth(own);
    m_shown.push_back(id);
    previous = button;
  }
  // The panel widens once the box has its final width (below): a centred
  // panel wider than the box would get a negative left edge, which reads
  // as an offset from the far edge when it is placed again.
  int panelGrowth = 0;
  if (!m_shown.empty()) {
    width = width - firstWidth + total;
    if (panel && !RectEmpty(panel->Rect()) && m_shown.size() > 1) panelGrowth = total - firstWidth;
  }

  // 2. Sets without a cancelling answer cannot be closed.
  const UINT set = m_type & 0xF;
  if (set <= MB_CANCELTRYCONTINUE) {
    m_closable = set != MB_ABORTRETRYIGNORE && set != MB_YESNO;
    if (close) close->SetEnable(m_closable ? TRUE : FALSE);
  }

  // 3. The text and its size.
  CQVEComponent* label = body ? body->FindChild(kMessageLabelId) : nullptr;
  SIZE text{};
  if (label) {
    label->SetText(m_text.c_str());
    CDC* dc = GetDC();
    text = MeasureSkinText(label->GetFont(), dc, m_text);
    ReleaseDC(dc);
    const int labelHeight = RectHeight(label->Rect());
    height += std::max<int>(text.cy, labelHeight) - labelHeight;

    // 4. The icon cell, or the text in the icon's place.
    const UINT icon = (m_type >> 4) & 0xF;
    SkinBackground* strip = label->m_foreImage
                                ? SelectBackground(label->m_foreImage->m_element.get(), SKIN_STATE_NORMAL)
                                : nullptr;
    if (icon == 0) {
      label->m_textRect.left = 0;
    } else if (icon <= 4) {
      label->m_style &= ~static_cast<DWORD>(SKIN_STATE_MASK & ~SKIN_STATE_NORMAL);
      if (strip) {
        const int h = strip->HasLoadedImage() ? strip->image->GetHeight() : kIconStripHeight;
        const int left = (h - 1) * static_cast<int>(icon - 1);
        strip->bound = RECT{left, 0, left + h - 1, h};
      }
    }

    // 5. Room for a wider text.
    const int overflow = text.cx - RectWidth(label->m_textRect);
    width = std::max(width, m_wndBase.m_width + overflow);
  }

  // A box never grows past the work area: a text it cannot hold is broken
  // into lines and cut with an ellipsis instead of being drawn over itself.
  const RECT margins = m_wndBase.m_borderMargin;
  const RECT work = WorkArea();
  const int widest = RectWidth(work) - margins.left - margins.right;
  const int tallest = RectHeight(work) - margins.top - margins.bottom;
  if (label && (width > widest || height > tallest)) {
    width = std::min(width, widest);
    const int textWidth = RectWidth(label->m_textRect) + width - m_wndBase.m_width;
    CDC* dc = GetDC();
    CFont* font = label->GetFont();
    HGDIOBJ previousFont = dc->SelectObject(font ? font->GetSafeHandle() : GetStockObject(DEFAULT_GUI_FONT));
    RECT wrapped{0, 0, textWidth, 0};
    const int wrappedHeight = dc->DrawText(m_text, &wrapped, DT_CALCRECT | DT_WORDBREAK);
    dc->SelectObject(previousFont);
    ReleaseDC(dc);
    const int labelHeight = RectHeight(label->Rect());
    height = std::min(m_wndBase.m_height - labelHeight + std::max(wrappedHeight, labelHeight), tallest);
    label->m_textFormat |= DT_WORDBREAK | DT_END_ELLIPSIS;
  }

  // 6. Placement against the owner or the work area, kept inside the work
  // area.
  HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
  RECT reference = work;
  if (!(m_placement & 0x10) && owner && ::IsWindowVisible(owner) && !::IsIconic(owner)) {
    ::GetWindowRect(owner, &reference);
  }
  const POINT centred = CentredIn(reference, width, height);
  int x = centred.x;
  int y = centred.y;
  switch (m_placement & 0xF) {
    case 1:
      x = reference.left + margins.left;
      y = reference.top + margins.top;
      break;
    case 2:
      x = reference.right - margins.right - width;
      y = reference.top + margins.top;
      break;
    case 3:
      x = reference.left + margins.left;
      y = reference.bottom - margins.bottom - height;
      break;
    case 4:
      x = reference.right - margins.right - width;
      y = reference.bottom - margins.bottom - height;
      break;
    default:
      break;
  }
  if (x < work.left) x = work.left + margins.left;
  if (x + width + margins.right > work.right) x = work.right - margins.right - width;
  if (y < work.top) y = work.top + margins.top;
  if (y + height + margins.bottom > work.bottom) y = work.bottom - margins.bottom - height;

  // 7. The box takes its size and place without taking the activation,
  // topmost with placement bit 0x10, else where it is in the z-order; then
  // the buttons' panel widens to the box's final width (step 1).
  const bool topmost = (m_placement & 0x10) != 0;
  SetWindowPos(topmost ? HWND_TOPMOST : nullptr, x, y, width, height,
               SWP_NOACTIVATE | SWP_FRAMECHANGED | (topmost ? 0 : SWP_NOZORDER));
  if (panelGrowth) {
    RECT r = panel->Rect();
    r.right += panelGrowth;
    panel->SetRect(r);
  }
  // 8. A box with a timeout answers by itself when it runs out (WM_TIMER).
  if (m_timeout) SetTimer(kTimeoutTimer, m_timeout);
}

BOOL CQVEMessageBox::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_CREATE:
      CQVEDialogEx::OnWndMsg(message, wParam, lParam, result);
      if (*result == -1) return TRUE;
      SendIcons();
      Layout();
      FocusAnswer(DefaultAnswer());
      return TRUE;
    case WM_CLOSE:
      // A box whose answers hold no cancel cannot be closed, by the close
      // button or otherwise.
      *result = 0;
      if (!m_closable) return TRUE;
      break;
    case WM_TIMER:
      if (wParam != kTimeoutTimer) break;
      ShowWindow(SW_HIDE);
      KillTimer(kTimeoutTimer);
      EndModalLoop(m_timeoutResult);
      *result = 0;
      return TRUE;
    case WM_KEYDOWN:
      if (OnKey(wParam)) {
        *result = 0;
        return TRUE;
      }
      break;
    default:
      break;
  }
  return CQVEDialogEx::OnWndMsg(message, wParam, lParam, result);
}

int CQVEMessageBox::DefaultAnswer() const {
  if (m_shown.empty()) return 0;
  const std::size_t chosen = (m_type & MB_DEFMASK) >> 8;
  return m_shown[chosen < m_shown.size() ? chosen : 0];
}

void CQVEMessageBox::FocusAnswer(int id) {
  CQVEComponent* body = m_wndBase.FindComponent(kBodyPanelId);
  CQVEComponent* panel = body ? body->FindChild(kButtonPanelId) : nullptr;
  if (CQVEComponent* button = panel ? panel->FindChild(id) : nullptr) m_wndBase.FocusStop(button);
}

// Enter answers with the button the keyboard is on (the default one until
// the player moves); the arrows go along the answers, Tab also reaches the
// close button. Escape is the close button: a box without one (no
// cancelling answer) ignores it, as it ignores every other way to close.
bool CQVEMessageBox::OnKey(WPARAM key) {
  CQVEComponent* stop = m_wndBase.GetKeyboardStop();
  const int focused = stop ? stop->m_id : 0;
  const auto at = std::find(m_shown.begin(), m_shown.end(), focused);
  switch (key) {
    case VK_RETURN:
      if (stop) return m_wndBase.PressKeyboardStop();
      if (m_shown.empty()) return false;
      EndModalLoop(DefaultAnswer());
      return true;
    case VK_ESCAPE:
      PostMessage(WM_CLOSE);
      return true;
    case VK_LEFT:
    case VK_RIGHT: {
      if (m_shown.empty()) return false;
      const int count = static_cast<int>(m_shown.size());
      int index = at == m_shown.end() ? 0 : static_cast<int>(at - m_shown.begin());
      if (at != m_shown.end()) index = (index + (key == VK_RIGHT ? 1 : count - 1)) % count;
      FocusAnswer(m_shown[static_cast<std::size_t>(index)]);
      return true;
    }
    default:
      return false;
  }
}

BOOL CQVEMessageBox::OnCmdMsg(UINT id, int code, void* extra) {
  if (code == 0 && id >= IDOK && id <= static_cast<UINT>(IDCONTINUE)) {
    EndModalLoop(static_cast<int>(id));
    return TRUE;
  }
  return CQVEDialogEx::OnCmdMsg(id, code, extra);
}

int CQVEMessageBox::Run(CWnd* owner, const std::u16string& text, const std::u16string& caption, UINT type,
                        CQVESkin* ownerSkin, const ResourceTable& resources) {
  if (!FindResourceIn(resources, kFrameType, ResourceId::kMessageBoxFrame)) return -1;
  if (!LoadMessageFrame(ownerSkin, resources)) return -1;
  m_caption = caption;
  m_text = text;
  m_type = type;
  m_placement = 0;
  m_timeout = 0;
  m_timeoutResult = IDOK;
  return DoModal(owner, caption.c_str(), -1, -1, MLF_SHOWONIDLE);
}

int ShowMessageBox(CWnd* owner, const std::u16string& text, const std::u16string& caption, UINT type,
                   CQVESkin* ownerSkin, const ResourceTable& resources) {
  CQVEMessageBox box;
  return box.Run(owner, text, caption, type, ownerSkin, resources);
}
