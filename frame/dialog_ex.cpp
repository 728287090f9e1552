/*
 * Runs a skinned window as a modal dialog inside the caller's own call. DoModal remembers which
 * windows it disables, creates the pop-up, loops until EndModalLoop is called, and then undoes its
 * steps so that activation returns to the owner. m_bContinueModal ties the methods together: while
 * it is set, OK, Cancel, a close or the window's destruction end the loop. Otherwise OK and Cancel
 * post WM_CLOSE, which is left to the base class.
 */
#include "frame/dialog_ex.h"

#include <cwctype>

#include "components/placement.h"
#include "platform/framework/win_app.h"

IMPLEMENT_DYNAMIC(CQVEDialogEx, CQVEWnd)

namespace {

constexpr DWORD kStrippedExStyles =
    WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE | WS_EX_STATICEDGE;
constexpr DWORD kStrippedStyles = WS_CAPTION | 0x80;

// GetClassNameW answers the length it copied, so a longer name such as "RichEdit20W", cut to 7
// characters, is turned down before the letters are compared without regard to case.
bool IsMultiLineEdit(HWND hwnd) {
  WCHAR name[8] = {};
  if (GetClassNameW(hwnd, name, 8) != 4) return false;
  const char16_t edit[] = u"edit";
  for (int i = 0; i < 4; ++i) {
    if (std::towlower(static_cast<wint_t>(name[i])) != static_cast<wint_t>(edit[i])) return false;
  }
  return (static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)) & ES_MULTILINE) != 0;
}

}  // namespace

CQVEDialogEx::CQVEDialogEx() { m_wndBase.m_accessibleRole = AccessibleRole::Dialog; }

CQVEDialogEx::~CQVEDialogEx() = default;

BOOL CQVEDialogEx::PreCreateWindow(CREATESTRUCTW& cs) {
  cs.lpszClass = QveRegisterWndClass(nullptr, m_wndBase.m_classStyle);
  cs.dwExStyle = (cs.dwExStyle & ~kStrippedExStyles) | WS_EX_CONTROLPARENT;
  cs.style = static_cast<LONG>((static_cast<DWORD>(cs.style) & ~kStrippedStyles) | WS_CLIPSIBLINGS |
                               WS_CLIPCHILDREN);
  return TRUE;
}

int CQVEDialogEx::DoModal(CWnd* parent, LPCWSTR title, int width, int height, DWORD loopFlags) {
  if (parent) m_parentWnd = parent;
  const int w = width == -1 ? m_wndBase.m_width : width;
  const int h = height == -1 ? m_wndBase.m_height : height;
  // Without a parent window the dialog is centred on the primary screen.
  RECT over{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (m_parentWnd && m_parentWnd->GetSafeHwnd()) m_parentWnd->GetWindowRect(&over);
  const POINT at = CentredIn(over, w, h);

  CWinApp* app = AfxGetApp();
  if (app) app->EnableModeless(FALSE);
  CWnd* owner = CWnd::GetSafeOwner(m_parentWnd, &m_disabledTopLevel);
  HWND ownerHwnd = owner ? owner->GetSafeHwnd() : nullptr;
  // Both are set before the window exists, so OnInitDialog can already end the dialog and the loop
  // below is then skipped. If creation fails, -1 stays as the answer.
  m_bContinueModal = true;
  m_nModalResult = -1;
  bool ownerDisabled = false;
  // Only an owner found enabled is disabled and remembered. One that an outer dialog had disabled
  // before this call stays disabled after it.
  if (ownerHwnd && ownerHwnd != GetDesktopWindow() && ::IsWindowEnabled(ownerHwnd)) {
    ::EnableWindow(ownerHwnd, FALSE);
    ownerDisabled = true;
  }

  if (CreateEx(0, u"CQVEDialogEx", title, WS_POPUP, at.x, at.y, w, h, ownerHwnd, nullptr)) {
    if (OnInitDialog()) {
      if (CWnd* first = GetNextDlgTabItem(nullptr)) first->SetFocus();
    }
    if (m_bContinueModal) {
      const DWORD flags = loopFlags | ((GetStyle() & DS_NOIDLEMSG) ? MLF_NOIDLEMSG : 0);
      RunModalLoop(flags);
    }
    if (m_hWnd) {
      SetWindowPos(static_cast<HWND>(nullptr), 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
    }
  }

  // The owner may have gone while the loop ran; handles are never reused
  // for another window, so a stale one is only ignored.
  if (ownerDisabled && ::IsWindow(ownerHwnd)) ::EnableWindow(ownerHwnd, TRUE);
  // The owner is enabled and activated before the dialog is destroyed: when the active window goes
  // while its owner is disabled, Windows activates some other window.
  if (m_hWnd && ::GetActiveWindow() == m_hWnd && ::IsWindow(ownerHwnd)) ::SetActiveWindow(ownerHwnd);
  if (m_hWnd) DestroyWindow();
  if (m_disabledTopLevel && ::IsWindow(m_disabledTopLevel)) ::EnableWindow(m_disabledTopLevel, TRUE);
  m_disabledTopLevel = nullptr;
  if (app) app->EnableModeless(TRUE);
  return m_nModalResult;
}

void CQVEDialogEx::OnOK() {
  if (m_bContinueModal) {
    EndModalLoop(IDOK);
  } else {
    PostMessage(WM_CLOSE);
  }
}

void CQVEDialogEx::OnCancel() {
  if (m_bContinueModal) {
    EndModalLoop(IDCANCEL);
  } else {
    PostMessage(WM_CLOSE);
  }
}

BOOL CQVEDialogEx::OnInitDialog() { return TRUE; }

BOOL CQVEDialogEx::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && (msg->wParam == VK_ESCAPE || msg->wParam == VK_CANCEL) &&
      IsMultiLineEdit(msg->hwnd)) {
    // Escape in a multi-line edit counts as Cancel, unless the dialog has a Cancel button that is
    // disabled; then the key goes on to the edit. A dialog without the button can still be
    // cancelled this way.
    HWND cancel = GetDlgItem(m_hWnd, IDCANCEL);
    if (!cancel || ::IsWindowEnabled(cancel)) {
      PostMessage(WM_COMMAND, IDCANCEL, 0);
      return TRUE;
    }
    return FALSE;
  }
  return CQVEWnd::PreTranslateMessage(msg);
}

BOOL CQVEDialogEx::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_CLOSE:
      if (!m_bContinueModal) break;
      OnCancel();
      *result = 0;
      return TRUE;
    case WM_NCDESTROY:
      // A window destroyed under its loop (its owner went) ends the loop as
      // a close would, so DoModal returns and enables what it disabled.
      if (m_bContinueModal) EndModalLoop(IDCANCEL);
      break;
    default:
      break;
  }
  return CQVEWnd::OnWndMsg(message, wParam, lParam, result);
}

BOOL CQVEDialogEx::OnCmdMsg(UINT id, int code, void* extra) {
  // Code 0 is BN_CLICKED and also the high word of the WM_COMMAND that PreTranslateMessage posts,
  // so a button click and Escape both arrive here.
  if (code == 0 && id == IDOK) {
    OnOK();
    return TRUE;
  }
  if (code == 0 && id == IDCANCEL) {
    OnCancel();
    return TRUE;
  }
  return CQVEWnd::OnCmdMsg(id, code, extra);
}
