// Bitmap records: queries, copies, stretching, colour keys in every pixel
// format, alpha masks from 8-bit bitmaps, colour levels and 5-6-5 rows.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "foundation/memory/memory_manager.h"
#include "graphics/bitmaps/bitmap.h"
#include "graphics/bitmaps/bitmap_pixels.h"
#include "graphics/bitmaps/bitmap_test_data.h"
#include "support/alloc_sweep.h"

namespace {

using vxtest::BmpPtr;
using vxtest::ReadPixel;

// A w x h bitmap of the bit count, its pixel bytes counting up from 1.
BmpPtr Make(int w, int h, int bits) {
  // The colour masks keep the zeros of a new record. Rows are padded to a multiple of 4 bytes: 3
  // pixels of 24 bits take 9 bytes and get 12. The buffer comes from vx_malloc because the bitmap
  // owns it and DeleteBmp frees it.
  BmpPtr bmp(CreateBmp());
  bmp->width = w, bmp->height = h, bmp->bitCount = uint16_t(bits);
  bmp->bytesPerLine = BytesPerLine(w, bits);
  const size_t n = size_t(bmp->bytesPerLine * h);
  bmp->pixels = static_cast<uint8_t*>(vx_malloc(n));
  // Padding bytes are filled as well, and the value wraps to 0 after 255.
  for (size_t i = 0; i < n; ++i) bmp->pixels[i] = uint8_t(i + 1);
  return bmp;
}

// Stores a new buffer without freeing an earlier one, so call it once per bitmap.
void SetPalette(BMP* bmp, std::initializer_list<uint32_t> colours) {
  bmp->paletteCount = uint16_t(colours.size());
  bmp->palette = static_cast<uint32_t*>(vx_malloc(4 * colours.size()));
  std::copy(colours.begin(), colours.end(), bmp->palette);
}

// Stores the word low byte first, whatever the byte order of the machine: 0x7C1E at x = 1 in row 0
// puts 0x1E in byte 2 and 0x7C in byte 3.
void Put16(BMP* bmp, int x, int y, uint16_t w) {
  bmp->pixels[y * bmp->bytesPerLine + 2 * x] = uint8_t(w);
  bmp->pixels[y * bmp->bytesPerLine + 2 * x + 1] = uint8_t(w >> 8);
}

TEST(Bmp, NewBitmapsAreEmptyAndForeignPointersAreRefused) {
  BmpPtr bmp(CreateBmp());
  ASSERT_NE(bmp, nullptr);
  EXPECT_EQ(bmp->sizeTag, 304u);
  EXPECT_EQ(GetBmpWidth(bmp.get()), 0);
  EXPECT_EQ(GetBmpHeight(bmp.get()), 0);
  EXPECT_EQ(bmp->pixels, nullptr);
  EXPECT_EQ(GetBmpWidth(nullptr), -1);
  // A zeroed record lacks the size tag, so its width of 5 must not be reported: -1 means refused,
  // while 0 is the honest width of an empty bitmap. It also lives on the stack, so DeleteBmp must
  // not try to free it.
  BMP foreign{};
  foreign.width = 5;
  EXPECT_EQ(GetBmpWidth(&foreign), -1);
  EXPECT_EQ(GetBmpHeight(&foreign), -1);
  DeleteBmp(&foreign);  // not a bitmap: left alone
  DeleteBmp(nullptr);
}

// The record's block goes back to the allocator dirty first, so that the
// new record lands on bytes that were not zero (the heap hands a block of
// the same size straight back): every byte but the tag must be cleared.
TEST(Bmp, ANewRecordIsZeroedThroughoutWhateverItsBlockHeld) {
  void* dirty = vx_malloc(sizeof(BMP));
  ASSERT_NE(dirty, nullptr);
  std::memset(dirty, 0xA5, sizeof(BMP));
  vx_free(dirty);
  BmpPtr bmp(CreateBmp());
  ASSERT_NE(bmp, nullptr);
  BMP expected;
  // memset instead of an initialiser, because memcmp also compares any padding between the fields.
  std::memset(&expected, 0, sizeof expected);
  expected.sizeTag = kBmpSizeTag;
  EXPECT_EQ(std::memcmp(bmp.get(), &expected, sizeof(BMP)), 0);
}

TEST(Bmp, GetBmpLineStepsByBytesPerLine) {
  BmpPtr bmp = Make(3, 2, 24);
  EXPECT_EQ(GetBmpLine(bmp.get(), 1) - GetBmpLine(bmp.get(), 0), 12);
}

TEST(Bmp, CopiesOwnTheirBuffers) {
  BmpPtr src = Make(3, 2, 8);
  SetPalette(src.get(), {0x112233, 0x445566});
  src->transparency = BMP_ALPHA_MASK;
  // The mask has one byte per pixel and no row padding, so 3 x 2 pixels need 6 bytes, while the
  // 8-bit pixel rows are padded to 4 and take 8.
  src->alphaMask = static_cast<uint8_t*>(vx_malloc(6));
  std::memcpy(src->alphaMask, "\1\2\3\4\5\6", 6);
  src->name[0] = u'a';
  // A null target asks CopyBmp for a new record, which the caller then owns; a target that already
  // points to a bitmap is filled in place, as further down.
  BMP* copy = nullptr;
  ASSERT_EQ(CopyBmp(&copy, src.get()), 1);
  BmpPtr owned(copy);
  EXPECT_EQ(copy->name[0], u'a');
  EXPECT_NE(copy->pixels, src->pixels);
  EXPECT_NE(copy->palette, src->palette);
  EXPECT_NE(copy->alphaMask, src->alphaMask);
  EXPECT_EQ(std::memcmp(copy->pixels, src->pixels, 8), 0);
  EXPECT_EQ(copy->palette[1], 0x445566u);
  EXPECT_EQ(copy->alphaMask[5], 6);
  // Copying over an existing bitmap replaces its buffers (no leak under the
  // sanitizers) and keeps the same record.
  BmpPtr other = Make(1, 1, 24);
  BMP* target = other.get();
  ASSERT_EQ(CopyBmp(&target, src.get()), 1);
  EXPECT_EQ(target, other.get());
  EXPECT_EQ(other->width, 3);
  EXPECT_EQ(CopyBmp(&target, nullptr), 0);
  EXPECT_EQ(CopyBmp(nullptr, src.get()), 0);
}

TEST(Bmp, ACopyOfALibraryBitmapCanBeDeleted) {
  BmpPtr src = Make(2, 2, 24);
  src->inLibrary = 1;
  BMP* copy = nullptr;
  ASSERT_EQ(CopyBmp(&copy, src.get()), 1);
  // If the flag were copied too, DeleteBmp would leave the copy alone and it would leak.
  EXPECT_EQ(copy->inLibrary, 0);
  DeleteBmp(copy);  // freed: the leak checker would say otherwise
  // Cleared so that the BmpPtr really frees the source at the end of the test.
  src->inLibrary = 0;
}

TEST(Bmp, CopyFailsWholeWhenMemoryRunsOut) {
  BmpPtr src = Make(4, 4, 8);
  SetPalette(src.get(), {1, 2, 3});
  BmpPtr dst = Make(1, 1, 24);
  EXPECT_GT(vxtest::AllocSweep([&] {
    // dst outlives the runs: it stays 1 wide while this copy fails and is 4 wide once it has
    // succeeded. The width check therefore needs the runs where this copy fails to come before
    // those where it succeeds.
    BMP* target = dst.get();
    const int ok = CopyBmp(&target, src.get());
    EXPECT_EQ(target, dst.get());
    EXPECT_EQ(dst->width, ok ? 4 : 1);
    BMP* fresh = nullptr;
    if (CopyBmp(&fresh, src.get())) DeleteBmp(fresh);
    else EXPECT_EQ(fresh, nullptr);
  }).failing_runs, 0u);
}

TEST(Bmp, StretchSamplesTheNearestSourcePixelInEveryDepth) {
  for (int bits : {1, 2, 4, 8, 16, 24, 32}) {
    SCOPED_TRACE(bits);
    BmpPtr src = Make(4, 2, bits);
    if (bits <= 8) SetPalette(src.get(), {0x10, 0x20, 0x30, 0x40});
    if (bits == 16) src->blueMask = 0;  // device pixels: read raw
    BmpPtr big(StretchBmp(src.get(), 8, 3));
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->width, 8);
    EXPECT_EQ(big->height, 3);
    EXPECT_EQ(big->bytesPerLine, BytesPerLine(8, bits));
    // The source coordinate is the target's times source size over target size, rounded down. For
    // 4 to 8 columns that is x / 2; for 2 to 3 rows, y = 0, 1, 2 give rows 0, 0, 1.
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 8; ++x)
        EXPECT_EQ(ReadPixel(big.get(), x, y), ReadPixel(src.get(), x / 2, y * 2 / 3)) << x << "," << y;
  }
  EXPECT_EQ(StretchBmp(nullptr, 2, 2), nullptr);
  BmpPtr src = Make(2, 2, 24);
  EXPECT_EQ(StretchBmp(src.get(), 0, 2), nullptr);
}

TEST(Bmp, StretchSamplesTheAlphaMaskToo) {
  BmpPtr src = Make(2, 1, 24);
  src->transparency = BMP_ALPHA_MASK;
  src->alphaMask = static_cast<uint8_t*>(vx_malloc(2));
  src->alphaMask[0] = 10, src->alphaMask[1] = 200;
  BmpPtr big(StretchBmp(src.get(), 4, 2));
  ASSERT_NE(big, nullptr);
  // Columns 0 to 3 sample mask columns 0, 0, 1, 1, and both rows sample the single source row.
  const uint8_t want[] = {10, 10, 200, 200, 10, 10, 200, 200};
  EXPECT_EQ(std::memcmp(big->alphaMask, want, 8), 0);
}

// The key set for a colour matches a pixel of that colour, whatever the
// format; a different colour does not match.
TEST(Bmp, ColourKeysMatchPixelsOfTheKeyedColourInEveryFormat) {
  // Three zero masks stand for device pixels, whose magenta has the same word as 5-5-5: 31 << 10 |
  // 31 = 0x7C1F. With 5-6-5 masks red sits one bit higher, giving 31 << 11 | 31 = 0xF81F.
  struct Case {
    const char* what;
    int bits;
    uint16_t red, green, blue;
    uint16_t magenta;  // the word of 255, 0, 255 in the format
  } cases[] = {
      {"device pixels", 16, 0, 0, 0, 0x7C1F},
      {"5-5-5 masks", 16, 0x7C00, 0x03E0, 0x001F, 0x7C1F},
      {"5-6-5 masks", 16, 0xF800, 0x07E0, 0x001F, 0xF81F},
  };
  for (const Case& c : cases) {
    BmpPtr bmp = Make(2, 1, c.bits);
    bmp->redMask = c.red, bmp->greenMask = c.green, bmp->blueMask = c.blue;
    Put16(bmp.get(), 0, 0, c.magenta);
    // Flipping the lowest blue bit gives the nearest different colour, so a loose match would be
    // caught. Alpha 0 means the pixel is keyed out, 255 that it is drawn.
    Put16(bmp.get(), 1, 0, uint16_t(c.magenta ^ 1));
    SetBmpTransparentColor(bmp.get(), 255, 0, 255);
    EXPECT_EQ(bmp->transparency, BMP_COLOR_KEY);
    EXPECT_EQ(internal_bmpPixelAlpha(bmp.get(), ReadPixel(bmp.get(), 0, 0), 0, 0), 0) << c.what;
    EXPECT_EQ(internal_bmpPixelAlpha(bmp.get(), ReadPixel(bmp.get(), 1, 0), 1, 0), 255) << c.what;
  }
  BmpPtr rgb = Make(2, 1, 24);
  std::memcpy(rgb->pixels, "\x30\x20\x10\x31\x20\x10", 6);  // blue, green, red
  SetBmpTransparentColor(rgb.get(), 0x10, 0x20, 0x30);
  // In 24 bits the key has blue in the high byte and red in the low one, the same order in which
  // ReadPixel returns colours. The second pixel differs by one step of blue.
  EXPECT_EQ(rgb->colorKey, 0x302010u);
  EXPECT_EQ(internal_bmpPixelAlpha(rgb.get(), ReadPixel(rgb.get(), 0, 0), 0, 0), 0);
  EXPECT_EQ(internal_bmpPixelAlpha(rgb.get(), ReadPixel(rgb.get(), 1, 0), 1, 0), 255);
}

TEST(Bmp, MaskBytesAreTheGreyOfThePaletteColourInEachMode) {
  BmpPtr bmp = Make(2, 2, 24);
  BmpPtr mask = Make(2, 2, 8);
  SetPalette(mask.get(), {0x000000, 0x030303, 0x0000FF, 0x332211});
  // mask rows: 0 1 / 2 3 (each row padded to 4 bytes)
  mask->pixels[0] = 0, mask->pixels[1] = 1, mask->pixels[4] = 2, mask->pixels[5] = 3;
  // Grey is the mean of the three channels: 0x0000FF gives 255 / 3 = 85, and 0x332211 gives (51 +
  // 34 + 17) / 3 = 34, which is 0x22.
  const uint8_t grey[4] = {0, 3, 85, 0x22};
  struct Case {
    unsigned mode;
    // order[i] is the mask pixel that lands on bitmap pixel i. Mode 0 keeps the layout, mode 1
    // swaps the rows and mode 2 mirrors the columns, so in mode 1 pixel 0 gets grey[2] = 85.
    int order[4];
  } cases[] = {{0, {0, 1, 2, 3}}, {1, {2, 3, 0, 1}}, {2, {1, 0, 3, 2}}};
  for (const Case& c : cases) {
    ASSERT_EQ(AddMaskFromBmp(bmp.get(), mask.get(), c.mode), 1);
    EXPECT_EQ(bmp->transparency, BMP_ALPHA_MASK);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(bmp->alphaMask[i], grey[c.order[i]]) << c.mode << "/" << i;
  }
  ASSERT_EQ(AddMaskFromBmp(bmp.get(), mask.get(), 0), 1);
  // The colour passed in is 0; the answer comes from the mask at (1, 1), which is entry 1 * 2 + 1
  // = 3.
  EXPECT_EQ(internal_bmpPixelAlpha(bmp.get(), 0, 1, 1), grey[3]);
  BmpPtr notEight = Make(2, 2, 24);
  EXPECT_EQ(AddMaskFromBmp(bmp.get(), notEight.get(), 0), 0);
  EXPECT_EQ(AddMaskFromBmp(bmp.get(), nullptr, 0), 0);
}

TEST(Bmp, AMaskOfAnotherSizeIsStretchedFirst) {
  BmpPtr bmp = Make(4, 2, 24);
  BmpPtr mask = Make(2, 1, 8);
  SetPalette(mask.get(), {0x000000, 0xFFFFFF});
  mask->pixels[0] = 0, mask->pixels[1] = 1;
  ASSERT_EQ(AddMaskFromBmp(bmp.get(), mask.get(), 0), 1);
  // The 2 x 1 mask is doubled both ways, so its indices 0 and 1 each cover two columns in both
  // rows.
  const uint8_t want[] = {0, 0, 255, 255, 0, 0, 255, 255};
  EXPECT_EQ(std::memcmp(bmp->alphaMask, want, 8), 0);
}

TEST(Bmp, ColourLevelsScaleEveryChannel) {
  BmpPtr bmp = Make(1, 1, 8);
  SetPalette(bmp.get(), {0x00804020, 0x00FFFFFF});
  ASSERT_EQ(ChangeColorLevel256(bmp.get(), 0.5), 1);
  EXPECT_EQ(bmp->palette[0], 0x00402010u);
  // Half of 255 is 127.5, and the fraction is dropped, leaving 0x7F.
  EXPECT_EQ(bmp->palette[1], 0x007F7F7Fu);
  ASSERT_EQ(ChangeColorLevel256(bmp.get(), 4.0), 1);
  // The factor works on the palette already halved: 0x40 * 4 is 256 and is capped at 0xFF, while
  // 0x20 and 0x10 become 0x80 and 0x40.
  EXPECT_EQ(bmp->palette[0], 0x00FF8040u);
  BmpPtr rgb = Make(1, 1, 24);
  EXPECT_EQ(ChangeColorLevel256(rgb.get(), 0.5), 0);
}

TEST(Bmp, SixFiveFiveRowsBecomeFiveFiveFive) {
  // Four little-endian words: 0xFFFF, 0x07E0, 0x001F and 0xF800. The last argument of the
  // conversion counts pixels, not bytes.
  unsigned char row[] = {0xFF, 0xFF, 0xE0, 0x07, 0x1F, 0x00, 0x00, 0xF8};
  unsigned char out[8];
  ConvertLine16_565_To16_555(out, row, 4);
  const unsigned char want[] = {0xFF, 0x7F, 0xE0, 0x03, 0x1F, 0x00, 0x00, 0x7C};
  EXPECT_EQ(std::memcmp(out, want, 8), 0);
}

// The plain rule, channel by channel: red 5 bits, green 6 bits cut to 5,
// blue 5 bits.
uint16_t FiveFiveFiveOf(uint32_t w) {
  // 0xFFFF splits into r = 31, g = 63, b = 31 and gives 0x7FFF. The lowest green bit is lost, so
  // 0x0020 becomes 0.
  const uint32_t r = w >> 11, g = (w >> 5) & 0x3F, b = w & 0x1F;
  return uint16_t(r << 10 | (g >> 1) << 5 | b);
}

// Every one of the 65,536 words, into another row and in place, the in-place
// row starting off a block boundary so that blocks and the tail both run.
TEST(Bmp, EverySixFiveFiveWordBecomesItsFiveFiveFiveWord) {
  // The output starts as 0xEE bytes, so a word the conversion skipped would not pass for a result.
  std::vector<unsigned char> row(2 * 65536), out(row.size(), 0xEE);
  for (uint32_t w = 0; w < 65536; ++w) row[2 * w] = uint8_t(w), row[2 * w + 1] = uint8_t(w >> 8);
  const std::vector<unsigned char> stored = row;
  ConvertLine16_565_To16_555(out.data(), row.data(), 65536);
  EXPECT_EQ(row, stored);
  const int skip = 3;
  // row still holds the 5-6-5 words here, because the first conversion must leave its source
  // unchanged. The start is 3 words, or 6 bytes, in, and the words before it must stay as they
  // are.
  ConvertLine16_565_To16_555(row.data() + 2 * skip, row.data() + 2 * skip, 65536 - skip);
  for (uint32_t w = 0; w < 65536; ++w) {
    ASSERT_EQ(uint32_t(out[2 * w] | out[2 * w + 1] << 8), FiveFiveFiveOf(w)) << w;
    const uint32_t inPlace = w < skip ? w : FiveFiveFiveOf(w);
    ASSERT_EQ(uint32_t(row[2 * w] | row[2 * w + 1] << 8), inPlace) << w;
  }
}

TEST(Bmp, MemorySizeCountsRecordPixelsPaletteAndMask) {
  auto up4 = [](size_t n) { return int((n + 3) & ~size_t(3)); };
  BmpPtr rgb = Make(3, 2, 24);
  EXPECT_EQ(GetBmpMemorySize(rgb.get()), up4(sizeof(BMP) + 24));
  BmpPtr pal = Make(3, 3, 8);
  SetPalette(pal.get(), {1, 2, 3});
  pal->transparency = BMP_ALPHA_MASK;
  // Each part is rounded up to a multiple of 4 before the next is added: 12 bytes of pixels (3
  // rows of 4), 12 of palette, then 9 of mask, which take 12. The mask is counted because of the
  // transparency kind, although no mask buffer was set.
  EXPECT_EQ(GetBmpMemorySize(pal.get()), up4(up4(up4(sizeof(BMP) + 12) + 12) + 9));
  EXPECT_EQ(GetBmpMemorySize(nullptr), 0);
}

}  // namespace
