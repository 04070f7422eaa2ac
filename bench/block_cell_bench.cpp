// Enumerating the objects of random small frames (1/100 of the cell's area)
// on a block cell against the classic cell of the same data, for cells of
// 4,000 to 64,000 objects. The classic cell hands out every object of its
// scale, so its caller tests each object's frame; the block cell walks only
// the strips the frame reaches. Both report the objects returned per frame.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "mapdata/cells/block_cell.h"
#include "mapdata/cells/classic_cell.h"
#include "support/peer_ratio.h"

namespace {

std::vector<unsigned char> cellBytes(const std::string& name) {
  std::ifstream in(std::string(VX_BENCH_CELLS) + "/" + name, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

std::vector<cFrame> smallFrames(const cFrame& cell, unsigned n) {
  std::mt19937 random(7);
  const int32_t w = (cell.x2 - cell.x1) / 10, h = (cell.y2 - cell.y1) / 10;
  std::uniform_int_distribution<int32_t> ux(cell.x1, cell.x2 - w), uy(cell.y1, cell.y2 - h);
  std::vector<cFrame> out;
  for (unsigned i = 0; i < n; ++i) {
    const int32_t x = ux(random), y = uy(random);
    out.emplace_back(x, y, x + w, y + h);
  }
  return out;
}

// The frame test a caller of the classic enumeration applies itself.
bool meets(VxDataCell& cell, uint32_t obj, const cFrame& F) {
  uint32_t paths = 0;
  tagPOINT p;
  cFrame* f = nullptr;
  int has3d = 0;
  const VX_OBJECT_LOCATION loc = cell.GetObjMetricInfo(obj, &paths, &p, &f, &has3d);
  if (loc == VX_LOCATION_POINT) return F.x1 < p.x && p.x < F.x2 && F.y1 < p.y && p.y < F.y2;
  return loc != VX_LOCATION_NONE && f->x1 <= F.x2 && f->y1 <= F.y2 && F.x1 <= f->x2 && F.y1 <= f->y2;
}

template <class Cell>
void enumerateFrames(benchmark::State& state, const char* ext, bool callerTests) {
  const std::string name = "grid_" + std::to_string(state.range(0)) + ext;
  const std::vector<unsigned char> bytes = cellBytes(name);
  Cell cell;
  int ok = 0;
  if constexpr (std::is_same_v<Cell, CDataCellBcm>)
    ok = cell.LoadBlock(bytes.data(), uint32_t(bytes.size()), name.c_str(), 0);
  else
    ok = cell.LoadBytes(bytes.data(), uint32_t(bytes.size()), 0);
  if (!ok) {
    state.SkipWithError("cell does not load");
    return;
  }
  VX_CELL_METRIC_INFO* info = nullptr;
  cell.GetCellMetricInfo(&info);
  const std::vector<cFrame> frames = smallFrames(info->frame, 64);
  uint64_t returned = 0, frameCount = 0;
  size_t i = 0;
  for (auto _ : state) {
    const cFrame& F = frames[i++ % frames.size()];
    cell.SetEnumScale(20000);
    cell.SetEnumFrame(&F);
    for (uint32_t obj; (obj = cell.GetNextObject()) != 0xFFFFFFFF;)
      if (!callerTests || meets(cell, obj, F)) ++returned;
    ++frameCount;
  }
  state.counters["objects/frame"] = double(returned) / double(frameCount ? frameCount : 1);
}

void BM_BlockCellSmallFrames(benchmark::State& state) { enumerateFrames<CDataCellBcm>(state, ".blk", false); }
void BM_ClassicCellSmallFrames(benchmark::State& state) { enumerateFrames<CDataCell>(state, ".cel", true); }

BENCHMARK(BM_BlockCellSmallFrames)->Arg(4000)->Arg(16000)->Arg(64000);
BENCHMARK(BM_ClassicCellSmallFrames)->Arg(4000)->Arg(16000)->Arg(64000);

}  // namespace

VX_PEER_RATIO(BM_BlockCellSmallFrames, BM_ClassicCellSmallFrames);
VX_BENCHMARK_MAIN_WITH_RATIOS()
