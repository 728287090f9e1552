/*
 * Checks how KeyPairs routes key events so that repeats and the release follow the fate of their
 * press. Each script asks RouteOf about an event and, for a press offered to the windows, reports
 * their answer through Pressed. That answer decides the later routes until the release or Forget
 * ends the pair.
 */
#include "platform/window/key_pairs.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Route = KeyPairs::Route;

// One key event and what the pairing makes of it; `swallowed` is the
// windows' answer where the event is offered to them.
struct Step {
  UINT key;
  bool down;
  Route route;
  bool swallowed = false;
};

void Play(KeyPairs& keys, const std::vector<Step>& steps) {
  for (size_t i = 0; i < steps.size(); ++i) {
    const Step& s = steps[i];
    EXPECT_EQ(keys.RouteOf(s.key, s.down), s.route) << "step " << i;
    // Only an offered press is recorded; a repeat reuses the stored answer.
    if (s.down && s.route == Route::kOffer) keys.Pressed(s.key, s.swallowed);
  }
}

TEST(KeyPairsTest, ARepeatAndTheReleaseGoWhereThePressWent) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"swallowed press, repeats asked again and swallowed, release swallowed",
       {{'R', true, Route::kOffer, true},
        {'R', true, Route::kOfferRepeat},
        {'R', true, Route::kOfferRepeat},
        {'R', false, Route::kSwallow},
        {'R', true, Route::kOffer, false}}},
      {"press the page had: repeats and release pass without asking",
       {{'B', true, Route::kOffer, false}, {'B', true, Route::kPass}, {'B', false, Route::kPass}}},
      {"two keys held at once keep their own fates",
       {{'R', true, Route::kOffer, true},
        {'B', true, Route::kOffer, false},
        {'R', false, Route::kSwallow},
        {'B', false, Route::kPass}}},
      {"a release whose press never came is asked about", {{'Q', false, Route::kOffer}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeyPairs keys;
    Play(keys, c.steps);
  }
}

TEST(KeyPairsTest, LosingTheFocusForgetsTheKeysHeld) {
  KeyPairs keys;
  Play(keys, {{'R', true, Route::kOffer, true}});
  keys.Forget();
  // After Forget the release of R has no known press, so it is offered rather than swallowed, and
  // the next press starts a new pair.
  Play(keys, {{'R', false, Route::kOffer}, {'R', true, Route::kOffer, false}, {'R', false, Route::kPass}});
}

}  // namespace
