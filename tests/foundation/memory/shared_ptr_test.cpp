/*
 * Checks shared ownership by counting live objects: both Counted constructors raise a static
 * counter and the destructor lowers it, so a leak or a double delete shows up as a wrong number.
 */
#include "foundation/memory/shared_ptr.h"

#include <gtest/gtest.h>

namespace {
struct Counted {
  explicit Counted(int v) : value(v) { ++alive; }
  // Copies count as well, so a pointer that cloned its object instead of sharing it would give 2.
  Counted(const Counted& other) : value(other.value) { ++alive; }
  ~Counted() { --alive; }
  int value;
  static int alive;
};
int Counted::alive = 0;
}  // namespace

TEST(SharedPtr, LastCopyDeletesTheObjectOnce) {
  {
    vx_shared_ptr<Counted> first = new_shared_ptr<Counted>(41);
    {
      vx_shared_ptr<Counted> second(first);
      vx_shared_ptr<Counted> third;
      third = second;
      third = third;  // self-assignment keeps the count
      EXPECT_EQ(third.GetRef(), first.GetRef());
      EXPECT_EQ(Counted::alive, 1);
    }
    EXPECT_EQ(Counted::alive, 1);
    EXPECT_EQ(first.GetRef()->value, 41);
    first = vx_shared_ptr<Counted>();  // dropping the last share deletes at once
    EXPECT_EQ(Counted::alive, 0);
    EXPECT_EQ(first.GetRef(), nullptr);
  }
  EXPECT_EQ(Counted::alive, 0);
}

TEST(SharedPtr, NullObjectHasNoCount) {
  vx_shared_ptr<Counted> empty(nullptr);
  vx_shared_ptr<Counted> copy(empty);
  EXPECT_EQ(copy.GetRef(), nullptr);
}
