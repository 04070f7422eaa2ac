// The objects' grid against a brute-force test of every box: whatever the
// boxes (either corner first, off the cell, spanning it, single points, no
// box at all) and the frames asked, every object whose box meets the frame
// comes, once, in ascending order, and an object without a box never does.
#include "mapdata/cells/object_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "support/alloc_sweep.h"

namespace {

struct Boxes {
  std::vector<cFrame> boxes;  // box 0 is none, like a classic cell's entry 0
  std::vector<bool> none;
  static bool Of(void* self, uint32_t obj, cFrame* box) {
    const Boxes& b = *static_cast<Boxes*>(self);
    if (b.none[obj]) return false;
    *box = b.boxes[obj];
    return true;
  }
};

bool Meet(const cFrame& a, const cFrame& b) {
  auto lo = [](vxlong p, vxlong q) { return std::min(p, q); };
  auto hi = [](vxlong p, vxlong q) { return std::max(p, q); };
  return lo(a.x1, a.x2) <= hi(b.x1, b.x2) && lo(b.x1, b.x2) <= hi(a.x1, a.x2) && lo(a.y1, a.y2) <= hi(b.y1, b.y2) &&
         lo(b.y1, b.y2) <= hi(a.y1, a.y2);
}

std::vector<uint32_t> Asked(VxObjectGrid& grid, const cFrame& frame) {
  std::vector<uint32_t> out;
  grid.Query(frame);
  for (uint32_t o; (o = grid.Next()) != VxObjectGrid::kEnd;) out.push_back(o);
  return out;
}

// Random boxes over a cell of 0..100000 and beyond it.
Boxes RandomBoxes(std::mt19937& random, uint32_t n) {
  std::uniform_int_distribution<int> pos(-20000, 120000), size(0, 3000), kind(0, 19);
  Boxes b{{cFrame()}, {true}};
  for (uint32_t i = 1; i < n; ++i) {
    const int k = kind(random);
    const vxlong x = pos(random), y = pos(random);
    cFrame f(x, y, x + size(random), y + size(random));
    if (k == 0) f = cFrame(x, y, x, y);                          // a point
    if (k == 1) std::swap(f.x1, f.x2), std::swap(f.y1, f.y2);    // corners the other way round
    if (k == 2) f = cFrame(-5000, y, 105000, y + 10);            // across the whole cell
    b.boxes.push_back(f);
    b.none.push_back(k == 3);
  }
  return b;
}

TEST(ObjectGrid, EveryObjectMeetingTheFrameComesOnceAscending) {
  std::mt19937 random(54);
  std::uniform_int_distribution<int> pos(-30000, 130000), size(0, 40000);
  for (const uint32_t n : {1u, 2u, 7u, 300u, 5000u}) {
    Boxes b = RandomBoxes(random, n);
    VxObjectGrid grid;
    ASSERT_TRUE(grid.Build(cFrame(0, 0, 100000, 100000), n, &Boxes::Of, &b, 1));
    for (int q = 0; q < 200; ++q) {
      const vxlong x = pos(random), y = pos(random);
      cFrame frame(x, y, x + size(random), y + size(random));
      if (q % 7 == 0) std::swap(frame.x1, frame.x2);
      const std::vector<uint32_t> got = Asked(grid, frame);
      ASSERT_TRUE(std::is_sorted(got.begin(), got.end()));
      ASSERT_TRUE(std::adjacent_find(got.begin(), got.end()) == got.end());
      for (uint32_t o = 0; o < n; ++o) {
        const bool given = std::binary_search(got.begin(), got.end(), o);
        if (b.none[o]) {
          EXPECT_FALSE(given) << "object " << o << " has no box";
        } else if (Meet(b.boxes[o], frame)) {
          EXPECT_TRUE(given) << "object " << o << ", n " << n << ", query " << q;
        }
      }
    }
  }
}

// A frame meeting a box on one side only, for boxes right on the squares'
// borders, and a cell frame of no width or turned the other way round.
TEST(ObjectGrid, EdgesAndOddCellFrames) {
  Boxes b{{cFrame(), cFrame(0, 0, 0, 0), cFrame(99, 99, 99, 99), cFrame(50, 0, 50, 99), cFrame(100, 100, 200, 200)},
          {true, false, false, false, false}};
  struct Case {
    cFrame cell, frame;
    std::vector<uint32_t> expected;
  };
  const Case cases[] = {
      {cFrame(0, 0, 99, 99), cFrame(99, 99, 120, 120), {2, 4}},
      {cFrame(0, 0, 99, 99), cFrame(-10, -10, 0, 0), {1}},
      {cFrame(0, 0, 99, 99), cFrame(50, 50, 50, 50), {3}},
      {cFrame(0, 0, 0, 0), cFrame(40, 40, 60, 60), {3}},
      {cFrame(99, 99, 0, 0), cFrame(99, 99, 99, 99), {2}},
      {cFrame(0, 0, 99, 99), cFrame(201, 201, 300, 300), {}},
  };
  for (const Case& c : cases) {
    VxObjectGrid grid;
    ASSERT_TRUE(grid.Build(c.cell, uint32_t(b.boxes.size()), &Boxes::Of, &b, 1));
    std::vector<uint32_t> got;
    for (uint32_t o : Asked(grid, c.frame))
      if (Meet(b.boxes[o], c.frame)) got.push_back(o);
    EXPECT_EQ(got, c.expected) << "frame " << c.frame.x1 << "," << c.frame.y1;
  }
}

TEST(ObjectGrid, AFailedAllocationLeavesAnEmptyGrid) {
  std::mt19937 random(55);
  Boxes b = RandomBoxes(random, 400);
  const cFrame frame(10000, 10000, 60000, 60000);
  std::vector<uint32_t> clean;
  {
    VxObjectGrid grid;
    ASSERT_TRUE(grid.Build(cFrame(0, 0, 100000, 100000), 400, &Boxes::Of, &b, 1));
    clean = Asked(grid, frame);
  }
  VxObjectGrid grid;
  bool built = false;
  const vxtest::SweepResult r = vxtest::AllocSweep(
      [] {}, [&] { built = grid.Build(cFrame(0, 0, 100000, 100000), 400, &Boxes::Of, &b, 1); },
      [&](const vxtest::SweepRun& run) {
        EXPECT_FALSE(run.threw_bad_alloc);
        EXPECT_EQ(built, grid.IsBuilt());
        EXPECT_EQ(Asked(grid, frame), built ? clean : std::vector<uint32_t>{}) << "at n=" << run.n;
      });
  EXPECT_GT(r.failing_runs, 2u);
}

}  // namespace
