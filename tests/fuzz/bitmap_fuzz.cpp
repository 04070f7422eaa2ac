// libFuzzer target for the bitmap readers: arbitrary bytes go to the BMP
// image decoder and to the bitmap library parser; whatever loads must have
// every pixel of every row readable, and a decoded image must survive a
// stretch and a memory-image round trip. Build and run:
//   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
//     -DVX_SANITIZE=ON -DVX_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link
//   cmake --build build-fuzz -j8 --target bitmap_fuzz
//   build-fuzz/tests/fuzz/bitmap_fuzz -max_total_time=20
#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/bitmaps/bitmap_file.h"
#include "graphics/bitmaps/bitmap_library.h"
#include "graphics/bitmaps/bitmap_memory.h"
#include "graphics/bitmaps/bitmap_pixels.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

// Reads every pixel and alpha, so that the sanitizers see any short buffer.
uint32_t readAll(const BMP* bmp) {
  uint32_t sum = 0;
  for (int y = 0; y < bmp->height; ++y) {
    BMP_CURSOR cursor;
    internal_startBmpRow(&cursor, bmp, 0, y);
    for (int x = 0; x < bmp->width; ++x) {
      const uint32_t p = internal_nextBmpPixel(&cursor, bmp);
      sum += p + internal_bmpPixelAlpha(bmp, p, x, y);
    }
  }
  return sum;
}

void roundTrip(BMP* bmp) {
  VXBmp wrapper;
  std::swap(wrapper.m_bmp, bmp);
  const int size = wrapper.GetMemorySize();
  std::vector<uint64_t> room(size_t(size) / 8 + 1);
  check(wrapper.WriteToMemory(room.data(), size) == 1);
  VXBmp* back = VXBmp::ReadFromMemory(room.data(), size);
  check(back != nullptr && back->m_bmp->width == wrapper.m_bmp->width);
  readAll(back->m_bmp);
  std::swap(wrapper.m_bmp, bmp);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0xFFFFFFFFu) return 0;
  // An exact-size copy, so any read past the end is caught.
  std::vector<uint8_t> bytes(data, data + size);
  const uint8_t* base = bytes.empty() ? nullptr : bytes.data();

  if (BMP* bmp = LoadMemBmp(u"fuzz", base, unsigned(size))) {
    check(bmp->width > 0 && bmp->height > 0);
    readAll(bmp);
    if (BMP* small = StretchBmp(bmp, 3, 2)) {
      readAll(small);
      DeleteBmp(small);
    }
    roundTrip(bmp);
    DeleteBmp(bmp);
  }
  if (BMPLIBRARY* lib = internal_parseBmpLibrary(base, size, false)) {
    for (int i = 0; i < lib->count; ++i) readAll(BmpByIndex(lib, i));
    DeleteBmpLibrary(lib);
  }
  return 0;
}
