// The road-class and map-element tables of the map layer: which variants
// make rows, the colours of a road row, the rows between classes, building
// once, and a missing dictionary or presentation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <iomanip>
#include <sstream>
#include <string>

#include "../hls_reference.h"
#include "../layer_fixtures.h"
#include "mapview/layers/base_map/draw_map.h"
#include "mapview/view/road_class_view_params.h"
#include "resources/presentation.h"
#include "support/alloc_sweep.h"

namespace {

using vxtest::Pixel555;
using vxtest::ReferenceNightColour;

// The catalogue's line triple.
unsigned LineNight(unsigned day) { return ReferenceNightColour(day, 0.25, -0.3, 0.8); }

// Works channel by channel and cuts the fraction off, leaving the high byte 0. For a black
// foreground over 0x332211 the channels are 3.4, 6.8 and 10.2, which gives 0x0A0603.
unsigned Blend(unsigned fore, unsigned back) {
  unsigned out = 0;
  for (int shift = 0; shift < 24; shift += 8)
    out |= static_cast<unsigned>(0.8 * (fore >> shift & 0xFF) + 0.2 * (back >> shift & 0xFF)) << shift;
  return out;
}

// A null text becomes a readable marker, so a row without a texture name fails its comparison
// instead of building a string from null.
std::u16string Text(const vxchar* s) { return s ? std::u16string(s) : std::u16string(u"(null)"); }

// Each test gets its own map with both tables unbuilt. pack_ has to stay declared before map_:
// members are initialised in that order, and map_ takes the pack's pointer in its initialiser.
class Tables : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(pack_.ok()); }
  vxtest::PackResources pack_{VX_TABLES_PACK};
  vxtest::Viewport vp_;
  VxDrawMap map_{nullptr, pack_.get(), nullptr};
  VxRoadClassViewParams view_;
};

TEST_F(Tables, OnlyVariantsWithAClassUpTo31MakeRoadRows) {
  map_.PrepareRoadClsTbl(vp_.get(), u"Styles", &view_);
  // The table is indexed by class, so its length is the highest accepted class plus one, 31 + 1,
  // however few variants made a row.
  ASSERT_EQ(view_.count, 32u);
  EXPECT_EQ(view_.rows, map_.GetRoadLineInfo(0));
  struct Row {
    unsigned cls;
    unsigned width;  // 0: a zero-filled row
  };
  const Row rows[] = {
      {0, 0},    {1, 0},   {2, 20},   {3, 0},
      {5, 51},   // "5 roads": the leading integer; the last element fills the row
      {7, 0},    // an integer parameter before "AttrCond" ends the search
      {9, 90},   // a text parameter before it is passed over; the text element is no line
      {12, 120}, // "AttrCondition" starts with "AttrCond"
      {30, 0},   {31, 31},
  };
  for (const Row& r : rows) {
    const VX_LINE_DRAW_PARAMS* row = map_.GetRoadLineInfo(r.cls);
    ASSERT_NE(row, nullptr) << r.cls;
    EXPECT_EQ(row->width, r.width) << r.cls;
    // A filled row is told from a gap by its kind, 3 against 0.
    EXPECT_EQ(row->kind, r.width ? 3u : 0u) << r.cls;
  }
  EXPECT_EQ(map_.GetRoadLineInfo(32), nullptr) << "class 32, -1 and the variant without a class add nothing";
  // The default is the last row, that of the highest class, and not a record of its own.
  EXPECT_EQ(map_.GetDefRoadLineInfo(), map_.GetRoadLineInfo(31));
  const VX_LINE_DRAW_PARAMS* zero = map_.GetRoadLineInfo(3);
  // The fields are joined by OR, so a single stray bit in one of them fails the check.
  EXPECT_EQ(zero->colorFor | zero->colorBkg | zero->colorForNight | zero->deviceColors[0], 0u);
}

TEST_F(Tables, RoadColoursAreMaskedDerivedAndBlended) {
  map_.PrepareRoadClsTbl(vp_.get(), u"Styles", &view_);
  struct Colours {
    unsigned cls, fore, back, foreNight, backNight;
  };
  // The three classes differ in where the night colours come from: from the style itself, from the
  // day colours, or from day colours that had to be masked first.
  const Colours cases[] = {
      // Both night colours given: kept, the high byte of 0x1A0B0C0 masked off.
      {2, 0x302010, 0x605040, 0xC0B0A0, 0x0F0E0D},
      // Night colours left 0: derived from the day colours with the line triple.
      {5, 0x0080FF, 0xFF8000, LineNight(0x0080FF), LineNight(0xFF8000)},
      // A day colour above 24 bits is masked before its night colour is derived.
      {31, 0x000000, 0x332211, LineNight(0x000000), LineNight(0x332211)},
  };
  for (const Colours& c : cases) {
    const VX_LINE_DRAW_PARAMS* row = map_.GetRoadLineInfo(c.cls);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->colorFor, c.fore) << c.cls;
    EXPECT_EQ(row->colorBkg, c.back) << c.cls;
    EXPECT_EQ(row->colorForNight, c.foreNight) << c.cls;
    EXPECT_EQ(row->colorBkgNight, c.backNight) << c.cls;
    EXPECT_EQ(row->blendColor, Blend(c.fore, c.back)) << c.cls;
    // The device colours hold background, foreground and blend for the day, then the same three
    // for the night. The night blend is mixed from the two night colours; it is not the day blend
    // turned to night.
    const unsigned device[6] = {c.back, c.fore, Blend(c.fore, c.back), c.backNight, c.foreNight,
                                Blend(c.foreNight, c.backNight)};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(row->deviceColors[i], Pixel555(device[i])) << c.cls << " colour " << i;
  }
  const VX_LINE_DRAW_PARAMS* two = map_.GetRoadLineInfo(2);
  EXPECT_EQ(two->drawPrior, 4u);
  EXPECT_EQ(Text(two->texture), u"road2.bmp");
  // -1 marks a texture that is named but not loaded yet; building the table loads nothing.
  EXPECT_EQ(two->handles[0], -1);
}

TEST_F(Tables, BlendsTruncateEachChannel) {
  map_.PrepareRoadClsTbl(vp_.get(), u"Styles", &view_);
  // 0.8 x 0x10 + 0.2 x 0x40 = 25.6, 0.8 x 0x20 + 0.2 x 0x50 = 41.6, 0.8 x 0x30 + 0.2 x 0x60 = 57.6:
  // rounding would give 0x3A2A1A.
  EXPECT_EQ(map_.GetRoadLineInfo(2)->blendColor, 0x392919u);
}

TEST_F(Tables, ASecondBuildChangesNothing) {
  map_.PrepareRoadClsTbl(vp_.get(), u"Styles", &view_);
  map_.PrepareMapElementsTbl(vp_.get(), u"Styles");
  VX_LINE_DRAW_PARAMS* first = map_.GetRoadLineInfo(0);
  // A rebuild would put -1 back here, so the 17 shows whether the second call left the rows alone.
  first[2].handles[0] = 17;  // as the view does once it has loaded the texture
  // The rows are copied as raw bytes, which covers every field, pointers included. A copy is
  // needed because the second call hands out the same memory.
  std::string roads(reinterpret_cast<const char*>(first), sizeof(VX_LINE_DRAW_PARAMS) * view_.count);
  void* element = map_.GetMapElementInfo(4);
  // A fresh view shows that a call which builds nothing still has to hand over the count and the
  // rows.
  VxRoadClassViewParams again;
  map_.PrepareRoadClsTbl(vp_.get(), u"Styles", &again);
  map_.PrepareMapElementsTbl(vp_.get(), u"Styles");
  EXPECT_EQ(again.count, 32u);
  // The address must not change either, since a view filled by the first call still points at
  // these rows.
  EXPECT_EQ(again.rows, first);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(again.rows), sizeof(VX_LINE_DRAW_PARAMS) * 32), roads);
  EXPECT_EQ(map_.GetMapElementInfo(4), element);
}

TEST_F(Tables, MapElementsAreTheAreaRecordsByClass) {
  map_.PrepareMapElementsTbl(vp_.get(), u"Styles");
  // Element rows come back as void pointers; the cast relies on the table holding area records.
  const auto* one = static_cast<const VX_PRES_AREA_PARAMS*>(map_.GetMapElementInfo(1));
  const auto* four = static_cast<const VX_PRES_AREA_PARAMS*>(map_.GetMapElementInfo(4));
  ASSERT_NE(one, nullptr);
  ASSERT_NE(four, nullptr);
  EXPECT_EQ(Text(one->texture), u"wall_low.bmp");
  EXPECT_EQ(one->color, 0x808080u);
  EXPECT_EQ(Text(four->texture), u"water.bmp");
  EXPECT_EQ(Text(four->textureMip), u"water_mip.bmp");
  EXPECT_EQ(map_.GetMapElementInfo(5), nullptr) << "class 32 and a line element add nothing";
  EXPECT_EQ(map_.GetDefMapElementInfo(), four);
  // The 1 is a value no row here has, so it shows whether the call wrote the colour.
  unsigned long colour = 1;
  EXPECT_EQ(map_.GetMapElementTexture(VX_MAP_ELEMENTS(4), &colour), -1) << "not loaded yet";
  EXPECT_EQ(colour, 0xFF0000u);
  EXPECT_EQ(map_.GetMapElementMipTexture(VX_MAP_ELEMENTS(4)), -1);
  // Class 0 lies inside the table but has no element, so its handle is the 0 of the empty row and
  // not the -1 of a texture still to load. The colour pointer may be null.
  EXPECT_EQ(map_.GetMapElementTexture(VX_MAP_ELEMENTS(0), nullptr), 0) << "a zero-filled row";
  colour = 1;
  EXPECT_EQ(map_.GetMapElementTexture(VX_MAP_ELEMENTS(6), &colour), -1);
  // Class 6 is past the end of the table: the handle is -1 and the caller's colour keeps its
  // value.
  EXPECT_EQ(colour, 1u);
  EXPECT_EQ(map_.GetMapElementMipTexture(VX_MAP_ELEMENTS(6)), -1);
}

TEST_F(Tables, AMissingDictionaryOrPresentationLeavesBothEmptyUntilOneIsFound) {
  for (const char16_t* name : {u"Nothing", u"NoPresentation"}) {
    // A stale count goes in, so the zero below proves that a failed build resets the view.
    view_.count = 9;
    map_.PrepareRoadClsTbl(vp_.get(), name, &view_);
    map_.PrepareMapElementsTbl(vp_.get(), name);
    EXPECT_EQ(view_.count, 0u);
    EXPECT_EQ(view_.rows, nullptr);
    EXPECT_EQ(map_.GetRoadLineInfo(0), nullptr);
    EXPECT_EQ(map_.GetDefRoadLineInfo(), nullptr);
    EXPECT_EQ(map_.GetMapElementInfo(0), nullptr);
    EXPECT_EQ(map_.GetDefMapElementInfo(), nullptr);
    EXPECT_EQ(map_.GetMapElementTexture(VX_MAP_ELEMENTS(1), nullptr), -1);
  }
  // The same map is used again: a failed lookup must not mark the tables as built, or this call
  // would leave them empty.
  map_.PrepareRoadClsTbl(vp_.get(), u"Styles", &view_);
  map_.PrepareMapElementsTbl(vp_.get(), u"Styles");
  EXPECT_EQ(view_.count, 32u);
  EXPECT_NE(map_.GetDefMapElementInfo(), nullptr);
}

TEST(TablesWithoutResources, StayEmpty) {
  VxDrawMap map(nullptr, nullptr, nullptr);
  VxRoadClassViewParams view;
  // The viewport is null as well, so the calls must end with empty tables without needing a
  // device.
  map.PrepareRoadClsTbl(nullptr, u"Styles", &view);
  map.PrepareMapElementsTbl(nullptr, u"Styles");
  EXPECT_EQ(view.count, 0u);
  EXPECT_EQ(map.GetDefRoadLineInfo(), nullptr);
  EXPECT_EQ(map.GetDefMapElementInfo(), nullptr);
}

// Running out of memory anywhere in a build leaves a table empty, never
// half built, and the next call builds it.
TEST_F(Tables, AFailedAllocationLeavesATableEmptyForTheNextCall) {
  VxPresentation* pres = nullptr;
  ASSERT_EQ(pack_.get()->GetPresentation(u"Styles", u"", &pres), 1);
  std::unique_ptr<VxDrawMap> map;
  const vxtest::SweepResult sweep = vxtest::AllocSweep(
      [&] {
        pres->ResetCache();  // so that every run compiles the records again
        // A new map for every run is needed because a table that is already built is not built
        // again, and the run would then allocate nothing for it.
        map.reset(new VxDrawMap(nullptr, pack_.get(), nullptr));
      },
      [&] {
        map->PrepareRoadClsTbl(vp_.get(), u"Styles", &view_);
        map->PrepareMapElementsTbl(vp_.get(), u"Styles");
      },
      [&](const vxtest::SweepRun& run) {
        // The failure has to be absorbed inside the two calls; no exception may reach the caller.
        EXPECT_FALSE(run.threw_bad_alloc) << run.n;
        // Nothing between 0 and 32 is allowed, as a shorter count would mean that a partly filled
        // table was published.
        EXPECT_TRUE(view_.count == 0 || view_.count == 32) << run.n;
        if (view_.count) { EXPECT_EQ(map->GetRoadLineInfo(5)->width, 51u) << run.n; }
        // The two tables are judged apart, because one may have failed while the other was
        // completed.
        const bool elements = map->GetDefMapElementInfo() != nullptr;
        if (elements) { EXPECT_EQ(map->GetDefMapElementInfo(), map->GetMapElementInfo(4)) << run.n; }
        // The repeat goes to the same map, so it starts from whatever the failed run left behind.
        map->PrepareRoadClsTbl(vp_.get(), u"Styles", &view_);
        map->PrepareMapElementsTbl(vp_.get(), u"Styles");
        EXPECT_EQ(view_.count, 32u) << run.n;
        EXPECT_NE(map->GetMapElementInfo(4), nullptr) << run.n;
      });
  // Without this the test could pass with no allocation ever failing during a build.
  EXPECT_GT(sweep.failing_runs, 1u);
}

// The sample pack under the view's dictionary name: every road class and
// map element of its style objects, as the sources list them.
TEST(SamplePackTables, ReadBackWhatTheSourcesSay) {
  vxtest::PackResources pack(VX_SAMPLE_PACK);
  ASSERT_TRUE(pack.ok());
  vxtest::Viewport vp;
  VxDrawMap map(nullptr, pack.get(), nullptr);
  VxRoadClassViewParams view;
  map.PrepareRoadClsTbl(vp.get(), u"VXMap", &view);
  map.PrepareMapElementsTbl(vp.get(), u"VXMap");
  std::ifstream listed(VX_STYLE_CLASSES);
  ASSERT_TRUE(listed.good());
  unsigned roads = 0, elements = 0, lastRoad = 0, lastElement = 0;
  // A line holds the kind, the class and then the values. Base 0 is set only after the class has
  // been read, so the class is decimal while the values may carry a 0x prefix.
  for (std::string line; std::getline(listed, line);) {
    std::istringstream in(line);
    std::string kind;
    unsigned cls = 0;
    in >> kind >> cls >> std::setbase(0);
    // Every kind other than "road" is taken as a map element with a single colour.
    if (kind == "road") {
      unsigned width, fore, back, foreNight, backNight, prior;
      in >> width >> fore >> back >> foreNight >> backNight >> prior;
      const VX_LINE_DRAW_PARAMS* row = map.GetRoadLineInfo(cls);
      ASSERT_NE(row, nullptr) << line;
      EXPECT_EQ(row->width, width) << line;
      EXPECT_EQ(row->colorFor, fore) << line;
      EXPECT_EQ(row->colorBkg, back) << line;
      EXPECT_EQ(row->colorForNight, foreNight) << line;
      EXPECT_EQ(row->colorBkgNight, backNight) << line;
      EXPECT_EQ(row->drawPrior, prior) << line;
      ++roads;
      lastRoad = std::max(lastRoad, cls);
    } else {
      unsigned long want = 0, colour = 0;
      in >> want;
      ASSERT_NE(map.GetMapElementInfo(cls), nullptr) << line;
      // The handle is -1 because no texture has been loaded, yet the colour is delivered all the
      // same.
      EXPECT_EQ(map.GetMapElementTexture(VX_MAP_ELEMENTS(cls), &colour), -1) << line;
      EXPECT_EQ(colour, want) << line;
      ++elements;
      lastElement = std::max(lastElement, cls);
    }
  }
  // An empty or shortened list would pass the loop unnoticed; these lower bounds catch that.
  EXPECT_GE(roads, 11u) << "every road kind, the route, the guide line and the default";
  EXPECT_GE(elements, 12u) << "every area kind and the default";
  // Holds for a list in any order, since lastRoad is the maximum and not the class read last.
  EXPECT_EQ(view.count, lastRoad + 1);
  EXPECT_EQ(map.GetDefRoadLineInfo(), map.GetRoadLineInfo(lastRoad));
  EXPECT_EQ(map.GetDefMapElementInfo(), map.GetMapElementInfo(lastElement));
}

}  // namespace
