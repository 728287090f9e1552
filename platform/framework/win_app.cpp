#include "platform/framework/win_app.h"

#include "platform/framework/exceptions.h"

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

namespace {

CWinApp* g_app = nullptr;

}  // namespace

CWinApp::CWinApp(LPCWSTR appName) : m_hInstance(GetModuleHandleW(nullptr)), m_pszAppName(appName) {
  g_app = this;
}

CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::Run() {
  LONG idleCount = 0;
  bool idle = true;
  MSG msg;
  for (;;) {
    while (idle && !PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE))
      if (!OnIdle(idleCount++)) idle = false;
    do {
      if (!PumpMessage()) return ExitInstance();
      if (msg.message != WM_PAINT && msg.message != WM_TIMER && msg.message != WM_MOUSEMOVE) {
        idle = true;
        idleCount = 0;
      }
    } while (PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
  }
}

int CWinApp::ExitInstance() { return m_exitCode; }

BOOL CWinApp::PumpMessage() {
  MSG msg;
  if (!GetMessageW(&msg, nullptr, 0, 0)) {
    m_exitCode = static_cast<int>(msg.wParam);
    return FALSE;
  }
  if (!PreTranslateMessage(&msg)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return TRUE;
}

BOOL CWinApp::PreTranslateMessage(MSG* msg) {
  HWND main = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
  return CWnd::WalkPreTranslateTree(main, msg);
}

BOOL CWinApp::OnIdle(LONG count) {
  if (count == 0) CWnd::DeleteTempMap();
  return FALSE;
}

void CWinApp::EnableModeless(BOOL enable) { m_modelessDisabled += enable ? -1 : 1; }

CWinApp* AfxGetApp() { return g_app; }

CWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }

HINSTANCE AfxGetInstanceHandle() { return GetModuleHandleW(nullptr); }

HINSTANCE AfxGetResourceHandle() { return GetModuleHandleW(nullptr); }

BOOL AfxPreTranslateMessage(MSG* msg) {
  if (g_app) return g_app->PreTranslateMessage(msg);
  return CWnd::WalkPreTranslateTree(nullptr, msg);
}

int AfxWinMain() {
  CWinApp* app = AfxGetApp();
  if (!app) return -1;
  if (!app->InitInstance()) {
    if (app->m_pMainWnd) {
      app->m_pMainWnd->DestroyWindow();
      app->m_pMainWnd = nullptr;
    }
    int code = app->ExitInstance();
    return code != 0 ? code : 1;
  }
  return app->Run();
}

void AfxThrowResourceException() { throw CResourceException(); }
