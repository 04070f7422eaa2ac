// The text POI layer and its dynamic objects base without drawing: the two
// blocks of the server as hand-made bytes (every refusal keeps the old
// points), the stamps of a square request, the text cut, selection and its
// time on the tick seam, the search radius on a real projection, and the
// user's new objects against incoming ones.
#include "mapview/layers/dynamic/text_poi_layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

#include "foundation/time/tick_clock.h"
#include "platform/text_translator.h"
#include "mapview/navi/square_event_array.h"
#include "projection/map_projection.h"
#include "support/alloc_sweep.h"
#include "support/le_bytes.h"
#include "support/test_clocks.h"

namespace {

using vxtest::Bytes;
using vxtest::PutDouble;
using vxtest::PutU32;

// Exact in a double, because the divisor is a power of two; the comparisons below can therefore
// use the same product as the expected value.
constexpr double kUnit = 180.0 / 16777216.0;
// Monaco, in whole block units.
constexpr int32_t kLat = 4076000, kLon = 691700;

// Writes 12 bytes: the type at offset 1, the record count at offsets 2 and 3 with the low byte
// first, and the square's key at offset 8.
void PutHead(Bytes& b, uint8_t type, uint16_t n, uint32_t key) {
  b.push_back(0xAB);  // not read by the layer
  b.push_back(type);
  b.push_back(static_cast<unsigned char>(n));
  b.push_back(static_cast<unsigned char>(n >> 8));
  PutU32(b, 0xDEADBEEF);  // not read either
  PutU32(b, key);
}

// Writes each UTF-16 unit low byte first and adds no terminator; the reader knows the end only
// from the length word before the text.
void PutUnits(Bytes& b, const std::u16string& text) {
  for (char16_t u : text) {
    b.push_back(static_cast<unsigned char>(u));
    b.push_back(static_cast<unsigned char>(u >> 8));
  }
}

// One square record: 16 bytes of head, then the text's units.
void PutSquareRecord(Bytes& b, int32_t lat, int32_t lon, uint32_t unixSeconds, const std::u16string& text,
                     uint32_t n = 0xFFFFFFFF) {
  PutU32(b, uint32_t(lat));
  PutU32(b, uint32_t(lon));
  PutU32(b, unixSeconds);
  // The default n means the true length. Any other value is written as it is, so a test can claim
  // more text than follows.
  PutU32(b, n == 0xFFFFFFFF ? uint32_t(text.size()) : n);
  PutUnits(b, text);
}

// One type record: three doubles, n and the units.
void PutTypeRecord(Bytes& b, double lat, double lon, double time, const std::u16string& text) {
  // A record takes 28 + 2n bytes: 24 for the doubles, 4 for the length and 2 for each unit.
  PutDouble(b, lat);
  PutDouble(b, lon);
  PutDouble(b, time);
  PutU32(b, uint32_t(text.size()));
  PutUnits(b, text);
}

// The block opens with the version word 1. Each record lies 0.001 degrees north of the one before,
// and the first is already one step above lat, so the default gives 43.7394, then 43.7404.
Bytes TypeBlock(const std::vector<std::u16string>& texts, double lat = 43.7384) {
  Bytes b;
  PutU32(b, 1);
  double north = lat;
  for (const auto& t : texts) PutTypeRecord(b, north += 0.001, 7.4246, 45000.5, t);
  return b;
}

unsigned Count(const DObjMap& m) {
  unsigned n = 0;
  for (const auto& t : m)
    for (const auto& s : t.second) n += unsigned(s.second.size());
  return n;
}

// A first block the refusals must leave in place: type 1, square 5, "old".
void PutOld(VxDrawDinTextPoi& layer) {
  // Every refusal test starts from this one point, and ExpectOld checks it afterwards. An
  // assertion that fails here ends only the helper.
  Bytes heads, points;
  PutHead(heads, 1, 1, 5);
  PutSquareRecord(points, kLat, kLon, 0, u"old");
  ASSERT_EQ(1, layer.AddSquareFromBinary(heads.data(), 1, points.data(), 1, unsigned(points.size())));
}

// Checks the text, the object count and the frame together, since a refused import must leave the
// three in agreement.
void ExpectOld(VxDrawDinTextPoi& layer) {
  const DObjMap m = layer.Points();
  ASSERT_EQ(1u, Count(m));
  EXPECT_EQ(m.at(1).at(5)[0].text, u"old");
  EXPECT_EQ(1u, layer.ObjectCount());
  EXPECT_DOUBLE_EQ(kLat * kUnit, layer.DataFrame().top);
}

}  // namespace

TEST(TextSquareBlock, RecordsFillThePointBytesExactlyOrTheBlockIsRefused) {
  struct Case {
    const char* what;
    Bytes heads, points;
    unsigned headCount, pointCount, pointBytes;
    int result;
  };
  std::vector<Case> cases;
  {
    // The first record takes 16 + 6 bytes and the second 16 + 0, which makes 38. The two variants
    // below copy this case and change only the size.
    Case c{"texts of 3 and 0 units in 38 bytes", {}, {}, 1, 2, 38, 1};
    PutHead(c.heads, 7, 2, 12);
    PutSquareRecord(c.points, kLat, kLon, 86400, u"abc");
    PutSquareRecord(c.points, kLat + 100, kLon, 86400, u"");
    cases.push_back(c);
    Case longer = c;
    longer.what = "the same records given 40 bytes";
    longer.points.resize(40, 0);
    // Two bytes are left after the last record, and that alone refuses the block.
    longer.pointBytes = 40;
    longer.result = 0;
    cases.push_back(longer);
    Case shorter = c;
    shorter.what = "the second record's head past the bytes";
    // The second head starts at byte 22 and needs to reach byte 38, so a limit of 30 cuts through
    // it.
    shorter.pointBytes = 30;
    shorter.result = 0;
    cases.push_back(shorter);
  }
  {
    Case c{"a length word of 1000 units in a 100-byte block", {}, {}, 1, 1, 100, 0};
    PutHead(c.heads, 7, 1, 12);
    // The claimed text would need 2000 bytes after the 16-byte head, far past the 100 given.
    PutSquareRecord(c.points, kLat, kLon, 0, u"", 1000);
    c.points.resize(100, 'x');
    cases.push_back(c);
  }
  {
    // 16 + 2n would wrap to 16 in 32 bits.
    Case c{"a length word whose bytes wrap 32 bits", {}, {}, 1, 1, 16, 0};
    PutHead(c.heads, 7, 1, 12);
    PutSquareRecord(c.points, kLat, kLon, 0, u"", 0x80000000u);
    cases.push_back(c);
  }
  {
    Case c{"a latitude beyond the pole", {}, {}, 1, 1, 18, 0};
    PutHead(c.heads, 7, 1, 12);
    // The cast drops the fraction of a unit, which moves the value by about a hundred-thousandth
    // of a degree, so it stays beyond 90. The record is well formed otherwise, 16 + 2 bytes, which
    // leaves the latitude as the only reason to refuse.
    PutSquareRecord(c.points, int32_t(91.0 / kUnit), kLon, 0, u"x");
    cases.push_back(c);
  }
  {
    Case c{"a longitude beyond the date line", {}, {}, 1, 1, 18, 0};
    PutHead(c.heads, 7, 1, 12);
    PutSquareRecord(c.points, kLat, int32_t(-181.0 / kUnit), 0, u"x");
    cases.push_back(c);
  }
  {
    // Heads and point count agree on two records, so only walking through the 18 bytes shows that
    // the second is not there.
    Case c{"groups claiming a record the bytes lack", {}, {}, 2, 2, 18, 0};
    PutHead(c.heads, 7, 1, 12);
    PutHead(c.heads, 8, 1, 13);
    PutSquareRecord(c.points, kLat, kLon, 0, u"x");
    cases.push_back(c);
  }
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a fresh layer with the old point, so no result depends on the case before it.
    VxDrawDinTextPoi layer(nullptr);
    PutOld(layer);
    EXPECT_EQ(c.result, layer.AddSquareFromBinary(c.heads.data(), c.headCount, c.points.data(), c.pointCount,
                                                  c.pointBytes));
    if (c.result == 0) {
      ExpectOld(layer);
      continue;
    }
    const DObjMap m = layer.Points();
    // A square block replaces the whole map: type 1 from PutOld is gone and only type 7 remains.
    ASSERT_EQ(1u, m.size());
    const vx_vector<cDObj>& list = m.at(7).at(12);
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ(list[0].text, u"abc");
    EXPECT_EQ(list[1].text, u"");
    EXPECT_DOUBLE_EQ(kLat * kUnit, list[0].lat);
    EXPECT_DOUBLE_EQ(kLon * kUnit, list[0].lon);
    // 86400 seconds are one day, added to 25569, the day number of 1 January 1970.
    EXPECT_DOUBLE_EQ(25570.0, list[0].time);
    EXPECT_FALSE(list[0].hasOwner);
    EXPECT_EQ(2u, layer.ObjectCount());
    EXPECT_DOUBLE_EQ((kLat + 100) * kUnit, layer.DataFrame().top);
    EXPECT_DOUBLE_EQ(kLat * kUnit, layer.DataFrame().bottom);
  }
}

TEST(TextSquareBlock, AnEmptyBlockEmptiesThePoints) {
  VxDrawDinTextPoi layer(nullptr);
  PutOld(layer);
  Bytes heads;
  PutHead(heads, 1, 0, 5);
  // With no records a null point array is accepted. The empty group still counts as a valid block,
  // so this clears the old point instead of refusing.
  EXPECT_EQ(1, layer.AddSquareFromBinary(heads.data(), 1, nullptr, 0, 0));
  EXPECT_EQ(0u, Count(layer.Points()));
  EXPECT_EQ(0u, layer.ObjectCount());
}

// An allocation that fails during the import must give result 0 with the old points intact, and no
// exception may leave the call. The new content therefore has to be complete before the old is
// given up.
TEST(TextSquareBlock, EveryFailedAllocationKeepsTheOldPoints) {
  Bytes heads, points;
  PutHead(heads, 0, 2, 7);
  PutHead(heads, 3, 1, 9);
  for (int i = 0; i < 3; ++i) PutSquareRecord(points, kLat + 10 * i, kLon, 0, u"Road works until May");
  VxDrawDinTextPoi* layer = nullptr;
  int result = -1;
  const vxtest::SweepResult r = vxtest::AllocSweep(
      [&] {
        // Each run starts again from a new layer with the old point. On the first run the pointer
        // is null, and deleting null does nothing.
        delete layer;
        layer = new VxDrawDinTextPoi(nullptr);
        PutOld(*layer);
      },
      [&] { result = layer->AddSquareFromBinary(heads.data(), 2, points.data(), 3, unsigned(points.size())); },
      [&](const vxtest::SweepRun& run) {
        EXPECT_FALSE(run.threw_bad_alloc) << run.n;
        if (run.injected) {
          EXPECT_EQ(0, result) << run.n;
          ExpectOld(*layer);
        } else {
          // In a run without an injected failure the import must succeed, which shows that the
          // refusals came from the allocations and not from the data.
          EXPECT_EQ(1, result);
          EXPECT_EQ(3u, Count(layer->Points()));
        }
      });
  // Guards against a sweep that passes because hardly any allocation was made to fail.
  EXPECT_GT(r.failing_runs, 3u);
  // The setup step deletes only the layer of the previous run, so the last one is left for this
  // line.
  delete layer;
}

TEST(TextTypeBlock, TheVersionWordAndTheExactSizeAreRequired) {
  const Bytes two = TypeBlock({u"ab", u"cde"});  // 4 + 32 + 34 = 70 bytes
  ASSERT_EQ(70u, two.size());
  Bytes version2 = two;
  // The version word is stored low byte first, so changing byte 0 turns 1 into 2.
  version2[0] = 2;
  Bytes nan = TypeBlock({u"ab"});
  const double q = std::numeric_limits<double>::quiet_NaN();
  // Offset 4 skips the version word and lands on the latitude of the first record.
  std::memcpy(nan.data() + 4, &q, 8);
  Bytes wrap;
  PutU32(wrap, 1);
  PutTypeRecord(wrap, 43.7, 7.4, 45000, u"");
  wrap[4 + 24 + 3] = 0x80;  // n = 2^31: 28 + 2n wraps 32 bits to 28
  // The data member is a reference. One case binds it to a temporary block, which lives as long as
  // the array because the array is initialised with braces.
  const struct {
    const char* what;
    const Bytes& data;
    unsigned count, size;
    int result;
  } cases[] = {
      {"two records, exact", two, 2, 70, 1},
      {"one byte short", two, 2, 69, 0},
      {"one byte over", two, 2, 71, 0},
      {"fewer records than the size holds", two, 1, 70, 0},
      {"more records than the size holds", two, 3, 70, 0},
      {"version word 2", version2, 2, 70, 0},
      {"a size below 32", two, 1, 31, 0},
      {"a NaN latitude", nan, 1, 36, 0},
      {"a latitude beyond the pole", TypeBlock({u"ab"}, 95.0), 1, 36, 0},
      {"a length word whose bytes wrap 32 bits", wrap, 1, 32, 0},
      {"no records in more than the version word", two, 0, 8, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    VxDrawDinTextPoi layer(nullptr);
    PutOld(layer);
    // The last argument is false, so the records are appended and the old point stays; that makes
    // 3 objects on success.
    EXPECT_EQ(c.result, layer.AddFromBinary(4, c.data.data(), c.count, c.size, false));
    if (c.result == 0) {
      ExpectOld(layer);
      continue;
    }
    const DObjMap m = layer.Points();
    // A type block names no square, so its points are filed under the key kAnySquare.
    const vx_vector<cDObj>& list = m.at(4).at(VxDrawDinObj::kAnySquare);
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ(list[1].text, u"cde");
    EXPECT_DOUBLE_EQ(45000.5, list[1].time);
    EXPECT_EQ(3u, layer.ObjectCount());
    // The second record is now the northernmost point, above the old one at about 43.7307. The
    // comparison tolerates the small rounding difference between adding 0.001 twice and adding
    // 0.002 once.
    EXPECT_DOUBLE_EQ(43.7384 + 0.002, layer.DataFrame().top);
  }
  VxDrawDinTextPoi layer(nullptr);
  // Count and size look plausible here, so the null pointer is the only reason to refuse.
  EXPECT_EQ(0, layer.AddFromBinary(4, nullptr, 1, 70, false));
}

TEST(TextTypeBlock, EveryFailedAllocationKeepsTheOldPointsAndOwners) {
  const Bytes block = TypeBlock({u"Road works until May", u"Police check", u""});
  VxDrawDinTextPoi* layer = nullptr;
  int result = -1;
  const vxtest::SweepResult r = vxtest::AllocSweep(
      [&] {
        delete layer;
        layer = new VxDrawDinTextPoi(nullptr);
        PutOld(*layer);
        // The position is the same product the import computes, so the owner text finds the old
        // point.
        ASSERT_EQ(1, layer->SetOwner(1, kLat * kUnit, kLon * kUnit, u"owner"));
      },
      [&] { result = layer->AddFromBinary(1, block.data(), 3, unsigned(block.size()), false); },
      [&](const vxtest::SweepRun& run) {
        EXPECT_FALSE(run.threw_bad_alloc) << run.n;
        vx_vector<VxDrawDinObj::TOwner> owners;
        layer->GetOwners(owners);
        // The owner must be there after failed and successful runs alike, so this check stands
        // outside the branch below.
        ASSERT_EQ(1u, owners.size());
        EXPECT_EQ(owners[0].owner, u"owner");
        if (run.injected) {
          EXPECT_EQ(0, result) << run.n;
          ExpectOld(*layer);
        } else {
          EXPECT_EQ(1, result);
          // The block is appended to the same type: the old point under square 5 and three more
          // under kAnySquare.
          EXPECT_EQ(4u, Count(layer->Points()));
        }
      });
  EXPECT_GT(r.failing_runs, 3u);
  delete layer;
}

TEST(TextTypeBlock, ReplaceSetsTheTypeAndExtendAppends) {
  VxDrawDinTextPoi layer(nullptr);
  const Bytes one = TypeBlock({u"first"}), two = TypeBlock({u"a", u"b"});
  ASSERT_EQ(1, layer.AddFromBinary(2, one.data(), 1, unsigned(one.size()), true));
  // Appending adds two to the first one, which gives 3; the later replace drops these and leaves
  // its own 2.
  ASSERT_EQ(1, layer.AddFromBinary(2, two.data(), 2, unsigned(two.size()), false));
  EXPECT_EQ(3u, layer.Points().at(2).at(VxDrawDinObj::kAnySquare).size());
  ASSERT_EQ(1, layer.AddFromBinary(2, two.data(), 2, unsigned(two.size()), true));
  EXPECT_EQ(2u, layer.Points().at(2).at(VxDrawDinObj::kAnySquare).size());
  Bytes empty;
  PutU32(empty, 1);
  ASSERT_EQ(1, layer.AddFromBinary(2, empty.data(), 0, 4, true));
  // Replacing with no records leaves an empty list under the key rather than removing it, or at()
  // would throw.
  EXPECT_EQ(0u, layer.Points().at(2).at(VxDrawDinObj::kAnySquare).size());
  EXPECT_EQ(0u, layer.ObjectCount());
}

// The stamps a square text request carries, as its array's bytes.
TEST(TextStamps, TheUsersSquaresOrTheOneAnySquareStamp) {
  VxDrawDinTextPoi layer(nullptr);
  VxArraySquareEvent empty;
  // With no points of type 0 the layer adds a single stamp whose square word has every bit set.
  layer.GetStamps(empty);
  // The second word is the number of stamps, 1 here and 3 below. Each stamp follows as three words
  // in the order of Append's arguments: type, square and a third value.
  const unsigned char any[] = {12, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
  EXPECT_EQ(std::vector<unsigned char>(any, any + sizeof any),
            std::vector<unsigned char>(empty.Bytes().begin(), empty.Bytes().end()));
  Bytes heads, points;
  PutHead(heads, 0, 1, 12);
  PutHead(heads, 0, 1, 7);
  PutHead(heads, 5, 1, 99);  // another type is no stamp
  for (int i = 0; i < 3; ++i) PutSquareRecord(points, kLat, kLon + i, 0, u"t");
  ASSERT_EQ(1, layer.AddSquareFromBinary(heads.data(), 3, points.data(), 3, unsigned(points.size())));
  VxArraySquareEvent stamps;
  // GetStamps adds to the array, so this entry must still come first.
  stamps.Append(3, 1, 4);  // what the array held before
  layer.GetStamps(stamps);
  // The squares come out as 7, then 12, although the heads named 12 first: they follow the order
  // of the keys, not of arrival. Square 99 belongs to type 5 and is left out.
  const unsigned char want[] = {12, 0, 0, 0, 3, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0,
                                0,  0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 12, 0, 0, 0,
                                0,  0, 0, 0};
  EXPECT_EQ(std::vector<unsigned char>(want, want + sizeof want),
            std::vector<unsigned char>(stamps.Bytes().begin(), stamps.Bytes().end()));
}

TEST(TextCut, PastTheLimitTheFirstUnitsAndThreeDotsNeverHalfAPair) {
  VxDrawDinTextPoi layer(nullptr);
  const std::u16string thirty(30, u'a');
  // U+1F697 (a car) as the pair D83D DE97 in units 30 and 31.
  const std::u16string pair = std::u16string(29, u'b') + u"\xD83D\xDE97" + u"c";
  // The limit is 30 units before the dots, so 31 units turn into 30 plus three dots, which is
  // longer than the input. For the pair a cut at 30 would leave D83D alone, so the cut moves back
  // to 29.
  const struct {
    const char* what;
    std::u16string text;
    std::u16string shown;
  } cases[] = {
      {"30 units whole", thirty, thirty},
      {"31 units cut", thirty + u"z", thirty + u"..."},
      {"a pair across the limit kept out whole", pair, std::u16string(29, u'b') + u"..."},
      {"empty", u"", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cDObj o;
    o.text = c.text.c_str();
    o.time = 45000.25;
    cDrawDObj item;
    layer.AddDrawObjText(o, item);
    EXPECT_EQ(std::u16string(item.text.c_str()), c.shown);
    // Cutting the text leaves the time as it was.
    EXPECT_DOUBLE_EQ(45000.25, item.time);
  }
}

TEST(TextCut, WithTheClockTextFlagTheItemShowsTheLocalClockTime) {
  setenv("TZ", "UTC0", 1);
  // tzset makes the C library read the changed variable, which localtime_r need not do by itself.
  tzset();
  VxDrawDinTextPoi layer(nullptr);
  layer.SetClockText(true);
  cDObj o;
  o.text = u"Road works";
  // The fraction 0.75 of a day is 18 hours.
  o.time = 45000.75;  // 18:00 UTC
  cDrawDObj item;
  layer.AddDrawObjText(o, item);
  EXPECT_EQ(std::u16string(item.text.c_str()), u"18:00");
}

// The line above each text: the age in the pack's unit texts (their defaults
// without a pack, as PrepareDraw takes them), or with the show-age flag
// cleared the local clock time.
TEST(TextFirstLine, TheAgeOrWithTheShowAgeFlagClearedTheClockTime) {
  // The clocks are held still so that an age worked out from now is the same for each case.
  vxtest::FixedClocks clocks(1000, 1735732800);  // 2025-01-01 12:00 UTC
  VxDrawDinTextPoi layer(nullptr);
  VxProjection projection(false);
  VX_VIEW_SETTINGS settings;
  cFrame screen(0, 0, 100, 100);
  // The unit texts are taken during this call, so it has to come before FirstLine.
  layer.PrepareDraw(&projection, &settings, &screen, false);
  // The Unix time is 20089.5 days, which gives the day number 45658.5, that is noon.
  const double now = 1735732800 / 86400.0 + 25569;
  // Values 0 and 2 both give the clock time and 1 gives the age, so the lowest bit decides. The
  // half minute added below does not tip a rounding: 150.5 minutes still show 2 hours and 36 hours
  // still show 1 day.
  const struct {
    int viewTime;
    double ageMinutes;
    std::u16string line;
  } cases[] = {
      {1, 45, u"45 min."},
      {1, 59, u"59 min."},
      {1, 150, u"2 h."},
      {1, 151, u"3 h."},
      {1, 37 * 60, u"2 d."},
      {1, 36 * 60, u"1 d."},
      {0, 45, u"11:14"},  // 11:14:30
      {2, 45, u"11:14"},
  };
  for (const auto& c : cases) {
    layer.SetViewTime(c.viewTime);
    // Half a minute more, so that the day number's rounding keeps to the minute.
    EXPECT_EQ(std::u16string(layer.FirstLine(now - (c.ageMinutes + 0.5) / 1440.0).c_str()), c.line)
        << c.viewTime << " " << c.ageMinutes;
  }
}

namespace {

// A language manager as the GUI registers it: the pack's "@minuts_str" is
// "Min", the other ids are unknown and come back without their "@".
void PackTranslator(vxchar* buffer, unsigned size, const vxchar* text) {
  const std::u16string id(text);
  // An id without a translation loses only its "@", and plain text passes through unchanged.
  // Reading id[0] is valid for an empty string too, as it yields the terminator.
  const std::u16string out = id == u"@minuts_str" ? u"Min" : id[0] == u'@' ? id.substr(1) : id;
  // The size includes the terminator, so at most size - 1 units are copied. copy() writes no
  // terminator, so the next line adds it, at 3 for "Min" in a large enough buffer.
  std::u16string(out, 0, size - 1).copy(buffer, size - 1);
  buffer[std::min<size_t>(out.size(), size - 1)] = 0;
}

}  // namespace

TEST(TextFirstLine, TheUnitTextsComeFromTheLanguagePackOrTheirDefaults) {
  vxtest::FixedClocks clocks(1000, 1735732800);
  VxSetTextTranslator(PackTranslator);
  VxDrawDinTextPoi layer(nullptr);
  VxProjection projection(false);
  VX_VIEW_SETTINGS settings;
  cFrame screen(0, 0, 100, 100);
  layer.PrepareDraw(&projection, &settings, &screen, false);
  // The translator is global, so it is taken out again for the tests that follow. Doing so before
  // FirstLine also shows that the layer keeps the texts it took in PrepareDraw.
  VxSetTextTranslator(nullptr);
  const double now = 1735732800 / 86400.0 + 25569;
  EXPECT_EQ(std::u16string(layer.FirstLine(now - 45.5 / 1440).c_str()), u"45 Min");
  // The hour and day ids came back merely without their "@", and the layer then uses its own
  // defaults. Only the minutes carry the pack's text.
  EXPECT_EQ(std::u16string(layer.FirstLine(now - 150.5 / 1440).c_str()), u"2 h.");
  EXPECT_EQ(std::u16string(layer.FirstLine(now - 3000.5 / 1440).c_str()), u"2 d.");
}

namespace {

// The tick source is a plain function, so its value has to live outside the fixture.
uint32_t g_tick = 1000;
uint32_t TestTick() { return g_tick; }

// Each test gets its own layer with two events of type 3, "near" at 43.7394 and "far" at 43.7404.
// They lie about 111 m apart, so a 50 m search around one cannot reach the other.
class TextSelection : public ::testing::Test {
 protected:
  void SetUp() override {
    vx_set_tick_source(TestTick);
    const Bytes block = TypeBlock({u"near", u"far"});
    ASSERT_EQ(1, layer.AddFromBinary(3, block.data(), 2, unsigned(block.size()), true));
  }
  // The source is global and must be removed again; gtest calls TearDown even when an assertion in
  // SetUp or in the test fails.
  void TearDown() override { vx_set_tick_source(nullptr); }
  VxDrawDinTextPoi layer{nullptr};
};

}  // namespace

TEST_F(TextSelection, ASecondTapOnTheShownEventHidesIt) {
  ASSERT_TRUE(layer.SelectNearest(43.7384 + 0.001, 7.4246, 0.05));
  EXPECT_TRUE(layer.IsSelectionShown());
  EXPECT_EQ(layer.Selection().text, u"near");
  // The tapped point's label flag was toggled.
  EXPECT_EQ(1, layer.Points().at(3).at(VxDrawDinObj::kAnySquare)[0].flag);
  // The call returns true because it found an event, even though the effect is to hide it.
  ASSERT_TRUE(layer.SelectNearest(43.7384 + 0.001, 7.4246, 0.05));
  EXPECT_FALSE(layer.IsSelectionShown());
  // The flag was toggled when the event was shown, and hiding must not toggle it back.
  EXPECT_EQ(1, layer.Points().at(3).at(VxDrawDinObj::kAnySquare)[0].flag) << "nothing else changes";
  // A third tap shows it again; another event replaces it.
  ASSERT_TRUE(layer.SelectNearest(43.7384 + 0.001, 7.4246, 0.05));
  EXPECT_TRUE(layer.IsSelectionShown());
  ASSERT_TRUE(layer.SelectNearest(43.7384 + 0.002, 7.4246, 0.05));
  EXPECT_TRUE(layer.IsSelectionShown());
  EXPECT_EQ(layer.Selection().text, u"far");
  // No event lies within 50 m of this place, so nothing can be selected.
  EXPECT_FALSE(layer.SelectNearest(44.5, 7.4246, 0.05));
}

TEST(TextSearchRadius, TwentyPixelsOrSizeTimesFiveAtTheCurrentScale) {
  VxProjection projection(false);
  const tagPOINT pivot{100, 80};
  projection.SetScreenGeo(&pivot);
  // With 3 pixels to the millimetre, 20 pixels are 6.67 mm, and times 7500 that is 50 m.
  projection.SetScreenResolutionMm(3.0);
  const unsigned scale = 7500;  // 20 px = 6.67 mm = 50 m at 1:7500
  const GEO_POINT centre{43.7384, 7.4246};
  double rotation = 0, pitch = 0;
  projection.SetProjCamera(&scale, &centre, &rotation, &pitch);
  projection.ApplyParams();
  // The expected radii below rest on this conversion, so the test stops here if it does not hold.
  ASSERT_NEAR(projection.ScreenToMeters(20.0), 50.0, 1e-9);
  VxDrawDinTextPoi layer(nullptr);
  const struct {
    double size, km;
  } cases[] = {{4.0, 0.05}, {4.09, 0.05}, {2.0, 0.025}, {0.0, 0.0}};
  for (const auto& c : cases) EXPECT_NEAR(layer.GetSearchRadius(&projection, c.size), c.km, 1e-9) << c.size;
  // The base takes 20 pixels whatever the size.
  EXPECT_NEAR(layer.VxDrawDinObj::GetSearchRadius(&projection, 100.0), 0.05, 1e-9);
  const unsigned wide = 22500;
  // Only the scale is passed this time. Three times the scale makes the same 20 pixels three times
  // as long, 150 m.
  projection.SetProjCamera(&wide, nullptr, nullptr, nullptr);
  projection.ApplyParams();
  ASSERT_NEAR(projection.ScreenToMeters(20.0), 150.0, 1e-9);
  EXPECT_NEAR(layer.VxDrawDinObj::GetSearchRadius(&projection, 0.0), 0.15, 1e-9);
}

TEST(TextNewObjects, ANewObjectNearAnIncomingOneOfItsTypeIsErased) {
  VxDrawDinTextPoi layer(nullptr);
  const double lat = 43.7384, lon = 7.4246;
  layer.AddNewPoi(0, lat, lon, u"mine");
  // About 1.1 km further north and of another type, so the incoming event must leave it alone.
  layer.AddNewPoi(2, lat + 0.01, lon, u"other type");
  EXPECT_EQ(2u, layer.GetCountNewItems());
  // The server's event of type 0 lies 20 m north of the first.
  Bytes heads, points;
  PutHead(heads, 0, 1, 44);
  // The cast to whole units moves the point by little more than a metre, so it stays about 20 m
  // away.
  PutSquareRecord(points, int32_t((lat + 20 * 9e-6) / kUnit), int32_t(lon / kUnit), 0, u"mine");
  ASSERT_EQ(1, layer.AddSquareFromBinary(heads.data(), 1, points.data(), 1, unsigned(points.size())));
  const DObjMap left = layer.NewPoints();
  EXPECT_EQ(1u, layer.GetCountNewItems());
  EXPECT_EQ(1u, left.at(2).at(VxDrawDinObj::kAnySquare).size());
  // Top and bottom are equal because the frame has shrunk to the one object that is left.
  EXPECT_DOUBLE_EQ(lat + 0.01, layer.NewPointsFrame().top);
  EXPECT_DOUBLE_EQ(lat + 0.01, layer.NewPointsFrame().bottom);
  // The count covers both kinds: the server's event and the remaining new object.
  EXPECT_EQ(2u, layer.ObjectCount());
}

TEST(TextNewObjects, ARadiusSearchFindsThemWithTheNewFlagAndTheirText) {
  VxDrawDinTextPoi layer(nullptr);
  const Bytes block = TypeBlock({u"server"});
  ASSERT_EQ(1, layer.AddFromBinary(1, block.data(), 1, unsigned(block.size()), true));
  layer.AddNewPoi(0, 43.7384 + 0.0012, 7.4246, u"placed");
  // The centre lies about 6 m from the placed text and 17 m from the server's, so the placed one
  // must come first.
  ASSERT_TRUE(layer.SearchItems(43.7384 + 0.00115, 7.4246, 0.1));
  ASSERT_EQ(2u, layer.GetCountResults());
  ASSERT_TRUE(layer.StartEnumItems());
  double lat = 0;
  // Both start at a value that no result has here, so a call that left them unset would show.
  unsigned index = 9, type = 9;
  ASSERT_TRUE(layer.GetNextItem(&lat, nullptr, nullptr, nullptr, &index, &type));
  EXPECT_EQ(0u, type);
  // The index from the enumeration is the one GetItemText expects.
  EXPECT_EQ(std::u16string(layer.GetItemText(index)), u"placed");
  ASSERT_TRUE(layer.GetNextItem(&lat, nullptr, nullptr, nullptr, &index, &type));
  EXPECT_EQ(std::u16string(layer.GetItemText(index)), u"server");
  EXPECT_FALSE(layer.GetNextItem(&lat, nullptr, nullptr, nullptr, &index, &type));
  EXPECT_EQ(nullptr, layer.GetItemText(0xFFFFFFFF));
  // Two results have the indexes 0 and 1, so 2 is the first one past the end and must give null.
  EXPECT_EQ(nullptr, layer.GetItemText(2));
  // The frame search never takes type 0, and keeps earlier results.
  layer.ResetSearch();
  cGeoFrame frame(43.75, 7.42, 43.73, 7.43);
  EXPECT_TRUE(layer.SearchItems(frame, 0xFFFFFFFF));
  // Both points lie in the frame, but the placed one has type 0, so only the server's is counted.
  EXPECT_EQ(1u, layer.GetCountResults());
}

// The user's own text is searched at once, before the server's data
// arrives, and no more once new objects are switched off.
TEST(TextNewObjects, APlacedTextIsFoundOnAnEmptyLayerUntilNewObjectsAreOff) {
  VxDrawDinTextPoi layer(nullptr);
  layer.AddNewPoi(0, 43.7384, 7.4246, u"placed");
  EXPECT_EQ(1u, layer.ObjectCount());
  ASSERT_TRUE(layer.SearchItems(43.7384, 7.4246, 0.05));
  EXPECT_EQ(std::u16string(layer.GetItemText(0)), u"placed");
  // Switching off drops the placed object with its frame and its search entry, and blocks later
  // ones, as the ignored text below shows.
  layer.SetViewNewPoi(false);
  EXPECT_EQ(0u, layer.ObjectCount());
  EXPECT_FALSE(layer.NewPointsFrame().is_valid());
  EXPECT_FALSE(layer.SearchItems(43.7384, 7.4246, 0.05));
  layer.AddNewPoi(0, 43.7384, 7.4246, u"ignored");
  EXPECT_EQ(0u, layer.GetCountNewItems());
}
