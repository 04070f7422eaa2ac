// Search indexes and side files through the catalog, with an index of the
// test's own linked in as the catalog's maker of indexes: made on first use
// and kept, a damaged or missing resource tried once and marked until the
// atlas is stored, the user's speed cameras replacing the maps' own, the
// side files with the older bookmarks, made when the stored atlas opens;
// and what the catalog takes from the work space (resources, the memory
// measured at start, the log folder).
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "catalog_fixture.h"
#include "datafiles/stream.h"
#include "mapdata/catalog/work_space_link.h"
#include "mapdata/road_graph/road_graph_cache.h"
#include "resources/resource_catalog.h"
#include "support/stand_in_search.h"

namespace {

using vxtest::Wide;
using vxtest::WriteMap;

int g_loads = 0;
int g_textLoads = 0;

// Opens what starts with "SCH1"; writes that tag as its text form.
class TagSearch : public VxStandInSearch {
 public:
  ~TagSearch() override { delete m_stream; }
  int LoadToDraw(VxStream* s, VX_MAP_PROPERTY, uint32_t) override { return take(s); }
  int LoadToFindStreet(VxStream* s, uint32_t) override { return take(s); }
  int LoadFromText(VxStream* s, VX_MAP_PROPERTY, VxResources*) override {
    ++g_textLoads;
    return tagged(s, "SCH1");
  }
  // The binary form: the tag, then the time stamp. Both writers commit
  // their file themselves.
  int StoreToBinaryFile(VxStream* s) override {
    const bool ok = s->Create(true) && s->Write("SCH1", 4) && s->Write(&m_modified, 8);
    return s->Close() && ok;
  }
  int LoadBookmarks(VxStream* s, VxResources*) override { return tagged(s, "BKM1"); }
  int StoreToTextFile(VxStream* s, VxResources*) override {
    const bool ok = s->Create(true) && s->Write("SCH1 bookmarks", 14);
    return s->Close() && ok;
  }
  int Create(VX_MAP_PROPERTY, int, int) override { return 1; }
  const vxchar* GetTopicName() override { return u"own topic"; }
  // Street i is named "Nord"; its second name "Sued" carries marker i % 2.
  const vxchar* GetStreetNameBySearchIndex(uint32_t i, const vxchar** second, int* marker) override {
    *second = u"Sued";
    *marker = int(i % 2);
    return u"Nord";
  }
  // Every pack is 16 bytes of its own number; the cache position is kept as
  // the real index keeps it in the tile record.
  int GetPosInCache(uint32_t pack, uint32_t* at, uint32_t* size) override {
    const auto p = m_packs.find(pack);
    *at = p == m_packs.end() ? 0xFFFFFFFF : p->second.first;
    *size = p == m_packs.end() ? 0 : p->second.second;
    return 1;
  }
  int GetInfoSpaceRecord(uint32_t, uint32_t*, uint32_t* n, uint32_t* size, uint32_t*, uint32_t*) override {
    *n = 2;
    *size = 16;
    return 1;
  }
  int LoadInCache(uint32_t pack, uint32_t at, uint32_t size, uint8_t* buffer) override {
    ++m_packLoads;
    for (uint32_t i = 0; i < size; ++i) buffer[i] = uint8_t(pack);
    m_packs[pack] = {at, size};
    return 1;
  }
  // The POI at position i: x is the pack's first byte, y the position; code
  // groups of two records; the stored words of POI i at bytes 4i.
  int GetPoiRecord(uint32_t, uint32_t pos, uint32_t size, const uint8_t* data, tagPOINT* point, int* visible,
                   uint16_t* code, uint16_t* count, VX_ATTRIBUTE**) override {
    if (pos >= size / 4) return 0;
    *point = tagPOINT{data[0], int32_t(pos)};
    *visible = 0;
    *code = 500;
    *count = 1;
    return 1;
  }
  int SetPoiCodesRecord(uint32_t, uint32_t group, uint32_t, const uint8_t* data, uint16_t* code, uint32_t* first,
                        uint32_t* count) override {
    *code = uint16_t(data[0] * 100 + group);
    *first = 2 * group;
    *count = 2;
    return 1;
  }
  int SetStoredInfo(uint32_t, uint32_t size, uint8_t* data, uint32_t i, uint16_t a, uint16_t b) override {
    if (i >= size / 4) return 0;
    std::memcpy(data + 4 * i, &a, 2);
    std::memcpy(data + 4 * i + 2, &b, 2);
    return 1;
  }
  int GetStoredInfo(uint32_t, uint32_t size, const uint8_t* data, uint32_t i, uint16_t* a, uint16_t* b) override {
    if (i >= size / 4) return 0;
    std::memcpy(a, data + 4 * i, 2);
    std::memcpy(b, data + 4 * i + 2, 2);
    return 1;
  }
  int MaskAllStoredInfo(uint8_t* data, uint32_t size, uint16_t and1, uint16_t or1, uint16_t and2,
                        uint16_t or2) override {
    for (uint32_t i = 0; i < size / 4; ++i) {
      uint16_t a, b;
      GetStoredInfo(0, size, data, i, &a, &b);
      SetStoredInfo(0, size, data, i, uint16_t((a & and1) | or1), uint16_t((b & and2) | or2));
    }
    return 1;
  }
  int m_packLoads = 0;
  std::map<uint32_t, std::pair<uint32_t, uint32_t>> m_packs;  // pack -> cache position, size
  // One entry per call: the property, the map and the frame's left edge.
  int AddSpaceIndsList(VX_MAP_PROPERTY p, uint32_t map, cFrame64* f, cMemStruct* set) override {
    const uint32_t e[3] = {p, map, uint32_t(f->x1)};
    return set->addOne(nullptr, e) != nullptr;
  }

 private:
  int take(VxStream* s) {
    ++g_loads;
    delete m_stream;
    m_stream = s;
    if (!tagged(s, "SCH1")) return 0;
    if (s->Read(&m_modified, 8) != 8) m_modified = 0;
    return 1;
  }
  static int tagged(VxStream* s, const char* tag) {
    char head[4] = {0, 0, 0, 0};
    return s->Read(head, 4) == 4 && std::string(head, 4) == tag ? 1 : 0;
  }
  VxStream* m_stream = nullptr;
};

// Without the tag index the catalog gets one that opens nothing.
bool g_tagIndex = true;

VxResources* AnyResources() {
  static int r;
  return reinterpret_cast<VxResources*>(&r);
}

class CatalogPoiTest : public vxtest::FolderPairTest {
 protected:
  VxDocument doc;
  VxMapCatalog* cat = nullptr;
  void SetUp() override {
    FolderPairTest::SetUp();
    g_tagIndex = true;
    g_loads = 0;
    g_textLoads = 0;
  }
  void Start() {
    int rebuilt = 0;
    doc.Initialize(vxtest::AnyWorkSpace(), Wide(read().string()).c_str(), Wide(write().string()).c_str(), &rebuilt);
    cat = doc.GetCatalog();
    cat->SetResources(AnyResources());
  }
  void Text(const char* name, const std::string& content) { std::ofstream(write() / name) << content; }
};

TEST_F(CatalogPoiTest, AnIndexIsMadeOnceAFailedOneIsMarkedUntilTheAtlasIsStored) {
  WriteMap(read(), "a.vxmap", "--id 1 --coverage --search-index 66 --search-index 70:bad --search-index 56");
  Start();
  ASSERT_EQ(cat->UpLoadMap(0), 1);
  VxSearch* poi = cat->GetSearchPtr(66, 0);
  ASSERT_NE(poi, nullptr);
  EXPECT_EQ(cat->GetSearchPtr(66, 0), poi);
  EXPECT_EQ(g_loads, 1);
  EXPECT_EQ(VXString(cat->GetPoiTopicName(66, 0)), u"own topic");
  // Damaged (70) and missing (72): tried once each, then marked.
  EXPECT_EQ(cat->GetSearchPtr(70, 0), nullptr);
  EXPECT_EQ(cat->GetSearchPtr(72, 0), nullptr);
  const uint32_t marks = VX_MAP_SIGNS_FAILED | VX_MAP_CAMS_FAILED;
  EXPECT_EQ(cat->GetRecord(0)->flags & VX_MAP_LOAD_FAILURES, marks);
  EXPECT_EQ(g_loads, 2);
  EXPECT_EQ(cat->GetSearchPtr(70, 0), nullptr);
  EXPECT_EQ(cat->GetSearchPtr(72, 0), nullptr);
  EXPECT_EQ(g_loads, 2);
  // Storing the atlas clears the marks: the next call tries again.
  ASSERT_EQ(cat->StoreAtlas(), 1);
  EXPECT_EQ(cat->GetRecord(0)->flags & VX_MAP_LOAD_FAILURES, 0u);
  EXPECT_EQ(cat->GetSearchPtr(70, 0), nullptr);
  EXPECT_EQ(g_loads, 3);
  // The street index has its own mark.
  uint32_t flags = 0;
  VxSearch* streets = cat->GetFindStreetSearch(0, &flags);
  ASSERT_NE(streets, nullptr);
  EXPECT_EQ(cat->GetFindStreetSearch(0, &flags), streets);
  // The second name only with marker 0, and only on maps allowing it.
  const vxchar* name = nullptr;
  const vxchar* second = u"stale";
  EXPECT_EQ(cat->GetStreetNameBySearchIndex(0, 0, &name, &second), 1);
  EXPECT_EQ(VXString(name), u"Nord");
  EXPECT_EQ(second, nullptr);
  cat->GetRecord(0)->flags |= VX_MAP_LONG_STREET_NAME;
  EXPECT_EQ(cat->GetStreetNameBySearchIndex(0, 0, &name, &second), 1);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(VXString(second), u"Sued");
  EXPECT_EQ(cat->GetStreetNameBySearchIndex(0, 1, &name, &second), 1);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(cat->GetStreetNameByExternalIndex(0, 0, &name, &second), 0);
  EXPECT_EQ(name, nullptr);
  EXPECT_EQ(cat->GetSearchIndexByExternalIndex(0, 3), -1);
  // A pack is loaded into the POI cache once, then found there.
  uint32_t count = 0;
  uint8_t* recs = nullptr;
  ASSERT_EQ(cat->InitPoiSpaceRecords(66, 0, 7, &count, &recs), 1);
  EXPECT_EQ(count, 16u);
  EXPECT_EQ(recs[0], 7);
  EXPECT_EQ(recs[15], 7);
  uint8_t* again = nullptr;
  ASSERT_EQ(cat->InitPoiSpaceRecords(66, 0, 7, &count, &again), 1);
  EXPECT_EQ(again, recs);
  EXPECT_EQ(static_cast<TagSearch*>(poi)->m_packLoads, 1);
  EXPECT_EQ(cat->InitPoiSpaceRecords(70, 0, 7, &count, &again), 0);
  // Visible-object limits keep 31 bits.
  cat->SetVisiblePoi(0, 66, 0xFFFFFFFF);
  EXPECT_EQ(poi->m_visibleLimit, 0x7FFFFFFFu);
  cat->SetVisiblePoi(0, 66, 12);
  EXPECT_EQ(poi->m_visibleLimit, 12u);
  cat->ResetVisiblePoi(0, 66);
  EXPECT_EQ(poi->m_visibleLimit, 0x7FFFFFFFu);
  // Closing the map deletes its indexes; a closed map gives none and is not marked.
  cat->UnLoadMap(0, 1);
  EXPECT_EQ(cat->GetRecord(0)->poiSearch, nullptr);
  EXPECT_EQ(cat->GetSearchPtr(66, 0), nullptr);
  EXPECT_EQ(cat->GetRecord(0)->flags & VX_MAP_LOAD_FAILURES, marks & VX_MAP_SIGNS_FAILED);
  EXPECT_EQ(cat->GetSearchPtr(66, 5), nullptr);
  EXPECT_EQ(cat->GetSearchPtr(80, 0), nullptr);
}

TEST_F(CatalogPoiTest, WithoutTheSearchLayerEveryIndexIsAbsent) {
  g_tagIndex = false;
  WriteMap(read(), "a.vxmap", "--id 1 --coverage --search-index 66");
  Start();
  ASSERT_EQ(cat->UpLoadMap(0), 1);
  EXPECT_EQ(cat->GetSearchPtr(66, 0), nullptr);
  Text("TraffSign.bkm", "SCH1");
  cat->InitEnvironment();
  EXPECT_EQ(cat->GetSearchPtr(75, 0), nullptr);
}

TEST_F(CatalogPoiTest, SideFilesMissingDamagedAndFromTheOlderBookmarks) {
  WriteMap(read(), "a.vxmap", "--id 1 --coverage --search-index 72");
  Start();
  ASSERT_EQ(cat->UpLoadMap(0), 1);
  Text("TraffSign.bkm", "BAD! signs");
  Text("bookmarks.dat", "BKM1 old");
  cat->InitEnvironment();
  // No Poi.bkm: an empty index, written out from the bookmarks.
  EXPECT_NE(cat->GetSearchPtr(74, 0), nullptr);
  std::stringstream poi;
  poi << std::ifstream(write() / "Poi.bkm").rdbuf();
  EXPECT_EQ(poi.str(), "SCH1 bookmarks");
  // Damaged and missing side files leave their indexes absent.
  EXPECT_EQ(cat->GetSearchPtr(75, 0), nullptr);
  EXPECT_EQ(cat->GetSearchPtr(76, 0), nullptr);
  EXPECT_NE(cat->GetSearchPtr(72, 0), nullptr);
  // The user's speed cameras replace the map's own.
  Text("SpeedCam.bkm", "SCH1 cams");
  Text("TraffSign.bkm", "SCH1 signs");
  cat->InitEnvironment();
  EXPECT_NE(cat->GetSearchPtr(75, 0), nullptr);
  EXPECT_NE(cat->GetSearchPtr(76, 0), nullptr);
  EXPECT_EQ(cat->GetSearchPtr(72, 0), nullptr);
  cat->ResetEnvironment();
  EXPECT_EQ(cat->GetSearchPtr(74, 0), nullptr);
}

TEST_F(CatalogPoiTest, APoiSetWithoutSignAndCameraFramesUsesTheMainFrameForAllKinds) {
  Start();
  Text("Poi.bkm", "SCH1");
  Text("TraffSign.bkm", "SCH1");
  Text("SpeedCam.bkm", "SCH1");
  cat->InitEnvironment();
  // No resource catalog, so no dictionary shows the maps' own POI.
  cat->SetResources(nullptr);
  cFrame64 frame(cFrame(100, 0, 200, 50)), signs(cFrame(300, 0, 400, 50));
  cMemStruct set(12, 16);
  ASSERT_EQ(cat->CreatePoisSet(&frame, &set, nullptr, nullptr), 1);
  auto entries = [&] {
    std::vector<std::vector<uint32_t>> out;
    const uint32_t* e = reinterpret_cast<const uint32_t*>(set.getAll(nullptr));
    for (uint32_t i = 0; i < set.getCount(); ++i) out.push_back({e[3 * i], e[3 * i + 1], e[3 * i + 2]});
    return out;
  };
  using V = std::vector<std::vector<uint32_t>>;
  EXPECT_EQ(entries(), (V{{74, 0xFFFFFFFF, 100}, {75, 0xFFFFFFFF, 100}, {76, 0xFFFFFFFF, 100}}));
  ASSERT_EQ(cat->CreatePoisSet(&frame, &set, &signs, nullptr), 1);
  EXPECT_EQ(entries(), (V{{74, 0xFFFFFFFF, 100}, {75, 0xFFFFFFFF, 300}, {76, 0xFFFFFFFF, 100}}));
  cat->ResetPoisSet(&set);
  EXPECT_EQ(set.getCount(), 0u);
}

TEST_F(CatalogPoiTest, TheBinaryCacheOfASideFileIsUsedWhileItsTimeMatchesTheText) {
  Start();
  Text("SpeedCam.bkm", "SCH1 cams");
  auto load = [&] {
    TagSearch s;
    return cat->InitSearchByTextEx(76, &s);
  };
  ASSERT_EQ(load(), 1);
  EXPECT_EQ(g_textLoads, 1);
  ASSERT_TRUE(std::filesystem::exists(write() / "SpeedCam.bin"));
  ASSERT_EQ(load(), 1);
  EXPECT_EQ(g_textLoads, 1);
  vxtest::Touch((write() / "SpeedCam.bkm").string(), 120);
  ASSERT_EQ(load(), 1);
  EXPECT_EQ(g_textLoads, 2);
  ASSERT_EQ(load(), 1);
  EXPECT_EQ(g_textLoads, 2);
  // No text file: as without the cache, so a missing camera file gives nothing.
  std::filesystem::remove(write() / "SpeedCam.bkm");
  EXPECT_EQ(load(), 0);
}

TEST_F(CatalogPoiTest, SideFilePathsAndTopicNames) {
  Start();
  const struct {
    int text;
    VX_MAP_PROPERTY p;
    const char* name;
  } paths[] = {{0, 74, "Poi.bin"},       {1, 74, "Poi.bkm"},       {0, 75, "TraffSign.bin"},
               {1, 75, "TraffSign.bkm"}, {0, 76, "SpeedCam.bin"}, {1, 76, "SpeedCam.bkm"},
               {0, 66, nullptr},         {1, 73, nullptr}};
  for (const auto& c : paths) {
    vxchar out[256] = {0};
    ASSERT_EQ(cat->FormPathByMapProp(c.text, c.p, out), c.name ? 1 : 0) << c.p;
    if (c.name) {
      EXPECT_EQ(VXString(out), Wide((write() / c.name).string())) << c.name;
    }
  }
  const struct {
    VX_MAP_PROPERTY p;
    const vxchar* topic;
  } topics[] = {{66, u"GeneralPOI"}, {74, u"GeneralPOI"}, {70, u"TrafficSign"}, {75, u"TrafficSign"},
                {72, u"Radars"},     {76, u"Radars"},     {56, nullptr},        {71, nullptr}};
  for (const auto& t : topics) {
    const vxchar* got = VxMapCatalog::GetTopicNameByMapProp(t.p);
    if (t.topic) {
      ASSERT_NE(got, nullptr) << t.p;
      EXPECT_EQ(VXString(got), t.topic);
    } else {
      EXPECT_EQ(got, nullptr) << t.p;
    }
  }
}

// A work space of the test's own, answering the catalog through the link.
struct FakeWorkSpace {
  VxResources* resources;
  uint32_t memory;
  VXString log;
};
FakeWorkSpace* Fake(VxWorkSpace* ws) { return reinterpret_cast<FakeWorkSpace*>(ws); }
const VxCatalogWorkSpace kFakeLink = {
    [](VxWorkSpace* ws) { return Fake(ws)->resources; },
    [](VxWorkSpace* ws) { return Fake(ws)->memory; },
    [](VxWorkSpace* ws) { return Fake(ws)->log.c_str(); },
};

class CatalogWorkSpaceTest : public CatalogPoiTest {
 protected:
  FakeWorkSpace ws{AnyResources(), 0, u""};
  void SetUp() override {
    CatalogPoiTest::SetUp();
    VxSetCatalogWorkSpace(&kFakeLink);
  }
  void TearDown() override {
    VxSetCatalogWorkSpace(nullptr);
    CatalogPoiTest::TearDown();
  }
  int Open(VxDocument* d, int* rebuilt) {
    return d->Initialize(reinterpret_cast<VxWorkSpace*>(&ws), Wide(read().string()).c_str(),
                         Wide(write().string()).c_str(), rebuilt);
  }
};

// The user's POI file is made by the catalog from the older bookmarks; the
// sign and camera files are the user's. Opening the stored atlas makes all
// three searches without being asked.
TEST_F(CatalogWorkSpaceTest, OpeningTheStoredAtlasMakesTheSideFileSearches) {
  WriteMap(read(), "a.vxmap", "--id 1 --coverage");
  Text("bookmarks.dat", "BKM1");
  Text("TraffSign.bkm", "SCH1");
  Text("SpeedCam.bkm", "SCH1");
  int rebuilt = 0;
  {
    VxDocument first;
    ASSERT_EQ(Open(&first, &rebuilt), 1);
    ASSERT_EQ(rebuilt, 1);
  }
  VxDocument doc;
  ASSERT_EQ(Open(&doc, &rebuilt), 1);
  EXPECT_EQ(rebuilt, 0) << "the stored atlas opened";
  VxMapCatalog* c = doc.GetCatalog();
  for (VX_MAP_PROPERTY p : {74u, 75u, 76u}) EXPECT_NE(c->GetSearchPtr(p, 0xFFFFFFFF), nullptr) << p;
  EXPECT_TRUE(std::filesystem::exists(write() / "Poi.bkm"));
  EXPECT_EQ(g_textLoads, 2) << "the sign and camera files";
  // The user's cameras take the place of the map's own.
  ASSERT_EQ(c->UpLoadMap(0), 1);
  EXPECT_EQ(c->GetSearchPtr(72, 0), nullptr);
  // The POI set of a frame asks all three side files (with no resources the
  // maps' own indexes are not asked).
  c->SetResources(nullptr);
  cMemStruct set(12, 8);
  cFrame64 f(c->GetRecord(0)->frame);
  ASSERT_EQ(c->CreatePoisSet(&f, &set, nullptr, nullptr), 1);
  std::set<uint32_t> sides;
  const uint32_t* e = reinterpret_cast<const uint32_t*>(set.getAll(nullptr));
  for (uint32_t i = 0; i < set.getCount(); ++i) {
    EXPECT_EQ(e[3 * i + 1], 0xFFFFFFFFu);
    sides.insert(e[3 * i]);
  }
  EXPECT_EQ(sides, (std::set<uint32_t>{74, 75, 76}));
}

TEST_F(CatalogWorkSpaceTest, TheMemoryMeasuredAtStartSetsTheRoadGraphLimit) {
  ws.log = u"/logs/here";
  const struct {
    uint32_t measured, limit;
  } cases[] = {{80000000, 10000000}, {120000000, 40000000}, {200000000, 100000000}, {0, 100000000}};
  for (const auto& t : cases) {
    ws.memory = t.measured;
    VxMapCatalog c(reinterpret_cast<VxWorkSpace*>(&ws));
    EXPECT_EQ(c.GetRoadGraphCache()->GetMemoryLimit(), t.limit) << t.measured;
    ASSERT_NE(c.GetLogFolder(), nullptr);
    EXPECT_EQ(VXString(c.GetLogFolder()), u"/logs/here");
  }
  VxMapCatalog none(nullptr);
  EXPECT_EQ(none.GetRoadGraphCache()->GetMemoryLimit(), 100000000u);
  EXPECT_EQ(none.GetLogFolder(), nullptr);
}

// "LongStreetBarName" of a map's country (its own, else its region map's)
// lets street searches give a second name.
TEST_F(CatalogWorkSpaceTest, TheCountrysStreetNameParameterSetsTheRecordFlag) {
  const std::filesystem::path sources = dir.path() / "pack";
  std::filesystem::create_directories(sources);
  std::ofstream(sources / "ResCatalog.xml")
      << "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<ResCatalog>\n"
         "  <Longland LongStreetBarName=\"1\"/>\n  <Shortland LongStreetBarName=\"0\"/>\n</ResCatalog>\n";
  const std::string pack = (dir.path() / "Resources.rsr").string();
  const std::string cmd = std::string(VX_PYTHON) + " " + VX_MAP_WRITER + "/../resource_pack/make_resource_pack.py " +
                          pack + " --sources " + sources.string();
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  VxResources resources;
  ASSERT_EQ(resources.Initialize(Wide(pack).c_str(), Wide(dir.str()).c_str(), Wide(dir.str()).c_str()), 1);
  ws.resources = &resources;
  WriteMap(read(), "a.vxmap", "--id 1 --coverage --max-scale 100 --country Longland");
  WriteMap(read(), "b.vxmap", "--id 2 --coverage --max-scale 200 --country Shortland");
  WriteMap(read(), "c.vxmap", "--id 3 --coverage --max-scale 300");
  WriteMap(read(), "r.vxmap", "--id 4 --coverage --max-scale 400 --children d --country Longland");
  WriteMap(read(), "d.vxmap", "--id 5 --coverage --max-scale 500");
  VxDocument doc;
  int rebuilt = 0;
  ASSERT_EQ(Open(&doc, &rebuilt), 5);
  VxMapCatalog* c = doc.GetCatalog();
  const bool expected[] = {true, false, false, true, true};
  for (uint32_t m = 0; m < 5; ++m)
    EXPECT_EQ((c->GetRecord(m)->flags & VX_MAP_LONG_STREET_NAME) != 0, expected[m]) << m;
}

// POI records and their stored pairs in the cached packs of the user's POI.
TEST_F(CatalogPoiTest, PoiRecordsAndStoredPairsLiveInTheCachedPacks) {
  Start();
  Text("Poi.bkm", "SCH1");
  cat->InitEnvironment();
  const uint32_t side = 0xFFFFFFFF;
  uint16_t a = 0, b = 0;
  // Not cached yet: no stored pair.
  EXPECT_EQ(cat->GetStoredInfo(74, side, 3, 1, &a, &b), 0);
  EXPECT_EQ(a, 0xFFFF);
  EXPECT_EQ(b, 0xFFFF);
  EXPECT_EQ(cat->SetStoredInfo(74, side, 3, 1, 1, 2), 0);
  // The record query loads the pack.
  tagPOINT pos{0, 0};
  int visible = 1;
  uint16_t code = 0, count = 0;
  ASSERT_EQ(cat->GetPoiRecord(74, side, 3, 2, &pos, &visible, &code, &count, nullptr), 1);
  EXPECT_EQ(pos.x, 3);
  EXPECT_EQ(pos.y, 2);
  EXPECT_EQ(code, 500);
  EXPECT_EQ(cat->GetPoiRecord(74, side, 3, 4, &pos, &visible, &code, &count, nullptr), 0);
  uint32_t first = 0, n = 0;
  ASSERT_EQ(cat->SetPoiCodesRecord(74, side, 4, 1, &code, &first, &n), 1);
  EXPECT_EQ(code, 401);
  EXPECT_EQ(first, 2u);
  EXPECT_EQ(n, 2u);
  ASSERT_EQ(cat->SetStoredInfo(74, side, 3, 1, 0x1234, 0x5678), 1);
  ASSERT_EQ(cat->GetStoredInfo(74, side, 3, 1, &a, &b), 1);
  EXPECT_EQ(a, 0x1234);
  EXPECT_EQ(b, 0x5678);
  // The layer's reset of the cluttered bits reaches every cached pack.
  cat->MaskAllStoredInfo(0x7FFF, 0x8000, 0xFFFF, 0);
  ASSERT_EQ(cat->GetStoredInfo(74, side, 3, 1, &a, &b), 1);
  EXPECT_EQ(a, 0x9234);
  EXPECT_EQ(b, 0x5678);
  ASSERT_EQ(cat->GetStoredInfo(74, side, 4, 0, &a, &b), 1);
  EXPECT_EQ(a, 0x8404);
  EXPECT_EQ(b, 0x0404);
  // A property with no index answers nothing.
  EXPECT_EQ(cat->GetPoiRecord(75, side, 3, 0, &pos, &visible, &code, &count, nullptr), 0);
  EXPECT_EQ(cat->SetPoiCodesRecord(75, side, 3, 0, &code, &first, &n), 0);
  EXPECT_EQ(code, 0xFFFF);
}

}  // namespace

VxSearch* VxNewSearch() {
  if (g_tagIndex) return new TagSearch();
  return new VxStandInSearch();
}
