#include "browser/page_dialog_limit.h"

#include <gtest/gtest.h>

namespace {

using Verdict = CPageDialogLimit::Verdict;

TEST(PageDialogLimit, TheThirdBoxWithinTheWindowAndThoseAfterItAreAnsweredUnseen) {
  struct Request {
    const char16_t* origin;
    DWORD at;
    Verdict verdict;
  };
  // One page's run of boxes, then quiet, then another origin.
  const Request requests[] = {
      {u"http://a.test", 0, Verdict::kShow},
      {u"http://a.test", 4000, Verdict::kShow},
      {u"http://a.test", 4100, Verdict::kAnswerFirst},
      {u"http://a.test", 4200, Verdict::kAnswer},
      // Still asking within the window of its last requests: still answered.
      {u"http://a.test", 14000, Verdict::kAnswer},
      // Ten seconds after its last requests it may show boxes again, the
      // one at 14000 counting until 24000.
      {u"http://a.test", 24100, Verdict::kShow},
      {u"http://a.test", 24200, Verdict::kShow},
      {u"http://a.test", 24300, Verdict::kAnswerFirst},
      // Another origin starts with a clean count.
      {u"http://b.test", 24400, Verdict::kShow},
      {u"http://b.test", 24500, Verdict::kShow},
      {u"http://b.test", 24600, Verdict::kAnswerFirst},
  };
  CPageDialogLimit limit;
  for (const Request& r : requests) {
    EXPECT_EQ(limit.Admit(r.origin, r.at), r.verdict) << r.at;
  }
}

TEST(PageDialogLimit, CountsAcrossTheTickCountsWrap) {
  CPageDialogLimit limit;
  EXPECT_EQ(limit.Admit(u"http://a.test", 0xFFFFFF00u), Verdict::kShow);
  EXPECT_EQ(limit.Admit(u"http://a.test", 0x00000100u), Verdict::kShow);
  EXPECT_EQ(limit.Admit(u"http://a.test", 0x00000200u), Verdict::kAnswerFirst);
  EXPECT_EQ(limit.Admit(u"http://a.test", 0x00000200u + CPageDialogLimit::kWindowMs), Verdict::kShow);
}

}  // namespace
