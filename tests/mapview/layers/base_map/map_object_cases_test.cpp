// The map layer's drawers on small hand-made maps, in pixels and in what
// they hand to the 3-D scene: a house candidate is filled flat unless it
// reaches below the bottom of a tilted view, where it goes to the scene
// (which raises it above its footprint); a road with raised vertices in a
// tilted view draws its flat runs at half width and hands each raised run
// to the scene twice (border, then fill); markers joined by "#" draw a
// glyph each, in order, joined by " #" one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../layer_fixtures.h"
#include "../map_frame_fixture.h"
#include "graphics/frame_picture.h"
#include "graphics/viewport/pixel_format.h"
#include "mapview/layers/scene/draw_3d_scene.h"

namespace {

using vxtest::FrameSetting;
using vxtest::kFrameHeight;
using vxtest::kFrameWidth;
using vxtest::MapWorld;
using vxtest::Pixel555;

// Where the view looks in every case: the middle of both maps.
const GEO_POINT kCentre{43.7310, 7.4200};
constexpr unsigned kBackgroundDay = 0xF0F4F4;  // the fixture's day background

struct RaisedRun {
  std::vector<tagPOINT> points;
  std::vector<int> levels;
  int divisor, order, type;
  unsigned long colour;
  double zOffset;
  unsigned width;
  bool shadow;
};

struct SceneHouse {
  unsigned index;
  uint32_t colour;
  int parts;
};

// The scene's part as the layer calls it: every call kept, nothing drawn.
class RecordingScene : public VxMapSceneLink {
 public:
  void AddRoadAcc(VxProjection*, const tagPOINT* points, unsigned count, const int* levels, int divisor,
                  unsigned long colour, double zOffset, int order, unsigned width, bool shadow, int type) override {
    RaisedRun r{{points, points + count}, {}, divisor, order, type, colour, zOffset, width, shadow};
    if (levels) r.levels.assign(levels, levels + count);
    runs.push_back(r);
  }
  void AddHouse(VX_VIEW_OBJ_SET*, const VX_3D_SIMPLE_POLYGON_DRAW_PARAMS* p, unsigned index, const vxchar*,
                int) override {
    houses.push_back({index, p->colour, p->partCount});
  }
  std::vector<RaisedRun> runs;
  std::vector<SceneHouse> houses;
};

// 1:20000, where the road pixel unit is one pixel (the device's would draw
// the road one pixel wide and its markers' shifts two pixels long).
// Each case map in both cell forms.
struct CaseMaps {
  const char* form;
  const char* houses;
  const char* roads;
};
const CaseMaps kForms[] = {{"classic", VX_HOUSE_CASES_MAP, VX_ROAD_MARKER_CASES_MAP},
                           {"block", VX_HOUSE_CASES_BLOCK_MAP, VX_ROAD_MARKER_CASES_BLOCK_MAP}};

class CellForms : public ::testing::TestWithParam<CaseMaps> {
 protected:
  // A picture of the last frame, named by case and cell form.
  static void Save(MapWorld& world, const std::string& name) {
    vxtest::SaveFrame(world.device.GetViewport(), vxtest::PicturePath(name + "_" + GetParam().form));
  }
};

std::string FormName(const ::testing::TestParamInfo<CaseMaps>& info) { return info.param.form; }

FrameSetting Frame(double pitch, VX_DRAW_DETAILES detail, double roadPixelUnit = 1.0) {
  FrameSetting f;
  f.scale = 20000, f.centre = kCentre, f.pitch = pitch, f.detail = detail, f.roadPixelUnit = roadPixelUnit;
  return f;
}

// A geographic point on the screen of the last frame (on the plane in a
// flat view, through the tilted view otherwise).
DBL_POINT ToScreen(VxProjection* proj, double lat, double lon) {
  DBL_POINT plane{0, 0}, screen{0, 0};
  proj->GeoToPlane(lat, lon, &plane);
  if (!proj->GetLean()->m_tilted) return plane;
  proj->GetLean()->PlaneToScreen(plane.x, plane.y, &screen);
  return screen;
}

bool OnScreen(const DBL_POINT& p) { return p.x >= 0 && p.y >= 0 && p.x < kFrameWidth && p.y < kFrameHeight; }

uint16_t At(const std::vector<uint16_t>& px, const DBL_POINT& p) {
  return px[size_t(std::lround(p.y)) * kFrameWidth + size_t(std::lround(p.x))];
}

// ---------------------------------------------------------------- houses

// The house map: a 40 m square 110 m north of the centre (far from the
// viewer) and a 40 m wide block from 90 m south of the centre to well past
// the bottom of the view (near). Both are buildings of the writer's colour.
constexpr unsigned kBuildingColour = 0x8090B0;
constexpr double kHouseLon = 7.4200, kFarHouseLat = 43.7320, kNearHouseTop = 43.7302;
constexpr unsigned kNearHouseIndex = 2;  // the cell's second object (they count from 1)

using FlatHouses = CellForms;

TEST_P(FlatHouses, AHouseIsFilledFlatUnlessItIsNearInARaisedView) {
  MapWorld world{GetParam().houses};
  ASSERT_TRUE(world.ok);
  RecordingScene scene;
  world.layer->SetSceneLink(&scene);
  const struct {
    double pitch;
    VX_DRAW_DETAILES detail;
    bool nearRaised;  // the near house goes to the scene
    const char* picture;
  } cases[] = {
      {50, VX_DRAW_FULL, true, "map_cases_houses_raised"},
      {50, VX_DRAW_FAST, false, "map_cases_houses_fast"},  // no building values at level 1
      {0, VX_DRAW_FULL, false, "map_cases_houses_flat"},   // nor in a flat view
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.picture);
    scene.houses.clear();
    const std::vector<uint16_t> px = world.Draw(Frame(c.pitch, c.detail));
    Save(world, c.picture);
    VxProjection* proj = world.view->GetProjection();
    // The far house is always filled flat in its colour.
    const DBL_POINT far = ToScreen(proj, kFarHouseLat, kHouseLon);
    ASSERT_TRUE(OnScreen(far));
    EXPECT_EQ(At(px, far), Pixel555(kBuildingColour));
    // Every visible point along the near house's middle, from its top edge
    // down to the bottom of the view: flat in its colour, or left to the
    // scene (the background shows).
    int seen = 0;
    for (double lat = kNearHouseTop - 0.00002; lat > 43.7200; lat -= 0.00005) {
      const DBL_POINT p = ToScreen(proj, lat, kHouseLon);
      if (!OnScreen(p)) continue;
      ++seen;
      EXPECT_EQ(At(px, p), Pixel555(c.nearRaised ? kBackgroundDay : kBuildingColour)) << lat;
    }
    EXPECT_GT(seen, 3);
    if (!c.nearRaised) {
      EXPECT_TRUE(scene.houses.empty());
      continue;
    }
    ASSERT_EQ(scene.houses.size(), 1u);
    EXPECT_EQ(scene.houses[0].index, kNearHouseIndex);
    EXPECT_EQ(scene.houses[0].colour, kBuildingColour);
    EXPECT_EQ(scene.houses[0].parts, 1);
  }
}

// One frame as the view draws it with its 3-D scene: the scene started
// before the map layer, its houses drawn by the view before the texts.
std::vector<uint16_t> DrawWithScene(MapWorld& world, const FrameSetting& f) {
  VX_VIEW_SETTINGS* s = world.Prepare(f);
  world.device.FillSurface(s->backgroundColour);
  cFrame screen(0, 0, kFrameWidth, kFrameHeight);
  world.mask.setMapFrame(&screen);
  world.view->Get3DScene()->StartDraw(&world.device, s, world.view->GetProjection(), &world.mask);
  world.layer->Draw(&world.device, s, world.view->GetProjection(), &world.mask);
  const VIEWPORT* vp = world.device.GetViewport();
  return std::vector<uint16_t>(vp->pixels, vp->pixels + size_t(vp->width) * vp->height);
}

TEST_P(FlatHouses, TheSceneRaisesTheNearHouseAboveItsFootprint) {
  MapWorld world{GetParam().houses};
  ASSERT_TRUE(world.ok);
  VxDraw3DSceneLink link(world.view->Get3DScene());
  world.layer->SetSceneLink(&link);
  for (VX_DRAW_DETAILES detail : {VX_DRAW_FULL, VX_DRAW_FAST}) {
    const bool raised = detail == VX_DRAW_FULL;
    SCOPED_TRACE(raised ? "raised" : "flat");
    const std::vector<uint16_t> px = DrawWithScene(world, Frame(50, detail));
    Save(world, raised ? "map_cases_houses_scene" : "map_cases_houses_scene_fast");
    // Just above the near house's far edge: its walls and roof when raised
    // 12 m (4 levels of 3 m), the ground when flat.
    DBL_POINT edge = ToScreen(world.view->GetProjection(), kNearHouseTop, kHouseLon);
    ASSERT_TRUE(OnScreen(edge));
    edge.y -= 4;
    EXPECT_EQ(At(px, edge) != Pixel555(kBackgroundDay), raised);
  }
}

// ----------------------------------------------------------------- roads

// The road map's primary road: seven vertices from north to south, 50 m
// apart and each 6 m east of the one before, of which the fourth and fifth are 6 m up (listed in tenths of a
// metre): flat runs 1-3 and 6-7, one raised run 3-6.
const GEO_POINT kRoad[] = {{43.732500, 7.42000}, {43.732050, 7.42007}, {43.731600, 7.42014}, {43.731150, 7.42021},
                           {43.730700, 7.42028}, {43.730250, 7.42035}, {43.729800, 7.42042}};
const int kHeights[] = {0, 0, 0, 60, 60, 0, 0};
constexpr unsigned kPrimary = 3;
// The sample pack's row of the primary road: width units, fill, border.
constexpr unsigned kPrimaryWidth = 140, kPrimaryFore = 0x7AD2FC, kPrimaryBack = 0x4694B4;

// Pixels of the road's fill colour in one screen row within 40 pixels of x.
int RoadWidth(const std::vector<uint16_t>& px, const DBL_POINT& at) {
  const long y = std::lround(at.y), x0 = std::lround(at.x);
  int n = 0;
  for (long x = std::max(0L, x0 - 40); x <= std::min(long(kFrameWidth) - 1, x0 + 40); ++x)
    n += px[size_t(y) * kFrameWidth + size_t(x)] == Pixel555(kPrimaryFore);
  return n;
}

// The road frames' pixel unit: the primary road 16 px wide.
constexpr double kRoadUnit = 12.0 / kPrimaryWidth;

DBL_POINT SegmentMiddle(VxProjection* proj, int i) {
  return ToScreen(proj, (kRoad[i].lat + kRoad[i + 1].lat) / 2, (kRoad[i].lon + kRoad[i + 1].lon) / 2);
}

class RaisedRoads : public CellForms {
 protected:
  void SetUp() override { ASSERT_TRUE(world.ok); }
  MapWorld world{GetParam().roads};
  RecordingScene scene;
};

TEST_P(RaisedRoads, ARaisedRunGoesToTheSceneTwiceBorderThenFill) {
  world.layer->SetSceneLink(&scene);
  world.Draw(Frame(50, VX_DRAW_FULL, kRoadUnit));
  VX_VIEW_SETTINGS* s = world.view->GetViewSettings();
  // The road's width in pixels: its row's width units times the road pixel
  // unit and the frame's road width factor; half of it for each side's run.
  const unsigned w = unsigned(kPrimaryWidth * s->roadPixelUnit * s->roadWidthFactor), h = w / 2;
  ASSERT_EQ(scene.runs.size(), 2u);
  const struct {
    unsigned long colour;
    unsigned width;
    int order;
  } want[] = {{kPrimaryBack, h * 12 / 10, int(kPrimary)}, {kPrimaryFore, h, int(kPrimary) + 8}};
  VxProjection* proj = world.view->GetProjection();
  for (int k = 0; k < 2; ++k) {
    const RaisedRun& r = scene.runs[size_t(k)];
    SCOPED_TRACE(k);
    EXPECT_EQ(r.colour, want[k].colour);
    EXPECT_EQ(r.width, want[k].width);
    EXPECT_EQ(r.order, want[k].order);
    EXPECT_EQ(r.divisor, 10);
    EXPECT_EQ(r.type, 8);
    EXPECT_TRUE(r.shadow);
    EXPECT_EQ(r.zOffset, 0.0);
    EXPECT_TRUE(std::equal(r.points.begin(), r.points.end(), scene.runs[0].points.begin(), scene.runs[0].points.end(),
                           [](const tagPOINT& a, const tagPOINT& b) { return a.x == b.x && a.y == b.y; }));
    EXPECT_EQ(r.levels, scene.runs[0].levels);
  }
  // The run is the road from its third vertex to its sixth, on the plane
  // in eighths of a pixel, cut finer where it climbs: every point lies on
  // that stretch with the height of its place along it.
  const RaisedRun& r = scene.runs[0];
  ASSERT_GE(r.points.size(), 4u);
  ASSERT_EQ(r.levels.size(), r.points.size());
  std::vector<DBL_POINT> plane(7);
  for (int i = 0; i < 7; ++i) proj->GeoToPlane(kRoad[i], &plane[size_t(i)]);
  const auto near = [](const DBL_POINT& a, const tagPOINT& b) { return std::hypot(b.x / 8.0 - a.x, b.y / 8.0 - a.y); };
  EXPECT_LT(near(plane[2], r.points.front()), 1.5);
  EXPECT_LT(near(plane[5], r.points.back()), 1.5);
  EXPECT_EQ(*std::max_element(r.levels.begin(), r.levels.end()), 60);
  for (size_t k = 0; k < r.points.size(); ++k) {
    double best = 1e9, level = 0;
    for (int i = 2; i < 5; ++i) {
      const DBL_POINT a = plane[size_t(i)], b = plane[size_t(i) + 1];
      const DBL_POINT p{r.points[k].x / 8.0, r.points[k].y / 8.0};
      const double dx = b.x - a.x, dy = b.y - a.y;
      const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
      const double d = std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
      if (d < best) best = d, level = kHeights[i] + t * (kHeights[i + 1] - kHeights[i]);
    }
    EXPECT_LT(best, 1.5) << k;
    EXPECT_NEAR(r.levels[k], level, 1.5) << k;
  }
}

TEST_P(RaisedRoads, FlatRunsAreDrawnAtHalfWidthRaisedRunsNotAtAll) {
  const FrameSetting tilted = Frame(50, VX_DRAW_FULL, kRoadUnit);
  // Without a scene the road is drawn whole at its full width.
  const std::vector<uint16_t> whole = world.Draw(tilted);
  Save(world, "map_cases_road_whole");
  world.layer->SetSceneLink(&scene);
  const std::vector<uint16_t> runs = world.Draw(tilted);
  Save(world, "map_cases_road_runs");
  VxProjection* proj = world.view->GetProjection();
  for (int seg = 0; seg < 6; ++seg) {
    SCOPED_TRACE(seg);
    const DBL_POINT mid = SegmentMiddle(proj, seg);
    ASSERT_TRUE(OnScreen(mid));
    const int full = RoadWidth(whole, mid), part = RoadWidth(runs, mid);
    EXPECT_GE(full, 4);
    const bool raised = seg >= 2 && seg <= 4;
    if (raised) {
      EXPECT_EQ(part, 0);
    } else {
      // Each edge of a band may blend one pixel of its fill.
      EXPECT_NEAR(2 * part, full, 2) << part << " of " << full;
    }
  }
}

TEST_P(RaisedRoads, AFlatViewDrawsTheWholeRoadAtItsWidth) {
  world.layer->SetSceneLink(&scene);
  const std::vector<uint16_t> px = world.Draw(Frame(0, VX_DRAW_FULL, kRoadUnit));
  VX_VIEW_SETTINGS* s = world.view->GetViewSettings();
  const unsigned w = unsigned(kPrimaryWidth * s->roadPixelUnit * s->roadWidthFactor);
  EXPECT_TRUE(scene.runs.empty());
  VxProjection* proj = world.view->GetProjection();
  for (int seg = 0; seg < 6; ++seg) {
    const DBL_POINT mid = SegmentMiddle(proj, seg);
    EXPECT_NEAR(RoadWidth(px, mid), int(w), 1) << seg;
    EXPECT_EQ(At(px, mid), Pixel555(kPrimaryFore)) << seg;
  }
}

// --------------------------------------------------------------- markers

// The three points of the road map, each with a list of two markers: a red
// and a green "o" (glyph 111) of Arial at 60 points.
//   two:     "#f... r0000FF#f... r00FF00 x60"   two glyphs, the green one 60 road units east
//   one:     "#f... r0000FF #s120 r00FF00"      one marker: a green "x"
//   doubled: "##f... r0000FF#f... r00FF00"      two glyphs at one place, green drawn last
const GEO_POINT kTwo{43.7310, 7.4171}, kOne{43.7310, 7.4229}, kDoubled{43.7300, 7.4229};
constexpr unsigned kRed = 0x0000FF, kGreen = 0x00FF00;

using Pixels = std::set<std::pair<long, long>>;

// The pixels of one colour in the 160 x 120 pixels right of and below a
// point (where the device puts a glyph).
Pixels Glyph(const std::vector<uint16_t>& px, const DBL_POINT& at, unsigned colour) {
  Pixels out;
  const long cx = std::lround(at.x), cy = std::lround(at.y);
  for (long y = std::max(0L, cy - 20); y < std::min(long(kFrameHeight), cy + 100); ++y)
    for (long x = std::max(0L, cx - 20); x < std::min(long(kFrameWidth), cx + 140); ++x)
      if (px[size_t(y) * kFrameWidth + size_t(x)] == Pixel555(colour)) out.insert({x, y});
  return out;
}

Pixels Moved(const Pixels& p, long dx, long dy) {
  Pixels out;
  for (const auto& q : p) out.insert({q.first + dx, q.second + dy});
  return out;
}

// The shape of a set of pixels: moved to start at (0, 0).
Pixels Shape(const Pixels& p) {
  long x0 = 1L << 30, y0 = 1L << 30;
  for (const auto& q : p) x0 = std::min(x0, q.first), y0 = std::min(y0, q.second);
  return Moved(p, -x0, -y0);
}

class JoinedMarkers : public CellForms {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world.ok);
    px = world.Draw(Frame(0, VX_DRAW_FULL));
    Save(world, "map_cases_markers");
    proj = world.view->GetProjection();
  }
  MapWorld world{GetParam().roads};
  std::vector<uint16_t> px;
  VxProjection* proj = nullptr;
};

TEST_P(JoinedMarkers, ASingleHashStartsASecondGlyphAtTheShiftedPoint) {
  const DBL_POINT at = ToScreen(proj, kTwo.lat, kTwo.lon);
  const Pixels red = Glyph(px, at, kRed), green = Glyph(px, at, kGreen);
  ASSERT_GT(red.size(), 20u);
  // The green glyph is the red one moved by its shift times the road pixel
  // unit.
  const long dx = long(60 * world.view->GetViewSettings()->roadPixelUnit);
  EXPECT_EQ(green, Moved(red, dx, 0));
}

TEST_P(JoinedMarkers, ASpacedHashGoesOnWithTheSameMarker) {
  const DBL_POINT at = ToScreen(proj, kOne.lat, kOne.lon);
  EXPECT_TRUE(Glyph(px, at, kRed).empty());
  const Pixels x = Glyph(px, at, kGreen);
  ASSERT_GT(x.size(), 20u);
  // The later keys gave another glyph: not the "o" of the other points.
  const Pixels o = Glyph(px, ToScreen(proj, kTwo.lat, kTwo.lon), kRed);
  EXPECT_NE(Shape(x), Shape(o));
}

TEST_P(JoinedMarkers, ADoubledHashStartsTheListAndTheLaterGlyphCoversTheFirst) {
  const DBL_POINT at = ToScreen(proj, kDoubled.lat, kDoubled.lon);
  EXPECT_TRUE(Glyph(px, at, kRed).empty());
  const Pixels green = Glyph(px, at, kGreen);
  const Pixels o = Glyph(px, ToScreen(proj, kTwo.lat, kTwo.lon), kRed);
  ASSERT_GT(o.size(), 20u);
  EXPECT_EQ(Shape(green), Shape(o));
}

INSTANTIATE_TEST_SUITE_P(Maps, FlatHouses, ::testing::ValuesIn(kForms), FormName);
INSTANTIATE_TEST_SUITE_P(Maps, RaisedRoads, ::testing::ValuesIn(kForms), FormName);
INSTANTIATE_TEST_SUITE_P(Maps, JoinedMarkers, ::testing::ValuesIn(kForms), FormName);

}  // namespace
