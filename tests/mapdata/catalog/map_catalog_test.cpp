// The map catalog: including and replacing maps, removed slots, the atlas
// round trip, the open countdown, fixed maps, region-map parents, a map file
// changed under the atlas, and the atlas store under crashes and failures.
#include "mapdata/catalog/map_catalog.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "catalog_fixture.h"
#include "foundation/diagnostics/trace.h"
#include "mapdata/cells/data_cell.h"
#include "mapdata/enumerators/cell_enumerators.h"
#include "mapdata/expected_map.h"
#include "foundation/storage/durable_file.h"
#include "support/alloc_sweep.h"
#include "support/file_bytes.h"

namespace {

using vxtest::Wide;
using vxtest::WriteMap;

// Reads a whole file as raw bytes. A file that cannot be opened gives an empty vector, not an
// error, so comparing with a saved non-empty copy also fails when the atlas has vanished.
std::vector<unsigned char> ReadBytes(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(f), {});
}
// Truncates first, so a damaged copy shorter than the stored atlas keeps no old tail. The stream
// closes on return, before a test starts a document on the file.
void WriteBytes(const std::filesystem::path& p, const std::vector<unsigned char>& b) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}
// Puts a little-endian 32-bit word together byte by byte, so the offset needs no alignment: 14 00
// 00 00 (hex) gives 20. The casts come before the shifts because a top byte of 0x80 or more would
// not fit a shifted int. The caller keeps i + 3 inside the buffer.
uint32_t At32(const std::vector<unsigned char>& b, size_t i) {
  return uint32_t(b[i]) | uint32_t(b[i + 1]) << 8 | uint32_t(b[i + 2]) << 16 | uint32_t(b[i + 3]) << 24;
}

// Maps are written to the read folder and the atlas is looked for in the write folder. Tests of
// the record rules use a bare catalog with explicit paths; tests that need a stored atlas go
// through Start.
class MapCatalogTest : public vxtest::FolderPairTest {
 protected:
  // Gives each map a coverage outline and the title "map", which later checks count on, and
  // returns the path to pass to the catalog. Using a name again replaces that file, which is how
  // tests change a map under a stored atlas.
  std::string Map(const std::string& name, const std::string& options) {
    return WriteMap(read(), name, options + " --coverage --title map");
  }
  // A document over the two folders; *rebuilt as the start-up tells it.
  int Start(VxDocument* doc, int* rebuilt = nullptr) {
    int r = 0;
    const int n = doc->Initialize(vxtest::AnyWorkSpace(), Wide(read().string()).c_str(),
                                  Wide(write().string()).c_str(), &r);
    if (rebuilt) *rebuilt = r;
    return n;
  }
};

TEST_F(MapCatalogTest, HigherVersionReplacesAtCompletionSameOrLowerIsNotIncluded) {
  // Four files of one map, id 5, with versions 1, 2, 2 and 0, included in that order.
  const std::string v1 = Map("v1.vxmap", "--id 5 --data-version 1"), v2 = Map("v2.vxmap", "--id 5 --data-version 2"),
                    v2b = Map("v2b.vxmap", "--id 5 --data-version 2"), v0 = Map("v0.vxmap", "--id 5 --data-version 0");
  VxMapCatalog cat(nullptr);
  EXPECT_EQ(cat.IncludeMap(Wide(v1).c_str(), 0), 0);
  // The newer version takes a new record instead of overwriting record 0. The old record only
  // loses its unique id, so until completion both indexes exist.
  EXPECT_EQ(cat.IncludeMap(Wide(v2).c_str(), 0), 1);
  EXPECT_EQ(cat.GetRecord(0)->uniqueId, 0xFFFFFFFFu);
  // An equal version is refused just like a lower one, so of two files with the same id and
  // version the first included stays.
  EXPECT_EQ(cat.IncludeMap(Wide(v2b).c_str(), 0), -1);
  EXPECT_EQ(cat.IncludeMap(Wide(v0).c_str(), 0), -1);
  // Completion drops the replaced record and returns how many are left. Version 2 moves from index
  // 1 to index 0, so an index taken before completion must be looked up again.
  EXPECT_EQ(cat.CompleteAtlas(0), 1);
  EXPECT_EQ(cat.GetRecord(0)->version, 2);
  EXPECT_EQ(cat.GetMapInd(Wide(v2).c_str()), 0);
  EXPECT_EQ(cat.GetMapInd(Wide(v1).c_str()), -1);
}

TEST_F(MapCatalogTest, RemovedRecordIsReusedByTheNextIncludedMap) {
  const std::string a = Map("a.vxmap", "--id 1"), b = Map("b.vxmap", "--id 2"), c = Map("c.vxmap", "--id 3");
  VxMapCatalog cat(nullptr);
  ASSERT_EQ(cat.IncludeMap(Wide(a).c_str(), 0), 0);
  ASSERT_EQ(cat.IncludeMap(Wide(b).c_str(), 0), 1);
  cat.SwitchOn(0, 1);
  // Removal flags the record and leaves it in its place; the slot is free for the next map.
  EXPECT_EQ(cat.RemoveMap(0), 1);
  EXPECT_TRUE(cat.GetRecord(0)->flags & VX_MAP_REMOVED);
  cat.SwitchOn(0, 1);
  EXPECT_FALSE(cat.IsSwitchedOn(0)) << "a removed map cannot be switched on";
  // The new map gets the freed index 0, not 2, so the count stays at two.
  EXPECT_EQ(cat.IncludeMap(Wide(c).c_str(), 0), 0);
  EXPECT_EQ(cat.GetMapsNumber(), 2u);
  EXPECT_EQ(cat.GetMapInd(Wide(c).c_str()), 0);
  // The removed map's path must no longer lead to the slot, which now belongs to another map.
  EXPECT_EQ(cat.GetMapInd(Wide(a).c_str()), -1);
  EXPECT_EQ(cat.GetRecord(0)->uniqueId, 3u);
}

TEST_F(MapCatalogTest, AfterStoreAndOpenEveryRecordIsClosedWithZeroRuntimeWords) {
  // Ids 20, 21 and 22 put the records in the order of i, so record i can be checked against id 20
  // + i below.
  for (int i = 0; i < 3; ++i) Map("m" + std::to_string(i) + ".vxmap", "--id " + std::to_string(20 + i));
  VxDocument doc;
  int rebuilt = 0;
  ASSERT_EQ(Start(&doc, &rebuilt), 3);
  EXPECT_EQ(rebuilt, 1);
  VxMapCatalog* cat = doc.GetCatalog();
  // One map is open while the atlas is stored, so its record holds a live collection pointer in
  // memory. The file must have zeros there all the same.
  ASSERT_EQ(cat->UpLoadMap(1), 1);
  ASSERT_EQ(cat->StoreAtlas(), 1);
  const std::vector<unsigned char> b = ReadBytes(write() / "VXMaps.atlas");
  // An 88-byte header, then 160 bytes a record: three records end at 568, and more data may
  // follow.
  ASSERT_EQ(b.size() >= 88 + 3 * 160, true);
  // These are the offsets of the runtime words within a record. For record 2, offset 120 is byte
  // 88 + 320 + 120 = 528 of the file.
  for (int i = 0; i < 3; ++i)
    for (size_t off : {120, 124, 128, 132, 136, 144, 152, 156}) EXPECT_EQ(At32(b, 88 + 160 * i + off), 0u);
  // Opening again on the same catalog replaces its records, so map 1, open until now, must come
  // back closed like the others.
  ASSERT_EQ(cat->OpenAtlas(), 3u);
  for (uint32_t i = 0; i < 3; ++i) {
    const VX_MAP_RECORD* r = cat->GetRecord(i);
    EXPECT_EQ(r->collection, nullptr);
    EXPECT_FALSE(r->flags & VX_MAP_RELEASED);
    EXPECT_EQ(r->uniqueId, 20u + i);
    EXPECT_EQ(VXString(cat->GetMapCtlgInfo(i).MapName()), Wide("map"));  // the writer's title
    EXPECT_EQ(cat->GetMapCtlgInfo(i).Coverage(0, nullptr), 5u);  // the closed ring
  }
  // A second document over the same folders has to accept the stored atlas as it is: three maps,
  // no rebuild.
  VxDocument again;
  EXPECT_EQ(Start(&again, &rebuilt), 3);
  EXPECT_EQ(rebuilt, 0);
}

TEST_F(MapCatalogTest, AVersion2OrDamagedAtlasIsRebuilt) {
  Map("m.vxmap", "--id 7");
  VxDocument doc;
  ASSERT_EQ(Start(&doc), 1);
  const std::vector<unsigned char> good = ReadBytes(write() / "VXMaps.atlas");
  // One damage to the atlas: the byte at the given offset is overwritten, then the file is cut to
  // the given length, where 0 means no cut.
  struct Case {
    const char* what;
    size_t at;
    unsigned char value;
    size_t cut;
  };
  // Offset 4 holds the format version. The torn file ends after 100 bytes, which is the 88-byte
  // header and 12 bytes of the first record. The last case changes byte 134, inside that record.
  const Case cases[] = {{"version 2", 4, 2, 0}, {"wrong magic", 0, 'X', 0}, {"torn", 0, 'C', 100},
                        {"path offset wild", 88 + 46, 0x7F, 0}};
  for (const Case& c : cases) {
    // Each case starts from the good bytes, so the damages do not add up.
    std::vector<unsigned char> b = good;
    b[c.at] = c.value;
    if (c.cut) b.resize(c.cut);
    WriteBytes(write() / "VXMaps.atlas", b);
    VxDocument next;
    int rebuilt = 0;
    EXPECT_EQ(Start(&next, &rebuilt), 1) << c.what;
    EXPECT_EQ(rebuilt, 1) << c.what;
    // The rebuilt atlas equals the first one byte for byte, so nothing that differs between two
    // builds of an unchanged folder may be stored in it.
    EXPECT_EQ(ReadBytes(write() / "VXMaps.atlas"), good) << c.what;
  }
}

TEST_F(MapCatalogTest, ListenersHearTheAtlasOpenAndCloseButNotAFailedRead) {
  Map("m.vxmap", "--id 7");
  VxDocument doc;
  ASSERT_EQ(Start(&doc), 1);
  struct Listener : VxMapCatalogNotifier {
    int opened = 0, closed = 0;
    void CatalogOpened() override { ++opened; }
    void CatalogClosed() override { ++closed; }
  } listener;
  VxMapCatalog* cat = doc.GetCatalog();
  // Added after the start-up, so the counts begin with the first OpenAtlas below.
  cat->AddNotifier(&listener);
  // Opening over a filled catalog first closes the old records, then reports the new ones: one
  // call of each kind.
  EXPECT_EQ(cat->OpenAtlas(), 1u);
  EXPECT_EQ(listener.closed, 1);
  EXPECT_EQ(listener.opened, 1);
  std::vector<unsigned char> b = ReadBytes(write() / "VXMaps.atlas");
  b[4] = 2;
  WriteBytes(write() / "VXMaps.atlas", b);
  // The version byte is now 2, so the read fails. The old records were already closed by then,
  // which leaves the catalog empty: a close is heard, an open is not.
  EXPECT_EQ(cat->OpenAtlas(), 0u);
  EXPECT_EQ(listener.closed, 2);
  EXPECT_EQ(listener.opened, 1);
  EXPECT_EQ(cat->OpenAtlas(), 0u);
  EXPECT_EQ(listener.closed, 2) << "an empty catalog has nothing to close";
  // The listener is declared after the document and so is destroyed before it; the catalog must
  // not keep its address.
  cat->RemoveNotifier(&listener);
}

TEST_F(MapCatalogTest, TheHundredthUnforcedUnloadClosesTheMap) {
  Map("m.vxmap", "--id 7");
  VxDocument doc;
  ASSERT_EQ(Start(&doc), 1);
  VxMapCatalog* cat = doc.GetCatalog();
  struct Listener : VxMapCatalogNotifier {
    int up = 0, down = 0;
    void MapUpLoaded(uint32_t) override { ++up; }
    void MapDownLoaded(uint32_t) override { ++down; }
  } listener;
  cat->AddNotifier(&listener);
  ASSERT_EQ(cat->UpLoadMap(0), 1);
  // After 99 unforced unloads the map is marked released and no longer counts as loaded, but its
  // file is still open. IsLoaded and IsUpLoaded therefore differ during the countdown.
  for (int i = 0; i < 99; ++i) cat->UnLoadMap(0, 0);
  EXPECT_TRUE(cat->IsUpLoaded(0));
  EXPECT_TRUE(cat->GetRecord(0)->flags & VX_MAP_RELEASED);
  EXPECT_FALSE(cat->IsLoaded(0));
  // The hundredth call closes the file. The listener hears one opening and one closing for the
  // whole run, and nothing for the 99 calls before.
  cat->UnLoadMap(0, 0);
  EXPECT_FALSE(cat->IsUpLoaded(0));
  EXPECT_EQ(listener.up, 1);
  EXPECT_EQ(listener.down, 1);
  // Opening again restarts the count.
  ASSERT_EQ(cat->UpLoadMap(0), 1);
  EXPECT_FALSE(cat->GetRecord(0)->flags & VX_MAP_RELEASED);
  for (int i = 0; i < 50; ++i) cat->UnLoadMap(0, 0);
  // Opening a map that is still open also restarts the count. 50 unloads before it and 99 after
  // make 149, yet the map stays open; a count carried over would have closed it at the 50th call
  // of the next loop.
  ASSERT_EQ(cat->UpLoadMap(0), 1);
  for (int i = 0; i < 99; ++i) cat->UnLoadMap(0, 0);
  EXPECT_TRUE(cat->IsUpLoaded(0));
  cat->UnLoadMap(0, 1);
  EXPECT_FALSE(cat->IsUpLoaded(0));
  cat->RemoveNotifier(&listener);
}

TEST_F(MapCatalogTest, AFixedMapIsNeverClosedByUnloading) {
  Map("m.vxmap", "--id 7");
  VxDocument doc;
  ASSERT_EQ(Start(&doc), 1);
  VxMapCatalog* cat = doc.GetCatalog();
  ASSERT_EQ(cat->UpLoadMap(0), 1);
  cat->UploadFix(0, 1);
  // Three times the countdown, then a forced unload, then unloading all maps: none of them may
  // close a fixed map.
  for (int i = 0; i < 300; ++i) cat->UnLoadMap(0, 0);
  cat->UnLoadMap(0, 1);
  cat->UnLoadAllMaps();
  EXPECT_TRUE(cat->IsUpLoaded(0));
  EXPECT_TRUE(cat->IsFixed(0));
  // Once unfixed, the map closes at the first forced unload.
  cat->UnFix(0);
  cat->UnLoadMap(0, 1);
  EXPECT_FALSE(cat->IsUpLoaded(0));
  // Fixing is a record flag: a closed map reports it, and only an open map
  // is unfixed by UnFix.
  cat->UploadFix(0, 1);
  // Fixing a closed map sets the flag but does not open the file.
  EXPECT_FALSE(cat->IsUpLoaded(0));
  EXPECT_TRUE(cat->IsFixed(0));
  cat->UnFix(0);
  EXPECT_TRUE(cat->IsFixed(0));
  // UploadFix with 0 clears the flag on a closed map too, where UnFix left it set.
  cat->UploadFix(0, 0);
  EXPECT_FALSE(cat->IsFixed(0));
}

TEST_F(MapCatalogTest, RegionMapChildrenGetItsIndexWhereverTheySort) {
  // Records sort by maximum scale, then unique id: c1 before the region, c2 after.
  Map("c1.vxmap", "--id 1");
  // A child may be named with or without its extension. A list of "-" makes a region map that has
  // no children.
  Map("region.vxmap", "--id 5 --children c1,c2.vxmap --country Testland");
  Map("c2.vxmap", "--id 9");
  Map("empty_region.vxmap", "--id 12 --children -");
  Map("alone.vxmap", "--id 15");
  VxDocument doc;
  ASSERT_EQ(Start(&doc), 5);
  VxMapCatalog* cat = doc.GetCatalog();
  // Finds a record by its full path in the read folder. An unknown path gives -1, which would turn
  // into a huge index in the casts below, so use it only with maps written above.
  auto index = [&](const char* name) { return cat->GetMapInd(Wide((read() / name).string()).c_str()); };
  const int region = index("region.vxmap");
  // The ids sort as 1, 5, 9, 12, 15, so c1 is record 0, the region record 1 and c2 record 2.
  // Linking has to work for a child on either side of its region.
  ASSERT_EQ(region, 1);
  EXPECT_EQ(cat->GetRecord(uint32_t(index("c1.vxmap")))->parent, region);
  EXPECT_EQ(cat->GetRecord(uint32_t(index("c2.vxmap")))->parent, region);
  EXPECT_EQ(cat->GetRecord(uint32_t(region))->parent, VX_MAP_REGION_TOP);
  const VX_MAP_RECORD* empty = cat->GetRecord(uint32_t(index("empty_region.vxmap")));
  EXPECT_EQ(empty->parent, VX_MAP_REGION_TOP);
  // A region without children is still a top region and not a map without a parent; this flag
  // tells it from one that has some.
  EXPECT_TRUE(empty->flags & VX_MAP_EMPTY_REGION);
  EXPECT_EQ(cat->GetRecord(uint32_t(index("alone.vxmap")))->parent, VX_MAP_NO_PARENT);
  // Children take the region's country.
  EXPECT_EQ(VXString(cat->GetMapCtlgInfo(uint32_t(index("c2.vxmap"))).MapCountryName()), Wide("Testland"));
  EXPECT_EQ(cat->GetMapCtlgInfo(uint32_t(index("alone.vxmap"))).MapCountryName(), nullptr);
  EXPECT_TRUE(cat->GetAtlasFlags() & 2);
}

TEST_F(MapCatalogTest, SwitchingACountryMapOffCompletesTheAtlasAgain) {
  Map("c1.vxmap", "--id 1");
  Map("region.vxmap", "--id 5 --children c1 --country Testland");
  VxDocument doc;
  ASSERT_EQ(Start(&doc), 2);
  VxMapCatalog* cat = doc.GetCatalog();
  struct Listener : VxMapCatalogNotifier {
    int changed = 0;
    void CatalogChanged() override { ++changed; }
  } listener;
  cat->AddNotifier(&listener);
  // The region with id 5 sorts after c1, so it is record 1 and c1 is record 0.
  ASSERT_EQ(cat->GetRecord(1)->parent, VX_MAP_REGION_TOP);
  // Switching the region off also closes it and completes the atlas again, and listeners get a
  // single change call for all of it.
  cat->SwitchOn(1, 0);
  EXPECT_EQ(listener.changed, 1);
  EXPECT_FALSE(cat->IsSwitchedOn(1));
  EXPECT_FALSE(cat->IsUpLoaded(1));
  // A region map that does not open links nothing.
  EXPECT_EQ(cat->GetRecord(0)->parent, VX_MAP_NO_PARENT);
  // A switched-off map refuses to open.
  EXPECT_EQ(cat->UpLoadMap(1), 0);
  cat->RemoveNotifier(&listener);
}

// A map that leaves its router counts out has them as 0 (not known), which
// the router fills from its graph and the jam server reads as any count.
TEST_F(MapCatalogTest, RouterCountsAMapLeavesOutAreZero) {
  Map("a.vxmap", "--id 1");
  VxDocument doc;
  ASSERT_EQ(Start(&doc), 1);
  const VX_MAP_RECORD* r = doc.GetCatalog()->GetRecord(0);
  EXPECT_EQ(r->routerEdges, 0u);
  EXPECT_EQ(r->routerObjects, 0u);
  EXPECT_EQ(r->routerManoeuvres, 0u);
  EXPECT_EQ(doc.GetCatalog()->GetMapCtlgInfo(0).RouterEdgesNumber(), 0u);
}

TEST_F(MapCatalogTest, AddMapOpensItAndAToolMapIsNotEnciphered) {
  const std::string a = Map("a.vxmap", "--id 1"), b = Map("b.vxmap", "--id 2");
  VxMapCatalog cat(nullptr);
  EXPECT_EQ(cat.GetTestResult(), 1) << "no records";
  // Unlike IncludeMap, AddMap also switches the map on and opens it.
  EXPECT_EQ(cat.AddMap(Wide(a).c_str()), 0);
  EXPECT_TRUE(cat.IsSwitchedOn(0));
  EXPECT_TRUE(cat.IsUpLoaded(0));
  EXPECT_EQ(cat.AddMap(Wide(a).c_str()), 0) << "a known path gives its record";
  EXPECT_EQ(cat.AddMapTool(Wide(b).c_str()), 1);
  EXPECT_TRUE(cat.IsUpLoaded(1));
  // 0 is the key of a map that is not enciphered, while -1, as for index 7 here, means there is no
  // such record.
  EXPECT_EQ(cat.GetEncrKey(1), 0);
  EXPECT_FALSE(cat.GetRecord(1)->flags & VX_MAP_ENCIPHERED);
  EXPECT_EQ(cat.GetEncrKey(7), -1);
  EXPECT_EQ(cat.GetTestResult(), 0);
}

TEST_F(MapCatalogTest, AMapFileChangedUnderTheAtlasRebuildsItWhenOpened) {
  const std::string path = Map("m.vxmap", "--id 7 --data-version 1");
  VxDocument doc;
  ASSERT_EQ(Start(&doc), 1);
  // The file changes on disk from version 1 to 3 while the catalog still has the record of version
  // 1.
  Map("m.vxmap", "--id 7 --data-version 3");
  VxMapCatalog* cat = doc.GetCatalog();
  // The open that finds the change makes the atlas anew and returns 0, because the record it was
  // asked for no longer stands. The caller has to try again, with an index looked up in the new
  // records.
  EXPECT_EQ(cat->UpLoadMap(0), 0);
  ASSERT_EQ(cat->GetMapsNumber(), 1u);
  EXPECT_EQ(cat->GetRecord(0)->version, 3);
  EXPECT_EQ(cat->UpLoadMap(0), 1);
}

// Between two frames one map file gets a newer version and another is
// deleted. The walk that opens the chosen maps meets the change; the atlas is
// made anew after the walk, which then runs again on the new records.
TEST_F(MapCatalogTest, AnAtlasChangeDuringADrawSubsetWalkWaitsForItsEnd) {
  const std::string a = Map("a.vxmap", "--id 1 --data-version 1"), b = Map("b.vxmap", "--id 2"),
                    c = Map("c.vxmap", "--id 3");
  VxDocument doc;
  ASSERT_EQ(Start(&doc), 3);
  VxMapCatalog* cat = doc.GetCatalog();
  // A copy, not a reference into the record: the atlas is made anew below, and its records with
  // it.
  cFrame64 f(cat->GetRecord(0)->frame);
  uint32_t maps[10];
  ASSERT_EQ(cat->MakeFullDrawSubset(&f, 10000, maps), 3u);
  // With all maps closed, the next walk has to open the files again, and that is where it meets
  // the changes.
  cat->UnLoadAllMaps();
  Map("a.vxmap", "--id 1 --data-version 2");
  std::filesystem::remove(b);
  ASSERT_EQ(cat->MakeFullDrawSubset(&f, 10000, maps), 2u);
  ASSERT_EQ(cat->GetMapsNumber(), 2u);
  for (uint32_t k = 0; k < 2; ++k) {
    // The list must hold indexes of the new records: a stays 0, and c moves from 2 to 1 now that b
    // is gone.
    EXPECT_EQ(maps[k], k);
    EXPECT_TRUE(cat->GetRecord(k)->flags & VX_MAP_IN_DRAW_SUBSET);
    EXPECT_EQ(cat->IsUpLoaded(k), 1);
  }
  EXPECT_EQ(cat->GetUniqueId(0), 1u);
  EXPECT_EQ(cat->GetRecord(0)->version, 2);
  EXPECT_EQ(cat->GetUniqueId(1), 3u);
  // A further walk finds nothing changed and chooses the same two maps.
  EXPECT_EQ(cat->MakeFullDrawSubset(&f, 10000, maps), 2u);
}

// An enumerator bound to a map finds that map again after opening it made
// the atlas anew (another map deleted, its own file replaced by a newer
// version), not the map that took its index.
TEST_F(MapCatalogTest, AnEnumeratorFindsItsMapAgainAfterTheAtlasIsMadeAnew) {
  // Names a to d get ids 1 to 4, so map c has id 3 and index 2.
  for (const char* name : {"a", "b", "c", "d"})
    Map(std::string(name) + ".vxmap", "--id " + std::to_string(name[0] - 'a' + 1));
  VxDocument doc;
  ASSERT_EQ(Start(&doc), 4);
  VxMapCatalog* cat = doc.GetCatalog();
  ASSERT_EQ(cat->GetUniqueId(2), 3u);
  ASSERT_EQ(cat->UpLoadMap(2), 1);
  VxCellContentEnum coverage;
  ASSERT_EQ(coverage.InitByResourceName(cat, 2, 40), 1);
  // Closing the maps makes Activate open c's file again, which is how the two changes below are
  // noticed.
  cat->UnLoadAllMaps();
  // Without a, the records are b, c and d. Map c moves to index 1 and d takes index 2, the index
  // the enumerator was bound to.
  std::filesystem::remove(read() / "a.vxmap");
  Map("c.vxmap", "--id 3 --data-version 2");
  ASSERT_EQ(coverage.Activate(nullptr), 1);
  ASSERT_EQ(cat->GetMapsNumber(), 3u);
  EXPECT_EQ(coverage.GetMap(), 1u);
  EXPECT_EQ(cat->GetUniqueId(coverage.GetMap()), 3u);
  EXPECT_EQ(cat->GetRecord(1)->version, 2);
  EXPECT_GT(coverage.GetObjectsNumber(), 1u);
}

// Written without --id, a map's id is the CRC-32 of its title, a zero byte
// and its source file's name: two maps written apart both enter the atlas.
// Two files given one id keep only one of them, and the trace says which.
TEST_F(MapCatalogTest, MapsWrittenWithoutAnIdDoNotShareOneAndASharedIdIsTraced) {
  // Set before the start-up, because the shared id is traced while the maps are included.
  vx_set_trace_folder(Wide(dir.str()).c_str());
  // Written without the fixture's Map, which would give both files the same title and so the same
  // id.
  WriteMap(read(), "a.vxmap", "--coverage --title Nord");
  WriteMap(read(), "b.vxmap", "--coverage --title Sued");
  // Two files with the id 9, so four files make three records.
  const std::string c = Map("c.vxmap", "--id 9"), d = Map("d.vxmap", "--id 9");
  VxDocument doc;
  ASSERT_EQ(Start(&doc), 3);
  VxMapCatalog* cat = doc.GetCatalog();
  // The standard CRC-32, bit by bit (reflected polynomial 0xEDB88320).
  auto idOf = [](const std::string& title) {
    uint32_t crc = 0xFFFFFFFF;
    // The zero byte is added as a string of length one, since a "\0" literal would add nothing.
    // Taking the characters as unsigned keeps bytes from 0x80 up from being sign-extended into the
    // CRC.
    for (unsigned char ch : title + std::string(1, '\0') + "planet_10.068_48.135.osm.bz2") {
      crc ^= ch;
      for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (crc & 1 ? 0xEDB88320u : 0u);
    }
    return ~crc;
  };
  // A set makes the order of the records irrelevant, and two equal ids would fold into one and
  // fail the comparison.
  std::set<uint32_t> ids;
  for (uint32_t m = 0; m < cat->GetMapsNumber(); ++m) ids.insert(cat->GetUniqueId(m));
  EXPECT_EQ(ids, (std::set<uint32_t>{idOf("Nord"), idOf("Sued"), 9}));
  vx_set_trace_folder(nullptr);
  const std::string log = vxtest::ReadBytes((dir.path() / "errors.txt").string());
  // The order of the two paths in the message is left open: each is looked for on its own.
  EXPECT_NE(log.find("share the unique id 9; '"), std::string::npos) << log;
  EXPECT_NE(log.find(c), std::string::npos) << log;
  EXPECT_NE(log.find(d), std::string::npos) << log;
}

// The store dies at each step of the durable replace: the previous atlas
// (or, for a first store, none) is what the next start finds.
TEST_F(MapCatalogTest, AStoreKilledMidwayLeavesThePreviousAtlas) {
  Map("a.vxmap", "--id 1");
  VxDocument doc;
  ASSERT_EQ(Start(&doc), 1);
  const std::vector<unsigned char> before = ReadBytes(write() / "VXMaps.atlas");
  // The new map makes the next start rebuild and store, which gives the child process something to
  // die in.
  Map("b.vxmap", "--id 2");
  for (VxDurableStep step : {VxDurableStep::Write, VxDurableStep::Sync, VxDurableStep::Rename}) {
    // The hook is passed as a lambda without captures, so it can reach the step only through a
    // static. It is set before the fork, so the child inherits the value.
    static VxDurableStep g_step;
    g_step = step;
    // The child sets the hook in its own memory only, so the parent's stores are unaffected. It
    // leaves by _exit, which skips destructors and the test framework's own exit work.
    const pid_t child = fork();
    if (child == 0) {
      vx_set_durable_fault_hook([](VxDurableStep s, const vxchar*) -> bool {
        if (s == g_step) _exit(0);
        return false;
      });
      VxDocument grow;
      Start(&grow);  // finds a new map, rebuilds, dies storing
      _exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    // Status 0 comes only from the hook, so it proves that the step was reached. A start that
    // returned without getting there would end in status 1.
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadBytes(write() / "VXMaps.atlas"), before);
    // A bare catalog reads the atlas directly. Starting a document here would see b.vxmap and
    // rebuild, which would hide what the dead store left behind.
    VxMapCatalog cat(nullptr);
    cat.Initialize(&doc);
    EXPECT_EQ(cat.OpenAtlas(), 1u);
  }
  // A store that fails (a full disk) keeps the previous atlas too.
  vx_set_durable_fault_hook([](VxDurableStep s, const vxchar*) { return s == VxDurableStep::Write; });
  // Here the hook returns true instead of exiting, so the write step fails inside this process and
  // the store reports 0.
  EXPECT_EQ(doc.GetCatalog()->StoreAtlas(), 0);
  vx_set_durable_fault_hook(nullptr);
  EXPECT_EQ(ReadBytes(write() / "VXMaps.atlas"), before);
  // A failed store must also leave no VXMaps._atlas file behind.
  EXPECT_FALSE(std::filesystem::exists(write() / "VXMaps._atlas"));
}

TEST_F(MapCatalogTest, AllocationFailuresInStoreAndOpenEndInFailureResults) {
  for (int i = 0; i < 3; ++i) Map("m" + std::to_string(i) + ".vxmap", "--id " + std::to_string(30 + i));
  VxDocument doc;
  ASSERT_EQ(Start(&doc), 3);
  VxMapCatalog* cat = doc.GetCatalog();
  const std::vector<unsigned char> good = ReadBytes(write() / "VXMaps.atlas");
  int result = -1;
  // The sweep repeats the store with allocations made to fail. A failed store keeps the old file
  // and a successful one writes the same content, so the bytes must match after every run.
  vxtest::AllocSweep([] {}, [&] { result = cat->StoreAtlas(); },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc);
                       if (!run.injected) {
                         EXPECT_EQ(result, 1);
                       }
                       EXPECT_EQ(ReadBytes(write() / "VXMaps.atlas"), good) << "at n=" << run.n;
                     });
  uint32_t opened = 0;
  // No set-up between runs: OpenAtlas has to cope with whatever the run before left in the
  // catalog, including a partial read.
  vxtest::AllocSweep([] {}, [&] { opened = cat->OpenAtlas(); },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc);
                       // 0xFFFFFFFF: a path could not be indexed, the read ended there.
                       EXPECT_TRUE(opened == 3u || (run.injected && (opened == 0u || opened == 0xFFFFFFFFu)))
                           << opened << " at n=" << run.n;
                       // A result of 0 must mean an empty catalog, with no half-read records left
                       // in it.
                       if (opened == 0) {
                         EXPECT_EQ(cat->GetMapsNumber(), 0u);
                       }
                     });
}

TEST_F(MapCatalogTest, AllocationFailuresInARebuildNeverCrashOrLeak) {
  for (int i = 0; i < 2; ++i) Map("m" + std::to_string(i) + ".vxmap", "--id " + std::to_string(40 + i));
  VxDocument doc;
  ASSERT_EQ(Start(&doc), 2);
  int n = -1;
  const vxtest::SweepResult r = vxtest::AllocSweep([] {}, [&] { n = doc.CreateMapAtlas(); },
                                                   [&](const vxtest::SweepRun& run) {
                                                     EXPECT_FALSE(run.threw_bad_alloc) << "at n=" << run.n;
                                                     if (!run.injected) {
                                                       EXPECT_EQ(n, 2);
                                                     }
                                                   });
  // Makes sure the sweep did hit allocations, as the checks above would also pass if none had
  // failed.
  EXPECT_GT(r.failing_runs, 0u);
  VxDocument again;
  int rebuilt = 0;
  // Whatever atlas the last run left, a new start must end with both maps; whether it has to
  // rebuild is left open.
  EXPECT_EQ(Start(&again, &rebuilt), 2);
}

TEST_F(MapCatalogTest, TheMetricHeaderOfACellComesThroughTheRecordView) {
  const std::string expect = (dir.path() / "m.txt").string();
  Map("m.vxmap", "--id 31 --expect-text " + expect);
  const ExpectedMap want = readExpectations(expect);
  ASSERT_FALSE(want.cells.empty());
  VxDocument doc;
  ASSERT_EQ(Start(&doc), 1);
  VxMapCatalog* cat = doc.GetCatalog();
  // The map must still be closed here, or the check below could not show that the view opened it.
  ASSERT_EQ(cat->GetRecord(0)->collection, nullptr);
  VX_CELL_METRIC_INFO info;
  // The closed map is opened for it.
  ASSERT_EQ(cat->GetMapCtlgInfo(0).LoadCellMetricInfo(want.cells[0].name.c_str(), &info), 1);
  EXPECT_NE(cat->GetRecord(0)->collection, nullptr);
  // The cell counts one object more than the expectation lists, so three written objects are
  // reported as four.
  EXPECT_EQ(info.objects, want.cells[0].objects.size() + 1);
  EXPECT_EQ(info.shift, want.cells[0].shift);
  EXPECT_EQ(cat->GetMapCtlgInfo(0).LoadCellMetricInfo("absent.cel", &info), 0);
  // A view bound to no record answers 0, as an absent cell does.
  EXPECT_EQ(VxMapCtlgInfo().LoadCellMetricInfo(want.cells[0].name.c_str(), &info), 0);
}

TEST(MapCatalogCaches, TheCachesAreMadeOnceAtConstruction) {
  VxMapCatalog cat(nullptr);
  VxCacheCell* cells = cat.GetCellCache();
  VxCachePoi* poi = cat.GetPoiCache();
  ASSERT_NE(cells, nullptr);
  ASSERT_NE(poi, nullptr);
  ASSERT_NE(cat.GetRoadGraphCache(), nullptr);
  // InitValues resets the catalog but must keep the caches: pointers taken before the call have to
  // stay the current ones.
  cat.InitValues();
  EXPECT_EQ(cat.GetCellCache(), cells);
  EXPECT_EQ(cat.GetPoiCache(), poi);
}

}  // namespace
