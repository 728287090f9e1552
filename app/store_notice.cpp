/*
 * Turns the browser store's report into log lines and at most one message for the player. Take
 * logs the repairs and, for a read-only or full disk, fills m_text, which waits there until
 * TellPlayer shows it. m_taken lets a single report through, whether it comes from TakeOpenedStore
 * or directly.
 */
#include "app/store_notice.h"

#include "frame/message_box.h"
#include "platform/base/text.h"
#include "services/session_log.h"

namespace {

constexpr char16_t kLogStoreEntryRemoved[] = u"Browser store: removed %s, which no browser file may be";
constexpr char16_t kLogStoreSetAside[] = u"Browser store: %s is no database the browser can open, moved aside to %s";
constexpr char16_t kLogStoreMoved[] = u"Browser store: moved %s to %s, its name from now on";
constexpr char16_t kLogStoreReadOnly[] = u"Browser store: %s is read-only; its data is read, nothing new is kept";
constexpr char16_t kLogStoreFull[] = u"Browser store: the disk of %s is full; a new login may not be kept";
constexpr char16_t kLogStoreInMemory[] = u"Browser store: no private store could be had; nothing is kept after this run";

constexpr char16_t kNoticeCaption[] = u"提示";
constexpr char16_t kReadOnlyText[] = u"浏览器数据所在的磁盘是只读的，这次的登录信息不会被保存：\n";
constexpr char16_t kFullText[] = u"浏览器数据所在的磁盘已满，这次的登录信息不会被保存：\n";

}  // namespace

void CStoreNotice::TakeOpenedStore() {
  if (m_taken) return;
  // Without a store yet, m_taken stays false, so a later call can still pick up the report.
  if (const CBrowserStore* store = CBrowserStore::TakenInstance()) Take(store->Report());
}

void CStoreNotice::Take(const BrowserStoreReport& report) {
  if (m_taken) return;
  m_taken = true;
  const std::u16string folder = Utf8ToUtf16(report.dataDirectory);
  // In each pair the first path is the old one and the second the new one, matching the order of
  // the two %s.
  for (const auto& moved : report.moved) LogMessage(kLogStoreMoved, Utf8ToUtf16(moved.first), Utf8ToUtf16(moved.second));
  for (const std::string& removed : report.removed) LogMessage(kLogStoreEntryRemoved, Utf8ToUtf16(removed));
  for (const auto& moved : report.setAside) {
    LogMessage(kLogStoreSetAside, Utf8ToUtf16(moved.first), Utf8ToUtf16(moved.second));
  }
  switch (report.condition) {
    case BrowserStoreReport::Condition::kReadOnly:
      LogMessage(kLogStoreReadOnly, folder);
      m_text = kReadOnlyText + folder;
      break;
    case BrowserStoreReport::Condition::kFull:
      LogMessage(kLogStoreFull, folder);
      m_text = kFullText + folder;
      break;
    // This case is logged only; m_text stays empty, so the player sees no box.
    case BrowserStoreReport::Condition::kInMemory:
      LogMessage(kLogStoreInMemory);
      break;
    case BrowserStoreReport::Condition::kKept:
      break;
  }
}

void CStoreNotice::TellPlayer(CWnd* window, CQVESkin* skin) {
  if (m_text.empty()) return;
  // Forgotten first: the box runs a loop of its own, in which the launcher
  // may show again.
  const std::u16string text = std::move(m_text);
  // A moved-from string may hold anything, so it is emptied explicitly; HasNewsForPlayer and the
  // check above rely on that to keep the box from showing twice.
  m_text.clear();
  ShowMessageBox(window, text, kNoticeCaption, MB_OK | MB_ICONEXCLAMATION, skin);
}
