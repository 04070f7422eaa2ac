// The frame enumeration's test fixture: a map of our writer opened through
// a document and catalog, a camera over it, and walks of frames that record
// what came (objects, order, markers, cells, records outside the frame).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "mapdata/catalog/catalog_fixture.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapdata/clipping/map_objects.h"
#include "mapdata/document/map_document.h"
#include "mapdata/frame/frame_enum.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

namespace vxtest {

using Key = std::tuple<uint32_t, uint32_t, uint32_t>;  // cell, object, kind

struct Walk {
  std::set<Key> objects;
  std::vector<std::pair<uint32_t, uint32_t>> order;  // kind, the entry's draw priority
  std::set<std::string> cells;                       // names of the cells objects came from
  size_t markers = 0, duplicates = 0, outside = 0, unread = 0, emptyAreas = 0, areas = 0;
};

// A map of our writer (West Oakland unless another source is named) with
// its coverage (the draw subset needs it) in the cell format given, opened
// through a document.
class FrameMapsTest : public ::testing::TestWithParam<const char*> {
 protected:
  // options: further writer options. Each call writes and opens the map
  // afresh in folders of its own.
  void Open(const std::string& format, const std::string& options = "",
            const std::string& source = "west_oakland.osm.bz2") {
    const std::string n = std::to_string(++opened);
    const auto read = dir.path() / ("read" + n), write = dir.path() / ("write" + n);
    std::filesystem::create_directories(read);
    std::filesystem::create_directories(write);
    const std::string path =
        vxtest::WriteMap(read, "wo.vxmap", "--id 7 --coverage --cell-format " + format + " " + options,
                         source);
    int rebuilt = 0;
    doc.reset(new VxDocument);
    ASSERT_EQ(doc->Initialize(vxtest::AnyWorkSpace(), vxtest::Wide(read.string()).c_str(),
                             vxtest::Wide(write.string()).c_str(), &rebuilt),
              1);
    catalog = doc->GetCatalog();
    ASSERT_EQ(catalog->GetMapInd(vxtest::Wide(path).c_str()), 0);
    geo = catalog->GetRecord(0)->frame;
    // The scale is fitted round the screen pivot, which the first call sets.
    cliptest::MapCamera(proj, geo, 2000);
    cliptest::MapCamera(proj, geo, 2000);
  }
  // Enumerates the frame of `pixels` square at (x, y) of a 2000-pixel view of the map.
  Walk Enumerate(vxlong x, vxlong y, vxlong pixels, unsigned scale = 0xFFFFFFFF, int openGl = 0,
                 double pitch = 0) {
    return EnumerateFrame(cFrame(x, y, x + pixels, y + pixels), scale, openGl, pitch);
  }
  // each: called with the enumerator at every object (not at the marker).
  Walk EnumerateFrame(const cFrame& frame, unsigned scale = 0xFFFFFFFF, int openGl = 0, double pitch = 0,
                      const std::function<void(VxFrameEnum&)>& each = {}) {
    proj.SetProjCamera(nullptr, nullptr, nullptr, &pitch);
    if (pitch != 0) {
      cFrame plane;
      EXPECT_EQ(proj.GetLean()->SetClipWindow(&frame, &frame, &plane), 1);
    }
    VxFrameEnum e(&proj);
    e.SetMapCatalog(catalog);
    e.SetFilterSizes(&filter);
    Walk w;
    EXPECT_GT(e.InitByFrame(0, &frame, &frame, scale, openGl), 0);
    CFrameObject obj;
    int newCell = 0;
    while (e.GetNextObject(&obj, &newCell)) {
      EXPECT_EQ(obj.GetEnum(), &e);
      VX_CELL_CATALOG_INFO info{};
      EXPECT_EQ(e.GetCurrCellCatalogInfo(&info), 1);
      w.order.emplace_back(e.GetKind(), info.priority);
      if (e.GetKind() == VX_FRAME_ROAD_GRAPH) {
        ++w.markers;
        continue;
      }
      uint32_t map = 0, cell = 0;
      int last = 0;
      e.GetCurrObjBelong(&map, &cell, &last);
      if (!w.objects.insert(Key{cell, e.GetObjIndex(), e.GetKind()}).second) ++w.duplicates;
      w.cells.insert(info.name);
      CheckRecord(e, frame, &w);
      if (each) each(e);
    }
    e.ResetEnum();
    return w;
  }
  void CheckRecord(VxFrameEnum& e, const cFrame& frame, Walk* w) {
    vxulong n = 0, parts = 0, *counts = nullptr;
    tagPOINT* pts = nullptr;
    int ok = 0;
    if (e.GetKind() == 2) ok = e.GetPolyPolyline2D(&n, &parts, &pts, &counts, true, nullptr);
    if (e.GetKind() == 3) {
      ++w->areas;
      ok = e.GetPolyPolygone2D(&n, &parts, &pts, &counts, true);
      if (!ok) {
        ++w->emptyAreas;
        ok = 1;
      }
    }
    if (e.GetKind() == 1) {
      tagPOINT s;
      ok = e.GetPoint3D(&s);
      n = 0;
    }
    if (!ok) ++w->unread;
    for (vxulong i = 0; i < n; ++i)
      if (pts[i].x < frame.x1 - 1 || pts[i].x > frame.x2 + 1 || pts[i].y < frame.y1 - 1 || pts[i].y > frame.y2 + 101)
        ++w->outside;
  }

  vxtest::TempDir dir;
  int opened = 0;
  std::unique_ptr<VxDocument> doc;
  VxMapCatalog* catalog = nullptr;
  VxProjection proj{false};
  VX_FILTER_METRIC_PARAMS filter{2, 2, 0, 0};
  cFrame geo;
};

}  // namespace vxtest
