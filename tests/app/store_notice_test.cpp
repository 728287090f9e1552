// What the player and the session log hear of the browser's store, from
// the report of the store the engine opened.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "client_fixture.h"
#include "tests/support/environment_change.h"
#include "tests/support/temp_dir.h"

namespace {

class StoreNoticeTest : public ClientTest {
 protected:
  // Starts the client with `report` as its store's and answers every
  // message box that comes up, keeping its text; then opens and closes the
  // game window, which brings the launcher back once more.
  std::vector<std::u16string> BoxesShownFor(const BrowserStoreReport& report) {
    app->m_storeNotice.Take(report);
    std::vector<std::u16string> told;
    AnswerNextMessageBox(&told);
    Start();
    Settle();
    AnswerNextMessageBox(&told);
    OpenGame();
    if (game) game->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    Settle();
    return told;
  }

  void ExpectToldOnce(BrowserStoreReport::Condition condition, const char16_t* told, const char* logged) {
    BrowserStoreReport report;
    report.condition = condition;
    report.dataDirectory = "/home/player/.local/share/qveclient/browser";
    const std::vector<std::u16string> boxes = BoxesShownFor(report);
    ASSERT_EQ(boxes.size(), 1u) << "once, however often the launcher comes back";
    EXPECT_NE(boxes[0].find(told), std::u16string::npos);
    EXPECT_NE(boxes[0].find(u"/home/player/.local/share/qveclient/browser"), std::u16string::npos);
    EXPECT_NE(LogText().find(logged), std::string::npos) << LogText();
  }

  std::string LogText() const {
    std::ifstream in(m_log.File("session.log"));
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  TempDir m_log;
  EnvironmentChange m_logTo{"QVE_LOG", m_log.File("session.log").c_str()};
};

TEST_F(StoreNoticeTest, AReadOnlyStoreIsToldOnceAndLogged) {
  ExpectToldOnce(BrowserStoreReport::Condition::kReadOnly, u"只读", "is read-only");
}

TEST_F(StoreNoticeTest, AFullStoreIsToldOnceAndLogged) {
  ExpectToldOnce(BrowserStoreReport::Condition::kFull, u"已满", "is full");
}

TEST_F(StoreNoticeTest, RepairsAreLoggedWithoutTroublingThePlayer) {
  BrowserStoreReport report;
  report.condition = BrowserStoreReport::Condition::kKept;
  report.dataDirectory = "/data/browser";
  report.removed = {"/data/browser/cookies.sqlite-wal"};
  report.setAside = {{"/data/browser/cookies.sqlite", "/data/browser/cookies.sqlite.broken-20270104-194512"}};
  EXPECT_TRUE(BoxesShownFor(report).empty());
  const std::string log = LogText();
  EXPECT_NE(log.find("removed /data/browser/cookies.sqlite-wal"), std::string::npos) << log;
  EXPECT_NE(log.find("/data/browser/cookies.sqlite is no database the browser can open, moved aside to "
                     "/data/browser/cookies.sqlite.broken-20270104-194512"),
            std::string::npos)
      << log;
}

}  // namespace
