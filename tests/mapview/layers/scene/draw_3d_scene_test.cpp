// The 3-D scene: its settings and start values, raised bands (repeated
// points, shared quad edges, the three point forms), the tilted view's
// height divisor after every addition, stage 2's order by level and
// priority, houses (pictures, walls by facing and light, the textured
// modes' sort), the one vertex cursor, erasing by type and the row limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "device/scene3d/draw_texture.h"
#include "device/scene3d/screen_polygon.h"
#include "foundation/geometry/direction_tool.h"
#include "foundation/geometry/geo_point.h"
#include "mapview/layers/scene/scene_fixture.h"
#include "support/alloc_sweep.h"

namespace {

using vxtest::TiltedSceneView;

// A plane point that the tilted view cannot show: behind the eye.
const tagPOINT kBeyond = {160, 2000000};

// The four setters share one exclusive choice: each turns its own mode to 1 and the other three to
// 0. A new scene starts in the transparent texture mode, which the later tests rely on when they
// set no mode.
TEST(SceneSettings, StartValuesAndDrawModes) {
  VxDraw3DScene scene(nullptr);
  EXPECT_TRUE(scene.GetDrawTextureTransparent());
  EXPECT_EQ(scene.GetDrawFlags(), 63);
  EXPECT_EQ(scene.GetHouseTransparency(), 2);
  EXPECT_EQ(scene.GetWallColour(), 0x909090u);
  EXPECT_EQ(scene.GetShadowIntensity(), 8);
  EXPECT_TRUE(scene.IsEmpty());
  EXPECT_FALSE(scene.IsHaveRoads());
  EXPECT_FALSE(scene.IsHaveHouses());
  struct Case {
    void (VxDraw3DScene::*set)();
    int solid, transparent, texture, textureTransparent;
  } cases[] = {{&VxDraw3DScene::SetDrawSolid, 1, 0, 0, 0},
               {&VxDraw3DScene::SetDrawTransparent, 0, 1, 0, 0},
               {&VxDraw3DScene::SetDrawTexture, 0, 0, 1, 0},
               {&VxDraw3DScene::SetDrawTextureTransparent, 0, 0, 0, 1}};
  // One scene runs through all the rows with no reset, so every row also proves that its setter
  // clears the mode left by the row before.
  for (const Case& c : cases) {
    (scene.*c.set)();
    EXPECT_EQ(scene.GetDrawSolid(), c.solid);
    EXPECT_EQ(scene.GetDrawTransparent(), c.transparent);
    EXPECT_EQ(scene.GetDrawTexture(), c.texture);
    EXPECT_EQ(scene.GetDrawTextureTransparent(), c.textureTransparent);
  }
  scene.SetShadowIntensity(40);
  EXPECT_EQ(scene.GetShadowIntensity(), 40);
}

TEST(SceneSettings, ApplyLightAndTrueHeight) {
  // The delta is added to each of the three low bytes on its own, clamped to 0..255, and the top
  // byte is dropped. For 0x00F0FF05 with 20: F0 and FF both stop at FF, 05 becomes 19 hex. With
  // -10: F0 gives E6, FF gives F5, and 05 stops at 0 without borrowing from its neighbour.
  struct Case {
    uint32_t colour;
    int delta;
    uint32_t expected;
  } cases[] = {{0x00102030, 16, 0x00203040}, {0xFF102030, 0, 0x00102030}, {0x00F0FF05, 20, 0x00FFFF19},
               {0x00F0FF05, -10, 0x00E6F500}, {0x00808080, -300, 0}, {0x00000000, 300, 0x00FFFFFF}};
  for (const Case& c : cases) EXPECT_EQ(ApplyLight(c.colour, c.delta), c.expected) << std::hex << c.colour;
  // The result is the mean height over the divisor: (10 + 20 + 60) / 3 = 30, and 30 / 10 = 3. The
  // uneven values tell the mean from the middle value, which would give 2. Without heights the
  // result is 0.
  const int heights[] = {10, 20, 60};
  EXPECT_DOUBLE_EQ(VxDraw3DScene::CalcTrueZ(3, heights, 10.0), 3.0);
  EXPECT_DOUBLE_EQ(VxDraw3DScene::CalcTrueZ(3, nullptr, 10.0), 0.0);
}

// The four corners of a quad of a band from a to b with the across vector d
// (sa at a, sb at b), projected as the scene's rules say.
struct Quad {
  tagPOINT p[4];
};
// Corners 0 and 3 lie on one side of the band, 1 and 2 on the other, so the end edge of a quad (3,
// 2) meets the start edge of the next one (0, 1). The across vector is given per end because the
// two ends of a quad may use different ones. The heights are passed to the view's projection as
// they are.
Quad RuleQuad(const TiltedSceneView& v, tagPOINT a, tagPOINT b, tagPOINT sa, tagPOINT sb, int ha, int hb) {
  Quad q;
  q.p[0] = v.Screen({a.x + sa.x, a.y + sa.y}, ha);
  q.p[1] = v.Screen({a.x - sa.x, a.y - sa.y}, ha);
  q.p[2] = v.Screen({b.x - sb.x, b.y - sb.y}, hb);
  q.p[3] = v.Screen({b.x + sb.x, b.y + sb.y}, hb);
  return q;
}

bool Same(const tagPOINT& a, const tagPOINT& b) { return a.x == b.x && a.y == b.y; }

TEST(SceneRoads, EqualPointsAddNothingAndRepeatedOnesLeaveNoGap) {
  TiltedSceneView v;
  // Both a run of equal points and a single point have no direction, so neither can make a quad,
  // and the road flag must stay off as well.
  const tagPOINT same[] = {{100, 100}, {100, 100}, {100, 100}};
  v.scene.AddRoad(&v.projection, same, 3, nullptr, 0, 0x0000FF, 0, 1, 4, false, VX_3D_OBJ_ROAD);
  v.scene.AddRoad(&v.projection, same, 1, nullptr, 0, 0x0000FF, 0, 1, 4, false, VX_3D_OBJ_ROAD);
  EXPECT_TRUE(v.scene.IsEmpty());
  EXPECT_FALSE(v.scene.IsHaveRoads());

  // Five points but three distinct places: (100,150), (160,150) and (160,110). That leaves two
  // segments, hence two quads; the repeats must neither add an empty quad nor break the chain.
  const tagPOINT repeated[] = {{100, 150}, {100, 150}, {160, 150}, {160, 150}, {160, 110}};
  v.scene.AddRoad(&v.projection, repeated, 5, nullptr, 0, 0x0000FF, 0, 1, 4, false, VX_3D_OBJ_ROAD);
  ASSERT_EQ(v.scene.Planes().size(), 2u);
  const c3DPlane &first = v.scene.Planes()[0], &second = v.scene.Planes()[1];
  // The second quad starts where the first ends, from the last distinct point.
  EXPECT_TRUE(Same(second.points[0], first.points[3]));
  EXPECT_TRUE(Same(second.points[1], first.points[2]));
  EXPECT_TRUE(v.scene.IsHaveRoads());
}

TEST(SceneRoads, QuadsShareTheirEdgeAndFollowTheRules) {
  TiltedSceneView v;
  // The first segment is level and the second slopes, so their across vectors differ and the
  // choice made at the joint shows in the corners.
  const tagPOINT pts[] = {{100, 160}, {170, 160}, {190, 100}};
  const int heights[] = {0, 60, 120};  // decimetres
  v.scene.AddRoad(&v.projection, pts, 3, heights, 10, 0x00FF00, 0, 7, 5, false, VX_3D_OBJ_ROAD);
  ASSERT_EQ(v.scene.Planes().size(), 2u);
  // Reference: the across vector of each segment is the direction's normal
  // scaled to the adjusted width; the quad corners follow the rules.
  std::vector<tagPOINT> across;
  for (int i = 0; i < 2; ++i) {
    cDirectTool dir;
    dir.setDirFix(pts[i + 1].x - pts[i].x, pts[i + 1].y - pts[i].y);
    DBL_SIZE k{1, 1};
    // The coefficients are read at the row of the segment's first point, because the tilt changes
    // the scale from row to row.
    v.lean()->GetHorVerCoeffOnPlane(pts[i].y, &k);
    const unsigned w = v.lean()->AdjustWidth(&k, dir.fixSine / 65536.0, 5);
    tagPOINT q[4];
    const DBL_SIZE unit{1, 1};
    dir.CreateTrapezeFix(&pts[i], &pts[i + 1], int(w), int(w), &unit, &unit, q);
    across.push_back({q[1].x - q[0].x, q[1].y - q[0].y});
  }
  // The heights are decimetres, but this scales them as metres. The divisor of 10 set on the view
  // for the two reference quads makes up for it: 60 then counts as 6 m. It has to be set before
  // Screen is called and put back to 1 afterwards, since the view is shared with the scene.
  auto px = [&](int dm) { return int(std::trunc(v.projection.MetersToScreen(dm))); };
  v.projection.GetLean()->m_heightDivisor = 10;
  const Quad q0 = RuleQuad(v, pts[0], pts[1], across[0], across[0], px(heights[0]), px(heights[1]));
  // The second quad begins with the first segment's across vector and only ends with its own.
  // Starting it with across[1] would move two corners away from the first quad's end and open a
  // gap at the bend.
  const Quad q1 = RuleQuad(v, pts[1], pts[2], across[0], across[1], px(heights[1]), px(heights[2]));
  v.projection.GetLean()->m_heightDivisor = 1.0;
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(Same(v.scene.Planes()[0].points[i], q0.p[i])) << i;
    EXPECT_TRUE(Same(v.scene.Planes()[1].points[i], q1.p[i])) << i;
  }
  for (const c3DPlane& p : v.scene.Planes()) {
    // The stored colour is the one passed in with an extra flag bit pattern combined into it, so a
    // plain comparison with 0x00FF00 would fail.
    EXPECT_EQ(p.colour, 0x00FF00u | c3DPlane::kAlphaCompensated);
    EXPECT_EQ(p.priority, 7);
    EXPECT_EQ(p.type, VX_3D_OBJ_ROAD);
    EXPECT_EQ(p.count, 4);
  }
  // The higher piece lies on a higher level.
  EXPECT_LT(v.scene.Planes()[0].level, v.scene.Planes()[1].level);
  EXPECT_EQ(v.scene.GetHighestRoadPriority(), 7);
}

TEST(SceneRoads, TheThreePointFormsMakeTheSameBand) {
  TiltedSceneView v;
  const tagPOINT pts[] = {{90, 170}, {150, 150}, {230, 150}};
  // The fractions are chosen so that dropping them gives the whole points above: 90.7 becomes 90
  // and 150.9 becomes 150. Rounding to nearest would give 91 and 151, and the exact comparison
  // below would fail.
  const DBL_POINT real[] = {{90.7, 170.2}, {150.9, 150.0}, {230.1, 150.6}};
  const tagPOINT eighths[] = {{90 * 8, 170 * 8}, {150 * 8, 150 * 8}, {230 * 8, 150 * 8}};
  const int heights[] = {40, 40, 40};
  v.scene.AddRoad(&v.projection, pts, 3, heights, 10, 1, 0, 0, 6, false, VX_3D_OBJ_ROAD);
  v.scene.AddRoad(&v.projection, real, 3, heights, 10, 2, 0, 0, 6, false, VX_3D_OBJ_ROAD);
  v.scene.AddRoadAcc(&v.projection, eighths, 3, heights, 10, 3, 0, 0, 6, false, VX_3D_OBJ_ROAD);
  // Three points make two quads per band, so the bands occupy planes 0-1, 2-3 and 4-5. The loop
  // compares quad q with 2 + q and 4 + q, which holds only while planes stay in order of addition.
  ASSERT_EQ(v.scene.Planes().size(), 6u);
  for (int q = 0; q < 2; ++q)
    for (int i = 0; i < 4; ++i) {
      const tagPOINT &a = v.scene.Planes()[size_t(q)].points[i], &b = v.scene.Planes()[size_t(2 + q)].points[i],
                     &c = v.scene.Planes()[size_t(4 + q)].points[i];
      EXPECT_TRUE(Same(a, b)) << q << ' ' << i;
      // Eighths keep fractions of the corners the whole form drops.
      EXPECT_LE(std::abs(a.x - c.x), 2) << q << ' ' << i;
      EXPECT_LE(std::abs(a.y - c.y), 2) << q << ' ' << i;
    }
}

TEST(SceneHeights, TheDivisorIsOneAfterEveryAdditionFailedOrNot) {
  TiltedSceneView v;
  tagPOINT unused;
  // This makes sure that the point really fails to project. If it were visible, the runs with bad
  // points below would repeat the good path and prove nothing. The cast names the overload that
  // takes a pointer to double.
  ASSERT_EQ(v.lean()->PlaneToScreen(&kBeyond, 0, &unused, static_cast<double*>(nullptr)), 0);
  const tagPOINT good[] = {{100, 150}, {150, 150}, {150, 190}, {100, 190}, {90, 170}};
  // The unseen point stands second, so that even the addition that reads only two points meets it,
  // and meets it after a point that projects.
  const tagPOINT bad[] = {{100, 150}, kBeyond, {150, 190}, {100, 190}, {90, 170}};
  const int heights[] = {30, 30, 30, 30, 30};
  double zc = 3.0;
  const std::vector<std::function<void(const tagPOINT*)>> additions = {
      [&](const tagPOINT* p) { v.scene.AddRoad(&v.projection, p, 3, heights, 10, 1, 0, 0, 4, true, VX_3D_OBJ_ROAD); },
      [&](const tagPOINT* p) {
        const DBL_POINT d[] = {{double(p[0].x), double(p[0].y)}, {double(p[1].x), double(p[1].y)}};
        v.scene.AddRoad(&v.projection, d, 2, heights, 10, 1, 0, 0, 4, true, VX_3D_OBJ_ROUTE);
      },
      [&](const tagPOINT* p) {
        std::vector<tagPOINT> e;
        for (int i = 0; i < 3; ++i) e.push_back({p[i].x * 8, p[i].y * 8});
        v.scene.AddRoadAcc(&v.projection, e.data(), 3, heights, 10, 1, 0, 0, 4, true, VX_3D_OBJ_ROAD);
      },
      [&](const tagPOINT* p) { v.scene.AddCustomObject(&v.projection, p, 5, heights, 10, 1, 0, 0, nullptr, false); },
      [&](const tagPOINT* p) { v.scene.AddCustomObject(&v.projection, p, 3, heights, 10, 1, 0, 0, &zc, false); },
  };
  // The scene is not cleared between the runs, so planes pile up; only the divisor matters here.
  // It belongs to the view and not to the scene, so a value of 10 left behind would flatten
  // whatever is projected next.
  for (size_t i = 0; i < additions.size(); ++i)
    for (const tagPOINT* p : {good, bad}) {
      additions[i](p);
      EXPECT_EQ(v.lean()->m_heightDivisor, 1.0) << i << (p == bad ? " beyond the horizon" : "");
    }
  // Every allocation of the additions failed in turn: no exception leaves
  // them and the divisor is back each time.
  vxtest::AllocSweep([&] { v.scene.Clear(); },
                     [&] {
                       // Only the good points run here, so that a failed allocation, and not an
                       // early exit at the horizon, is what cuts an addition short.
                       for (auto& add : additions) add(good);
                     },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc) << run.n;
                       EXPECT_EQ(v.lean()->m_heightDivisor, 1.0) << run.n;
                     });
}

TEST(SceneHeights, APointBeyondTheHorizonDropsItsFace) {
  TiltedSceneView v;
  // Two good points come before the unseen one. Five points are too many to be kept inside a
  // plane, so they would go to the shared vertex buffer; a used count of 0 shows that a dropped
  // face leaves no slots taken.
  const tagPOINT custom[] = {{100, 150}, {150, 150}, kBeyond, {100, 190}, {90, 170}};
  v.scene.AddCustomObject(&v.projection, custom, 5, nullptr, 0, 1, 0, 0, nullptr, false);
  v.scene.AddRoof(&v.projection, custom, 5, 1, 10, 0xFFFFFFFFu);
  EXPECT_TRUE(v.scene.Planes().empty());
  EXPECT_EQ(v.scene.UsedVertices(), 0);
  // A house whose outer ring reaches beyond the horizon is left out whole;
  // a courtyard there only drops itself.
  std::vector<tagPOINT> outer = TiltedSceneView::Square(100, 140, 60);
  std::vector<tagPOINT> broken = outer;
  broken[2] = kBeyond;
  const std::vector<tagPOINT> yard = {{110, 150}, {110, 190}, {150, 190}, {150, 150}, {110, 150}};
  std::vector<tagPOINT> brokenYard = yard;
  // An inner corner is replaced, so the ring's first and last points still match and only the
  // horizon can be the reason for dropping it.
  brokenYard[1] = kBeyond;
  // Both rings go into one point array, and the part sizes (5 and 5) tell where the second begins.
  // The array and the sizes live only for the duration of the call.
  auto add = [&](const std::vector<tagPOINT>& a, const std::vector<tagPOINT>& b) {
    std::vector<tagPOINT> all = a;
    all.insert(all.end(), b.begin(), b.end());
    const uint32_t sizes[] = {uint32_t(a.size()), uint32_t(b.size())};
    VX_SIMPLE_POLYGON_DRAW_PARAMS p;
    p.colour = 0x4080C0;
    p.count = int32_t(all.size());
    p.partCount = 2;
    p.points = all.data();
    p.partSizes = sizes;
    return v.scene.AddObject(&v.projection, &p, 10, 0xFFFFFFFFu);
  };
  EXPECT_EQ(add(broken, yard), nullptr);
  EXPECT_TRUE(v.scene.Objects().empty());
  c3DObject* house = add(outer, brokenYard);
  ASSERT_NE(house, nullptr);
  // Each ring that is kept gives one roof record, so an intact courtyard would make this 2. A
  // count of 1 shows that the broken one left no record behind.
  EXPECT_EQ(house->roofCount, 1);
  // A house's records are contiguous with the roofs first and the walls after them. The comparison
  // checks both directions: no wall among the first roofCount records and no roof after them.
  for (int i = 0; i < house->recordCount; ++i)
    EXPECT_EQ(v.scene.HousePlanes()[size_t(house->firstRecord + i)].type == VX_3D_OBJ_ROOF,
              i < house->roofCount)
        << i;
}

// Three bands over one line at the same height: with sort by Z order off,
// the larger priority covers the smaller, whatever the order of addition.
TEST(SceneStage2, EqualLevelsDrawByPriority) {
  TiltedSceneView v;
  const tagPOINT line[] = {{60, 150}, {260, 150}};
  const int heights[] = {50, 50};
  // The priorities are added as 104, 100, 103, which is neither rising nor falling. Drawing in
  // order of addition, or in reverse, would therefore put a wrong band on top at one of the
  // probes.
  struct Band {
    uint32_t colour;
    int priority;
    unsigned halfWidth;
  } bands[] = {{0x0000FF, 104, 2}, {0x00FF00, 100, 12}, {0xFF0000, 103, 6}};
  for (const Band& b : bands)
    v.scene.AddRoad(&v.projection, line, 2, heights, 10, b.colour, 0, b.priority, b.halfWidth, false,
                    VX_3D_OBJ_ROUTE);
  ASSERT_EQ(v.scene.Planes().size(), 3u);
  EXPECT_EQ(v.scene.Planes()[0].level, v.scene.Planes()[1].level);
  v.scene.SetSortByZOrder(false);
  v.scene.SetDrawFlags(56);
  v.scene.DrawStage2(v.device.get(), &v.settings, &v.projection, nullptr);
  // The probes step sideways out of the stack. On the line all three bands overlap and 104 wins; 8
  // units off, the narrowest is left behind and 103 covers 100; 16 units off, only the widest
  // remains. The heights of 50 decimetres are projected as 5 m so that the probes land on the
  // raised bands.
  const tagPOINT mid = v.Screen({160, 150}, int(v.projection.MetersToScreen(5)));
  const tagPOINT edge = v.Screen({160, 150 + 8}, int(v.projection.MetersToScreen(5)));
  const tagPOINT outer = v.Screen({160, 150 + 16}, int(v.projection.MetersToScreen(5)));
  EXPECT_EQ(v.Pixel(mid.x, mid.y), v.Device(0x0000FF));
  EXPECT_EQ(v.Pixel(edge.x, edge.y), v.Device(0xFF0000));
  EXPECT_EQ(v.Pixel(outer.x, outer.y), v.Device(0x00FF00));
}

TEST(SceneStage2, PlanesReachingPastTheRowLimitsAreNotDrawn) {
  TiltedSceneView v(10, 0, 200);  // a low pitch: near plane points fall far below the screen
  const tagPOINT line[] = {{100, 150}, {220, 150}};
  tagPOINT longLine[] = {{100, 150}, {100, 150}};
  // The far end moves 10 units at a time until its screen row passes 10020 or it no longer
  // projects. The 20 rows over 10000 leave room for the corner's offset from the centre line.
  for (tagPOINT s{0, 0}; v.lean()->PlaneToScreen(&longLine[1], &s) && s.y <= 10020;) longLine[1].y += 10;
  // This ordinary band is the control: it must still be painted, so an empty picture cannot pass
  // the test.
  v.scene.AddRoad(&v.projection, line, 2, nullptr, 0, 0x00FFFF, 0, 0, 6, false, VX_3D_OBJ_ROAD);
  v.scene.AddRoad(&v.projection, longLine, 2, nullptr, 0, 0xFF00FF, 0, 1, 6, false, VX_3D_OBJ_ROAD);
  ASSERT_EQ(v.scene.Planes().size(), 2u);
  // Corner 2 belongs to the far end of the band. If the loop had stopped early for lack of a
  // projection, the test would end here and not report a false success.
  ASSERT_GT(v.scene.Planes()[1].points[2].y, 10000);
  v.scene.DrawStage2(v.device.get(), &v.settings, &v.projection, nullptr);
  const tagPOINT on = v.Screen({160, 150});
  // This point lies on the long band, well inside the screen, so its staying 0 means that the
  // whole plane is skipped and not clipped to the visible rows.
  const tagPOINT below = v.Screen({100, 200});
  EXPECT_EQ(v.Pixel(on.x, on.y), v.Device(0x00FFFF));
  EXPECT_EQ(v.Pixel(below.x, below.y), 0);
}

TEST(SceneHouses, APictureAddsNothingInTheSolidAndTransparentModes) {
  for (bool transparent : {false, true}) {
    TiltedSceneView v;
    transparent ? v.scene.SetDrawTransparent() : v.scene.SetDrawSolid();
    const std::vector<tagPOINT> ring = TiltedSceneView::Square(120, 140, 40);
    VX_SIMPLE_POLYGON_DRAW_PARAMS p;
    p.count = int32_t(ring.size());
    p.points = ring.data();
    // The last argument is the picture, here number 3. The refusal must come before anything is
    // stored, which the checks on records, objects and vertices confirm.
    EXPECT_EQ(v.scene.AddObject(&v.projection, &p, 12, 3), nullptr);
    EXPECT_EQ(v.scene.AddSimpleObject(&v.projection, ring.data(), 5, 1, 30, 3), nullptr);
    EXPECT_TRUE(v.scene.HousePlanes().empty());
    EXPECT_TRUE(v.scene.Objects().empty());
    EXPECT_EQ(v.scene.UsedVertices(), 0);
    // The same ring is accepted with 0xFFFFFFFF, the value for no picture, so the refusals above
    // are due to the picture and not to the points.
    EXPECT_NE(v.scene.AddObject(&v.projection, &p, 12, 0xFFFFFFFFu), nullptr);
  }
}

// The walls a house shows: the outer ring its front faces, a courtyard its
// back faces, each shaded by the light as the projection gives it.
TEST(SceneHouses, WallsByFacingAndLight) {
  TiltedSceneView v(55, 30);
  v.scene.SetDrawSolid();
  const std::vector<tagPOINT> outer = TiltedSceneView::Square(100, 120, 80);
  const std::vector<tagPOINT> yard = {{120, 140}, {120, 180}, {160, 180}, {160, 140}, {120, 140}};
  std::vector<tagPOINT> all = outer;
  all.insert(all.end(), yard.begin(), yard.end());
  const uint32_t sizes[] = {5, 5};
  const VX_3D_SIMPLE_POLYGON_DRAW_PARAMS house{0x406080, 2, all.data(), sizes};
  v.settings.buildingHeight = 15;
  v.scene.AddHouse(&v.set, &house, 0, nullptr, -1);
  ASSERT_EQ(v.scene.Objects().size(), 1u);
  EXPECT_TRUE(v.scene.IsHaveHouses());
  const c3DObject& o = v.scene.Objects()[0];
  EXPECT_EQ(o.roofCount, 2);
  // The reference: every edge, its view and light from the projection.
  std::vector<uint32_t> expected;
  // Each ring has five points with the last repeating the first, so ring c starts at 5 * c and has
  // four edges.
  for (int c = 0; c < 2; ++c) {
    const tagPOINT* ring = all.data() + 5 * c;
    for (int i = 0; i < 4; ++i) {
      double view = 0, light = 0;
      ASSERT_TRUE(v.lean()->ScalarViewLight(&ring[i], &ring[i + 1], &view, &light));
      // A ring given in the other direction turns every edge's normal round, so both signs are
      // flipped; after that a sign means the same for any point order.
      if (IsContourReversed(ring, 5)) view = -view, light = -light;
      // Edges seen exactly side-on (view 0) are kept in both rings. The light becomes a whole step
      // for the colour: 0.5 gives -25, which turns 0x406080 into 0x274767.
      if (c == 0 ? view >= 0 : view <= 0) expected.push_back(ApplyLight(0x406080, int(std::trunc(light * -50.0))));
    }
  }
  ASSERT_EQ(o.wallCount, int(expected.size()));
  // The bounds keep the check meaningful: of the eight edges some must be hidden and some shown,
  // so a reference that kept none or all of them would fail too.
  EXPECT_GE(o.wallCount, 2);
  EXPECT_LE(o.wallCount, 6);
  for (int i = 0; i < o.wallCount; ++i) {
    const cHousePlane& w = v.scene.HousePlanes()[size_t(o.firstWall + i)];
    EXPECT_EQ(w.type, VX_3D_OBJ_WALL);
    EXPECT_EQ(w.colour, expected[size_t(i)]) << i;
    // Ground corners first, then the roof corners above them.
    const tagPOINT* q = v.scene.Vertices() + w.vertexIndex;
    // Screen rows grow downwards, so a roof corner has the smaller y. Corner 2 stands over 1 and
    // corner 3 over 0.
    EXPECT_LT(q[2].y, q[1].y);
    EXPECT_LT(q[3].y, q[0].y);
  }
}

TEST(SceneHouses, TextureModeWithOpaqueWallsSortsFarthestFirst) {
  // Transparency changes the order only in the transparent texture mode: 255 sorts farthest first
  // and 2 does not, while the other three modes sort farthest first even with 2.
  struct Case {
    void (VxDraw3DScene::*mode)();
    uint8_t transparency;
    bool farthestFirst;
  } cases[] = {{&VxDraw3DScene::SetDrawTextureTransparent, 255, true},
               {&VxDraw3DScene::SetDrawTextureTransparent, 2, false},
               {&VxDraw3DScene::SetDrawTexture, 2, true},
               {&VxDraw3DScene::SetDrawSolid, 2, true},
               {&VxDraw3DScene::SetDrawTransparent, 2, true}};
  for (const Case& c : cases) {
    TiltedSceneView v;
    (v.scene.*c.mode)();
    v.scene.SetHouseTransparency(c.transparency);
    // The houses are added near, far, middle, so neither order can come out without a sort.
    v.AddHouse(TiltedSceneView::Square(140, 150, 20), 0x808080, 10, 1);  // near
    v.AddHouse(TiltedSceneView::Square(140, 60, 20), 0x808080, 10, 2);   // far
    v.AddHouse(TiltedSceneView::Square(140, 110, 20), 0x808080, 10, 3);
    ASSERT_EQ(v.scene.Objects().size(), 3u);
    // Drawing sorts the scene's object list in place, which is why the order can be read back from
    // it afterwards.
    v.scene.DrawStage1(v.device.get(), &v.settings, &v.projection, nullptr);
    const auto& o = v.scene.Objects();
    for (size_t i = 1; i < o.size(); ++i)
      EXPECT_EQ(o[i - 1].depthKey > o[i].depthKey, c.farthestFirst) << int(c.transparency) << ' ' << i;
  }
}

// Planes of more than four points and house faces take their points from
// one buffer: a house added after a large custom object or roof never
// overwrites their points.
TEST(SceneVertices, HousesLeaveTheLargePlanesPointsAlone) {
  TiltedSceneView v;
  v.scene.SetDrawSolid();
  const tagPOINT hexagon[] = {{100, 150}, {120, 140}, {140, 150}, {140, 170}, {120, 180}, {100, 170}};
  v.scene.AddCustomObject(&v.projection, hexagon, 6, nullptr, 0, 0x0000FF, 0, 0, nullptr, false);
  v.scene.AddRoof(&v.projection, hexagon, 6, 0x00FF00, 20, 0xFFFFFFFFu);
  for (int k = 0; k < 4; ++k) v.AddHouse(TiltedSceneView::Square(160 + 10 * k, 100, 8), 0x808080, 10);
  // The second hexagon comes after the houses, so the buffer is tested both ways: houses following
  // large planes, and a large plane following houses.
  v.scene.AddCustomObject(&v.projection, hexagon, 6, nullptr, 0, 0x0000FF, 0, 0, nullptr, false);
  ASSERT_EQ(v.scene.Planes().size(), 3u);
  ASSERT_EQ(v.scene.Objects().size(), 4u);
  // The planes in order are custom, roof, custom. Only the roof is raised, by 20; a custom object
  // without heights lies on the ground.
  const int lifts[] = {0, 20, 0};
  for (size_t p = 0; p < 3; ++p) {
    const c3DPlane& plane = v.scene.Planes()[p];
    // kInline marks a plane that carries its own points. Six points do not fit there, so the plane
    // must refer to the shared buffer, or the test would not touch it at all.
    ASSERT_NE(plane.vertexIndex, c3DPlane::kInline);
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(Same(v.scene.PlanePoints(plane)[i], v.Screen(hexagon[i], lifts[p]))) << p << i;
  }
  // And the houses' own roofs are where their footprints project.
  const c3DObject& house = v.scene.Objects()[0];
  const cHousePlane& roof = v.scene.HousePlanes()[size_t(house.firstRoof)];
  const tagPOINT corner = v.Screen({160, 100}, int(v.projection.MetersToScreen(10)));
  EXPECT_TRUE(Same(v.scene.Vertices()[roof.vertexIndex], corner));
}

TEST(SceneErase, EraseObjectsRemovesOnlyTheMaskedTypes) {
  TiltedSceneView v;
  const tagPOINT line[] = {{100, 150}, {200, 150}};
  const tagPOINT tri[] = {{100, 150}, {150, 150}, {120, 180}};
  const tagPOINT wall[] = {{120, 180}, {150, 180}, {150, 150}};
  // The colours 1 to 6 serve as names for the planes, in order of addition, so that the survivors
  // can be told apart below.
  v.scene.AddRoad(&v.projection, line, 2, nullptr, 0, 1, 0, 5, 4, false, VX_3D_OBJ_ROUTE);
  v.scene.AddRoof(&v.projection, tri, 3, 2, 20, 0xFFFFFFFFu);
  v.scene.AddRoad(&v.projection, line, 2, nullptr, 0, 3, 0, 1, 4, false, VX_3D_OBJ_ROAD);
  v.scene.AddWalls(&v.projection, wall, 3, 4, 20, false);
  v.scene.AddCustomObject(&v.projection, tri, 3, nullptr, 0, 5, 0, 0, nullptr, false);
  v.scene.AddRoad(&v.projection, line, 2, nullptr, 0, 6, 0, 2, 4, false, VX_3D_OBJ_ROAD);
  // A loose roof and loose walls are enough to count as houses; no house object has been added
  // here.
  EXPECT_TRUE(v.scene.IsHaveHouses());
  v.scene.EraseObjects(VX_3D_OBJ_WALL | VX_3D_OBJ_ROOF);
  std::vector<std::pair<int, uint32_t>> left;
  // The mask keeps the low byte, which holds the plane's number, and leaves out the flag stored
  // with the colour.
  for (const c3DPlane& p : v.scene.Planes()) left.emplace_back(p.type, p.colour & 0xFF);
  // The survivors come out grouped by type: both roads, then the route, then the custom object,
  // although the route was added first and road 6 last. Keeping the order of addition would give
  // 1, 3, 5, 6.
  const std::vector<std::pair<int, uint32_t>> expected = {
      {VX_3D_OBJ_ROAD, 3}, {VX_3D_OBJ_ROAD, 6}, {VX_3D_OBJ_ROUTE, 1}, {VX_3D_OBJ_CUSTOM, 5}};
  EXPECT_EQ(left, expected);
  v.scene.Clear();
  EXPECT_TRUE(v.scene.IsEmpty());
  EXPECT_FALSE(v.scene.IsHaveRoads());
  EXPECT_EQ(v.scene.GetHighestRoadPriority(), 0);
}

}  // namespace
