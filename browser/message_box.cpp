/*
 * Shows a modal message box built from a frame resource and returns the ID of the chosen button,
 * or 0 if the box could not be built. The type selects a list of answer IDs, which decides the
 * buttons shown, the box's minimum width and what the keys answer. QveMessageBox sizes and centres
 * the window, disables the owner and runs the modal loop; a click, key or close ends that loop
 * with an answer, and only then is the window destroyed.
 */
#include "browser/message_box.h"

#include <algorithm>
#include <vector>

#include "components/component.h"
#include "frame/wnd.h"
#include "platform/win_app.h"
#include "services/resources.h"
#include "skin/multiline_text.h"

namespace {

constexpr int kFrameId = 165;
constexpr int kMessageLabelId = 0xE002;
constexpr int kButtonPanelId = 0xE003;
constexpr int kButtonWidth = 72;
constexpr int kButtonHeight = 26;
constexpr int kButtonGap = 8;
// Room the frame leaves around the text: the icon cell before it and the
// label's insets.
constexpr int kTextSideRoom = 50 + 28;
constexpr int kTextDesignHeight = 41;
constexpr int kMaxWidth = 600;

// The answer buttons of a type, in order; the first is the default one.
std::vector<int> AnswersOf(UINT type) {
  // Only the low four bits name the button set; icon and default-button bits are ignored. MB_YESNO
  // | MB_ICONQUESTION is 0x24, which leaves 4 and gives Yes and No. The list is never empty, so
  // front() is valid.
  switch (type & 0xF) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    case MB_CANCELTRYCONTINUE: return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    default: return {IDOK};
  }
}

// What closing the box or Escape answers: its cancel button, else its only
// or last one.
int DismissAnswer(const std::vector<int>& answers) {
  // The whole list is searched because MB_CANCELTRYCONTINUE puts IDCANCEL first. A plain MB_OK box
  // answers IDOK.
  if (std::find(answers.begin(), answers.end(), IDCANCEL) != answers.end()) return IDCANCEL;
  return answers.size() == 1 ? answers.front() : IDNO;
}

class CMessageBoxWnd : public CQVEWnd {
 public:
  explicit CMessageBoxWnd(std::vector<int> answers) : m_answers(std::move(answers)) {}

  BOOL OnCmdMsg(UINT id, int code, void* extra) override {
    // The button's component ID is itself the answer, so the loop ends with it. Commands from
    // other components go to the base class.
    if (code == 0 && std::find(m_answers.begin(), m_answers.end(), static_cast<int>(id)) != m_answers.end()) {
      EndModalLoop(static_cast<int>(id));
      return TRUE;
    }
    return CQVEWnd::OnCmdMsg(id, code, extra);
  }

  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    switch (message) {
      case WM_CLOSE:
        // The base class does not see WM_CLOSE, so the window lives until QveMessageBox destroys
        // it after the loop.
        EndModalLoop(DismissAnswer(m_answers));
        *result = 0;
        return TRUE;
      case WM_KEYDOWN:
        if (wParam == VK_RETURN) EndModalLoop(m_answers.front());
        if (wParam == VK_ESCAPE) EndModalLoop(DismissAnswer(m_answers));
        break;
      default:
        break;
    }
    return CQVEWnd::OnWndMsg(message, wParam, lParam, result);
  }

  // Lines the answer buttons up, centred at the foot of the box.
  void PlaceButtons(int boxWidth) {
    CQVEComponent* panel = m_wndBase.FindComponent(kButtonPanelId);
    if (!panel) return;
    const int count = static_cast<int>(m_answers.size());
    // Three buttons take 3 * 72 + 2 * 8 = 232. In a box 400 wide the panel then spans 84 to 316,
    // with buttons at 0, 80 and 160 inside it.
    const int width = count * kButtonWidth + (count - 1) * kButtonGap;
    RECT area = panel->Rect();
    area.left = (boxWidth - width) / 2;
    area.right = area.left + width;
    panel->SetRect(area);
    for (int i = 0; i < count; ++i) {
      CQVEComponent* button = panel->FindChild(m_answers[i]);
      if (!button) continue;
      const int x = i * (kButtonWidth + kButtonGap);
      button->SetRect(RECT{x, 0, x + kButtonWidth, kButtonHeight});
      button->SetVisible(TRUE);
    }
  }

 private:
  std::vector<int> m_answers;
};

}  // namespace

int QveMessageBox(CWnd* owner, CQVESkin* skin, const std::u16string& text,
                  const std::u16string& caption, UINT type) {
  std::u16string frame;
  if (!LoadResourceText(kFrameId, u"RCXML", frame)) return 0;
  CMessageBoxWnd box(AnswersOf(type));
  CQVEWndBase& base = box.GetWndBase();
  if (!base.LoadFrame(frame, skin)) return 0;
  CQVEComponent* label = base.FindComponent(kMessageLabelId);
  if (label) label->SetText(text.c_str());

  const SIZE textSize = MeasureSkinText(label ? label->GetFont() : nullptr, nullptr, text);
  const int answers = static_cast<int>(AnswersOf(type).size());
  const int buttonsWidth = answers * kButtonWidth + (answers - 1) * kButtonGap + 2 * kButtonGap;
  // The widest need wins, but the cap is applied last and overrides even the frame's own width.
  // Two buttons need 168; a text 300 wide needs 378.
  const int width = std::min(kMaxWidth, std::max({base.m_width, textSize.cx + kTextSideRoom, buttonsWidth}));
  // The frame already has room for 41 of text height, so a text 60 high adds 19 and a shorter one
  // adds nothing.
  const int height = base.m_height + std::max(0, static_cast<int>(textSize.cy) - kTextDesignHeight);

  CWnd* topLevel = owner ? owner->GetTopLevelParent() : AfxGetMainWnd();
  HWND ownerHwnd = topLevel ? topLevel->GetSafeHwnd() : nullptr;
  RECT over{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  // Without a visible owner the box is centred on the primary screen instead.
  if (ownerHwnd && ::IsWindowVisible(ownerHwnd)) ::GetWindowRect(ownerHwnd, &over);
  const int x = over.left + (over.right - over.left - width) / 2;
  const int y = over.top + (over.bottom - over.top - height) / 2;
  if (!box.CreateEx(0, nullptr, caption.c_str(), WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, x, y,
                    width, height, ownerHwnd, nullptr)) {
    return 0;
  }
  box.PlaceButtons(width);
  // An owner that was already disabled stays so afterwards, which keeps nested modal windows
  // intact.
  const bool disableOwner = ownerHwnd && ::IsWindowEnabled(ownerHwnd);
  if (disableOwner) ::EnableWindow(ownerHwnd, FALSE);
  box.ShowWindow(SW_SHOW);
  box.SetForegroundWindow();
  const int answer = box.RunModalLoop();
  // Enabled before the box is destroyed, since Windows does not activate a disabled window and
  // would pick another one.
  if (disableOwner) ::EnableWindow(ownerHwnd, TRUE);
  box.DestroyWindow();
  // The owner may have been destroyed while the loop ran, so its handle is checked again.
  if (ownerHwnd && ::IsWindow(ownerHwnd)) ::SetForegroundWindow(ownerHwnd);
  return answer;
}
