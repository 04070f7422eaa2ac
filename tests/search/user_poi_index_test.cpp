// The user's own POI indexes: their text form read line by line (the lines
// passed over, the attributes by the dictionary's kinds), the rebuild's
// word items, first letters and grid, the edit states, and the binary
// cache: its bytes checked against the format's layout, read back for
// drawing, a failed allocation or a killed save leaving the old file.
#include "search/search_index.h"
#include "search/user_poi_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "datafiles/file_streams.h"
#include "foundation/storage/durable_file.h"
#include "datafiles/le_bytes.h"
#include "resources/resource_catalog.h"
#include "search/poi_records.h"
#include "support/alloc_sweep.h"
#include "support/file_bytes.h"
#include "support/save_kill.h"
#include "support/temp_dir.h"
#include "support/trace_log.h"
#include "support/wide_text.h"

namespace {

using vxtest::Wide;
using namespace vxtest;

// ---- the text form ----

TEST_F(UserPoiTest, ALineGivesOnePoiAndBadLinesArePassedOver) {
  const struct {
    const char* line;
    size_t pois;
  } cases[] = {
      {"100|Cafe|55.5|37.5|", 1},
      {"100|Cafe|55.5|37.5", 1},  // no mark after the longitude
      {"100|Cafe|0|37.5|", 0},     {"100|Cafe|85|37.5|", 0},  {"100|Cafe|-80.5|37.5|", 0},
      {"100|Cafe|55.5|0|", 0},     {"100|Cafe|55.5|180.5|", 0}, {"0|Cafe|55.5|37.5|", 0},
      {"100|Cafe|55.5", 0},        {"", 0},
      {"100|Cafe|-55.5|-37.5|", 1}, {"100|Cafe|55.5|120|", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(Read({c.line}).size(), c.pois);
  }
  const std::vector<Poi> one = Read({"100|Cafe|55.5|37.5|"});
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].code, 100);
  EXPECT_EQ(one[0].name, u"Cafe");
  EXPECT_EQ(one[0].nameCode, kName);
  EXPECT_EQ(one[0].lat, Units(55.5));
  EXPECT_EQ(one[0].lon, Units(37.5));
}

// A line short of fields is passed over on its own: its fields are never
// taken from the lines after it.
TEST_F(UserPoiTest, AShortLineDoesNotBorrowTheNextLinesFields) {
  const std::vector<Poi> pois = Read({"7|Short", "100|Cafe|55.5|37.5|", "8|Half|43.7", "101|Bar|43.7|7.4|"});
  ASSERT_EQ(pois.size(), 2u);
  for (const Poi& p : pois) EXPECT_TRUE(p.code == 100 || p.code == 101) << p.code;
}

TEST_F(UserPoiTest, TheFirstLineDecidesTheTopicAndTheCodePage) {
  // A byte order mark and a head without a code page: UTF-8.
  VxSearch x;
  ASSERT_EQ(Load(x, "\xEF\xBB\xBF" "2|GeneralPOI\r\n100|Caf\xC3\xA9|55.5|37.5|\r\n"), 1);
  std::vector<Poi> pois = AllPoi(x);
  ASSERT_EQ(pois.size(), 1u);
  EXPECT_EQ(pois[0].name, u"Caf\u00E9");
  EXPECT_EQ(std::u16string(x.GetTopicName()), u"GeneralPOI");
  // Code page 1251: the byte 0xC4 is a capital De.
  pois = Read({"100|\xC4om|55.5|37.5|"}, "3|GeneralPOI|1251");
  ASSERT_EQ(pois.size(), 1u);
  EXPECT_EQ(pois[0].name, u"\u0414om");
  // An empty name field gives no name; a one-letter name, which the writer
  // writes, is a name.
  pois = Read({"100|A|55.5|37.5|", "100||55.5|37.6|"});
  ASSERT_EQ(pois.size(), 2u);
  std::sort(pois.begin(), pois.end(), [](const Poi& a, const Poi& b) { return a.lon < b.lon; });
  EXPECT_EQ(pois[0].name, u"A");
  EXPECT_EQ(pois[0].nameCode, kName);
  EXPECT_EQ(pois[1].name, u"");
  EXPECT_EQ(pois[1].nameCode, 0);
}

TEST_F(UserPoiTest, AttributesAreReadByTheDictionarysKinds) {
  const struct {
    const char* pairs;
    std::vector<Attr> want;
  } cases[] = {
      {"6|1|", {{kOneWay, {1}}}},
      {"6|4294967295|", {{kOneWay, {-1}}}},
      {"132|1,2;3 4|", {{kScaleMin, {1, 2, 3, 4}}}},
      {"7|12|6|0|", {{kOsmId, {12}}, {kOneWay, {0}}}},
      // Reals are read as the dictionary's kind says; an empty value skips
      // its pair.
      {"2|0.25|3|12.5|6||7|9|", {{kRef, {}, 0.25}, {kHeight, {}, 12.5}, {kOsmId, {9}}}},
      {"2|-7.|3|-0.000001|", {{kRef, {}, -7}, {kHeight, {}, -0.000001}}},
      // An unknown code is passed over: the field after it is the next code.
      {"999|6|1|", {{kOneWay, {1}}}},
      // A code of 0 ends the line.
      {"0|6|1|", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pairs);
    const std::vector<Poi> pois = Read({std::string("100|Cafe|55.5|37.5|") + c.pairs});
    ASSERT_EQ(pois.size(), 1u);
    EXPECT_EQ(pois[0].attrs, c.want);
  }
  std::string forty, first31;
  for (int i = 1; i <= 40; ++i) forty += (i > 1 ? "," : "") + std::to_string(i);
  const std::vector<Poi> pois = Read({"100|Cafe|55.5|37.5|132|" + forty + "|"});
  ASSERT_EQ(pois.size(), 1u);
  ASSERT_EQ(pois[0].attrs.size(), 1u);
  std::vector<int64_t> want;
  for (int i = 1; i <= 31; ++i) want.push_back(i);
  EXPECT_EQ(pois[0].attrs[0].values, want);
}

TEST_F(UserPoiTest, ATextThatCannotBeReadFailsWithATraceNamingTheFile) {
  const struct {
    const char* text;
    VX_MAP_PROPERTY property;
  } cases[] = {
      {"2|G", 74},                                       // three bytes
      {"1|GeneralPOI|65001\r\n100|Cafe|55.5|37.5|\r\n", 74},  // version 1
      {"2|NoSuchTopic|65001\r\n100|Cafe|55.5|37.5|\r\n", 74},  // no dictionary
      {"GeneralPOI\r\n100|Cafe|55.5|37.5|\r\n", 74},
      {"2||65001\r\n100|Cafe|55.5|37.5|\r\n", 74},  // no topic
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    VxSearch x;
    int ok = -1;
    const std::string log = vxtest::TraceOf([&] { ok = Load(x, c.text, c.property); });
    EXPECT_EQ(ok, 0);
    EXPECT_NE(log.find("Poi.bkm"), std::string::npos) << log;
    EXPECT_EQ(x.GetTopicName(), nullptr);
  }
  // A POI the index refuses (a name of 256 characters) fails the text.
  VxSearch x;
  EXPECT_EQ(Load(x, "2|GeneralPOI|65001\r\n100|" + std::string(256, 'n') + "|55.5|37.5|\r\n"), 0);
  EXPECT_EQ(Load(x, "2|GeneralPOI|65001\r\n100|" + std::string(255, 'n') + "|55.5|37.5|\r\n"), 1);
  // Without a resource catalog nothing is read.
  VxStreamBinFile f;
  f.SetSourceName(Wide(Path("Poi.bkm")).c_str(), false);
  ASSERT_EQ(f.Open(), 1);
  EXPECT_EQ(x.LoadFromText(&f, 74, nullptr), 0);
}

// ---- the rebuild ----

// The words of one name, as word offsets from the record's start.
std::vector<unsigned> WordsOf(const std::u16string& name) {
  VxSearch x;
  EXPECT_EQ(x.Create(74, 1, 1), 1);
  EXPECT_EQ(x.StartEdit(), 1);
  VX_ATTRIBUTE a{kName, {4, {0}}};
  a.value.v.s = name.c_str();
  EXPECT_GE(x.AddNextPoi(43.7, 7.4, 100, 1, &a, 0), 0);
  EXPECT_EQ(x.StopEdit(), 1);
  std::vector<unsigned> out;
  for (size_t i = 0; i + 12 <= x.WordItems().size(); i += 12) out.push_back(x.WordItems()[i + 8]);
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(UserPoiTest, EveryWordOfANameButALoneLetterInsideGetsAnItem) {
  const struct {
    std::u16string name;
    std::vector<unsigned> words;  // 12 + 2 x the word's position
  } cases[] = {
      {u"Two Words", {12, 20}},
      {u"Rue A Nord", {12, 24}},  // "A" followed by a blank has none
      {u"Cafe X", {12, 22}},      // a last single letter has one
      // A leading separator starts the first word; the letters after it
      // start the next.
      {u"(Cafe) Bar", {12, 14, 26}},
      {u"Rue de-la Paix", {12, 20, 26, 32}},
      {u"", {12}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
    EXPECT_EQ(WordsOf(c.name), c.words);
  }
}

// A record's cell on the rebuilt 32 x 32 grid: column from the west, row
// from the south, the far edges in the last cell; the rebuild's orders.
TEST_F(UserPoiTest, ARecordsCellIsItsColumnAndRowOnTheRebuiltGrid) {
  VxSearch x;
  ASSERT_EQ(x.Create(74, 1, 1), 1);
  ASSERT_EQ(x.StartEdit(), 1);
  ASSERT_GE(x.AddNextPoi(43.70, 7.40, 100, 0, nullptr, -1), 0);
  ASSERT_GE(x.AddNextPoi(43.76, 7.46, 100, 0, nullptr, -1), 0);
  ASSERT_EQ(x.StopEdit(), 1);
  const VX_SEARCH_FILE_HEADER& h = x.Header();
  ASSERT_EQ(x.GridSize(), 32u);
  auto cell = [&](double lat, double lon) {
    uint8_t record[12] = {};
    vxle::put32(record, uint32_t(int32_t(std::llround(lat * kUnitsPerDegree))));
    vxle::put32(record + 4, uint32_t(int32_t(std::llround(lon * kUnitsPerDegree))));
    return x.ComputeSpaceIndex(record);
  };
  const double dLat = (h.maxLat - h.minLat) / 32, dLon = (h.maxLon - h.minLon) / 32;
  EXPECT_EQ(cell(h.minLat + dLat / 2, h.minLon + dLon / 2), 0);
  EXPECT_EQ(cell(h.minLat + dLat / 2, h.minLon + 5.5 * dLon), 5);
  EXPECT_EQ(cell(h.minLat + 3.5 * dLat, h.minLon + dLon / 2), 3 * 32);
  EXPECT_EQ(cell(h.maxLat, h.maxLon), 32 * 32 - 1) << "the far edges";
  const uint16_t a = 7, b = 9;
  EXPECT_EQ(VxSearch::SearchCmpUsedObjs(&a, &b), -1);
  EXPECT_EQ(VxSearch::SearchCmpUsedObjs(&b, &a), 1);
  EXPECT_EQ(VxSearch::SearchCmpUsedObjs(&a, &a), 0);
}

TEST_F(UserPoiTest, ItemsFollowTheirWordsAndTheFirstLettersCountThem) {
  VxSearch x;
  ASSERT_EQ(Load(x, "2|GeneralPOI|65001\r\n100|dame|43.7|7.4|\r\n100|(Cafe|43.7|7.41|\r\n"
                    "100|Bar|43.7|7.42|\r\n100|avenue|43.7|7.43|\r\n100|Abri|43.7|7.44|\r\n100||43.7|7.45|\r\n"),
            1);
  const auto& items = x.WordItems();
  ASSERT_EQ(items.size(), 7u * 12);
  // The unnamed one's empty word sorts first, then Abri, avenue, Bar, the
  // two of (Cafe (compared from its letters), dame.
  const char16_t* want[] = {u"", u"Abri", u"avenue", u"Bar", u"(Cafe", u"Cafe", u"dame"};
  for (size_t i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(items[i * 12 + 8], i == 5 ? 14 : 12);
    EXPECT_EQ(items[i * 12 + 4] | items[i * 12 + 5] << 8, 0x0FFF);
    EXPECT_EQ(items[i * 12 + 10] | items[i * 12 + 11] << 8, 100);
    // The second letter is the unit after the word's first letter.
    const std::u16string w = want[i];
    const size_t start = w.size() && w[0] == u'(' ? 1 : 0;
    const unsigned second = w.size() > start + 1 ? w[start + 1] : 0;
    EXPECT_EQ(unsigned(items[i * 12 + 6] | items[i * 12 + 7] << 8), second);
  }
  // Letter entries, capitalised and cut after D: 0 (the unnamed), A x2, B,
  // C x2, D.
  const auto& letters = x.FirstLetters();
  ASSERT_EQ(letters.size(), size_t('D' + 1) * 8);
  auto entry = [&](unsigned c, uint32_t* first, uint32_t* count) {
    std::memcpy(first, &letters[c * 8], 4);
    std::memcpy(count, &letters[c * 8 + 4], 4);
  };
  const struct {
    unsigned letter;
    uint32_t first, count;
  } entries[] = {{0, 0, 1}, {'A', 1, 2}, {'B', 3, 1}, {'C', 4, 2}, {'D', 6, 1}, {'E', 0xFFFFFFFF, 0}};
  for (const auto& e : entries) {
    if (e.letter >= letters.size() / 8) continue;
    uint32_t first = 0, count = 0;
    entry(e.letter, &first, &count);
    EXPECT_EQ(first, e.first) << e.letter;
    EXPECT_EQ(count, e.count) << e.letter;
  }
}

TEST_F(UserPoiTest, MoreThan5000PoiTakeTheLargeGridForGood) {
  VxSearch x;
  std::string text = "2|GeneralPOI|65001\r\n";
  for (int i = 0; i < 5001; ++i)
    text += "100|P" + std::to_string(i) + "|43.7" + std::to_string(i % 97) + "|7.4" + std::to_string(i % 89) + "|\r\n";
  ASSERT_EQ(Load(x, text), 1);
  EXPECT_EQ(x.GridSize(), 128u);
  EXPECT_EQ(x.TileCount(), 128u * 128);
  EXPECT_EQ(AllPoi(x).size(), 5001u);
  ASSERT_EQ(x.StartEdit(), 1);
  ASSERT_GE(x.AddNextPoi(43.7, 7.4, 100, 0, nullptr, -1), 0);
  ASSERT_EQ(x.StopEdit(), 1);
  EXPECT_EQ(x.GridSize(), 128u);
  EXPECT_EQ(AllPoi(x).size(), 5002u);
  VxSearch small;
  ASSERT_EQ(Load(small, "2|GeneralPOI|65001\r\n100|P|43.7|7.4|\r\n"), 1);
  EXPECT_EQ(small.GridSize(), 32u);
}

// Each POI lies in the tile whose frame holds it; the grid's frame holds
// all of them with its margin.
TEST_F(UserPoiTest, EveryPoiLiesInItsTile) {
  VxSearch x;
  std::string text = "2|TrafficSign|65001\r\n";
  for (int i = 0; i < 300; ++i)
    text += "221||" + std::to_string(43.72 + (i * 37 % 101) * 0.0004) + "|" +
            std::to_string(7.40 + (i * 53 % 103) * 0.0005) + "|\r\n";
  ASSERT_EQ(Load(x, text, 75), 1);
  const std::vector<Poi> pois = AllPoi(x);
  ASSERT_EQ(pois.size(), 300u);
  for (const Poi& p : pois) {
    cFrame f;
    ASSERT_EQ(x.GetTileGeoFrame(p.tile, &f), 1);
    EXPECT_TRUE(f.x1 <= p.lon && p.lon <= f.x2 && f.y1 <= p.lat && p.lat <= f.y2) << p.tile;
  }
}

TEST_F(UserPoiTest, EditStatesRefuseWhatTheyDoNotAllow) {
  VxSearch x;
  EXPECT_EQ(x.Create(56, 1, 1), 0);
  EXPECT_EQ(x.StartEdit(), 0) << "not held in memory";
  ASSERT_EQ(x.Create(76, 1, 1), 1);
  EXPECT_EQ(std::u16string(x.GetTopicName()), u"Radars");
  EXPECT_EQ(x.AddNextPoi(43.7, 7.4, 230, 0, nullptr, -1), -1) << "outside edit mode";
  ASSERT_EQ(x.StartEdit(), 1);
  EXPECT_EQ(x.StartEdit(), 0);
  VX_ATTRIBUTE notText{kName, {1, {0}}};
  EXPECT_EQ(x.AddNextPoi(43.7, 7.4, 230, 1, &notText, 0), -1);
  EXPECT_EQ(x.AddNextPoi(43.7, 7.4, 230, 1, &notText, 1), -1) << "a name outside the array";
  std::vector<VX_ATTRIBUTE> many(256, VX_ATTRIBUTE{kOneWay, {1, {0}}});
  EXPECT_EQ(x.AddNextPoi(43.7, 7.4, 230, 256, many.data(), -1), -1);
  EXPECT_GE(x.AddNextPoi(43.7, 7.4, 230, 255, many.data(), -1), 0);
  const std::string path = Path("SpeedCam.bin");
  VxStreamBinFile f;
  f.SetSourceName(Wide(path).c_str(), false);
  EXPECT_EQ(x.StoreToBinaryFile(&f), 0) << "in edit mode";
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(x.StopEdit(), 1);
  EXPECT_EQ(x.StopEdit(), 0);
  ASSERT_EQ(AllPoi(x).size(), 1u);
  EXPECT_EQ(AllPoi(x)[0].attrs.size(), 255u);
}

// The user's POI index made empty when there is no text (as the catalog
// makes it) meets no frame and has no tile.
TEST_F(UserPoiTest, AnIndexMadeEmptyListsNoTiles) {
  VxSearch x;
  ASSERT_EQ(x.Create(74, 1, 1), 1);
  cFrame64 whole(cFrame(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX));
  cMemStruct set(12, 16);
  EXPECT_EQ(x.AddSpaceIndsList(74, 0xFFFFFFFF, &whole, &set), 1);
  EXPECT_EQ(set.getCount(), 0u);
  cFrame f;
  EXPECT_EQ(x.GetTileGeoFrame(0, &f), 0);
  EXPECT_TRUE(AllPoi(x).empty());
  // A text without a POI gets its grid of empty tiles.
  ASSERT_EQ(Load(x, "2|GeneralPOI|65001\r\n0|None|43.7|7.4|\r\n"), 1);
  EXPECT_EQ(x.TileCount(), 32u * 32);
  EXPECT_EQ(x.AddSpaceIndsList(74, 0xFFFFFFFF, &whole, &set), 1);
  EXPECT_EQ(set.getCount(), 0u);
}

// ---- the binary cache ----

uint32_t Crc(const std::string& bytes, size_t at, size_t n) {
  uint32_t crc = 0;
  for (size_t i = at; i < at + n; ++i)
    for (int bit = 0; bit < 8; ++bit) {
      const uint32_t b = (uint8_t(bytes[i]) >> bit) & 1;
      crc = ((b ^ crc) & 1) ? (crc >> 1) ^ 0xEDB88321u : crc >> 1;
    }
  return crc;
}
uint32_t U32(const std::string& b, size_t at) {
  uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
double F64(const std::string& b, size_t at) {
  double v;
  std::memcpy(&v, b.data() + at, 8);
  return v;
}

class UserPoiBinary : public UserPoiTest {
 protected:
  void SetUp() override {
    UserPoiTest::SetUp();
    std::string text = "2|GeneralPOI|65001\r\n";
    for (int i = 0; i < 60; ++i)
      text += std::to_string(200 + i % 5) + "|Place " + std::to_string(i) + "|" + std::to_string(43.72 + i * 0.0007) +
              "|" + std::to_string(7.41 + (i * 13 % 60) * 0.0006) + "|7|" + std::to_string(i) + "|\r\n";
    ASSERT_EQ(Load(index, text), 1);
    index.m_modified = 1234.5;
  }
  int Store(const std::string& path) {
    VxStreamBinFile f;
    f.SetSourceName(Wide(path).c_str(), false);
    const int ok = index.StoreToBinaryFile(&f);
    return ok && f.Close() ? 1 : 0;
  }
  VxSearch index;
};

TEST_F(UserPoiBinary, TheFileHoldsTheSectionsTheHeaderLocates) {
  const std::string path = Path("Poi.bin");
  ASSERT_EQ(Store(path), 1);
  const std::string b = vxtest::ReadBytes(path);
  ASSERT_GE(b.size(), 224u);
  EXPECT_EQ(b.substr(0, 4), "ESXV");
  EXPECT_EQ(uint8_t(b[4]) | uint8_t(b[5]) << 8, 9);
  EXPECT_EQ(U32(b, 12), 1u);
  EXPECT_EQ(U32(b, 20), 224u);
  EXPECT_EQ(U32(b, 24), 4u);
  EXPECT_EQ(uint8_t(b[64]), 32);
  EXPECT_EQ(uint8_t(b[66]), 32);
  EXPECT_EQ(F64(b, 216), 1234.5);
  // Descriptor offset, record size; every section inside the file, the
  // checksum their sum.
  const struct {
    size_t at, size;
  } sections[] = {{72, 12}, {80, 2}, {88, 1}, {96, 2}, {104, 8}, {112, 12}, {120, 20}, {128, 2}, {136, 1}};
  uint32_t sum = 0;
  for (const auto& s : sections) {
    const uint32_t offset = U32(b, s.at), count = U32(b, s.at + 4);
    ASSERT_LE(uint64_t(offset) + uint64_t(count) * s.size, b.size()) << s.at;
    sum += Crc(b, offset, size_t(count) * s.size);
  }
  EXPECT_EQ(U32(b, 16), sum);
  EXPECT_EQ(U32(b, 124), 32u * 32);
  EXPECT_EQ(U32(b, 116), 60u * 2) << "two words a name";
  EXPECT_EQ(U32(b, 84), 5u) << "five codes used";
  // The topic, and the names section: 60 records grouped by tile, each
  // tile record pointing at its own.
  const uint32_t topic = U32(b, 128);
  std::u16string t;
  for (uint32_t i = 0; i + 1 < U32(b, 132); ++i) t += char16_t(uint8_t(b[topic + 2 * i]) | uint8_t(b[topic + 2 * i + 1]) << 8);
  EXPECT_EQ(t, u"topic:GeneralPOI");
  const uint32_t names = U32(b, 136), tiles = U32(b, 120);
  uint32_t records = 0, bytes = 0;
  for (uint32_t k = 0; k < 32 * 32; ++k) {
    const uint32_t offset = U32(b, tiles + 20 * k), size = U32(b, tiles + 20 * k + 4), n = U32(b, tiles + 20 * k + 8);
    if (!n) continue;
    EXPECT_EQ(offset, bytes) << "tiles in ascending order, back to back";
    uint32_t at = offset, seen = 0;
    for (; at < offset + size; ++seen) at += uint8_t(b[names + at + 8]) | uint8_t(b[names + at + 9]) << 8;
    EXPECT_EQ(at, offset + size);
    EXPECT_EQ(seen, n);
    records += n;
    bytes += size;
  }
  EXPECT_EQ(records, 60u);
  EXPECT_EQ(bytes, U32(b, 140));
}

// The binary file opens for drawing and gives the POI the text gave.
TEST_F(UserPoiBinary, TheFileReadsBackForDrawing) {
  const std::string path = Path("Poi.bin");
  ASSERT_EQ(Store(path), 1);
  VxStreamBinFile* f = new VxStreamBinFile();
  f->SetSourceName(Wide(path).c_str(), false);
  ASSERT_EQ(f->Open(), 1);
  VxSearch drawn;
  ASSERT_EQ(drawn.LoadToDraw(f, 74, 0xFFFFFFFF), 1);
  EXPECT_EQ(drawn.m_modified, 1234.5);
  EXPECT_EQ(std::u16string(drawn.GetTopicName()), u"GeneralPOI");
  const std::vector<Poi> a = AllPoi(index), b = AllPoi(drawn);
  ASSERT_EQ(a.size(), 60u);
  ASSERT_EQ(b.size(), a.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(b[i].tile, a[i].tile);
    EXPECT_EQ(b[i].lat, a[i].lat);
    EXPECT_EQ(b[i].lon, a[i].lon);
    EXPECT_EQ(b[i].name, a[i].name);
    EXPECT_EQ(b[i].attrs, a[i].attrs);
  }
  for (uint32_t t = 0; t < 32 * 32; ++t) {
    cFrame x, y;
    ASSERT_EQ(index.GetTileGeoFrame(t, &x), 1);
    ASSERT_EQ(drawn.GetTileGeoFrame(t, &y), 1);
    EXPECT_TRUE(x.x1 == y.x1 && x.y1 == y.y1 && x.x2 == y.x2 && x.y2 == y.y2) << t;
  }
}

TEST_F(UserPoiBinary, AFailedAllocationKeepsTheOldFile) {
  const std::string path = Path("Poi.bin");
  vxtest::WriteBytes(path, "old");
  std::string written;
  std::unique_ptr<VxStreamBinFile> f;
  int ok = -1;
  vxtest::AllocSweep(
      [&] {
        f = std::make_unique<VxStreamBinFile>();
        f->SetSourceName(Wide(path).c_str(), false);
      },
      [&] { ok = index.StoreToBinaryFile(f.get()) && f->Close() ? 1 : 0; },
      [&](const vxtest::SweepRun& run) {
        EXPECT_FALSE(run.threw_bad_alloc) << run.n;
        f.reset();
        const std::string now = vxtest::ReadBytes(path);
        if (!ok) {
          EXPECT_EQ(now, "old") << run.n;
        }
        if (!run.injected) {
          EXPECT_EQ(ok, 1);
          written = now;
        }
        vxtest::WriteBytes(path, "old");
      });
  EXPECT_EQ(written.substr(0, 4), "ESXV");
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = e.path().filename().string();
    EXPECT_TRUE(name == "Poi.bin" || name == "Poi.bkm" || name == "res") << name;
  }
}

TEST_F(UserPoiBinary, AKilledSaveLeavesTheOldFileOrTheNewOne) {
  const std::string path = Path("Poi.bin"), fresh = Path("fresh.bin");
  ASSERT_EQ(Store(fresh), 1);
  const std::string made = vxtest::ReadBytes(fresh);
  for (VxDurableStep step : vxtest::kSaveSteps) {
    SCOPED_TRACE(int(step));
    vxtest::WriteBytes(path, "old");
    vxtest::RunKilledAt(step, [&] { Store(path); });
    const std::string now = vxtest::ReadBytes(path);
    EXPECT_TRUE(now == "old" || now == made) << now.size();
  }
}

TEST_F(UserPoiTest, AFailedAllocationWhileReadingATextIsAnHonestFailure) {
  std::string text = "2|GeneralPOI|65001\r\n";
  for (int i = 0; i < 20; ++i) text += "100|Cafe " + std::to_string(i) + "|43.7" + std::to_string(i) + "|7.4|132|1,2|\r\n";
  vxtest::WriteBytes(Path("Poi.bkm"), text);
  std::unique_ptr<VxSearch> x;
  std::unique_ptr<VxStreamBinFile> f;
  int ok = -1;
  vxtest::AllocSweep(
      [&] {
        x = std::make_unique<VxSearch>();
        f = std::make_unique<VxStreamBinFile>();
        f->SetSourceName(Wide(Path("Poi.bkm")).c_str(), false);
        f->Open();
      },
      [&] { ok = x->LoadFromText(f.get(), 74, &res); },
      [&](const vxtest::SweepRun& run) {
        EXPECT_FALSE(run.threw_bad_alloc) << run.n;
        if (ok == 1) {
          EXPECT_EQ(AllPoi(*x).size(), 20u) << run.n;
        }
        if (!run.injected) {
          EXPECT_EQ(ok, 1);
        }
      });
}

}  // namespace
