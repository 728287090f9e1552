// The client as a screen reader sees it: the real executable on the test
// display, on a session bus of the test's own with the accessibility bus,
// its objects read and pressed through libatspi as an assistive technology
// does.
#include <atspi/atspi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/harness/child_process.h"
#include "tests/e2e/harness/client_layout.h"
#include "tests/e2e/harness/demo_platform.h"
#include "tests/e2e/harness/hang_watchdog.h"
#include "tests/e2e/harness/x_session.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

constexpr char kGameTitle[] = "星海远征 - tester";
constexpr POINT kAccountField{206, 91};

// An accessible object held by the test.
struct Held {
  AtspiAccessible* object = nullptr;
  Held() = default;
  explicit Held(AtspiAccessible* o) : object(o) {}
  Held(const Held& other) : object(other.object ? static_cast<AtspiAccessible*>(g_object_ref(other.object)) : nullptr) {}
  Held& operator=(Held other) {
    std::swap(object, other.object);
    return *this;
  }
  ~Held() {
    if (object) g_object_unref(object);
  }
  explicit operator bool() const { return object != nullptr; }
};

std::string Text(gchar* owned) {
  std::string out = owned ? owned : "";
  g_free(owned);
  return out;
}

std::string Name(AtspiAccessible* a) { return Text(atspi_accessible_get_name(a, nullptr)); }
std::string Role(AtspiAccessible* a) { return Text(atspi_accessible_get_role_name(a, nullptr)); }

bool Has(AtspiAccessible* a, AtspiStateType state) {
  AtspiStateSet* set = atspi_accessible_get_state_set(a);
  const bool has = set && atspi_state_set_contains(set, state);
  if (set) g_object_unref(set);
  return has;
}

std::vector<Held> Children(AtspiAccessible* a) {
  std::vector<Held> out;
  const int count = atspi_accessible_get_child_count(a, nullptr);
  for (int i = 0; i < count && i < 200; ++i)
    if (AtspiAccessible* child = atspi_accessible_get_child_at_index(a, i, nullptr)) out.emplace_back(child);
  return out;
}

// The first object under `a` (itself included), depth first, with the role
// and name; the page's own tree is not searched unless `intoPages`.
Held FindUnder(AtspiAccessible* a, const std::string& role, const std::string& name, int depth = 0) {
  if (Role(a) == role && Name(a) == name) return Held(static_cast<AtspiAccessible*>(g_object_ref(a)));
  if (depth > 12) return {};
  for (const Held& child : Children(a))
    if (Held found = FindUnder(child.object, role, name, depth + 1)) return found;
  return {};
}

// The first object under `a` with the role, whatever its name.
Held FindRole(AtspiAccessible* a, const std::string& role, int depth = 0) {
  if (Role(a) == role) return Held(static_cast<AtspiAccessible*>(g_object_ref(a)));
  if (depth > 12) return {};
  for (const Held& child : Children(a))
    if (Held found = FindRole(child.object, role, depth + 1)) return found;
  return {};
}

// The names of the objects that took the focus, as their events told.
struct FocusEvents {
  std::vector<std::string> names;
  static void Record(AtspiEvent* event, void* self) {
    if (event->detail1 == 1 && event->source)
      static_cast<FocusEvents*>(self)->names.push_back(Name(event->source));
    g_boxed_free(ATSPI_TYPE_EVENT, event);
  }
};

bool Press(AtspiAccessible* a) {
  AtspiAction* action = atspi_accessible_get_action_iface(a);
  if (!action) return false;
  const std::string name = Text(atspi_action_get_action_name(action, 0, nullptr));
  const bool done = (name == "click" || name == "select") && atspi_action_do_action(action, 0, nullptr);
  g_object_unref(action);
  return done;
}

// What a screen reader finds in each window, checked when that window is up.
struct Expected {
  const char* window;  // which step's window it lies in
  const char* role;
  const char* name;
  bool focusable;
  bool hasAction;
};
const Expected kObjects[] = {
    {"launcher", "push button", "游戏官网", true, true},
    {"launcher", "push button", "用户中心", true, true},
    {"launcher", "push button", "充值中心", true, true},
    {"launcher", "push button", "客服中心", true, true},
    {"launcher", "push button", "最小化", true, true},
    {"launcher", "push button", "关闭", true, true},
    {"game", "label", kGameTitle, false, false},
    {"game", "push button", "游戏官网", true, true},
    {"game", "push button", "充值中心", true, true},
    {"game", "push button", "辅助功能", true, true},
    {"game", "push button", "最小化", true, true},
    {"game", "push button", "最大化/还原", true, true},
    {"game", "push button", "关闭", true, true},
    {"assist menu", "menu item", "刷新", true, true},
    {"assist menu", "menu item", "清理缓存", true, true},
    {"assist menu", "menu item", "切换账号", true, true},
    {"message box", "label", "要放弃本局并开始新的一局吗？", false, false},
    {"message box", "push button", "是", true, true},
    {"message box", "push button", "否", true, true},
};

class ScreenReaderE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    QVE_REQUIRE_TEST_DISPLAY();
    m_x = XSession::Open();
    ASSERT_TRUE(m_x);
    ASSERT_TRUE(m_x->WaitFor([&] { return m_x->FindByTitle(kTitle).empty(); }, 20s))
        << "windows of an earlier client are still on the display";
    ASSERT_FALSE(m_dir.path().empty());

    // A session bus of the test's own: the accessibility bus is started on
    // it when the first program asks, as on a desktop.
    m_bus = ChildProcess::Start("dbus-daemon", {"--session", "--nofork", "--print-address"});
    ASSERT_TRUE(m_bus) << "no dbus-daemon";
    std::optional<std::string> address = m_bus->WaitForLine("unix:", 10s);
    ASSERT_TRUE(address) << "the session bus did not start";
    setenv("DBUS_SESSION_BUS_ADDRESS", address->c_str(), 1);
    setenv("XDG_DATA_HOME", m_dir.File("data").c_str(), 1);
    setenv("XDG_CACHE_HOME", m_dir.File("cache").c_str(), 1);

    DemoPlatform demo = StartDemoPlatform(QVE_DEMO_PLATFORM);
    m_demo = std::move(demo.process);
    ASSERT_FALSE(demo.port.empty());
    m_log = m_dir.File("client.log");
    hang_watchdog::ShowOnHang(m_log);
    m_client = ChildProcess::Start(QVE_CLIENT, {}, {"QVE_LOG=" + m_log, demo.ClientEnvironment()});
    ASSERT_TRUE(m_client);
    ASSERT_EQ(atspi_init(), 0) << "libatspi did not start";
  }

  void TearDown() override {
    if (HasFailure() && m_x) {
      SavePng(m_x->CaptureScreen(m_x->ScreenArea()), ScreenshotPath("failed_screen_reader"));
      hang_watchdog::PrintTail(m_log, 40);
    }
    m_client.reset();
    m_demo.reset();
    atspi_exit();
    m_bus.reset();
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }

  // The client's application object on the accessibility bus.
  Held Application() {
    Held app;
    m_x->WaitFor(
        [&] {
          Held desktop(atspi_get_desktop(0));
          for (const Held& candidate : Children(desktop.object)) {
            if (Name(candidate.object) == "qveclient") {
              app = candidate;
              return true;
            }
          }
          return false;
        },
        20s);
    return app;
  }

  // A top-level object of the client with the role and name, once there.
  Held WaitForWindow(const std::string& role, const std::string& name, std::chrono::milliseconds timeout = 20s) {
    Held found;
    m_x->WaitFor(
        [&] {
          for (const Held& window : Children(m_app.object)) {
            if (Role(window.object) == role && Name(window.object) == name && Has(window.object, ATSPI_STATE_SHOWING)) {
              found = window;
              return true;
            }
          }
          return false;
        },
        timeout);
    return found;
  }

  // An object under `window` once it is there (a page loads, a box lays out).
  Held WaitUnder(const Held& window, const std::string& role, const std::string& name) {
    Held found;
    m_x->WaitFor([&] { return static_cast<bool>(found = FindUnder(window.object, role, name)); }, 10s);
    return found;
  }

  // The rows of kObjects that lie in `step`'s window, looked for under it.
  void CheckObjects(const Held& window, const std::string& step) {
    for (const Expected& row : kObjects) {
      if (step != row.window) continue;
      SCOPED_TRACE(step + ": " + row.role + " " + row.name);
      Held object = WaitUnder(window, row.role, row.name);
      ASSERT_TRUE(object) << "not found";
      EXPECT_TRUE(Has(object.object, ATSPI_STATE_ENABLED));
      EXPECT_TRUE(Has(object.object, ATSPI_STATE_SENSITIVE));
      EXPECT_TRUE(Has(object.object, ATSPI_STATE_SHOWING));
      EXPECT_EQ(Has(object.object, ATSPI_STATE_FOCUSABLE), row.focusable);
      AtspiAction* action = atspi_accessible_get_action_iface(object.object);
      EXPECT_EQ(action && atspi_action_get_n_actions(action, nullptr) == 1, row.hasAction);
      if (action) g_object_unref(action);
      AtspiComponent* component = atspi_accessible_get_component_iface(object.object);
      ASSERT_NE(component, nullptr);
      AtspiRect* extents = atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, nullptr);
      ASSERT_NE(extents, nullptr);
      EXPECT_GT(extents->width, 0);
      EXPECT_GT(extents->height, 0);
      g_free(extents);
      g_object_unref(component);
    }
  }

  std::unique_ptr<XSession> m_x;
  TempDir m_dir;
  std::string m_log;
  std::unique_ptr<ChildProcess> m_bus;
  std::unique_ptr<ChildProcess> m_demo;
  std::unique_ptr<ChildProcess> m_client;
  Held m_app;
};

TEST_F(ScreenReaderE2ETest, TheWindowsObjectsAreNamedAndPressable) {
  m_app = Application();
  ASSERT_TRUE(m_app) << "the client is not on the accessibility bus";

  Held launcher = WaitForWindow("frame", kTitle);
  ASSERT_TRUE(launcher) << "no launcher frame";
  // The login view over the launcher is a window of its own for GTK: it is
  // read as a part of the launcher, by the launcher's name, never as a
  // second frame without a title.
  Held loginView = WaitForWindow("window", kTitle);
  ASSERT_TRUE(loginView) << "the login view is no named window";
  for (const Held& window : Children(m_app.object))
    EXPECT_FALSE(Role(window.object) == "frame" && Name(window.object).empty()) << "a frame without a name";
  ASSERT_TRUE(WaitUnder(loginView, "document web", "登录")) << "the login page's own objects";

  CheckObjects(launcher, "launcher");

  // Into the game as a player does.
  const RECT launcherRect = m_x->Geometry(*m_x->WaitForTitle(kTitle, 10s)).value_or(RECT{});
  ASSERT_TRUE(m_demo->WaitForLine("GET 127.0.0.1/api/social", 20s));
  ASSERT_TRUE(RunXdotool({"mousemove", std::to_string(launcherRect.left + kLoginViewOffset.x + kAccountField.x),
                          std::to_string(launcherRect.top + kLoginViewOffset.y + kAccountField.y), "click", "1"}));
  std::this_thread::sleep_for(200ms);
  ASSERT_TRUE(RunXdotool({"type", "--delay", "40", "tester"}) && RunXdotool({"key", "Tab"}) &&
              RunXdotool({"type", "--delay", "40", "123456"}) && RunXdotool({"key", "Return"}));
  Held game = WaitForWindow("frame", kGameTitle);
  ASSERT_TRUE(game) << "no game frame";
  ASSERT_TRUE(m_demo->WaitForLine("GET 127.0.0.1/game.js", 20s));
  CheckObjects(game, "game");
  // The page's own tree stands inside the browser area.
  Held browser = FindRole(game.object, "scroll pane");
  ASSERT_TRUE(browser) << "no browser area";
  Held page = FindRole(browser.object, "document web");
  ASSERT_TRUE(page) << "the game page's objects are not inside the browser area";

  // The assist button pressed through its action takes the focus, as a
  // click does, and tells so; and it opens the menu.
  FocusEvents focus;
  AtspiEventListener* listener = atspi_event_listener_new(FocusEvents::Record, &focus, nullptr);
  ASSERT_TRUE(atspi_event_listener_register(listener, "object:state-changed:focused", nullptr));
  Held assist = FindUnder(game.object, "push button", "辅助功能");
  ASSERT_TRUE(assist);
  ASSERT_TRUE(Press(assist.object));
  EXPECT_TRUE(m_x->WaitFor(
      [&] {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        return std::find(focus.names.begin(), focus.names.end(), "辅助功能") != focus.names.end();
      },
      10s))
      << "no focus event from the pressed button";
  atspi_event_listener_deregister(listener, "object:state-changed:focused", nullptr);
  g_object_unref(listener);
  Held menuWindow;
  ASSERT_TRUE(m_x->WaitFor(
      [&] {
        for (const Held& window : Children(m_app.object))
          if (Has(window.object, ATSPI_STATE_SHOWING) && FindRole(window.object, "menu")) menuWindow = window;
        return static_cast<bool>(menuWindow);
      },
      10s))
      << "the assist button's action opened no menu";
  CheckObjects(menuWindow, "assist menu");
  m_x->PressKey("Escape");
  m_x->ReleaseKey("Escape");
  ASSERT_TRUE(m_x->WaitFor([&] { return !Has(menuWindow.object, ATSPI_STATE_SHOWING) || !FindRole(menuWindow.object, "menu"); }, 10s));

  // The page asks through the program's object; its box is an alert.
  const RECT gameRect = m_x->Geometry(*m_x->WaitForTitle(kGameTitle, 10s)).value_or(RECT{});
  ASSERT_TRUE(RunXdotool({"mousemove", std::to_string(gameRect.right - kNewRoundFromRight),
                          std::to_string(gameRect.top + kNewRoundY), "click", "1"}));
  Held box = WaitForWindow("alert", kTitle, 10s);
  ASSERT_TRUE(box) << "the page's box is no alert named by its caption";
  CheckObjects(box, "message box");

  // 否 pressed through its action answers the box, which goes.
  ASSERT_TRUE(Press(FindUnder(box.object, "push button", "否").object));
  EXPECT_TRUE(m_x->WaitFor([&] { return m_x->FindByTitle(kTitle).empty(); }, 10s)) << "the box stays";
}

}  // namespace
