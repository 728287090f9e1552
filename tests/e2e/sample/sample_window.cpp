// A frameless window painted by our graphics: a caption bar with a title, a
// gradient body and rounded corners cut by the window region. The caption
// drags the window through the core's move loop. The left child window
// carries a native GTK widget; clicking the orange child window toggles its
// colour and moves and sizes the native one. Escape closes the window.
//
// It reports what happens on standard output, one line an event, so the
// end-to-end tests can follow it from outside:
//   ready                        the window is shown
//   click <name> <x> <y>         a left press reached window <name>
//   native <l> <t> <r> <b>       the native child window's new rectangle
//                                (client coordinates of the main window)
#include <gtk/gtk.h>

#include <cstdio>

#include "platform/gdi/dc.h"
#include "platform/gtk/gtk_backend_start.h"
#include "platform/window/window.h"

namespace {

// Builds a popup window with two child windows, then pumps messages until the window is destroyed.
// A press on the target child flips g_toggle, the one piece of state that changes while the loop
// runs; it selects both the child's colour at its next paint and the place the native child moves
// to. The backend has to be installed before the window calls, and both children and the GTK
// widget are in place before the window is shown and "ready" is printed. Window procedures run
// from DispatchMessageW, or from inside calls such as UpdateWindow.
constexpr int kWidth = 480;
constexpr int kHeight = 320;
constexpr int kCaptionHeight = 40;
constexpr int kCornerDiameter = 24;
constexpr RECT kTargetRect{260, 60, 440, 160};
// Indexed by g_toggle, like kTargetColors. Entry 0 is also the rectangle the child is created
// with, so it has to agree with g_toggle starting at 0.
constexpr RECT kNativePlaces[2] = {{20, 60, 220, 260}, {40, 120, 200, 260}};

constexpr COLORREF kCaptionColor = RGB(30, 40, 90);
constexpr COLORREF kTargetColors[2] = {RGB(240, 140, 20), RGB(150, 50, 200)};

HWND g_nativeChild = nullptr;
int g_toggle = 0;

// printf ignores surplus arguments, so a format with fewer than four conversions can be passed
// with zeros as filler. The flush matters because stdout is normally block-buffered on a pipe, and
// a reader waiting for a line would otherwise not see it in time.
void Report(const char* format, int a, int b, int c, int d) {
  std::printf(format, a, b, c, d);
  std::fflush(stdout);
}

// A TRIVERTEX channel carries its 8-bit value in the high byte: 200 becomes 0xC800.
COLOR16 Channel16(BYTE value) { return static_cast<COLOR16>(value << 8); }

void PaintMain(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT client;
  GetClientRect(hwnd, &client);
  CDC* cdc = CDC::FromHandle(dc);

  RECT caption{0, 0, client.right, kCaptionHeight};
  cdc->FillSolidRect(&caption, kCaptionColor);

  TRIVERTEX vertices[2];
  vertices[0].x = 0;
  vertices[0].y = kCaptionHeight;
  vertices[0].Red = Channel16(40);
  vertices[0].Green = Channel16(110);
  vertices[0].Blue = Channel16(200);
  vertices[0].Alpha = 0xFF00;
  vertices[1].x = client.right;
  vertices[1].y = client.bottom;
  vertices[1].Red = Channel16(10);
  vertices[1].Green = Channel16(30);
  vertices[1].Blue = Channel16(80);
  vertices[1].Alpha = 0xFF00;
  // The indices name the upper-left and lower-right vertices. The vertical mode blends by y only,
  // so halfway down, at y = 180, the colour is about (25, 70, 140).
  GRADIENT_RECT mesh{0, 1};
  cdc->GradientFill(vertices, 2, &mesh, 1, GRADIENT_FILL_RECT_V);

  cdc->SetBkMode(TRANSPARENT);
  cdc->SetTextColor(RGB(255, 255, 255));
  RECT title{16, 0, client.right - 16, kCaptionHeight};
  cdc->DrawText(std::u16string(u"QVE 示例窗口 — drag me"), &title, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  EndPaint(hwnd, &ps);
}

LRESULT MainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCHITTEST: {
      // Hit-test coordinates are screen coordinates, hence the conversion before comparing. Row 39
      // is caption and row 40 is client; a press on the caption is a non-client one and does not
      // arrive as WM_LBUTTONDOWN.
      POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ScreenToClient(hwnd, &pt);
      return pt.y < kCaptionHeight ? HTCAPTION : HTCLIENT;
    }
    case WM_SIZE:
      // CreateRoundRectRgn leaves out the right and bottom edges it is given, so a 480 x 320
      // window asks for 481 and 321. SetWindowRgn takes over the region, which is why the handle
      // is not deleted here.
      SetWindowRgn(hwnd,
                   CreateRoundRectRgn(0, 0, LOWORD(lParam) + 1, HIWORD(lParam) + 1, kCornerDiameter,
                                      kCornerDiameter),
                   TRUE);
      return 0;
    case WM_PAINT:
      PaintMain(hwnd);
      return 0;
    case WM_LBUTTONDOWN:
      Report("click main %d %d\n", GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), 0, 0);
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

LRESULT TargetProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT client;
      GetClientRect(hwnd, &client);
      CDC::FromHandle(dc)->FillSolidRect(&client, kTargetColors[g_toggle]);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN: {
      Report("click target %d %d\n", GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), 0, 0);
      g_toggle = 1 - g_toggle;
      // No erase is needed, because the paint handler fills the whole client area.
      InvalidateRect(hwnd, nullptr, FALSE);
      const RECT& place = kNativePlaces[g_toggle];
      // MoveWindow wants a size, not a far corner: {40, 120, 200, 260} becomes 160 x 140 at (40,
      // 120).
      MoveWindow(g_nativeChild, place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);
      Report("native %d %d %d %d\n", place.left, place.top, place.right, place.bottom);
      return 0;
    }
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

LRESULT NativeHolderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

gboolean DrawNative(GtkWidget* widget, cairo_t* cr, gpointer) {
  cairo_set_source_rgb(cr, 0x20 / 255.0, 0xC0 / 255.0, 0x40 / 255.0);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_move_to(cr, 12, 28);
  cairo_set_font_size(cr, 16);
  cairo_show_text(cr, "native GTK widget");
  // TRUE ends the draw signal here, so no later handler paints over this.
  return TRUE;
}

void Register(const char16_t* name, WNDPROC proc) {
  WNDCLASSW wc;
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = name;
  RegisterClassW(&wc);
}

HWND CreateChild(const char16_t* className, const RECT& rect, HWND parent) {
  return CreateWindowExW(0, className, u"", WS_CHILD | WS_VISIBLE, rect.left, rect.top, rect.right - rect.left,
                         rect.bottom - rect.top, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  std::unique_ptr<WindowBackend> backend = StartGtkBackend(&argc, &argv);
  if (!backend) return 1;
  InstallWindowBackend(std::move(backend));
  Register(u"QveSampleMain", MainProc);
  Register(u"QveSampleTarget", TargetProc);
  Register(u"QveSampleNative", NativeHolderProc);

  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  int x = work.left + (work.right - work.left - kWidth) / 2;
  // Adding the work area's own origin keeps the window centred when a panel shifts that area. For
  // 1920 x 1080 at the origin the result is (720, 380).
  int y = work.top + (work.bottom - work.top - kHeight) / 2;
  // Without WS_VISIBLE the window stays hidden until ShowWindow. WS_CLIPCHILDREN keeps the
  // parent's gradient from being painted over the children.
  HWND main = CreateWindowExW(WS_EX_APPWINDOW, u"QveSampleMain", u"QVE Sample", WS_POPUP | WS_CLIPCHILDREN, x, y,
                              kWidth, kHeight, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!main) return 1;
  CreateChild(u"QveSampleTarget", kTargetRect, main);
  g_nativeChild = CreateChild(u"QveSampleNative", kNativePlaces[0], main);
  GtkWidget* area = gtk_drawing_area_new();
  g_signal_connect(area, "draw", G_CALLBACK(DrawNative), nullptr);
  SetWindowNativeWidget(g_nativeChild, area);
  ShowWindow(main, SW_SHOW);
  UpdateWindow(main);
  Report("ready\n", 0, 0, 0, 0);

  MSG msg;
  // The comparison ends the loop on WM_QUIT, which gives 0, and on an error, which gives -1 and
  // would count as true in a bare test.
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}
