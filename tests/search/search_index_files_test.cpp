// The Monaco map's street, towns and POI indexes as our writer made them:
// an independent reader (read_search_index.py) checks them against the
// extract, and each reads the same held in memory and from the stream.
#include "search/search_index.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "datafiles/memory_stream.h"
#include "foundation/containers/record_array.h"
#include "search/monaco_indexes.h"
#include "support/file_bytes.h"

namespace {

class MonacoIndexFiles : public vxtest::MonacoCatalog {
 protected:
  int Open(VxSearch* r, cMemStruct* m, const std::string& bytes, VX_MAP_PROPERTY p, int held) {
    if (!m->add(unsigned(bytes.size()), nullptr, bytes.data())) return 0;
    return r->LoadToSearch(nullptr, new VxStreamMemory(m), 1252, p, 0, held);
  }
  // Every item by the empty text: its name, point, region; and a street's
  // buildings.
  static std::vector<std::string> Walk(VxSearch* r) {
    std::vector<std::string> out;
    if (!r->InitItemEnumFull(u"", nullptr)) return out;
    const vxchar* name = nullptr;
    uint32_t pos = 0, region = 0, item = 0;
    double lat = 0, lon = 0;
    while (r->GetNextItem(&name, &pos, &lat, &lon, &region, &item, nullptr)) {
      std::string line = vxtest::Narrow(name) + "/" + std::to_string(pos) + "/" + std::to_string(lat) + "/" +
                         std::to_string(lon) + "/" + std::to_string(region) + "/" + std::to_string(item);
      out.push_back(line);
    }
    for (uint32_t i = 0; i < r->Header().items.count; ++i) {
      if (!r->InitBuildingsEnum(i)) continue;
      const vxchar* number = nullptr;
      while (r->GetNextBuilding(&lat, &lon, &number))
        out.push_back(std::to_string(i) + ":" + vxtest::Narrow(number) + "/" + std::to_string(lat));
    }
    return out;
  }
};

TEST_F(MonacoIndexFiles, AnIndependentReaderFindsWhatTheExtractHolds) {
  const std::string folder = dir.str();
  for (VX_MAP_PROPERTY p : {56, 64, 66}) {
    const std::string b = ResourceBytes(p);
    ASSERT_GT(b.size(), 224u) << p;
    vxtest::WriteBytes(folder + "/" + std::to_string(p) + ".idx", b);
  }
  const std::string command = std::string(VX_PYTHON) + " " + VX_SEARCH_READER + " " + VX_MONACO_PBF + " " + folder +
                              "/56.idx " + folder + "/64.idx " + folder + "/66.idx > " + folder + "/report.txt";
  EXPECT_EQ(std::system(command.c_str()), 0) << vxtest::ReadBytes(folder + "/report.txt");
}

TEST_F(MonacoIndexFiles, HeldAndStreamedGiveTheSameItemsAndBuildings) {
  for (VX_MAP_PROPERTY p : {56, 64}) {
    SCOPED_TRACE(p);
    const std::string b = ResourceBytes(p);
    cMemStruct m1(1, 4096), m2(1, 4096);
    VxSearch held, lazy;
    ASSERT_EQ(Open(&held, &m1, b, p, 1), 1);
    ASSERT_EQ(Open(&lazy, &m2, b, p, 0), 1);
    const std::vector<std::string> walk = Walk(&held);
    EXPECT_EQ(walk.size() >= held.Header().items.count, true);
    EXPECT_EQ(Walk(&lazy), walk);
  }
}

// What an opened index holds, against its file: read lazily only the small
// sections and the caches, held in memory about the file. Measured on the
// heap (the sanitizer's heap reports no such figures: skipped there).
TEST_F(MonacoIndexFiles, ALazyIndexHoldsTheSmallSectionsAndTheCachesOnly) {
  for (VX_MAP_PROPERTY p : {56, 64}) {
    SCOPED_TRACE(p);
    const std::string b = ResourceBytes(p);
    cMemStruct m(1, 4096);
    ASSERT_TRUE(m.add(unsigned(b.size()), nullptr, b.data()));
    {
      // The memory manager's pools are made on first use: once before.
      VxSearch warm;
      ASSERT_EQ(warm.LoadToSearch(nullptr, new VxStreamMemory(&m), 1252, p, 0, 1), 1);
    }
    for (int held : {0, 1}) {
      const size_t before = mallinfo2().uordblks;
      {
        VxSearch r;
        ASSERT_EQ(r.LoadToSearch(nullptr, new VxStreamMemory(&m), 1252, p, 0, held), 1);
        const size_t used = mallinfo2().uordblks - before;
        if (used == 0) GTEST_SKIP() << "no heap figures";
        const VX_SEARCH_FILE_HEADER& h = r.Header();
        const size_t small = size_t(h.regions.count) * 12 + size_t(h.regionNames.count) * 2 +
                             size_t(h.letters.count) * 8 + 64 * 1024;
        if (held) {
          EXPECT_GE(used, size_t(h.items.count) * h.items.recordSize + h.names.count);
          EXPECT_LE(used, 2 * b.size() + small);
        } else {
          EXPECT_LE(used, small) << "of a file of " << b.size();
        }
      }
    }
  }
}

}  // namespace
