// Way types, markers and the extra items' compact forms, as their tables give them.
#include "routing/index/way_types.h"

#include <gtest/gtest.h>

#include <cstring>

#include "routing/index/extra_items.h"

namespace {

// The rows are indexed by way type. The last two are no codes of their own: they hold what codes
// beyond the table answer.
TEST(WayTypes, TableOfEveryCode) {
  struct Row {
    int standard, average, priority;
    bool twoWay, divided;
  };
  const Row rows[] = {{60, 30, 0, false, false},  {60, 60, 12, true, true},   {60, 60, 11, false, true},
                      {60, 40, 11, false, false}, {40, 40, 9, false, false},  {5, 5, 8, false, false},
                      {30, 20, 5, false, false},  {7, 7, 4, false, false},    {7, 7, 3, false, false},
                      {90, 100, 14, false, true}, {90, 90, 12, false, true},  {90, 80, 10, false, false},
                      {60, 40, 7, false, false},  {60, 30, 6, false, false},  {5, 5, 2, false, false},
                      {0, 60, 1, false, false},   {110, 110, 15, true, true}, {90, 70, 10, false, false},
                      {80, 100, 13, true, true},  {60, 60, 0, false, false},  {60, 60, 0, false, false}};
  for (unsigned code = 0; code < sizeof rows / sizeof rows[0]; ++code) {
    // Rows 0 to 18 ask for their own number, row 19 for the first code past the table and row 20
    // for 31. Both expect 60, 60 and priority 0, which differs from code 0 with its average of 30.
    const unsigned asked = code < 19 ? code : code == 19 ? 19 : 31;
    EXPECT_EQ(WayType2StandardSpeedKmhRestriction(asked), rows[code].standard) << asked;
    EXPECT_EQ(WayType2AverageSpeedKmh(asked), rows[code].average) << asked;
    EXPECT_EQ(WayType2Priority(asked), rows[code].priority) << asked;
    EXPECT_EQ(IsTwoWay(asked), rows[code].twoWay) << asked;
    // Marker 0 is not a divided one, so the answer comes from the way type alone.
    EXPECT_EQ(IsOneWayDivided(0, asked), rows[code].divided) << asked;
  }
}

TEST(Markers, NamesAndNarrowing) {
  // The name does not lead back to one marker: "exit" stands at both 3 and 21. The null entries
  // are codes without a name.
  const char* names[29] = {nullptr,        "circle",       "sideway",  "exit",       "uturn",
                           "bridge",       "tunnel",       "ferry",    "separator",  "twoway",
                           "under-bridge", "viaduct",      "under-viaduct", "minor-way", "railway-cross",
                           "ford",         "fuel-station", nullptr,    nullptr,      nullptr,
                           nullptr,        "exit",         "parking",  "near-parking", "embankment",
                           "embankment-under-bridge", nullptr, "magistral", "yard"};
  for (unsigned m = 0; m < 29; ++m) {
    const char* got = jRgNdxCacheMarkerType::to_str(m);
    if (!names[m]) {
      EXPECT_EQ(got, nullptr) << m;
    } else {
      EXPECT_STREQ(got, names[m]) << m;
    }
  }
  // 29 is the first code past the names, and it has to give null rather than read beyond them.
  EXPECT_EQ(jRgNdxCacheMarkerType::to_str(29), nullptr);
  EXPECT_EQ(jRgNdxCacheMarkerType::to_str(255), nullptr);
  // The under-forms fall back to the structure itself: 12 to viaduct 11, 10 to bridge 5. 25 also
  // becomes a bridge and not embankment 24, so the embankment question has to be asked before
  // narrowing. The other markers pass through unchanged.
  const unsigned narrowed[][2] = {{12, 11}, {10, 5}, {25, 5}, {11, 11}, {5, 5}, {24, 24}, {0, 0}, {28, 28}};
  for (const auto& n : narrowed) EXPECT_EQ(narrow_marker(n[0]), n[1]) << n[0];
  EXPECT_STREQ(jRgNdxCacheMarkerType::to_str(narrow_marker(25)), "bridge");
  for (unsigned m = 0; m < 32; ++m) EXPECT_EQ(is_embankment(m), m == 24 || m == 25) << m;
}

// Running to 39 takes in codes past the last named marker, 28, which must not count as divided.
TEST(Markers, OneWayPredicates) {
  const unsigned dividedMarkers[] = {3, 5, 6, 7, 9, 10, 11, 12, 14, 21, 24, 25};
  for (unsigned m = 0; m < 40; ++m) {
    bool divided = false;
    for (unsigned d : dividedMarkers) divided |= d == m;
    EXPECT_EQ(IsOneWayDivided(m, 0), divided) << m;
    EXPECT_TRUE(IsOneWayDivided(m, 9)) << "a divided way type decides first, " << m;
    // Way type 16 is itself divided, so no marker can bring the announcement back.
    EXPECT_FALSE(DoSayOneWay(m, 16)) << m;
    // Besides the divided markers, circle 1, fuel-station 16 and parking 22 keep quiet, although
    // they do not count as divided.
    EXPECT_EQ(DoSayOneWay(m, 0), !divided && m != 1 && m != 16 && m != 22) << m;
  }
}

// ---- extra items ----

TEST(ExtraItems, SizesByKind) {
  // Kinds 10 and 11 lie past the last one with a size and answer 0.
  const unsigned sizes[] = {1, 1, 2, 4, 3, 8, 2, 2, 3, 4, 0, 0};
  for (unsigned k = 0; k < 12; ++k) EXPECT_EQ(jRgNdxCacheExtraInfoType::Size(k), sizes[k]) << k;
}

// Byte 0 holds a in bits 0-2, b in bits 3-5 and two flags in bits 6-7. The compact byte is (3a +
// b) mod 8, with the flags moved to bits 3-4 and the top three bits of byte 1 kept in place. For
// 0xC1 that is 3 + 0x18 = 0x1B.
TEST(ExtraItems, LaneInfoCheckAndCompactByte) {
  struct Case {
    uint8_t b0, b1;
    // Two separate questions: a lane can be valid and still have no compact form, such as a 2 with
    // b 2.
    bool valid, compact;
    uint8_t tiny;
  };
  const Case cases[] = {
      {0x00, 0x00, true, true, 0x00},
      {0x09, 0x00, true, true, 0x04},              // a 1, b 1: 3 + 1
      {0x03, 0x00, true, true, 0x01},              // a 3: 9 mod 8
      {0x18, 0x00, true, true, 0x03},              // b 3
      {0x12, 0x00, true, false, 0},                // a 2, b 2: above 3
      {0xC1, 0x00, true, true, 0x1B},              // a 1 with both flags
      {0xC0, 0x01, false, false, 0},               // flags with byte 1 bit 0
      {0x40, 0x01, false, false, 0},
      {0x01, 0xE4, true, true, 0xE3},              // byte 1 bits 5-7 carried, bit 2 allowed
      {0x01, 0x02, true, false, 0},                // byte 1 bit 1
      {0x01, 0x08, true, false, 0},                // byte 1 bit 3
      {0x01, 0x10, true, false, 0},                // byte 1 bit 4
  };
  for (const Case& c : cases) {
    jRgNdxCacheExtraOneLaneInfo lane;
    lane.b0 = c.b0;
    lane.b1 = c.b1;
    EXPECT_EQ(RgNdxCacheExtraCheckLaneInfo(lane), c.valid) << int(c.b0) << "," << int(c.b1);
    // No row expects 0x55, so a call that reports success without writing the byte is noticed.
    uint8_t tiny = 0x55;
    EXPECT_EQ(RgNdxCacheExtraLaneInfo2Tiny(lane, tiny), c.compact) << int(c.b0) << "," << int(c.b1);
    if (c.compact) {
      EXPECT_EQ(tiny, c.tiny) << int(c.b0) << "," << int(c.b1);
    }
  }
}

// The compact form is a day code, the start in quarter hours and the end in half hours: 60-120
// gives 60 / 15 = 4 and 120 / 30 = 4. Day bits 3-7 give code 2, bits 1-2 give code 4, and all
// seven give 6. 0x0E takes in just one of the five upper days, so it has no code.
TEST(ExtraItems, TimeRestrictionCheckAndCompactForm) {
  struct Case {
    uint32_t value;
    uint8_t days;
    uint16_t start, end;
    // The validity check and the packing do not rely on each other: a start equal to the end is
    // invalid and still packs, so a caller needs both answers.
    bool valid, compact;
    uint8_t tiny[3];
  };
  const Case cases[] = {
      {0, 0xFE, 60, 120, true, true, {0x06, 4, 4}},   // every day, 60-120: 3 bytes
      {0, 0xFF, 60, 120, true, true, {0x07, 4, 4}},   // the flag bit goes along
      {0, 0xFE, 61, 120, true, false, {}},            // start not a multiple of 15
      {0, 0xFE, 60, 135, true, false, {}},            // end not a multiple of 30
      {0, 0xF8, 0, 1440, true, true, {0x02, 0, 48}},
      {0, 0x06, 1425, 1440, true, true, {0x04, 95, 48}},
      {0, 0x0E, 60, 120, true, false, {}},            // other days
      {1, 0xFE, 60, 120, true, false, {}},            // a value
      {0, 0xFE, 120, 120, false, true, {0x06, 8, 4}},  // start = end: dropped by the builder
      {0, 0xFE, 1440, 1440, false, true, {0x06, 96, 48}},
      {0, 0xFE, 0, 1441, false, false, {}},
      {0, 0x01, 0, 60, false, false, {}},             // no day
  };
  for (const Case& c : cases) {
    jRgNdxCacheExtraTimeRestr r;
    r.value = c.value;
    r.days = c.days;
    r.start = c.start;
    r.end = c.end;
    EXPECT_EQ(RgNdxCacheExtraCheckTimeRestr(r), c.valid) << c.start << "-" << c.end;
    jRgNdxCacheExtraTimeRestrTiny tiny;
    EXPECT_EQ(RgNdxCacheExtraTimeRestr2Tiny(r, tiny), c.compact) << c.start << "-" << c.end;
    if (c.compact) {
      EXPECT_EQ(std::memcmp(tiny.b, c.tiny, 3), 0) << c.start << "-" << c.end;
    }
  }
  jRgNdxCacheExtraTimeRestr r;
  // Each byte of the value and the times is different, so a swapped or shifted one shows. The
  // value takes three bytes, lowest first, then come the days and the two times, 3 + 1 + 2 + 2 =
  // 8.
  r.value = 0x123456;
  r.days = 0x7E;
  r.start = 0x0102;
  r.end = 0x0304;
  uint8_t b[8];
  RgNdxCacheExtraTimeRestrBytes(r, b);
  const uint8_t expected[8] = {0x56, 0x34, 0x12, 0x7E, 0x02, 0x01, 0x04, 0x03};
  EXPECT_EQ(std::memcmp(b, expected, 8), 0);
}

TEST(ExtraItems, SizeRestrictionCompactWhenThirdByteIsZero) {
  // The third byte is not set here, so the first conversion also relies on a new restriction
  // starting with it at 0.
  jRgNdxCacheExtraSizeRestr r;
  r.b[0] = 40;
  r.b[1] = 25;
  jRgNdxCacheExtraSizeRestrTiny tiny;
  ASSERT_TRUE(RgNdxCacheExtraSizeRestr2Tiny(r, tiny));
  EXPECT_EQ(tiny.b[0], 40);
  EXPECT_EQ(tiny.b[1], 25);
  // Changing this one byte turns the answer round, since the compact form has only two bytes and
  // would lose it.
  r.b[2] = 1;
  EXPECT_FALSE(RgNdxCacheExtraSizeRestr2Tiny(r, tiny));
}

}  // namespace
