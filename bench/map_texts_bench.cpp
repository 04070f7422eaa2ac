// Placing the names of a dense Monaco frame (3,078 candidates: the map's
// names in view, repeated with offsets, street names turned along their
// streets; no far horizon, no shields) with the label mask against a brute
// force that tests each box against every box placed before.
// - Ours, as the map layer calls the texts drawer: a street name's middle
//   (`getCenterPoint`), its anchor tested in the mask, then its direction,
//   the attributes, the device's measure, the view and length tests, the
//   turned box's cells tested and marked in the mask, and every placed text
//   stored (its geographic anchor, its strings in the pool, its key).
// - The peer, at its best: the same middle, direction, measure, view and
//   length tests for every candidate, then the box against every placed one
//   (upright bounds first, then the exact overlap of the turned rectangles,
//   stopping at the first); it keeps only the boxes and reads no
//   attributes. It has no anchor test: testing the anchor against every
//   placed box first cost it more than the measuring it saved (1.56 ms
//   against 1.25 ms a frame), so ours measures fewer candidates.
// - The collision test alone: the boxes of every candidate measured once,
//   through the mask (anchor cell, then the turned box's cells) against the
//   brute force's exact test (which covers the anchor: it lies in its box).
// The mask is conservative by its 8-pixel cells: it places fewer texts.
// Both sides measure through the same device, which keeps what it measured
// (the names repeat within the frame and from run to run), and take the
// same middles: that shared work bounds the whole placement's ratio well
// below the collision test's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "bench_ratio.h"
#include "device/record/dev_record.h"
#include "foundation/geometry/coord_codec.h"
#include "foundation/geometry/mask_map.h"
#include "mapview/layers/base_map/map_texts.h"
#include "mapview/layers/base_map/monaco_names.h"
#include "resources/object_attribute.h"

namespace {

constexpr int kW = 1280, kH = 960;

struct Candidate {
  std::vector<tagPOINT> pts;
  std::u16string name;
  bool line;
};

struct Frame {
  vxtest::FontFile fonts{VX_SYSTEM_VXF};
  VxDevRecord device;
  VxProjection projection{false};
  VX_VIEW_SETTINGS settings;
  cMaskMap mask{3};
  VX_VIEW_OBJ_SET set;
  std::vector<Candidate> candidates;

  Frame() {
    device.Initialize(nullptr, kW, kH, 3.0, 0);
    device.SetCoeffFont(0.35);
    const tagPOINT pivot{kW / 2, kH / 2};
    vxtest::MonacoTextView(kW, kH, 9000, &projection, &settings);
    set = {&device, &settings, &projection, nullptr, &mask};
    const std::vector<vxtest::MapName> names = vxtest::MapNames(VX_MONACO_MAP);
    const auto onScreen = vxtest::NamesOnScreen(names, projection, pivot, 20, kW, kH);
    for (int copy = 0; candidates.size() < 2000 && !onScreen.empty(); ++copy)
      for (const vxtest::NameOnScreen& n : onScreen) {
        Candidate c{n.pts, names[n.name].name, n.line};
        for (tagPOINT& p : c.pts) p.x += (copy * 211) % 401 - 200, p.y += (copy * 157) % 301 - 150;
        candidates.push_back(std::move(c));
      }
  }
  void NewMask() {
    cFrame screen(0, 0, kW, kH);
    mask.setMapFrame(&screen);
  }
};

Frame& TheFrame() {
  static Frame* f = new Frame;
  return *f;
}

VX_ATTRIBUTE TextAttribute(const std::u16string& s) {
  VX_ATTRIBUTE a{};
  a.code = VX_TEXT_ATTR_TEXT;
  a.value.type = VX_ATTR_TEXT;
  a.value.v.s = s.c_str();
  return a;
}

void BM_Texts_Mask(benchmark::State& state) {
  Frame& f = TheFrame();
  VxTextsDraw texts(nullptr);
  for (auto _ : state) {
    vxbench::TimeRun("placing Monaco names", true, [&] {
      f.NewMask();
      texts.Reset();
      texts.Start(f.set);
      for (size_t i = 0; i < f.candidates.size(); ++i) {
        const Candidate& c = f.candidates[i];
        const VX_ATTRIBUTE a = TextAttribute(c.name);
        tagPOINT at = c.pts[0];
        if (c.line)
          texts.PlaceLineText(f.set, c.pts.data(), unsigned(c.pts.size()), &a, 1, i);
        else
          texts.PlaceText(f.set, &at, nullptr, 0, &a, 1, i);
      }
    });
  }
  state.counters["candidates"] = double(f.candidates.size());
  state.counters["placed"] = double(texts.Records().size());
}


// A candidate measured by the rules: its box (standing on its anchor) and,
// for a street name, the direction it turns by; false when it does not fit.
struct Measured {
  tagRECT box;
  tagPOINT anchor, pivot;
  cDirectTool dir;
  bool turned;
};

bool MeasureCandidate(Frame& f, const Candidate& c, Measured* m) {
  VX_TEXT_DRAW_PARAMS t;
  t.margin = 2;
  t.align = 8;
  m->anchor = c.pts[0];
  m->turned = c.line;
  unsigned length = 0;
  tagSIZE offset{0, 0};
  if (c.line) {
    unsigned seg = 0;
    const unsigned i = cCoordTool::getCenterPoint(unsigned(c.pts.size()), c.pts.data(), &m->anchor, &seg, &length);
    if (i >= c.pts.size() - 1) return false;
    int dx = c.pts[i + 1].x - c.pts[i].x, dy = c.pts[i + 1].y - c.pts[i].y;
    if (dx <= 0) dx = -dx, dy = -dy;
    m->dir.setDir(-dy, dx);
    const tagPOINT off{0, vx_trunc_int32(f.device.MMetersToScreenPics(t.size * -0.5) - 4)};
    tagPOINT shift;
    m->dir.rotateBack(&off, &shift);
    offset = {shift.x, shift.y};
  }
  f.device.FillTextParam(&m->anchor, c.line ? &offset : nullptr, &t, c.name.c_str(), nullptr);
  m->pivot = {t.x + t.anchorX, t.y + t.anchorY};
  const vxlong h = t.bounds.bottom - t.bounds.top - 2 * t.margin;
  m->box = {t.bounds.left, t.bounds.top - h, t.bounds.right, t.bounds.bottom - h};
  const tagRECT& b = m->box;
  if (b.left < 0 || b.top < 0 || b.right > kW || b.bottom > kH) return false;
  return !(c.line && unsigned(b.right - b.left) > length);
}

// The brute force at its best: each placed box with its upright bounds,
// which turn most pairs away before the exact test, stopping at the first
// overlap.
class PlacedQuads {
 public:
  void Clear() { placed_.clear(); }
  size_t Size() const { return placed_.size(); }
  void TryPlace(const Measured& m) {
    Entry e{vxtest::TurnedQuad(m.box, m.pivot, m.turned ? &m.dir : nullptr), 1e300, 1e300, -1e300, -1e300};
    for (const DBL_POINT& p : e.quad.p)
      e.x1 = std::min(e.x1, p.x), e.y1 = std::min(e.y1, p.y), e.x2 = std::max(e.x2, p.x), e.y2 = std::max(e.y2, p.y);
    for (const Entry& o : placed_)
      if (e.x1 < o.x2 && o.x1 < e.x2 && e.y1 < o.y2 && o.y1 < e.y2 && vxtest::QuadsOverlap(e.quad, o.quad)) return;
    placed_.push_back(e);
  }

 private:
  struct Entry {
    vxtest::Quad quad;
    double x1, y1, x2, y2;
  };
  std::vector<Entry> placed_;
};

// The same measuring and rules, each box tested against every one before it.
void BM_Texts_BruteForce(benchmark::State& state) {
  Frame& f = TheFrame();
  PlacedQuads placed;
  for (auto _ : state) {
    vxbench::TimeRun("placing Monaco names", false, [&] {
      placed.Clear();
      for (const Candidate& c : f.candidates) {
        Measured m;
        if (MeasureCandidate(f, c, &m)) placed.TryPlace(m);
      }
    });
  }
  state.counters["placed"] = double(placed.Size());
}

const std::vector<Measured>& MeasuredCandidates() {
  static const std::vector<Measured> all = [] {
    std::vector<Measured> out;
    for (const Candidate& c : TheFrame().candidates) {
      Measured m;
      if (MeasureCandidate(TheFrame(), c, &m)) out.push_back(m);
    }
    return out;
  }();
  return all;
}

// The collision test alone, on boxes measured once: the label mask's cells
// (turned boxes by the cells they touch) against every box placed before.
void BM_Collision_Mask(benchmark::State& state) {
  Frame& f = TheFrame();
  const std::vector<Measured>& all = MeasuredCandidates();
  size_t placed = 0;
  for (auto _ : state) {
    vxbench::TimeRun("collision test alone", true, [&] {
      f.NewMask();
      placed = 0;
      for (const Measured& m : all) {
        tagPOINT anchor = m.anchor;
        if (f.mask.isMasked(&anchor)) continue;
        cFrame box(m.box.left, m.box.top, m.box.right, m.box.bottom);
        if (m.turned ? !VxTakeTurnedBox(&f.mask, m.box, m.pivot, m.dir) : f.mask.isMasked(&box) != 0) continue;
        if (!m.turned) f.mask.setMask(&box);
        ++placed;
      }
    });
  }
  state.counters["boxes"] = double(all.size());
  state.counters["placed"] = double(placed);
}

void BM_Collision_BruteForce(benchmark::State& state) {
  const std::vector<Measured>& all = MeasuredCandidates();
  PlacedQuads placed;
  for (auto _ : state) {
    vxbench::TimeRun("collision test alone", false, [&] {
      placed.Clear();
      for (const Measured& m : all) placed.TryPlace(m);
    });
  }
  state.counters["placed"] = double(placed.Size());
}

}  // namespace

BENCHMARK(BM_Texts_Mask)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Texts_BruteForce)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Collision_Mask)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Collision_BruteForce)->Unit(benchmark::kMillisecond);
