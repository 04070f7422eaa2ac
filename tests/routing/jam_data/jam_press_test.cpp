// Jam files: the bit-packed columns and packed integers laid out by hand,
// the kind rule, the record order and the list utilities; then every file
// of our writer (each method, width, block split, plain and scrambled with
// keys of 0, 1 and 7 bytes) decoded to the records the writer lists, every
// truncation refused cleanly, and failed allocations.
#include "routing/jam_data/jam_press.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "routing/jam_data/jam_edge_hash.h"
#include "support/alloc_sweep.h"
#include "support/file_bytes.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Bits least significant first, as the columns hold them.
struct Bits {
  Bytes bytes;
  unsigned count = 0;
  // Appends the low `width` bits of v, lowest first. A fresh zero byte opens whenever count
  // reaches a multiple of 8, so bytes.back() exists before it is written and the unused bits of
  // the last byte stay 0. Nothing is aligned between calls: the next field starts at the very next
  // bit.
  void put(uint64_t v, unsigned width) {
    for (unsigned i = 0; i < width; ++i, ++count) {
      if (count % 8 == 0) bytes.push_back(0);
      if ((v >> i) & 1) bytes.back() |= uint8_t(1u << (count % 8));
    }
  }
  // Sign (1 positive), class 0..3 for 2/13/21/32 bits, magnitude.
  void packed(bool positive, unsigned cls, uint32_t magnitude) {
    // With the sign and class in front, a value takes 5, 16, 24 or 35 bits. For example
    // packed(false, 0, 3) emits 0, 0 0, 1 1 and leaves the byte 0x18. The magnitude is cut to its
    // class's width, so the caller must choose a class that is wide enough.
    static const unsigned widths[4] = {2, 13, 21, 32};
    put(positive, 1);
    put(cls, 2);
    put(magnitude, widths[cls]);
  }
};

void putU32(Bytes& b, uint32_t v) {
  // Shifting rather than copying memory puts the low byte first on a host of either byte order:
  // 0x01020304 becomes 04 03 02 01.
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

void putF64(Bytes& b, double v) {
  uint64_t bits;
  // memcpy takes the bit pattern of the double without breaking the aliasing rules; the loop then
  // writes it low byte first like the integers.
  std::memcpy(&bits, &v, 8);
  for (int i = 0; i < 8; ++i) b.push_back(uint8_t(bits >> (8 * i)));
}

void column(Bytes& b, uint8_t method, const Bytes& content) {
  // The size field counts the method byte as well as the content, hence the + 1: three plain
  // values are 12 bytes of content and a size of 13.
  putU32(b, uint32_t(content.size() + 1));
  b.push_back(method);
  b.insert(b.end(), content.begin(), content.end());
}

// Method 0 stores each value as four whole bytes. An empty list still yields a column, of size 1
// with nothing after its method byte.
void plainColumn(Bytes& b, const std::vector<uint32_t>& values) {
  Bytes content;
  for (uint32_t v : values) putU32(content, v);
  column(b, 0, content);
}

// Builds the 25-byte header: tag, kind and version digits in bytes 0 to 4, the two words at 5 and
// 9, the date at 13 and the count at 21. Tests below patch or cut the file at these offsets, so a
// change in the layout here must be carried over to them.
Bytes header5(char kind, uint32_t count, double date = 45000.0) {
  Bytes b = {'J', 'A', uint8_t(kind), '0', '5'};
  putU32(b, 7);
  putU32(b, 9);
  putF64(b, date);
  putU32(b, count);
  return b;
}

// A version-5 file of plain columns, all records in the first block and an
// empty second one.
Bytes plainFile5(const std::vector<JamPress2::c_jam_2>& jams, char kind = 'M') {
  Bytes b = header5(kind, uint32_t(jams.size()));
  std::vector<uint32_t> edge, next, minutes, speed;
  for (const auto& j : jams) {
    edge.push_back(uint32_t(j.edge));
    next.push_back(uint32_t(j.next_edge));
    minutes.push_back(j.minutes);
    speed.push_back(j.speed);
  }
  // The block repeats its own record count ahead of the four columns, which must come in the order
  // edge, next edge, minutes, speed. The header's count has to equal the sum over both blocks.
  putU32(b, uint32_t(jams.size()));
  for (const auto* c : {&edge, &next, &minutes, &speed}) plainColumn(b, *c);
  putU32(b, 0);
  // A block of no records still carries its four columns, each with a size of 1 and a method byte.
  for (int c = 0; c < 4; ++c) plainColumn(b, {});
  return b;
}

JamPress2::c_jam_2 jam(int edge, int next, uint32_t minutes = 0, uint8_t speed = 0) {
  JamPress2::c_jam_2 j;
  j.edge = edge;
  j.next_edge = next;
  j.minutes = minutes;
  j.speed = speed;
  return j;
}

// Copies the records out of the info, so that a test can walk them as a vector; a count of 0 gives
// an empty one.
std::vector<JamPress2::c_jam_2> records(const JamPress2::c_file_info_2& info) {
  return std::vector<JamPress2::c_jam_2>(info.records, info.records + info.count);
}

}  // namespace

// ---- hand-made layouts ----

TEST(JamKindRule, KindXIsRefusedUnlessAKeyOrForce) {
  // A count of 0 needs no blocks after the header, so the kind letter alone decides between
  // success and refusal.
  Bytes file = header5('X', 0);
  JamPress2::c_file_info_2 info;
  EXPECT_FALSE(JamPress2::InflateJams(info, file.data(), file.size()));
  EXPECT_FALSE(JamPress2::InflateJamsHeader(info, file.data(), file.size()));
  EXPECT_TRUE(JamPress2::InflateJams(info, file.data(), file.size(), nullptr, 0)) << "the keyed form forces";
  JamPress::c_file_info old;
  Bytes v3 = {'J', 'A', 'X', '0', '3', 0};
  for (int i = 0; i < 3; ++i) putU32(v3, 0);
  EXPECT_FALSE(JamPress::InflateJams(old, v3.data(), v3.size(), nullptr, 0, false));
  EXPECT_TRUE(JamPress::InflateJams(old, v3.data(), v3.size(), nullptr, 0, true));
  // A key of one byte is enough to let kind X through even though the force flag is false.
  const uint8_t key = 5;
  EXPECT_TRUE(JamPress::InflateJams(old, v3.data(), v3.size(), &key, 1, false));
}

// A = -3 (sign 0, class 0, magnitude bits 11: five bits), B = 1, width 0.
TEST(JamColumns, MethodOneOfWidthZeroGivesNCopiesOfA) {
  // An element is A + B × raw. Width 0 leaves no raw bits to read, each raw value counts as 0, and
  // the result is A = -3 whatever B says.
  Bits bits;
  bits.packed(false, 0, 3);
  ASSERT_EQ(bits.count, 5u);
  bits.packed(true, 0, 1);
  bits.put(0, 5);
  Bytes b = header5('M', 3);
  // The packed column does not say how many elements it holds. The count comes from the block,
  // which is why a column of two bytes can fill three records.
  putU32(b, 3);
  column(b, 1, bits.bytes);
  plainColumn(b, {0, 0, 0});
  plainColumn(b, {1, 2, 3});
  plainColumn(b, {9, 9, 9});
  putU32(b, 0);
  for (int c = 0; c < 4; ++c) plainColumn(b, {});
  JamPress2::c_file_info_2 info;
  ASSERT_TRUE(JamPress2::InflateJams(info, b.data(), b.size()));
  for (const auto& j : records(info)) EXPECT_EQ(j.edge, -3);
}

TEST(JamColumns, MethodTwoOfWidthZeroGivesARunFromTheFirstValue) {
  // Method 2 keeps a first value and then steps of A + B × raw. With width 0 each step is A = 7,
  // so four records read 100, 107, 114 and 121, the first one taking no step.
  Bits bits;
  bits.packed(true, 1, 7);    // A = 7
  bits.packed(true, 0, 1);    // B = 1
  bits.packed(true, 2, 100);  // first = 100
  bits.put(0, 5);
  Bytes b = header5('M', 4);
  putU32(b, 4);
  // Edges that already rise keep the sort by edge from moving records, so the minutes can be
  // compared in the order of the column.
  plainColumn(b, {1, 2, 3, 4});
  plainColumn(b, {0, 0, 0, 0});
  column(b, 2, bits.bytes);
  plainColumn(b, {1, 1, 1, 1});
  putU32(b, 0);
  for (int c = 0; c < 4; ++c) plainColumn(b, {});
  JamPress2::c_file_info_2 info;
  ASSERT_TRUE(JamPress2::InflateJams(info, b.data(), b.size()));
  std::vector<uint32_t> minutes;
  for (const auto& j : records(info)) minutes.push_back(j.minutes);
  EXPECT_EQ(minutes, (std::vector<uint32_t>{100, 107, 114, 121}));
}

// Raw values are read last element first; a method above 2, a column cut
// short and a width that passes the budget are refused.
TEST(JamColumns, RawValuesFillFromTheLastElementAndBadColumnsFail) {
  // Only the edge column varies between the files built here. The other columns and the empty
  // second block stay valid, so a refusal comes from the edge column.
  auto fileWithEdgeColumn = [](uint8_t method, const Bytes& content) {
    Bytes b = header5('M', 3);
    putU32(b, 3);
    column(b, method, content);
    for (int c = 0; c < 3; ++c) plainColumn(b, {0, 0, 0});
    putU32(b, 0);
    for (int c = 0; c < 4; ++c) plainColumn(b, {});
    return b;
  };
  Bits bits;
  bits.packed(true, 0, 0);  // A = 0
  bits.packed(true, 0, 2);  // B = 2
  bits.put(4, 5);           // width 4
  // With A = 0 and B = 2 the raw values 1, 2 and 3 stand for the edges 2, 4 and 6.
  for (uint32_t raw : {3u, 2u, 1u}) bits.put(raw, 4);  // elements 2, 1, 0
  JamPress2::c_file_info_2 info;
  Bytes good = fileWithEdgeColumn(1, bits.bytes);
  ASSERT_TRUE(JamPress2::InflateJams(info, good.data(), good.size()));
  std::vector<int> edges;
  for (const auto& j : records(info)) edges.push_back(j.edge);
  EXPECT_EQ(edges, (std::vector<int>{2, 4, 6}));
  // The content is the same that has just decoded; the method byte 3 alone causes the refusal.
  Bytes bad = fileWithEdgeColumn(3, bits.bytes);
  EXPECT_FALSE(JamPress2::InflateJams(info, bad.data(), bad.size()));
  // The two constants and the width take 15 bits, so the column has two bytes and a single bit
  // left over, while three elements of 31 bits would need 93.
  Bits wide;
  wide.packed(true, 0, 0);
  wide.packed(true, 0, 1);
  wide.put(31, 5);  // 3 × 31 bits do not fit the bytes given
  Bytes cut = fileWithEdgeColumn(1, wide.bytes);
  EXPECT_FALSE(JamPress2::InflateJams(info, cut.data(), cut.size()));
}

// Hostile constants wrap in unsigned arithmetic (no signed overflow).
TEST(JamColumns, ThirtyTwoBitMagnitudesWrapAsUnsigned) {
  // Modulo 2^32 the factor B is -1, so the element is 0x80000000 - 0x7FFFFFFF = 1. Both sides are
  // compared as uint32_t, which keeps the expected value in wrapping arithmetic too.
  Bits bits;
  bits.packed(false, 3, 0x80000000u);  // A = -2^31
  bits.packed(true, 3, 0xFFFFFFFFu);   // B = 2^32 - 1
  bits.put(31, 5);
  bits.put(0x7FFFFFFF, 31);
  Bytes b = header5('M', 1);
  putU32(b, 1);
  column(b, 1, bits.bytes);
  for (int c = 0; c < 3; ++c) plainColumn(b, {0});
  putU32(b, 0);
  for (int c = 0; c < 4; ++c) plainColumn(b, {});
  JamPress2::c_file_info_2 info;
  ASSERT_TRUE(JamPress2::InflateJams(info, b.data(), b.size()));
  EXPECT_EQ(uint32_t(info.records[0].edge), uint32_t(0x80000000u + 0xFFFFFFFFu * 0x7FFFFFFFu));
}

TEST(JamOrder, ByEdgeThenWholeEdgeFirstThenByNextEdge) {
  // A next edge of 0 means the whole edge and sorts ahead of -1, although -1 is the smaller
  // number; the remaining next edges follow in signed order. Edges compare as signed as well, so
  // -2 precedes 5.
  Bytes file = plainFile5({jam(5, 0), jam(5, 9), jam(-2, 3), jam(5, -1)});
  JamPress2::c_file_info_2 info;
  ASSERT_TRUE(JamPress2::InflateJams(info, file.data(), file.size()));
  const auto got = records(info);
  const std::vector<std::pair<int, int>> want = {{-2, 3}, {5, 0}, {5, -1}, {5, 9}};
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(std::make_pair(got[i].edge, got[i].next_edge), want[i]);
}

TEST(JamOrder, RecordsEqualInBothKeysKeepTheFilesOrder) {
  // The minutes number the three equal records as they stand in the file. Their speeds fall from
  // 30 to 10, so a sort that used speed to break the tie would turn them round. Edge 2 moves to
  // index 0, leaving the three at 1 to 3.
  Bytes file = plainFile5({jam(4, 0, 1, 30), jam(2, 0), jam(4, 0, 2, 20), jam(4, 0, 3, 10)});
  JamPress2::c_file_info_2 info;
  ASSERT_TRUE(JamPress2::InflateJams(info, file.data(), file.size()));
  EXPECT_EQ(info.records[1].minutes, 1u);
  EXPECT_EQ(info.records[2].minutes, 2u);
  EXPECT_EQ(info.records[3].minutes, 3u);
}

TEST(JamHeader, CountZeroReadsNoBlockAndTheLimitsHold) {
  Bytes empty = header5('M', 0);
  JamPress2::c_file_info_2 info;
  EXPECT_TRUE(JamPress2::InflateJams(info, empty.data(), empty.size()));
  EXPECT_EQ(info.count, 0u);
  EXPECT_EQ(info.word1, 7u);
  EXPECT_EQ(info.word2, 9u);
  Bytes many = header5('M', 0x100000);
  EXPECT_FALSE(JamPress2::InflateJams(info, many.data(), many.size()));
  Bytes wrongVersion = header5('M', 1);
  wrongVersion[4] = '4';
  EXPECT_FALSE(JamPress2::InflateJams(info, wrongVersion.data(), wrongVersion.size()));
  Bytes mismatch = plainFile5({jam(1, 0), jam(2, 0)});
  // Byte 21 is the low byte of the header's count: 5 for tag, kind and version, 8 for the two
  // words and 8 for the date come before it.
  mismatch[21] = 3;  // the header says 3 records, the blocks hold 2
  EXPECT_FALSE(JamPress2::InflateJams(info, mismatch.data(), mismatch.size()));
  // The header is 25 bytes long, so 24 cut off the last byte of the count.
  EXPECT_FALSE(JamPress2::InflateJams(info, empty.data(), 24));
}

TEST(JamLists, EraseKeepsTheOrderAndFreesAnEmptyList) {
  Bytes file = plainFile5({jam(1, 0, 10), jam(2, 0, 100), jam(3, 0, 20), jam(4, 0, 200)});
  JamPress2::c_file_info_2 info;
  ASSERT_TRUE(JamPress2::InflateJams(info, file.data(), file.size()));
  // A record's time is the header's date plus its minutes, at 1440 to the day. The limit is 50
  // minutes after that date, so the records at 10 and 20 minutes go and those at 100 and 200 stay.
  JamPress2::EraseJamsByDateTime(info, 45000.0 + 50 / 1440.0);
  ASSERT_EQ(info.count, 2u);
  EXPECT_EQ(info.records[0].edge, 2);
  EXPECT_EQ(info.records[1].edge, 4);
  // A limit 1000 days later removes the rest. The pointer becomes null together with the count of
  // 0, so code that uses the list afterwards must look at the count first.
  JamPress2::EraseJamsByDateTime(info, 46000.0);
  EXPECT_EQ(info.count, 0u);
  EXPECT_EQ(info.records, nullptr);
}

TEST(JamLists, ChangeDateTimeMovesTheHeaderFieldOnly) {
  Bytes file = header5('M', 0, 45000.5);
  // The argument is a shift in days, added to the stored date: 45000.5 + 1.25 = 45001.75. These
  // numbers are exact in binary, so the test can compare for equality.
  ASSERT_TRUE(JamPress2::ChangeJamsDateTime(file.data(), file.size(), 1.25));
  JamPress2::c_file_info_2 info;
  ASSERT_TRUE(JamPress2::InflateJamsHeader(info, file.data(), file.size()));
  EXPECT_EQ(info.dateTime, 45001.75);
  // The date field ends at byte 21, so a buffer of 20 bytes cannot hold it and the change is
  // refused.
  EXPECT_FALSE(JamPress2::ChangeJamsDateTime(file.data(), 20, 1.0));
}

TEST(JamEdgeHash, SpeedsByTurnWholeEdgeOrAverage) {
  CJamInfoHolder2 holder;
  // Edge 0 and edge 99 (beyond the index's 10) are no edge's records.
  Bytes file = plainFile5({jam(3, 0, 0, 30), jam(3, 7, 0, 10), jam(-5, 4, 0, 20), jam(-5, 6, 0, 40),
                           jam(99, 0, 0, 50), jam(-1, 0, 0, 15), jam(0, 0, 0, 70)});
  ASSERT_TRUE(JamPress2::InflateJams(holder.Info(), file.data(), file.size()));
  // The hash is built from the records now in the holder, so the file must be inflated first. It
  // goes back to the same holder at the end of the test.
  CJamEdgeHash2* hash = holder.MakeHash(10);
  // A lookup tries the exact pair first (3 to 7 gives 10), then the whole-edge record (3 to 9
  // gives 30, wide), then the average of the edge's records (-5 to 9 gives (20 + 40) / 2 = 30 with
  // neither flag). Edges 3 and -5 are looked up with their sign.
  struct Case {
    int edge, next;
    bool found;
    unsigned speed;
    bool wide, exact;
  } cases[] = {
      {3, 7, true, 10, false, true},   {3, 9, true, 30, true, false},   {-5, 9, true, 30, false, false},
      {-5, 6, true, 40, false, true},  {4, 0, false, 0, false, false},  {0, 0, false, 0, false, false},
      {99, 0, false, 0, false, false}, {10, 0, false, 0, false, false}, {-1, 5, true, 15, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.edge) + " to " + std::to_string(c.next));
    unsigned char speed = 0;
    // Both flags start as true, so a lookup that finds nothing has to clear them for the test to
    // pass.
    bool wide = true, exact = true;
    EXPECT_EQ(hash->GetSpeed(c.edge, c.next, speed, &wide, &exact), c.found);
    EXPECT_EQ(wide, c.wide);
    EXPECT_EQ(exact, c.exact);
    if (c.found) {
      EXPECT_EQ(speed, c.speed);
    }
  }
  unsigned char top = 0;
  ASSERT_TRUE(hash->GetMaxSpeed(-5, top));
  EXPECT_EQ(top, 40);
  unsigned first = 0, last = 0;
  ASSERT_TRUE(hash->GetInterval(3, first, last));
  // Edge 3 has two records and the difference is 2, so `last` is one past the final record of the
  // interval.
  EXPECT_EQ(last - first, 2u);
  holder.ReleaseHash(hash);
}

// ---- our writer's files ----

namespace {

// One line of the writer's list. The version selects the reader: 5 goes to JamPress2, any other to
// JamPress. An empty key means that none is passed.
struct JamCase {
  std::string name;
  int version;
  bool scrambled;
  Bytes key;
};

std::vector<JamCase> jamCases() {
  std::vector<JamCase> out;
  // A list that cannot be opened yields no cases; the first test below notices this by requiring
  // at least 10.
  std::ifstream in(VX_JAM_CASES);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream f(line);
    JamCase c;
    std::string scrambled, key;
    f >> c.name >> c.version >> scrambled >> key;
    c.scrambled = scrambled == "yes";
    // The key is written as pairs of hex digits, so "0a1f" becomes the bytes 0x0A and 0x1F, and
    // "-" stands for no key. An odd digit at the end is ignored.
    for (size_t i = 0; key != "-" && i + 1 < key.size(); i += 2) c.key.push_back(uint8_t(std::stoi(key.substr(i, 2), nullptr, 16)));
    out.push_back(c);
  }
  return out;
}

Bytes fileOf(const JamCase& c) {
  const std::string s = vxtest::ReadBytes(std::string(VX_JAM_DIR) + "/" + c.name + ".jam");
  return Bytes(s.begin(), s.end());
}

// Decodes a writer's file the way its case says: with its key (in place),
// else through the copying form.
bool decode(const JamCase& c, Bytes file, JamPress2::c_file_info_2& v5, JamPress::c_file_info& v34) {
  if (c.version == 5) {
    if (!c.key.empty()) return JamPress2::InflateJams(v5, file.data(), file.size(), c.key.data(), c.key.size());
    return JamPress2::InflateJams(v5, file.data(), file.size());
  }
  return JamPress::InflateJams(v34, file.data(), file.size(), c.key.empty() ? nullptr : c.key.data(), c.key.size(),
                               false);
}

}  // namespace

TEST(JamWriterFiles, EveryFileDecodesToTheWritersRecordsInOrder) {
  const auto cases = jamCases();
  ASSERT_GE(cases.size(), 10u);
  for (const JamCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes file = fileOf(c);
    const Bytes before = file;
    JamPress2::c_file_info_2 v5;
    JamPress::c_file_info v34;
    ASSERT_TRUE(decode(c, file, v5, v34));
    std::ifstream expect(std::string(VX_JAM_DIR) + "/" + c.name + ".txt");
    std::string word;
    unsigned count = 0;
    expect >> word >> count;
    std::string rest;
    // Takes the remainder of the first line, so that the reads below begin at the first record.
    // For versions 3 and 4 it also holds the file's name.
    std::getline(expect, rest);
    if (c.version == 5) {
      ASSERT_EQ(v5.count, count);
      for (unsigned i = 0; i < count; ++i) {
        // One signed 64-bit type covers the negative edges as well as minutes over the whole
        // unsigned 32-bit range.
        long long edge, next, minutes, speed;
        expect >> edge >> next >> minutes >> speed;
        const auto& r = v5.records[i];
        EXPECT_EQ(r.edge, edge) << i;
        EXPECT_EQ(r.next_edge, next) << i;
        EXPECT_EQ(r.minutes, minutes) << i;
        EXPECT_EQ(r.speed, speed) << i;
      }
    } else {
      ASSERT_EQ(v34.count, count);
      // The name is everything after the five characters "name ", so it may contain spaces, which
      // reading by >> would split.
      EXPECT_EQ(std::string(v34.name), rest.substr(rest.find("name ") + 5));
      for (unsigned i = 0; i < count; ++i) {
        unsigned long long a, b, d, e;
        double t;
        expect >> a >> b >> d >> t >> e;
        const auto& r = v34.records[i];
        EXPECT_EQ(r.value1, a) << i;
        EXPECT_EQ(r.value2, b) << i;
        EXPECT_EQ(r.value3, d) << i;
        // The listed date has passed through decimal text, so it is compared within 1e-9 of a day,
        // which is under a tenth of a millisecond.
        EXPECT_NEAR(r.dateTime, t, 1e-9) << i;
        EXPECT_EQ(r.value4, e) << i;
      }
    }
    EXPECT_EQ(file, before) << "the copying forms leave the caller's buffer alone";
  }
}

TEST(JamWriterFiles, EveryTruncationIsRefused) {
  for (const JamCase& c : jamCases()) {
    SCOPED_TRACE(c.name);
    const Bytes file = fileOf(c);
    // Runs from the empty file up to one byte short of the whole; the full length is left out
    // because it does decode.
    for (size_t n = 0; n < file.size(); ++n) {
      JamPress2::c_file_info_2 v5;
      JamPress::c_file_info v34;
      // A scrambled body depends on its length, so a cut one is garbage;
      // either way it must not decode.
      EXPECT_FALSE(decode(c, Bytes(file.begin(), file.begin() + n), v5, v34)) << "cut at " << n;
    }
  }
}

TEST(JamWriterFiles, AFailedAllocationFailsTheCallWithoutLeaking) {
  for (const JamCase& c : jamCases()) {
    SCOPED_TRACE(c.name);
    const Bytes file = fileOf(c);
    bool decoded = false;
    vxtest::AllocSweep([] {},
                       [&] {
                         // The infos live inside the measured step, so their memory is released
                         // before the run is judged; the outcome leaves through `decoded`.
                         JamPress2::c_file_info_2 v5;
                         JamPress::c_file_info v34;
                         decoded = decode(c, file, v5, v34);
                       },
                       [&](const vxtest::SweepRun& run) {
                         EXPECT_FALSE(run.threw_bad_alloc);
                         // Success is demanded only of a run in which no allocation was made to
                         // fail. In the others the call must return without letting bad_alloc
                         // escape.
                         if (!run.injected) {
                           EXPECT_TRUE(decoded);
                         }
                       });
  }
}
