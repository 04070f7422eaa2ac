// Directive texts become record streams: sizes, text order, the 31-record
// limit, refused counts and numbers, and the speech-recognition record.
#include "shell/startup/text_directives.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The sink is a plain function with no context argument, so what it captures has to live in a
// global that the fixture clears before each test.
std::vector<std::vector<unsigned char>> g_streams;

void Capture(int size, void* data) {
  auto* bytes = static_cast<unsigned char*>(data);
  // The bytes are copied during the call, so the tests never depend on how long the sender's
  // buffer lives.
  g_streams.emplace_back(bytes, bytes + size);
}

struct Record {
  uint32_t type;
  uint32_t size;
  size_t offset;
};

uint32_t U32(const std::vector<unsigned char>& s, size_t at) {
  // The top byte is widened before its shift: as a promoted int, a byte of 0x80 or more shifted by
  // 24 would not fit.
  return s[at] | s[at + 1] << 8 | s[at + 2] << 16 | uint32_t(s[at + 3]) << 24;
}

double F64(const std::vector<unsigned char>& s, size_t at) {
  uint64_t bits = U32(s, at) | uint64_t(U32(s, at + 4)) << 32;
  double v;
  std::memcpy(&v, &bits, 8);
  return v;
}

// Follows the size fields, which count the 8-byte header too. The walk does not stop at the end
// record, so whole records after it would show up in the list.
std::vector<Record> Records(const std::vector<unsigned char>& s) {
  std::vector<Record> out;
  for (size_t at = 0; at + 8 <= s.size();) {
    Record r{U32(s, at), U32(s, at + 4), at};
    out.push_back(r);
    // A size below 8 cannot cover its own header, and 0 would keep the walk in place forever. The
    // record is already listed, so a comparison still sees it.
    if (r.size < 8) break;
    at += r.size;
  }
  return out;
}

class Directives : public ::testing::Test {
 protected:
  void SetUp() override {
    g_streams.clear();
    VxSetObtainedDataSink(Capture);
  }
  void TearDown() override { VxSetObtainedDataSink(nullptr); }
  // The one stream the text gave.
  const std::vector<unsigned char>& Parse(const std::u16string& text) {
    // Clearing here means the returned reference lasts only until the next Parse.
    g_streams.clear();
    HandleObtainedDataString(text.c_str());
    EXPECT_EQ(g_streams.size(), 1u);
    // EXPECT_EQ does not end the test, so an empty stream is added to keep back() valid.
    if (g_streams.empty()) g_streams.emplace_back();
    return g_streams.back();
  }
  std::vector<uint32_t> Types(const std::u16string& text) {
    std::vector<uint32_t> types;
    for (const Record& r : Records(Parse(text))) types.push_back(r.type);
    return types;
  }
};

TEST_F(Directives, ViewGivesFiveDoublesAndTheEndRecord) {
  const auto& s = Parse(u"vxcmd view 55.75 37.61 90 2.5 17");
  // An 8-byte header and five 8-byte doubles make 48; the end record adds 8.
  ASSERT_EQ(s.size(), 56u);
  EXPECT_EQ(U32(s, 0), 1u);
  EXPECT_EQ(U32(s, 4), 48u);
  const double want[] = {55.75, 37.61, 90, 2.5, 17};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(F64(s, 8 + 8 * i), want[i]);
  EXPECT_EQ(U32(s, 48), 0xFFFFFFFFu);
  EXPECT_EQ(U32(s, 52), 8u);
}

TEST_F(Directives, SetRouteGivesItsCountAndPoints) {
  const auto& s = Parse(u"vxcmd setroute 2 55.1 37.2 55.3 37.4");
  // Header 8, count 4 and two points of 16 bytes make 44, so the doubles start at offset 12.
  ASSERT_EQ(s.size(), 44u + 8u);
  EXPECT_EQ(U32(s, 0), 4u);
  EXPECT_EQ(U32(s, 4), 44u);
  EXPECT_EQ(U32(s, 8), 2u);
  const double want[] = {55.1, 37.2, 55.3, 37.4};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(F64(s, 12 + 8 * i), want[i]);
  EXPECT_EQ(U32(s, 44), 0xFFFFFFFFu);
}

// Counts outside 1..256, coordinates that are not there and a view without
// its five numbers give no record; what else the text holds still goes.
TEST_F(Directives, RefusedDirectivesLeaveTheRestOfTheStream) {
  const struct {
    const char16_t* text;
    std::vector<uint32_t> types;
  } cases[] = {
      {u"vxcmd setroute 0", {0xFFFFFFFFu}},
      {u"vxcmd setroute 257 1 2", {0xFFFFFFFFu}},
      {u"vxcmd setroute x", {0xFFFFFFFFu}},
      {u"vxcmd setroute 2 55.1 37.2 55.3", {0xFFFFFFFFu}},
      {u"vxcmd view 1 2 3 4 show", {6, 0xFFFFFFFFu}},
      {u"vxcmd view 1 2", {0xFFFFFFFFu}},
      {u"vxcmd", {}},
      {u"vxcmd ", {0xFFFFFFFFu}},
      {u"vxcmd delroute", {5, 0xFFFFFFFFu}},
  };
  for (const auto& c : cases) {
    g_streams.clear();
    HandleObtainedDataString(c.text);
    std::vector<uint32_t> types;
    // The bare prefix expects no types, which a missing stream satisfies; with a trailing space
    // the end record is expected.
    if (!g_streams.empty()) {
      for (const Record& r : Records(g_streams[0])) types.push_back(r.type);
    }
    EXPECT_EQ(types, c.types) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
  }
}

TEST_F(Directives, FortyShowsGiveThirtyOneRecords) {
  std::u16string text = u"vxcmd";
  for (int i = 0; i < 40; ++i) text += u" show";
  const auto records = Records(Parse(text));
  // The end record does not count towards the limit: 31 shows and the end make 32.
  ASSERT_EQ(records.size(), 32u);
  for (int i = 0; i < 31; ++i) EXPECT_EQ(records[i].type, 6u);
  EXPECT_EQ(records[31].type, 0xFFFFFFFFu);
  EXPECT_EQ(g_streams[0].size(), 32u * 8u);
}

TEST_F(Directives, RecordsFollowTheTextOrder) {
  EXPECT_EQ(Types(u"vxcmd hide show"), (std::vector<uint32_t>{7, 6, 0xFFFFFFFFu}));
  EXPECT_EQ(Types(u"vxcmd show delroute view 1 2 3 4 5 hide"),
            (std::vector<uint32_t>{6, 5, 1, 7, 0xFFFFFFFFu}));
}

TEST_F(Directives, SpeechAtTheEndHasTheFlagAndNoLines) {
  const auto& s = Parse(u"vxcmd speechrecognize");
  ASSERT_EQ(s.size(), 48u + 8u);
  EXPECT_EQ(U32(s, 0), 8u);
  EXPECT_EQ(U32(s, 4), 48u);
  EXPECT_EQ(U32(s, 8), 1u);
  EXPECT_EQ(U32(s, 12), 0u);
}

TEST_F(Directives, SpeechLinesAreCopiedWithTheirTerminators) {
  const std::u16string text = u"vxcmd speechrecognize\nab\ncde";
  const auto& s = Parse(text);
  // The first newline is not copied and each line gains a zero: "ab" takes 3 units and "cde" 4.
  const size_t L = 7;  // "\nab\ncde"
  ASSERT_EQ(s.size(), 48u + 2 * L + 8u);
  EXPECT_EQ(U32(s, 4), 48u + 2 * L);
  EXPECT_EQ(U32(s, 8), 0u);
  EXPECT_EQ(U32(s, 12), 2u);
  const char16_t area[] = {u'a', u'b', 0, u'c', u'd', u'e', 0};
  for (size_t i = 0; i < L; ++i) EXPECT_EQ(s[48 + 2 * i] | s[49 + 2 * i] << 8, area[i]) << i;
  EXPECT_EQ(U32(s, 16), 48u);  // where each line starts in the record
  // The second line starts after three 2-byte units: 48 + 6 = 54.
  EXPECT_EQ(U32(s, 20), 54u);
}

TEST_F(Directives, SpeechKeepsAtMostEightLines) {
  const auto& s = Parse(u"vxcmd speechrecognize\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10");
  // Ten lines are given, and the count stops at eight.
  EXPECT_EQ(U32(s, 12), 8u);
}

TEST_F(Directives, TextsWithoutThePrefixAreIgnored) {
  // The prefix must open the text and match in case.
  for (const char16_t* text : {u"view 1 2 3 4 5", u"xvxcmd show", u"VXCMD show", u""}) {
    HandleObtainedDataString(text);
  }
  HandleObtainedDataString(nullptr);
  EXPECT_TRUE(g_streams.empty());
}

TEST_F(Directives, StreamsWithoutAViewAreDropped) {
  // Replaces the sink set by SetUp, so the call must cope with having none.
  VxSetObtainedDataSink(nullptr);
  HandleObtainedDataString(u"vxcmd show");
  EXPECT_TRUE(g_streams.empty());
}

}  // namespace
