// Editing the user's POI indexes: records removed by item, by cookie and all
// at once and passed over until the rebuild, what an edit refuses (each
// refusal leaving the records byte for byte), the binary cache's checksum
// after two writes against Python's sum, and the renumbering of the Monaco
// street index's external index table written in place.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "datafiles/le_bytes.h"
#include "search/monaco_indexes.h"
#include "search/user_poi_fixture.h"
#include "support/alloc_sweep.h"

namespace {

using namespace vxtest;

class UserPoiEdit : public UserPoiTest {
 protected:
  // Four POI: Cafe (201), Bar (202), Shop (203), Museum (201).
  void SetUp() override {
    UserPoiTest::SetUp();
    // A text adds to the records an index holds.
    x.Close();
    ASSERT_EQ(Load(x, "2|GeneralPOI|65001\r\n201|Cafe|43.731|7.421|\r\n202|Bar|43.732|7.422|\r\n"
                      "203|Shop|43.733|7.423|\r\n201|Museum|43.734|7.424|\r\n"),
              1);
  }
  std::set<std::u16string> Names() {
    std::set<std::u16string> out;
    for (const Poi& p : AllPoi(x)) out.insert(p.name);
    return out;
  }
  std::vector<uint16_t> Used() {
    uint16_t* codes = nullptr;
    const uint32_t n = x.GetUsedObjects(&codes);
    return std::vector<uint16_t>(codes, codes + n);
  }
  uint32_t ItemOf(const std::u16string& name) { return vxtest::ItemOf(x, name); }
  // The names of the records GetNextPoi walks.
  std::set<std::u16string> Walked() {
    std::set<std::u16string> out;
    tagPOINT at;
    uint16_t code, n;
    VX_ATTRIBUTE* a;
    for (uint32_t pos = 0; x.GetNextPoi(&pos, &at, &code, &n, &a);) out.insert(n ? a[0].value.v.s : u"");
    return out;
  }
  VxSearch x;
};

TEST_F(UserPoiEdit, RemovedRecordsArePassedOverAndDroppedByTheRebuild) {
  const struct {
    const char* what;
    std::vector<std::u16string> removed;  // by item index, then by cookie
    bool all;
    std::set<std::u16string> left;
    std::vector<uint16_t> used;
  } cases[] = {
      {"by item", {u"Bar"}, false, {u"Cafe", u"Shop", u"Museum"}, {201, 203}},
      {"by cookie", {u"", u"Cafe"}, false, {u"Bar", u"Shop", u"Museum"}, {201, 202, 203}},
      {"both of a code", {u"Cafe", u"Museum"}, false, {u"Bar", u"Shop"}, {202, 203}},
      {"all", {}, true, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    ASSERT_EQ(x.StartEdit(), 1);
    for (size_t i = 0; i < c.removed.size(); ++i) {
      if (c.removed[i].empty()) continue;
      const uint32_t item = ItemOf(c.removed[i]);
      const uint32_t cookie = x.MakeOffsetCookie(item);
      EXPECT_EQ(x.RemovePoiByInd(i == 0 ? item : cookie), 1);
      // Until the rebuild the record is passed over where it lies.
      EXPECT_EQ(x.GetPoiInfoByIndex(cookie, nullptr, nullptr, nullptr), 0);
      EXPECT_EQ(Walked().count(c.removed[i]), 0u);
    }
    if (c.all) EXPECT_EQ(x.RemoveAllPois(), 1);
    EXPECT_EQ(x.EditState(), 2);
    ASSERT_EQ(x.StopEdit(), 1);
    EXPECT_EQ(Names(), c.left);
    EXPECT_EQ(Walked(), c.left);
    EXPECT_EQ(Used(), c.used);
    EXPECT_EQ(x.Header().items.count, c.left.size());
  }
}

// Each refusal leaves the records as they were; the edit counts as a
// change all the same.
TEST_F(UserPoiEdit, WhatAnEditRefusesLeavesTheRecordsByteForByte) {
  const std::u16string n255(255, u'n'), n256(256, u'n'), huge(32767, u'h');
  std::vector<VX_ATTRIBUTE> a255(255, VX_ATTRIBUTE{kOneWay, {1, {0}}}), a256(256, VX_ATTRIBUTE{kOneWay, {1, {0}}});
  VX_ATTRIBUTE name255{kName, {4, {0}}}, name256{kName, {4, {0}}}, big{kStreet, {4, {0}}};
  name255.value.v.s = n255.c_str();
  name256.value.v.s = n256.c_str();
  big.value.v.s = huge.c_str();
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* what;
    double lat, lon;
    int count;
    const VX_ATTRIBUTE* attrs;
    int name;
    bool taken;
  } cases[] = {
      {"a name of 255", 43.7, 7.4, 1, &name255, 0, true},
      {"a name of 256", 43.7, 7.4, 1, &name256, 0, false},
      {"255 attributes", 43.7, 7.4, 255, a255.data(), -1, true},
      {"256 attributes", 43.7, 7.4, 256, a256.data(), -1, false},
      {"a record past 65534 bytes", 43.7, 7.4, 1, &big, -1, false},
      {"NaN", nan, 7.4, 0, nullptr, -1, false},
      {"infinite", 43.7, inf, 0, nullptr, -1, false},
      {"past 90", 90.5, 7.4, 0, nullptr, -1, false},
      {"past 180", 43.7, -180.5, 0, nullptr, -1, false},
      {"180", 43.7, 180, 0, nullptr, -1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    ASSERT_EQ(x.StartEdit(), 1);
    const vx_vector<uint8_t> before = x.NameRecords();
    const int64_t cookie = x.AddNextPoi(c.lat, c.lon, 201, c.count, c.attrs, c.name);
    EXPECT_EQ(x.EditState(), 2);
    if (!c.taken) {
      EXPECT_EQ(cookie, -1);
      EXPECT_TRUE(x.NameRecords() == before);
      continue;
    }
    ASSERT_GE(cookie, 0);
    ASSERT_EQ(x.StopEdit(), 1);
    if (c.lon == 180) {
      bool found = false;
      for (const Poi& p : AllPoi(x)) found = found || p.lon == INT32_MAX;
      EXPECT_TRUE(found) << "180 degrees is the largest unit";
    }
  }
  // Removals that find no record: a cookie inside a record, past the
  // section, an item past the items.
  SetUp();
  ASSERT_EQ(x.StartEdit(), 1);
  const vx_vector<uint8_t> before = x.NameRecords();
  for (uint32_t bad : {0x80000000u | 2, 0x80000000u | uint32_t(before.size()), 1000u})
    EXPECT_EQ(x.RemovePoiByInd(bad), 0) << bad;
  EXPECT_TRUE(x.NameRecords() == before);
  EXPECT_EQ(x.EditState(), 2) << "a failed removal is a change too";
}

TEST_F(UserPoiEdit, EditsNeedTheirStates) {
  EXPECT_EQ(x.RemovePoiByInd(0), 0) << "outside edit mode";
  EXPECT_EQ(x.RemoveAllPois(), 0);
  EXPECT_EQ(x.StopEdit(), 0);
  ASSERT_EQ(x.StartEdit(), 1);
  // A store while editing writes nothing.
  WriteBytes(Path("Poi.bkm"), "old");
  EXPECT_EQ(Store(x), 0);
  VxStreamBinFile f;
  f.SetSourceName(Wide(Path("Poi.bin")).c_str(), false);
  EXPECT_EQ(x.StoreToBinaryFile(&f), 0);
  EXPECT_EQ(ReadBytes(Path("Poi.bkm")), "old");
  EXPECT_FALSE(std::filesystem::exists(Path("Poi.bin")));
  EXPECT_EQ(x.StopEdit(), 1) << "unchanged";
  EXPECT_EQ(x.StopEdit(), 0) << "twice";
  // An unchanged edit writes the same text again.
  ASSERT_EQ(Store(x), 1);
  const std::string text = ReadBytes(Path("Poi.bkm"));
  ASSERT_EQ(x.StartEdit(), 1);
  ASSERT_EQ(x.StopEdit(), 1);
  ASSERT_EQ(Store(x), 1);
  EXPECT_EQ(ReadBytes(Path("Poi.bkm")), text);
}

// The cookie AddNextPoi gives addresses the new record until the rebuild:
// its attributes read through it, and it removes the record.
TEST_F(UserPoiEdit, ACookieAddressesItsRecordUntilTheRebuild) {
  ASSERT_EQ(x.StartEdit(), 1);
  VX_ATTRIBUTE a[2] = {{kName, {4, {0}}}, {kOneWay, {1, {0}}}};
  a[0].value.v.s = u"Pharmacie";
  a[1].value.v.l = 1;
  const int64_t added = x.AddNextPoi(43.735, 7.425, 204, 2, a, 0);
  const int64_t other = x.AddNextPoi(43.736, 7.426, 205, 1, a, 0);
  ASSERT_GE(added, 0);
  ASSERT_GE(other, 0);
  uint16_t code = 0, n = 0;
  VX_ATTRIBUTE* got = nullptr;
  ASSERT_EQ(x.GetPoiInfoByIndex(uint32_t(added), &code, &n, &got), 1);
  EXPECT_EQ(code, 204);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(std::u16string(got[0].value.v.s), u"Pharmacie");
  EXPECT_EQ(got[1].code, kOneWay);
  EXPECT_EQ(x.RemovePoiByInd(uint32_t(other)), 1);
  ASSERT_EQ(x.StopEdit(), 1);
  EXPECT_EQ(Names(), (std::set<std::u16string>{u"Cafe", u"Bar", u"Shop", u"Museum", u"Pharmacie"}));
  EXPECT_EQ(Used(), (std::vector<uint16_t>{201, 202, 203, 204}));
}

TEST_F(UserPoiEdit, AFailedAllocationWhileEditingKeepsTheRecords) {
  VX_ATTRIBUTE a[2] = {{kName, {4, {0}}}, {kOneWay, {1, {0}}}};
  a[0].value.v.s = u"Pharmacie";
  std::unique_ptr<VxSearch> y;
  vx_vector<uint8_t> before;
  int64_t added = 0;
  AllocSweep(
      [&] {
        y = std::make_unique<VxSearch>();
        Load(*y, "2|GeneralPOI|65001\r\n201|Cafe|43.731|7.421|6|1|\r\n202|Bar|43.732|7.422|\r\n");
        y->StartEdit();
        before = y->NameRecords();
      },
      [&] { added = y->AddNextPoi(43.735, 7.425, 204, 2, a, 0); },
      [&](const SweepRun& run) {
        EXPECT_FALSE(run.threw_bad_alloc) << run.n;
        if (added < 0) EXPECT_TRUE(y->NameRecords() == before) << run.n;
        if (!run.injected) EXPECT_GE(added, 0);
      });
  int rebuilt = -1;
  AllocSweep(
      [&] {
        y = std::make_unique<VxSearch>();
        Load(*y, "2|GeneralPOI|65001\r\n201|Cafe|43.731|7.421|6|1|\r\n202|Bar|43.732|7.422|\r\n"
                 "203|Shop|43.733|7.423|\r\n");
        y->StartEdit();
        y->RemovePoiByInd(0x80000000u);
      },
      [&] { rebuilt = y->StopEdit(); },
      [&](const SweepRun& run) {
        EXPECT_FALSE(run.threw_bad_alloc) << run.n;
        if (!run.injected) EXPECT_EQ(rebuilt, 1);
        // A failed rebuild keeps the records; the next one starts over.
        if (rebuilt != 1) {
          ASSERT_EQ(y->RecreateIndexes(), 1) << run.n;
          std::set<uint16_t> codes;
          for (const Poi& p : AllPoi(*y)) codes.insert(p.code);
          EXPECT_EQ(codes.size(), 2u) << run.n;
          EXPECT_EQ(codes.count(201), 0u) << run.n;
        }
      });
}

// ---- the binary cache ----

// A second write of the same index gives the same file: the checksum is
// summed from the sections, as Python sums them.
TEST_F(UserPoiEdit, TheChecksumAfterTwoWritesIsTheSectionsSum) {
  const std::string path = Path("Poi.bin");
  std::string first;
  for (int i = 0; i < 2; ++i) {
    VxStreamBinFile f;
    f.SetSourceName(Wide(path).c_str(), false);
    ASSERT_EQ(x.StoreToBinaryFile(&f), 1);
    if (i == 0) first = ReadBytes(path);
  }
  EXPECT_TRUE(ReadBytes(path) == first);
  const std::string script =
      "import struct, sys\n"
      "sys.path.insert(0, sys.argv[2])\n"
      "from read_search_index import crc\n"
      "b = open(sys.argv[1], 'rb').read()\n"
      "sizes = {72: 12, 80: 2, 88: 1, 96: 2, 104: 8, 112: 12, 120: 20, 128: 2, 136: 1}\n"
      "total = 0\n"
      "for at, size in sizes.items():\n"
      "    offset, count = struct.unpack_from('<II', b, at)\n"
      "    total += crc(b[offset:offset + count * size])\n"
      "print(total & 0xFFFFFFFF, struct.unpack_from('<I', b, 16)[0])\n";
  WriteBytes(Path("sum.py"), script);
  FILE* p = popen((std::string(VX_PYTHON) + " " + Path("sum.py") + " " + path + " " + VX_SEARCH_READER_DIR).c_str(),
                  "r");
  ASSERT_NE(p, nullptr);
  unsigned long sum = 1, stored = 0;
  ASSERT_EQ(std::fscanf(p, "%lu %lu", &sum, &stored), 2);
  pclose(p);
  EXPECT_EQ(sum, stored);
}

// The cache of a user list has 20-byte tile records and version 9: it
// opens for drawing, and the name search, which needs the 36-byte tiles
// of version 10, refuses it cleanly (the search uses the text's index).
TEST_F(UserPoiEdit, TheBinaryCacheOpensForDrawingOnly) {
  const std::string path = Path("Poi.bin");
  VxStreamBinFile out;
  out.SetSourceName(Wide(path).c_str(), false);
  ASSERT_EQ(x.StoreToBinaryFile(&out), 1);
  for (int search = 0; search < 2; ++search) {
    VxStreamBinFile* in = new VxStreamBinFile();
    in->SetSourceName(Wide(path).c_str(), false);
    ASSERT_EQ(in->Open(), 1);
    VxSearch y;
    if (search) {
      EXPECT_EQ(y.LoadToSearch(nullptr, in, 1251, 74, 0, 1), 0);
    } else {
      ASSERT_EQ(y.LoadToDraw(in, 74, 0xFFFFFFFF), 1);
      EXPECT_EQ(AllPoi(y).size(), 4u);
    }
  }
}

// ---- renumbering a street index ----

class StreetRenumbering : public MonacoCatalog {};

TEST_F(StreetRenumbering, TheNewTableIsWrittenInPlace) {
  const std::string path = (dir.path() / "streets.idx").string();
  const std::string bytes = ResourceBytes(56);
  ASSERT_GT(bytes.size(), 224u);
  const uint32_t at = vxle::get32(reinterpret_cast<const uint8_t*>(bytes.data()) + 156);
  const uint32_t n = vxle::get32(reinterpret_cast<const uint8_t*>(bytes.data()) + 160);
  ASSERT_GT(n, 1u);
  WriteBytes(path, bytes);
  VxStreamBinFile* s = new VxStreamBinFile();
  s->SetSourceName(Wide(path).c_str(), false);
  ASSERT_EQ(s->Open(), 1);
  VxSearch x;
  ASSERT_EQ(x.LoadToSearch(nullptr, s, 1251, 56, 0, 0), 1);
  EXPECT_EQ(x.SaveNewIndexes(), 0) << "no renumbering started";
  ASSERT_EQ(x.StartObjIndexesResort(), n);
  EXPECT_EQ(x.SetNewIndexByOldIndex(n, 0), 0);
  EXPECT_EQ(x.SetNewIndexByOldIndex(0, n), 0);
  for (uint32_t i = 0; i < n; ++i) ASSERT_EQ(x.SetNewIndexByOldIndex(i, n - 1 - i), 1);
  ASSERT_EQ(x.InitEntiereItemInds(), 1);
  EXPECT_EQ(x.InitEntiereItemInds(), 1) << "already held";
  EXPECT_EQ(x.WordItems().size(), size_t(x.Header().items.count) * x.Header().items.recordSize);
  // A file cut inside the table since it was read is left as it is.
  const std::string cut = bytes.substr(0, at + 4 * n - 1);
  WriteBytes(path, cut);
  EXPECT_EQ(x.SaveNewIndexes(), 0);
  EXPECT_TRUE(ReadBytes(path) == cut);
  WriteBytes(path, bytes);
  ASSERT_EQ(x.SaveNewIndexes(), 1);
  const std::string now = ReadBytes(path);
  ASSERT_EQ(now.size(), bytes.size());
  EXPECT_TRUE(now.substr(0, at) == bytes.substr(0, at));
  EXPECT_TRUE(now.substr(at + 4 * n) == bytes.substr(at + 4 * n));
  for (uint32_t i = 0; i < n; ++i)
    ASSERT_EQ(vxle::get32(reinterpret_cast<const uint8_t*>(now.data()) + at + 4 * i),
              vxle::get32(reinterpret_cast<const uint8_t*>(bytes.data()) + at + 4 * (n - 1 - i)))
        << i;
}

}  // namespace
