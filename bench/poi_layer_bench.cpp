// The POI layer on a frame of 2,000 POI (the Monaco map's POI, signs and
// cameras as our writer lists them, repeated with offsets): the cache's
// redraw of the last frame against the full draw it saves (sort, declutter,
// fill and draw), and the declutter's 4-pixel mask against the pairwise
// test of each object's cells with every object drawn before.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench_ratio.h"
#include "foundation/geometry/mask_map.h"
#include "mapview/layers/poi/poi_fixture.h"
#include "search/monaco_indexes.h"

namespace {

constexpr int kW = 1280, kH = 960;
constexpr size_t kPoi = 2000;

// Holds the one frame both redraw benchmarks draw and the POI list the declutter benchmarks copy.
// It is filled once from the listing, so each side works on the same 2,000 entries.
struct Frame : vxtest::PoiBench {
  std::vector<vxtest::RefPoi> pois;
  Frame() : PoiBench(kW, kH) {
    if (!loaded) std::abort();
    Camera(12000, 0, 0);
    const std::vector<vxtest::ListedIndex> listing =
        vxtest::ReadPoiListing(vxtest::MonacoPath("monaco_poi.txt"));
    const uint16_t codes[] = {vxtest::kPinLabel, vxtest::kSmall, vxtest::kMedium, vxtest::kLarge};
    std::vector<tagPOINT> screen;
    for (const vxtest::ListedIndex& x : listing)
      for (const vxtest::ListedPoi& p : x.pois) {
        const tagPOINT geo{p.lon, p.lat};
        tagPOINT s{0, 0};
        projection.GeoToPlane(&geo, &s);
        // Only points strictly inside the view are kept. They are all positive, which the unsigned
        // remainders below rely on.
        if (s.x > 0 && s.x < kW && s.y > 0 && s.y < kH) screen.push_back(s);
      }
    // With no point on the screen the copying loop below would never reach its count, so stop
    // here.
    if (screen.empty()) std::abort();
    for (size_t copy = 0; pois.size() < kPoi; ++copy)
      for (size_t i = 0; i < screen.size() && pois.size() < kPoi; ++i) {
        // Each copy shifts the points and wraps them round, so x stays in 1 to 1278 and y in 1 to
        // 958. For example x = 1200 in copy 1 gives 1411 % 1278 = 133, placed at 134.
        const tagPOINT s{1 + int32_t((screen[i].x + copy * 211) % (kW - 2)),
                         1 + int32_t((screen[i].y + copy * 157) % (kH - 2))};
        // Ids run from 1 without repeats. The remainders mix four codes, scales from 1000 to 16000
        // and bonuses of 0, 10 or 20, so the priority sort has ties to settle at every level.
        pois.push_back({uint64_t(pois.size() + 1), codes[i % 4], s, uint32_t(1000 << (i % 5)), uint32_t(10 * (i % 3))});
      }
  }
  void Fill() {
    layer.Reset();
    for (const vxtest::RefPoi& p : pois) Add(p);
  }
};

Frame& TheFrame() {
  static Frame* f = new Frame;
  return *f;
}

// A miss empties the cache and keys it to the camera; the walk fills it.
void FullDraw(Frame& f) {
  bool reset = false;
  cFrame view(0, 0, kW, kH);
  // Without this reset the next call could find the last frame still cached and the run would not
  // be a full draw.
  f.layer.Cache().Reset();
  f.layer.Cache().DrawCahe(&f.device, &f.projection, &reset, &view);
  f.Fill();
  f.layer.DrawItems(&f.device, &f.settings, &f.projection);
}

void BM_Redraw_CacheHit(benchmark::State& state) {
  Frame& f = TheFrame();
  // One full draw fills the cache for this camera, outside the timing, so the timed calls have a
  // frame to redraw.
  FullDraw(f);
  cFrame view(0, 0, kW, kH);
  bool hit = true;
  for (auto _ : state) {
    vxbench::TimeRun("POI frame redraw", true, [&] {
      bool reset = false;
      // After one miss the && skips all further calls and hit stays false, which the check after
      // the loop turns into an abort.
      hit = hit && f.layer.Cache().DrawCahe(&f.device, &f.projection, &reset, &view);
    });
  }
  if (!hit) std::abort();
  state.counters["pictures"] = double(f.layer.Cache().PictureCount());
  state.counters["texts"] = double(f.layer.Cache().TextCount());
}

void BM_Redraw_FullDraw(benchmark::State& state) {
  Frame& f = TheFrame();
  for (auto _ : state) vxbench::TimeRun("POI frame redraw", false, [&] { FullDraw(f); });
  state.counters["drawn"] = double(f.layer.Drawn().size());
}

// The boxes of every POI in priority order, measured once.
struct Boxed {
  tagPOINT at;
  std::vector<cFrame> boxes;
};

// Sorts a copy, so the frame's own list keeps its order. Both declutter methods walk this one
// list, and since earlier entries take the space first, they can be compared by count.
const std::vector<Boxed>& Ordered() {
  static const std::vector<Boxed> all = [] {
    std::vector<vxtest::RefPoi> pois = TheFrame().pois;
    // The larger scale goes first, then the larger bonus, then the larger id. Entries i = 4 and i
    // = 14 both have scale 16000, but bonuses 10 and 20, so 14 comes first.
    std::stable_sort(pois.begin(), pois.end(), [](const vxtest::RefPoi& a, const vxtest::RefPoi& b) {
      if (a.maxScale != b.maxScale) return a.maxScale > b.maxScale;
      if (a.bonus != b.bonus) return a.bonus > b.bonus;
      return a.id > b.id;
    });
    std::vector<Boxed> out;
    for (const vxtest::RefPoi& p : pois) out.push_back({p.at, vxtest::PoiBoxes(p.code, p.at)});
    return out;
  }();
  return all;
}

size_t MaskDeclutter() {
  cMaskMap mask(2);
  cFrame view(0, 0, kW, kH);
  mask.setMapFrame(&view);
  size_t drawn = 0;
  for (const Boxed& b : Ordered()) {
    tagPOINT at = b.at;
    // The point itself is tested before the boxes, and the first masked one ends the search.
    bool hidden = mask.isMasked(&at) != 0;
    for (size_t i = 0; i < b.boxes.size() && !hidden; ++i) hidden = mask.isMasked(const_cast<cFrame*>(&b.boxes[i])) != 0;
    if (hidden) continue;
    // Boxes are marked only once all of them have passed, so a POI cannot be hidden by its own
    // boxes and a hidden one takes no space.
    for (const cFrame& box : b.boxes) mask.setMask(const_cast<cFrame*>(&box));
    ++drawn;
  }
  return drawn;
}

// Cell ranges of a box within the view, both edges counted.
struct Cells {
  int c1, r1, c2, r2;
  // Ranges that share a single cell meet, even when their pixels do not touch: x from 0 to 4
  // covers cells 0 and 1, and a box starting at 7 also starts in cell 1.
  bool Meets(const Cells& o) const { return c1 <= o.c2 && o.c1 <= c2 && r1 <= o.r2 && o.r1 <= r2; }
};

size_t PairwiseDeclutter() {
  std::vector<Cells> taken;
  size_t drawn = 0;
  for (const Boxed& b : Ordered()) {
    std::vector<Cells> mine;
    for (const cFrame& f : b.boxes) {
      const int x1 = std::max(f.x1, 0), y1 = std::max(f.y1, 0), x2 = std::min(f.x2, kW), y2 = std::min(f.y2, kH);
      // A box wholly outside the view is empty after clipping and is left out. The shift by 2
      // turns pixels into 4-pixel cells.
      if (x1 < x2 && y1 < y2) mine.push_back({x1 >> 2, y1 >> 2, x2 >> 2, y2 >> 2});
    }
    const Cells point{b.at.x >> 2, b.at.y >> 2, b.at.x >> 2, b.at.y >> 2};
    bool hidden = false;
    for (size_t j = 0; j < taken.size() && !hidden; ++j) {
      hidden = taken[j].Meets(point);
      for (const Cells& m : mine) hidden = hidden || taken[j].Meets(m);
    }
    if (hidden) continue;
    taken.insert(taken.end(), mine.begin(), mine.end());
    ++drawn;
  }
  return drawn;
}

void BM_Declutter_Mask(benchmark::State& state) {
  size_t drawn = 0;
  for (auto _ : state) vxbench::TimeRun("POI declutter", true, [&] { drawn = MaskDeclutter(); });
  // The pairwise method must draw as many POI as the mask did. It runs after the loop, so the
  // check costs the timing nothing.
  if (drawn != PairwiseDeclutter()) std::abort();
  state.counters["drawn"] = double(drawn);
}

void BM_Declutter_Pairwise(benchmark::State& state) {
  size_t drawn = 0;
  for (auto _ : state) vxbench::TimeRun("POI declutter", false, [&] { drawn = PairwiseDeclutter(); });
  state.counters["drawn"] = double(drawn);
}

BENCHMARK(BM_Redraw_CacheHit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Redraw_FullDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Declutter_Mask)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Declutter_Pairwise)->Unit(benchmark::kMicrosecond);

}  // namespace
