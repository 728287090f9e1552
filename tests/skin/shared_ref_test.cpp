#include "skin/shared_ref.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// A counted object that says when it is deleted, counting as the skin's do:
// fresh at 0, deleted by the Release that finds 0 or brings it to 0.
struct Probe {
  explicit Probe(bool& gone) : deleted(gone) {}
  void AddRef() { ++count; }
  void Release() {
    if (count == 0 || --count == 0) {
      deleted = true;
      delete this;
    }
  }
  int count = 0;
  bool& deleted;
};

TEST(SharedRef, HoldersShareOneCountAndTheLastOneDeletes) {
  bool deleted = false;
  auto* probe = new Probe(deleted);
  {
    SharedRef<Probe> first(probe);
    EXPECT_EQ(probe->count, 1);
    SharedRef<Probe> second = first;
    EXPECT_EQ(probe->count, 2);
    SharedRef<Probe> moved = std::move(second);
    EXPECT_FALSE(second);
    EXPECT_EQ(probe->count, 2) << "a move hands the share over";
    first = moved;
    EXPECT_EQ(probe->count, 2);
    moved = nullptr;
    EXPECT_EQ(probe->count, 1);
    // The only holder given its own object again takes it before letting go.
    first = SharedRef<Probe>(first.get());
    EXPECT_EQ(probe->count, 1);
    EXPECT_FALSE(deleted);
  }
  EXPECT_TRUE(deleted);
}

TEST(SharedRef, AdoptTakesOverAShareAlreadyCounted) {
  bool deleted = false;
  auto* probe = new Probe(deleted);
  probe->AddRef();
  {
    SharedRef<Probe> adopted = SharedRef<Probe>::Adopt(probe);
    EXPECT_EQ(probe->count, 1);
  }
  EXPECT_TRUE(deleted);
  // A handle of nothing counts nothing.
  SharedRef<Probe> empty(nullptr);
  EXPECT_EQ(empty.get(), nullptr);
}

}  // namespace
