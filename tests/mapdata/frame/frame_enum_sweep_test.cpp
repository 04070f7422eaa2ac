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
#include "mapdata/frame/frame_forms.h"
#include "support/alloc_sweep.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

namespace {

using Key = std::tuple<uint32_t, uint32_t, uint32_t>;  // cell, object, kind

// A clean walk first records which objects the frame yields. The sweep then repeats that walk with
// failing allocations and compares each result against the clean one.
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

  // Filled by walk and read by the per-run check. Because walk clears both first, a check sees
  // only what the latest run delivered before or despite its failure.
  std::map<Key, std::vector<int64_t>> got;
  size_t markers = 0;
  auto walk = [&] {
    got.clear();
    markers = 0;
    VxFrameEnum e(&proj);
    e.SetMapCatalog(catalog);
    const VX_FILTER_METRIC_PARAMS filter{2, 2, 0, 0};
    e.SetFilterSizes(&filter);
    // A run whose setup fails leaves got empty. The check accepts that as a run with objects
    // missing.
    if (e.InitByFrame(0, &frame, &frame, 0xFFFFFFFF, 0) <= 0) return;
    CFrameObject obj;
    int newCell = 0;
    while (e.GetNextObject(&obj, &newCell)) {
      // Road graph entries are counted apart and never read or keyed, so they cannot disturb the
      // comparison; a run may give one at most.
      if (e.GetKind() == VX_FRAME_ROAD_GRAPH) {
        ++markers;
        continue;
      }
      uint32_t map = 0, cell = 0;
      e.GetCurrObjBelong(&map, &cell, nullptr);
      got[Key{cell, e.GetObjIndex(), e.GetKind()}] = vxtest::ReadEveryForm(e);
    }
    e.ResetEnum();
  };
  walk();
  // A copy, since the next walk clears got.
  const std::map<Key, std::vector<int64_t>> clean = got;
  ASSERT_GT(clean.size(), 10u);

  size_t partial = 0;
  // The cache is emptied before each run so that loading the cells allocates again and those
  // allocations get their turn to fail.
  const vxtest::SweepResult r = vxtest::AllocSweep([&] { catalog->ResetCache(0); }, walk,
                                                   [&](const vxtest::SweepRun& run) {
                                                     EXPECT_FALSE(run.threw_bad_alloc) << "at n=" << run.n;
                                                     EXPECT_LE(markers, 1u);
                                                     // Adds 1 for a run that came out short, otherwise 0.
                                                     partial += got.size() < clean.size();
                                                     for (const auto& [k, rec] : got) {
                                                       const auto c = clean.find(k);
                                                       // ASSERT returns from this lambda only: it ends the
                                                       // check of one run before c is dereferenced, while
                                                       // the sweep goes on.
                                                       ASSERT_TRUE(c != clean.end()) << "at n=" << run.n;
                                                       // An empty record means the form that stands for the
                                                       // object failed, which is allowed; points that did
                                                       // come must match exactly.
                                                       if (!rec.empty()) {
                                                         EXPECT_EQ(rec, c->second) << "at n=" << run.n;
                                                       }
                                                     }
                                                   });
  // These two keep the test from passing idly: allocations must really have failed, and some
  // failures must have cost objects.
  EXPECT_GT(r.failing_runs, 10u);
  EXPECT_GT(partial, 0u);
  std::printf("%llu failing runs, %zu of them with objects missing\n", (unsigned long long)r.failing_runs, partial);
}

}  // namespace
