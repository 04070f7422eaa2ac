// The item and name caches over a street index our writer writes: held in
// memory and read from the stream give the same records for every item and
// cookie, a cookie asked twice reads the stream once, items come through a
// window, the last name record reads with what remains, and a first item
// past the end is refused rather than wrapped.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "datafiles/le_bytes.h"
#include "datafiles/memory_stream.h"
#include "foundation/containers/record_array.h"
#include "search/search_index.h"
#include "street_index_file.h"
#include "support/temp_dir.h"

namespace {

class CountingStream : public VxStreamMemory {
 public:
  CountingStream(cMemStruct* m, int* reads) : VxStreamMemory(m), m_reads(reads) {}
  uint32_t Read(void* buf, uint32_t n) override {
    ++*m_reads;
    return VxStreamMemory::Read(buf, n);
  }

 private:
  int* m_reads;
};

std::u16string NameOf(const uint8_t* record) {
  std::u16string out;
  for (const uint8_t* p = record + 12; p && vxle::get16(p); p += 2) out += char16_t(vxle::get16(p));
  return out;
}

class NameCache : public ::testing::Test {
 protected:
  void SetUp() override {
    bytes = vxtest::WriteStreetIndex(dir.str(),
                                     "Monaco|Rue Grimaldi|43.731|7.419|1\nMonaco|Quai Antoine|43.735|7.421|2\n"
                                     "Beausoleil|Boulevard de la R\xc3\xa9publique|43.743|7.423|7\n"
                                     "Monaco|Avenue Princesse Grace|43.745|7.431|4\n",
                                     "Monaco");
    ASSERT_GT(bytes.size(), 224u);
    memory.reset(new cMemStruct(1, 4096));
    ASSERT_TRUE(memory->add(unsigned(bytes.size()), nullptr, bytes.data()));
  }
  vxtest::TempDir dir;
  std::string bytes;
  std::unique_ptr<cMemStruct> memory;
  int reads = 0;
};

TEST_F(NameCache, HeldAndLazyGiveTheSameRecords) {
  VxSearch held, lazy;
  ASSERT_EQ(held.LoadToSearch(nullptr, new VxStreamMemory(memory.get()), 1252, 56, 0, 1), 1);
  ASSERT_EQ(lazy.LoadToFindStreet(new CountingStream(memory.get(), &reads), 0), 1);
  const uint32_t items = held.Header().items.count;
  ASSERT_EQ(items, 4u);
  const std::u16string expected[] = {u"Avenue Princesse Grace", u"Boulevard de la R\u00e9publique", u"Quai Antoine",
                                     u"Rue Grimaldi"};
  for (uint32_t i = 0; i < items; ++i) {
    uint8_t a[9], b[9];
    ASSERT_EQ(held.InitIndexesCache(i, 1, 512, a), 1);
    ASSERT_EQ(lazy.InitIndexesCache(i, 1, 512, b), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(a), 9), std::string(reinterpret_cast<char*>(b), 9));
    EXPECT_EQ(NameOf(held.ReadNameRecordU(i)), expected[i]);
    EXPECT_EQ(NameOf(lazy.ReadNameRecordU(i)), expected[i]);
    const uint32_t cookie = vxle::get32(a) | 0x80000000u;
    EXPECT_EQ(NameOf(held.ReadNameRecordU(cookie)), expected[i]);
    EXPECT_EQ(NameOf(lazy.ReadNameRecordU(cookie)), expected[i]);
  }
  EXPECT_EQ(held.ReadNameRecordU(0x80000000u | uint32_t(held.Header().names.count)), nullptr);
  EXPECT_EQ(lazy.ReadNameRecordU(0x80000000u | uint32_t(held.Header().names.count)), nullptr);
}

TEST_F(NameCache, ACookieAskedTwiceReadsTheStreamOnce) {
  VxSearch lazy;
  ASSERT_EQ(lazy.LoadToFindStreet(new CountingStream(memory.get(), &reads), 0), 1);
  uint8_t item[9];
  ASSERT_EQ(lazy.InitIndexesCache(0, 1, 512, item), 1);
  const int afterItems = reads;
  ASSERT_EQ(lazy.InitIndexesCache(3, 1, 512, item), 1) << "the window holds every item";
  EXPECT_EQ(reads, afterItems);
  const uint32_t cookie = vxle::get32(item) | 0x80000000u;
  ASSERT_NE(lazy.ReadNameRecordU(cookie), nullptr);
  const int once = reads;
  ASSERT_NE(lazy.ReadNameRecordU(cookie), nullptr);
  EXPECT_EQ(reads, once);
  // The last record is shorter than the cache of 256 bytes: it is read with
  // what remains of the section.
  EXPECT_EQ(NameOf(lazy.ReadNameRecordU(cookie)), u"Rue Grimaldi");
  EXPECT_EQ(vxle::get32(item) + 12 + 2 * 13, lazy.Header().names.count);
}

TEST_F(NameCache, AFirstItemPastTheEndIsRefused) {
  VxSearch held, lazy;
  ASSERT_EQ(held.LoadToSearch(nullptr, new VxStreamMemory(memory.get()), 1252, 56, 0, 1), 1);
  ASSERT_EQ(lazy.LoadToFindStreet(new VxStreamMemory(memory.get()), 0), 1);
  uint8_t item[9];
  for (VxSearch* s : {&held, &lazy}) {
    EXPECT_EQ(s->InitIndexesCache(4, 1, 512, item), 0);
    EXPECT_EQ(s->InitIndexesCache(0xFFFFFFFF, 1, 512, item), 0);
    EXPECT_EQ(s->InitIndexesCache(2, 100, 512, item), 1) << "more wanted than remain";
    EXPECT_EQ(s->ReadNameRecordU(7), nullptr);
  }
}

}  // namespace
