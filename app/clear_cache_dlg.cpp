/*
 * Runs the clearing while the dialog stays responsive. WM_CREATE calls SetClearState, which asks
 * the browser engine to clear its caches and starts a worker; the worker waits for that job, then
 * for a detached thread that deletes the stored objects. It ends by posting WM_QVE_CACHECLEARED,
 * whose handler joins it and shows the done panel. m_keepRunning is the stop flag between the two
 * sides: StopWorker clears it before joining, and the worker looks at it between waits.
 */
#include "app/clear_cache_dlg.h"

#include <memory>
#include <system_error>

#include "app/browser_app.h"
#include "app/clear_cache_job.h"
#include "app/stored_objects.h"
#include "app/web_wnd_ex.h"
#include "components/component.h"
#include "components/placement.h"
#include "frame/app_icon.h"
#include "platform/base/text.h"
#include "platform/gdi/icon.h"
#include "platform/os/system_services.h"
#include "resource_ids.h"
#include "skin/frame_image.h"
#include "skin/skin_element.h"

IMPLEMENT_DYNAMIC(CQVEClearCacheDlg, CQVEDialogEx)

namespace {

constexpr char16_t kFrameType[] = u"RCXML";
constexpr char16_t kDialogClass[] = u"CQVEClearCacheDlg";
constexpr char16_t kDialogTitle[] = u"清理缓存";
constexpr DWORD kDialogStyle = 0x96080000;
constexpr int kProgressPanelId = 0xE040;
constexpr int kProgressLabelId = 0xE041;
constexpr int kDonePanelId = 0xE050;
constexpr int kRestartButtonId = 1;
constexpr int kCancelButtonId = 2;
constexpr char16_t kRestartText[] = u"重启游戏";
constexpr UINT_PTR kProgressTimer = 1;
constexpr UINT kProgressPeriodMs = 100;
constexpr DWORD kWaitSliceMs = 100;
// At one frame per 100 ms tick, the 20 frames make a round of about two seconds.
constexpr int kProgressFrames = 20;
constexpr int kProgressFrameWidth = 214;
constexpr int kProgressFrameHeight = 12;

// The progress animation goes on where the previous dialog left it.
unsigned g_progressFrame = 0;

}  // namespace

CQVEClearCacheDlg::CQVEClearCacheDlg() : m_home(GetProfileFolder()) { m_autoDelete = true; }

CQVEClearCacheDlg::~CQVEClearCacheDlg() {
  // The worker uses m_home, m_browserClear and m_hWnd through a plain pointer to this dialog, so
  // it has to end before any of them goes.
  StopWorker();
  // The window goes while the dialog's own handlers still exist.
  m_autoDelete = false;
  if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow();
}

// Clearing the flag first lets a waiting worker leave its loop after the current slice of at most
// 100 ms; joining with the flag still set would last as long as the work does. Without a joinable
// worker nothing is waited for, so repeated calls do no harm. It must not be called on the worker
// itself, which cannot join itself.
void CQVEClearCacheDlg::StopWorker() {
  m_keepRunning = 0;
  if (m_worker.joinable()) m_worker.join();
}

// The job is shared between the engine's callback and the caller, so a late callback still finds
// it after the dialog has gone. The result is null when the owner is no browser window, has no
// engine, or the engine does not take the request; the worker then skips this step.
std::shared_ptr<CClearCacheJob> CQVEClearCacheDlg::StartBrowserClear() {
  auto* owner = dynamic_cast<CQVEWebWnd*>(CWnd::FromHandlePermanent(::GetWindow(m_hWnd, GW_OWNER)));
  IBrowserEngine* engine = owner ? owner->GetHost().GetEngine() : nullptr;
  if (!engine) return nullptr;
  auto job = std::make_shared<CClearCacheJob>();
  if (!engine->ClearCaches([job] { job->Finish(); })) return nullptr;
  return job;
}

DWORD CQVEClearCacheDlg::ClearCacheWorker(CQVEClearCacheDlg* dialog) {
  if (!dialog) return 1;
  // 1. The browser's temporary files, cleared by its engine.
  if (const std::shared_ptr<CClearCacheJob> job = dialog->m_browserClear) {
    while (dialog->m_keepRunning && !job->WaitFor(kWaitSliceMs)) {
    }
  }
  // 2. The plug-in's stored objects, deleted on a thread of their own that
  // goes on when the wait is stopped, as a started program would.
  if (!dialog->m_home.empty()) {
    auto job = std::make_shared<CClearCacheJob>();
    try {
      // The thread gets its own copies of the job and the path and nothing of the dialog, because
      // it may still be deleting after the dialog is destroyed.
      std::thread([job, home = Utf16ToUtf8(dialog->m_home)] {
        DeleteStoredObjects(home);
        job->Finish();
      }).detach();
      while (dialog->m_keepRunning && !job->WaitFor(kWaitSliceMs)) {
      }
    } catch (const std::system_error&) {
      // No thread for the step: it is skipped.
    }
  }
  // A stopped run comes through here too, so the message below is posted whether the steps
  // finished or were given up.
  dialog->m_keepRunning = 0;
  ::PostMessageW(dialog->m_hWnd, WM_QVE_CACHECLEARED, 0, 0);
  return 0;
}

void CQVEClearCacheDlg::SetClearState(int state) {
  // Repeating a state does nothing, except for kClearing, which starts a new run. The exception is
  // also needed for the first run: m_state begins as kClearing, so the call from WM_CREATE would
  // otherwise return here.
  if (state == m_state && m_state != kClearing) return;
  CQVEComponent* progress = m_wndBase.FindComponent(kProgressPanelId);
  CQVEComponent* done = m_wndBase.FindComponent(kDonePanelId);
  CQVEComponent* restart = m_wndBase.FindComponent(kRestartButtonId);
  CQVEComponent* cancel = m_wndBase.FindComponent(kCancelButtonId);
  if (!progress || !done || !restart || !cancel) return;
  if (state == kClearing) {
    // An earlier worker has to be joined before its job is replaced and before m_worker is
    // assigned again, since assigning to a joinable std::thread ends the program.
    StopWorker();
    m_browserClear = StartBrowserClear();
    // Set before the thread starts: a worker that found 0 here would skip both waits and report
    // the end at once.
    m_keepRunning = 1;
    try {
      m_worker = std::thread(ClearCacheWorker, this);
    } catch (const std::system_error&) {
      // Without a worker the run cannot go on; the dialog says it is done
      // rather than trying again and again.
      m_keepRunning = 0;
      PostMessage(WM_QVE_CACHECLEARED);
    }
    progress->SetVisible(TRUE);
    done->SetVisible(FALSE);
    restart->SetText(kRestartText);
    SetTimer(kProgressTimer, kProgressPeriodMs);
  } else if (state == kDone) {
    progress->SetVisible(FALSE);
    done->SetVisible(TRUE);
    restart->SetText(kRestartText);
  }
  m_state = state;
}

// Picks the frame by moving a 214 by 12 window down a vertical strip: frame 3 covers y from 36 to
// 48. After frame 19 the counter holds 20, which the remainder turns into 0 on the next call.
void CQVEClearCacheDlg::ShowNextProgressFrame() {
  const int frame = static_cast<int>(g_progressFrame % kProgressFrames);
  g_progressFrame = static_cast<unsigned>(frame + 1);
  CQVEComponent* label = m_wndBase.FindComponent(kProgressLabelId);
  if (!label || !label->m_foreImage) return;
  if (SkinBackground* strip = SelectBackground(label->m_foreImage->m_element.get(), SKIN_STATE_NORMAL)) {
    strip->bound = RECT{0, kProgressFrameHeight * frame, kProgressFrameWidth,
                        kProgressFrameHeight * frame + kProgressFrameHeight};
  }
  label->Invalidate();
}

BOOL CQVEClearCacheDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_CREATE:
      CQVEDialogEx::OnWndMsg(message, wParam, lParam, result);
      // A result of -1 means the base class refused the creation, so no run is started for a
      // window that will not exist.
      if (*result == -1) return TRUE;
      SendIcons();
      SetClearState(kClearing);
      return TRUE;
    case WM_TIMER:
      if (wParam != kProgressTimer) break;
      // The timer is not stopped when the run ends; the first tick that finds another state
      // removes it.
      if (m_state != kClearing) {
        KillTimer(kProgressTimer);
      } else {
        ShowNextProgressFrame();
      }
      *result = 0;
      return TRUE;
    case WM_QVE_CACHECLEARED:
      StopWorker();
      SetClearState(kDone);
      *result = 0;
      return TRUE;
    default:
      break;
  }
  return CQVEDialogEx::OnWndMsg(message, wParam, lParam, result);
}

BOOL CQVEClearCacheDlg::OnCmdMsg(UINT id, int code, void* extra) {
  // Ids 1 to 11 with code 0 end here even when no button below matches; the rest goes to the base
  // class.
  if (code != 0 || id < 1 || id > 11) return CQVEDialogEx::OnCmdMsg(id, code, extra);
  if (id == kRestartButtonId) {
    ::PostMessageW(::GetWindow(m_hWnd, GW_OWNER), m_restartMessage, 0, 0);
    PostMessage(WM_CLOSE);
  } else if (id == kCancelButtonId) {
    // Cancelling gives up the waiting, not the work: a deletion already started goes on by itself.
    StopWorker();
    ShowWindow(SW_HIDE);
    PostMessage(WM_CLOSE);
  }
  return TRUE;
}

void OpenClearCacheDialog(CQVEWebWndEx* owner) {
  CQVEBrowserApp* app = QveGetApp();
  if (!owner || !app) return;
  if (owner->m_clearCacheDlg) {
    CQVEClearCacheDlg* previous = owner->m_clearCacheDlg;
    // The owner forgets the old dialog before it is deleted, so nothing that runs during the
    // deletion can reach it through the owner.
    owner->m_clearCacheDlg = nullptr;
    delete previous;
  }
  std::u16string frame;
  if (!app->LoadAppResourceText(ResourceId::kClearCacheFrame, kFrameType, frame)) return;
  auto dialog = std::make_unique<CQVEClearCacheDlg>();
  dialog->SetWndManager(owner);
  dialog->m_restartMessage = WM_QVE_RESTARTGAME;
  if (!dialog->GetWndBase().LoadFrame(frame, &app->m_appSkin)) return;
  dialog->SetIcons(LoadAppIcon(kSmallAppIconSize), LoadAppIcon(kWindowManagerIconSize));
  RECT over;
  owner->GetWindowRect(&over);
  const int w = dialog->GetWndBase().m_width;
  const int h = dialog->GetWndBase().m_height;
  const POINT at = CentredIn(over, w, h);
  // The manager, the restart message and the frame are set before this call because WM_CREATE
  // arrives during it and starts the run, which looks up the panels and the owner's engine.
  if (!dialog->CreateEx(0, kDialogClass, kDialogTitle, kDialogStyle, at.x, at.y, w, h, owner->GetSafeHwnd(),
                        nullptr)) {
    return;
  }
  owner->m_clearCacheDlg = dialog.release();
}
