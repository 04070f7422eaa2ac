// The VXBmp wrapper and its memory image: a bitmap written into one buffer
// reads back in place, borrowed, with every part where the header says.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/bitmaps/bitmap_memory.h"
#include "support/alloc_sweep.h"

namespace {

// An 8-bit 3 x 2 bitmap with a palette and an alpha mask.
void Fill(VXBmp* v) {
  BMP* b = v->m_bmp;
  b->width = 3, b->height = 2, b->bitCount = 8, b->bytesPerLine = 4;
  b->pixels = static_cast<uint8_t*>(vx_malloc(8));
  std::memcpy(b->pixels, "\0\1\2\0\2\1\0\0", 8);
  b->paletteCount = 3;
  b->palette = static_cast<uint32_t*>(vx_malloc(12));
  b->palette[0] = 0x111111, b->palette[1] = 0x222222, b->palette[2] = 0x333333;
  b->transparency = BMP_ALPHA_MASK;
  b->alphaMask = static_cast<uint8_t*>(vx_malloc(6));
  std::memcpy(b->alphaMask, "\x10\x20\x30\x40\x50\x60", 6);
  b->name[0] = u'i';
  v->m_word = 77;
}

uint32_t Word(const unsigned char* buf, int i) {
  uint32_t v;
  std::memcpy(&v, buf + 4 * i, 4);
  return v;
}

TEST(VXBmpMemory, ARoundTripGivesABorrowedCopyInsideTheBuffer) {
  VXBmp* v = new VXBmp;
  EXPECT_EQ(v->m_borrowed, 0);
  EXPECT_EQ(v->m_word, 0u);
  Fill(v);
  const int size = v->GetMemorySize();
  // Room for the header and the wrapper on their alignment wherever the
  // buffer lies; an 8-aligned buffer needs 4 bytes less.
  EXPECT_EQ(size, GetBmpMemorySize(v->m_bmp) + 44);
  std::vector<uint64_t> room(size_t(size) / 8 + 1);
  auto* buf = reinterpret_cast<unsigned char*>(room.data());
  EXPECT_EQ(v->WriteToMemory(buf, size - 5), 0);
  ASSERT_EQ(v->WriteToMemory(buf, size), 1);
  v->Delete();

  // Parts in order, each on a multiple of 4: wrapper, record, pixels, palette, mask.
  const uint32_t wrapper = Word(buf, 0), record = Word(buf, 1), palette = Word(buf, 2), pixels = Word(buf, 3),
                 mask = Word(buf, 4);
  EXPECT_GE(wrapper, 20u);
  EXPECT_LT(wrapper, record);
  EXPECT_EQ(pixels, record + sizeof(BMP));
  EXPECT_EQ(palette, (pixels + 8 + 3) & ~3u);
  EXPECT_EQ(mask, palette + 12);
  for (uint32_t at : {wrapper, record, palette, pixels, mask}) EXPECT_EQ(at % 4, 0u);

  VXBmp* back = VXBmp::ReadFromMemory(buf, size);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(reinterpret_cast<unsigned char*>(back), buf + wrapper);
  EXPECT_EQ(back->m_borrowed, 1);
  EXPECT_EQ(back->m_word, 77u);
  BMP* b = back->m_bmp;
  EXPECT_EQ(reinterpret_cast<unsigned char*>(b), buf + record);
  EXPECT_EQ(b->pixels, buf + pixels);
  EXPECT_EQ(reinterpret_cast<unsigned char*>(b->palette), buf + palette);
  EXPECT_EQ(b->alphaMask, buf + mask);
  EXPECT_EQ(GetBmpWidth(b), 3);
  EXPECT_EQ(b->name[0], u'i');
  EXPECT_EQ(b->palette[2], 0x333333u);
  EXPECT_EQ(b->pixels[4], 2);
  EXPECT_EQ(b->alphaMask[5], 0x60);
  back->Delete();  // borrowed: nothing is freed, the buffer stays usable
  EXPECT_EQ(back->m_bmp, b);
}

TEST(VXBmpMemory, ImagesThatDoNotHoldTogetherAreRefused) {
  VXBmp v;
  Fill(&v);
  const int size = v.GetMemorySize();
  std::vector<uint64_t> room(size_t(size) / 8 + 1);
  auto* buf = reinterpret_cast<unsigned char*>(room.data());
  ASSERT_EQ(v.WriteToMemory(buf, size), 1);
  EXPECT_EQ(VXBmp::ReadFromMemory(nullptr, size), nullptr);
  EXPECT_EQ(VXBmp::ReadFromMemory(buf, 19), nullptr);
  EXPECT_EQ(VXBmp::ReadFromMemory(buf, size - 5), nullptr);
  EXPECT_NE(VXBmp::ReadFromMemory(buf, size - 4), nullptr);
  std::vector<uint64_t> copy(room);
  auto* damaged = reinterpret_cast<unsigned char*>(copy.data());
  const uint32_t record = Word(damaged, 1);
  reinterpret_cast<BMP*>(damaged + record)->height = 1000;  // pixels now run past the end
  EXPECT_EQ(VXBmp::ReadFromMemory(damaged, size), nullptr);
  copy = room;
  damaged[4] = 0xF0;  // record offset past the end
  EXPECT_EQ(VXBmp::ReadFromMemory(damaged, size), nullptr);
}

TEST(VXBmpMemory, AnEmptyBitmapRoundTripsToo) {
  VXBmp v;
  const int size = v.GetMemorySize();
  std::vector<uint64_t> room(size_t(size) / 8 + 1);
  ASSERT_EQ(v.WriteToMemory(room.data(), size), 1);
  VXBmp* back = VXBmp::ReadFromMemory(room.data(), size);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(GetBmpWidth(back->m_bmp), 0);
  EXPECT_EQ(back->m_bmp->pixels, nullptr);
}

TEST(VXBmpMemory, ConstructionThrowsOnlyWhenMemoryRunsOut) {
  EXPECT_GT(vxtest::AllocSweep([] {}, [] { delete new VXBmp; },
                     [](const vxtest::SweepRun& run) { EXPECT_EQ(run.threw_bad_alloc, run.injected); }).failing_runs, 0u);
}

}  // namespace
