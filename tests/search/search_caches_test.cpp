// The index's small answers: the dictionary cache by object code, the
// loaded kinds' cache sizes, the time stamp, cookies of items, the readers
// of little-endian values, and the big towns a resource catalog names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "datafiles/le_bytes.h"
#include "datafiles/memory_stream.h"
#include "foundation/containers/record_array.h"
#include "resources/resource_catalog.h"
#include "search/search_index.h"
#include "street_index_file.h"
#include "support/temp_dir.h"

namespace {

// SetUp writes a small index of two items into bytes, and Load opens a VxSearch on it through a
// memory stream. A test may patch bytes between two loads to get a different header without
// writing another file.
class StreetIndexFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    bytes = vxtest::WriteStreetIndex(
        dir.str(), "Monaco|Rue Grimaldi|43.731|7.419|1\nMonaco|Quai Antoine|43.735|7.421|2\n", "Monaco");
    // The tests patch header fields as far as byte 191, so a shorter result has to stop the test
    // here.
    ASSERT_GT(bytes.size(), 224u);
  }
  // Each call builds memory again from bytes as they stand now, so patches made since the last
  // load take effect. The stream reads from memory, which is a fixture member and so outlives a
  // VxSearch local to a test body. A null res loads the index without a catalog.
  int Load(VxSearch* r, VxResources* res = nullptr) {
    memory.reset(new cMemStruct(1, 4096));
    if (!memory->add(unsigned(bytes.size()), nullptr, bytes.data())) return 0;
    return r->LoadToSearch(res, new VxStreamMemory(memory.get()), 1252, 56, 0, 0);
  }
  vxtest::TempDir dir;
  std::string bytes;
  std::unique_ptr<cMemStruct> memory;
};

// GetObjIndDic answers 0 for a code with nothing recorded, 1 after KillObjIndDic, with 0xFFFF as
// the value, and 2 with the value given to SetObjIndDic.
TEST(ObjIndDicCache, AnswersByCode) {
  VxSearch::VxObjIndDicCache c;
  uint16_t v = 0;
  EXPECT_EQ(c.GetObjIndDic(5, &v), 0) << "not initialised: outside the array";
  EXPECT_EQ(v, 0xFFFF);
  c.SetObjIndDic(5, 7);
  EXPECT_EQ(c.GetObjIndDic(5, &v), 0) << "set ignores a code outside the array";
  ASSERT_EQ(c.Initialize(), 1);
  EXPECT_EQ(c.GetObjIndDic(5, &v), 0);
  c.KillObjIndDic(5);
  EXPECT_EQ(c.GetObjIndDic(5, &v), 1);
  EXPECT_EQ(v, 0xFFFF);
  c.SetObjIndDic(5, 7);
  EXPECT_EQ(c.GetObjIndDic(5, &v), 2);
  EXPECT_EQ(v, 7);
  // 65535 is the largest 16-bit code and still has a place in the array; 65536 is the first one
  // outside.
  c.SetObjIndDic(65535, 3);
  EXPECT_EQ(c.GetObjIndDic(65535, &v), 2);
  EXPECT_EQ(c.GetObjIndDic(65536, &v), 0);
  c.Clear();
  EXPECT_EQ(c.GetObjIndDic(5, &v), 0);
  c.SetObjIndDic(5, 7);
  c.Reset();
  EXPECT_EQ(c.GetObjIndDic(5, &v), 0);
}

// The values take 1 + 2 + 4 + 4 + 4 + 8 = 23 bytes, the whole array, so the last check proves that
// each call moved on by the size of its type. From the second value on they are unaligned: the
// 32-bit one starts at byte 3.
TEST(CopyFromBuff, ReadsLittleEndianValuesAndMovesOn) {
  const uint8_t b[] = {0x01, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF,
                       0x00, 0x00, 0xC0, 0x3F, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F};
  const uint8_t* at = b;
  uint8_t u8 = 0;
  uint16_t u16 = 0;
  uint32_t u32 = 0;
  int32_t s32 = 0;
  float f = 0;
  double d = 0;
  VxSearch::CopyFromBuff(&at, &u8);
  VxSearch::CopyFromBuff(&at, &u16);
  VxSearch::CopyFromBuff(&at, &u32);
  VxSearch::CopyFromBuff(&at, &s32);
  VxSearch::CopyFromBuff(&at, &f);
  VxSearch::CopyFromBuff(&at, &d);
  EXPECT_EQ(u8, 1);
  EXPECT_EQ(u16, 0x1234);
  EXPECT_EQ(u32, 0x12345678u);
  EXPECT_EQ(s32, -2);
  EXPECT_EQ(f, 1.5f);
  EXPECT_EQ(d, 1.5);
  EXPECT_EQ(at, b + sizeof b);
}

TEST(TransToWString, ConvertsByTheCodePage) {
  VxSearch r;
  EXPECT_EQ(std::u16string(r.TransToWString("\xC0\xE1", 1251)), u"\u0410\u0431") << "Cyrillic";
  EXPECT_EQ(std::u16string(r.TransToWString("\xC3\x88ze", 65001)), u"\u00C8ze") << "UTF-8";
  EXPECT_EQ(std::u16string(r.TransToWString("12a", 0)), u"12a") << "the index's code page";
  EXPECT_EQ(std::u16string(r.TransToWString(nullptr, 1251)), u"");
}

TEST_F(StreetIndexFixture, ClosedAndLoadedAnswers) {
  VxSearch r;
  EXPECT_EQ(r.GetMaxInSearchCache(), -1);
  uint32_t stamp = 0;
  ASSERT_EQ(Load(&r), 1);
  EXPECT_EQ(r.GetMaxInSearchCache(), 1000);
  EXPECT_EQ(r.GetTimeStamp(&stamp), 0) << "version 6 has no time stamp";
  EXPECT_EQ(stamp, 0xFFFFFFFFu);
  EXPECT_EQ(r.IsMainItem(), 0);
  // The second item's name record follows the first one's: its 12-byte head
  // and "Quai Antoine" with its terminator.
  uint32_t offset = 0;
  ASSERT_EQ(r.GetNameOffset(1, &offset), 1);
  EXPECT_EQ(offset, 12u + 2 * 13);
  // The cookie is the name offset with the top bit set: 38 is 0x26, which gives 0x80000026. A
  // value that has the bit already comes back unchanged.
  EXPECT_EQ(r.MakeOffsetCookie(1), offset | 0x80000000u);
  EXPECT_EQ(r.MakeOffsetCookie(0x80000005u), 0x80000005u);
  EXPECT_EQ(r.MakeOffsetCookie(2), 0xFFFFFFFFu) << "past the items";
  // A version 10 stamp.
  vxle::put16(reinterpret_cast<uint8_t*>(&bytes[4]), 10);
  // The stamp is four little-endian bytes from 188 on. The index must be loaded again for r to see
  // the patched version and stamp.
  vxle::put32(reinterpret_cast<uint8_t*>(&bytes[188]), 0xC0FFEE);
  ASSERT_EQ(Load(&r), 1);
  EXPECT_EQ(r.GetTimeStamp(&stamp), 1);
  EXPECT_EQ(stamp, 0xC0FFEEu);
  r.Close();
  EXPECT_EQ(r.GetMaxInSearchCache(), -1);
}

// The catalogue's "search_big_towns" topic: "Town1", "Town2", ... up to the
// first key missing.
TEST_F(StreetIndexFixture, BigTownsUpToTheFirstMissingKey) {
  struct Case {
    const vxchar* topic;
    std::vector<std::u16string> names;
  };
  const Case cases[] = {
      {u"<search_big_towns Town1=\"Monaco\" Town2=\"Nice\" Town3=\"Menton\"/>", {u"Monaco", u"Nice", u"Menton"}},
      {u"<search_big_towns Town1=\"Monaco\" Town3=\"Menton\"/>", {u"Monaco"}},
      {u"<other Town1=\"Monaco\"/>", {}},
  };
  for (const Case& c : cases) {
    VxResources res;
    int line = 0;
    const std::u16string text = u"<ResCatalog>" + std::u16string(c.topic) + u"</ResCatalog>";
    ASSERT_TRUE(res.GetXml()->addFromText(text.c_str(), u"Ressources Catalog", &line));
    ASSERT_TRUE(res.GetXml()->sort());
    VxSearch r;
    ASSERT_EQ(Load(&r, &res), 1);
    std::vector<std::u16string> got;
    // The list ends with a null pointer, so even without any town there is one element to read.
    for (const vxchar* const* t = r.BigTowns(); *t; ++t) got.emplace_back(*t);
    EXPECT_EQ(got, c.names);
  }
  VxSearch none;
  ASSERT_EQ(Load(&none), 1);
  EXPECT_EQ(none.BigTowns()[0], nullptr) << "no catalog, no big towns";
}

}  // namespace
