// The map document at start-up: the atlas is rebuilt only when the folders
// changed (a new map in either folder, a map file with another time), and a
// folder given as both the read and the write folder is scanned once.
#include "mapdata/document/map_document.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "../catalog/catalog_fixture.h"
#include "mapdata/document/map_key_store.h"

namespace {

using vxtest::Wide;

struct Scans : VxMapCatalogNotifier {
  int created = 0;
  void CatalogCreated() override { ++created; }
};

class MapDocumentTest : public vxtest::FolderPairTest {
 protected:
  std::string Map(const std::filesystem::path& folder, const std::string& name, int id) {
    return vxtest::WriteMap(folder, name, "--id " + std::to_string(id) + " --coverage --title map");
  }
  int Start(VxDocument* doc, const std::filesystem::path& r, const std::filesystem::path& w, int* rebuilt) {
    *rebuilt = -1;
    return doc->Initialize(vxtest::AnyWorkSpace(), Wide(r.string()).c_str(), Wide(w.string()).c_str(), rebuilt);
  }
  // How many folders one rebuild of the atlas scans.
  int FoldersScanned(VxDocument* doc) {
    Scans scans;
    doc->GetCatalog()->AddNotifier(&scans);
    doc->CreateMapAtlas();
    doc->GetCatalog()->RemoveNotifier(&scans);
    return scans.created;
  }
};

TEST_F(MapDocumentTest, OneFolderGivenTwiceIsScannedOnce) {
  Map(read(), "a.vxmap", 301);
  VxDocument doc;
  int rebuilt = 0;
  ASSERT_EQ(Start(&doc, read(), read(), &rebuilt), 1);
  EXPECT_EQ(rebuilt, 1) << "no atlas yet";
  EXPECT_EQ(FoldersScanned(&doc), 1);
  EXPECT_EQ(doc.TestMapAtlas(), 1);
  ASSERT_EQ(doc.SaveState(), 1);
  ASSERT_EQ(Start(&doc, read(), read(), &rebuilt), 1);
  EXPECT_EQ(rebuilt, 0) << "the stored atlas matches its one folder";
  // Two folders are two scans.
  ASSERT_EQ(Start(&doc, read(), write(), &rebuilt), 1);
  EXPECT_EQ(FoldersScanned(&doc), 2);
}

TEST_F(MapDocumentTest, ANewMapInEitherFolderOrAnotherFileTimeRebuilds) {
  const std::string first = Map(read(), "a.vxmap", 311);
  VxDocument doc;
  int rebuilt = 0;
  ASSERT_EQ(Start(&doc, read(), write(), &rebuilt), 1);
  EXPECT_EQ(rebuilt, 1);
  ASSERT_EQ(Start(&doc, read(), write(), &rebuilt), 1);
  EXPECT_EQ(rebuilt, 0);
  Map(write(), "b.vxmap", 312);
  ASSERT_EQ(Start(&doc, read(), write(), &rebuilt), 2);
  EXPECT_EQ(rebuilt, 1) << "a new map in the write folder";
  ASSERT_EQ(Start(&doc, read(), write(), &rebuilt), 2);
  EXPECT_EQ(rebuilt, 0);
  Map(read(), "c.vxmap", 313);
  ASSERT_EQ(Start(&doc, read(), write(), &rebuilt), 3);
  EXPECT_EQ(rebuilt, 1) << "a new map in the read folder";
  ASSERT_EQ(Start(&doc, read(), write(), &rebuilt), 3);
  EXPECT_EQ(rebuilt, 0);
  // The same map written again under the same name, with another time.
  Map(read(), "a.vxmap", 311);
  vxtest::Touch(first, -3600);
  ASSERT_EQ(Start(&doc, read(), write(), &rebuilt), 3);
  EXPECT_EQ(rebuilt, 1) << "a replaced map file";
  // A map file taken away leaves the atlas too.
  std::filesystem::remove(write() / "b.vxmap");
  ASSERT_EQ(Start(&doc, read(), write(), &rebuilt), 2);
  EXPECT_EQ(rebuilt, 1) << "a removed map file";
  EXPECT_LT(doc.GetCatalog()->GetMapInd(Wide((write() / "b.vxmap").string()).c_str()), 0);
}

// A newer version of a map in one folder replaces the older one of the other;
// the older file staying there is no change of the folders, under the newer
// one's name or under another.
TEST_F(MapDocumentTest, AnOlderCopyOfAReplacedMapIsNoChange) {
  const struct {
    bool newerInWrite;
    const char* newer;
  } cases[] = {{true, "a.vxmap"}, {true, "a_v2.vxmap"}, {false, "a.vxmap"}, {false, "a_v2.vxmap"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.newer) + (c.newerInWrite ? " in the write folder" : " in the read folder"));
    std::filesystem::remove_all(dir.path());
    SetUp();
    const std::filesystem::path newFolder = c.newerInWrite ? write() : read(), oldFolder = c.newerInWrite ? read() : write();
    vxtest::Touch(Map(oldFolder, "a.vxmap", 321), -3600);  // an hour older
    vxtest::WriteMap(newFolder, c.newer, "--id 321 --data-version 2 --coverage --title map");
    VxDocument doc;
    int rebuilt = 0;
    ASSERT_EQ(Start(&doc, read(), write(), &rebuilt), 1);
    EXPECT_EQ(rebuilt, 1);
    EXPECT_EQ(doc.GetCatalog()->GetMapInd(Wide((newFolder / c.newer).string()).c_str()), 0);
    EXPECT_EQ(doc.GetCatalog()->GetRecord(0)->version, 2);
    for (int again = 0; again < 2; ++again) {
      ASSERT_EQ(Start(&doc, read(), write(), &rebuilt), 1);
      EXPECT_EQ(rebuilt, 0);
    }
  }
}

// A region map's children are looked for in both folders, with and without
// their extension.
TEST_F(MapDocumentTest, ChildrenOfARegionMapInEitherFolder) {
  vxtest::WriteMap(read(), "region.vxmap", "--id 331 --children c1,c2.vxmap --coverage --title map");
  const std::string c1 = Map(write(), "c1.vxmap", 332), c2 = Map(read(), "c2.vxmap", 333);
  VxDocument doc;
  int rebuilt = 0;
  ASSERT_EQ(Start(&doc, read(), write(), &rebuilt), 3);
  VxMapCatalog* cat = doc.GetCatalog();
  const int region = cat->GetMapInd(Wide((read() / "region.vxmap").string()).c_str());
  ASSERT_GE(region, 0);
  EXPECT_EQ(cat->GetRecord(uint32_t(region))->parent, VX_MAP_REGION_TOP);
  for (const std::string& child : {c1, c2}) {
    const int at = cat->GetMapInd(Wide(child).c_str());
    ASSERT_GE(at, 0) << child;
    EXPECT_EQ(cat->GetRecord(uint32_t(at))->parent, region) << child;
  }
}

// Map file extensions are compared without regard to case.
TEST_F(MapDocumentTest, AMapNamedInCapitalsIsCatalogued) {
  const std::string path = Map(read(), "B.VXMAP", 341);
  VxDocument doc;
  int rebuilt = 0;
  ASSERT_EQ(Start(&doc, read(), write(), &rebuilt), 1);
  EXPECT_EQ(doc.GetCatalog()->GetMapInd(Wide(path).c_str()), 0);
  ASSERT_EQ(Start(&doc, read(), write(), &rebuilt), 1);
  EXPECT_EQ(rebuilt, 0);
}

// Two folders whose names differ only in case are two folders: both are
// scanned and tested; one folder named two ways is scanned once.
TEST_F(MapDocumentTest, FoldersAreOneOnlyWhenTheyAreOneDirectory) {
  const std::filesystem::path upper = dir.path() / "Maps", lower = dir.path() / "maps";
  std::filesystem::create_directories(upper);
  std::filesystem::create_directories(lower);
  Map(upper, "a.vxmap", 351);
  const std::string b = Map(lower, "b.vxmap", 352);
  VxDocument doc;
  int rebuilt = 0;
  ASSERT_EQ(Start(&doc, upper, lower, &rebuilt), 2);
  EXPECT_FALSE(doc.SameFolders());
  EXPECT_EQ(FoldersScanned(&doc), 2);
  ASSERT_EQ(doc.SaveState(), 1);
  std::filesystem::remove(b);
  ASSERT_EQ(Start(&doc, upper, lower, &rebuilt), 1);
  EXPECT_EQ(rebuilt, 1) << "a map taken out of the second folder is seen";
  ASSERT_EQ(Start(&doc, upper, upper / "." , &rebuilt), 1);
  EXPECT_TRUE(doc.SameFolders());
  EXPECT_EQ(FoldersScanned(&doc), 1);
}

// The built-in table reaches the store in table order; other ids have no key.
TEST_F(MapDocumentTest, TheKeyStoreAnswersTheBuiltInIds) {
  VxDocument doc;
  EXPECT_EQ(doc.GetEncrKey(9001, u""), -1) << "no store before start-up";
  int rebuilt = 0;
  ASSERT_EQ(Start(&doc, read(), write(), &rebuilt), 0);
  size_t n = 0;
  const VX_MAP_KEY_ENTRY* table = VxBuiltInMapKeys(&n);
  ASSERT_EQ(n, 6u);
  for (size_t i = 0; i < n; ++i) EXPECT_EQ(uint32_t(doc.GetEncrKey(table[i].uniqueId, u"2026-01-01")), table[i].key);
  EXPECT_EQ(doc.GetEncrKey(12345, u"2026-01-01"), -1);
  VxMapKeyStore store;
  ASSERT_EQ(store.Add(7, 1), 1);
  ASSERT_EQ(store.Add(7, 2), 1);
  EXPECT_EQ(store.Count(), 1u);
  EXPECT_EQ(store.Find(7, nullptr), 2) << "a later entry replaces the key";
}

// An enciphered map without a key of its own reads through the document's
// key when its id is in the table (a block cell's strips walk every object
// only when deciphered with it); classic cells without a key fail to load,
// cleanly, and the catalog goes on.
TEST_F(MapDocumentTest, EncipheredMapsReadWithTheDocumentsKey) {
  size_t n = 0;
  const VX_MAP_KEY_ENTRY* table = VxBuiltInMapKeys(&n);
  char key[16];
  std::snprintf(key, sizeof key, "0x%08X", table[2].key);
  const struct {
    uint32_t id;
    const char* format;
    bool readable;
  } cases[] = {{table[2].uniqueId, "--cell-format classic --cell-version 0x153", true},
               {table[2].uniqueId, "--cell-format block", true},
               {77777, "--cell-format classic --cell-version 0x153", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " " << c.format);
    std::filesystem::remove_all(dir.path());
    SetUp();
    vxtest::WriteMap(read(), "k.vxmap",
                     "--id " + std::to_string(c.id) + " --coverage --key " + key + " --key-by-id " + c.format);
    VxDocument doc;
    int rebuilt = 0;
    ASSERT_EQ(Start(&doc, read(), write(), &rebuilt), 1);
    VxMapCatalog* cat = doc.GetCatalog();
    ASSERT_TRUE(cat->GetRecord(0)->flags & VX_MAP_ENCIPHERED);
    if (c.readable) {
      vxtest::ExpectMapDrawn(cat);
      continue;
    }
    // Not even its coverage outline reads: the map is set aside.
    cFrame64 f(cat->GetRecord(0)->frame);
    uint32_t maps[4];
    EXPECT_TRUE(cat->GetRecord(0)->flags & VX_MAP_CORRUPTED);
    EXPECT_EQ(cat->MakeFullDrawSubset(&f, 10000, maps), 0u);
    EXPECT_EQ(cat->GetDataCell(&f, 0, 0), nullptr);
  }
}

TEST_F(MapDocumentTest, WithoutAWorkSpaceNothingStarts) {
  VxDocument doc;
  int rebuilt = 7;
  EXPECT_EQ(doc.Initialize(nullptr, Wide(read().string()).c_str(), Wide(write().string()).c_str(), &rebuilt), -1);
  EXPECT_EQ(rebuilt, 0);
  EXPECT_EQ(doc.GetEncrKey(301, u"2024-01-01"), -1);
}

}  // namespace
