// libFuzzer target for the frame enumeration over a damaged cell: West
// Oakland written by our map writer (classic and block cells, beside this
// target in the build tree) is opened once through a document; each input
// picks the map, a cell, frames, a tilt and the drawing path, and overwrites
// bytes of that cell where it lies in the map file. The cell is read afresh
// and every frame enumerated with every geometry form read. Build and run as
// the other targets:
//   cmake --build build-fuzz -j8 --target frame_enum_fuzz
//   build-fuzz/tests/fuzz/frame_enum_fuzz -max_total_time=20
// Data (c) OpenStreetMap contributors, ODbL 1.0.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "mapdata/catalog/map_catalog.h"
#include "mapdata/clipping/map_objects.h"
#include "mapdata/document/map_document.h"
#include "mapdata/frame/frame_enum.h"
#include "mapdata/frame/frame_forms.h"
#include "mapdata/map_file/cells_collection.h"

namespace {

// One opened map: its document, the map file's path and its cells' byte
// ranges, and the original bytes to put back after each input.
struct OpenMap {
  std::unique_ptr<VxDocument> doc;
  std::string path;
  std::vector<std::pair<uint32_t, uint32_t>> cells;  // offset, length
  std::vector<uint8_t> original;
  cFrame geo;
};

std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

bool Open(const std::string& source, const std::string& folder, OpenMap* m) {
  const std::string read = folder + "/read", write = folder + "/write";
  std::filesystem::create_directories(read);
  std::filesystem::create_directories(write);
  m->path = read + "/map.vxmap";
  std::filesystem::copy_file(source, m->path, std::filesystem::copy_options::overwrite_existing);
  VxCellsCollection map;
  cFrame geo;
  int form = -1;
  if (map.LoadMap(Wide(m->path).c_str(), &form, &geo) != 1) return false;
  for (uint32_t c = 0; c < map.GetCellsNumber(); ++c) {
    VX_CELL_RECORD* rec = nullptr;
    // Cells stored packed are left whole: their bytes are the container's.
    if (map.GetCollectCellRecord(c, &rec) && !(rec->flags & 1) && rec->length) m->cells.emplace_back(rec->offset, rec->length);
  }
  m->doc.reset(new VxDocument);
  static int anyWorkSpace;
  int rebuilt = 0;
  if (m->doc->Initialize(reinterpret_cast<VxWorkSpace*>(&anyWorkSpace), Wide(read).c_str(), Wide(write).c_str(),
                         &rebuilt) != 1 ||
      m->doc->GetCatalog()->GetMapsNumber() != 1 || m->cells.empty())
    return false;
  m->geo = m->doc->GetCatalog()->GetRecord(0)->frame;
  FILE* f = std::fopen(m->path.c_str(), "rb");
  if (!f) return false;
  m->original.resize(std::filesystem::file_size(m->path));
  const bool ok = std::fread(m->original.data(), 1, m->original.size(), f) == m->original.size();
  std::fclose(f);
  return ok;
}

// Writes bytes over the file where they lie (the map keeps its file open).
void Overwrite(const std::string& path, uint64_t at, const uint8_t* bytes, size_t n) {
  const int fd = ::open(path.c_str(), O_WRONLY);
  if (fd < 0) return;
  (void)!::pwrite(fd, bytes, n, off_t(at));
  ::close(fd);
}

struct Input {
  const uint8_t* p;
  size_t left;
  uint32_t Take(int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes && left; ++i, ++p, --left) v |= uint32_t(*p) << (8 * i);
    return v;
  }
};

void Enumerate(OpenMap& m, Input& in) {
  VxProjection proj(false);
  cliptest::MapCamera(proj, m.geo, 2000);
  cliptest::MapCamera(proj, m.geo, 2000);
  const double pitch = double(in.Take(1) % 70);
  proj.SetProjCamera(nullptr, nullptr, nullptr, &pitch);
  const int openGl = int(in.Take(1) & 1);
  VxFrameEnum e(&proj);
  e.SetMapCatalog(m.doc->GetCatalog());
  const VX_FILTER_METRIC_PARAMS filter{double(in.Take(1) % 8), double(in.Take(1) % 8), 0, double(in.Take(1) % 4)};
  e.SetFilterSizes(&filter);
  for (int frame = 0; frame < 2; ++frame) {
    // No bytes: the middle of the map.
    const vxlong size = 800 - vxlong(in.Take(2) % 750), x = vxlong((600 + in.Take(2)) % 2400) - 100,
                 y = vxlong((600 + in.Take(2)) % 2400) - 100;
    const cFrame f(x, y, x + size, y + size);
    if (pitch != 0) {
      cFrame plane;
      if (!proj.GetLean()->SetClipWindow(&f, &f, &plane)) continue;
    }
    e.SetMaxScreenDistDraw3D(1000, 1000, 1000, 1000);
    if (e.InitByFrame(0, &f, &f, 0xFFFFFFFF, openGl) <= 0) continue;
    CFrameObject obj;
    int newCell = 0;
    // Triangulating every footprint would take most of the time: the first
    // few areas of a frame stand for the rest.
    int areas = 0;
    for (int objects = 0; objects < 4000 && e.GetNextObject(&obj, &newCell); ++objects) {
      VX_CELL_CATALOG_INFO info;
      e.GetCurrCellCatalogInfo(&info);
      e.GetMapInfo();
      vxtest::ReadEveryForm(e, e.GetKind() == VX_RECORD_AREA && ++areas <= 4);
    }
    e.GetMainMapInView();
    e.ResetEnum();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static OpenMap maps[2];
  static bool ready = [] {
    static const std::string folder = "/tmp/frame_enum_fuzz_" + std::to_string(getpid());
    std::atexit([] { std::filesystem::remove_all(folder); });
    return Open(VX_FRAME_FUZZ_MAPS "/wo_classic.vxmap", folder + "/classic", &maps[0]) &&
           Open(VX_FRAME_FUZZ_MAPS "/wo_block.vxmap", folder + "/block", &maps[1]);
  }();
  if (!ready) return 0;
  // One byte picks the map and its cell, two the place in the cell, one how
  // many of the bytes after it land there; the rest choose the frames.
  Input in{data, size};
  const uint32_t pick = in.Take(1);
  OpenMap& m = maps[pick & 1];
  const auto [offset, length] = m.cells[(pick >> 1) % m.cells.size()];
  const uint32_t at = in.Take(2) % length;
  const size_t n = std::min({size_t(in.Take(1)), in.left, size_t(length - at)});
  const uint8_t* bytes = in.p;
  Input frames{in.p + n, in.left - n};
  Overwrite(m.path, uint64_t(offset) + at, bytes, n);
  m.doc->GetCatalog()->ResetCache(0);
  Enumerate(m, frames);
  Overwrite(m.path, uint64_t(offset) + at, m.original.data() + offset + at, n);
  m.doc->GetCatalog()->ResetCache(0);
  return 0;
}
