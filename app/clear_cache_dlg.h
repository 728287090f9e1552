// CQVEClearCacheDlg: the small dialog of the game window's assist menu that
// clears the browser's temporary files and the plug-in's stored objects on
// a worker thread while it shows an animated progress bar, then offers to
// reload the game.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "frame/dialog_ex.h"

class CClearCacheJob;
class CQVEWebWndEx;

// Posted by the worker to its dialog when a clearing run has finished.
constexpr UINT WM_QVE_CACHECLEARED = 1025;

class CQVEClearCacheDlg : public CQVEDialogEx {
  DECLARE_DYNAMIC(CQVEClearCacheDlg)
 public:
  enum State { kClearing = 0, kDone = 1 };

  CQVEClearCacheDlg();
  // Stops and joins the worker first.
  ~CQVEClearCacheDlg() override;

  // 0 starts a clearing run (a new worker) and shows the progress; 1 shows
  // that it is done. Nothing when the dialog lacks its panels or buttons.
  void SetClearState(int state);
  int GetClearState() const { return m_state; }

  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  BOOL OnCmdMsg(UINT id, int code, void* extra) override;

  // Posted to the owner by the restart button.
  UINT m_restartMessage = 0;
  // The folder under which the plug-in keeps its stored objects.
  std::u16string m_home;

 private:
  // The worker of one run: waits for each step in 100 ms slices for as
  // long as keep-running is set, then posts WM_QVE_CACHECLEARED.
  static DWORD ClearCacheWorker(CQVEClearCacheDlg* dialog);
  void StopWorker();
  // Asks the owner's browser engine to empty its caches; none when there
  // is no engine to ask.
  std::shared_ptr<CClearCacheJob> StartBrowserClear();
  void ShowNextProgressFrame();

  int m_state = kClearing;
  std::thread m_worker;
  std::atomic<int> m_keepRunning{0};
  // The steps of the run under way, started before the worker is.
  std::shared_ptr<CClearCacheJob> m_browserClear;
};

// Opens the clear-cache dialog over the game window `owner`, replacing (and
// deleting) the one it had.
void OpenClearCacheDialog(CQVEWebWndEx* owner);
