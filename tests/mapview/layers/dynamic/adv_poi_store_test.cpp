// The advertising records and their cache against the tests' Python writer
// (adv_poi_data.py): the daily interval, validity and change index, the
// picture fallback, the attribute block's refusals and its bytes, the codes
// asked of the server, "lastcodes.inf", "%d.inf" and its variants, a restart
// from the cache, allocation failures and saves killed at every step.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "mapview/layers/dynamic/adv_poi_layer.h"
#include "support/alloc_sweep.h"
#include "support/file_bytes.h"
#include "support/le_bytes.h"
#include "support/save_kill.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

namespace {

namespace fs = std::filesystem;
using vxtest::ReadBytes;
using vxtest::WriteBytes;

std::string Data(const char* name) { return std::string(VX_ADV_POI_DATA) + "/" + name; }
std::string DataBytes(const char* name) { return ReadBytes(Data(name)); }
const unsigned char* U(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// Day number 45000 at a local clock time.
double At(int h, int m, int s) { return 45000.0 + (h * 3600 + m * 60 + s) / 86400.0; }

// The writer's record as the layer saves it: the attribute numbered past
// the texts has no text, so it is written back with number 0.
std::string SavedInf() {
  std::string inf = DataBytes("inf_1001.bin");
  // The byte sits at 158: 28 of header, 14 for the label's 7 units, 40 for the title's 20, then 12
  // of attribute header, two attributes of 24 bytes and 16 into the third. Both unit counts
  // include the closing zero, so "Bakery" takes 7. A change of the texts in the Python record
  // moves this offset.
  inf[28 + 2 * 7 + 2 * 20 + 12 + 2 * 24 + 16] = 0;
  return inf;
}

// File name endings by picture index, and the two do not match: index 0 is saved as "_1", index 1
// as "_15", while 2 and 3 keep their number. The mask of index 2 is therefore "1001_mask_2.bmp".
const char* const kSuffix[4] = {"_1", "_15", "_2", "_3"};

// Each test gets its own temporary folder, and a restart is played by building a second layer on
// the same root. Layers local to a test body are destroyed before the fixture removes the folder.
class Cache : public ::testing::Test {
 protected:
  std::string Folder() const { return dir.str() + "/AdvPoiCache/"; }
  // The root ends in a slash, and the layer puts its files in AdvPoiCache below it, which is the
  // path Folder gives.
  VXString Root() const { return vxtest::Wide(dir.str() + "/"); }
  // The Python record of code 1001 and its pictures and masks in the cache.
  void PlaceCached(const std::string& inf, int skipPicture = -1) {
    // No lastcodes.inf is written here, so a test must write one or call LoadPoiToCache to get the
    // record read. copy_file fails on a file that exists, so a test placing the files repeatedly
    // has to empty the folder first.
    fs::create_directories(Folder());
    WriteBytes(Folder() + "1001.inf", inf);
    for (int i = 0; i < 4; ++i) {
      const std::string n = std::to_string(i);
      // A skipped picture still gets its mask, so the picture is the one thing the record lacks.
      if (i != skipPicture) fs::copy_file(Data(("pic_" + n + ".bmp").c_str()), Folder() + "1001" + kSuffix[i] + ".bmp");
      fs::copy_file(Data(("mask_" + n + ".bmp").c_str()), Folder() + "1001_mask" + kSuffix[i] + ".bmp");
    }
  }
  // The server's pieces of code 1001's record, as the controller hands them.
  static void Serve(VxDrawAdvDinPoi& layer, const char16_t* label = u"Bakery") {
    // Pictures go first, then texts, then attributes, and the cache is written along the way.
    // After the texts the .inf file has no attributes yet, a state the allocation test below
    // relies on.
    for (unsigned i = 0; i < 4; ++i) {
      const std::string n = std::to_string(i);
      const std::string pic = DataBytes(("pic_" + n + ".bmp").c_str());
      const std::string mask = DataBytes(("mask_" + n + ".bmp").c_str());
      layer.SetAdvPoiInfo(1001, i, U(pic), unsigned(pic.size()), U(mask), unsigned(mask.size()));
    }
    // Minutes of the day: 600 is 10:00 and 1080 is 18:00.
    int first = 600, last = 1080, extra = 1;
    layer.SetAdvPoiInfo(1001, 7, label, u"Boulangerie du Port", &first, &last, &extra);
    const std::string attrs = DataBytes("attrs_ok.bin");
    layer.SetAttrs(1001, U(attrs), unsigned(attrs.size()));
  }
  static void Square(VxDrawAdvDinPoi& layer) {
    const std::string g = DataBytes("groups.bin"), p = DataBytes("points.bin");
    // A group takes 16 bytes and a point 8, so the counts come from the file sizes. A failed
    // ASSERT leaves this helper but not the test that called it.
    ASSERT_EQ(1, layer.AddSquareFromBinary(U(g), unsigned(g.size() / 16), U(p), unsigned(p.size() / 8)));
  }
  static std::vector<std::pair<uint32_t, uint32_t>> Used(VxDrawAdvDinPoi& layer) {
    const VXMS_ADV_DIN_POI_CODE* codes = nullptr;
    unsigned n = 99;
    // The count starts at a value the call has to replace. The pairs are copied out, so they can
    // be compared whatever the layer does next.
    EXPECT_EQ(1, layer.GetUsedCodes(&codes, n));
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (unsigned i = 0; i < n; ++i) out.emplace_back(codes[i].code, codes[i].changeIndex);
    return out;
  }
  vxtest::TempDir dir;
};

// The change index of a record that has none, also listed for a code without a record.
constexpr uint32_t kNone = 0xFFFFFFFF;

// ---- the record ----

TEST(AdvRecord, TheDailyIntervalHoldsBothEndsMinutesAndNothingAcrossMidnight) {
  struct Case {
    int first, last;
    double t;
    bool in;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // The times lie half a minute inside their minute, because a day fraction such as 10:00 is not
  // exact in a double and could fall into the minute before. The last minute counts whole:
  // 18:00:30 is minute 1080 and inside, 18:01:30 is minute 1081 and outside. With 1200 to 300,
  // 23:00 is past the last minute and 01:00 is before the first, so neither is inside. The
  // interval 0 to 1439 covers the full day, so its two refusals come from the time itself.
  const Case cases[] = {{600, 1080, At(10, 0, 30), true},  {600, 1080, At(18, 0, 30), true},
                        {600, 1080, At(9, 59, 30), false}, {600, 1080, At(18, 1, 30), false},
                        {1200, 300, At(23, 0, 0), false},  {1200, 300, At(1, 0, 0), false},
                        {600, 1080, nan, false},           {600, 1080, inf, false},
                        {0, 1439, -0.5, false},            {0, 1439, 1e300, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    cAdvPoiInfo info;
    info.firstMinute = uint16_t(c.first);
    info.lastMinute = uint16_t(c.last);
    EXPECT_EQ(info.IsInTimeInterval(c.t), c.in);
  }
}

TEST(AdvRecord, ValidityNeedsMinutesExtraAndChangeIndexAndAChangeIndexOfNoneChangesNothing) {
  cAdvPoiInfo info;
  EXPECT_FALSE(info.CheckValid(false));
  info.firstMinute = 0;
  info.lastMinute = 10;
  info.extra = 0;
  // The minutes and the extra value are set by now, so the missing change index alone keeps the
  // record invalid.
  EXPECT_FALSE(info.CheckValid(false));
  // SetChangeIdx also renews the valid flag, so no CheckValid call is needed after it.
  info.SetChangeIdx(5);
  EXPECT_TRUE(info.valid);
  EXPECT_TRUE(info.changed);
  EXPECT_FALSE(info.CheckValid(true)) << "no pictures";
  info.SetChangeIdx(5);
  EXPECT_FALSE(info.changed) << "the same index is no change";
  info.SetChangeIdx(6);
  // The index meaning none is ignored: 6 stays, and so does the changed flag that 6 raised.
  info.SetChangeIdx(0xFFFFFFFF);
  EXPECT_EQ(info.changeIndex, 6u);
  EXPECT_TRUE(info.changed);
  info.Clear();
  // 65535, 255 and kNone are the unset values, which is why minute 0 and extra 0 above count as
  // given.
  EXPECT_EQ(info.firstMinute, 65535);
  EXPECT_EQ(info.extra, 255);
  EXPECT_EQ(info.changeIndex, kNone);
  EXPECT_FALSE(info.valid);
}

TEST(AdvRecord, APictureIsFoundByItsIndexOrElseThreeTwoOneZero) {
  cAdvPoiInfo info;
  auto named = [](const char16_t* name) {
    BMP* b = CreateBmp();
    internal_setBmpName(b, name);
    return b;
  };
  // The record's pointers take over the bitmaps made here, so the test does not free them.
  info.pictures[0].reset(named(u"p0"));
  info.pictures[1].reset(named(u"p1"));
  info.pictures[2].reset(CreateBmp());  // not named: not there
  const vxchar* name = nullptr;
  BMP* bmp = nullptr;
  // Indexes 2 and 3 get no replacement, although 0 and 1 hold named pictures. Index 7, outside the
  // four, starts the search: 3 is null, 2 has no name, so 1 is returned.
  EXPECT_EQ(info.GetBmpByIdx(2, &name, &bmp), 0);
  EXPECT_EQ(info.GetBmpByIdx(3, &name, &bmp), 0);
  ASSERT_EQ(info.GetBmpByIdx(7, &name, &bmp), 1);
  EXPECT_EQ(VXString(name), u"p1");
  EXPECT_EQ(bmp, info.pictures[1].get());
  EXPECT_EQ(info.GetBmpInfo(&name, &bmp), 0);
  // The copy a new map entry is made from carries no pictures.
  info.label = u"L";
  cAdvPoiInfo copy(info);
  EXPECT_EQ(copy.label, u"L");
  EXPECT_EQ(copy.GetBmpByIdx(7, &name, &bmp), 0);
}

// ---- the attribute block ----

TEST(AdvAttributes, TheBlockGivesItsTextsAndWritesBackTheSameBytes) {
  const std::string block = DataBytes("attrs_ok.bin");
  cAdvPoiAttrs attrs;
  ASSERT_EQ(attrs.FromBinary(U(block), unsigned(block.size())), 1);
  unsigned n = 0;
  const VX_ATTRIBUTE* a = attrs.GetAttrs(n);
  ASSERT_EQ(n, 4u);
  EXPECT_EQ(a[0].code, 10);
  EXPECT_EQ(a[0].value.v.l, 42);
  EXPECT_EQ(VXString(a[1].value.v.s), u"+377 93 00 00 00");
  // Text numbers count from 1 and the block holds two texts. A number past them keeps its
  // attribute in the list with a null text, so a reader must test the pointer before using it.
  EXPECT_EQ(a[2].value.v.s, nullptr) << "text 3 of 2";
  EXPECT_EQ(a[3].value.v.s, nullptr) << "text 0: none";
  vx_vector<unsigned char> out;
  attrs.ToBinary(out);
  // Texts past the count come back as 0: the only bytes that differ.
  std::string want = block;
  // Offset 76 is the text number of the third attribute: 12 of header, two attributes of 24 bytes,
  // then 16. SavedInf changes the same byte, moved by the 82 bytes that precede the block in the
  // record.
  want[12 + 2 * 24 + 16] = 0;
  EXPECT_EQ(std::string(out.begin(), out.end()), want);
}

TEST(AdvAttributes, BlocksThatDoNotAddUpAreRefusedAndLeaveTheListEmpty) {
  for (const char* name : {"attrs_version.bin", "attrs_body_long.bin", "attrs_body_short.bin", "attrs_text_past.bin",
                           "attrs_trailing.bin", "attrs_records_past.bin"}) {
    SCOPED_TRACE(name);
    const std::string good = DataBytes("attrs_ok.bin"), bad = DataBytes(name);
    cAdvPoiAttrs attrs;
    // A good block is read first, so the empty list afterwards shows that a refusal also drops the
    // attributes held before.
    ASSERT_EQ(attrs.FromBinary(U(good), unsigned(good.size())), 1);
    EXPECT_EQ(attrs.FromBinary(U(bad), unsigned(bad.size())), 0);
    unsigned n = 7;
    EXPECT_EQ(attrs.GetAttrs(n), nullptr);
    EXPECT_EQ(n, 0u);
  }
  // A body size that wraps 32 bits when the header is added.
  vxtest::Bytes wrap = {2, 0, 2, 0, 0, 0, 0, 0};
  // The added and subtracted 12 cancel out, leaving a body size of 0xFFFFFFF4. With the 12 bytes
  // of header that makes 0x100000000, which is 0 in 32 bits, so a size check done in 32 bits would
  // take the block as small enough.
  vxtest::PutU32(wrap, 0xFFFFFFF4u + 12u - 12u);
  cAdvPoiAttrs attrs;
  EXPECT_EQ(attrs.FromBinary(wrap.data(), 12), 0);
  EXPECT_EQ(attrs.FromBinary(nullptr, 0), 0);
}

// ---- the store ----

TEST_F(Cache, UsedCodesListRecordsThenCodesWithoutOneThenChangedOnes) {
  VxDrawAdvDinPoi layer(nullptr, Root().c_str());
  Square(layer);
  using P = std::vector<std::pair<uint32_t, uint32_t>>;
  // Having points is enough for a code to be asked for, and the missing index shows that no record
  // is held.
  EXPECT_EQ(Used(layer), (P{{1001, kNone}, {1002, kNone}}));
  int first = 600, last = 1080, extra = 1;
  layer.SetAdvPoiInfo(1001, 7, u"Bakery", u"T", &first, &last, &extra);
  // Code 1001 now stands twice with index 7, ahead of 1002, so a reader of this list cannot take a
  // code as unique.
  EXPECT_EQ(Used(layer), (P{{1001, 7}, {1001, 7}, {1002, kNone}}));
  // Empty: a null list.
  VxDrawAdvDinPoi empty(nullptr, vxtest::Wide(dir.str() + "/other/").c_str());
  // Both outputs start with values the call must overwrite. The other root keeps this layer from
  // reading the lastcodes.inf that the first one saved.
  const VXMS_ADV_DIN_POI_CODE* codes = reinterpret_cast<const VXMS_ADV_DIN_POI_CODE*>(1);
  unsigned n = 5;
  empty.GetUsedCodes(&codes, n);
  EXPECT_EQ(codes, nullptr);
  EXPECT_EQ(n, 0u);
}

TEST_F(Cache, SquareGroupsOfOneCodeAndKeyShareTheirListAndLastCodesFollowInAscendingOrder) {
  VxDrawAdvDinPoi layer(nullptr, Root().c_str());
  Square(layer);
  const DinPoiMap points = layer.Points();
  ASSERT_EQ(points.size(), 2u);
  ASSERT_EQ(points.at(1001).at(5).size(), 3u);
  EXPECT_NEAR(points.at(1001).at(5)[2].lat, 43.734995127, 1e-9);
  EXPECT_NEAR(points.at(1002).at(9)[0].lon, 7.426500320, 1e-9);
  EXPECT_EQ(layer.PointCount(), 4u);
  vxtest::Bytes want;
  // The file is a count followed by the codes, four bytes each: 2, 1001, 1002.
  for (uint32_t v : {2u, 1001u, 1002u}) vxtest::PutU32(want, v);
  EXPECT_EQ(ReadBytes(Folder() + "lastcodes.inf"), std::string(want.begin(), want.end()));
  // The same codes again: the file is left as it is.
  fs::remove(Folder() + "lastcodes.inf");
  // With the file removed, a save would bring it back. It stays away because the codes have not
  // changed, so the layer does not notice that its file is gone.
  Square(layer);
  EXPECT_FALSE(fs::exists(Folder() + "lastcodes.inf"));
  // An empty block empties the points and keeps the file.
  WriteBytes(Folder() + "lastcodes.inf", "keep");
  // The text "keep" is no code list, so a rewrite of the file would show. Keeping the file on an
  // empty block leaves the last codes there for the next start.
  EXPECT_EQ(1, layer.AddSquareFromBinary(nullptr, 0, nullptr, 0));
  EXPECT_TRUE(layer.Points().empty());
  EXPECT_EQ(ReadBytes(Folder() + "lastcodes.inf"), "keep");
}

TEST_F(Cache, GroupsAskingForMorePointsThanGivenReadOnlyThePointsThere) {
  VxDrawAdvDinPoi layer(nullptr, Root().c_str());
  const std::string g = DataBytes("groups.bin"), p = DataBytes("points.bin");
  // Three groups ask for more than the two points given. The block is accepted, and the groups are
  // filled from what is left instead of reading past the array.
  ASSERT_EQ(1, layer.AddSquareFromBinary(U(g), 3, U(p), 2));
  EXPECT_EQ(layer.PointCount(), 2u);
  EXPECT_EQ(layer.Points().at(1002).at(9).size(), 1u);
  EXPECT_EQ(layer.Points().at(1001).at(5).size(), 1u) << "the second group gets the one point left";
}

TEST_F(Cache, TheListFormTakesSixteenBytesAPointOnly) {
  VxDrawAdvDinPoi layer(nullptr, Root().c_str());
  vxtest::Bytes one;
  vxtest::PutDouble(one, 43.74);
  vxtest::PutDouble(one, 7.42);
  ASSERT_EQ(1, layer.AddFromBinary(1003, one.data(), 1, 16, false));
  // The buffer grows to 32 bytes so that the largest size tried is really there and a wrong
  // acceptance would not read outside it.
  one.resize(32, 0);
  for (unsigned size : {15u, 17u, 32u}) EXPECT_EQ(0, layer.AddFromBinary(1003, one.data(), 1, size, false)) << size;
  EXPECT_EQ(layer.PointCount(), 1u);
  // Points added in this form carry no key and are filed under 0xFFFFFFFF. The refused calls added
  // nothing to the first point.
  EXPECT_EQ(layer.Points().at(1003).at(0xFFFFFFFF).size(), 1u);
}

TEST_F(Cache, ARecordSavedIsTheWritersRecordByteForByte) {
  VxDrawAdvDinPoi layer(nullptr, Root().c_str());
  Serve(layer);
  // The file is compared after the last step of Serve, when the attributes have joined the texts.
  EXPECT_EQ(ReadBytes(Folder() + "1001.inf"), SavedInf());
  for (int i = 0; i < 4; ++i) {
    const std::string n = std::to_string(i);
    // Pictures and masks are stored as the bytes received, not encoded again from the decoded
    // bitmap, so they can be compared with the source files.
    EXPECT_EQ(ReadBytes(Folder() + "1001" + kSuffix[i] + ".bmp"), DataBytes(("pic_" + n + ".bmp").c_str()));
    EXPECT_EQ(ReadBytes(Folder() + "1001_mask" + kSuffix[i] + ".bmp"), DataBytes(("mask_" + n + ".bmp").c_str()));
  }
  const std::string info = DataBytes("info.bmp");
  layer.SetBmpInfo(1001, U(info), unsigned(info.size()));
  EXPECT_EQ(ReadBytes(Folder() + "1001_info.bmp"), info);
  const vxchar* name = nullptr;
  BMP* bmp = nullptr;
  ASSERT_EQ(layer.GetAdvPoiInfo(1001)->GetBmpByIdx(2, &name, &bmp), 1);
  // A bitmap's name is the full path of its cached file, and the lookup depends on that name being
  // set.
  EXPECT_EQ(VXString(name), vxtest::Wide(Folder() + "1001_2.bmp"));
  EXPECT_EQ(bmp->width, 20);
  EXPECT_EQ(bmp->transparency, BMP_ALPHA_MASK);
}

TEST_F(Cache, ARestartedLayerHasTheLastCodesRecordsBeforeTheServerSpeaks) {
  {
    VxDrawAdvDinPoi first(nullptr, Root().c_str());
    Square(first);
    Serve(first);
  }
  // The first layer is gone at the closing brace, so what this one knows comes from the disk. Its
  // constructor reads lastcodes.inf and loads the records found for those codes. Square above is
  // what wrote that list.
  VxDrawAdvDinPoi again(nullptr, Root().c_str());
  EXPECT_EQ(again.LastCodes(), (vx_vector<uint32_t>{1001, 1002}));
  cAdvPoiInfo* info = again.GetAdvPoiInfo(1001);
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(info->valid);
  // A loaded record keeps its change index but does not count as changed, since nothing new came
  // from the server.
  EXPECT_FALSE(info->changed);
  EXPECT_EQ(info->label, u"Bakery");
  EXPECT_EQ(info->title, u"Boulangerie du Port");
  EXPECT_EQ(info->firstMinute, 600);
  EXPECT_EQ(info->lastMinute, 1080);
  EXPECT_EQ(info->changeIndex, 7u);
  unsigned n = 0;
  EXPECT_EQ(VXString(info->attrs.GetAttrs(n)[1].value.v.s), u"+377 93 00 00 00");
  EXPECT_EQ(again.GetAdvPoiInfo(1002), nullptr) << "never sent: nothing cached";
}

TEST_F(Cache, InfVariantsThatAreNotTheCodesWholeRecordDropIt) {
  const std::string good = DataBytes("inf_1001.bin");
  // Overwrites bytes from an offset in a copy of the good record, leaving its length alone. Byte 0
  // is the version, 4 the low byte of the code (0xE9 becomes 0xEA, making 1002), 17 the bytes per
  // character, 18 and 20 the unit counts of label and title.
  auto with = [&](size_t at, std::initializer_list<unsigned char> bytes) {
    std::string s = good;
    for (unsigned char b : bytes) s[at++] = char(b);
    return s;
  };
  struct Case {
    const char* what;
    std::string inf;
    int skipPicture;
    int loaded;
  };
  // The whole record comes first to show that the files load when nothing is altered. A count of 0
  // is refused because even an empty text has its closing zero. The title cut keeps 10 of the
  // title's 40 bytes, after 28 of header and 14 of label.
  const Case cases[] = {{"whole", good, -1, 1},
                        {"version 2", with(0, {2}), -1, 0},
                        {"another code", with(4, {0xEA}), -1, 0},
                        {"3 bytes a character", with(17, {3}), -1, 0},
                        {"label of 0 units", with(18, {0, 0}), -1, 0},
                        {"title of 0 units", with(20, {0, 0}), -1, 0},
                        {"cut in the title", good.substr(0, 28 + 14 + 10), -1, 0},
                        {"cut in the attributes", good.substr(0, good.size() - 1), -1, 0},
                        {"no _2 picture", good, 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Folder());
    PlaceCached(c.inf, c.skipPicture);
    VxDrawAdvDinPoi layer(nullptr, Root().c_str());
    // Without a lastcodes.inf the constructor has no code to load, so the record is asked for
    // here. A refused record must also leave no entry behind, as the next check shows.
    EXPECT_EQ(layer.LoadPoiToCache(1001), c.loaded);
    EXPECT_EQ(layer.GetAdvPoiInfo(1001) != nullptr, c.loaded == 1);
  }
}

TEST_F(Cache, AnEmptyLabelIsOneUnitAndALongServerTextIsCutToFitItsCount) {
  VxDrawAdvDinPoi layer(nullptr, Root().c_str());
  std::u16string longText(70000, u'x');
  // The count has 16 bits and includes the closing zero, so at most 65534 units of text fit. A
  // plain cut there would keep the unit at 65533 and lose its partner at 65534. The whole pair is
  // dropped instead, leaving 65533 units and a count of 65534.
  longText[65533] = char16_t(0xD83D);  // a pair across the cut stays whole
  longText[65534] = char16_t(0xDE00);
  int first = 0, last = 1439, extra = 0;
  layer.SetAdvPoiInfo(1001, 1, u"", longText.c_str(), &first, &last, &extra);
  const std::string inf = ReadBytes(Folder() + "1001.inf");
  ASSERT_GE(inf.size(), 28u);
  EXPECT_EQ(uint8_t(inf[18]) | uint8_t(inf[19]) << 8, 1);
  EXPECT_EQ(uint8_t(inf[20]) | uint8_t(inf[21]) << 8, 65534);
  // The record cannot be loaded back without its pictures, and none were sent to this layer, so
  // they are put in place by hand.
  for (int i = 0; i < 4; ++i) {
    fs::copy_file(Data(("pic_" + std::to_string(i) + ".bmp").c_str()), Folder() + "1001" + kSuffix[i] + ".bmp");
    fs::copy_file(Data(("mask_" + std::to_string(i) + ".bmp").c_str()), Folder() + "1001_mask" + kSuffix[i] + ".bmp");
  }
  VxDrawAdvDinPoi again(nullptr, Root().c_str());
  ASSERT_EQ(again.LoadPoiToCache(1001), 1);
  EXPECT_TRUE(again.GetAdvPoiInfo(1001)->label.empty());
  EXPECT_EQ(again.GetAdvPoiInfo(1001)->title.size(), 65533u);
}

TEST_F(Cache, ARefusedAttributeBlockIsNotCachedAndTheRecordKeepsNone) {
  VxDrawAdvDinPoi layer(nullptr, Root().c_str());
  int first = 0, last = 1439, extra = 0;
  layer.SetAdvPoiInfo(1001, 1, u"L", u"T", &first, &last, &extra);
  const std::string before = ReadBytes(Folder() + "1001.inf");
  const std::string bad = DataBytes("attrs_trailing.bin");
  layer.SetAttrs(1001, U(bad), unsigned(bad.size()));
  unsigned n = 3;
  EXPECT_EQ(layer.GetAdvPoiInfo(1001)->attrs.GetAttrs(n), nullptr);
  // The texts cached earlier stay as they were, so a refused block costs the record its attributes
  // but not its file.
  EXPECT_EQ(ReadBytes(Folder() + "1001.inf"), before);
}

TEST_F(Cache, LastCodesCountingMoreThanTheFileHoldsLoadOnlyTheCodesThere) {
  fs::create_directories(Folder());
  vxtest::Bytes file;
  // The count says 5 but two codes follow. The reader stops at the end of the file, and the count
  // does not make it refuse the list.
  for (uint32_t v : {5u, 1001u, 1002u}) vxtest::PutU32(file, v);
  WriteBytes(Folder() + "lastcodes.inf", std::string(file.begin(), file.end()));
  VxDrawAdvDinPoi layer(nullptr, Root().c_str());
  EXPECT_EQ(layer.LastCodes(), (vx_vector<uint32_t>{1001, 1002}));
  // Codes are known but no record is cached for them, so nothing is loaded and the result is 0.
  EXPECT_EQ(layer.LoadLastPoi(), 0);
}

TEST_F(Cache, APathTooLongForABitmapsNameLeavesThePictureUnnamed) {
  const std::string deep = dir.str() + "/" + std::string(120, 'd') + "/";
  VxDrawAdvDinPoi layer(nullptr, vxtest::Wide(deep).c_str());
  const std::string pic = DataBytes("pic_0.bmp");
  // The layer makes the missing folders itself. The picture is saved and kept in the record, but
  // its path does not fit the name, so a lookup by index passes it over until the path is shorter.
  layer.SetAdvPoiInfo(1001, 0, U(pic), unsigned(pic.size()), nullptr, 0);
  EXPECT_TRUE(fs::exists(deep + "AdvPoiCache/1001_1.bmp"));
  EXPECT_EQ(layer.GetAdvPoiInfo(1001)->GetBmpByIdx(0, nullptr, nullptr), 0);
  ASSERT_NE(layer.GetAdvPoiInfo(1001)->pictures[0], nullptr);
}

TEST_F(Cache, UndecodablePictureBytesGiveAnEmptyBitmap) {
  VxDrawAdvDinPoi layer(nullptr, Root().c_str());
  const std::string junk = "BMnot a picture";
  layer.SetAdvPoiInfo(1001, 1, U(junk), unsigned(junk.size()), nullptr, 0);
  // The slot holds a bitmap of width 0, not null, so a test of the pointer alone does not tell
  // whether a picture was decoded.
  BMP* b = layer.GetAdvPoiInfo(1001)->pictures[1].get();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->width, 0);
}

// ---- failures ----

TEST_F(Cache, AllocationFailuresWhileSavingAndLoadingEndHonestly) {
  const std::string want = SavedInf();
  // The texts are saved before the attributes arrive.
  std::string textsOnly = want.substr(0, 28 + 2 * 7 + 2 * 20);
  // Header bytes 22 to 27 are zero as long as the record has no attributes, and the file then ends
  // after the title at 82 bytes.
  for (int i = 22; i < 28; ++i) textsOnly[i] = 0;
  std::unique_ptr<VxDrawAdvDinPoi> layer;
  vxtest::AllocSweep(
      [&] {
        // The layer goes before its folder is removed, and the next one starts on a fresh folder,
        // so a run cannot inherit files from the run before. The text "old" is not a record, which
        // makes an untouched file easy to recognise.
        layer.reset();
        fs::remove_all(Folder());
        PlaceCached(std::string("old"));
        layer.reset(new VxDrawAdvDinPoi(nullptr, Root().c_str()));
      },
      [&] {
        int first = 600, last = 1080, extra = 1;
        layer->SetAdvPoiInfo(1001, 7, u"Bakery", u"Boulangerie du Port", &first, &last, &extra);
        const std::string attrs = DataBytes("attrs_ok.bin");
        layer->SetAttrs(1001, U(attrs), unsigned(attrs.size()));
      },
      [&](const vxtest::SweepRun& run) {
        EXPECT_FALSE(run.threw_bad_alloc) << run.n;
        const std::string now = ReadBytes(Folder() + "1001.inf");
        // A failed allocation may cost a save, but the file has to be one of three whole states:
        // untouched, with texts alone, or complete.
        EXPECT_TRUE(now == "old" || now == textsOnly || now == want) << run.n;
      });
  layer.reset();
  fs::remove_all(Folder());
  PlaceCached(want);
  vxtest::Bytes last;
  for (uint32_t v : {1u, 1001u}) vxtest::PutU32(last, v);
  WriteBytes(Folder() + "lastcodes.inf", std::string(last.begin(), last.end()));
  vxtest::AllocSweep([&] { layer.reset(); }, [&] { layer.reset(new VxDrawAdvDinPoi(nullptr, Root().c_str())); },
                     [&](const vxtest::SweepRun& run) {
                       // The setup step cleared the pointer and the failed construction did not
                       // set it, so it is null here and must not be used.
                       if (run.threw_bad_alloc) return;  // the layer itself was not made
                       cAdvPoiInfo* info = layer->GetAdvPoiInfo(1001);
                       // A record may be missing after a failed load, but one that is present has
                       // to be complete.
                       if (info) EXPECT_TRUE(info->valid) << run.n;
                     });
  // The layer left by the sweep must have the record, which shows that loading works once
  // allocations succeed.
  ASSERT_NE(layer->GetAdvPoiInfo(1001), nullptr);
}

TEST_F(Cache, ARecordSaveKilledAtAnyStepLeavesTheOldRecordOrTheNewOne) {
  for (VxDurableStep step : vxtest::kSaveSteps) {
    SCOPED_TRACE(int(step));
    fs::remove_all(Folder());
    {
      VxDrawAdvDinPoi old(nullptr, Root().c_str());
      // Square writes lastcodes.inf. Without it the layers built later would not load 1001 by
      // themselves.
      Square(old);
      Serve(old, u"Old");
    }
    vxtest::RunKilledAt(step, [&] {
      VxDrawAdvDinPoi layer(nullptr, Root().c_str());
      // This layer has loaded the old record, and now gets a new label and index with neither
      // title nor interval.
      layer.SetAdvPoiInfo(1001, 8, u"New", nullptr, nullptr, nullptr, nullptr);
    });
    VxDrawAdvDinPoi after(nullptr, Root().c_str());
    cAdvPoiInfo* info = after.GetAdvPoiInfo(1001);
    ASSERT_NE(info, nullptr);
    // Up to and including the rename step the old file is still in place, and after it the new one
    // is. The comparison needs the steps of VxDurableStep to be declared in the order they happen.
    EXPECT_EQ(info->label, step <= VxDurableStep::Rename ? u"Old" : u"New");
  }
}

TEST_F(Cache, APictureSaveKilledAtAnyStepLeavesAWholePicture) {
  // The new bytes are the picture of index 3, sent below as index 2, so both versions decode and
  // still differ.
  const std::string old2 = DataBytes("pic_2.bmp"), new2 = DataBytes("pic_3.bmp");
  for (VxDurableStep step : vxtest::kSaveSteps) {
    SCOPED_TRACE(int(step));
    fs::remove_all(Folder());
    {
      VxDrawAdvDinPoi old(nullptr, Root().c_str());
      Square(old);
      Serve(old);
    }
    vxtest::RunKilledAt(step, [&] {
      VxDrawAdvDinPoi layer(nullptr, Root().c_str());
      layer.SetAdvPoiInfo(1001, 2, U(new2), unsigned(new2.size()), nullptr, 0);
    });
    EXPECT_EQ(ReadBytes(Folder() + "1001_2.bmp"), step <= VxDurableStep::Rename ? old2 : new2);
    VxDrawAdvDinPoi after(nullptr, Root().c_str());
    ASSERT_NE(after.GetAdvPoiInfo(1001), nullptr);
    // The pictures belong to the record when it is loaded, so a half written one would cost the
    // code its whole record.
    EXPECT_TRUE(after.GetAdvPoiInfo(1001)->valid);
  }
}

TEST_F(Cache, ALastCodesSaveKilledAtAnyStepLeavesTheOldListOrTheNew) {
  for (VxDurableStep step : vxtest::kSaveSteps) {
    SCOPED_TRACE(int(step));
    fs::remove_all(Folder());
    {
      VxDrawAdvDinPoi old(nullptr, Root().c_str());
      Square(old);
    }
    vxtest::RunKilledAt(step, [&] {
      VxDrawAdvDinPoi layer(nullptr, Root().c_str());
      vxtest::Bytes one;
      vxtest::PutDouble(one, 43.74);
      vxtest::PutDouble(one, 7.42);
      // The new layer knows the last codes but holds no points yet, so this single point makes
      // 1005 the whole list. It replaces 1001 and 1002 and does not join them.
      layer.AddFromBinary(1005, one.data(), 1, 16, false);
    });
    VxDrawAdvDinPoi after(nullptr, Root().c_str());
    const vx_vector<uint32_t> old{1001, 1002}, fresh{1005};
    EXPECT_EQ(after.LastCodes(), step <= VxDurableStep::Rename ? old : fresh);
  }
}

}  // namespace
