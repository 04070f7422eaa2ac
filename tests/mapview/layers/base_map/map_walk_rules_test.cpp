// The rules of the map layer's frame: the road width factor by scale, the
// filter set by detail and scale, the line-suppression flag with its
// hysteresis, the building values of an area, which lines a raised view
// leaves out, and road widths in pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/scene3d/view_settings.h"
#include "mapview/layers/base_map/draw_map.h"

namespace {

TEST(RoadWidthFactor, FollowsTheScaleTableWithItsDefaults) {
  const VX_MAP_TUNABLES t;
  struct Case {
    double scale, factor;
  } cases[] = {
      {500000, 0.5},  {300000, 1.0},  {3000, 1.5},   {30000, 1.0},    // the four ends
      {400000, 0.75}, {16500, 1.25},  {100000, 1.0}, {1000, 1.5},    // between and beyond
      {2000000, 0.5}, {500001, 0.5},  {2999, 1.5},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(t.RoadWidthFactor(c.scale), c.factor) << c.scale;
}

TEST(FilterSet, ByDetailLevelDetailCodeAndScale) {
  VX_MAP_TUNABLES t;
  t.roughSoft.LineBox = 11, t.roughStrong.LineBox = 12, t.detailedSoft.LineBox = 13;
  t.detailedStrong.LineBox = 14;
  struct Case {
    int level, code;
    double scale, lineBox;
  } cases[] = {
      {0, 0, 20000, 12}, {1, 0, 20001, 11}, {1, 2, 100, 12},                     // rough at levels 0 and 1
      {2, 2, 20000, 1},  {3, 4, 20000, 1},  {3, 2, 20001, 14}, {2, 4, 90000, 14},  // unit set for codes 2 and 4
      {3, 0, 20000, 14}, {2, 1, 20001, 13}, {3, 3, 5000, 14},
  };
  for (const Case& c : cases)
    EXPECT_EQ(t.FilterSet(c.level, c.code, c.scale).LineBox, c.lineBox) << c.level << " " << c.code << " " << c.scale;
  const VX_FILTER_METRIC_PARAMS& unit = t.FilterSet(3, 2, 1);
  EXPECT_EQ(unit.AreaBox, 1);
  EXPECT_EQ(unit.GapBuild, 1);
  EXPECT_EQ(unit.Gap, 1);
}

VX_VIEW_SETTINGS Raised(uint32_t scale, int following = 1) {
  VX_VIEW_SETTINGS s;
  s.tilted = 1, s.perspective1 = 1, s.detailLevel = VX_DRAW_FULL, s.followingCar = following;
  s.effectiveScale = scale;
  s.min3dBuildingScale = 10000, s.max3dBuildingScale = 30000;
  return s;
}

TEST(LineSuppression, KeepsItsValueBetweenTheBuildingScales) {
  int state = 0;
  EXPECT_EQ(VxLineSuppression(Raised(20000), &state), 0);  // the first frame between keeps 0
  EXPECT_EQ(VxLineSuppression(Raised(10000), &state), 1);  // at the smallest scale
  EXPECT_EQ(VxLineSuppression(Raised(20000), &state), 1);
  EXPECT_EQ(VxLineSuppression(Raised(30000), &state), 1);  // the largest scale is still between
  EXPECT_EQ(VxLineSuppression(Raised(30001), &state), 0);
  EXPECT_EQ(VxLineSuppression(Raised(20000), &state), 0);
  EXPECT_EQ(VxLineSuppression(Raised(90000, 0), &state), 1);  // not following the car
  EXPECT_EQ(VxLineSuppression(Raised(20000), &state), 1);
}

TEST(LineSuppression, NeedsATiltedDetailedViewWithPerspectiveOne) {
  int state = 1;
  VX_VIEW_SETTINGS s = Raised(5000);
  s.tilted = 0;
  EXPECT_EQ(VxLineSuppression(s, &state), 0);
  s = Raised(5000), s.perspective1 = 0;
  EXPECT_EQ(VxLineSuppression(s, &state), 0);
  s = Raised(5000), s.detailLevel = VX_DRAW_FAST;
  EXPECT_EQ(VxLineSuppression(s, &state), 0);
  // A frame that fails a precondition leaves the remembered value alone.
  EXPECT_EQ(VxLineSuppression(Raised(20000), &state), 1);
}

// A counted text as the cells hand it: its length first.
struct Counted {
  explicit Counted(const std::u16string& s) : units(1, char16_t(s.size())) { units += s; }
  std::u16string units;
};

TEST(BuildingValues, LevelsAndTheHouseFlag) {
  struct Case {
    const char* name;
    std::vector<int> levels;       // 17516 values, in order
    const char16_t* house;         // 17522, null: none
    uint32_t height;
    int32_t flag;
  } cases[] = {
      {"defaults", {}, nullptr, 15, 1},  {"levels", {4}, nullptr, 12, 1},  {"last levels", {2, 7}, nullptr, 21, 1},
      {"A", {}, u"A", 15, 1},            {"AB", {}, u"AB", 15, 0},        {"empty", {}, u"", 15, 1},
      {"zero levels", {0}, u"A", 0, 1},
  };
  for (const Case& c : cases) {
    std::vector<VX_ATTRIBUTE> attrs;
    for (int l : c.levels) attrs.push_back({17516, {VX_ATTR_INT, {l}}});
    Counted text(c.house ? c.house : u"");
    if (c.house) {
      VX_ATTRIBUTE a{17522, {}};
      a.value.type = VX_ATTR_COUNTED;
      a.value.v.s = text.units.c_str();
      attrs.push_back(a);
    }
    VX_ATTRIBUTE other{1, {VX_ATTR_INT, {9}}};
    attrs.push_back(other);
    uint32_t height = 99;
    int32_t flag = 99;
    VxBuildingValues(attrs.data(), unsigned(attrs.size()), &height, &flag);
    EXPECT_EQ(height, c.height) << c.name;
    EXPECT_EQ(flag, c.flag) << c.name;
  }
}

TEST(BuildingValues, LevelsOfAnotherTypeAreNotTaken) {
  VX_ATTRIBUTE a{17516, {}};
  a.value.type = VX_ATTR_REAL;
  a.value.v.d = 8.0;
  uint32_t height = 0;
  int32_t flag = 0;
  VxBuildingValues(&a, 1, &height, &flag);
  EXPECT_EQ(height, 15u);
}

TEST(IsNeedDrawLine, OnlyARaisedDetailedViewLeavesLinesOfRaisedCells) {
  struct Case {
    int tilted, level, flag;
    unsigned areaHeight;
    int need;
  } cases[] = {
      {1, 3, 1, 0, 1}, {1, 3, 1, 1, 0}, {1, 2, 1, 7, 0}, {1, 1, 1, 1, 1},
      {1, 0, 1, 1, 1}, {0, 3, 1, 1, 1}, {1, 3, 0, 1, 1},
  };
  for (const Case& c : cases) {
    VX_VIEW_SETTINGS s;
    s.tilted = c.tilted;
    s.detailLevel = VX_DRAW_DETAILES(c.level);
    EXPECT_EQ(VxDrawMap::IsNeedDrawLine(&s, c.flag, c.areaHeight), c.need)
        << c.tilted << " " << c.level << " " << c.flag << " " << c.areaHeight;
  }
}

TEST(RoadWidth, AClassWithoutRecordCountsSixtyUnits) {
  VxDrawMap map(nullptr, nullptr, nullptr);
  VX_VIEW_SETTINGS s;
  s.roadPixelUnit = 0.25;
  s.roadWidthFactor = 1.5;
  EXPECT_EQ(map.GetRoadWidthPics(7, nullptr, &s), 22u);  // 60 x 0.25 x 1.5 = 22.5, truncated
  EXPECT_EQ(map.GetDirectLineWidthPics(nullptr, &s), 22u);
  int texture = 5;
  map.GetRoadWidthPics(7, nullptr, &s, &texture);
  EXPECT_EQ(texture, 5);  // no record: the handle is left
}

}  // namespace
