// Bitmap library files made by our writer: header fields (the file's
// horizontal-then-vertical order), bitmaps by index and by name, ownership,
// and truncated or damaged files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "graphics/bitmaps/bitmap_library.h"
#include "graphics/bitmaps/bitmap_test_data.h"
#include "support/alloc_sweep.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace {

using vxtest::ExpectedImage;
using vxtest::Wide;

// The writer script runs once for the whole suite. Each test then reads the same library file and
// manifest into members of its own, so a test can cut or patch its bytes without disturbing the
// next one.
class BmpLibraryFile : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new vxtest::TempDir;
    ASSERT_TRUE(vxtest::RunBmpWriter("library", dir_->str()));
  }
  static void TearDownTestSuite() { delete dir_; }
  void SetUp() override {
    path = dir_->str() + "/library.vxl";
    bytes = vxtest::ReadBytes(path);
    images = vxtest::ReadManifest(dir_->str() + "/library.txt", true);
  }
  // Hands the string's bytes straight to the parser with no file in between, so a test can feed it
  // cut or patched contents. A library it returns is the caller's to free with DeleteBmpLibrary.
  BMPLIBRARY* Parse(const std::string& b) {
    return internal_parseBmpLibrary(reinterpret_cast<const uint8_t*>(b.data()), b.size(), false);
  }

  // Static because gtest calls SetUpTestSuite before a fixture object exists.
  static vxtest::TempDir* dir_;
  std::string path, bytes;
  std::vector<ExpectedImage> images;
};
vxtest::TempDir* BmpLibraryFile::dir_ = nullptr;

TEST_F(BmpLibraryFile, LoadsHeaderAndEveryBitmap) {
  BMPLIBRARY* lib = LoadBmpLibrary(Wide(path).data());
  ASSERT_NE(lib, nullptr);
  EXPECT_EQ(lib->sizeTag, 80u);
  EXPECT_STREQ(GetTargetPlatform(lib), "android-mdpi");
  // The two resolutions differ, so reading the pair in the wrong order would show.
  EXPECT_EQ(GetHorizResolution(lib), 160);
  EXPECT_EQ(GetVertResolution(lib), 120);
  ASSERT_EQ(lib->count, images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    const ExpectedImage& img = images[i];
    BMP* bmp = BmpByIndex(lib, int(i));
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(std::u16string(bmp->name), std::u16string(Wide(img.name).data()));
    EXPECT_EQ(bmp->inLibrary, 1);
    EXPECT_EQ(bmp->bitCount, img.bits);
    EXPECT_EQ(bmp->transparency, img.kind);
    // A size mismatch has to stop the test here: the loop below takes its coordinates from the
    // manifest's size and would read outside a smaller bitmap. In an image 2 pixels wide, p = 3 is
    // the pixel (3 % 2, 3 / 2) = (1, 1).
    ASSERT_EQ(bmp->width, img.width);
    ASSERT_EQ(bmp->height, img.height);
    for (int p = 0; p < img.width * img.height; ++p)
      EXPECT_EQ(vxtest::ReadPixel(bmp, p % img.width, p / img.width), img.pixels[size_t(p)]) << img.name << " " << p;
  }
  BMP* keyed = BmpByIndex(lib, 1);
  EXPECT_EQ(keyed->colorKey, 0x7C00u);
  BMP* shade = BmpByIndex(lib, 2);
  ASSERT_NE(shade->alphaMask, nullptr);
  EXPECT_EQ(shade->alphaMask[1], 128);
  // The file holds three bitmaps, so 3 is the first index past the end.
  EXPECT_EQ(BmpByIndex(lib, 3), nullptr);
  EXPECT_EQ(BmpByIndex(lib, -1), nullptr);
  // Deleting one of its bitmaps leaves it in place; the library frees it.
  DeleteBmp(keyed);
  EXPECT_EQ(GetBmpWidth(BmpByIndex(lib, 1)), 2);
  DeleteBmpLibrary(lib);
}

TEST_F(BmpLibraryFile, NamesMatchExactlyAndCaseCounts) {
  BMPLIBRARY* lib = LoadBmpLibrary(Wide(path).data());
  ASSERT_NE(lib, nullptr);
  // Pointers are compared: a name must give the very record that its index gives, not a copy.
  // Entries 0 and 1 differ only in the case of one letter, so a match that ignored case could not
  // tell them apart.
  EXPECT_EQ(BmpByName(lib, u"arrow"), BmpByIndex(lib, 0));
  EXPECT_EQ(BmpByName(lib, u"Arrow"), BmpByIndex(lib, 1));
  EXPECT_EQ(BmpByName(lib, u"ARROW"), nullptr);
  EXPECT_EQ(BmpByName(lib, u"arro"), nullptr);
  EXPECT_EQ(BmpByName(lib, u""), nullptr);
  EXPECT_EQ(BmpByName(lib, nullptr), nullptr);
  DeleteBmpLibrary(lib);
}

TEST_F(BmpLibraryFile, TheDescriptionReadsTheHeaderOnly) {
  BMPLIBRARY* lib = GetLibraryDescription(Wide(path).data());
  ASSERT_NE(lib, nullptr);
  EXPECT_EQ(lib->count, 3);
  EXPECT_EQ(lib->bitmaps, nullptr);
  // Index 0 is below the count of 3 taken from the header, yet there is no record behind it, so
  // the range check alone is not enough.
  EXPECT_EQ(BmpByIndex(lib, 0), nullptr);
  EXPECT_EQ(BmpByName(lib, u"arrow"), nullptr);
  EXPECT_EQ(GetVertResolution(lib), 120);
  DeleteBmpLibrary(lib);
}

TEST_F(BmpLibraryFile, BadLibrariesAndMissingFilesGiveNull) {
  EXPECT_EQ(LoadBmpLibrary(Wide(dir_->str() + "/missing.vxl").data()), nullptr);
  EXPECT_EQ(GetLibraryDescription(Wide(dir_->str() + "/missing.vxl").data()), nullptr);
  EXPECT_EQ(LoadBmpLibrary(nullptr), nullptr);
  EXPECT_EQ(GetHorizResolution(nullptr), -1);
  EXPECT_EQ(GetVertResolution(nullptr), -1);
  EXPECT_EQ(GetTargetPlatform(nullptr), nullptr);
  DeleteBmpLibrary(nullptr);
}

// Every proper prefix of the file is refused, and nothing leaks.
TEST_F(BmpLibraryFile, EveryTruncationIsRefused) {
  for (size_t n = 0; n < bytes.size(); ++n) EXPECT_EQ(Parse(bytes.substr(0, n)), nullptr) << n;
  BMPLIBRARY* whole = Parse(bytes);
  EXPECT_NE(whole, nullptr);
  DeleteBmpLibrary(whole);
}

// Overwrites width bytes at offset at with the low bytes of v, lowest first: Patched(bytes, 0, 81)
// writes 51 00 00 00 in hex. The width may be 4 at most, the size of le, and the field must lie
// inside b or the string changes length.
std::string Patched(std::string b, size_t at, uint32_t v, size_t width = 4) {
  const char le[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
  return b.replace(at, width, le, width);
}

TEST_F(BmpLibraryFile, DamagedFieldsAreRefused) {
  // The bitmap count is the single byte at offset 72, so the records start at 73 and dims comes to
  // 73 + 4 + 256 = 333.
  const size_t first = 73;                 // the first record
  const size_t dims = first + 4 + 256;     // its width, height, bytes per line
  // The count goes from 3 to 4 with no fourth record behind it, and 0xFFFFFFFF is -1 as a signed
  // width. With no columns, width times height is 0 however many rows are claimed, so a check of
  // the pixel size alone would miss that case.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"header size", Patched(bytes, 0, 81)},
      {"more bitmaps than the file holds", Patched(bytes, 72, 4, 1)},
      {"record tag", Patched(bytes, first, 305)},
      {"huge width", Patched(bytes, dims, 0x7FFFFFFF)},
      {"huge height", Patched(bytes, dims + 4, 0x7FFFFFFF)},
      {"negative width", Patched(bytes, dims, 0xFFFFFFFF)},
      {"no columns but rows", Patched(Patched(bytes, dims, 0), dims + 4, 0x7FFFFFFF)},
      {"rows shorter than the width", Patched(bytes, dims + 8, 0)},
      {"bit count", Patched(bytes, dims + 12, 7, 1)},
      {"palette longer than the file", Patched(bytes, dims + 13, 255, 1)},
      {"transparency kind", Patched(bytes, dims + 14 + 20, 3, 1)},
  };
  for (const Case& c : cases) EXPECT_EQ(Parse(c.bytes), nullptr) << c.what;
  // Bytes after the last record do no harm.
  BMPLIBRARY* trailing = Parse(bytes + "trailing");
  EXPECT_NE(trailing, nullptr);
  DeleteBmpLibrary(trailing);
}

TEST_F(BmpLibraryFile, LoadingSurvivesEveryAllocationFailure) {
  EXPECT_GT(vxtest::AllocSweep([&] {
    BMPLIBRARY* lib = LoadBmpLibrary(Wide(path).data());
    // A run with an injected failure may end in null, which DeleteBmpLibrary accepts; a run
    // without one has to load. At least one failing run is required, or the sweep would have
    // proved nothing.
    if (!vx_allocation_failure_injected()) {
      EXPECT_NE(lib, nullptr);
    }
    DeleteBmpLibrary(lib);
  }).failing_runs, 0u);
}

}  // namespace
