// Bitmap containers over a language pack made by our writer: the set chosen
// by icon size or screen pixels, lazy loading, shared masks, reloading on a
// palette change.
#include "mapview/stores/bmp_container.h"

#include <gtest/gtest.h>

#include <string>

#include "datafiles/zip_reader.h"

namespace {

// The language pack reader, counting its extractions.
class CountingReader : public VxDataReaderZip {
 public:
  // Overriding one Extract hides the base class's other overloads of that name, so the
  // using-declaration below brings them back for callers.
  int Extract(int kind, const char* name, uint32_t offset, uint32_t length, cMemStruct* out, bool addZero,
              uint32_t* stamp) override {
    // Counted before the call is passed on, so a lookup that finds nothing counts as well. The
    // tests for missing masks and missing pictures depend on that.
    ++extractions;
    return VxDataReaderZip::Extract(kind, name, offset, length, out, addZero, stamp);
  }
  using VxDataReaderZip::Extract;
  int extractions = 0;
};

class BmpContainer : public ::testing::Test {
 protected:
  // The path is widened one char to one unit, which is right for ASCII only. A pack that does not
  // open fails here, and the test body is then not run.
  void SetUp() override {
    const std::string p = VX_LANGUAGE_PACK;
    ASSERT_EQ(reader.Open(std::u16string(p.begin(), p.end()).c_str()), 1);
  }
  // The red channel of a picture's first pixel: the size of its set.
  static int setOf(const VX_BMP_RECORD* r) { return r && r->bmp ? r->bmp->pixels[2] : -1; }

  // Declared before box and so destroyed after it: box is handed a pointer to this reader.
  CountingReader reader;
  VxBmpContainer box;
};

// The size picks a set and adjust then moves by whole sets. Size 40.0 gives poi_64, and poi_48
// with -1. Steps past an end stop there: 13.0 with -5 stays at poi_24, and 32.0 with 4 at poi_64.
TEST_F(BmpContainer, IconFolderByIconSize) {
  const struct {
    double size;
    int adjust;
    const char16_t* folder;
  } cases[] = {{23.0, -1, u"poi_32/"}, {12.9, 0, u"poi_24/"}, {40.0, 0, u"poi_64/"}, {40.0, -1, u"poi_48/"},
               {13.0, -5, u"poi_24/"}, {32.0, 4, u"poi_64/"}};
  for (const auto& c : cases) {
    VxBmpContainer b;
    // Starts at a value the call does not report, so the 1 expected below must have been written
    // by it. A new container in each pass makes every init a first one, which counts as a change.
    int changed = -1;
    ASSERT_EQ(b.InitByRes(&reader, VX_PALETTE_DAY, c.size, c.adjust, &changed), 1);
    EXPECT_EQ(b.GetFirstFolder(), VXString(c.folder)) << c.size << " " << c.adjust;
    EXPECT_EQ(changed, 1);
  }
}

// The cases sit in pairs on both sides of a limit in width times height: 320x337 is 107840 pixels
// and gets day/, 320x338 is 108160 and gets day_1.5x/. Likewise 800x629 and 800x630, or 1000x1800
// and 1000x1801, differ by one row.
TEST_F(BmpContainer, PictureFolderByScreenPixels) {
  const struct {
    int w, h, level;
    const char16_t* folder;
  } cases[] = {{480, 800, 2, u"day_2x/"}, {1080, 1920, 3, u"day_4x/"}, {320, 337, 0, u"day/"},
               {320, 338, 1, u"day_1.5x/"}, {1000, 1800, 3, u"day_3x/"}, {1000, 1801, 3, u"day_4x/"},
               {800, 629, 2, u"day_2x/"}, {800, 630, 3, u"day_3x/"}};
  for (const auto& c : cases) {
    VxBmpContainer b;
    int changed = -1;
    ASSERT_EQ(b.InitBySize(&reader, VX_PALETTE_DAY, tagSIZE{c.w, c.h}, &changed), 1);
    EXPECT_EQ(b.GetFirstFolder(), VXString(c.folder)) << c.w << "x" << c.h;
    // The level is coarser than the folder: day_3x/ and day_4x/ are both level 3, so neither check
    // can replace the other.
    EXPECT_EQ(b.GetSizeLevel(), c.level) << c.w << "x" << c.h;
  }
}

TEST_F(BmpContainer, PicturesLoadOnceAndSurviveAnUnchangedInit) {
  int changed = -1;
  box.InitByRes(&reader, VX_PALETTE_DAY, 23.0, 0, &changed);  // poi_48
  unsigned h = 0;
  const VX_BMP_RECORD* park = box.GetBmpByName(u"parkin.bmp", &h);
  ASSERT_NE(park, nullptr);
  EXPECT_EQ(setOf(park), 48);
  EXPECT_EQ(box.GetBmpByHandle(h), park);
  // Taken after the first load. The lookups up to the palette change must be served from memory
  // and leave the count as it is.
  const int extracted = reader.extractions;
  unsigned again = 99;
  EXPECT_EQ(box.GetBmpByName(u"PARKIN.BMP", &again), park);  // the index ignores letter case
  EXPECT_EQ(again, h);
  box.InitByRes(&reader, VX_PALETTE_DAY, 23.0, 0, &changed);
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(box.GetBmpByName(u"parkin.bmp", &again), park);
  EXPECT_EQ(reader.extractions, extracted);
  // A palette change with the same folder drops the set and reloads lazily.
  box.InitByRes(&reader, VX_PALETTE_NIGHT, 23.0, 0, &changed);
  EXPECT_EQ(changed, 1);
  // Asked while the new set is still empty, before the next line loads a picture into it. A handle
  // does not outlive its set, so its holder has to ask by name again.
  EXPECT_EQ(box.GetBmpByHandle(h), nullptr);
  EXPECT_EQ(setOf(box.GetBmpByName(u"parkin.bmp", &again)), 48);
  EXPECT_GT(reader.extractions, extracted);
}

TEST_F(BmpContainer, SecondFolderAndMissingPictures) {
  int changed;
  // 480x800 selects day_2x/, the set whose arrow.bmp has 20 in red.
  box.InitBySize(&reader, VX_PALETTE_DAY, tagSIZE{480, 800}, &changed);
  unsigned h = 0;
  EXPECT_EQ(setOf(box.GetBmpByName(u"arrow.bmp", &h)), 20);
  const VX_BMP_RECORD* brick = box.GetBmpByName(u"brick.bmp", &h);
  ASSERT_NE(brick, nullptr);
  EXPECT_EQ(brick->bmp->pixels[1], 3);  // the texture's tag in green
  EXPECT_EQ(box.GetBmpByName(u"nothing.bmp", &h), nullptr);
  // A failed lookup overwrites the handle left by brick.bmp with this value, and GetBmpByHandle
  // answers it with null.
  EXPECT_EQ(h, 0xFFFFFFFFu);
  EXPECT_EQ(box.GetBmpByHandle(0xFFFFFFFF), nullptr);
  // Never initialised, so there is no pack to load from: the call must return null instead of
  // using a reader.
  VxBmpContainer noReader;
  EXPECT_EQ(noReader.LoadFromLangPack(u"arrow.bmp", &h), nullptr);
}

TEST_F(BmpContainer, PicturesWithOneMaskNumberShareTheMask) {
  int changed;
  box.InitByRes(&reader, VX_PALETTE_DAY, 12.0, 0, &changed);  // poi_24
  unsigned h1 = 0, h2 = 0;
  const int before = reader.extractions;
  const VX_BMP_RECORD* fuel = box.GetBmpByName(u"fuel__7.bmp", &h1);
  ASSERT_NE(fuel, nullptr);
  EXPECT_EQ(reader.extractions - before, 2);  // the picture and its mask
  const VX_BMP_RECORD* food = box.GetBmpByName(u"food__7.bmp", &h2);
  ASSERT_NE(food, nullptr);
  EXPECT_EQ(reader.extractions - before, 3);  // only the picture: the mask is known
  EXPECT_EQ(fuel->bmp->transparency, BMP_ALPHA_MASK);
  // Food has a mask although none was extracted for it, so it came from the one loaded with fuel.
  ASSERT_NE(food->bmp->alphaMask, nullptr);
  EXPECT_EQ(food->bmp->alphaMask[0], 0);
  EXPECT_EQ(food->bmp->alphaMask[23], 255);  // the grey ramp's right end
  EXPECT_GT(box.GetMemoryTotal(), 0u);
}

TEST_F(BmpContainer, AMissingMaskIsLookedForOnceAndAMissingPictureEveryTime) {
  int changed;
  box.InitByRes(&reader, VX_PALETTE_DAY, 12.0, 0, &changed);  // poi_24
  unsigned h = 0;
  int before = reader.extractions;
  const VX_BMP_RECORD* cafe = box.GetBmpByName(u"cafe__9.bmp", &h);
  ASSERT_NE(cafe, nullptr);
  // A missing mask does not fail the picture: the record comes back with a null alphaMask.
  EXPECT_EQ(reader.extractions - before, 2) << "the picture, and mask 9 looked for";
  EXPECT_EQ(cafe->bmp->alphaMask, nullptr) << "no mask";
  before = reader.extractions;
  ASSERT_NE(box.GetBmpByName(u"shop__9.bmp", &h), nullptr);
  EXPECT_EQ(reader.extractions - before, 1) << "mask 9 is known to be empty";
  // Nothing is remembered of a missing picture: both folders every time.
  for (int i = 0; i < 2; ++i) {
    // Taken anew in each pass, so the second pass must cost two extractions of its own. A
    // remembered miss would cost none.
    before = reader.extractions;
    EXPECT_EQ(box.GetBmpByName(u"nothing.bmp", &h), nullptr);
    EXPECT_EQ(reader.extractions - before, 2);
  }
}

TEST_F(BmpContainer, NightMasksAreDimmed) {
  int changed;
  box.InitByRes(&reader, VX_PALETTE_NIGHT, 12.0, 0, &changed);
  unsigned h = 0;
  const VX_BMP_RECORD* fuel = box.GetBmpByName(u"fuel__7.bmp", &h);
  ASSERT_NE(fuel, nullptr);
  ASSERT_NE(fuel->bmp->alphaMask, nullptr);
  EXPECT_EQ(fuel->bmp->alphaMask[0], 0);
  // 255 * 0.3 is 76.5, and the tolerance of 1.0 accepts both 76 and 77, whichever way the product
  // is rounded.
  EXPECT_NEAR(fuel->bmp->alphaMask[23], 255 * 0.3, 1.0) << "the ramp's right end, at 0.3";
}

}  // namespace
