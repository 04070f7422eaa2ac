// Road pictures: the record that applies to keys and a value (bounds
// exclusive), the current record kept while it applies, its image loaded on
// demand, the largest upper bound, and damaged or hand-made files.
#include <gtest/gtest.h>

#include <cstring>

#include "mapdata/pictures/road_pictures.h"
#include "picture_fixture.h"

namespace {

using vxtest::Wide;

// Points the container at a file of the test's own.
struct RoadProbe : cRoadPicsContainer {
  void Use(const std::string& path) { m_file.setFileNameU(Wide(path).c_str()); }
};

// A road file made by hand: one record (keys 5 and 6, bounds 2 and 10) of
// an image of `imageSize` bytes at the start of the area.
std::string HandMadeRoadFile(uint32_t stamp, uint32_t imageSize) {
  std::string f(44 + 32 + 4, '\0');
  vxtest::PutU32(&f, 8, stamp);
  vxtest::PutU32(&f, 20, 44), vxtest::PutU32(&f, 24, 1);  // one record
  vxtest::PutU32(&f, 28, 76), vxtest::PutU32(&f, 32, 4);  // four unused bytes
  vxtest::PutU32(&f, 36, 80);                     // the image area at the end
  const uint32_t rec[8] = {0, 0, imageSize, 5, 6, 10, 2, 0};
  for (int i = 0; i < 8; ++i) vxtest::PutU32(&f, 44 + 4 * i, rec[i]);
  return f;
}

class RoadPictures : public vxtest::PictureMapTest {
 protected:
  cRoadPicsContainer roads;
  void SetUp() override {
    PictureMapTest::SetUp();
    roads.Init(cat.get(), nullptr, nullptr);
    roads.SetExtractFolder(Wide(extract().string()).c_str());
  }
  // The record a reference search finds, -1 for none.
  int Expected(uint32_t value, uint32_t key1, uint32_t key2) const {
    for (size_t i = 0; i < listing.roads.size(); ++i) {
      const auto& r = listing.roads[i];
      if (r.key1 == key1 && r.key2 == key2 && r.lower < value && value < r.upper) return int(i);
    }
    return -1;
  }
};

// The loaded bitmap shows the record's image: its size and colour.
void ExpectImageOf(BMP* bmp, const vxtest::PictRoad& r) {
  ASSERT_NE(bmp, nullptr);
  EXPECT_EQ(GetBmpWidth(bmp), r.width);
  EXPECT_EQ(GetBmpHeight(bmp), r.height);
  ASSERT_EQ(bmp->bitCount, 24);
  const unsigned char* p = GetBmpLine(bmp, 1) + 3;  // pixel (1, 1), blue first
  EXPECT_EQ(unsigned(p[2]) << 16 | unsigned(p[1]) << 8 | p[0], r.rgb);
}

TEST_F(RoadPictures, TheRecordThatAppliesBecomesCurrentWithItsImage) {
  const struct {
    uint32_t value, key1, key2;
  } cases[] = {{150, 1, 2}, {101, 1, 2}, {199, 1, 2}, {200, 1, 2}, {100, 1, 2}, {250, 1, 2}, {300, 1, 2},
               {150, 2, 1}, {150, 3, 4}, {1, 3, 4},   {0, 3, 4},   {2499, 3, 4}, {2500, 3, 4}, {150, 1, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "value " << c.value << " keys " << c.key1 << "," << c.key2);
    const int want = Expected(c.value, c.key1, c.key2);
    EXPECT_EQ(roads.GetPictureState(0, c.value, c.key1, c.key2), want < 0 ? 1 : 2);
    if (want < 0) {
      EXPECT_EQ(roads.InitBmp(), 0);
      EXPECT_EQ(roads.GetCurrBmpHandle(), nullptr);
    } else {
      ExpectImageOf(roads.GetCurrBmpHandle(), listing.roads[size_t(want)]);
    }
  }
}

TEST_F(RoadPictures, AValueOnABoundMatchesNoRecord) {
  for (uint32_t bound : {100u, 200u, 300u}) EXPECT_EQ(roads.GetPictureState(0, bound, 1, 2), 1) << bound;
}

TEST_F(RoadPictures, TheCurrentRecordKeepsItsLoadedImageWhileItApplies) {
  ASSERT_EQ(roads.GetPictureState(0, 150, 1, 2), 2);
  BMP* first = roads.GetCurrBmpHandle();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(roads.GetPictureState(0, 160, 1, 2), 2);
  EXPECT_EQ(roads.GetCurrBmpHandle(), first);
  ASSERT_EQ(roads.GetPictureState(0, 250, 1, 2), 2);
  ExpectImageOf(roads.GetCurrBmpHandle(), listing.roads[1]);
  roads.RemovePicture();
  // Removed, the image of the current record loads again on demand.
  ExpectImageOf(roads.GetCurrBmpHandle(), listing.roads[1]);
}

TEST_F(RoadPictures, TheLargestUpperBoundIsTakenFromTheRecords) {
  EXPECT_EQ(roads.GetLargestUpperBound(), 1500u);
  ASSERT_EQ(roads.InitByMap(0), 1);
  uint32_t largest = 0;
  for (const auto& r : listing.roads) largest = std::max(largest, r.upper);
  EXPECT_EQ(roads.GetLargestUpperBound(), largest);
  EXPECT_EQ(roads.GetRecordsNumber(), listing.roads.size());
}

TEST_F(RoadPictures, DisabledOrWithoutAFileNothingApplies) {
  roads.SetEnabled(0);
  EXPECT_EQ(roads.GetPictureState(0, 150, 1, 2), 0);
  roads.SetEnabled(1);
  EXPECT_EQ(roads.GetPictureState(1, 150, 1, 2), 0);  // no such map
  cRoadPicsContainer none;
  EXPECT_EQ(none.GetPictureState(0, 150, 1, 2), 0);  // no catalog
}

TEST_F(RoadPictures, TheFileIsExtractedUnderOneSafeName) {
  ASSERT_EQ(roads.InitByMap(0), 1);
  // "junctions/roads.rpc" in the map: its separator may not open a folder.
  const std::string name = listing.names.at(60);
  ASSERT_NE(name.find('/'), std::string::npos);
  std::string safe = name;
  safe[name.find('/')] = '_';
  EXPECT_EQ(vxtest::ReadBytes((extract() / safe).string()), ResourceBytes(60));
  EXPECT_FALSE(std::filesystem::exists(extract() / "junctions"));
}

TEST_F(RoadPictures, WithoutAFolderTheFileGoesBesideTheMap) {
  cRoadPicsContainer beside;
  beside.Init(cat.get(), nullptr, nullptr);
  ASSERT_EQ(beside.InitByMap(0), 1);
  EXPECT_TRUE(std::filesystem::exists(maps() / "junctions_roads.rpc"));
}

// An extracted copy with the map's stamp is read as it stands: the layout
// is checked against bytes made by hand.
TEST_F(RoadPictures, ACopyWithTheCurrentStampIsReadAsItStands) {
  const std::string path = (extract() / "junctions_roads.rpc").string();
  vxtest::WriteBytes(path, HandMadeRoadFile(listing.stamp, 0));
  EXPECT_EQ(roads.GetPictureState(0, 5, 5, 6), 2);
  EXPECT_EQ(roads.GetLargestUpperBound(), 10u);
  EXPECT_EQ(roads.GetPictureState(0, 2, 5, 6), 1);
  EXPECT_EQ(roads.GetPictureState(0, 150, 1, 2), 1);  // not the map's records
  // The hand-made record has an empty image: nothing to show.
  ASSERT_EQ(roads.GetPictureState(0, 5, 5, 6), 2);
  EXPECT_EQ(roads.GetCurrBmpHandle(), nullptr);
  EXPECT_EQ(vxtest::ReadBytes(path), HandMadeRoadFile(listing.stamp, 0));
}

TEST_F(RoadPictures, AStaleOrDamagedCopyIsExtractedAfresh) {
  const std::string path = (extract() / "junctions_roads.rpc").string();
  const std::string stale = HandMadeRoadFile(listing.stamp + 1, 0);
  std::string damaged = HandMadeRoadFile(listing.stamp, 0);
  vxtest::PutU32(&damaged, 24, 2);  // two records announced, one there
  for (const std::string& copy : {stale, damaged, damaged.substr(0, 40)}) {
    vxtest::WriteBytes(path, copy);
    cRoadPicsContainer fresh;
    fresh.Init(cat.get(), nullptr, nullptr);
    fresh.SetExtractFolder(Wide(extract().string()).c_str());
    EXPECT_EQ(fresh.GetPictureState(0, 150, 1, 2), 2);
    EXPECT_EQ(vxtest::ReadBytes(path), ResourceBytes(60));
  }
}

// The copy is written through the durable replace: an extraction that fails
// at any allocation leaves no file (nor a temporary) or a whole one, never a
// part that a later run would trust for its stamp.
TEST_F(RoadPictures, AFailedExtractionLeavesNoPartOfTheFile) {
  const std::filesystem::path path = extract() / "junctions_roads.rpc";
  std::unique_ptr<cRoadPicsContainer> fresh;
  int ok = 0;
  vxtest::AllocSweep(
      [&] {
        std::filesystem::remove_all(extract());
        std::filesystem::create_directories(extract());
        fresh.reset(new cRoadPicsContainer);
        fresh->Init(cat.get(), nullptr, nullptr);
        fresh->SetExtractFolder(Wide(extract().string()).c_str());
      },
      [&] { ok = fresh->InitByMap(0); },
      [&](const vxtest::SweepRun& run) {
        EXPECT_FALSE(run.threw_bad_alloc) << run.n;
        size_t files = 0;
        for (const auto& e : std::filesystem::directory_iterator(extract())) files += e.path() == path ? 1 : 100;
        EXPECT_LE(files, 1u) << run.n;
        if (files) {
          EXPECT_EQ(vxtest::ReadBytes(path.string()), ResourceBytes(60)) << run.n;
        }
        EXPECT_EQ(fresh->GetRecordsNumber(), ok ? listing.roads.size() : 0u) << run.n;
        EXPECT_TRUE(ok || run.injected) << run.n;
      });
}

TEST(RoadPicturesLoad, DamagedFilesLoadNothing) {
  vxtest::TempDir dir;
  const std::string path = (dir.path() / "roads.rpc").string();
  std::string records = HandMadeRoadFile(1, 0), unused = records, image = HandMadeRoadFile(1, 100);
  vxtest::PutU32(&records, 24, 0x08000001);  // a count whose byte size wraps in 32 bits
  vxtest::PutU32(&unused, 32, 5);            // the byte section runs past the end
  const struct {
    const char* what;
    std::string bytes;
    int loads;
  } cases[] = {{"whole", HandMadeRoadFile(1, 0), 1}, {"header cut", HandMadeRoadFile(1, 0).substr(0, 43), 0},
               {"records", records, 0}, {"byte section", unused, 0}, {"image past the end", image, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    vxtest::WriteBytes(path, c.bytes);
    RoadProbe probe;
    probe.Use(path);
    EXPECT_EQ(probe.Load(), c.loads);
    EXPECT_EQ(probe.GetRecordsNumber(), c.loads ? 1u : 0u);
    EXPECT_EQ(probe.InitBmp(), 0);
  }
}

TEST(RoadPicturesLoad, EveryFailedAllocationLoadsNothing) {
  vxtest::TempDir dir;
  const std::string path = (dir.path() / "roads.rpc").string();
  vxtest::WriteBytes(path, HandMadeRoadFile(1, 0));
  vxtest::ExpectLoadSweep<RoadProbe>(path, [](RoadProbe& p) { return p.GetRecordsNumber(); }, 1u);
}

}  // namespace
