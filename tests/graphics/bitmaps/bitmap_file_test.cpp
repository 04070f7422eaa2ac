// BMP files and images: every variant our writer makes decodes to the
// writer's pixels and agrees with ImageMagick; the layout of a saved file;
// hostile images; allocation failures; a save killed half-way.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/memory/memory_manager.h"
#include "foundation/storage/durable_file.h"
#include "graphics/bitmaps/bitmap_file.h"
#include "graphics/bitmaps/bitmap_memory.h"
#include "graphics/bitmaps/bitmap_test_data.h"
#include "support/alloc_sweep.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace {

using vxtest::BmpPtr;
using vxtest::ExpectedImage;
using vxtest::ReadPixel;
using vxtest::Wide;

// Null when the loader refuses the image; callers check before they read from it.
BmpPtr FromBytes(const std::string& bytes) {
  return BmpPtr(LoadMemBmp(u"mem", bytes.data(), unsigned(bytes.size())));
}
// The temporary from Wide() lives until the end of the full expression, so its pointer stays valid
// during the load.
BmpPtr FromFile(const std::string& path) { return BmpPtr(LoadBmp(Wide(path).data())); }

// Swaps red and blue, from the manifest's 0xRRGGBB to the order ReadPixel returns, with red
// lowest: 0x112233 becomes 0x332211. The top byte of the input must be 0.
uint32_t ColourOfRgb(uint32_t rgb) { return (rgb >> 16) | (rgb & 0xFF00) | (rgb & 0xFF) << 16; }

// Runs the writer once for the whole suite and shares its files and expected pixels between the
// tests. Tests must leave both as they are and give files they add names of their own.
class BmpVariants : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new vxtest::TempDir;
    // A failure returns here with images_ still null, which the delete in TearDownTestSuite
    // accepts.
    ASSERT_TRUE(vxtest::RunBmpWriter("variants", dir_->str()));
    images_ = new std::vector<ExpectedImage>(vxtest::ReadManifest(dir_->str() + "/variants.txt", false));
  }
  static void TearDownTestSuite() {
    delete images_;
    delete dir_;
  }
  static std::string PathOf(const ExpectedImage& img) { return dir_->str() + "/" + img.name + ".bmp"; }

  static vxtest::TempDir* dir_;
  static std::vector<ExpectedImage>* images_;
};
vxtest::TempDir* BmpVariants::dir_ = nullptr;
std::vector<ExpectedImage>* BmpVariants::images_ = nullptr;

// Little-endian, whatever the host. The casts through uint8_t matter where char is signed: a byte
// of 0xFE would otherwise extend to 0xFFFFFFFE and spoil the upper bits. The caller makes sure
// that four bytes exist at the offset.
uint32_t U32At(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
         uint32_t(uint8_t(b[at + 3])) << 24;
}

// A 5-6-5 green keeps one bit more than the reader's 5-bit comparison; every
// other variant's colours are exact.
void ExpectPixels(const BMP* bmp, const ExpectedImage& img, bool exact) {
  // An ASSERT leaves this helper, not the test that called it, so a null or wrongly sized bitmap
  // is reported and the caller goes on with the next image.
  ASSERT_NE(bmp, nullptr) << img.name;
  ASSERT_EQ(bmp->width, img.width);
  ASSERT_EQ(bmp->height, img.height);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const uint32_t want = img.pixels[size_t(y * img.width + x)];
      const uint32_t got = ReadPixel(bmp, x, y);
      // Exact images must match in all eight bits of a channel; the five-bit comparison that
      // follows applies to every image.
      if (exact) {
        EXPECT_EQ(got, ColourOfRgb(want)) << img.name << " at " << x << "," << y;
      }
      EXPECT_EQ(vxtest::QuantiseColour(got), vxtest::QuantiseRgb(want)) << img.name << " at " << x << "," << y;
    }
}

TEST_F(BmpVariants, EveryVariantDecodesToTheWriterPixelsFromFileAndMemory) {
  // Pins the number of variants, so that one missing from the manifest cannot go unnoticed by the
  // loop.
  ASSERT_EQ(images_->size(), 14u);
  for (const ExpectedImage& img : *images_) {
    // With a start position of 0, rfind can match at the front alone, which makes this a test for
    // the prefix.
    const bool exact = img.name.rfind("rgb565", 0) != 0;
    // The temporary BmpPtr lives until the statement ends, so the raw pointer is good for the
    // whole call.
    ExpectPixels(FromFile(PathOf(img)).get(), img, exact);
    ExpectPixels(FromBytes(vxtest::ReadBytes(PathOf(img))).get(), img, exact);
  }
}

// ImageMagick's own reading of the file, cut to 5-5-5, against ours.
void ExpectImageMagickAgrees(const std::string& path, const std::string& raw, const ExpectedImage& img) {
  // The quotes keep the shell from splitting the paths. The rgb: output has no header, just three
  // bytes a pixel in red, green, blue order, which is why its length can be checked exactly below.
  const std::string cmd = std::string("'") + VX_IMAGEMAGICK + "' '" + path + "' -depth 8 'rgb:" + raw + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  const std::string peer = vxtest::ReadBytes(raw);
  ASSERT_EQ(peer.size(), size_t(3 * img.width * img.height)) << img.name;
  BmpPtr bmp = FromFile(path);
  ASSERT_NE(bmp, nullptr) << path;
  for (int i = 0; i < img.width * img.height; ++i) {
    const auto* p = reinterpret_cast<const unsigned char*>(peer.data()) + 3 * i;
    EXPECT_EQ(vxtest::QuantiseColour(ReadPixel(bmp.get(), i % img.width, i / img.width)),
              vxtest::Quantise(p[0], p[1], p[2]))
        << path << " pixel " << i;
  }
}

TEST_F(BmpVariants, ImageMagickReadsTheSameFilesAlikeAfterQuantisation) {
  ASSERT_STRNE(VX_IMAGEMAGICK, "") << "ImageMagick is missing (scripts/setup.sh installs it)";
  for (const ExpectedImage& img : *images_) ExpectImageMagickAgrees(PathOf(img), dir_->str() + "/" + img.name + ".rgb", img);
}

// ImageMagick writes 124-byte information headers: the palette follows the
// header, wherever it ends, and bit field masks sit inside it.
TEST_F(BmpVariants, FilesImageMagickWritesReadBackToTheSamePixels) {
  ASSERT_STRNE(VX_IMAGEMAGICK, "") << "ImageMagick is missing (scripts/setup.sh installs it)";
  for (const ExpectedImage& img : *images_) {
    if (img.name != "pal4_bu" && img.name != "rgb24_bu" && img.name != "rgb565_bu") continue;
    const std::string out = dir_->str() + "/" + img.name + "_peer.bmp";
    const std::string subtype = img.name == "rgb565_bu" ? " -define bmp:subtype=RGB565" : "";
    const std::string cmd = std::string("'") + VX_IMAGEMAGICK + "' '" + PathOf(img) + "'" + subtype + " 'BMP:" + out + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    // The header length sits right after the 14-byte file header. A value above 40 proves that the
    // file has the longer header this test is about; with a plain one the test would show nothing
    // new.
    ASSERT_GT(U32At(vxtest::ReadBytes(out), 14), 40u) << img.name;
    // ImageMagick's encoder rounds 5-6-5 its own way: its file is compared
    // with its own reading of it.
    if (subtype.empty()) ExpectPixels(FromFile(out).get(), img, false);
    // Reads the new file with both decoders, which also covers the 5-6-5 file left out of the
    // comparison above.
    ExpectImageMagickAgrees(out, out + ".rgb", img);
  }
}

TEST_F(BmpVariants, MemoryImagesTurn565Into555WhileFilesKeepTheirMasks) {
  const std::string bytes = vxtest::ReadBytes(dir_->str() + "/rgb565_bu.bmp");
  BmpPtr file = FromFile(dir_->str() + "/rgb565_bu.bmp"), mem = FromBytes(bytes);
  ASSERT_NE(file, nullptr);
  ASSERT_NE(mem, nullptr);
  EXPECT_EQ(file->redMask, 0xF800);
  EXPECT_EQ(file->greenMask, 0x07E0);
  EXPECT_EQ(mem->redMask, 0x7C00);
  EXPECT_EQ(mem->greenMask, 0x03E0);
  EXPECT_EQ(mem->blueMask, 0x001F);
  for (int y = 0; y < file->height; ++y)
    for (int x = 0; x < file->width; ++x) {
      // The fourth argument asks for the stored word instead of a colour.
      const uint32_t w = ReadPixel(file.get(), x, y, true);
      // Blue stays, the mask 0xFFC0 drops the lowest green bit, and the shift moves red and green
      // down by one: 0x07E0 becomes 0x03E0 and 0xFFFF becomes 0x7FFF.
      EXPECT_EQ(ReadPixel(mem.get(), x, y, true), (w & 0x1F) | ((w & 0xFFC0) >> 1));
    }
}

// A hand-made 2 x 2 24-bit file: 6 pixel bytes and 2 of padding a row.
std::string TwoByTwo(int32_t height) {
  std::string f("BM", 2);
  // Writes the low byte first; v must fit in 16 bits.
  auto u16 = [&f](uint32_t v) { f += char(v & 0xFF), f += char(v >> 8); };
  auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
  // File size of 54 header bytes plus two rows of 8, a reserved field, and the offset of the
  // pixels.
  u32(54 + 16), u32(0), u32(54);
  // A negative height, cast to its unsigned bit pattern, marks the rows as stored top-down.
  u32(40), u32(2), u32(uint32_t(height)), u16(1), u16(24), u32(0), u32(16), u32(0), u32(0), u32(0), u32(0);
  // The explicit length is needed because the rows contain zero bytes, at which a plain literal
  // would end.
  f += std::string("\x01\x00\x00\x02\x00\x00\0\0", 8);  // first stored row: blue 1, blue 2
  f += std::string("\x03\x00\x00\x04\x00\x00\0\0", 8);  // second stored row: blue 3, blue 4
  return f;
}

TEST(BmpRows, BottomUpFilesAreReversedAndTopDownFilesKeptInOrder) {
  BmpPtr up = FromBytes(TwoByTwo(2)), down = FromBytes(TwoByTwo(-2));
  ASSERT_NE(up, nullptr);
  ASSERT_NE(down, nullptr);
  // Both bitmaps report a positive height: the stored direction is settled while loading.
  EXPECT_EQ(up->height, 2);
  EXPECT_EQ(down->height, 2);
  // Blue sits in bits 16 to 23. Bottom-up, the top row is the second stored one, so (0, 0) is blue
  // 3 and (1, 1) is blue 2; top-down gives 1 and 4.
  EXPECT_EQ(ReadPixel(up.get(), 0, 0), 3u << 16);
  EXPECT_EQ(ReadPixel(up.get(), 1, 1), 2u << 16);
  EXPECT_EQ(ReadPixel(down.get(), 0, 0), 1u << 16);
  EXPECT_EQ(ReadPixel(down.get(), 1, 1), 4u << 16);
}

// A hand-made bottom-up w x h file with 5-6-5 masks: pixel (x, y), top row
// first, is word(x, y); each row's padding bytes are 0xA5.
template <class Word>
std::string SixFiveFive(int w, int h, Word word) {
  // Rounds a row up to a multiple of four bytes: 5 pixels take 10 bytes and become 12.
  const uint32_t line = uint32_t(2 * w + 3) & ~3u;
  std::string f("BM", 2);
  auto u16 = [&f](uint32_t v) { f += char(v & 0xFF), f += char(v >> 8); };
  auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
  // The pixels start at 66: 14 bytes of file header, 40 of information header and 12 for the three
  // masks.
  u32(66 + line * uint32_t(h)), u32(0), u32(66);
  // Compression 3 announces bit field masks after the header.
  u32(40), u32(uint32_t(w)), u32(uint32_t(h)), u16(1), u16(16), u32(3), u32(line * uint32_t(h)), u32(0), u32(0), u32(0), u32(0);
  u32(0xF800), u32(0x07E0), u32(0x001F);
  for (int stored = 0; stored < h; ++stored) {
    // The first stored row is the bottom one, so stored row 0 asks for y = h - 1.
    for (int x = 0; x < w; ++x) u16(word(x, h - 1 - stored));
    f.append(line - 2 * uint32_t(w), '\xA5');
  }
  return f;
}

// w x 3, every bit of every channel varying.
std::string SixFiveFive(int w) {
  // The multiplier is odd, so for widths up to 64 the 16-bit words of an image are all different.
  // The test that uses this repeats the formula and has to follow a change here.
  return SixFiveFive(w, 3, [](int x, int y) { return uint16_t(0x9E37u * uint32_t(x + 64 * y + 1)); });
}

// Rows shorter than, equal to and longer than the loader's blocks of 16
// pixels, with and without padding: blue stays, green drops its lowest bit,
// red moves down one; the padding is kept as stored.
TEST(BmpRows, SixFiveFiveRowsOfAnyWidthTurnIntoFiveFiveFive) {
  // 5 stays below one block and has 2 padding bytes, 16 is exactly one block, 37 is two blocks and
  // 5 pixels with 2 padding bytes, 64 is four blocks.
  for (int w : {5, 16, 37, 64}) {
    BmpPtr bmp = FromBytes(SixFiveFive(w));
    ASSERT_NE(bmp, nullptr) << w;
    EXPECT_EQ(bmp->redMask, 0x7C00);
    for (int y = 0; y < 3; ++y) {
      const uint8_t* row = bmp->pixels + y * bmp->bytesPerLine;
      for (int x = 0; x < w; ++x) {
        const uint32_t stored = uint16_t(0x9E37u * uint32_t(x + 64 * y + 1));
        // Shifting right by 6 drops blue and the lowest green bit; shifting back by 5 leaves green
        // at bit 5 and red at bit 10.
        const uint32_t want = (stored & 0x1F) | ((stored >> 6) << 5);
        EXPECT_EQ(uint32_t(row[2 * x] | row[2 * x + 1] << 8), want) << w << ": " << x << "," << y;
      }
      // Starts at the first byte after the pixels, so it does nothing for 16 and 64. A conversion
      // that ran over the row's end would change the 0xA5 bytes.
      for (int i = 2 * w; i < bmp->bytesPerLine; ++i) EXPECT_EQ(row[i], 0xA5) << w << ": padding of row " << y;
    }
  }
}

// A 256 x 256 image holding each of the 65,536 words once: each comes out
// by the plain rule (red 5 bits, green 6 cut to 5, blue 5).
TEST(BmpRows, EverySixFiveFiveWordIsReadAsItsFiveFiveFiveWord) {
  // The word equals its position, 256 y + x, so the loop finds word w in row w / 256 and column w
  // % 256.
  BmpPtr bmp = FromBytes(SixFiveFive(256, 256, [](int x, int y) { return uint16_t(256 * y + x); }));
  ASSERT_NE(bmp, nullptr);
  for (uint32_t w = 0; w < 65536; ++w) {
    const uint8_t* at = bmp->pixels + (w / 256) * uint32_t(bmp->bytesPerLine) + 2 * (w % 256);
    const uint32_t r = w >> 11, g = (w >> 5) & 0x3F, b = w & 0x1F;
    // For w = 0x07E0 green is 63, halved to 31, and the result is 0x03E0. ASSERT stops at the
    // first wrong word instead of reporting thousands.
    ASSERT_EQ(uint32_t(at[0] | at[1] << 8), r << 10 | (g >> 1) << 5 | b) << w;
  }
}

TEST(BmpRows, A24BitRowOfThreePixelsTakesTwelveBytes) {
  // Bits are rounded up to whole groups of four bytes: 3 * 24 = 72 bits are 9 bytes and become 12;
  // 11 bits become 4 bytes.
  EXPECT_EQ(BytesPerLine(3, 24), 12);
  EXPECT_EQ(BytesPerLine(11, 1), 4);
  EXPECT_EQ(BytesPerLine(5, 4), 4);
  EXPECT_EQ(BytesPerLine(3, 16), 8);
  EXPECT_EQ(BytesPerLine(2, 32), 8);
}

TEST(BmpRows, NumColorEntriesFollowsTheBitCountAndColoursUsed) {
  struct Case {
    int bits;
    // 0 stands for the full palette of the depth, so 4 bits give 16. Larger counts are cut to that
    // size, as 300 to 256 for 8 bits, and depths of 16 and more have no palette whatever is given
    // here.
    unsigned long used;
    int want;
  } cases[] = {{8, 300, 256}, {8, 16, 16}, {24, 16, 0}, {1, 0, 2}, {2, 0, 4}, {4, 0, 16}, {4, 3, 3}, {16, 0, 0}, {32, 5, 0}};
  for (const Case& c : cases) EXPECT_EQ(NumColorEntries(c.bits, 0, c.used), c.want) << c.bits << "/" << c.used;
}

uint32_t U32(const std::string& b, size_t at) { return U32At(b, at); }
// The 16-bit counterpart of U32At, with the same need for casts and for a valid offset.
uint32_t U16(const std::string& b, size_t at) { return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8; }

// A 16-bit bitmap of w x h whose pixel (x, y) is the word x + 16 y + base.
BmpPtr Make16(int w, int h, uint16_t red, uint16_t green, uint16_t blue, uint16_t base = 0) {
  BmpPtr bmp(CreateBmp());
  bmp->width = w;
  bmp->height = h;
  bmp->bitCount = 16;
  bmp->bytesPerLine = BytesPerLine(w, 16);
  // The masks say how the words are to be read; the words themselves are the same whatever masks
  // are passed.
  bmp->redMask = red, bmp->greenMask = green, bmp->blueMask = blue;
  bmp->pixels = static_cast<uint8_t*>(vx_malloc(size_t(bmp->bytesPerLine * h)));
  std::memset(bmp->pixels, 0, size_t(bmp->bytesPerLine * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Words are distinct within a bitmap up to 16 pixels wide; base sets one bitmap's contents
      // apart from another's.
      const uint16_t v = uint16_t(x + 16 * y + base);
      bmp->pixels[y * bmp->bytesPerLine + 2 * x] = uint8_t(v), bmp->pixels[y * bmp->bytesPerLine + 2 * x + 1] = uint8_t(v >> 8);
    }
  return bmp;
}

TEST(BmpSave, TenByTenSixteenBitsWritesHeadersThenTwentyByteRowsTopDown) {
  vxtest::TempDir dir;
  const std::string path = dir.str() + "/shot.bmp";
  BmpPtr bmp = Make16(10, 10, 0x7C00, 0x03E0, 0x001F, 0x0100);
  ASSERT_EQ(SaveBmp(Wide(path).data(), bmp.get()), 1);
  const std::string f = vxtest::ReadBytes(path);
  // 14 + 40 header bytes and ten rows of 20 bytes, which need no padding.
  ASSERT_EQ(f.size(), 54u + 200u);
  EXPECT_EQ(f.substr(0, 2), "BM");
  EXPECT_EQ(U32(f, 2), 254u);
  EXPECT_EQ(U32(f, 10), 54u);
  EXPECT_EQ(U32(f, 14), 40u);
  EXPECT_EQ(U32(f, 18), 10u);
  // The negative height declares the rows top-down, which is the order in which they are compared
  // below.
  EXPECT_EQ(int32_t(U32(f, 22)), -10);
  EXPECT_EQ(U16(f, 26), 1u);
  EXPECT_EQ(U16(f, 28), 16u);
  EXPECT_EQ(U32(f, 30), 0u);
  EXPECT_EQ(U32(f, 34), 200u);
  EXPECT_EQ(U32(f, 38), 3780u);
  EXPECT_EQ(U32(f, 42), 3780u);
  EXPECT_EQ(U32(f, 46), 0u);
  EXPECT_EQ(U32(f, 50), 0u);
  // The extra 2 picks the second pixel of a row, so the expected word is base + 1 + 16 y. A
  // bottom-up file would fail at y = 0 already.
  for (int y = 0; y < 10; ++y) EXPECT_EQ(U16(f, 54 + 20 * size_t(y) + 2), 0x0100u + 1 + 16 * unsigned(y)) << y;
  // The round trip on top of the layout: the file reads back as it was.
  BmpPtr back = FromFile(path);
  ASSERT_NE(back, nullptr);
  // The stored masks are 5-5-5 already, so the 200 bytes must come back without any conversion.
  EXPECT_EQ(std::memcmp(back->pixels, bmp->pixels, 200), 0);
}

TEST(BmpSave, SixFiveFiveRowsAreWrittenAsFiveFiveFive) {
  vxtest::TempDir dir;
  const std::string path = dir.str() + "/shot.bmp";
  BmpPtr bmp = Make16(2, 1, 0xF800, 0x07E0, 0x001F);
  bmp->pixels[0] = 0xFF, bmp->pixels[1] = 0xFF;  // white in 5-6-5
  bmp->pixels[2] = 0xE0, bmp->pixels[3] = 0x07;  // full green in 5-6-5
  ASSERT_EQ(SaveBmp(Wide(path).data(), bmp.get()), 1);
  const std::string f = vxtest::ReadBytes(path);
  ASSERT_EQ(f.size(), 54u + 4u);
  // The file holds converted words: 0xFFFF turns into 0x7FFF, and full green 0x07E0 into 0x03E0.
  EXPECT_EQ(U16(f, 54), 0x7FFFu);
  EXPECT_EQ(U16(f, 56), 0x03E0u);
}

TEST(BmpSave, PalettesAreWrittenBlueGreenRedZeroAndAnnouncedWhenShort) {
  vxtest::TempDir dir;
  const std::string path = dir.str() + "/pal.bmp";
  BmpPtr bmp(CreateBmp());
  bmp->width = 3, bmp->height = 1, bmp->bitCount = 8, bmp->bytesPerLine = 4;
  bmp->paletteCount = 2;
  bmp->palette = static_cast<uint32_t*>(vx_malloc(8));
  // Entries keep red in the lowest byte: 0x00332211 is red 0x11, green 0x22, blue 0x33, and goes
  // to the file as 33 22 11 00.
  bmp->palette[0] = 0x00332211, bmp->palette[1] = 0x00665544;
  bmp->pixels = static_cast<uint8_t*>(vx_malloc(4));
  std::memcpy(bmp->pixels, "\x01\x00\x01\x00", 4);
  ASSERT_EQ(SaveBmp(Wide(path).data(), bmp.get()), 1);
  const std::string f = vxtest::ReadBytes(path);
  // 14 bytes of file header, 40 of information header, 8 for two palette entries and one padded
  // row of 4, 66 in all. The pixels therefore start at 62.
  ASSERT_EQ(f.size(), 14u + 4u * 12u + 4u);
  EXPECT_EQ(U32(f, 10), 62u);
  // The colour count must be written here, as 0 would announce all 256 entries of an 8-bit image.
  EXPECT_EQ(U32(f, 46), 2u);
  EXPECT_EQ(f.substr(54, 8), std::string("\x33\x22\x11\x00\x66\x55\x44\x00", 8));
  BmpPtr back = FromFile(path);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(ReadPixel(back.get(), 0, 0), 0x00665544u);
  EXPECT_EQ(ReadPixel(back.get(), 1, 0), 0x00332211u);
}

TEST(BmpSave, NullPathsAndUnwritableFoldersGiveZero) {
  BmpPtr bmp = Make16(2, 2, 0x7C00, 0x03E0, 0x001F);
  // Three separate failures: no path, a folder that does not exist, and no bitmap. Each must
  // return 0 without a crash.
  EXPECT_EQ(SaveBmp(nullptr, bmp.get()), 0);
  EXPECT_EQ(SaveBmp(u"/nonexistent-folder/x.bmp", bmp.get()), 0);
  EXPECT_EQ(SaveBmp(u"/tmp/never.bmp", nullptr), 0);
}

// Hostile images, each made from a sound one by one change.
std::string Patched(std::string f, size_t at, uint32_t v) {
  // Overwrites four bytes, low byte first, in a copy of the image. The four bytes must lie inside
  // it. Fields of two bytes share the write with whatever follows them.
  for (int i = 0; i < 4; ++i) f[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
  return f;
}

// The patched offsets are header fields: 10 the pixel offset, 14 the header length, 18 the width,
// 22 the height, 30 the compression, 54 and 62 the red and blue masks. A height of 0x80000000 is
// the lowest 32-bit integer, whose negation does not fit in 32 bits.
TEST_F(BmpVariants, HostileImagesFailCleanlyFromFileAndMemory) {
  const std::string pal8 = vxtest::ReadBytes(dir_->str() + "/pal8_bu.bmp");
  const std::string rgb24td = vxtest::ReadBytes(dir_->str() + "/rgb24_td.bmp");
  const std::string rgb565 = vxtest::ReadBytes(dir_->str() + "/rgb565_td.bmp");
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"file header only", pal8.substr(0, 14)},
      {"no signature", "XY" + pal8.substr(2)},
      {"palette cut short", pal8.substr(0, 54 + 4 * 3)},
      {"pixels cut short", pal8.substr(0, pal8.size() - 1)},
      {"top-down pixels cut short", rgb24td.substr(0, rgb24td.size() - 5)},
      {"huge width", Patched(rgb24td, 18, 0x7FFFFFFF)},
      {"huge top-down height", Patched(rgb24td, 22, 0x80000001)},
      {"lowest height", Patched(rgb24td, 22, 0x80000000)},
      {"negative width", Patched(rgb24td, 18, 0xFFFFFFFE)},
      {"zero height", Patched(rgb24td, 22, 0)},
      {"pixel offset past the end", Patched(rgb24td, 10, 0xFFFFFFF0)},
      {"information header past the end", Patched(pal8, 14, 0x7FFFFFFF)},
      {"short information header", Patched(pal8, 14, 12)},
      {"run-length compression", Patched(pal8, 30, 1)},
      {"bit count 5", Patched(pal8, 28, 0x00010005)},
      {"bit fields cut short", rgb565.substr(0, 60)},
      {"overlapping bit fields", Patched(rgb565, 54, 0xFFFF)},
      {"zero bit field", Patched(rgb565, 62, 0)},
  };
  vxtest::TempDir dir;
  for (const Case& c : cases) {
    EXPECT_EQ(FromBytes(c.bytes), nullptr) << c.what;
    const std::string path = dir.str() + "/hostile.bmp";
    // Overwrites the same file for each case, so the loader from disk meets exactly the bytes just
    // tried from memory.
    vxtest::WriteBytes(path, c.bytes);
    EXPECT_EQ(FromFile(path), nullptr) << c.what;
  }
  EXPECT_EQ(LoadMemBmp(u"x", nullptr, 100), nullptr);
  EXPECT_EQ(FromFile(dir.str() + "/missing.bmp"), nullptr);
}

TEST_F(BmpVariants, TrailingBytesAreIgnored) {
  for (const char* name : {"rgb24_td", "pal8_bu", "rgb565_td"}) {
    ExpectedImage img;
    for (const ExpectedImage& e : *images_)
      if (e.name == name) img = e;
    // The added bytes are not zero, so pixels or palette entries taken from beyond the image would
    // show up in the comparison.
    const std::string bytes = vxtest::ReadBytes(dir_->str() + "/" + name + ".bmp") + std::string(1000, '\x5A');
    ExpectPixels(FromBytes(bytes).get(), img, img.name != "rgb565_td");
  }
}

TEST_F(BmpVariants, AnIndexPastAShortPaletteReadsAsBlack) {
  // pal8 announces 7 colours; index 200 lies past them.
  std::string bytes = vxtest::ReadBytes(dir_->str() + "/pal8_bu.bmp");
  // The field at offset 10 says where the pixels start. The file is bottom-up, so its first stored
  // byte is the left pixel of the bottom row, which is read back below at height - 1.
  bytes[U32(bytes, 10)] = char(200);
  BmpPtr bmp = FromBytes(bytes);
  ASSERT_NE(bmp, nullptr);
  EXPECT_EQ(bmp->paletteCount, 7);
  EXPECT_EQ(ReadPixel(bmp.get(), 0, bmp->height - 1), 0u);
}

TEST_F(BmpVariants, LoadedBitmapsAreNamedByThePathCutTo127Characters) {
  const std::string path = dir_->str() + "/rgb24_bu.bmp";
  BmpPtr bmp = FromFile(path);
  ASSERT_NE(bmp, nullptr);
  // Holds while the temporary path is shorter than 128 characters; the long name below covers the
  // cut.
  EXPECT_EQ(std::u16string(bmp->name), std::u16string(Wide(path).data()));
  const std::string bytes = vxtest::ReadBytes(path);
  std::u16string longName(300, u'n');
  BmpPtr named(LoadMemBmp(longName.c_str(), bytes.data(), unsigned(bytes.size())));
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(std::u16string(named->name), longName.substr(0, 127));
  BmpPtr unnamed(LoadMemBmp(nullptr, bytes.data(), unsigned(bytes.size())));
  ASSERT_NE(unnamed, nullptr);
  EXPECT_EQ(unnamed->name[0], 0);
}

// A loaded bitmap holds its palette and rows in its record's own block.
// Every edit that frees or replaces them must leave that block to the
// record and free what it puts in instead; each case ends with every bitmap
// deleted, so a wrong free crashes the plain run and a leak fails the
// sanitizer run (every buffer of these images is too big for the
// small-block pools, whose chunks would hide a leaked block from the leak
// checker). Loaded from memory and from the file alike.
struct LoadedEdit {
  const char* what;
  // A plain function pointer, which the lambdas below convert to because they capture nothing. The
  // bitmap comes as a reference to its owner, so that an edit may also release it.
  void (*run)(BmpPtr& loaded, const ExpectedImage& img, bool exact, const ExpectedImage& other, BMP* otherBmp,
              BMP* mask);
};

const LoadedEdit kLoadedEdits[] = {
    {"copied out",
     [](BmpPtr& b, const ExpectedImage& img, bool exact, const ExpectedImage&, BMP*, BMP*) {
       // A null target makes CopyBmp create the bitmap; the smart pointer takes it over before the
       // comparisons, which may return early.
       BMP* copy = nullptr;
       ASSERT_EQ(CopyBmp(&copy, b.get()), 1);
       BmpPtr owned(copy);
       ExpectPixels(copy, img, exact);
       ExpectPixels(b.get(), img, exact);
     }},
    {"copied over by another bitmap",
     [](BmpPtr& b, const ExpectedImage&, bool, const ExpectedImage& other, BMP* otherBmp, BMP*) {
       // A target that is not null is filled in place. Its address must stay the same, because b
       // still owns it and deletes it later.
       BMP* target = b.get();
       ASSERT_EQ(CopyBmp(&target, otherBmp), 1);
       EXPECT_EQ(target, b.get());
       ExpectPixels(b.get(), other, true);
     }},
    {"copied over by itself",
     [](BmpPtr& b, const ExpectedImage& img, bool exact, const ExpectedImage&, BMP*, BMP*) {
       // Source and target are the same record, so freeing the old buffers before reading them
       // would destroy the pixels that are to be copied.
       BMP* target = b.get();
       ASSERT_EQ(CopyBmp(&target, b.get()), 1);
       ExpectPixels(b.get(), img, exact);
     }},
    {"stretched to its own size",
     [](BmpPtr& b, const ExpectedImage& img, bool exact, const ExpectedImage&, BMP*, BMP*) {
       // The result needs an owner of its own: it is a separate bitmap even when the size does not
       // change.
       BmpPtr same(StretchBmp(b.get(), img.width, img.height));
       ExpectPixels(same.get(), img, exact);
     }},
    {"given a mask, then copied",
     [](BmpPtr& b, const ExpectedImage& img, bool exact, const ExpectedImage&, BMP*, BMP* mask) {
       // Afterwards the record mixes two kinds of storage, the rows from its own block and a mask
       // added later, and the copy has to cope with both.
       ASSERT_EQ(AddMaskFromBmp(b.get(), mask, 0), 1);
       EXPECT_EQ(b->transparency, BMP_ALPHA_MASK);
       BMP* copy = nullptr;
       ASSERT_EQ(CopyBmp(&copy, b.get()), 1);
       BmpPtr owned(copy);
       ExpectPixels(copy, img, exact);
     }},
    {"written into a memory image by its wrapper",
     [](BmpPtr& b, const ExpectedImage& img, bool exact, const ExpectedImage&, BMP*, BMP*) {
       VXBmp* v = new VXBmp;
       // A new wrapper comes with a bitmap, which must go before its pointer is replaced or it
       // would leak.
       DeleteBmp(v->m_bmp);
       // Ownership moves to the wrapper and b is left empty, so nothing may use the loaded bitmap
       // after this edit.
       v->m_bmp = b.release();
       const int size = v->GetMemorySize();
       // 64-bit elements give the image 8-byte alignment, and the extra one rounds up: 20 bytes
       // get 3 elements, 24 bytes.
       std::vector<uint64_t> room(size_t(size) / 8 + 1);
       ASSERT_EQ(v->WriteToMemory(room.data(), size), 1);
       // The source goes before the image is read back, so the pixels compared below cannot come
       // from it.
       v->Delete();
       VXBmp* back = VXBmp::ReadFromMemory(room.data(), size);
       ASSERT_NE(back, nullptr);
       ExpectPixels(back->m_bmp, img, exact);
     }},
};

TEST(LoadedBmp, EveryEditLeavesTheBlockToTheRecordAndFreesWhatItPutIn) {
  vxtest::TempDir dir;
  ASSERT_TRUE(vxtest::RunBmpWriter("large", dir.str()));
  const std::vector<ExpectedImage> images = vxtest::ReadManifest(dir.str() + "/large.txt", false);
  // The test picks images by position, 0 for the mask and 2 for the other bitmap, so the count has
  // to hold before they are used.
  ASSERT_EQ(images.size(), 3u);
  auto path = [&](const ExpectedImage& img) { return dir.str() + "/" + img.name + ".bmp"; };
  const ExpectedImage& other = images[2];  // 24 bits
  BmpPtr mask = FromFile(path(images[0]));  // 8 bits; stretched to each other size
  ASSERT_NE(mask, nullptr);
  for (const ExpectedImage& img : images) {
    const bool exact = img.name.rfind("rgb565", 0) != 0;
    const std::string bytes = vxtest::ReadBytes(path(img));
    for (bool fromFile : {false, true})
      for (const LoadedEdit& e : kLoadedEdits) {
        SCOPED_TRACE(img.name + (fromFile ? " from the file, " : " from memory, ") + e.what);
        // Loaded anew for each edit, since edits change the bitmap or give it away. The mask alone
        // is shared by all runs.
        BmpPtr loaded = fromFile ? FromFile(path(img)) : FromBytes(bytes);
        BmpPtr otherBmp = FromFile(path(other));
        ASSERT_NE(loaded, nullptr);
        ASSERT_NE(otherBmp, nullptr);
        e.run(loaded, img, exact, other, otherBmp.get(), mask.get());
      }
  }
}

TEST_F(BmpVariants, LoadersSurviveEveryAllocationFailure) {
  for (const char* name : {"pal4_bu", "rgb565_td"}) {
    const std::string path = dir_->str() + "/" + name + ".bmp";
    const std::string bytes = vxtest::ReadBytes(path);
    // The sweep repeats the body with allocations made to fail. Requiring at least one failing run
    // proves that the loaders were really hit.
    EXPECT_GT(vxtest::AllocSweep([&] {
      BmpPtr mem = FromBytes(bytes);
      BmpPtr file = FromFile(path);
      // With a failure injected either load may give null, and surviving is enough; a run without
      // one must load both.
      if (!vx_allocation_failure_injected()) {
        EXPECT_NE(mem, nullptr);
        EXPECT_NE(file, nullptr);
      }
    }).failing_runs, 0u);
  }
}

TEST(BmpSave, AFailedAllocationLeavesTheOldFileWhole) {
  vxtest::TempDir dir;
  const std::string path = dir.str() + "/shot.bmp";
  BmpPtr bmp = Make16(10, 10, 0x7C00, 0x03E0, 0x001F);
  const std::string old = "old contents";
  // The first callback restores the old file before a run, the second saves over it, the third
  // judges the outcome.
  EXPECT_GT(vxtest::AllocSweep([&] { vxtest::WriteBytes(path, old); },
                     [&] { SaveBmp(Wide(path).data(), bmp.get()); },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc);
                       const std::string now = vxtest::ReadBytes(path);
                       // A save hit by a failure must leave the old bytes, and an undisturbed one
                       // the complete 54 + 200 bytes. Anything between the two would be a
                       // half-written file.
                       if (run.injected) {
                         EXPECT_EQ(now, old) << run.n;
                       } else {
                         EXPECT_EQ(now.size(), 254u);
                       }
                       // The temporary file must be gone in both outcomes.
                       EXPECT_FALSE(std::filesystem::exists(path + ".tmp")) << run.n;
                     }).failing_runs, 0u);
}

bool KillAtRename(VxDurableStep step, const vxchar*) {
  // SIGKILL cannot be caught, so no destructor or clean-up runs, much as in a sudden crash. For
  // the other steps the hook returns false, and the save goes on until it reaches the rename.
  if (step == VxDurableStep::Rename) raise(SIGKILL);
  return false;
}

TEST(BmpSave, ASaveKilledBeforeTheRenameLeavesTheOldFile) {
  vxtest::TempDir dir;
  const std::string path = dir.str() + "/shot.bmp";
  BmpPtr oldBmp = Make16(4, 4, 0x7C00, 0x03E0, 0x001F, 1);
  ASSERT_EQ(SaveBmp(Wide(path).data(), oldBmp.get()), 1);
  const std::string before = vxtest::ReadBytes(path);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    BmpPtr newBmp = Make16(8, 8, 0x7C00, 0x03E0, 0x001F, 2);
    // Set in the child after the fork, so the parent's own saves and loads are not affected.
    vx_set_durable_fault_hook(KillAtRename);
    SaveBmp(Wide(path).data(), newBmp.get());
    // Reached if the save was not killed. _exit leaves without running the test framework's exit
    // code a second time, and the parent then fails at WIFSIGNALED.
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(vxtest::ReadBytes(path), before);
  BmpPtr back = FromFile(path);
  ASSERT_NE(back, nullptr);
  // The old bitmap is 4 wide and the new one 8, so the width tells which of them survived.
  EXPECT_EQ(back->width, 4);
}

}  // namespace
