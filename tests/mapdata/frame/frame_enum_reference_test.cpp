// The frame enumeration against a reference the test builds from the cell
// queries alone: for random flat frames over West Oakland and Monaco, every
// object of the frame's cells that is shown at the frame's scale, overlaps
// the view and passes the least size comes exactly once, unless none of its
// geometry reaches into the frame; nothing else comes. Classic and block
// cells of one map give the same objects with the same records.
// Data (c) OpenStreetMap contributors, ODbL 1.0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "mapdata/catalog/catalog_fixture.h"
#include "mapdata/catalog/cells_set.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapdata/cells/data_cell.h"
#include "mapdata/clipping/map_objects.h"
#include "mapdata/document/map_document.h"
#include "mapdata/frame/frame_enum.h"
#include "resources/object_attribute.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

namespace {

struct Key {
  std::string cell;
  uint32_t obj;
  bool operator<(const Key& o) const { return cell != o.cell ? cell < o.cell : obj < o.obj; }
};

// What came for one object: its kind and its record read back.
struct Came {
  uint32_t kind = 0;
  std::vector<int64_t> record;
  int times = 0;
};

// What the reference says of one object.
enum class Verdict { kMust, kMay, kNot };

constexpr double kLineBox = 2, kAreaBox = 2;

// The test's own reading of the scale limits: the first two attributes,
// 132 hides the object at or below its value, 133 above it.
bool ShownAtScale(VxDataCell* cell, uint32_t obj, uint32_t scale) {
  cMemStruct attrs(sizeof(VX_ATTRIBUTE), 16);
  if (!cell->GetAttributes(obj, nullptr, nullptr, &attrs)) return true;
  const auto* a = reinterpret_cast<const VX_ATTRIBUTE*>(attrs.getAll(nullptr));
  for (unsigned k = 0; k < std::min(2u, attrs.getCount()); ++k) {
    const uint32_t limit = uint32_t(a[k].value.v.l);
    if (a[k].code == VX_ATTR_SCALE_MIN) {
      if (scale <= limit) return false;
    } else if (a[k].code == VX_ATTR_SCALE_MAX) {
      if (scale > limit) return false;
    } else {
      break;
    }
  }
  return true;
}

// Whether the segment a-b (plane pixels) passes through the frame f.
bool SegmentMeets(DBL_POINT a, DBL_POINT b, double x1, double y1, double x2, double y2) {
  double t0 = 0, t1 = 1;
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy}, q[4] = {a.x - x1, x2 - a.x, a.y - y1, y2 - a.y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
  }
  return t0 < t1;
}

class FrameEnumReference : public ::testing::TestWithParam<const char*> {
 protected:
  // Opens the map files given (one or two of the same map) each in its own
  // document; the camera fits the first one's frame into 2000 pixels.
  void Open(const std::vector<std::string>& files) {
    for (size_t i = 0; i < files.size(); ++i) {
      const auto read = dir.path() / ("read" + std::to_string(i)), write = dir.path() / ("write" + std::to_string(i));
      std::filesystem::create_directories(read);
      std::filesystem::create_directories(write);
      std::filesystem::copy_file(files[i], read / "map.vxmap");
      docs.emplace_back(new VxDocument);
      int rebuilt = 0;
      ASSERT_EQ(docs.back()->Initialize(vxtest::AnyWorkSpace(), vxtest::Wide(read.string()).c_str(),
                                        vxtest::Wide(write.string()).c_str(), &rebuilt),
                1);
      ASSERT_EQ(docs.back()->GetCatalog()->GetMapsNumber(), 1u);
    }
    const cFrame geo = docs[0]->GetCatalog()->GetRecord(0)->frame;
    cliptest::MapCamera(proj, geo, 2000);
    cliptest::MapCamera(proj, geo, 2000);
  }

  std::map<Key, Came> Enumerate(VxMapCatalog* catalog, const cFrame& frame) {
    VxFrameEnum e(&proj);
    e.SetMapCatalog(catalog);
    const VX_FILTER_METRIC_PARAMS filter{kLineBox, kAreaBox, 0, 0};
    e.SetFilterSizes(&filter);
    std::map<Key, Came> came;
    if (e.InitByFrame(0, &frame, &frame, 0xFFFFFFFF, 0) <= 0) return came;
    CFrameObject obj;
    int newCell = 0;
    while (e.GetNextObject(&obj, &newCell)) {
      if (e.GetKind() == VX_FRAME_ROAD_GRAPH) continue;
      VX_CELL_CATALOG_INFO info{};
      EXPECT_EQ(e.GetCurrCellCatalogInfo(&info), 1);
      Came& c = came[Key{info.name, e.GetObjIndex()}];
      c.kind = e.GetKind();
      ++c.times;
      c.record = Record(e);
    }
    e.ResetEnum();
    return came;
  }

  static std::vector<int64_t> Record(VxFrameEnum& e) {
    std::vector<int64_t> r;
    vxulong n = 0, parts = 0, *counts = nullptr;
    tagPOINT* pts = nullptr;
    int ok = 0;
    if (e.GetKind() == VX_RECORD_POINT) {
      tagPOINT p;
      if (e.GetPoint3D(&p)) r = {p.x, p.y};
      return r;
    }
    if (e.GetKind() == VX_RECORD_LINE) ok = e.GetPolyPolyline2D(&n, &parts, &pts, &counts, false, nullptr);
    if (e.GetKind() == VX_RECORD_AREA) ok = e.GetPolyPolygone2D(&n, &parts, &pts, &counts, false);
    if (!ok) return r;
    for (vxulong i = 0; i < parts; ++i) r.push_back(counts[i]);
    for (vxulong i = 0; i < n; ++i) r.insert(r.end(), {pts[i].x, pts[i].y});
    return r;
  }

  // The reference over the cells of the frame's cell set.
  std::map<Key, Verdict> Reference(VxMapCatalog* catalog, const cFrame& frame) {
    std::map<Key, Verdict> ref;
    cFrame64 geo;
    unsigned scale = 0;
    proj.GetProjCamera(&scale, nullptr, nullptr, nullptr);
    if (!proj.ScreenToGeoRotate64(&frame, &geo)) return ref;
    cMemStruct set(sizeof(VX_CELLS_SET_ENTRY), 256);
    if (!catalog->CreateCellsSet(&geo, scale, &set, nullptr)) return ref;
    for (unsigned i = 0; i < set.getCount(); ++i) {
      VX_CELLS_SET_ENTRY entry;
      set.getByIndex(i, &entry);
      if (entry.extra1 != 0 && entry.extra1 < scale) continue;
      VX_CELL_CATALOG_INFO info{};
      if (!catalog->GetCellCatalogInfo(entry.map, entry.cell, &info)) continue;
      VxDataCell* cell = catalog->GetDataCell(&geo, entry.map, entry.cell);
      if (!cell) continue;
      CellReference(cell, info.name, frame, scale, &ref);
      catalog->ReleaseDataCell(cell);
    }
    catalog->ResetCellsSet(&set);
    return ref;
  }

  void CellReference(VxDataCell* cell, const std::string& name, const cFrame& frame, unsigned scale,
                     std::map<Key, Verdict>* ref) {
    VX_CELL_METRIC_INFO* m = nullptr;
    cell->GetCellMetricInfo(&m);
    ASSERT_NE(m, nullptr);
    VX_BCM_FILE_HEADER* head = nullptr;
    if (cell->GetCellHead(&head) && head && (scale > m->maxShownScale || scale < m->minShownScale)) return;
    proj.SetUnitsScaling(m->originLon, m->originLat, m->stdLat, double(m->scale), double(m->unitsPerMetre));
    // The frame in cell units from its corners, and a pixel's worth of units
    // as the margin within which rounding may decide either way.
    double ux1 = 1e300, uy1 = 1e300, ux2 = -1e300, uy2 = -1e300;
    for (const DBL_POINT& c : {DBL_POINT{double(frame.x1), double(frame.y1)}, DBL_POINT{double(frame.x2), double(frame.y1)},
                               DBL_POINT{double(frame.x1), double(frame.y2)}, DBL_POINT{double(frame.x2), double(frame.y2)}}) {
      tagPOINT u;
      proj.ScreenDblToUnits(&c, &u);
      ux1 = std::min(ux1, double(u.x)), uy1 = std::min(uy1, double(u.y));
      ux2 = std::max(ux2, double(u.x)), uy2 = std::max(uy2, double(u.y));
    }
    const DBL_POINT o{0, 0}, one{1, 1};
    tagPOINT u0, u1;
    proj.ScreenDblToUnits(&o, &u0);
    proj.ScreenDblToUnits(&one, &u1);
    const double pixel = std::max(std::fabs(double(u1.x) - u0.x), std::fabs(double(u1.y) - u0.y));
    const double margin = pixel + 2;
    const double sx = kLineBox * std::fabs(double(u1.x) - u0.x), sy = kLineBox * std::fabs(double(u1.y) - u0.y);
    for (uint32_t o = 1; o < m->objects; ++o) {
      if (!cell->IsObjectValid(o) || !ShownAtScale(cell, o, scale)) continue;
      uint32_t paths = 0;
      tagPOINT key;
      cFrame* f = nullptr;
      int has3d = 0;
      const VX_OBJECT_LOCATION kind = cell->GetObjMetricInfo(o, &paths, &key, &f, &has3d);
      Verdict v = Verdict::kNot;
      if (kind == VX_LOCATION_POINT) {
        const double in = std::min({key.x - ux1, ux2 - key.x, key.y - uy1, uy2 - key.y});
        v = in > margin ? Verdict::kMust : in > -margin ? Verdict::kMay : Verdict::kNot;
      } else if ((kind == VX_LOCATION_LINE || kind == VX_LOCATION_AREA) && f) {
        uint16_t code = 0, count = 0;
        if (kind == VX_LOCATION_LINE && cell->GetAttributes(o, &code, &count, nullptr) && code == 0xFFFF) continue;
        const double in = std::min({ux2 - f->x1, f->x2 - ux1, uy2 - f->y1, f->y2 - uy1});
        const double big = std::max(double(f->x2) - f->x1 - sx, double(f->y2) - f->y1 - sy);
        if (in > margin && big > margin) v = Verdict::kMust;
        else if (in > -margin && big > -margin) v = Verdict::kMay;
        if (v == Verdict::kMust && !Reaches(cell, o, kind == VX_LOCATION_AREA ? paths : 1, frame)) v = Verdict::kMay;
      }
      if (v != Verdict::kNot) (*ref)[Key{name, o}] = v;
    }
  }

  // Whether some edge of the object passes through the frame shrunk by two
  // pixels (anything less the clipper may thin away).
  bool Reaches(VxDataCell* cell, uint32_t obj, uint32_t paths, const cFrame& frame) {
    for (uint32_t path = 0; path < paths; ++path) {
      uint32_t state = 0, edge = 0, flags = 0, count = 0;
      cFrame ef;
      tagPOINT* pts = nullptr;
      if (!cell->StartEdgesEnumeration(obj, path, nullptr, &state)) continue;
      while (cell->GetNextEdge(obj, path, &state, &edge, &flags, &ef, &count, &pts)) {
        DBL_POINT prev{0, 0};
        for (uint32_t i = 0; i < count; ++i) {
          FLT_POINT p;
          proj.UnitsToScreenFltPoint(&pts[i], &p);
          const DBL_POINT d{p.x, p.y};
          if (i > 0 && SegmentMeets(prev, d, frame.x1 + 2, frame.y1 + 2, frame.x2 - 2, frame.y2 - 2)) return true;
          prev = d;
        }
      }
    }
    return false;
  }

  // Random frames of the 2000-pixel view: street- to town-sized on Monaco,
  // larger on the few objects of West Oakland.
  std::vector<cFrame> Frames(unsigned seed, int count) {
    const bool monaco = std::string(GetParam()) == "monaco";
    std::mt19937 rng(seed);
    std::vector<cFrame> out;
    for (int i = 0; i < count; ++i) {
      const vxlong size = std::uniform_int_distribution<vxlong>(monaco ? 150 : 400, monaco ? 700 : 1200)(rng);
      const vxlong x = std::uniform_int_distribution<vxlong>(0, 2000 - size)(rng);
      const vxlong y = std::uniform_int_distribution<vxlong>(0, 2000 - size)(rng);
      out.emplace_back(x, y, x + size, y + size);
    }
    return out;
  }

  // Every frame's objects against the reference of its map.
  void CheckAgainstReference(VxMapCatalog* catalog, const std::vector<cFrame>& frames, size_t* delivered,
                             size_t* musts) {
    for (const cFrame& f : frames) {
      const std::map<Key, Came> came = Enumerate(catalog, f);
      const std::map<Key, Verdict> ref = Reference(catalog, f);
      for (const auto& [k, c] : came) {
        EXPECT_EQ(c.times, 1) << k.cell << " #" << k.obj;
        const auto r = ref.find(k);
        EXPECT_TRUE(r != ref.end()) << "delivered, but not in the reference: " << k.cell << " #" << k.obj
                                    << " kind " << c.kind;
      }
      for (const auto& [k, v] : ref) {
        if (v != Verdict::kMust) continue;
        ++*musts;
        EXPECT_TRUE(came.count(k)) << "missing: " << k.cell << " #" << k.obj << " in frame " << f.x1 << "," << f.y1
                                   << " " << f.x2 - f.x1;
      }
      *delivered += came.size();
    }
  }

  std::string Map(const std::string& kind) {
    if (std::string(GetParam()) == "monaco") {
      std::string path = VX_MONACO_MAP;
      if (kind == "block") path.replace(path.rfind("monaco.vxmap"), 12, "monaco_block.vxmap");
      return path;
    }
    const auto src = dir.path() / "src";
    std::filesystem::create_directories(src);
    return vxtest::WriteMap(src, "wo_" + kind + ".vxmap", "--id 7 --coverage --cell-format " + kind,
                            "west_oakland.osm.bz2");
  }

  vxtest::TempDir dir;
  std::vector<std::unique_ptr<VxDocument>> docs;
  VxProjection proj{false};
};

TEST_P(FrameEnumReference, EveryObjectTheCellQueriesGiveComesOnce) {
  Open({Map("classic"), Map("block")});
  const std::vector<cFrame> frames = Frames(50, 10);
  for (auto& doc : docs) {
    size_t delivered = 0, musts = 0;
    CheckAgainstReference(doc->GetCatalog(), frames, &delivered, &musts);
    EXPECT_GT(musts, std::string(GetParam()) == "monaco" ? 400u : 10u);
    std::printf("%zu objects came, %zu of them required by the reference\n", delivered, musts);
  }
}

// The two kinds number and name their cells' objects their own way, so the
// objects are compared by cell (without its extension), kind and record.
std::multiset<std::pair<std::string, std::vector<int64_t>>> ByRecord(const std::map<Key, Came>& came) {
  std::multiset<std::pair<std::string, std::vector<int64_t>>> out;
  for (const auto& [k, c] : came) {
    std::vector<int64_t> r{c.kind};
    r.insert(r.end(), c.record.begin(), c.record.end());
    out.emplace(k.cell.substr(0, k.cell.rfind('.')), r);
  }
  return out;
}

TEST_P(FrameEnumReference, ClassicAndBlockCellsGiveTheSameRecords) {
  Open({Map("classic"), Map("block")});
  size_t objects = 0;
  for (const cFrame& f : Frames(51, 10)) {
    const auto classic = ByRecord(Enumerate(docs[0]->GetCatalog(), f));
    const auto block = ByRecord(Enumerate(docs[1]->GetCatalog(), f));
    EXPECT_EQ(classic.size(), block.size()) << "frame " << f.x1 << "," << f.y1;
    EXPECT_TRUE(classic == block) << "frame " << f.x1 << "," << f.y1;
    objects += classic.size();
  }
  EXPECT_GT(objects, 40u);
}

INSTANTIATE_TEST_SUITE_P(Maps, FrameEnumReference, ::testing::Values("west_oakland", "monaco"));

}  // namespace
