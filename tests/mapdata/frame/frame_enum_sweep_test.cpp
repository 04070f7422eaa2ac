// The frame enumeration and every geometry form with each allocation failed
// in turn, the cells loaded afresh each run: no exception leaves the
// enumerator, an object whose record cannot be made is dropped (the frame
// goes on), whatever comes is an object of the clean run with the same
// record, and nothing leaks. Data (c) OpenStreetMap contributors, ODbL 1.0.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <tuple>
#include <vector>

#include "mapdata/catalog/catalog_fixture.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapdata/clipping/map_objects.h"
#include "mapdata/document/map_document.h"
#include "mapdata/frame/frame_enum.h"
#include "support/alloc_sweep.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

namespace {

using Key = std::tuple<uint32_t, uint32_t, uint32_t>;  // cell, object, kind

// Reads every form of the current object; the points of the first one that
// answers stand for its record.
std::vector<int64_t> ReadForms(VxFrameEnum& e) {
  std::vector<int64_t> first;
  vxulong n = 0, parts = 0, *counts = nullptr;
  tagPOINT* pts = nullptr;
  FLT_POINT* flt = nullptr;
  int* heights = nullptr;
  DBL_SIZE* scales = nullptr;
  auto keep = [&](int ok) {
    if (ok && first.empty())
      for (vxulong i = 0; i < n; ++i) first.insert(first.end(), {pts[i].x, pts[i].y});
  };
  switch (e.GetKind()) {
    case VX_RECORD_LINE:
      keep(e.GetPolyPolyline2D(&n, &parts, &pts, &counts, false, &heights));
      e.GetPolyPolyline2DFlt(&n, &parts, &flt, &counts, &heights);
      e.GetPolyPolyline3D(&n, &parts, &pts, &counts, false, true, &heights, &scales);
      break;
    case VX_RECORD_AREA: {
      keep(e.GetPolyPolygone2D(&n, &parts, &pts, &counts, false));
      e.GetPolyPolygone2DFlt(&n, &parts, &flt, &counts);
      e.GetPolyPolygone3D(&n, &parts, &pts, &counts, true);
      e.GetTriangles2DFlt(&n, &flt);
      e.GetTriangles2DLng(&n, &pts);
      vxulong roof = 0, wall = 0, rings = 0, *ringCounts = nullptr, *lengths = nullptr;
      FLT_POINT *roofFlt = nullptr, *wallFlt = nullptr;
      tagPOINT *roofLng = nullptr, *wallLng = nullptr;
      char* dirs = nullptr;
      e.GetHeightObj2DFlt(&roof, &roofFlt, &wall, &rings, &ringCounts, &wallFlt, &dirs, &lengths);
      e.GetHeightObj2DLng(&roof, &roofLng, &wall, &rings, &ringCounts, &wallLng, &dirs, &lengths);
      e.IsClockwise(1);
      break;
    }
    case VX_RECORD_POINT: {
      tagPOINT p;
      if (e.GetPoint3D(&p)) first = {p.x, p.y};
      break;
    }
    default:
      break;
  }
  uint16_t code = 0, count = 0;
  VX_ATTRIBUTE* attrs = nullptr;
  e.GetCurrObjInfo(&code, &count, &attrs);
  return first;
}

TEST(FrameEnumSweep, AFailedAllocationDropsAnObjectNeverTheProgram) {
  vxtest::TempDir dir;
  const auto read = dir.path() / "read", write = dir.path() / "write";
  std::filesystem::create_directories(read);
  std::filesystem::create_directories(write);
  vxtest::WriteMap(read, "wo.vxmap", "--id 7 --coverage --cell-format block", "west_oakland.osm.bz2");
  VxDocument doc;
  int rebuilt = 0;
  ASSERT_EQ(doc.Initialize(vxtest::AnyWorkSpace(), vxtest::Wide(read.string()).c_str(),
                           vxtest::Wide(write.string()).c_str(), &rebuilt),
            1);
  VxMapCatalog* catalog = doc.GetCatalog();
  VxProjection proj(false);
  cliptest::MapCamera(proj, catalog->GetRecord(0)->frame, 2000);
  cliptest::MapCamera(proj, catalog->GetRecord(0)->frame, 2000);
  const cFrame frame(500, 500, 1300, 1300);

  std::map<Key, std::vector<int64_t>> got;
  size_t markers = 0;
  auto walk = [&] {
    got.clear();
    markers = 0;
    VxFrameEnum e(&proj);
    e.SetMapCatalog(catalog);
    const VX_FILTER_METRIC_PARAMS filter{2, 2, 0, 0};
    e.SetFilterSizes(&filter);
    if (e.InitByFrame(0, &frame, &frame, 0xFFFFFFFF, 0) <= 0) return;
    CFrameObject obj;
    int newCell = 0;
    while (e.GetNextObject(&obj, &newCell)) {
      if (e.GetKind() == VX_FRAME_ROAD_GRAPH) {
        ++markers;
        continue;
      }
      uint32_t map = 0, cell = 0;
      e.GetCurrObjBelong(&map, &cell, nullptr);
      got[Key{cell, e.GetObjIndex(), e.GetKind()}] = ReadForms(e);
    }
    e.ResetEnum();
  };
  walk();
  const std::map<Key, std::vector<int64_t>> clean = got;
  ASSERT_GT(clean.size(), 10u);

  size_t partial = 0;
  const vxtest::SweepResult r = vxtest::AllocSweep([&] { catalog->ResetCache(0); }, walk,
                                                   [&](const vxtest::SweepRun& run) {
                                                     EXPECT_FALSE(run.threw_bad_alloc) << "at n=" << run.n;
                                                     EXPECT_LE(markers, 1u);
                                                     partial += got.size() < clean.size();
                                                     for (const auto& [k, rec] : got) {
                                                       const auto c = clean.find(k);
                                                       ASSERT_TRUE(c != clean.end()) << "at n=" << run.n;
                                                       if (!rec.empty()) EXPECT_EQ(rec, c->second) << "at n=" << run.n;
                                                     }
                                                   });
  EXPECT_GT(r.failing_runs, 10u);
  EXPECT_GT(partial, 0u);
  std::printf("%llu failing runs, %zu of them with objects missing\n", (unsigned long long)r.failing_runs, partial);
}

}  // namespace
