/*
 * Checks two tables of ten listener pointers, both walked with a cursor held by the caller until
 * null comes back. cListeners closes the gap when a listener is removed and keeps the order of the
 * rest. cListenerContainer leaves the slot empty, returns slot numbers from AddListener, and fills
 * the lowest free slot first.
 */
#include "foundation/runtime/listener_slots.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Listener : VxDelegate {};

template <class List>
std::vector<VxDelegate*> iterate(const List& list) {
  std::vector<VxDelegate*> out;
  unsigned cursor = 0;
  while (VxDelegate* d = list.GetNextListener(&cursor)) out.push_back(d);
  return out;
}

TEST(Listeners, RemovalKeepsTheListCompact) {
  Listener a, b, c;
  cListeners list;
  list.AddListener(&a);
  list.AddListener(&b);
  list.AddListener(&c);
  EXPECT_EQ(list.RemoveListener(&b), 1);
  EXPECT_EQ(list.RemoveListener(&b), 0);
  // A cursor of all ones starts at the first listener, just as 0 does in the other tests.
  unsigned cursor = 0xFFFFFFFFu;
  EXPECT_EQ(list.GetNextListener(&cursor), &a);
  EXPECT_EQ(list.GetNextListener(&cursor), &c);
  EXPECT_EQ(list.GetNextListener(&cursor), nullptr);
}

TEST(Listeners, EleventhIsIgnoredAndCursorEndsAfterTenSlots) {
  Listener l[11];
  cListeners list;
  for (Listener& x : l) list.AddListener(&x);
  unsigned cursor = 0;
  for (int i = 0; i < 10; ++i) EXPECT_EQ(list.GetNextListener(&cursor), &l[i]);
  EXPECT_EQ(list.GetNextListener(&cursor), nullptr);
  EXPECT_EQ(list.RemoveListener(&l[10]), 0);
  EXPECT_EQ(list.RemoveListener(&l[0]), 1);  // shifting the full list down
  cursor = 0;
  EXPECT_EQ(list.GetNextListener(&cursor), &l[1]);
}

TEST(ListenerContainer, FreedSlotIsReused) {
  Listener a, b, c, d;
  cListenerContainer box;
  EXPECT_EQ(box.AddListener(&a), 0);
  EXPECT_EQ(box.AddListener(&b), 1);
  EXPECT_EQ(box.AddListener(&c), 2);
  // An unsigned argument names a slot, a pointer argument a listener. The other slots keep their
  // numbers, so c stays in slot 2.
  EXPECT_EQ(box.RemoveListener(1u), 1);
  EXPECT_EQ(box.RemoveListener(1u), 0);
  EXPECT_EQ(iterate(box), (std::vector<VxDelegate*>{&a, &c}));
  EXPECT_EQ(box.AddListener(&d), 1);
  EXPECT_EQ(iterate(box), (std::vector<VxDelegate*>{&a, &d, &c}));
}

TEST(ListenerContainer, RemoveByPointerClearAndFull) {
  Listener l[11];
  cListenerContainer box;
  for (int i = 0; i < 10; ++i) EXPECT_EQ(box.AddListener(&l[i]), i);
  EXPECT_EQ(box.AddListener(&l[10]), -1);
  EXPECT_EQ(box.RemoveListener(&l[4]), 1);
  EXPECT_EQ(box.RemoveListener(&l[4]), 0);
  EXPECT_EQ(box.RemoveListener(static_cast<VxDelegate*>(nullptr)), 0);
  EXPECT_EQ(box.AddListener(&l[10]), 4);
  box.ClearListeners();
  EXPECT_TRUE(iterate(box).empty());
  EXPECT_EQ(box.AddListener(&l[0]), 0);
  // Slots run from 0 to 9, so 10 is the first number out of range and is refused.
  EXPECT_EQ(box.RemoveListener(10u), 0);
}

}  // namespace
