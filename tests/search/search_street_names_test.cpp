// Street naming over a street index our writer writes, with an external
// index table added by hand: the index opens on its header and regions
// only, reads each street's item and name record from the stream, maps road
// objects to streets, and the last name record reads with what remains.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "datafiles/le_bytes.h"
#include "datafiles/memory_stream.h"
#include "foundation/containers/record_array.h"
#include "search/search_index.h"
#include "monaco_indexes.h"
#include "street_index_file.h"
#include "support/alloc_sweep.h"
#include "support/temp_dir.h"

namespace {

using vxtest::Narrow;

class StreetNames : public ::testing::Test {
 protected:
  void SetUp() override {
    // In name order: Quai Antoine, Rue de France (Beausoleil), Rue Grimaldi.
    bytes = vxtest::WriteStreetIndex(dir.str(),
                                     "Monaco|Rue Grimaldi|43.731|7.419|1\nMonaco|Quai Antoine|43.735|7.421|2\n"
                                     "Beausoleil|Rue de France|43.743|7.423|7\n",
                                     "Monaco");
    ASSERT_GT(bytes.size(), 224u);
    // Road objects 0..3 belong to the items 2, 0, none, 1.
    const uint32_t table[] = {2, 0, 0xFFFFFFFF, 1};
    const uint32_t at = uint32_t(bytes.size());
    for (uint32_t v : table) {
      uint8_t b[4];
      vxle::put32(b, v);
      bytes.append(reinterpret_cast<const char*>(b), 4);
    }
    vxle::put32(reinterpret_cast<uint8_t*>(&bytes[156]), at);
    vxle::put32(reinterpret_cast<uint8_t*>(&bytes[160]), 4);
  }
  int Open(VxSearch* r, const std::string& b) {
    memory.reset(new cMemStruct(1, 4096));
    if (!memory->add(unsigned(b.size()), nullptr, b.data())) return 0;
    return r->LoadToFindStreet(new VxStreamMemory(memory.get()), 3);
  }
  vxtest::TempDir dir;
  std::string bytes;
  std::unique_ptr<cMemStruct> memory;
};

TEST_F(StreetNames, NamesComeByItemAndByRoadObject) {
  VxSearch r;
  ASSERT_EQ(Open(&r, bytes), 1);
  struct Case {
    uint32_t item;
    const char* name;
    const char* region;
    int marker;
  };
  const Case cases[] = {{0, "Quai Antoine", "Monaco", 1}, {1, "Rue de France", "Beausoleil", 0},
                        {2, "Rue Grimaldi", "Monaco", 1}};
  for (const Case& c : cases) {
    const vxchar* second = nullptr;
    int marker = -1;
    EXPECT_EQ(Narrow(r.GetStreetNameBySearchIndex(c.item, &second, &marker)), c.name);
    EXPECT_EQ(Narrow(second), c.region);
    EXPECT_EQ(marker, c.marker) << c.name;
  }
  EXPECT_EQ(r.GetStreetNameBySearchIndex(3, nullptr, nullptr), nullptr) << "past the items";
  const char* byObject[] = {"Rue Grimaldi", "Quai Antoine", nullptr, "Rue de France", nullptr};
  for (uint32_t i = 0; i < 5; ++i) {
    const vxchar* second = u"stale";
    int marker = 7;
    const vxchar* name = r.GetStreetNameByExternalIndex(i, &second, &marker);
    if (!byObject[i]) {
      EXPECT_EQ(name, nullptr) << i;
      EXPECT_EQ(second, nullptr);
      EXPECT_EQ(marker, 0);
      continue;
    }
    EXPECT_EQ(Narrow(name), byObject[i]);
  }
  EXPECT_EQ(r.GetSearchIndexByExternalIndex(0), 2);
  EXPECT_EQ(r.GetSearchIndexByExternalIndex(4), -1);
  // The enumeration needs the items held.
  EXPECT_EQ(r.InitItemEnumFull(u"", nullptr), 0);
}

TEST_F(StreetNames, OnlyAStreetIndexOpens) {
  VxSearch r;
  std::string towns = bytes;
  vxle::put32(reinterpret_cast<uint8_t*>(&towns[24]), 2);
  EXPECT_EQ(Open(&r, towns), 0);
  EXPECT_EQ(r.GetSearchIndexByExternalIndex(0), -1);
  EXPECT_EQ(Open(&r, bytes.substr(0, 200)), 0) << "a short header";
  std::string past = bytes;
  vxle::put32(reinterpret_cast<uint8_t*>(&past[160]), 1000);  // the table past the end
  EXPECT_EQ(Open(&r, past), 0);
  EXPECT_EQ(Open(&r, bytes), 1);
  r.Close();
  EXPECT_EQ(r.GetStreetNameBySearchIndex(0, nullptr, nullptr), nullptr);
}

// Each failing allocation gives 0 and a closed index, or the names; the
// leak check of the sweep covers the stream handed over.
TEST_F(StreetNames, AFailedAllocationWhileOpeningIsAnHonestFailure) {
  cMemStruct m(1, 4096);
  ASSERT_TRUE(m.add(unsigned(bytes.size()), nullptr, bytes.data()));
  VxStreamMemory* stream = nullptr;
  vxtest::AllocSweep([&] { stream = new VxStreamMemory(&m); },
                     [&] {
                       VxSearch r;
                       if (r.LoadToFindStreet(stream, 0)) {
                         EXPECT_EQ(r.GetRegionsNumber(), 2u);
                       } else {
                         EXPECT_EQ(r.GetRegionsNumber(), 0u);
                         EXPECT_EQ(r.GetSearchIndexByExternalIndex(0), -1);
                       }
                     },
                     [](const vxtest::SweepRun& run) { EXPECT_FALSE(run.threw_bad_alloc) << run.n; });
}

}  // namespace
