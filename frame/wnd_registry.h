// The process-wide registry of live skinned windows, the registration of
// the window classes skinned windows are created with, and the timer
// procedure through which windowless components get their timer ticks.
#pragma once

#include <cstddef>
#include <unordered_map>

#include "platform/framework/wnd.h"

// Told when a window it manages goes away.
class IQVEWndManager {
 public:
  virtual void OnWndDestroyed(CWnd* window) = 0;

 protected:
  ~IQVEWndManager() = default;
};

class CQVEWndManage : public IQVEWndManager {
 public:
  // The one registry of the process.
  static CQVEWndManage& Instance();

  CQVEWndManage();
  virtual ~CQVEWndManage();

  // Removes the window's entry; a window that is not registered is ignored.
  void OnWndDestroyed(CWnd* window) override;

  // Enters the window under its own address.
  void Register(CWnd* window);
  bool IsRegistered(CWnd* window) const;

 private:
  struct AddressHash {
    std::size_t operator()(const CWnd* window) const {
      return reinterpret_cast<std::uintptr_t>(window) >> 4;
    }
  };
  std::unordered_map<CWnd*, CWnd*, AddressHash> m_windows;
};

// The class name a skinned window is created with: `className` when given,
// else "Qve:<instance, eight upper-case hex digits>:<style, lower-case hex>".
// An existing class of that name in the module is reused; otherwise one is
// registered with the style, DefWindowProcW, the module instance, the arrow
// cursor and nothing else. A generated name lives in a per-thread buffer
// until the thread's next call. Throws CResourceException when the class
// cannot be registered.
LPCWSTR QveRegisterWndClass(LPCWSTR className, UINT classStyle);

// The timer procedure of component timers: the timer id is the address of
// the component that started the timer on its owner window; the component
// receives WM_TIMER with the id as wParam and the tick time as lParam.
void ComponentTimerProc(HWND hwnd, UINT message, UINT_PTR id, DWORD time);
