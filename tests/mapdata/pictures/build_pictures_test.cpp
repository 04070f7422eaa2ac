// Building pictures: the variant for a viewing angle under each symmetry,
// the case-blind name index, bottom-aligned drawing with magenta
// transparent, the ring of cached images and damaged or hand-made files.
#include <gtest/gtest.h>

#include <cstring>

#include "graphics/viewport/viewport.h"
#include "mapdata/pictures/build_pictures.h"
#include "picture_fixture.h"

namespace {

using vxtest::Wide;

struct BuildProbe : cBuildPicsContainer {
  BuildProbe() : cBuildPicsContainer(nullptr, nullptr) {}
  void Use(const std::string& path) { m_file.setFileNameU(Wide(path).c_str()); }
};

struct VpDeleter {
  void operator()(VIEWPORT* v) const { DeleteViewport(v); }
};
using VpPtr = std::unique_ptr<VIEWPORT, VpDeleter>;

// The viewport's 5-5-5 pixel of an 8-bit colour 0xRRGGBB.
uint16_t Pixel(unsigned rgb) { return uint16_t((rgb >> 19 & 31) << 10 | (rgb >> 11 & 31) << 5 | (rgb >> 3 & 31)); }
const uint16_t kGrey = Pixel(0x404040);

VpPtr Viewport(int w, int h) {
  VpPtr vp(CreateViewport(nullptr, w, h));
  for (int i = 0; i < vp->width * vp->height; ++i) vp->pixels[i] = kGrey;
  return vp;
}
uint16_t At(const VIEWPORT* vp, int x, int y) { return vp->pixels[y * vp->rowStride + x]; }
bool Untouched(const VIEWPORT* vp) {
  for (int i = 0; i < vp->width * vp->height; ++i)
    if (vp->pixels[i] != kGrey) return false;
  return true;
}

// A building file made by hand: the name "Hut", one record of one variant
// at angle 0 whose image of imageSize bytes starts the image area.
std::string HandMadeBuildFile(uint32_t stamp, uint32_t imageSize) {
  std::string f(44 + 4 + 12 + 16 + 8, '\0');
  vxtest::PutU32(&f, 8, stamp);
  vxtest::PutU32(&f, 16, 1);                       // one picture
  vxtest::PutU32(&f, 20, 48), vxtest::PutU32(&f, 24, 28);  // the record run, in bytes
  vxtest::PutU32(&f, 28, 44), vxtest::PutU32(&f, 32, 4);   // the name pool
  vxtest::PutU32(&f, 36, 76);                      // the image area
  std::memcpy(&f[44], "Hut", 4);
  const uint32_t rec[7] = {0, 1, 0, 0, 0, imageSize, 7};
  for (int i = 0; i < 7; ++i) vxtest::PutU32(&f, 48 + 4 * i, rec[i]);
  return f;
}

class BuildPictures : public vxtest::PictureMapTest {
 protected:
  std::unique_ptr<cBuildPicsContainer> pics;
  void SetUp() override {
    PictureMapTest::SetUp();
    pics.reset(new cBuildPicsContainer(cat.get(), nullptr));
    pics->SetExtractFolder(Wide(extract().string()).c_str());
  }
  uint32_t HandleOf(const std::string& name, uint32_t angle) const {
    for (const auto& v : listing.picture(name).variants)
      if (v.angle == angle) return v.handle;
    ADD_FAILURE() << name << " has no variant at " << angle;
    return 0;
  }
  const vxtest::PictVariant& VariantOf(const std::string& name, uint32_t handle) const {
    for (const auto& v : listing.picture(name).variants)
      if (v.handle == handle) return v;
    throw std::out_of_range(name);
  }
  int Handle(const char* name) { return pics->InitBmp(Wide(name).c_str(), 0); }
};

TEST_F(BuildPictures, TheVariantFollowsTheViewingAngleAndTheSymmetry) {
  const struct {
    const char* name;
    int angle;
    uint32_t variant;
  } cases[] = {
      // No symmetry: the angle turned to 360 - a, halfway points between variants.
      {"Tower", 10, 270}, {"Tower", 300, 90}, {"Tower", 0, 0}, {"Tower", 315, 90}, {"Tower", 316, 0},
      {"Tower", 180, 180}, {"Tower", 134, 270}, {"Tower", 136, 180}, {"Tower", -90, 90},
      // Every 180 degrees, variants at 0 and 90.
      {"Bridge", 100, 90}, {"Bridge", 40, 0}, {"Bridge", 225, 90}, {"Bridge", 224, 0},
      // Every 90 degrees, variants at 0 and 45 (halfway point 22).
      {"Arch", 100, 0}, {"Arch", 112, 45}, {"Arch", 111, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " at " << c.angle);
    pics->SetViewAngle(c.angle);
    EXPECT_EQ(Handle(c.name), int(HandleOf(c.name, c.variant)));
  }
}

TEST_F(BuildPictures, NamesAreFoundWithoutRegardToCase) {
  EXPECT_EQ(Handle("tOWER"), Handle("Tower"));
  EXPECT_EQ(Handle("p149"), int(HandleOf("P149", 0)));
  EXPECT_EQ(Handle("Towers"), -1);
  EXPECT_EQ(Handle(""), -1);
  EXPECT_EQ(pics->GetPicturesNumber(), listing.pictures.size());
  pics->SetEnabled(0);
  EXPECT_EQ(Handle("Tower"), -1);
  cBuildPicsContainer none(nullptr, nullptr);
  EXPECT_EQ(none.InitBmp(u"Tower", 0), -1);
}

TEST_F(BuildPictures, PicturesStandOnTheBottomOfTheRectangle) {
  const uint32_t handle = uint32_t(Handle("Tower"));
  const vxtest::PictVariant& v = VariantOf("Tower", handle);
  ASSERT_EQ(v.width, 8);
  ASSERT_EQ(v.height, 16);
  const uint16_t colour = Pixel(v.rgb);
  const struct {
    double height;
    tagRECT drawn;  // where the picture must land
    int key;        // the side of the magenta top-left pixel stretched; 0: left unchecked
  } cases[] = {{0, {10, 24, 18, 40}, 1},    // the rectangle's width, height by the picture's shape
               {32, {2, 8, 18, 40}, 2},     // 32 pixels high, 16 wide around the left edge
               {8.9, {8, 32, 12, 40}, 0}};  // heights truncated to whole pixels
  for (const auto& c : cases) {
    SCOPED_TRACE(c.height);
    VpPtr vp = Viewport(40, 48);
    pics->DrawBmp(vp.get(), handle, tagRECT{10, 5, 18, 40}, c.height);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 40; ++x) {
        const bool inside = x >= c.drawn.left && x < c.drawn.right && y >= c.drawn.top && y < c.drawn.bottom;
        // Magenta is transparent: the top-left pixel of every image leaves the target.
        const int kx = x - c.drawn.left, ky = y - c.drawn.top;
        if (!c.key && !kx && !ky) continue;
        const bool magenta = kx >= 0 && kx < c.key && ky >= 0 && ky < c.key;
        ASSERT_EQ(At(vp.get(), x, y), inside && !magenta ? colour : kGrey) << x << "," << y;
      }
  }
}

TEST_F(BuildPictures, WhatCannotBeHadDrawsNothing) {
  VpPtr vp = Viewport(40, 48);
  const tagRECT r{10, 5, 18, 40};
  const uint32_t tower = uint32_t(Handle("Tower"));
  const uint32_t empty = uint32_t(Handle("Empty"));
  ASSERT_EQ(VariantOf("Empty", empty).size, 0u);
  for (uint32_t handle : {empty, tower + 1, tower - 12, 0u, 0xFFFFFFF0u}) pics->DrawBmp(vp.get(), handle, r, 0);
  pics->DrawBmp(nullptr, tower, r, 0);
  EXPECT_TRUE(Untouched(vp.get()));
  EXPECT_EQ(pics->GetCachedBytes(), 0u);
  pics->DrawBmp(vp.get(), tower, tagRECT{10, 5, 10, 40}, 0);  // no width
  EXPECT_TRUE(Untouched(vp.get()));
}

TEST_F(BuildPictures, QueuedDrawingsAreDrawnInOrder) {
  const uint32_t a = uint32_t(Handle("P001")), b = uint32_t(Handle("P002"));
  pics->AddDraw(a, tagRECT{0, 0, 40, 80}, 0);
  pics->AddDraw(b, tagRECT{0, 0, 40, 80}, 40);  // over the first, 20 wide from x = -10
  ASSERT_EQ(pics->GetDrawsNumber(), 2u);
  VpPtr vp = Viewport(40, 80);
  pics->DrawAll(vp.get());
  EXPECT_EQ(At(vp.get(), 5, 60), Pixel(VariantOf("P002", b).rgb));
  EXPECT_EQ(At(vp.get(), 5, 20), Pixel(VariantOf("P001", a).rgb));
  EXPECT_EQ(At(vp.get(), 20, 60), Pixel(VariantOf("P001", a).rgb));
  pics->ClearDraws();
  EXPECT_EQ(pics->GetDrawsNumber(), 0u);
}

// 150 pictures of 10,854 bytes drawn in turn overflow the 1,000,000 bytes
// of the cache before its 100 slots are used: older images are dropped, and drawn again they are read
// again, never shown from a slot another picture took.
TEST_F(BuildPictures, TheCacheKeepsItsBytesWithinTheLimitPlusOneImage) {
  VpPtr vp = Viewport(40, 80);
  const tagRECT r{0, 0, 40, 80};
  auto drawAndCheck = [&](int i) {
    char name[8];
    std::snprintf(name, sizeof name, "P%03d", i);
    const int handle = Handle(name);
    ASSERT_GE(handle, 0) << name;
    const vxtest::PictVariant& v = VariantOf(name, uint32_t(handle));
    pics->DrawBmp(vp.get(), uint32_t(handle), r, 0);
    EXPECT_EQ(At(vp.get(), 20, 40), Pixel(v.rgb)) << name;
    EXPECT_LE(pics->GetCachedBytes(), 1000000u + v.size) << name;
    EXPECT_GE(pics->GetCachedBytes(), v.size) << name;
  };
  for (int i = 0; i < 150; ++i) drawAndCheck(i);
  const uint32_t size = listing.picture("P000").variants[0].size;
  ASSERT_GT(100 * size, 1000000u);
  EXPECT_GT(pics->GetCachedBytes(), 1000000u - 2 * size);
  for (int i : {0, 149, 148, 1, 120, 0}) drawAndCheck(i);
  pics->Reset();
  EXPECT_EQ(pics->GetCachedBytes(), 0u);
  EXPECT_EQ(pics->GetPicturesNumber(), 0u);
  // Reset closed the file: the next use reads it again.
  drawAndCheck(7);
}

TEST_F(BuildPictures, AStaleCopyIsExtractedAfresh) {
  ASSERT_GE(Handle("Tower"), 0);
  const std::string path = (extract() / listing.names.at(58)).string();
  EXPECT_EQ(vxtest::ReadBytes(path), ResourceBytes(58));
  std::string stale = ResourceBytes(58);
  vxtest::PutU32(&stale, 8, listing.stamp + 1);
  stale[stale.size() - 1] ^= 1;
  vxtest::WriteBytes(path, stale);
  cBuildPicsContainer fresh(cat.get(), nullptr);
  fresh.SetExtractFolder(Wide(extract().string()).c_str());
  EXPECT_GE(fresh.InitBmp(u"Tower", 0), 0);
  EXPECT_EQ(vxtest::ReadBytes(path), ResourceBytes(58));
}

// Two maps whose files share a name and the extract folder: each map gets
// its own copy, never the other map's file that happens to be open.
TEST_F(BuildPictures, EachMapUsesItsOwnFileOfTheSameName) {
  const std::string second = vxtest::WriteMap(maps(), "b.vxmap",
                                              "--id 4242 --picture-stamp 2 --pictures " + (dir.path() / "b").string());
  ASSERT_EQ(cat->AddMap(Wide(second).c_str()), 1);
  ASSERT_EQ(cat->UpLoadMap(1), 1);
  const uint32_t stampOf[2] = {cat->GetUniqueId(0) == 4242 ? 2u : 1u, cat->GetUniqueId(1) == 4242 ? 2u : 1u};
  ASSERT_NE(stampOf[0], stampOf[1]);
  for (uint32_t map : {0u, 1u, 0u, 1u}) {
    SCOPED_TRACE(map);
    ASSERT_EQ(pics->InitByMap(map), 1);
    EXPECT_EQ(pics->GetHeader().stamp, stampOf[map]);
    EXPECT_GE(pics->InitBmp(u"Tower", map), 0);
  }
}

// A copy with the map's stamp is read as it stands: the record layout is
// checked against bytes made by hand.
TEST_F(BuildPictures, ACopyWithTheCurrentStampIsReadAsItStands) {
  const std::string path = (extract() / listing.names.at(58)).string();
  vxtest::WriteBytes(path, HandMadeBuildFile(listing.stamp, 0));
  EXPECT_EQ(Handle("hut"), 12);
  EXPECT_EQ(Handle("Tower"), -1);
  EXPECT_EQ(pics->GetPicturesNumber(), 1u);
}

TEST(BuildPicturesLoad, DamagedFilesLoadNothing) {
  vxtest::TempDir dir;
  const std::string path = (dir.path() / "pics.bld").string();
  const std::string whole = HandMadeBuildFile(1, 0);
  std::string nameOut = whole, noEnd = whole, variants = whole, count = whole, wraps = whole, image = whole;
  vxtest::PutU32(&nameOut, 48, 4);            // the name past the pool
  noEnd[47] = 'x';                    // the pool's only name never ends
  vxtest::PutU32(&variants, 52, 2);           // two variants, room for one
  vxtest::PutU32(&count, 16, 2);              // two pictures announced
  vxtest::PutU32(&wraps, 52, 0x10000001);     // 16 n wraps in 32 bits
  vxtest::PutU32(&image, 68, 100);            // an image past the end: loads, draws nothing
  const struct {
    const char* what;
    std::string bytes;
    int loads;
  } cases[] = {{"whole", whole, 1},       {"header cut", whole.substr(0, 40), 0}, {"name outside", nameOut, 0},
               {"name unended", noEnd, 0}, {"variants", variants, 0},           {"count", count, 0},
               {"wrapping count", wraps, 0}, {"run cut", whole.substr(0, 70), 0}, {"image", image, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    vxtest::WriteBytes(path, c.bytes);
    BuildProbe probe;
    probe.Use(path);
    EXPECT_EQ(probe.Load(), c.loads);
    EXPECT_EQ(probe.GetPicturesNumber(), c.loads ? 1u : 0u);
    VpPtr vp = Viewport(8, 8);
    probe.DrawBmp(vp.get(), 12, tagRECT{0, 0, 8, 8}, 0);
    EXPECT_TRUE(Untouched(vp.get()));
  }
}

TEST(BuildPicturesLoad, EveryFailedAllocationLoadsNothing) {
  const std::string path = vxtest::PictureMap::Get().bytes.string() + "/58.bin";
  vxtest::ExpectLoadSweep<BuildProbe>(path, [](BuildProbe& p) { return p.GetPicturesNumber(); }, 154u);
}

}  // namespace
