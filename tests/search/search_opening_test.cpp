// Which indexes open in which mode (name search, drawing, street naming) by
// version and kind, from a header made here byte by byte; a cut header and a
// section past the end; the Monaco POI index opened for name search held in
// memory and read lazily, plain and enciphered, giving the same records; and
// a failed allocation while opening it is an honest failure.
#include "search/search_index.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "datafiles/le_bytes.h"
#include "datafiles/memory_stream.h"
#include "foundation/checksums/simple_scrambler.h"
#include "foundation/containers/record_array.h"
#include "search/monaco_indexes.h"
#include "support/alloc_sweep.h"

namespace {

enum Mode { kSearch, kDraw, kFindStreet };

// A header over one empty tile (in both tile sections) and an empty names
// section: the least file every mode can open.
std::vector<uint8_t> LeastIndex(uint16_t version, uint32_t kind) {
  std::vector<uint8_t> b(224 + 36 + 20, 0);
  std::memcpy(b.data(), "ESXV", 4);
  vxle::put16(&b[4], version);
  vxle::put32(&b[20], 224);
  vxle::put32(&b[24], kind);
  vxle::put32(&b[28], 256);
  const double frame[4] = {43.72, 7.40, 43.75, 7.44};
  for (int i = 0; i < 4; ++i) vxle::putDouble(&b[32 + 8 * i], frame[i]);
  vxle::put16(&b[64], 1);
  vxle::put16(&b[66], 1);
  vxle::put32(&b[164], 224);  // one 36-byte tile
  vxle::put32(&b[168], 1);
  vxle::put32(&b[172], 36);
  vxle::put32(&b[184], 20);   // no code records, 20 bytes each
  vxle::put32(&b[120], 260);  // one 20-byte tile
  vxle::put32(&b[124], 1);
  return b;
}

int Open(Mode mode, const std::vector<uint8_t>& bytes, cMemStruct* m, VxSearch* r, int held = 0) {
  m->reset();
  if (!m->add(unsigned(bytes.size()), nullptr, bytes.data())) return -1;
  VxStream* s = new VxStreamMemory(m);
  switch (mode) {
    case kSearch:
      return r->LoadToSearch(nullptr, s, 0, 66, 0, held);
    case kDraw:
      return r->LoadToDraw(s, 66, 0);
    case kFindStreet:
      return r->LoadToFindStreet(s, 0);
  }
  return -1;
}

// Name search: towns from 6, streets and names from 5, POI from 10; drawing
// from 7 whatever the kind; street naming a street index of any version.
bool Opens(Mode mode, uint16_t version, uint32_t kind) {
  switch (mode) {
    case kSearch:
      return version >= 5 && ((kind == 2 && version >= 6) || kind == 3 || kind == 5 || (kind == 4 && version >= 10));
    case kDraw:
      return version >= 7;
    case kFindStreet:
      return kind == 3;
  }
  return false;
}

TEST(SearchOpening, ModesByVersionAndKind) {
  cMemStruct m(1, 4096);
  for (Mode mode : {kSearch, kDraw, kFindStreet})
    for (uint16_t version : {4, 5, 6, 7, 9, 10, 11})
      for (uint32_t kind = 1; kind <= 6; ++kind)
        for (int held : {0, 1}) {
          SCOPED_TRACE(testing::Message() << "mode " << mode << " version " << version << " kind " << kind
                                          << " held " << held);
          VxSearch r;
          EXPECT_EQ(Open(mode, LeastIndex(version, kind), &m, &r, held), Opens(mode, version, kind) ? 1 : 0);
          EXPECT_EQ(r.GetMaxInSearchCache() >= 0, Opens(mode, version, kind)) << "a refused index is closed";
        }
}

TEST(SearchOpening, ACutHeaderOrASectionPastTheEndIsRefused) {
  cMemStruct m(1, 4096);
  VxSearch r;
  for (Mode mode : {kSearch, kDraw, kFindStreet}) {
    std::vector<uint8_t> cut = LeastIndex(10, mode == kFindStreet ? 3 : 4);
    cut.resize(223);
    EXPECT_EQ(Open(mode, cut, &m, &r), 0) << mode;
  }
  // Each section of the address search, then the POI items, 100 records
  // where the file holds none.
  for (uint32_t at : {72u, 88u, 96u, 104u, 112u, 136u, 144u}) {
    std::vector<uint8_t> past = LeastIndex(10, at == 112 ? 4 : 3);
    vxle::put32(&past[at], 224);
    vxle::put32(&past[at + 4], 100);
    EXPECT_EQ(Open(kSearch, past, &m, &r, 1), 0) << at;
    EXPECT_EQ(Open(kSearch, past, &m, &r, 0), 0) << at;
  }
  std::vector<uint8_t> tiles = LeastIndex(10, 4);
  vxle::put32(&tiles[168], 2);  // two tiles in a grid of one
  EXPECT_EQ(Open(kSearch, tiles, &m, &r), 0);
  EXPECT_EQ(Open(kSearch, LeastIndex(10, 4), &m, &r), 1);
}

// The Monaco general POI index as the map carries it, and an enciphered copy
// (flag bit 0): every name record in two pieces, its head and the rest.
class MonacoPoiSearch : public vxtest::MonacoCatalog {
 protected:
  void SetUp() override {
    vxtest::MonacoCatalog::SetUp();
    const std::string bytes = ResourceBytes(66);
    ASSERT_GT(bytes.size(), 224u);
    plain.assign(bytes.begin(), bytes.end());
    enciphered = plain;
    const uint32_t names = vxle::get32(&plain[136]), size = vxle::get32(&plain[140]);
    const cSimpleCrypt crypt;
    for (uint32_t at = 0; at < size;) {
      const uint32_t n = vxle::get16(&plain[names + at + 8]);
      ASSERT_GE(n, 12u);
      crypt.encrypt(&enciphered[names + at], 12);
      crypt.encrypt(&enciphered[names + at + 12], n - 12);
      at += n;
    }
    vxle::put32(&enciphered[68], vxle::get32(&plain[68]) | 1);
  }
  std::vector<uint8_t> plain, enciphered;
};

TEST_F(MonacoPoiSearch, HeldAndLazyPlainAndEncipheredGiveTheSameRecords) {
  cMemStruct mp(1, 4096), m(1, 4096);
  VxSearch reference;
  ASSERT_EQ(Open(kSearch, plain, &mp, &reference, 1), 1);
  EXPECT_EQ(vxtest::Narrow(reference.GetTopicName()), "GeneralPOI");
  const uint32_t items = reference.Header().items.count;
  ASSERT_GT(items, 0u);
  for (const std::vector<uint8_t>* bytes : {&plain, &enciphered})
    for (int held : {0, 1}) {
      SCOPED_TRACE(testing::Message() << (bytes == &plain ? "plain" : "enciphered") << " held " << held);
      VxSearch r;
      ASSERT_EQ(Open(kSearch, *bytes, &m, &r, held), 1);
      EXPECT_EQ(r.Header().flags & 1, bytes == &plain || held ? 0u : 1u) << "held: deciphered in place";
      for (uint32_t i = 0; i < items; ++i) {
        const uint8_t* want = reference.ReadNameRecordU(i);
        ASSERT_NE(want, nullptr);
        std::vector<uint8_t> expected(want, want + vxle::get16(want + 8));
        const uint8_t* got = r.ReadNameRecordU(i);
        ASSERT_NE(got, nullptr) << i;
        EXPECT_EQ(std::vector<uint8_t>(got, got + expected.size()), expected) << i;
        const uint32_t cookie = r.MakeOffsetCookie(i);
        ASSERT_NE(cookie, 0xFFFFFFFFu);
        EXPECT_EQ(std::memcmp(r.ReadNameRecordU(cookie), expected.data(), expected.size()), 0) << i;
      }
    }
}

// A record length that overruns the names section refuses an enciphered
// index held in memory instead of reading past it.
TEST_F(MonacoPoiSearch, ABadEncipheredLengthRefusesTheHeldIndex) {
  cMemStruct m(1, 4096);
  const uint32_t names = vxle::get32(&plain[136]);
  std::vector<uint8_t> bad = plain;
  vxle::put16(&bad[names + 8], 0xFFF0);
  const cSimpleCrypt crypt;
  const uint32_t n = vxle::get16(&plain[names + 8]);
  crypt.encrypt(&bad[names], 12);
  crypt.encrypt(&bad[names + 12], n - 12);
  vxle::put32(&bad[68], 1);
  VxSearch r;
  EXPECT_EQ(Open(kSearch, bad, &m, &r, 1), 0);
  EXPECT_EQ(Open(kSearch, enciphered, &m, &r, 1), 1);
}

TEST_F(MonacoPoiSearch, AFailedAllocationWhileOpeningIsAnHonestFailure) {
  cMemStruct m(1, 4096);
  ASSERT_TRUE(m.add(unsigned(enciphered.size()), nullptr, enciphered.data()));
  for (int held : {0, 1}) {
    VxStreamMemory* stream = nullptr;
    vxtest::AllocSweep([&] { stream = new VxStreamMemory(&m); },
                       [&] {
                         VxSearch r;
                         if (r.LoadToSearch(nullptr, stream, 0, 66, 0, held)) {
                           EXPECT_NE(r.ReadNameRecordU(0), nullptr);
                         } else {
                           EXPECT_EQ(r.GetMaxInSearchCache(), -1);
                           EXPECT_EQ(r.ReadNameRecordU(0), nullptr);
                         }
                       },
                       [](const vxtest::SweepRun& run) { EXPECT_FALSE(run.threw_bad_alloc) << run.n; });
  }
}

}  // namespace
