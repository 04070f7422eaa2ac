// The jam layer on our writer's maps: jams set through the dense and the
// compact store, the roads drawn plainly beneath (the map layers come
// later), every frame saved as PNG for review. Pixel checks at places the
// test works out from the map's geometry: the lane lines right of travel
// (left in left-hand traffic) in the ramp colour, route edges at the route
// width, the one-way arrows and where they go, the closed road's centre
// line in every mode, a cell whose edge count differs drawing nothing.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <functional>

#include "mapview/layers/hls_reference.h"
#include "mapview/view/road_class_view_params.h"
#include "routing/index/ndx_base.h"
#include "routing/jam_data/jam_data_compact.h"
#include "routing/jam_data/jam_data_dense.h"
#include "routing/jam_draw/jam_draw_fixture.h"

namespace {

using vxtest::EdgeSpot;
using vxtest::JamConverter;
using vxtest::JamMap;
using vxtest::JamView;

const vxtest::RoadMap kMonaco{"monaco", 122};
const vxtest::RoadMap kClosedRoads{"closed_roads", 124};
const GEO_POINT kHarbour{43.7377, 7.4245};
constexpr unsigned kScale = 2000;  // 3 pixels a metre at 6 pixels a millimetre

// Sizes at 6 pixels a millimetre, a zoom factor of 1 and the standard size
// preset: the lane line 0.95 x 0.8 mm wide, beside the road by half the
// route width (1.5 x the route's size unit of 3.5 x 6 x 0.3 pixels) and half
// its own width; arrows in the font at 0.95 x 8 mm.
constexpr double kLineWidth = 6 * 0.95 * 0.8;
constexpr double kRouteWidth = 1.5 * 3.5 * 6 * 0.3;
constexpr double kLaneOffset = kRouteWidth / 2 + kLineWidth / 2;
constexpr double kRouteOffset = kRouteWidth + kLineWidth / 2;
constexpr double kArrowFont = 6 * 0.95 * 8;
constexpr double kArrowL = 6 * 0.95 * 2.8 * 9 / 7;  // arrows need a lane longer than 4.8 of these

unsigned Night(unsigned rgb) { return vxtest::ReferenceNightColour(rgb, 0, -0.5, 1.0); }

struct Shared {
  Shared() : fonts(), monaco(kMonaco), closed(kClosedRoads) {}
  vxtest::JamFonts fonts;
  JamMap monaco, closed;
};

Shared& World() {
  static Shared* s = new Shared;
  return *s;
}

std::vector<uint16_t> Pixels(const JamView& v) {
  std::vector<uint16_t> out;
  for (int y = 0; y < JamView::kH; ++y)
    for (int x = 0; x < JamView::kW; ++x) out.push_back(v.At(x, y));
  return out;
}

bool Open(const vxtest::RoadListing::Edge& e, bool forward) { return ((forward ? e.forward : e.backward) & 1) != 0; }

// Edges of the listing whose longest screen segment is long, straight and
// near the middle of the view, with no other road within `clear` pixels of
// its middle.
// With a margin, the spot is the middle of the edge's length on a straight
// run reaching that far to either side.
std::vector<EdgeSpot> Spots(JamView& v, const std::function<bool(const vxtest::RoadListing::Edge&)>& want,
                            double minSegment, double clear, double margin = 0) {
  std::vector<EdgeSpot> out;
  std::map<unsigned, std::vector<DBL_POINT>> screen;
  for (const auto& [edge, pts] : v.map.listing.points) screen[edge] = v.Edge(edge);
  for (const auto& e : v.map.listing.edges) {
    if (!want(e) || !screen.count(e.number)) continue;
    const std::vector<DBL_POINT>& s = screen[e.number];
    const EdgeSpot spot = margin > 0 ? vxtest::SpotAtMiddle(e.number, s, margin) : vxtest::SpotOf(e.number, s);
    if (spot.segment < minSegment || spot.at.x < 80 || spot.at.x > JamView::kW - 80 || spot.at.y < 80 ||
        spot.at.y > JamView::kH - 80)
      continue;
    bool alone = true;
    for (const auto& [other, os] : screen)
      if (other != e.number && vxtest::DistanceTo(spot.at, os) < clear) alone = false;
    if (alone) out.push_back(spot);
  }
  return out;
}

enum class Store { kDense, kCompact };

// Jams of the given speeds on signed edges, through one store.
class Jams {
 public:
  Jams(Store kind, jRgNdxBase* ndx, const std::vector<std::pair<int, unsigned>>& speeds) {
    if (kind == Store::kDense) {
      auto d = std::make_unique<jRgJamData>(ndx, false);
      EXPECT_TRUE(d->Initialize(0u));
      for (const auto& [edge, speed] : speeds) EXPECT_TRUE(d->InsertJamEdge(edge, (unsigned char)speed, true, false));
      d->Finalize(true);
      access = std::move(d);
    } else {
      auto c = std::make_unique<jRgJamDataCompact>(ndx, true);
      EXPECT_TRUE(c->Initialize(unsigned(speeds.size())));
      for (const auto& [edge, speed] : speeds)
        EXPECT_TRUE(c->InsertJamLane(ndx->edge2lane(edge), 0, (unsigned char)speed, true, false));
      c->Finalize(true);
      access = std::move(c);
    }
  }
  CJamDataAccessIFace* get() const { return access.get(); }

 private:
  std::unique_ptr<CJamDataAccessIFace> access;
};

struct Frame {
  Frame(JamMap& m, GEO_POINT centre, unsigned scale, double pitch, bool night)
      : view(m, centre, scale, pitch, night), layer(m.maps.catalog, nullptr) {
    converter.ndx = m.ndx();
    converter.routeBits = m.listing.n;
    layer.SetMapIndex(unsigned(m.maps.map));
    layer.SetConverter(&converter);
    view.DrawRoads();
  }
  void Draw(int mode) {
    layer.SetDrawMode(mode);
    layer.Draw(&view.device, &view.settings, &view.projection, nullptr);
  }
  JamView view;
  JamConverter converter;
  VxDrawJam layer;
};

TEST(JamDrawMonaco, TheWriterGaveRouteIndexesAndTheFontHasTheSymbols) {
  ASSERT_NE(World().monaco.ndx(), nullptr);
  ASSERT_NE(World().closed.ndx(), nullptr);
  EXPECT_EQ(World().monaco.ndx()->getAmEdge(), World().monaco.listing.n);
  ASSERT_NE(World().fonts.library, nullptr);
}

// ---- lane lines ----

class JamLanes : public ::testing::TestWithParam<Store> {};

TEST_P(JamLanes, EachLaneBesideTheRoadInItsRampColourByTrafficSideAndPalette) {
  JamMap& m = World().monaco;
  JamView probe(m, kHarbour, kScale, 0, false);
  const auto twoWay = [](const vxtest::RoadListing::Edge& e) { return Open(e, true) && Open(e, false); };
  const std::vector<EdgeSpot> spots = Spots(probe, twoWay, 60, 25);
  ASSERT_FALSE(spots.empty());
  const EdgeSpot& s = spots.front();
  const int e = int(s.edge);
  const Jams jams(GetParam(), m.ndx(), {{e, 25}, {-e, 60}});
  const char* store = GetParam() == Store::kDense ? "dense" : "compact";
  for (bool left : {false, true})
    for (bool night : {false, true}) {
      SCOPED_TRACE(testing::Message() << store << (left ? " left-hand" : " right-hand") << (night ? " night" : " day"));
      Frame f(m, kHarbour, kScale, 0, night);
      f.converter.jams = jams.get();
      f.converter.leftTraffic = left;
      f.Draw(1);
      f.view.Save(std::string("jam_lanes_mode1_") + store + (left ? "_left" : "_right") + (night ? "_night" : "_day"));
      const unsigned forward = night ? Night(jamdraw_calc_speed2color_line(25)) : jamdraw_calc_speed2color_line(25);
      const unsigned backward = night ? Night(jamdraw_calc_speed2color_line(60)) : jamdraw_calc_speed2color_line(60);
      const double side = left ? -kLaneOffset : kLaneOffset;
      EXPECT_EQ(f.view.At(s.Off(side).x, s.Off(side).y), JamView::Device(forward));
      EXPECT_EQ(f.view.At(s.Off(-side).x, s.Off(-side).y), JamView::Device(backward));
      EXPECT_NE(f.view.At(s.at.x, s.at.y), JamView::Device(forward)) << "the road's own line is left free";
    }
}

TEST_P(JamLanes, ModeZeroDrawsNoJamsModeTwoThePlateModeThreeTheLineWithLabels) {
  JamMap& m = World().monaco;
  JamView probe(m, kHarbour, kScale, 0, false);
  const auto twoWay = [](const vxtest::RoadListing::Edge& e) { return Open(e, true) && Open(e, false); };
  // The lane's middle on a straight run, 50 pixels to either side; only
  // this edge has jams, so other roads may pass close by.
  const std::vector<EdgeSpot> spots = Spots(probe, twoWay, 100, 0, 50);
  ASSERT_FALSE(spots.empty());
  const EdgeSpot& s = spots.front();
  const Jams jams(GetParam(), m.ndx(), {{int(s.edge), 25}});
  const uint16_t orange = JamView::Device(jamdraw_calc_speed2color_line(25));
  const char* store = GetParam() == Store::kDense ? "dense" : "compact";
  // Counts of the ramp colour and of black within 30 pixels of the lane's
  // middle, and whether the lane line shows 45 pixels before the middle.
  for (int mode : {0, 1, 2, 3}) {
    SCOPED_TRACE(mode);
    Frame f(m, kHarbour, kScale, 0, false);
    f.converter.jams = jams.get();
    f.Draw(mode);
    f.view.Save(std::string("jam_lanes_mode") + std::to_string(mode) + "_" + store);
    const DBL_POINT mid = s.Off(kLaneOffset), before = s.Off(kLaneOffset, -45);
    int ramp = 0, black = 0, white = 0;
    for (int dy = -30; dy <= 30; ++dy)
      for (int dx = -30; dx <= 30; ++dx) {
        if (dx * dx + dy * dy > 900) continue;
        const uint16_t p = f.view.At(mid.x + dx, mid.y + dy);
        ramp += p == orange, black += p == JamView::Device(0), white += p == JamView::Device(0xFFFFFF);
      }
    const bool line = f.view.At(before.x, before.y) == orange;
    switch (mode) {
      case 0:
        EXPECT_EQ(ramp, 0);
        EXPECT_FALSE(line);
        break;
      case 1:
        EXPECT_TRUE(line);
        EXPECT_EQ(black + white, 0);
        break;
      case 2:
        EXPECT_FALSE(line) << "a long lane shows the plate instead of its line";
        EXPECT_GT(ramp, 600) << "the plate";
        EXPECT_GT(black, 5) << "the speed figure";
        break;
      case 3:
        EXPECT_TRUE(line);
        EXPECT_GT(white, 5) << "the figure's outline";
        break;
    }
  }
}

TEST_P(JamLanes, RouteEdgesAndRoadClassesMoveTheLine) {
  JamMap& m = World().monaco;
  JamView probe(m, kHarbour, kScale, 0, false);
  const auto twoWay = [](const vxtest::RoadListing::Edge& e) { return Open(e, true) && Open(e, false); };
  const std::vector<EdgeSpot> spots = Spots(probe, twoWay, 60, 30);
  ASSERT_FALSE(spots.empty());
  const EdgeSpot& s = spots.front();
  const Jams jams(GetParam(), m.ndx(), {{int(s.edge), 25}});
  const uint16_t orange = JamView::Device(jamdraw_calc_speed2color_line(25));
  // Every class the writer gives a road (its row number) 40 width units wide.
  VX_LINE_DRAW_PARAMS rows[32];
  for (VX_LINE_DRAW_PARAMS& r : rows) r.width = 40;
  VxRoadClassViewParams classes;
  classes.count = 32;
  classes.rows = rows;
  struct Case {
    const char* name;
    bool route, table;
    double offset;
  } cases[] = {{"plain", false, false, kLaneOffset},
               {"route", true, false, kRouteOffset},
               // 40 width units x 0.5 pixels x 1 x 0.5.
               {"class", false, true, 10 + kLineWidth / 2},
               {"route_over_class", true, true, kRouteOffset}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Frame f(m, kHarbour, kScale, 0, false);
    f.converter.jams = jams.get();
    if (c.route) f.converter.routeEdges = {s.edge};
    if (c.table) {
      f.layer.SetRoadClassViewParams(&classes);
      f.view.settings.roadPixelUnit = 0.5;
      f.view.settings.roadWidthFactor = 1.0;
    }
    f.Draw(1);
    f.view.Save(std::string("jam_lanes_width_") + c.name);
    EXPECT_EQ(f.view.At(s.Off(c.offset).x, s.Off(c.offset).y), orange);
    for (double other : {kLaneOffset, kRouteOffset, 10 + kLineWidth / 2})
      if (std::fabs(other - c.offset) > kLineWidth) { EXPECT_NE(f.view.At(s.Off(other).x, s.Off(other).y), orange); }
  }
}

// ---- one-way arrows ----

// Where the arrow pixels lie across a lane: their mean offset to the right of
// travel within 40 pixels of the spot, and how many there are.
struct ArrowPixels {
  int count = 0;
  double side = 0;
};

ArrowPixels ArrowsNear(const JamView& v, const EdgeSpot& s, uint16_t colour, int radius) {
  ArrowPixels a;
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx) {
      if (dx * dx + dy * dy > radius * radius) continue;
      const double x = std::floor(s.at.x) + dx + 0.5, y = std::floor(s.at.y) + dy + 0.5;
      if (v.At(x, y) != colour) continue;
      ++a.count;
      a.side += (x - s.at.x) * s.right.x + (y - s.at.y) * s.right.y;
    }
  if (a.count) a.side /= a.count;
  return a;
}

TEST(JamOneWay, ArrowsAtHalfTheLaneOffsetOrFourFifthsWithJamsOnTheTrafficSide) {
  JamMap& m = World().monaco;
  JamView probe(m, kHarbour, kScale, 0, false);
  const auto forwardOnly = [](const vxtest::RoadListing::Edge& e) { return Open(e, true) && !Open(e, false); };
  const std::vector<EdgeSpot> spots = Spots(probe, forwardOnly, 100, 45);
  ASSERT_FALSE(spots.empty());
  const EdgeSpot& s = spots.front();
  // The wedge's centroid lies 8 of the font's 256 units off the baseline,
  // towards the outside of the road.
  const double wedge = 8 * kArrowFont / 256;
  struct Case {
    bool left, jams;
    double factor;
  } cases[] = {{false, false, 0.5}, {false, true, 0.8}, {true, false, 0.5}, {true, true, 0.8}};
  for (bool dense : {true, false})
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (dense ? "dense" : "compact") << (c.left ? " left-hand" : " right-hand")
                                      << (c.jams ? " with jams" : " free"));
      const Jams jams(dense ? Store::kDense : Store::kCompact, m.ndx(), {{int(s.edge), c.jams ? 30 : 0}});
      Frame f(m, kHarbour, kScale, 0, false);
      f.converter.jams = c.jams ? jams.get() : nullptr;
      f.converter.leftTraffic = c.left;
      f.layer.SetDrawOneWay(true);
      // Line mode 0 strokes no lane line, so the arrows beneath show whole.
      f.view.settings.detailLevel = VX_DRAW_REUSE;
      f.Draw(1);
      f.view.Save(std::string("jam_oneway_") + (dense ? "dense" : "compact") + (c.left ? "_left" : "_right") +
                  (c.jams ? "_jams" : "_free"));
      const ArrowPixels a = ArrowsNear(f.view, s, JamView::Device(0x00FF00), 40);
      EXPECT_GT(a.count, 100);
      const double expected = (c.factor * kLaneOffset + wedge) * (c.left ? -1 : 1);
      EXPECT_NEAR(a.side, expected, 0.75);
    }
}

TEST(JamOneWay, NoArrowsOnALaneUpToFourPointEightArrowLengths) {
  JamMap& m = World().monaco;
  constexpr unsigned kFar = kScale * 5 / 2;
  JamView probe(m, kHarbour, kFar, 0, false);
  const auto forwardOnly = [](const vxtest::RoadListing::Edge& e) { return Open(e, true) && !Open(e, false); };
  // An edge too short for arrows at 1:5000, 2.5 times as long at 1:2000;
  // both frames centred on it.
  const EdgeSpot* pick = nullptr;
  const std::vector<EdgeSpot> spots = Spots(probe, forwardOnly, 10, 25);
  for (const EdgeSpot& a : spots)
    if (a.length < 4.5 * kArrowL && a.length * 2.5 > 5.2 * kArrowL && !pick) pick = &a;
  ASSERT_NE(pick, nullptr);
  const GEO_POINT centre = probe.projection.ScreenToGeo3D(vxlong(pick->at.x), vxlong(pick->at.y));
  for (const bool isNear : {false, true}) {
    SCOPED_TRACE(isNear ? "1:2000" : "1:5000");
    Frame f(m, centre, isNear ? kScale : kFar, 0, false);
    f.layer.SetDrawOneWay(true);
    f.Draw(0);
    f.view.Save(std::string("jam_oneway_") + (isNear ? "near" : "far"));
    const EdgeSpot s = vxtest::SpotOf(pick->edge, f.view.Edge(pick->edge));
    EXPECT_EQ(s.length > 4.8 * kArrowL, isNear);
    const ArrowPixels a = ArrowsNear(f.view, s, JamView::Device(0x00FF00), 15);
    if (isNear)
      EXPECT_GT(a.count, 20);
    else
      EXPECT_EQ(a.count, 0);
  }
}

// The arrows step by 0.9 of the glyph's width: a glyph that measures 0 (no
// symbol font, no such character) must not hold the frame for ever.
TEST(JamOneWay, AGlyphOfNoWidthDrawsNoArrowsAndTheFrameEnds) {
  JamMap& m = World().monaco;
  class NoFonts : public IVxDevWorkSpace {
   public:
    FONT_LIBRARY* GetFontLibrary(VxWorkSpace*) override { return nullptr; }
  } none;
  VxSetDevWorkSpace(&none);
  Frame f(m, kHarbour, kScale, 0, false);
  VxSetDevWorkSpace(&World().fonts);
  const Jams jams(Store::kDense, m.ndx(), {{3, 25}});
  f.converter.jams = jams.get();
  f.layer.SetDrawOneWay(true);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    alarm(20);
    f.Draw(1);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the frame did not end";
  f.Draw(1);
  int arrows = 0;
  for (uint16_t p : Pixels(f.view)) arrows += p == JamView::Device(0x00FF00);
  EXPECT_EQ(arrows, 0);
}

// ---- closed roads and cells of another index ----

TEST(JamClosed, ARoadClosedBothWaysIsASpeedZeroCentreLineInEveryMode) {
  JamMap& m = World().closed;
  // Edge 3 of the street, closed both ways: 80 m along the parallel.
  const GEO_POINT centre{43.73, 7.4225};
  JamView probe(m, centre, kScale, 0, false);
  const EdgeSpot s = vxtest::SpotOf(3, probe.Edge(3));
  ASSERT_NEAR(s.at.x, JamView::kW / 2, 2);
  for (bool dense : {true, false})
    for (bool night : {false, true})
      for (int mode : {0, 1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << (dense ? "dense" : "compact") << (night ? " night" : " day") << " mode "
                                        << mode);
        // Jams elsewhere, so the access is valid; none for the closed road.
        const Jams jams(dense ? Store::kDense : Store::kCompact, m.ndx(), {{1, 40}});
        Frame f(m, centre, kScale, 0, night);
        f.converter.jams = jams.get();
        // Mode 0 draws only with an option on; the closed road has no arrows.
        f.layer.SetDrawOneWay(mode == 0);
        f.Draw(mode);
        f.view.Save(std::string("jam_closed_mode") + std::to_string(mode) + (dense ? "_dense" : "_compact") +
                    (night ? "_night" : "_day"));
        const unsigned closed = night ? Night(0x606080) : 0x606080;
        EXPECT_EQ(f.view.At(s.at.x, s.at.y), JamView::Device(closed));
        EXPECT_NE(f.view.At(s.Off(kLaneOffset).x, s.Off(kLaneOffset).y), JamView::Device(closed)) << "no lane line";
        const EdgeSpot open = vxtest::SpotOf(4, f.view.Edge(4));
        EXPECT_NE(f.view.At(open.at.x, open.at.y), JamView::Device(closed)) << "an open road has no centre line";
      }
  // Without jam data and with no option the closed road is not drawn.
  Frame f(m, centre, kScale, 0, false);
  f.Draw(3);
  EXPECT_NE(f.view.At(s.at.x, s.at.y), JamView::Device(0x606080));
}

TEST(JamCells, ACellWhoseEdgeCountDiffersFromTheIndexDrawsNothing) {
  JamMap& m = World().monaco;
  JamMap& other = World().closed;
  ASSERT_NE(m.listing.n, other.listing.n);
  const Jams jams(Store::kDense, other.ndx(), {{1, 25}, {-1, 25}, {2, 60}});
  Frame f(m, kHarbour, kScale, 0, false);
  f.converter.ndx = other.ndx();
  f.converter.jams = jams.get();
  f.layer.SetDrawOneWay(true);
  const std::vector<uint16_t> before = Pixels(f.view);
  f.Draw(3);
  EXPECT_EQ(Pixels(f.view), before);
  // The same frame with Monaco's own index draws the one-way arrows.
  f.converter.ndx = m.ndx();
  f.converter.jams = nullptr;
  f.Draw(3);
  EXPECT_NE(Pixels(f.view), before);
}

// ---- the whole view, for review ----

// Jams on every third edge: a speed for each lane and, on every other one,
// a speed for each turn out of it (the mode 3 arrows); the rest is free.
std::vector<std::pair<int, unsigned>> ManyJams(JamMap& m, std::vector<std::array<unsigned, 3>>& turns) {
  std::vector<std::pair<int, unsigned>> lanes;
  jRgNdxBase* ndx = m.ndx();
  for (unsigned e = 3; e < m.listing.n; e += 3) {
    lanes.emplace_back(int(e), (e * 7) % 90 + 5);
    lanes.emplace_back(-int(e), (e * 13) % 90 + 5);
    if (e % 2) continue;
    const unsigned lane = ndx->edge2lane(int(e));
    for (bool on = ndx->turnloop_start(lane, false); on; on = ndx->turnloop_next())
      turns.push_back({lane, ndx->turnloop_cur_lane(), (e * 11 + ndx->turnloop_cur_lane()) % 90 + 5});
  }
  return lanes;
}

class JamGallery : public ::testing::TestWithParam<Store> {};

TEST_P(JamGallery, ModesDayAndNightFlatAndTiltedBothTrafficSides) {
  JamMap& m = World().monaco;
  std::vector<std::array<unsigned, 3>> turns;
  const std::vector<std::pair<int, unsigned>> lanes = ManyJams(m, turns);
  jRgNdxBase* ndx = m.ndx();
  std::unique_ptr<CJamDataAccessIFace> access;
  if (GetParam() == Store::kDense) {
    auto d = std::make_unique<jRgJamData>(ndx, false);
    ASSERT_TRUE(d->Initialize(0u));
    for (const auto& [edge, speed] : lanes) ASSERT_TRUE(d->InsertJamEdge(edge, (unsigned char)speed, true, false));
    for (const auto& t : turns) ASSERT_TRUE(d->InsertJamLane(t[0], t[1], (unsigned char)t[2], true, false));
    d->Finalize(true);
    access = std::move(d);
  } else {
    auto c = std::make_unique<jRgJamDataCompact>(ndx, true);
    ASSERT_TRUE(c->Initialize(unsigned(lanes.size() + turns.size())));
    for (const auto& [edge, speed] : lanes)
      ASSERT_TRUE(c->InsertJamLane(ndx->edge2lane(edge), 0, (unsigned char)speed, true, false));
    for (const auto& t : turns) ASSERT_TRUE(c->InsertJamLane(t[0], t[1], (unsigned char)t[2], true, false));
    c->Finalize(true);
    access = std::move(c);
  }
  const char* store = GetParam() == Store::kDense ? "dense" : "compact";
  // Closer in than the checks above, so that the labels have room.
  const unsigned scale = 1500;
  for (double pitch : {0.0, 50.0})
    for (bool night : {false, true})
      for (bool left : {false, true})
        for (int mode : {0, 1, 2, 3}) {
          // Left-hand traffic flat by day, the tilted view by day; the
          // compact store's frames by day and flat only: the same drawing.
          if ((left || pitch > 0) && night) continue;
          if (left && pitch > 0) continue;
          if (GetParam() == Store::kCompact && (night || pitch > 0 || left)) continue;
          SCOPED_TRACE(testing::Message() << "pitch " << pitch << (night ? " night" : " day")
                                          << (left ? " left-hand" : "") << " mode " << mode);
          Frame f(m, kHarbour, scale, pitch, night);
          f.converter.jams = access.get();
          f.converter.leftTraffic = left;
          f.layer.SetDrawOneWay(true);
          f.Draw(mode);
          f.view.Save(std::string("jam_view_") + store + "_mode" + std::to_string(mode) + (pitch > 0 ? "_tilted" : "_flat") +
                      (night ? "_night" : "_day") + (left ? "_left" : ""));
          // Jam lines by their ramp colours, one-way arrows in theirs.
          int ramp = 0, arrows = 0;
          std::set<uint16_t> rampColours;
          for (int v = 5; v < 128; ++v) rampColours.insert(JamView::Device(jamdraw_cached_color_line(v, !night)));
          for (uint16_t p : Pixels(f.view)) {
            ramp += rampColours.count(p) != 0;
            arrows += p == JamView::Device(night ? 0x00A000 : 0x00FF00);
          }
          if (mode == 0)
            EXPECT_EQ(ramp, 0);
          else
            EXPECT_GT(ramp, 500);
          EXPECT_GT(arrows, 100);
        }
}

TEST(JamTilted, EdgesFarBeyondTheMarginWithAFlatScaleAreSkipped) {
  JamMap& m = World().monaco;
  std::vector<std::array<unsigned, 3>> turns;
  const Jams jams(Store::kDense, m.ndx(), ManyJams(m, turns));
  // Ramp pixels above and below the screen row whose vertical scale is 0.6.
  struct Count {
    int above = 0, below = 0;
  };
  std::set<uint16_t> rampColours;
  for (int v = 5; v < 128; ++v) rampColours.insert(JamView::Device(jamdraw_calc_speed2color_line(v)));
  auto draw = [&](bool margin, int* row) {
    Frame f(m, kHarbour, 1500, 50, false);
    f.converter.jams = jams.get();
    if (margin) {
      f.view.settings.jamHorizon.limit = 0;
      f.view.settings.jamHorizon.minYCoeff = 0.6;
    }
    f.Draw(1);
    f.view.Save(margin ? "jam_tilted_margin" : "jam_tilted_whole");
    // The screen row of the plane row where the vertical coefficient is 0.6.
    const VxProjection::VxLean* lean = f.view.projection.GetLean();
    int planeRow = f.view.settings.planeFrame.y2;
    for (DBL_SIZE k{1, 1}; planeRow > f.view.settings.planeFrame.y1; --planeRow) {
      lean->GetHorVerCoeffOnPlane(planeRow, &k);
      if (k.cy < 0.6) break;
    }
    DBL_POINT s{0, 0};
    lean->PlaneToScreen(JamView::kW / 2.0, double(planeRow), &s);
    *row = int(s.y);
    Count c;
    for (int y = 0; y < JamView::kH; ++y)
      for (int x = 0; x < JamView::kW; ++x)
        if (rampColours.count(f.view.At(x, y))) (y < *row - 10 ? c.above : c.below) += 1;
    return c;
  };
  int row = 0;
  const Count whole = draw(false, &row);
  ASSERT_GT(row, 20);
  EXPECT_GT(whole.above, 200);
  EXPECT_GT(whole.below, 200);
  const Count cut = draw(true, &row);
  EXPECT_EQ(cut.above, 0);
  EXPECT_GT(cut.below, 200);
}

// The sign's three layers from the symbol font at 200 pixels (0.78 pixels a
// font unit, centred on the anchor): the disc of radius 60 units, the ring
// from 48 to 60 with its bar on the diagonal from upper left to lower
// right, the arrow's shaft 12 units wide from 14 above to 36 below.
TEST(JamNoTurnSign, ThreeLayersInTheirColours) {
  ASSERT_NE(World().fonts.library, nullptr);
  for (bool dim : {false, true}) {
    SCOPED_TRACE(dim ? "dim" : "bright");
    VxDevRecord device;
    ASSERT_EQ(device.Initialize(nullptr, 200, 200, 6.0, 0), 1);
    device.FillSurface(0xFFFFFF);
    VxDrawJam::s_draw_no_turn_sign(device.GetViewport(), dim, 100, 100, 198.5, 0, u"ABC");
    auto at = [&](int x, int y) { return GetViewportLine(device.GetViewport(), y)[x]; };
    EXPECT_EQ(at(100 + 42, 100), JamView::Device(dim ? 0x0000A0 : 0x0000FF)) << "the ring";
    EXPECT_EQ(at(100 - 42, 100), JamView::Device(dim ? 0x0000A0 : 0x0000FF)) << "the ring";
    EXPECT_EQ(at(100 + 20, 100 + 20), JamView::Device(dim ? 0x0000A0 : 0x0000FF)) << "the bar";
    EXPECT_EQ(at(100 + 20, 100 - 20), JamView::Device(dim ? 0x00A0A0 : 0x00FFFF)) << "the disc beside the bar";
    EXPECT_EQ(at(100 + 25, 100), JamView::Device(dim ? 0x00A0A0 : 0x00FFFF)) << "the disc";
    EXPECT_EQ(at(100, 100 + 20), JamView::Device(0)) << "the arrow's shaft";
    EXPECT_EQ(at(100 + 55, 100), JamView::Device(0xFFFFFF)) << "outside the sign";
  }
}

INSTANTIATE_TEST_SUITE_P(Stores, JamGallery, ::testing::Values(Store::kDense, Store::kCompact),
                         [](const auto& info) { return info.param == Store::kDense ? "Dense" : "Compact"; });

TEST(JamCells, AMapLetGoDrawsNothingAndAMapWithoutRoadsKeepsTheOldOne) {
  JamMap& m = World().monaco;
  Frame f(m, kHarbour, kScale, 0, false);
  f.layer.SetDrawOneWay(true);
  struct Case {
    unsigned map;
    unsigned kept;
    bool draws;
  } cases[] = {{0xFFFFFFFFu, 0xFFFFFFFFu, false}, {unsigned(m.maps.map), unsigned(m.maps.map), true},
               {77, unsigned(m.maps.map), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.map);
    f.layer.SetMapIndex(c.map);
    EXPECT_EQ(f.layer.GetMapIndex(), c.kept);
    f.view.device.FillSurface(0);
    f.Draw(1);
    int arrows = 0;
    for (uint16_t p : Pixels(f.view)) arrows += p == JamView::Device(0x00FF00);
    EXPECT_EQ(arrows > 0, c.draws);
  }
}

INSTANTIATE_TEST_SUITE_P(Stores, JamLanes, ::testing::Values(Store::kDense, Store::kCompact),
                         [](const auto& info) { return info.param == Store::kDense ? "Dense" : "Compact"; });

}  // namespace
