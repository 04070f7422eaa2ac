// The navigation view's OpenGL roads and route: scripted pieces go in, and
// every wide line the view hands the OpenGL device is recorded with its
// parameters: jam colours by direction, closed roads, the shift of divided
// carriageways, the flat and tilted forms, the route's speeds by scale.
#include <gtest/gtest.h>

#include <cfloat>
#include <utility>
#include <vector>

#include "device/gl/opengl_es.h"
#include "device/record/draw_params.h"
#include "foundation/runtime/colour.h"
#include "mapdata/catalog/map_record.h"
#include "mapview/layers/base_map/draw_map.h"
#include "mapview/layers/layer_fixtures.h"
#include "mapview/navi/navi_fixture.h"
#include "mapview/navi/ogl_roads.h"
#include "platform/command_interface.h"
#include "platform/route_pres_colors.h"

namespace {

using vxtest::kMonaco;

constexpr double kUnknown = DBL_MAX;
constexpr unsigned kClass = 5;

struct Piece {
  unsigned roadClass;
  unsigned flags;
  double forward, reverse;
  bool heights;
};

// Hands out the pieces it was given, each a two-point line, and notes what
// the view asked for.
class ScriptedPieces : public IVxOglPieces {
 public:
  int StartRoadsMain(unsigned) override { return start(main, mainStarts); }
  int StartRoadsSecond(unsigned) override { return start(yard, yardStarts); }
  int NextRoad(int zFlag, VX_OGL_PIECE* p) override {
    zFlags.push_back(zFlag);
    return next(p);
  }
  int StartRoute(unsigned* c1, FLT_POINT** p1, unsigned* c2, FLT_POINT** p2) override {
    if (!routeStarts) return 0;
    *c1 = unsigned(first.size()), *p1 = first.data();
    *c2 = unsigned(last.size()), *p2 = last.data();
    return start(route, true);
  }
  int NextRoute(int breakAtClass, int speedFlag, int zFlag, VX_OGL_PIECE* p) override {
    breaks.push_back(breakAtClass), speedFlags.push_back(speedFlag), zFlags.push_back(zFlag);
    return next(p);
  }

  std::vector<Piece> yard, main, route;
  bool yardStarts = true, mainStarts = true, routeStarts = true;
  std::vector<FLT_POINT> first, last;  // the direct lines
  std::vector<int> zFlags, speedFlags, breaks;

 private:
  int start(const std::vector<Piece>& pieces, bool starts) {
    m_walk = starts ? &pieces : nullptr;
    m_at = 0;
    return starts;
  }
  int next(VX_OGL_PIECE* p) {
    if (!m_walk || m_at >= m_walk->size()) return 0;
    const Piece& s = (*m_walk)[m_at++];
    *p = VX_OGL_PIECE();
    p->count = 2;
    p->points = m_points;
    p->heights = s.heights ? m_heights : nullptr;
    p->roadClass = s.roadClass;
    p->flags = s.flags;
    p->forwardSpeed = s.forward;
    p->reverseSpeed = s.reverse;
    return 1;
  }
  const std::vector<Piece>* m_walk = nullptr;
  size_t m_at = 0;
  FLT_POINT m_points[2] = {{10, 10}, {100, 10}};
  short m_heights[2] = {50, 50};
};

struct Line {
  VX_OGL_LINE_KIND kind;
  sLineOpenGLParams p;
};

class Recorder : public IVxOglLines {
 public:
  Recorder() { VxSetOglLines(this); }
  ~Recorder() override { VxSetOglLines(nullptr); }
  void Draw(OpenGLES&, VX_OGL_LINE_KIND kind, sLineOpenGLParams* line) override { lines.push_back({kind, *line}); }
  std::vector<Line> lines;
};

// The controller's route colours: the third for the line, the fourth for
// its border.
class RouteColours : public CVxCommand {
 public:
  RouteColours() {
    colours.innerColor = 0x00112233;
    colours.edgeColor = 0x00445566;
    VxSetCommandProcessor(this);
  }
  ~RouteColours() override { VxSetCommandProcessor(nullptr); }
  cRoutePresColors* GetRoutePresColors() override { return &colours; }
  cRoutePresColors colours;
};

class OglView : public vxtest::TestNaviView {
 public:
  using TestNaviView::TestNaviView;
  using TestNaviView::Resources;
  ScriptedPieces* Script() {
    ScriptedPieces* p = new ScriptedPieces();
    delete m_oglPieces;
    m_oglPieces = p;
    return p;
  }
};

// The sample pack's absolute speed colours, by hand: 20 km/h 0x0080FF, 40
// 0x00E0FF and 60 0x00D060 are interpolated byte by byte (cut to whole
// values); 0 is 0x0000D0; closed roads 0x303030.
constexpr uint32_t kAt10 = 0x0040E7, kAt30 = 0x00B0FF, kAt50 = 0x00D8AF, kClosedColour = 0x303030;

struct OglRoads : ::testing::Test {
  OglRoads() : world(VX_SAMPLE_PACK), view(&world.ws) {}
  void SetUp() override {
    ASSERT_TRUE(world.ok);
    vxtest::Attach(view, world);
    vxtest::NextRouteManager() = manager;
    view.Initialize();
    view.Render(VX_DRAW_FULL, 0, 0xFFFFFFFF);  // the road-class table
    view.SetJamsView(1);
    script = view.Script();
    settings()->currentScale = 20000;
    settings()->roadShiftScale = 10000;
    settings()->paletteType = VX_PALETTE_DAY;
    settings()->tilted = 0;
    view.GetDrawParamsByRoadClass(kClass, 3, settings()->showOneWay, &width, &texture, &second, &mask, &secondMask,
                                  &masked, &secondMasked, &fgDay, &fgNight, &bgDay, &bgNight);
    ASSERT_NE(width, 0xFFFFFFFFu);
  }
  VX_VIEW_SETTINGS* settings() { return view.GetViewSettings(); }
  std::vector<Line> Roads(int tilted = 0) {
    Recorder r;
    view.DrawRoadsOgl(0, tilted, 0);
    return r.lines;
  }
  std::vector<Line> Route(int tilted = 0) {
    Recorder r;
    view.DrawRouteOgl(tilted, 0);
    return r.lines;
  }
  // The route row's colour of a speed: the table colour with the route's
  // lightness and saturation coefficients ("RouteCoeffLum" 0.1 in the pack).
  static uint32_t RouteColour(uint32_t table) { return cColor(table).getAdjustedRgbEx(0.0, 0.1, 1.0); }

  vxtest::RouteManagerMaker maker;
  vxtest::RouteManagerDouble* manager = new vxtest::RouteManagerDouble();
  vxtest::ViewWorld world;
  OglView view;
  ScriptedPieces* script = nullptr;
  unsigned width = 0, fgDay = 0, fgNight = 0, bgDay = 0, bgNight = 0;
  int texture = 0, second = 0, mask = 0, secondMask = 0, masked = 0, secondMasked = 0;
};

// Each line's first and second colour, line by line.
typedef std::vector<std::pair<uint32_t, uint32_t>> Colours;
void ExpectColours(const std::vector<Line>& lines, const Colours& want) {
  ASSERT_EQ(lines.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(lines[i].p.colour1, want[i].first) << "piece " << i;
    EXPECT_EQ(lines[i].p.colour2, want[i].second) << "piece " << i;
  }
}
// Lines of one colour on both sides each.
Colours Both(const std::vector<uint32_t>& colours) {
  Colours out;
  for (uint32_t c : colours) out.push_back({c, c});
  return out;
}

TEST_F(OglRoads, JamColoursByDirectionClosedRoadsAndPlainColours) {
  struct Case {
    const char* what;
    bool yard;
    int jams;
    Piece piece;
    uint32_t colour1, colour2;
  };
  const uint32_t plain = 0xFFFFFFFF;  // stands for the row's day colour
  const Case cases[] = {
      {"both ways: each side its own speed", false, 1, {kClass, 3, 10, 50, false}, kAt10, kAt50},
      {"one-way forward: its first speed on both sides", false, 1, {kClass, 1, 30, 50, false}, kAt30, kAt30},
      {"one-way reverse: its second speed on both sides", false, 1, {kClass, 2, 10, 30, false}, kAt30, kAt30},
      {"direction 0: plain even with jams", false, 1, {kClass, 0, 10, 50, false}, plain, plain},
      {"jams not shown: plain", false, 0, {kClass, 3, 10, 50, false}, plain, plain},
      {"no known speed: plain", false, 1, {kClass, 3, kUnknown, kUnknown, false}, plain, plain},
      {"closed on the main graph: the closed colour", false, 1, {kClass, 3 | 4, 10, 50, false}, kClosedColour,
       kClosedColour},
      {"closed on the yard graph: by its speeds", true, 1, {kClass, 3 | 4, 10, 50, false}, kAt10, kAt50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    view.SetJamsView(c.jams);
    script->yard.clear(), script->main.clear();
    (c.yard ? script->yard : script->main).push_back(c.piece);
    const std::vector<Line> lines = Roads();
    ASSERT_EQ(lines.size(), 1u);
    const sLineOpenGLParams& p = lines[0].p;
    EXPECT_EQ(lines[0].kind, VX_OGL_LINE_BORDERED_2D);
    EXPECT_EQ(p.colour1, c.colour1 == plain ? fgDay : c.colour1);
    EXPECT_EQ(p.colour2, c.colour2 == plain ? fgDay : c.colour2);
    EXPECT_EQ(p.borderColour, bgDay);
  }
}

// In one frame each piece takes the colour of its own speed, or without a
// table colour its own row's plain colour, whatever the pieces before it
// had: speeds met again, the same speed on another row, unknown speeds on
// rows of other plain colours, on both graphs.
TEST_F(OglRoads, EachPieceOfAFrameTakesTheColourOfItsOwnSpeedAndRow) {
  unsigned other = 0, otherDay = 0;
  for (unsigned c = 1; c < 64 && !other; ++c) {
    unsigned w = 0, day = 0, night = 0, bd = 0, bn = 0;
    int t = 0, t2 = 0, m = 0, m2 = 0, k = 0, k2 = 0;
    view.GetDrawParamsByRoadClass(c, 3, settings()->showOneWay, &w, &t, &t2, &m, &m2, &k, &k2, &day, &night, &bd, &bn);
    if (w != 0xFFFFFFFFu && day != fgDay) other = c, otherDay = day;
  }
  ASSERT_NE(other, 0u) << "a drawn class of another plain colour";
  script->yard = {{other, 3, 10, 10, false}, {kClass, 3, kUnknown, kUnknown, false}};
  script->main = {{kClass, 3, 10, 10, false},         {kClass, 3, 30, 30, false},
                  {kClass, 3, 10, 50, false},         {other, 3, kUnknown, kUnknown, false},
                  {kClass, 3, kUnknown, kUnknown, false}, {other, 3, 50, 10, false},
                  {other, 3, kUnknown, kUnknown, false}};
  const Colours want = {
      {kAt10, kAt10}, {fgDay, fgDay}, {kAt10, kAt10}, {kAt30, kAt30}, {kAt10, kAt50},
      {otherDay, otherDay}, {fgDay, fgDay}, {kAt50, kAt10}, {otherDay, otherDay}};
  ExpectColours(Roads(), want);
}

// At night a piece without a table colour takes its own row's night colour,
// also after a piece of another row with the same day colour: two rows of
// the pack alike by day and not at night, their pieces in turn on both
// graphs.
TEST_F(OglRoads, AtNightEachPieceTakesItsOwnRowsNightColour) {
  struct Row {
    unsigned roadClass, day, night;
  };
  std::vector<Row> rows;
  for (unsigned c = 1; c < 64; ++c) {
    unsigned w = 0, day = 0, night = 0, bd = 0, bn = 0;
    int t = 0, t2 = 0, m = 0, m2 = 0, k = 0, k2 = 0;
    view.GetDrawParamsByRoadClass(c, 3, settings()->showOneWay, &w, &t, &t2, &m, &m2, &k, &k2, &day, &night, &bd, &bn);
    if (w != 0xFFFFFFFFu) rows.push_back({c, day, night});
  }
  const Row* a = nullptr;
  const Row* b = nullptr;
  for (size_t i = 0; i < rows.size() && !b; ++i)
    for (size_t j = i + 1; j < rows.size() && !b; ++j)
      if (rows[i].day == rows[j].day && rows[i].night != rows[j].night) a = &rows[i], b = &rows[j];
  ASSERT_NE(b, nullptr) << "two drawn rows alike by day, not at night";
  settings()->paletteType = VX_PALETTE_NIGHT;
  script->yard = {{b->roadClass, 3, kUnknown, kUnknown, false}, {a->roadClass, 3, kUnknown, kUnknown, false}};
  script->main = {{a->roadClass, 3, kUnknown, kUnknown, false},
                  {b->roadClass, 3, kUnknown, kUnknown, false},
                  {a->roadClass, 3, kUnknown, kUnknown, false}};
  ExpectColours(Roads(), Both({b->night, a->night, a->night, b->night, a->night}));
}

// A table whose speeds do not rise (the tables pack's unsorted one: 0
// 0x000000, 50 0x000064, 20 0x000014, 100 0x000064): a lookup keeps the
// interval of the one before while the speed lies in it, so the speeds 30,
// 60, 30 of one frame give 30 x 2 = 0x3C in [0, 50), then 20 + 40 x 1 =
// 0x3C in [20, 100), then 20 + 10 x 1 = 0x1E in that same interval.
TEST_F(OglRoads, ATableOfSpeedsThatDoNotRiseIsAskedForEveryPieceInTurn) {
  vxtest::PackResources tables(VX_TABLES_PACK);
  ASSERT_TRUE(tables.ok());
  VxResources::VxSpeedColor& table = view.Resources()->GetSpeedColorAbsolute();
  ASSERT_EQ(table.Initialize(tables.get(), u"speed_color_table_unsorted"), 1);
  ASSERT_FALSE(table.IsAscending());
  script->main = {{kClass, 3, 30, 30, false}, {kClass, 3, 60, 60, false}, {kClass, 3, 30, 30, false}};
  ExpectColours(Roads(), Both({0x3C, 0x3C, 0x1E}));
}

// With a route the road colours are adjusted by the table's road
// coefficients; the pack's tables give none, so the jam colours stay the
// table's (they went white before).
TEST_F(OglRoads, WithARouteTheRoadJamColoursStayTheTablesWhenItGivesNoRoadCoefficients) {
  manager->made = 1;
  ASSERT_TRUE(manager->IsRoute());
  struct Case {
    Piece piece;
    uint32_t colour1, colour2;
  };
  const Case cases[] = {
      {{kClass, 3, 10, 50, false}, kAt10, kAt50},
      {{kClass, 1, 30, 50, false}, kAt30, kAt30},
      {{kClass, 3 | 4, 10, 50, false}, kClosedColour, kClosedColour},
  };
  for (const Case& c : cases) {
    script->main = {c.piece};
    const std::vector<Line> lines = Roads();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].p.colour1, c.colour1) << c.piece.forward;
    EXPECT_EQ(lines[0].p.colour2, c.colour2) << c.piece.reverse;
  }
}

TEST_F(OglRoads, TheLineCarriesTheRowsWidthTexturesAndThePiece) {
  script->main.push_back({kClass, 3, 10, 50, false});
  const std::vector<Line> lines = Roads();
  ASSERT_EQ(lines.size(), 1u);
  const sLineOpenGLParams& p = lines[0].p;
  EXPECT_EQ(p.count, 2);
  ASSERT_NE(p.points, nullptr);
  EXPECT_EQ(p.points[2], 100.0f);
  EXPECT_EQ(p.heights, nullptr);
  EXPECT_EQ(p.width, int(width));
  EXPECT_EQ(p.texture, texture);
  EXPECT_EQ(p.altTexture, second);
  EXPECT_EQ(p.borderTexture, mask);
  EXPECT_EQ(p.altBorderTexture, secondMask);
  EXPECT_EQ(p.lateralOffset, 0.0f);
  EXPECT_EQ(p.textureCarry, 0.0f);
  EXPECT_EQ(manager->locks, (std::vector<bool>{true, false})) << "the route's edges held over both passes";
}

// On OpenGL a road is at least its class width read as metres times the
// metre coefficient ("CoeffMetersOgl" 0.4): zoomed in it grows with the
// scale. (Its pixel width had been read as metres: town roads stayed 0 or
// 1 px wide at 1:8000.)
TEST_F(OglRoads, OnOpenGLTheWidenedPixelWidthReadAsMetresIsTheFloorZoomedIn) {
  VX_VIEW_SETTINGS* s = settings();
  s->openGlDrawing = s->perspective4 = 1;
  s->roadPixelUnit = 0.072, s->roadWidthFactor = 1.4;
  // The coefficients' defaults (the sample pack sets its own).
  s->oglRoadWidthCoeff = 1.1, s->oglRoadMetreCoeff = 0.4;
  const VX_LINE_DRAW_PARAMS* row = view.GetDrawMap()->GetRoadLineInfo(kClass);
  ASSERT_NE(row, nullptr);
  // The widened pixel width y = units x 0.072 x 1.4 x 1.1; the floor is y x 0.4
  // metres on the screen, which rules once a metre takes more than 2.5 pixels.
  const double pixels = row->width * 0.072 * 1.4 * 1.1;
  bool floorRuled = false, pixelsRuled = false;
  for (unsigned scale : {500u, 1000u, 8000u, 100000u}) {
    const GEO_POINT centre{43.74, 7.42};
    const double zero = 0;
    view.GetProjection()->SetProjCamera(&scale, &centre, &zero, &zero);
    const double metric = view.GetProjection()->MetersToScreen(pixels * 0.4);
    (metric > pixels ? floorRuled : pixelsRuled) = true;
    script->main = {{kClass, 3, 10, 10, false}};
    const std::vector<Line> lines = Roads();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].p.width, int(metric > pixels ? metric : pixels)) << scale;
  }
  EXPECT_TRUE(floorRuled && pixelsRuled) << "both sides of the rule seen";
}

TEST_F(OglRoads, DividedCarriagewaysShiftAboveTheShiftScaleAndMapsWithoutJamsLeaveOutTheReverseOne) {
  struct Case {
    const char* what;
    unsigned flags, scale;
    bool withoutJams;
    int drawn;
    float shift;
  };
  const Case cases[] = {
      {"forward carriageway: half a width to the plus side", 1 | 8, 20000, false, 1, 0.5f},
      {"reverse carriageway: to the minus side", 2 | 8, 20000, false, 1, -0.5f},
      {"at the shift scale: shifted", 1 | 8, 10000, false, 1, 0.5f},
      {"below the shift scale: not shifted", 2 | 8, 9999, false, 1, 0.0f},
      {"not divided: not shifted", 3, 20000, false, 1, 0.0f},
      {"no jams on the map: the reverse carriageway is not drawn", 2 | 8, 20000, true, 0, 0.0f},
      {"no jams on the map: the forward one is not shifted", 1 | 8, 20000, true, 1, 0.0f},
  };
  VX_MAP_RECORD* record = world.doc.GetCatalog()->GetRecord(0);
  ASSERT_NE(record, nullptr);
  const int32_t parent = record->parent;
  ASSERT_EQ(world.doc.GetCatalog()->IsMapWithoutJams(0), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    record->parent = c.withoutJams ? VX_MAP_REGION_TOP : parent;
    settings()->currentScale = c.scale;
    script->main = {{kClass, c.flags, 30, 30, false}};
    const std::vector<Line> lines = Roads();
    ASSERT_EQ(int(lines.size()), c.drawn);
    if (c.drawn) { EXPECT_EQ(lines[0].p.lateralOffset, c.shift); }
  }
  record->parent = parent;
}

TEST_F(OglRoads, TiltedPiecesWithHeightsDrawAShadowThenTheLineWithHeightsAndMaskedTextures) {
  script->main = {{kClass, 3, 10, 50, true}, {kClass, 3, 10, 50, false}};
  settings()->tilted = 1;
  std::vector<Line> lines = Roads(1);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].kind, VX_OGL_LINE_SOLID_2D);
  EXPECT_EQ(lines[0].p.width, int(width * 7 / 8));
  EXPECT_EQ(lines[0].p.colour, 0xC0808080u) << "the roads' day shadow";
  EXPECT_EQ(lines[1].kind, VX_OGL_LINE_3D);
  EXPECT_EQ(lines[1].p.width, int(width));
  ASSERT_NE(lines[1].p.heights, nullptr);
  EXPECT_EQ(lines[1].p.heights[0], 50);
  EXPECT_EQ(lines[1].p.texture, masked);
  EXPECT_EQ(lines[1].p.altTexture, secondMasked);
  EXPECT_EQ(lines[1].p.colour1, kAt10);
  EXPECT_EQ(lines[2].kind, VX_OGL_LINE_BORDERED_2D) << "a piece without heights is flat";
  EXPECT_EQ(script->zFlags.back(), 1) << "below MaxScaleZRoads the pieces are asked with heights";

  // At or above "MaxScaleZRoads" (100000) no heights are asked for; a
  // tilted argument of 0 draws flat whatever the piece holds.
  settings()->currentScale = 100000;
  lines = Roads(1);
  EXPECT_EQ(script->zFlags.back(), 0);
  settings()->currentScale = 20000;
  lines = Roads(0);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].kind, VX_OGL_LINE_BORDERED_2D);
  EXPECT_EQ(lines[0].p.heights, nullptr);
}

TEST_F(OglRoads, AtNightTheBorderAndShadowTakeTheNightColours) {
  script->main = {{kClass, 3, kUnknown, kUnknown, true}};
  settings()->paletteType = VX_PALETTE_NIGHT;
  settings()->nightLum = 0.5;
  settings()->nightSat = 1.0;
  settings()->tilted = 1;
  const std::vector<Line> lines = Roads(1);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].p.colour, 0xC0000000u | cColor(0x808080).getAdjustedRgb(0.5, 1.0));
  EXPECT_EQ(lines[1].p.colour1, fgNight) << "no speed: the row's night colour";
  EXPECT_EQ(lines[1].p.borderColour, bgNight);
}

TEST_F(OglRoads, APassThatCannotStartIsSkippedAndTheOtherStillRuns) {
  script->yard = {{kClass, 3, 10, 10, false}};
  script->main = {{kClass, 3, 50, 50, false}};
  script->yardStarts = false;
  std::vector<Line> lines = Roads();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].p.colour1, kAt50);
  script->yardStarts = true;
  script->mainStarts = false;
  lines = Roads();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].p.colour1, kAt10);
  view.SetSearchMode(1);
  EXPECT_TRUE(Roads().empty()) << "nothing in search mode";
  view.SetSearchMode(0);
}

// ---- the route ----

TEST_F(OglRoads, RoutePiecesOfUnknownSpeedArePlainAtOrAboveTheNoSpeedScaleAndTheColourOf30Below) {
  RouteColours controller;
  struct Case {
    const char* what;
    unsigned scale;
    int limitByScale, jamColouring;
    double speed;
    int speedFlag;
    uint32_t colour;  // 0: the controller's plain route colour
  };
  const Case cases[] = {
      {"at MaxScaleNoSpeedOnRoute: plain", 250000, 1, 1, kUnknown, 0, 0},
      {"below it: the colour of 30", 249999, 1, 1, kUnknown, 1, RouteColour(kAt30)},
      {"without the limit by scale: 30 at any scale", 400000, 0, 1, kUnknown, 1, RouteColour(kAt30)},
      {"a known speed keeps it", 249999, 1, 1, 50, 1, RouteColour(kAt50)},
      {"a known speed above the scale too", 250000, 1, 1, 50, 0, RouteColour(kAt50)},
      {"route jam colouring off: plain", 20000, 1, 0, 50, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    settings()->currentScale = c.scale;
    view.m_speedLimitByScale = c.limitByScale;
    view.m_routeJamColouring = c.jamColouring;
    script->route = {{kClass, 1, c.speed, kUnknown, false}};
    const std::vector<Line> lines = Route();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(script->speedFlags.back(), c.speedFlag);
    EXPECT_EQ(script->breaks.back(), 1) << "pieces end where the class or flags change";
    const uint32_t expected = c.colour ? c.colour : controller.colours.innerColor;
    EXPECT_EQ(lines[0].p.colour1, expected);
    EXPECT_EQ(lines[0].p.colour2, expected);
    EXPECT_EQ(lines[0].p.borderColour, controller.colours.edgeColor);
    EXPECT_EQ(lines[0].p.lateralOffset, 0.0f);
  }
}

// The route row's textures follow each piece's direction bits, also where
// the class stays the same.
TEST_F(OglRoads, RoutePiecesOfOneClassTakeTheTexturesOfTheirOwnDirection) {
  // Without a device no texture is loaded: the route row gets handles of
  // its own, main 10, forward 12, reverse 13 (second 11).
  VX_LINE_DRAW_PARAMS* row = view.GetDrawMap()->GetRoadLineInfo(0);
  ASSERT_NE(row, nullptr);
  const VX_LINE_DRAW_PARAMS saved = *row;
  for (int k = 0; k < 4; ++k) row->handles[k] = 10 + k;
  const int forward = 12, reverse = 13;
  script->route = {{kClass, 1, kUnknown, kUnknown, false},
                   {kClass, 2, kUnknown, kUnknown, false},
                   {kClass, 1, kUnknown, kUnknown, false}};
  const std::vector<Line> lines = Route();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].p.texture, forward);
  EXPECT_EQ(lines[1].p.texture, reverse);
  EXPECT_EQ(lines[2].p.texture, forward);
  *row = saved;
}

TEST_F(OglRoads, TheRouteStartsWithItsTwoDirectLinesInTheGuideLineWidth) {
  script->first = {{1, 1}, {20, 20}};
  script->route = {{kClass, 1, kUnknown, kUnknown, true}};
  settings()->tilted = 1;
  std::vector<Line> lines = Route(1);
  ASSERT_EQ(lines.size(), 3u) << "the empty second direct line is not drawn";
  int guideTexture = -2;
  const unsigned guideWidth =
      view.GetDrawMap()->GetDirectLineWidthPics(view.GetProjection(), settings(), &guideTexture);
  EXPECT_EQ(lines[0].kind, VX_OGL_LINE_TEXTURED_2D);
  EXPECT_EQ(lines[0].p.width, int(guideWidth));
  EXPECT_EQ(lines[0].p.texture, guideTexture);
  EXPECT_EQ(lines[0].p.altTexture, -1);
  EXPECT_EQ(lines[0].p.colour1, 0u);
  EXPECT_EQ(lines[0].p.count, 2);
  EXPECT_EQ(lines[1].kind, VX_OGL_LINE_SOLID_2D);
  EXPECT_EQ(lines[1].p.colour, 0x80808080u) << "the route's day shadow";
  EXPECT_EQ(lines[2].kind, VX_OGL_LINE_3D);

  script->routeStarts = false;
  EXPECT_TRUE(Route().empty()) << "no route, nothing drawn";
}

}  // namespace
