#include "tests/platform/window_test_support.h"

#include <cstdio>
#include <sstream>

const char16_t kLogClass[] = u"QveTestLogWnd";
const char16_t kLogDblClass[] = u"QveTestLogDblWnd";

namespace {

std::map<HWND, Handler>& Handlers() {
  static std::map<HWND, Handler> handlers;
  return handlers;
}

}  // namespace

void SetHandler(HWND hwnd, Handler handler) { Handlers()[hwnd] = std::move(handler); }

LRESULT LoggingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  MessageLog::Instance().Add(hwnd, message, wParam, lParam);
  auto it = Handlers().find(hwnd);
  if (it != Handlers().end()) {
    LRESULT result = 0;
    Handler handler = it->second;
    if (handler(hwnd, message, wParam, lParam, &result)) return result;
  }
  if (message == WM_NCDESTROY) Handlers().erase(hwnd);
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

std::string MessageName(UINT message) {
  static const std::map<UINT, const char*> names = {
      {WM_CREATE, "WM_CREATE"}, {WM_DESTROY, "WM_DESTROY"}, {WM_MOVE, "WM_MOVE"},
      {WM_SIZE, "WM_SIZE"}, {WM_ACTIVATE, "WM_ACTIVATE"}, {WM_SETFOCUS, "WM_SETFOCUS"},
      {WM_KILLFOCUS, "WM_KILLFOCUS"}, {WM_ENABLE, "WM_ENABLE"}, {WM_SETTEXT, "WM_SETTEXT"},
      {WM_GETTEXT, "WM_GETTEXT"}, {WM_PAINT, "WM_PAINT"}, {WM_CLOSE, "WM_CLOSE"},
      {WM_ERASEBKGND, "WM_ERASEBKGND"}, {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
      {WM_ACTIVATEAPP, "WM_ACTIVATEAPP"}, {WM_CANCELMODE, "WM_CANCELMODE"},
      {WM_SETCURSOR, "WM_SETCURSOR"}, {WM_MOUSEACTIVATE, "WM_MOUSEACTIVATE"},
      {WM_GETMINMAXINFO, "WM_GETMINMAXINFO"}, {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
      {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"}, {WM_NCCREATE, "WM_NCCREATE"},
      {WM_NCDESTROY, "WM_NCDESTROY"}, {WM_NCCALCSIZE, "WM_NCCALCSIZE"},
      {WM_NCHITTEST, "WM_NCHITTEST"}, {WM_NCPAINT, "WM_NCPAINT"}, {WM_NCACTIVATE, "WM_NCACTIVATE"},
      {WM_NCMOUSEMOVE, "WM_NCMOUSEMOVE"}, {WM_NCLBUTTONDOWN, "WM_NCLBUTTONDOWN"},
      {WM_NCLBUTTONUP, "WM_NCLBUTTONUP"}, {WM_NCLBUTTONDBLCLK, "WM_NCLBUTTONDBLCLK"},
      {WM_KEYDOWN, "WM_KEYDOWN"}, {WM_KEYUP, "WM_KEYUP"}, {WM_CHAR, "WM_CHAR"},
      {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"}, {WM_SYSKEYUP, "WM_SYSKEYUP"}, {WM_SYSCHAR, "WM_SYSCHAR"},
      {WM_SYSCOMMAND, "WM_SYSCOMMAND"}, {WM_TIMER, "WM_TIMER"}, {WM_MOUSEMOVE, "WM_MOUSEMOVE"},
      {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"}, {WM_LBUTTONUP, "WM_LBUTTONUP"},
      {WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK"}, {WM_RBUTTONDOWN, "WM_RBUTTONDOWN"},
      {WM_RBUTTONUP, "WM_RBUTTONUP"}, {WM_PARENTNOTIFY, "WM_PARENTNOTIFY"},
      {WM_SIZING, "WM_SIZING"}, {WM_MOVING, "WM_MOVING"}, {WM_CAPTURECHANGED, "WM_CAPTURECHANGED"},
      {WM_ENTERSIZEMOVE, "WM_ENTERSIZEMOVE"}, {WM_EXITSIZEMOVE, "WM_EXITSIZEMOVE"},
      {WM_MOUSEHOVER, "WM_MOUSEHOVER"}, {WM_MOUSELEAVE, "WM_MOUSELEAVE"},
      {WM_STYLECHANGING, "WM_STYLECHANGING"}, {WM_STYLECHANGED, "WM_STYLECHANGED"},
      {WM_GETICON, "WM_GETICON"}, {WM_SETICON, "WM_SETICON"}, {WM_USER, "WM_USER"},
      {WM_NULL, "WM_NULL"}, {WM_MOUSEWHEEL, "WM_MOUSEWHEEL"}, {WM_CONTEXTMENU, "WM_CONTEXTMENU"},
  };
  auto it = names.find(message);
  if (it != names.end()) return it->second;
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%04X", message);
  return buffer;
}

namespace {

// What a message must be to stand for its lParam in a table.
LPARAM ComparedLParam(const LoggedMessage& m) {
  if (m.message == WM_WINDOWPOSCHANGING || m.message == WM_WINDOWPOSCHANGED)
    return static_cast<LPARAM>(m.pos.flags);
  return m.lParam;
}

std::string Describe(const LoggedMessage& m) {
  std::ostringstream out;
  out << (m.sent ? "" : "posted ") << MessageName(m.message) << "(" << m.wParam << ", "
      << ComparedLParam(m) << ")";
  return out.str();
}

bool Matches(const LoggedMessage& got, const Expect& e) {
  return got.message == e.message && got.sent == !(e.flags & kPosted) &&
         (!(e.flags & kWParam) || got.wParam == e.wParam) &&
         (!(e.flags & kLParam) || ComparedLParam(got) == e.lParam) &&
         (!e.hwnd || got.hwnd == e.hwnd);
}

}  // namespace

::testing::AssertionResult SequenceIs(const std::vector<LoggedMessage>& got,
                                      const std::vector<Expect>& want) {
  std::size_t g = 0;
  std::size_t w = 0;
  auto describe = [&]() {
    std::ostringstream out;
    out << "\n  got:     ";
    for (const auto& m : got) out << Describe(m) << " ";
    out << "\n  wanted:  ";
    for (const auto& e : want)
      out << ((e.flags & kPosted) ? "posted " : "") << MessageName(e.message)
          << ((e.flags & kOptional) ? "? " : " ");
    return out.str();
  };
  while (w < want.size()) {
    const Expect& e = want[w];
    if (g < got.size() && Matches(got[g], e)) {
      ++g;
      ++w;
      continue;
    }
    if (e.flags & kOptional) {
      ++w;
      continue;
    }
    std::ostringstream out;
    out << "message " << w << " (" << MessageName(e.message) << ")";
    if (g < got.size())
      out << " differs: got " << Describe(got[g]);
    else
      out << " is missing";
    return ::testing::AssertionFailure() << out.str() << describe();
  }
  if (g != got.size())
    return ::testing::AssertionFailure() << "extra message " << Describe(got[g]) << describe();
  return ::testing::AssertionSuccess();
}

void WindowTest::SetUp() {
  auto backend = std::make_unique<HeadlessBackend>(ScreenSettings());
  m_backend = backend.get();
  InstallWindowBackend(std::move(backend));
  m_sends = std::make_unique<SendWatch>();
  for (const char16_t* name : {kLogClass, kLogDblClass}) {
    WNDCLASSW wc;
    if (GetClassInfoW(nullptr, name, &wc)) continue;
    wc = WNDCLASSW{};
    wc.lpfnWndProc = LoggingProc;
    wc.lpszClassName = name;
    wc.style = name == kLogDblClass ? CS_DBLCLKS : 0;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    RegisterClassW(&wc);
  }
  MessageLog::Instance().Clear();
  MessageLog::Instance().StopIgnoring();
}

void WindowTest::TearDown() {
  InstallWindowBackend(std::make_unique<HeadlessBackend>());
  m_sends.reset();
  MessageLog::Instance().Clear();
  MessageLog::Instance().StopIgnoring();
}

HWND WindowTest::Create(DWORD style, RECT r, HWND parent, DWORD exStyle, const char16_t* className,
                        UINT_PTR id) {
  return CreateWindowExW(exStyle, className, u"test", style, r.left, r.top, r.right - r.left,
                         r.bottom - r.top, parent, reinterpret_cast<HMENU>(id), nullptr, nullptr);
}
