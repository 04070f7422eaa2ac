// The image container over the menus' pack: registration keys, decoding
// against Pillow, masks, the cache of serialised bitmaps (kept, dropped by
// low memory, force or a grown screen), entries named by path, the screen
// buffer and the image folder of each screen area, and damaged archives.
#include <gtest/gtest.h>

#include <cstring>

#include "gui/images/image_container.h"
#include "image_test_pack.h"

namespace {

using imagetest::AlphaAt;
using imagetest::Bgr;
using imagetest::PixelAt;

// Loads pictures from an in-memory pack through the image container and compares them with
// reference pixels, then counts archive reads and cache blocks to tell what was kept. The fixture
// gives its tests a container filled from the pack and answers the container's memory query from
// this variable, so a test chooses the amount of memory by assigning it. The screen size is shared
// state too: SetDeviceData changes it for whatever runs next. Tests that need a changed archive or
// no fixture open a pack themselves.
uint64_t g_memory = 1ull << 32;
uint64_t TestMemory() { return g_memory; }

class Images : public ::testing::Test {
 protected:
  void SetUp() override {
    // A test may have lowered the value, and it outlives the fixture.
    g_memory = 1ull << 32;
    VxSetImageMemoryQuery(TestMemory);
    images.reset(new CImageContainer);
    RegisterPackImages(images.get());
  }
  // The container goes first, while the test's memory query is still installed.
  void TearDown() override {
    images.reset();
    VxSetImageMemoryQuery(nullptr);
  }
  // Constructed with the fixture, so the archive is there when SetUp registers its entries, and
  // destroyed after TearDown has dropped the container that reads from it.
  imagetest::PackInMemory pack;
  std::unique_ptr<CImageContainer> images;
};

// The key an entry registers under, by the pack's folder rule, as this test
// reckons it; empty for what is not registered on an 800 x 480 screen.
std::string KeyOf(const std::string& entry, bool* mask) {
  const size_t slash = entry.find('/');
  // The 5 is the slash plus a four-character extension: "general/logo.bmp" has 16 characters and
  // its slash at 7, so 16 - 7 - 5 = 4 characters remain, "logo".
  std::string folder = entry.substr(0, slash), file = entry.substr(slash + 1, entry.size() - slash - 5);
  for (char& c : folder) c = static_cast<char>(std::tolower(c));
  // rfind from position 0 tests for a prefix. This return leaves *mask unwritten, so callers set
  // it to false beforehand.
  if (folder.rfind("day", 0) == 0 && folder != "day_2x") return "";
  *mask = file.size() > 5 && file.compare(file.size() - 5, 5, "_mask") == 0;
  if (*mask) file.resize(file.size() - 5);
  // Files of "general" get no folder prefix: "general/logo.bmp" becomes "logo", while a file
  // home_up_3.bmp in "main" becomes "main:home_up_3".
  std::string key = folder == "general" ? file : folder + ":" + file;
  for (char& c : key) c = static_cast<char>(std::tolower(c));
  return key;
}

TEST_F(Images, EveryEntryRegistersUnderItsKeyAndOnlyTheScreensDayFolder) {
  std::map<std::string, int> expected;  // key -> 1 image, 2 mask, 3 both
  for (const auto& entry : imagetest::PillowPictures()) {
    bool mask = false;
    const std::string key = KeyOf(entry.first, &mask);
    // Or-ing merges a picture and its mask into 3, and entries whose names differ only in case
    // into one key.
    if (!key.empty()) expected[key] |= mask ? 2 : 1;
  }
  // Equal counts, together with finding each expected key below, rule out extra records.
  ASSERT_EQ(images->Registry().size(), expected.size());
  for (const auto& e : expected) {
    IMAGE_INFO* info = images->_internal_get_info(vxtest::Wide(e.first).c_str());
    ASSERT_NE(info, nullptr) << e.first;
    // A directory position of 0 marks the part, image or mask, that a record does not have.
    EXPECT_EQ(info->imagePos.pos_in_zip_directory != 0, (e.second & 1) != 0) << e.first;
    EXPECT_EQ(info->maskPos.pos_in_zip_directory != 0, (e.second & 2) != 0) << e.first;
  }
  EXPECT_EQ(images->_internal_get_info(u"day:arrow"), nullptr);
  EXPECT_NE(images->_internal_get_info(u"day_2x:arrow"), nullptr);
}

TEST_F(Images, NamesDifferingInCaseShareOneRecordNamedByTheLater) {
  IMAGE_INFO* info = images->_internal_get_info(u"case");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->name, VXString(u"CASE"));
  unz_file_pos pos{7, 1};
  images->AddImageInfo(u"CaSe", pos);
  EXPECT_EQ(images->_internal_get_info(u"case")->name, VXString(u"CaSe"));
  EXPECT_EQ(images->Registry().count(VXString(u"case")), 1u);
}

TEST_F(Images, DecodedPicturesEqualPillowsWithTheirMasks) {
  // Two indexes: by full entry name, to find an entry's mask companion, and by key, to find the
  // picture the container should hold when several entries share that key.
  std::map<std::string, imagetest::Reference> pictures, byKey;
  for (const auto& entry : imagetest::PillowPictures()) {
    pictures[entry.first] = entry.second;
    bool mask = false;
    const std::string key = KeyOf(entry.first, &mask);
    if (!key.empty() && !mask) byKey[key] = entry.second;  // a later entry of a key wins
  }
  int compared = 0;
  for (const auto& entry : pictures) {
    bool mask = false;
    const std::string key = KeyOf(entry.first, &mask);
    if (key.empty() || mask) continue;
    const imagetest::Reference& ref = byKey[key];
    VXBmp* bmp = images->LoadBmp(vxtest::Wide(key).c_str(), 0);
    ASSERT_NE(bmp, nullptr) << key;
    if (ref.width < 0) {  // the cut file: an empty bitmap, as Pillow refuses it too
      EXPECT_EQ(GetBmpWidth(bmp->m_bmp), 0) << key;
      continue;
    }
    ASSERT_EQ(GetBmpWidth(bmp->m_bmp), ref.width) << key;
    ASSERT_EQ(GetBmpHeight(bmp->m_bmp), ref.height) << key;
    // Cuts the four characters of ".bmp": "general/logo.bmp" looks for "general/logo_mask.bmp".
    const std::string maskEntry = entry.first.substr(0, entry.first.size() - 4) + "_mask.bmp";
    const auto m = pictures.find(maskEntry);
    for (int y = 0; y < ref.height; ++y)
      for (int x = 0; x < ref.width; ++x) {
        const size_t i = size_t(y) * ref.width + x;
        ASSERT_EQ(PixelAt(bmp->m_bmp, x, y), Bgr(ref.rgb[i])) << key << " at " << x << "," << y;
        // A companion's grey level is the alpha; without one only magenta is clear.
        const int alpha = m != pictures.end() ? int(m->second.rgb[i] & 0xFF) : ref.rgb[i] == 0xFF00FF ? 0 : 255;
        ASSERT_EQ(AlphaAt(bmp->m_bmp, x, y), alpha) << key << " at " << x << "," << y;
      }
    ++compared;
  }
  // Keeps the test from passing on nothing, since masks, unregistered entries and the cut file are
  // skipped without being counted.
  EXPECT_GE(compared, 18);
}

TEST_F(Images, AMaskOnlyImageHasAnEmptyPictureAndItsMask) {
  VXBmp* image = images->LoadBmp(u"only", 0);
  ASSERT_NE(image, nullptr);
  // A registered name without a picture gives an empty bitmap; null is kept for a name that is not
  // registered, as the last check shows.
  EXPECT_EQ(GetBmpWidth(image->m_bmp), 0);
  VXBmp* mask = images->LoadMaskBmp(u"only");
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(GetBmpWidth(mask->m_bmp), 8);
  EXPECT_NE(mask, image);
  EXPECT_EQ(images->LoadBmp(u"nosuch", 0), nullptr);
}

TEST_F(Images, AnImageWithoutCompanionBecomesItsOwnMask) {
  IMAGE_INFO* info = images->_internal_get_info(u"logo");
  ASSERT_EQ(info->maskPos.pos_in_zip_directory, 0u);
  VXBmp* mask = images->LoadMaskBmp(u"logo");
  ASSERT_NE(mask, nullptr);
  // Asking for the mask wrote the image's archive position into the record, so both now point at
  // one entry.
  EXPECT_EQ(info->maskPos.pos_in_zip_directory, info->imagePos.pos_in_zip_directory);
  EXPECT_EQ(info->maskPos.num_of_file, info->imagePos.num_of_file);
  EXPECT_EQ(GetBmpWidth(mask->m_bmp), 16);
  // The image and its mask have cache names of their own.
  VXBmp* image = images->LoadBmp(u"logo", 0);
  EXPECT_NE(image->m_bmp, mask->m_bmp);
}

TEST_F(Images, ClearingTheMapKeepsTheCacheUnlessMemoryIsLowOrForced) {
  // The limit lies between 39999999, which drops the cache, and 40000000, which keeps it; force
  // drops it however much memory there is.
  const struct {
    uint64_t memory;
    bool force;
    bool kept;
  } cases[] = {{1ull << 32, false, true}, {39999999, false, false}, {40000000, false, true}, {1ull << 32, true, false}};
  for (const auto& c : cases) {
    g_memory = c.memory;
    // A container for each case, so no block cached by the case before can answer the second load.
    CImageContainer local;
    RegisterPackImages(&local);
    ASSERT_NE(local.LoadBmp(u"logo", 0), nullptr);
    local.ClearMapBitmaps(c.force);
    // Reset after clearing, so the count covers the second load alone: zero reads means it came
    // from the cache.
    pack.Zip().ResetReads();
    VXBmp* again = local.LoadBmp(u"logo", 0);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(pack.Zip().Reads() == 0, c.kept) << c.memory << " " << c.force;
    EXPECT_EQ(again->m_borrowed, 1);  // handed out from its block either way
    EXPECT_EQ(GetBmpWidth(again->m_bmp), 16);
  }
}

TEST_F(Images, AGrownScreenDropsEveryBlock) {
  SetDeviceData(320, 240, nullptr, nullptr, nullptr);
  ASSERT_NE(images->LoadBmp(u"logo", 0), nullptr);
  ASSERT_EQ(images->CacheBlockCount(), 1u);
  images->ResetCache(false);
  EXPECT_EQ(images->CacheBlockCount(), 1u);
  // Widths are rounded up to even: 319 still counts as 320, while 321 below counts as 322 and so
  // is the first real growth.
  SetDeviceData(319, 240, nullptr, nullptr, nullptr);
  images->ResetCache(false);
  EXPECT_EQ(images->CacheBlockCount(), 1u);  // the same even width
  SetDeviceData(321, 240, nullptr, nullptr, nullptr);
  images->ResetCache(false);
  EXPECT_EQ(images->CacheBlockCount(), 0u);
}

TEST(ImageScreen, BufferSizeAndTheFolderOfEachArea) {
  SetDeviceData(320, 240, nullptr, nullptr, nullptr);
  // (240 * 320 + 176) * 2 = 153952; the odd width below is reckoned as 322 and gives 154912.
  EXPECT_EQ(CImageContainer::GetScreenBufferSize(), 153952);
  SetDeviceData(321, 240, nullptr, nullptr, nullptr);
  EXPECT_EQ(CImageContainer::GetScreenBufferSize(), (240 * 322 + 176) * 2);
  // The area w * h picks the folder, and the odd sizes sit on its limits: 2162 * 50 = 108100 is
  // still "day" and 15443 * 7 = 108101 is not; 1500 * 1200 = 1800000 is still "day_3x" and 8867 *
  // 203 = 1800001 is "day_4x".
  const struct {
    int w, h;
    const char* folder;
  } bands[] = {{2162, 50, "day"},      {15443, 7, "day_1.5x"}, {480, 320, "day_1.5x"}, {800, 480, "day_2x"},
               {1280, 720, "day_3x"}, {1500, 1200, "day_3x"}, {8867, 203, "day_4x"}, {1920, 1080, "day_4x"}};
  for (const auto& b : bands) {
    SetDeviceData(b.w, b.h, nullptr, nullptr, nullptr);
    EXPECT_EQ(GetCurPaletteName(), vxtest::Wide(b.folder)) << b.w << "x" << b.h;
    const tagRECT r = GetDefRect();
    EXPECT_TRUE(r.left == 0 && r.top == 0 && r.right == b.w && r.bottom == b.h);
  }
  // Puts back the 800 x 480 screen that KeyOf reckons with.
  SetDeviceData(800, 480, nullptr, nullptr, nullptr);
}

TEST_F(Images, EntriesByPathTakeTheirMaskCompanionOrMagenta) {
  VXBmp* ru = images->GetImageByName(u"satellites/ru.bmp");
  ASSERT_EQ(GetBmpWidth(ru->m_bmp), 10);
  EXPECT_EQ(ru->m_bmp->transparency, BMP_ALPHA_MASK);
  EXPECT_EQ(AlphaAt(ru->m_bmp, 0, 0), 0);
  EXPECT_EQ(AlphaAt(ru->m_bmp, 9, 0), 255);
  VXBmp* us = images->GetImageByName(u"satellites/us.bmp");
  EXPECT_EQ(us->m_bmp->transparency, BMP_COLOR_KEY);
  VXBmp* missing = images->GetImageByName(u"satellites/xx.bmp");
  // Unlike LoadBmp with an unknown name, a missing path gives an empty bitmap, which is kept:
  // asking again returns the same object without touching the archive.
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(GetBmpWidth(missing->m_bmp), 0);
  pack.Zip().ResetReads();
  EXPECT_EQ(images->GetImageByName(u"satellites/xx.bmp"), missing);
  EXPECT_EQ(pack.Zip().Reads(), 0u);
  // Kept under the name as passed: another case is another entry.
  EXPECT_NE(images->GetImageByName(u"Satellites/ru.bmp"), ru);
}

TEST_F(Images, CollectingByPrefixIgnoresCase) {
  // The stale element shows that the output is emptied before it is filled.
  vx_vector<VXString> out{VXString(u"stale")};
  EXPECT_EQ(images->CollectImages(u"MAIN:", &out), 2);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0], VXString(u"main:home_down_3"));
  EXPECT_EQ(out[1], VXString(u"main:home_up_3"));
  EXPECT_EQ(images->CollectImages(nullptr, &out), 0);
}

TEST_F(Images, BitmapsAddedByCallersAndTheirReplacement) {
  BMP* own = CreateBmp();
  // The container takes over the bitmap itself, not a copy, so the test does not delete it.
  images->AddImageInfo(u"Panel:Junction", own);
  VXBmp* first = images->_internal_get_image(u"panel:junction");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->m_bmp, own);
  VXBmp* logo = images->LoadBmp(u"logo", 0);
  images->AddImage(u"panel:junction", logo->m_bmp);  // an entry is there: untouched
  EXPECT_EQ(images->_internal_get_image(u"panel:junction"), first);
  images->AddImage(u"Panel:Copy", logo->m_bmp);
  VXBmp* copy = images->_internal_get_image(u"panel:copy");
  ASSERT_NE(copy, nullptr);
  // AddImage stores a copy with equal pixels, so the logo's bitmap stays with the cache.
  EXPECT_NE(copy->m_bmp, logo->m_bmp);
  EXPECT_EQ(PixelAt(copy->m_bmp, 3, 2), PixelAt(logo->m_bmp, 3, 2));
  // AddImageInfo replaces an existing entry, where AddImage above left it alone.
  images->AddImageInfo(u"panel:junction", CreateBmp());
  EXPECT_NE(images->_internal_get_image(u"panel:junction"), first);
  EXPECT_EQ(GetBmpWidth(first->m_bmp), 0);  // the replaced one still reads
  // Entries added by callers leave the map even with plenty of memory and no force.
  images->ClearMapBitmaps(false);
  EXPECT_EQ(images->_internal_get_image(u"panel:copy"), nullptr);
}

// The archive with the central-directory sizes of one entry replaced.
std::string WithAnnouncedSize(const std::string& entry, uint32_t size) {
  std::string bytes = imagetest::FileBytes(imagetest::PackFile("menus.zip"));
  for (size_t at = bytes.find("PK\x01\x02"); at != std::string::npos; at = bytes.find("PK\x01\x02", at + 4)) {
    // In a central directory header the uncompressed size is at offset 24, the name's length at 28
    // and the name itself at 46. Comparing exactly nameLength bytes keeps a longer name with the
    // same start from matching.
    uint16_t nameLength;
    std::memcpy(&nameLength, &bytes[at + 28], 2);
    if (bytes.compare(at + 46, nameLength, entry) == 0) std::memcpy(&bytes[at + 24], &size, 4);
  }
  return bytes;
}

TEST(ImageArchive, AnnouncedSizesOfNoneOrOver64MiBAreRefused) {
  // The second size, 67108865, is one byte past the limit; the last would be -16 if taken as a
  // signed 32-bit number.
  const struct {
    uint32_t size;
    bool read;
  } cases[] = {{0, false}, {(64u << 20) + 1, false}, {0xFFFFFFF0u, false}};
  for (const auto& c : cases) {
    imagetest::PackInMemory pack(WithAnnouncedSize("general/logo.bmp", c.size));
    // The 99 is a marker: a refused entry must leave the caller's size unchanged.
    unsigned size = 99;
    void* data = OpenFile(u"pack.zip\\general/logo.bmp", size);
    EXPECT_EQ(data != nullptr, c.read) << c.size;
    if (data) chkFree(0, data, __FILE__, __LINE__);
    EXPECT_EQ(size, 99u);
    CImageContainer images;
    RegisterPackImages(&images);
    VXBmp* bmp = images.LoadBmp(u"logo", 0);
    // The entry is still registered, so the refusal shows as an empty bitmap and not as null.
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(GetBmpWidth(bmp->m_bmp), 0) << c.size;
  }
  // A size a little above the truth reads short and is refused as well.
  imagetest::PackInMemory pack(WithAnnouncedSize("general/logo.bmp", 1000));
  // The entry really holds 438 bytes, so reading ends before the announced 1000.
  unsigned size = 0;
  EXPECT_EQ(OpenFile(u"general/logo.bmp", size), nullptr);
}

TEST(ImageArchive, WholeEntriesByNameAndPosition) {
  imagetest::PackInMemory pack;
  unsigned size = 0;
  // The part before the backslash does not have to name the open archive: the entry is looked up
  // in the current one.
  void* data = OpenFile(u"any\\general/logo.bmp", size);
  ASSERT_NE(data, nullptr);
  // 16 pixels of 3 bytes make 48, already a multiple of 4, so the rows have no padding; with the
  // 54 header bytes that is 438.
  EXPECT_EQ(size, 16u * 8 * 3 + 54);  // rows of 48 bytes
  EXPECT_EQ(std::memcmp(data, "BM", 2), 0);
  // The buffer belongs to the caller, who frees it with chkFree.
  chkFree(0, data, __FILE__, __LINE__);
  EXPECT_EQ(OpenFile(u"General/logo.bmp", size), nullptr);  // case-sensitive
  EXPECT_EQ(OpenFile(u"", size), nullptr);
  unz_file_pos none{0, 0};
  EXPECT_EQ(OpenFile(none, size), nullptr);
  VxSetLangPackZip(nullptr);
  EXPECT_EQ(OpenFile(u"general/logo.bmp", size), nullptr);
}

}  // namespace
