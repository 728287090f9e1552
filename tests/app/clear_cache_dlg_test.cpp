// The clear-cache dialog over the game window on the headless screen: its
// run on a worker thread, its states and buttons, and the deletion of the
// plug-in's stored objects that stays inside the plug-in's own folders.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "app/clear_cache_dlg.h"
#include "app/stored_objects.h"
#include "components/placement.h"
#include "skin/frame_image.h"
#include "skin/skin_element.h"
#include "tests/app/client_fixture.h"
#include "tests/support/environment_change.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// A private home folder for the test, removed after.
class TemporaryHome : private TempDir {
 public:
  // Creates the file (and its folders) under the home.
  fs::path Make(const std::string& relative) const {
    // `relative` must not begin with a slash, since joining an absolute path would replace the
    // home folder. The stream is a temporary, so the file is written and closed when its statement
    // ends.
    const fs::path file = path / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
    return file;
  }

  // The base class is built before the members, so its folder exists when this path and the change
  // of HOME below are set up. On the way out the members go first, and the folder last.
  const fs::path path{TempDir::path()};

 private:
  EnvironmentChange m_home{"HOME", TempDir::path().c_str()};
};

// Both folder names end in a slash, so a relative file name can be appended as plain text.
constexpr char kShared[] = ".macromedia/Flash_Player/#SharedObjects/";
constexpr char kSys[] = ".macromedia/Flash_Player/macromedia.com/support/flashplayer/sys/";

class ClearCacheTest : public ClientTest {
 protected:
  // Sends the command straight to the game window instead of going through the menu. The result is
  // null when no dialog was made, so callers check it first.
  CQVEClearCacheDlg* Open() {
    game->SendMessage(WM_COMMAND, kClearCacheCommand, 0);
    screen->ProcessPending();
    return game->m_clearCacheDlg;
  }
  // Runs the UI thread's messages until `done` holds (the worker posts its
  // end from its own thread) or five seconds have passed.
  template <typename Done>
  bool RunUntil(Done done) {
    // Waits in real time, because the worker is a real thread. The screen's own clock is not
    // advanced here, so a wait does not step the progress bar.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      screen->ProcessPending();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }
  static bool Visible(CQVEClearCacheDlg* dialog, int id) {
    CQVEComponent* c = dialog->GetWndBase().FindComponent(id);
    // A component that does not exist counts as not visible.
    return c && c->IsVisible();
  }
  // Returns the part of the bar's image that is shown at the moment. The image holds frames 12
  // pixels high, one below the other over 240 pixels, which makes 20 frames, so the progress shows
  // in `top`.
  static RECT ProgressSource(CQVEClearCacheDlg* dialog) {
    CQVEComponent* label = dialog->GetWndBase().FindComponent(0xE041);
    return SelectBackground(label->m_foreImage->m_element.get(), SKIN_STATE_NORMAL)->bound;
  }

  // Built before the test body runs, so HOME already names the temporary folder when a dialog
  // starts deleting.
  TemporaryHome home;
};

TEST_F(ClearCacheTest, ARunClearsTheEngineCacheAndTheStoredObjectsThenSaysDone) {
  Start();
  OpenGame();
  // Made before the dialog opens, because opening it starts the run.
  const fs::path stored = home.Make(std::string(kShared) + "localhost/game.sol");
  CQVEClearCacheDlg* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  const RECT owner = WindowRect(game->GetSafeHwnd());
  const RECT rect = WindowRect(dialog->GetSafeHwnd());
  // Centred over the game window. For an owner of 1920 by 1040 at the origin, the 359 by 223
  // dialog goes to left 780 and top 408, both rounded down.
  EXPECT_EQ(rect.left, owner.left + (RectWidth(owner) - 359) / 2);
  EXPECT_EQ(rect.top, owner.top + (RectHeight(owner) - 223) / 2);
  EXPECT_EQ(::GetWindow(dialog->GetSafeHwnd(), GW_OWNER), game->GetSafeHwnd());
  EXPECT_EQ(dialog->GetClearState(), CQVEClearCacheDlg::kClearing);
  EXPECT_TRUE(Visible(dialog, 0xE040));
  EXPECT_FALSE(Visible(dialog, 0xE050));
  EXPECT_EQ(dialog->GetWndBase().FindComponent(1)->m_text, u"重启游戏");
  // The engine's clearing stays pending until FinishCacheClears is called, so the checks of the
  // clearing state do not race with the worker.
  EXPECT_EQ(GameEngine()->PendingCacheClears(), 1);

  // The bar steps one frame every 100 ms while the engine works.
  screen->AdvanceClock(100);
  const RECT before = ProgressSource(dialog);
  screen->AdvanceClock(100);
  const RECT after = ProgressSource(dialog);
  // One frame further, with a wrap at the end of the image: a top of 12 becomes 24, and 228
  // becomes 0.
  EXPECT_EQ(after.top, (before.top + 12) % 240);
  EXPECT_EQ(RectHeight(after), 12);

  GameEngine()->FinishCacheClears();
  ASSERT_TRUE(RunUntil([&] { return dialog->GetClearState() == CQVEClearCacheDlg::kDone; }));
  EXPECT_FALSE(Visible(dialog, 0xE040));
  EXPECT_TRUE(Visible(dialog, 0xE050));
  EXPECT_EQ(dialog->GetWndBase().FindComponent(0xE051)->m_text, u"清理完成!");
  EXPECT_FALSE(fs::exists(stored));
  // Finished: the bar stops.
  const RECT stopped = ProgressSource(dialog);
  // Enough time for three more steps, which would move the frame by 36 pixels if the timer still
  // ran.
  screen->AdvanceClock(300);
  EXPECT_EQ(ProgressSource(dialog), stopped);

  // The close button closes it; the game window forgets it.
  const HWND hwnd = dialog->GetSafeHwnd();
  screen->Click(Centre(dialog, kIdClose));
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(game->m_clearCacheDlg, nullptr);
}

// Adds up the three colour channels and ignores alpha, so the result runs from 0 for black to 765
// for white.
int Brightness(std::uint32_t argb) {
  return static_cast<int>(((argb >> 16) & 0xFF) + ((argb >> 8) & 0xFF) + (argb & 0xFF));
}

// Both states as the dialog draws them, saved to <build>/renders/.
TEST_F(ClearCacheTest, TheDialogDrawsItsProgressAndThenItsDoneState) {
  Start();
  OpenGame();
  CQVEClearCacheDlg* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  const HWND hwnd = dialog->GetSafeHwnd();
  auto pixel = [&](int x, int y) { return screen->PixelAt(hwnd, x, y); };
  auto rectOf = [&](int id) {
    RECT r{};
    dialog->GetWndBase().FindComponent(id)->GetWindowRect(&r);
    return r;
  };
  auto save = [&](const std::string& name) {
    const std::string dir = std::string(QVE_BINARY_DIR) + "/renders";
    fs::create_directories(dir);
    EXPECT_TRUE(screen->SavePng(hwnd, dir + "/" + name));
  };
  // Ten ticks in: the bar's moving segment is well inside the track.
  screen->AdvanceClock(1000);
  EXPECT_EQ(pixel(310, 20), 0xFF1E2330u) << "the caption bar";
  EXPECT_EQ(pixel(20, 150), 0xFF383838u) << "the body";
  const RECT bar = rectOf(0xE041);
  int blue = 0;
  for (int x = bar.left; x < bar.left + 214; ++x) {
    const std::uint32_t p = pixel(x, bar.top + 10);
    // Adds 1 for each pixel whose blue exceeds its red by more than 60. The body's grey 0x383838
    // has equal channels and is not counted.
    blue += (p & 0xFF) > ((p >> 16) & 0xFF) + 60;
  }
  EXPECT_GT(blue, 10) << "the moving segment is blue";
  save("clear_cache.png");

  GameEngine()->FinishCacheClears();
  ASSERT_TRUE(RunUntil([&] { return dialog->GetClearState() == CQVEClearCacheDlg::kDone; }));
  screen->ProcessPending();
  const RECT done = rectOf(0xE051);
  const std::uint32_t icon = pixel(done.left + 8, done.top + 20);
  EXPECT_GT((icon >> 8) & 0xFF, ((icon >> 16) & 0xFF) + 60) << "the green done icon";
  int text = 0;
  // Starts 50 pixels in, to the right of the icon. The limit of 480 lets white text at 765 count
  // and keeps out the grey body at 168.
  for (int y = done.top; y < done.bottom; ++y)
    for (int x = done.left + 50; x < done.right; ++x) text += Brightness(pixel(x, y)) > 3 * 160;
  EXPECT_GT(text, 30) << "清理完成!";
  save("clear_cache_done.png");
}

TEST_F(ClearCacheTest, CancelWhileTheEngineStillClearsClosesAndJoinsTheWorker) {
  Start();
  OpenGame();
  CQVEClearCacheDlg* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  const HWND hwnd = dialog->GetSafeHwnd();
  const auto start = std::chrono::steady_clock::now();
  // Component 2 is the cancel button. The engine has not been told to finish, so the worker has to
  // give up its wait for the dialog to close.
  screen->Click(Centre(dialog, 2));
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(game->m_clearCacheDlg, nullptr) << "deleted, its worker joined";
  // The time is recorded but not checked, because it depends on the machine's load.
  RecordProperty("cancel_ms", static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
  // The engine's clearing goes on by itself and may still finish.
  GameEngine()->FinishCacheClears();
  // Handles whatever the late end of the clearing causes, with the dialog already deleted.
  screen->ProcessPending();
}

TEST_F(ClearCacheTest, AnEngineThatCannotClearIsSkippedAndTheRunStillEnds) {
  Start();
  OpenGame();
  // Set before the dialog opens, since the run asks the engine soon after.
  GameEngine()->RefuseCacheClears();
  const fs::path stored = home.Make(std::string(kSys) + "settings.sol");
  CQVEClearCacheDlg* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(RunUntil([&] { return dialog->GetClearState() == CQVEClearCacheDlg::kDone; }));
  EXPECT_TRUE(Visible(dialog, 0xE050));
  EXPECT_FALSE(fs::exists(stored)) << "the next step still ran";
}

TEST_F(ClearCacheTest, RestartWhileClearingReloadsTheGameAndCloses) {
  Start();
  OpenGame();
  CQVEClearCacheDlg* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  const int refreshes = GameEngine()->RefreshRequests();
  // Component 1 is the restart button. The clearing is still pending here, as FinishCacheClears
  // has not been called.
  screen->Click(Centre(dialog, 1));
  Settle();
  EXPECT_EQ(GameEngine()->RefreshRequests(), refreshes + 1);
  EXPECT_EQ(game->m_clearCacheDlg, nullptr);
}

TEST_F(ClearCacheTest, OpeningAgainReplacesTheFirstDialogAndTheBarGoesOn) {
  Start();
  OpenGame();
  CQVEClearCacheDlg* first = Open();
  ASSERT_NE(first, nullptr);
  const HWND firstWindow = first->GetSafeHwnd();
  screen->AdvanceClock(300);
  // Read before the second Open, which deletes the first dialog and its label.
  const RECT last = ProgressSource(first);

  CQVEClearCacheDlg* second = Open();
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(IsWindow(firstWindow)) << "the first dialog is gone";
  EXPECT_NE(second->GetSafeHwnd(), firstWindow);
  screen->AdvanceClock(100);
  // The bar's position outlives the dialog: if the first one stopped at a top of 36, the second
  // shows 48 after its first tick instead of starting over.
  EXPECT_EQ(ProgressSource(second).top, (last.top + 12) % 240) << "the next frame after the first's";
  // Closing the first dialog did not withdraw its request, so both are pending.
  EXPECT_EQ(GameEngine()->PendingCacheClears(), 2);
}

TEST(StoredObjectsTest, OnlyRegularSolFilesInsideThePluginFoldersGo) {
  TemporaryHome home;
  const fs::path outside = home.path / "outside";
  fs::create_directories(outside);
  const fs::path inShared = home.Make(std::string(kShared) + "site/a.sol");
  const fs::path inSys = home.Make(std::string(kSys) + "settings.sol");
  const fs::path deep = home.Make(std::string(kShared) + "site/x/y/b.sol");
  const fs::path other = home.Make(std::string(kShared) + "site/keep.txt");
  const fs::path source = home.Make("projects/contract.sol");
  const fs::path linkedTarget = home.Make("outside/linked.sol");
  const fs::path viaFolderLink = home.Make("outside/folder/c.sol");
  // Links inside the plug-in's folder that lead out of it.
  fs::create_symlink(linkedTarget, home.path / kShared / "site/link.sol");
  // Reaches c.sol through a linked folder, while the link above names a single file; the two ways
  // out of the plug-in's folder are tested separately.
  fs::create_directory_symlink(outside / "folder", home.path / kShared / "site/away");

  // Three files count: a.sol, the deeper b.sol and settings.sol. Neither keep.txt nor the two
  // links add to the number.
  EXPECT_EQ(DeleteStoredObjects(home.path), 3);
  EXPECT_FALSE(fs::exists(inShared));
  EXPECT_FALSE(fs::exists(inSys));
  EXPECT_FALSE(fs::exists(deep));
  EXPECT_TRUE(fs::exists(other));
  EXPECT_TRUE(fs::exists(source)) << "a .sol file of the user's own";
  EXPECT_TRUE(fs::exists(linkedTarget));
  // symlink_status looks at the link itself and does not follow it, so this shows that the link
  // was left in place, not just its target.
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(home.path / kShared / "site/link.sol")));
  EXPECT_TRUE(fs::exists(viaFolderLink));
}

TEST(StoredObjectsTest, APluginFolderThatIsALinkIsNotEntered) {
  TemporaryHome home;
  // The folders below "elsewhere" repeat the plug-in's layout, so a.sol would be found if the link
  // at .macromedia were followed.
  const fs::path elsewhere = home.Make("elsewhere/Flash_Player/#SharedObjects/site/a.sol");
  fs::create_directory_symlink(home.path / "elsewhere", home.path / ".macromedia");
  const fs::path target = home.Make("shared-target/b.sol");
  // A second home in which the upper folders are real and just the last one, #SharedObjects, is a
  // link. Together the two homes test a link at the top and at the bottom of the path.
  fs::create_directories(home.path / "real" / ".macromedia/Flash_Player");
  fs::create_directory_symlink(home.path / "shared-target",
                               home.path / "real" / ".macromedia/Flash_Player/#SharedObjects");

  EXPECT_EQ(DeleteStoredObjects(home.path), 0);
  EXPECT_EQ(DeleteStoredObjects(home.path / "real"), 0);
  EXPECT_TRUE(fs::exists(elsewhere));
  EXPECT_TRUE(fs::exists(target));
  EXPECT_EQ(DeleteStoredObjects(home.path / "nobody"), 0) << "no such folder";
}

}  // namespace
