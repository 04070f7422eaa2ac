// Maps written by our own map writer with block cells: every object comes
// back with its class, attributes and points; and the same extract written
// once with classic and once with block cells answers every query alike
// (objects, edges, attributes, frames, the objects of random frames).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "mapdata/cells/attribute_check.h"
#include "mapdata/cells/written_map.h"
#include "mapdata/expected_map.h"
#include "mapdata/cells/block_cell.h"
#include "mapdata/cells/classic_cell.h"
#include "mapdata/map_file/cells_collection.h"
#include "mapdata/resources/loaded_cells.h"

namespace {

// A block object is one sequence of part entries: the classic paths one
// after the other, flags 1 on the first edge of a line or ring, 2 on the others.
void checkBlockGeometry(CDataCellBcm& cell, const ExpectedObject& o) {
  uint32_t paths = 0;
  tagPOINT centre{0, 0};
  cFrame* frame = nullptr;
  int has3d = 0;
  const VX_OBJECT_LOCATION loc = cell.GetObjMetricInfo(o.index, &paths, &centre, &frame, &has3d);
  if (o.point) {
    ASSERT_EQ(loc, VX_LOCATION_POINT);
    EXPECT_EQ(centre.x, o.at.x);
    EXPECT_EQ(centre.y, o.at.y);
    return;
  }
  ASSERT_EQ(loc, o.kind == 2 ? VX_LOCATION_LINE : VX_LOCATION_AREA);
  EXPECT_EQ(paths, 1u);
  const cFrame of = *frame;
  uint32_t state = 0;
  ASSERT_EQ(cell.StartEdgesEnumeration(o.index, 0, nullptr, &state), 1);
  for (const auto& path : o.paths) {
    for (size_t e = 0; e < path.size(); ++e) {
      uint32_t edge = 0, flags = 0, count = 0;
      tagPOINT* pts = nullptr;
      cFrame f;
      ASSERT_EQ(cell.GetNextEdge(o.index, 0, &state, &edge, &flags, &f, &count, &pts), 1);
      EXPECT_EQ(flags & 0xF, e == 0 ? 1u : 2u);
      ASSERT_EQ(count, path[e].size());
      for (uint32_t i = 0; i < count; ++i) {
        ASSERT_EQ(pts[i].x, path[e][i].x) << "edge " << e << " point " << i;
        ASSERT_EQ(pts[i].y, path[e][i].y) << "edge " << e << " point " << i;
        EXPECT_TRUE(pts[i].x >= f.x1 && pts[i].x <= f.x2 && pts[i].y >= f.y1 && pts[i].y <= f.y2);
        EXPECT_TRUE(pts[i].x >= of.x1 && pts[i].x <= of.x2 && pts[i].y >= of.y1 && pts[i].y <= of.y2);
      }
    }
  }
  uint32_t edge, flags, count;
  tagPOINT* pts;
  cFrame f;
  EXPECT_EQ(cell.GetNextEdge(o.index, 0, &state, &edge, &flags, &f, &count, &pts), 0);
}

TEST(WrittenBlockMaps, PackedCellsAreStoredBlockCompressed) {
  OpenMap m;
  ASSERT_TRUE(m.open("village_packed"));
  VX_CELL_RECORD* rec = nullptr;
  ASSERT_EQ(m.map.GetCollectCellRecord(uint32_t(m.map.FindCell("D_00_00.blk")), &rec), 1);
  EXPECT_EQ(rec->flags & 1, 1u);
}

TEST(WrittenBlockMaps, FormatOneMapsMakeBlockCells) {
  OpenMap m;
  ASSERT_TRUE(m.open("karlsruhe_block"));
  VxDataCell* cell = VxNewDataCell(&m.map);
  ASSERT_NE(cell, nullptr);
  VX_BCM_FILE_HEADER* head = nullptr;
  EXPECT_EQ(cell->GetCellHead(&head), 1);
  EXPECT_TRUE(m.load(*cell, "D_00_00.blk"));
  delete cell;
  OpenMap classic;
  ASSERT_TRUE(classic.open("karlsruhe"));
  cell = VxNewDataCell(&classic.map);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->GetCellHead(&head), 0);
  delete cell;
}

class WrittenBlockMaps : public ::testing::TestWithParam<const char*> {};

TEST_P(WrittenBlockMaps, EveryObjectComesBack) {
  const std::string name = GetParam();
  const ExpectedMap want = readExpectations(mapPath(name + ".txt"));
  ASSERT_FALSE(want.cells.empty());
  OpenMap m;
  ASSERT_TRUE(m.open(name));
  uint32_t words = 0;
  const uint32_t* props = m.map.GetPropsPtr(&words);
  ASSERT_GT(words, 1u);
  EXPECT_EQ(props[1], 1u);
  for (const ExpectedCell& c : want.cells) {
    SCOPED_TRACE(c.name);
    CDataCellBcm cell;
    ASSERT_TRUE(m.load(cell, c.name));
    VX_CELL_METRIC_INFO* info = nullptr;
    cell.GetCellMetricInfo(&info);
    EXPECT_EQ(info->shift, c.shift);
    EXPECT_EQ(info->nodes16, c.sixteen ? 1u : 0u);
    EXPECT_EQ(info->objects, c.objects.size() + 1);
    for (const ExpectedObject& o : c.objects) {
      SCOPED_TRACE(testing::Message() << "object " << o.index);
      checkAttributes(cell, o);
      checkBlockGeometry(cell, o);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Maps, WrittenBlockMaps,
                         ::testing::Values("west_oakland_block", "karlsruhe_block", "village_block",
                                           "synthetic_block", "synthetic_lines_block", "synthetic_keyed_block",
                                           "karlsruhe_router", "village_packed"));

// The classic and the block answers of one object, compared.
void compareAttributes(VxDataCell& classic, uint32_t c, VxDataCell& block, uint32_t b) {
  cMemStruct ca(sizeof(VX_ATTRIBUTE), 16), ba(sizeof(VX_ATTRIBUTE), 16);
  uint16_t cc = 0, cn = 0, bc = 0, bn = 0;
  ASSERT_EQ(classic.GetAttributes(c, &cc, &cn, &ca), 1);
  ASSERT_EQ(block.GetAttributes(b, &bc, &bn, &ba), 1);
  EXPECT_EQ(bc, cc);
  ASSERT_EQ(bn, cn);
  const VX_ATTRIBUTE* x = reinterpret_cast<const VX_ATTRIBUTE*>(ca.getAll(nullptr));
  const VX_ATTRIBUTE* y = reinterpret_cast<const VX_ATTRIBUTE*>(ba.getAll(nullptr));
  for (uint16_t i = 0; i < cn; ++i) {
    EXPECT_EQ(y[i].code, x[i].code);
    ASSERT_EQ(y[i].value.type, x[i].value.type) << "attribute " << i;
    if (x[i].value.type == VX_ATTR_TEXT)
      EXPECT_EQ(std::u16string(y[i].value.v.s), std::u16string(x[i].value.v.s));
    else if (x[i].value.type == VX_ATTR_COUNTED)
      EXPECT_EQ(std::u16string(y[i].value.v.s, y[i].value.v.s[0] + 1u),
                std::u16string(x[i].value.v.s, x[i].value.v.s[0] + 1u));
    else if (x[i].value.type == VX_ATTR_REAL)
      EXPECT_EQ(y[i].value.v.d, x[i].value.v.d);
    else
      EXPECT_EQ(y[i].value.v.l, x[i].value.v.l);
  }
}

// A point as the block keeps it: in the cell's steps (the classic cell keeps
// its nodes as read outside 16-bit mode).
tagPOINT rounded(CDataCell& classic, tagPOINT p) {
  VX_CELL_METRIC_INFO* info = nullptr;
  classic.GetCellMetricInfo(&info);
  if (classic.IsSixteenBit()) return p;
  return tagPOINT{int32_t(uint32_t(p.x) & info->roundMask), int32_t(uint32_t(p.y) & info->roundMask)};
}

struct Summary {
  VX_OBJECT_LOCATION loc = VX_LOCATION_NONE;
  tagPOINT point{0, 0};
  cFrame frame;
};

Summary summary(VxDataCell& cell, uint32_t obj) {
  Summary s;
  uint32_t paths = 0;
  cFrame* f = nullptr;
  int has3d = 0;
  s.loc = cell.GetObjMetricInfo(obj, &paths, &s.point, &f, &has3d);
  if (s.loc != VX_LOCATION_POINT && f) s.frame = *f;
  return s;
}

void compareGeometry(CDataCell& classic, uint32_t c, CDataCellBcm& block, uint32_t b) {
  const Summary cs = summary(classic, c), bs = summary(block, b);
  ASSERT_NE(cs.loc, VX_LOCATION_NONE);
  ASSERT_EQ(bs.loc, cs.loc);
  if (cs.loc == VX_LOCATION_POINT) {
    const tagPOINT r = rounded(classic, cs.point);
    EXPECT_EQ(bs.point.x, r.x);
    EXPECT_EQ(bs.point.y, r.y);
    return;
  }
  EXPECT_EQ(bs.point.x, cs.point.x);
  EXPECT_EQ(bs.point.y, cs.point.y);
  uint32_t paths = 0, bstate = 0;
  classic.GetObjMetricInfo(c, &paths, nullptr, nullptr, nullptr);
  ASSERT_EQ(block.StartEdgesEnumeration(b, 0, nullptr, &bstate), 1);
  cFrame total(0x7FFFFFFF, 0x7FFFFFFF, vxlong(0x80000000u), vxlong(0x80000000u));
  for (uint32_t p = 0; p < paths; ++p) {
    uint32_t cstate = 0;
    ASSERT_EQ(classic.StartEdgesEnumeration(c, p, nullptr, &cstate), 1);
    uint32_t ce, cf = 0, cn;
    tagPOINT* cp;
    cFrame cfr;
    while (classic.GetNextEdge(c, p, &cstate, &ce, &cf, &cfr, &cn, &cp)) {
      const std::vector<tagPOINT> cpts(cp, cp + cn);
      uint32_t be = 0, bf = 0, bn = 0;
      tagPOINT* bp = nullptr;
      cFrame bfr;
      ASSERT_EQ(block.GetNextEdge(b, 0, &bstate, &be, &bf, &bfr, &bn, &bp), 1);
      EXPECT_EQ(be, ce);
      EXPECT_EQ(bf & VX_EDGE_REVERSED, cf & VX_EDGE_REVERSED);
      EXPECT_TRUE(bfr.x1 == cfr.x1 && bfr.y1 == cfr.y1 && bfr.x2 == cfr.x2 && bfr.y2 == cfr.y2);
      ASSERT_EQ(bn, cn);
      for (uint32_t i = 0; i < cn; ++i) {
        ASSERT_EQ(bp[i].x, cpts[i].x);
        ASSERT_EQ(bp[i].y, cpts[i].y);
      }
      total = cFrame(std::min(total.x1, cfr.x1), std::min(total.y1, cfr.y1), std::max(total.x2, cfr.x2),
                     std::max(total.y2, cfr.y2));
    }
  }
  uint32_t be, bf, bn;
  tagPOINT* bp;
  cFrame bfr;
  EXPECT_EQ(block.GetNextEdge(b, 0, &bstate, &be, &bf, &bfr, &bn, &bp), 0);
  // The block's object frame is the union of all its edges (the classic one
  // that of its first path).
  EXPECT_TRUE(bs.frame.x1 == total.x1 && bs.frame.y1 == total.y1 && bs.frame.x2 == total.x2 &&
              bs.frame.y2 == total.y2);
}

// What a frame enumeration must give, from the classic cell: the objects its
// scale filter passes whose frame (a point: strictly) meets the frame; from
// its plain walk or the walk through its grid.
std::set<uint32_t> reference(CDataCell& classic, const cFrame& F, uint32_t scale, bool grid = false) {
  std::set<uint32_t> out;
  classic.SetEnumScale(scale);
  classic.SetEnumFrame(&F);
  for (uint32_t obj; (obj = grid ? classic.GetNextObjectInFrame() : classic.GetNextObject()) != 0xFFFFFFFF;) {
    const Summary s = summary(classic, obj);
    if (s.loc == VX_LOCATION_POINT) {
      const tagPOINT p = rounded(classic, s.point);
      if (F.x1 < p.x && p.x < F.x2 && F.y1 < p.y && p.y < F.y2) out.insert(obj);
      continue;
    }
    // The classic summary gives the first path's frame; the outer ring
    // bounds the whole object.
    const cFrame& O = s.frame;
    if (s.loc != VX_LOCATION_NONE && O.x1 <= F.x2 && O.y1 <= F.y2 && F.x1 <= O.x2 && F.y1 <= O.y2) out.insert(obj);
  }
  return out;
}

// A walk of the frame with a least size is the walk without it less the
// shapes whose frame (as the cell gives it) is neither wider nor higher, in
// the same order; the next frame walks without it. Gives how many it passed
// over.
size_t expectLeastSizeWalk(VxDataCell& cell, const cFrame& F, uint32_t scale, int64_t least, bool inFrame) {
  std::vector<uint32_t> walks[3];
  for (int pass = 0; pass < 3; ++pass) {
    cell.SetEnumScale(scale);
    cell.SetEnumFrame(&F);
    if (pass == 1) cell.SetEnumLeastSize(least);
    for (uint32_t obj; (obj = inFrame ? cell.GetNextObjectInFrame() : cell.GetNextObject()) != 0xFFFFFFFF;)
      walks[pass].push_back(obj);
  }
  std::vector<uint32_t> expected;
  for (uint32_t obj : walks[0]) {
    tagPOINT key;
    cFrame* f = nullptr;
    const VX_OBJECT_LOCATION loc = cell.GetObjMetricInfo(obj, nullptr, &key, &f, nullptr);
    const bool shape = (loc == VX_LOCATION_LINE || loc == VX_LOCATION_AREA) && f;
    if (!shape || int64_t(f->x2) - f->x1 > least || int64_t(f->y2) - f->y1 > least) expected.push_back(obj);
  }
  EXPECT_EQ(walks[1], expected) << "least size " << least;
  EXPECT_EQ(walks[2], walks[0]);
  return walks[0].size() - walks[1].size();
}

class ClassicAndBlockTwins : public ::testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(ClassicAndBlockTwins, AnswerAlike) {
  const std::string classicName = GetParam().first, blockName = GetParam().second;
  const ExpectedMap want = readExpectations(mapPath(blockName + ".txt"));
  OpenMap cm, bm;
  ASSERT_TRUE(cm.open(classicName));
  ASSERT_TRUE(bm.open(blockName));
  std::mt19937 random(29);
  size_t passedOver = 0;
  for (const ExpectedCell& c : want.cells) {
    SCOPED_TRACE(c.name);
    std::string twin = c.name;
    twin.replace(twin.size() - 4, 4, ".cel");
    CDataCell classic;
    CDataCellBcm block;
    ASSERT_TRUE(cm.load(classic, twin));
    ASSERT_TRUE(bm.load(block, c.name));
    VX_CELL_METRIC_INFO *ci = nullptr, *bi = nullptr;
    classic.GetCellMetricInfo(&ci);
    block.GetCellMetricInfo(&bi);
    EXPECT_EQ(bi->objects, ci->objects);
    EXPECT_EQ(bi->edges, ci->edges);
    EXPECT_EQ(bi->originLon, ci->originLon);
    EXPECT_EQ(bi->originLat, ci->originLat);
    EXPECT_EQ(bi->stdLat, ci->stdLat);
    EXPECT_EQ(bi->scale, ci->scale);
    EXPECT_EQ(bi->unitsPerMetre, ci->unitsPerMetre);
    EXPECT_EQ(bi->unitsPerMm, ci->unitsPerMm);
    EXPECT_EQ(bi->originX, ci->originX);
    EXPECT_EQ(bi->originY, ci->originY);
    // A frame of height 0 (points of one latitude) is one unit high in the
    // block, whose strips divide by the height.
    const vxlong top = ci->frame.y2 == ci->frame.y1 ? ci->frame.y1 + 1 : ci->frame.y2;
    EXPECT_TRUE(bi->frame.x1 == ci->frame.x1 && bi->frame.y1 == ci->frame.y1 && bi->frame.x2 == ci->frame.x2 &&
                bi->frame.y2 == top);
    std::vector<uint32_t> toClassic(bi->objects, 0);
    for (const ExpectedObject& o : c.objects) {
      SCOPED_TRACE(testing::Message() << "block object " << o.index << ", classic " << o.source);
      toClassic[o.index] = o.source;
      compareAttributes(classic, o.source, block, o.index);
      compareGeometry(classic, o.source, block, o.index);
    }
    // Random frames from 1/100 of the cell to all of it, at scales inside
    // the cell's shown range.
    const cFrame& cf = ci->frame;
    const double w = double(cf.x2) - cf.x1 + 1, h = double(cf.y2) - cf.y1 + 1;
    const uint32_t scales[] = {bi->minShownScale, 10000, 20000, 40000, 50000, 1000000};
    for (int round = 0; round < 60; ++round) {
      const double part = round % 3 == 0 ? 0.1 : round % 3 == 1 ? 0.3 : 1.0;
      std::uniform_real_distribution<double> ux(cf.x1 - w * 0.1, cf.x2), uy(cf.y1 - h * 0.1, cf.y2);
      const int32_t x = int32_t(ux(random)), y = int32_t(uy(random));
      const cFrame F(x, y, int32_t(x + w * part), int32_t(y + h * part));
      const uint32_t scale = scales[round % 6];
      if (scale < bi->minShownScale || scale > bi->maxShownScale) continue;
      std::set<uint32_t> got;
      std::vector<uint32_t> walk, grid;
      block.SetEnumScale(scale);
      block.SetEnumFrame(&F);
      for (uint32_t obj; (obj = block.GetNextObject()) != 0xFFFFFFFF;) {
        ASSERT_LT(obj, toClassic.size());
        EXPECT_TRUE(got.insert(toClassic[obj]).second) << "object " << obj << " twice";
        walk.push_back(obj);
      }
      const std::set<uint32_t> expected = reference(classic, F, scale);
      EXPECT_EQ(got, expected) << "frame " << F.x1 << " " << F.y1 << " " << F.x2 << " " << F.y2 << " scale " << scale;
      // The frame enumeration's walks: the block's in the strip walk's order,
      // the classic one's (after the same frame test) the same objects.
      block.SetEnumScale(scale);
      block.SetEnumFrame(&F);
      for (uint32_t obj; (obj = block.GetNextObjectInFrame()) != 0xFFFFFFFF;) grid.push_back(obj);
      EXPECT_EQ(grid, walk) << "frame " << F.x1 << " " << F.y1 << " scale " << scale;
      EXPECT_EQ(reference(classic, F, scale, true), expected);
      // None, small, large, and more than the cell (every shape passed over).
      const int64_t leasts[] = {0, int64_t(w / 30), int64_t(w / 5), int64_t(2 * (w + h))};
      const int64_t least = leasts[round % 4];
      for (bool inFrame : {false, true}) {
        passedOver += expectLeastSizeWalk(block, F, scale, least, inFrame);
        passedOver += expectLeastSizeWalk(classic, F, scale, least, inFrame);
      }
    }
  }
  EXPECT_GT(passedOver, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Maps, ClassicAndBlockTwins,
    ::testing::Values(std::pair{"west_oakland", "west_oakland_block"}, std::pair{"karlsruhe", "karlsruhe_block"},
                      std::pair{"karlsruhe", "karlsruhe_router"}, std::pair{"village", "village_block"},
                      std::pair{"village", "village_packed"},
                      std::pair{"synthetic", "synthetic_block"}, std::pair{"synthetic_lines", "synthetic_lines_block"},
                      std::pair{"synthetic_keyed", "synthetic_keyed_block"}));

}  // namespace
