// Loading bitmaps from memory: an 800 x 480 16-bit BMP with 5-6-5 masks
// (turned into 5-5-5 as it is read) and a 48 x 48 8-bit BMP with its
// palette, by LoadMemBmp, against a plain loader making the same output in
// one block, as ours is one block (ours: record, palette, rows; the plain
// loader: palette, rows): rows copied (and converted) bottom row first, the
// palette turned into 0x00BBGGRR entries. The plain loader checks nothing and
// makes no record; its conversions are written so that the compiler makes
// vector code of them, as the loader's are. PlainLoad stays out of line so
// that an instruction count (callgrind --toggle-collect) can take each side
// alone.
//
// A timed block is a batch of loads, the same on both sides: one 48 x 48
// load takes about 300 ns, of the order of the two clock reads around it,
// so the 8-bit row times 16 loads a block (the 16-bit row, ~40-100 us a
// load, one). Every output of a block is freed after its clock stops, by
// each side's own release, in the order it was made. The times Google
// Benchmark reports are the blocks' (manual time).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "graphics/bitmaps/bitmap.h"
#include "graphics/bitmaps/bitmap_file.h"

namespace {

void Put(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// A bottom-up BMP of w x h pixels of `bits` (16 with 5-6-5 masks, or 8 with
// 256 palette entries), its pixel bytes a fixed pattern.
std::vector<uint8_t> MakeBmp(int w, int h, int bits) {
  const uint32_t line = uint32_t((w * bits / 8 + 3) & ~3);
  const uint32_t extra = bits == 16 ? 12 : 1024;
  const uint32_t offset = 14 + 40 + extra;
  std::vector<uint8_t> out;
  Put(out, 0x4D42, 2);
  Put(out, offset + line * uint32_t(h), 4);
  Put(out, 0, 4);
  Put(out, offset, 4);
  Put(out, 40, 4);
  Put(out, uint32_t(w), 4);
  Put(out, uint32_t(h), 4);
  Put(out, 1, 2);
  Put(out, uint32_t(bits), 2);
  Put(out, bits == 16 ? 3 : 0, 4);
  for (uint32_t v : {line * uint32_t(h), 2835u, 2835u, 0u, 0u}) Put(out, v, 4);
  if (bits == 16)
    for (uint32_t m : {0xF800u, 0x07E0u, 0x001Fu}) Put(out, m, 4);
  else
    for (uint32_t i = 0; i < 256; ++i) Put(out, i * 0x010203u, 4);
  for (uint32_t i = 0; i < line * uint32_t(h); ++i) out.push_back(uint8_t(i * 7 + (i >> 9)));
  return out;
}

// The peer's conversions at their best: blocks of 16 words the compiler
// turns into vector code, out of line where out and in cannot overlap.
template <class Word, class F>
__attribute__((noinline)) void PlainConvert(Word* __restrict out, const uint8_t* __restrict in, size_t count, F f) {
  auto at = [](const uint8_t* p) {
    Word v;
    std::memcpy(&v, p, sizeof v);
    return v;
  };
  size_t i = 0;
  for (; i + 16 <= count; i += 16)
    for (size_t k = 0; k < 16; ++k) out[i + k] = f(at(in + sizeof(Word) * (i + k)));
  for (; i < count; ++i) out[i] = f(at(in + sizeof(Word) * i));
}

uint32_t PlainEntry(uint32_t v) { return (v & 0xFF) << 16 | (v & 0xFF00) | ((v >> 16) & 0xFF); }
uint16_t Plain555(uint16_t v) { return uint16_t((v & 0x1F) | ((v & 0xFFC0) >> 1)); }

// The palette (8 bits) and the rows after it, in the block that starts with
// the palette, or with the rows when there is none.
struct Plain {
  uint32_t* palette;
  uint8_t* pixels;
};

__attribute__((noinline)) Plain PlainLoad(const std::vector<uint8_t>& file, int w, int h, int bits) {
  const size_t line = size_t((w * bits / 8 + 3) & ~3);
  const size_t offset = size_t(file[10] | file[11] << 8);
  const uint8_t* rows = file.data() + offset;
  const size_t paletteBytes = bits == 8 ? 256 * 4 : 0;
  auto* block = static_cast<uint8_t*>(std::malloc(paletteBytes + line * size_t(h)));
  Plain p{bits == 8 ? reinterpret_cast<uint32_t*>(block) : nullptr, block + paletteBytes};
  if (bits == 8) PlainConvert(p.palette, file.data() + 54, (offset - 54) / 4, PlainEntry);  // 256 entries
  for (int r = 0; r < h; ++r) {
    const uint8_t* src = rows + size_t(h - 1 - r) * line;
    uint8_t* dst = p.pixels + size_t(r) * line;
    if (bits == 8) {
      std::memcpy(dst, src, line);
      continue;
    }
    PlainConvert(reinterpret_cast<uint16_t*>(dst), src, size_t(w), Plain555);
  }
  return p;
}

const char* PairName(int bits) { return bits == 16 ? "BMP load 800x480 16-bit 5-6-5" : "BMP load 48x48 8-bit"; }
int WidthOf(int bits) { return bits == 16 ? 800 : 48; }
int HeightOf(int bits) { return bits == 16 ? 480 : 48; }
size_t BatchOf(int bits) { return bits == 16 ? 1 : 16; }

// Runs the benchmark's blocks: `load` fills every slot of the batch inside
// the clock, `release` frees one output after it.
template <class Out, class Load, class Release>
void TimeBatches(benchmark::State& state, bool ours, Load load, Release release) {
  const int bits = int(state.range(0));
  const std::string pair = PairName(bits);
  const std::vector<uint8_t> file = MakeBmp(WidthOf(bits), HeightOf(bits), bits);
  std::vector<Out> out(BatchOf(bits));
  for (auto _ : state) {
    state.SetIterationTime(vxbench::TimeRun(pair, ours, [&] {
      for (Out& o : out) o = load(file, bits);
    }));
    for (Out& o : out) {
      benchmark::DoNotOptimize(o);
      if (!release(o)) state.SkipWithError("not loaded");
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}

void Ours(benchmark::State& state) {
  TimeBatches<BMP*>(
      state, true,
      [](const std::vector<uint8_t>& file, int) { return LoadMemBmp(u"bench.bmp", file.data(), unsigned(file.size())); },
      [](BMP* bmp) {
        DeleteBmp(bmp);
        return bmp != nullptr;
      });
}

void Peer(benchmark::State& state) {
  TimeBatches<Plain>(
      state, false,
      [](const std::vector<uint8_t>& file, int bits) { return PlainLoad(file, WidthOf(bits), HeightOf(bits), bits); },
      [](Plain p) {
        std::free(p.palette ? static_cast<void*>(p.palette) : p.pixels);
        return p.pixels != nullptr;
      });
}

BENCHMARK(Ours)->Arg(16)->Arg(8)->UseManualTime();
BENCHMARK(Peer)->Arg(16)->Arg(8)->UseManualTime();

}  // namespace
