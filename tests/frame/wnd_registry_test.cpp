// The window registry, skinned window class registration and the
// component timer procedure.
#include <gtest/gtest.h>

#include "components/component.h"
#include "frame/wnd_registry.h"
#include "platform/framework/exceptions.h"
#include "platform/framework/win_app.h"
#include "tests/frame/frame_test_support.h"

namespace {

class WndRegistry : public frame_test::HeadlessTest {};

// A window that is not in the registry reports its destruction without disturbing the entries of
// others. The launcher is then removed through the IQVEWndManager interface, which has to reach
// the same registry object as the direct calls.
TEST_F(WndRegistry, WindowsLeaveTheRegistryWhenDestroyedAndStrangersAreIgnored) {
  CQVEWndManage& registry = CQVEWndManage::Instance();
  EXPECT_EQ(&registry, &CQVEWndManage::Instance());
  CWnd launcher;
  CWnd stranger;
  registry.Register(&launcher);
  EXPECT_TRUE(registry.IsRegistered(&launcher));
  registry.OnWndDestroyed(&stranger);
  EXPECT_TRUE(registry.IsRegistered(&launcher));
  IQVEWndManager& manager = registry;
  manager.OnWndDestroyed(&launcher);
  EXPECT_FALSE(registry.IsRegistered(&launcher));
}

TEST_F(WndRegistry, NamedClassesAreRegisteredOnceWithTheGivenStyle) {
  LPCWSTR first = QveRegisterWndClass(u"CQVERegistryTestWnd", 0x80B);
  EXPECT_EQ(std::u16string(first), u"CQVERegistryTestWnd");
  WNDCLASSW wc;
  ASSERT_TRUE(GetClassInfoW(AfxGetInstanceHandle(), u"CQVERegistryTestWnd", &wc));
  EXPECT_EQ(wc.style, 0x80Bu);
  EXPECT_EQ(wc.lpfnWndProc, DefWindowProcW);
  EXPECT_EQ(wc.hCursor, LoadCursorW(nullptr, IDC_ARROW));
  EXPECT_EQ(wc.hbrBackground, nullptr);
  // A lookup by name returns the stored class, so these fields show what registration itself
  // filled in beyond the name and style passed to it.
  EXPECT_EQ(wc.hIcon, nullptr);
  // A second window of the same class shares it, whatever style it asks.
  QveRegisterWndClass(u"CQVERegistryTestWnd", 0x8);
  ASSERT_TRUE(GetClassInfoW(AfxGetInstanceHandle(), u"CQVERegistryTestWnd", &wc));
  EXPECT_EQ(wc.style, 0x80Bu);
}

TEST_F(WndRegistry, UnnamedClassesAreNamedAfterTheModuleAndTheStyle) {
  struct Case {
    // The style is written in lower-case hex without padding, while the module part takes eight
    // digits, so 0x80B gives "80b" and 0 gives "0".
    UINT style;
    const char16_t* name;
  } cases[] = {{0x808, u"Qve:00400000:808"}, {0x80B, u"Qve:00400000:80b"}, {0, u"Qve:00400000:0"}};
  for (const Case& c : cases) {
    // The name is copied into a string at once, so the comparison after the second call does not
    // depend on the first returned pointer.
    std::u16string name = QveRegisterWndClass(nullptr, c.style);
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(std::u16string(QveRegisterWndClass(nullptr, c.style)), name) << "reused";
    WNDCLASSW wc;
    ASSERT_TRUE(GetClassInfoW(AfxGetInstanceHandle(), c.name, &wc));
    EXPECT_EQ(wc.style, c.style);
  }
}

TEST_F(WndRegistry, AClassThatCannotBeRegisteredRaisesTheResourceException) {
  EXPECT_THROW(QveRegisterWndClass(u"", 0), CResourceException);
}

class TickingComponent : public CQVEComponent {
 public:
  BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result, BOOL prePass) override {
    // The timer id is the component's own address, so a tick meant for another component falls
    // through to the base class. lParam carries the tick time.
    if (message == WM_TIMER && wParam == reinterpret_cast<WPARAM>(this)) {
      ticks.push_back(static_cast<DWORD>(lParam));
      *result = 0;
      return TRUE;
    }
    return CQVEComponent::OnMessage(message, wParam, lParam, result, prePass);
  }
  std::vector<DWORD> ticks;
};

TEST_F(WndRegistry, ComponentTimersReachTheComponentThroughTheSharedProcedure) {
  WNDCLASSW wc;
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = u"QveTimerOwner";
  RegisterClassW(&wc);
  HWND owner = CreateWindowExW(0, u"QveTimerOwner", nullptr, WS_POPUP, 0, 0, 10, 10, nullptr,
                               nullptr, nullptr, nullptr);
  TickingComponent component;
  DWORD start = GetTickCount();
  // The shared procedure can find its target only through the id, so the component has to outlive
  // the timer. That is why KillTimer runs before the component leaves scope.
  SetTimer(owner, reinterpret_cast<UINT_PTR>(&component), 100, ComponentTimerProc);
  // With a period of 100, ticks fall due at 100, 200 and 300 within the 350 that pass, and the
  // fourth at 400 stays out.
  screen->AdvanceClock(350);
  EXPECT_EQ(component.ticks, (std::vector<DWORD>{start + 100, start + 200, start + 300}));
  KillTimer(owner, reinterpret_cast<UINT_PTR>(&component));
  DestroyWindow(owner);
}

}  // namespace
