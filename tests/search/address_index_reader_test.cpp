// The address search of a street index as our map writer writes it
// (street_index.py, from a listing made here): regions, items in name order
// from a typed text, regions taken out of the search, a street's buildings;
// damaged indexes are refused whole.
#include "search/search_index.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "datafiles/memory_stream.h"
#include "foundation/containers/record_array.h"
#include "support/alloc_sweep.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace {

// Each test gets a fresh street index: SetUp writes a small address listing, has the Python writer
// turn it into a file and reads that back into bytes. Load copies those bytes, or a damaged
// variant, into a memory stream and opens a VxSearch on it. Items and Buildings then walk the
// reader's enumerations and flatten them to strings, with Narrow cutting characters to one byte,
// so that expectations are plain lists. An enumeration that refuses to start looks the same there
// as one that finds nothing, so tests that care about refusal call the Init methods directly.
std::string Narrow(const vxchar* text) {
  std::string out;
  for (; text && *text; ++text) out += char(*text);
  return out;
}

class AddressIndex : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string listing = dir.str() + "/addresses.txt", out = dir.str() + "/streets.sch";
    // The fields are region, street, latitude, longitude and house number. The streets are not in
    // name order and their regions are mixed, so the order seen by the tests comes from the index.
    vxtest::WriteBytes(listing,
                       "Main|High Street|43.70|7.40|1\nMain|High Street|43.71|7.41|3\nMain|Church Lane|43.72|7.42|2\n"
                       "Other|High Road|43.80|7.50|10\nOther|Abbey Way|43.81|7.51|5\n"
                       "Main|Run Road|43.60|7.30|1->7\nMain|Run Road|43.63|7.33|7\nMain|Run Road|43.64|7.34|9->3\n"
                       "Main|Run Road|43.65|7.35|3\nMain|Run Road|43.66|7.36|1->99999\nMain|Run Road|43.67|7.37|99999\n");
    const std::string command = std::string(VX_PYTHON) + " -c \"import sys; sys.path.insert(0, '" + VX_SEARCH_WRITER +
                                "'); import street_index as s; open('" + out +
                                "', 'wb').write(s.index_bytes(s.read_addresses('" + listing + "'), 'Main'))\"";
    // A fatal failure here or at the size check below keeps the test body from running on an empty
    // index.
    ASSERT_EQ(std::system(command.c_str()), 0);
    bytes = vxtest::ReadBytes(out);
    // The tests patch header bytes up to offset 139 and cut the file to 100 bytes, which needs an
    // index longer than that.
    ASSERT_GT(bytes.size(), 224u);
  }
  int Load(VxSearch* r, const std::string& b) {
    cMemStruct* memory = new cMemStruct(1, 4096);
    // The stream gets a raw pointer to this block. The fixture holds it until after the test body,
    // where the reader is a local, so the reader goes first.
    memories.emplace_back(memory);
    // An empty text adds no block. A failed add returns 0, the same answer as a refused index.
    if (!b.empty() && !memory->add(unsigned(b.size()), nullptr, b.data())) return 0;
    return r->LoadToSearch(nullptr, new VxStreamMemory(memory), 1252, 56, 0, 0);
  }
  // "name/region" of every item the text finds.
  std::vector<std::string> Items(VxSearch* r, const vxchar* text) {
    std::vector<std::string> out;
    if (!r->InitItemEnumFull(text, nullptr)) return out;
    const vxchar* name = nullptr;
    uint32_t pos = 0, region = 0, item = 0;
    double lat = 0, lon = 0;
    while (r->GetNextItem(&name, &pos, &lat, &lon, &region, &item, nullptr))
      out.push_back(Narrow(name) + "/" + std::to_string(region));
    return out;
  }
  // "number latitude longitude" (thousandths of a degree) of the first
  // street the text finds.
  std::vector<std::string> Buildings(VxSearch* r, const vxchar* street) {
    std::vector<std::string> got;
    uint32_t item = 0;
    // The item number of the first match is the key for its buildings; the name, position and
    // region are not asked for.
    if (!r->InitItemEnumFull(street, nullptr) ||
        !r->GetNextItem(nullptr, nullptr, nullptr, nullptr, nullptr, &item, nullptr) || !r->InitBuildingsEnum(item))
      return got;
    double lon = 0, lat = 0;
    const vxchar* number = nullptr;
    while (r->GetNextBuilding(&lat, &lon, &number))
      got.push_back(Narrow(number) + " " + std::to_string(int(lat * 1000 + 0.5)) + " " +
                    std::to_string(int(lon * 1000 + 0.5)));
    return got;
  }
  vxtest::TempDir dir;
  std::string bytes;
  std::vector<std::unique_ptr<cMemStruct>> memories;
};

TEST_F(AddressIndex, ItemsComeInNameOrderFromTheTypedText) {
  VxSearch r;
  ASSERT_EQ(Load(&r, bytes), 1);
  ASSERT_EQ(r.GetRegionsNumber(), 2u);
  EXPECT_EQ(Narrow(r.GetRegionName(0)), "Main");
  EXPECT_EQ(Narrow(r.GetRegionName(1)), "Other");
  EXPECT_EQ(r.GetRegionName(2), nullptr);
  // An empty text matches every street, and the order runs across regions: "Abbey Way" of region 1
  // comes before "Church Lane" of region 0.
  EXPECT_EQ(Items(&r, u""),
            (std::vector<std::string>{"Abbey Way/1", "Church Lane/0", "High Road/1", "High Street/0", "Run Road/0"}));
  EXPECT_EQ(Items(&r, u"high s"), (std::vector<std::string>{"High Street/0"}));
  EXPECT_EQ(Items(&r, u"HI"), (std::vector<std::string>{"High Road/1", "High Street/0"}));
  EXPECT_TRUE(Items(&r, u"Hz").empty());
  EXPECT_TRUE(Items(&r, u"Q").empty());
  // With 0 both regions leave the search, so even the empty text, which found five streets above,
  // finds none.
  r.AddAllRegionsInSearch(0);
  EXPECT_TRUE(Items(&r, u"").empty()) << "no region in the search";
}

TEST_F(AddressIndex, AStreetGivesItsBuildings) {
  VxSearch r;
  ASSERT_EQ(Load(&r, bytes), 1);
  EXPECT_EQ(Buildings(&r, u"High Street"), (std::vector<std::string>{"1 43700 7400", "3 43710 7410"}));
  // The listing has five streets, so 99 is past the last one.
  EXPECT_EQ(r.InitBuildingsEnum(99), 0);
}

// "1->7" followed by "7" is the run 1, 3, 5, 7 spread evenly between the two
// points; "9->3" followed by "3" never reaches 3 upwards: two plain records,
// the end one not lost; a run of more numbers than a street has stays two
// records.
TEST_F(AddressIndex, AHouseNumberRunGivesEveryOtherNumber) {
  VxSearch r;
  ASSERT_EQ(Load(&r, bytes), 1);
  // Three steps lie between 1 and 7, so the 0.03 degrees from 43.60 to 43.63 give 0.01 a step: 3
  // lands on 43.61 and 5 on 43.62.
  EXPECT_EQ(Buildings(&r, u"Run"), (std::vector<std::string>{"1 43600 7300", "3 43610 7310", "5 43620 7320", "7 43630 7330",
                                           "9->3 43640 7340", "3 43650 7350", "1->99999 43660 7360",
                                           "99999 43670 7370"}));
}

TEST_F(AddressIndex, DamagedIndexesAreRefused) {
  // Stores v lowest byte first, as the index holds its numbers: 0x10000000 becomes 00 00 00 10.
  auto put = [](std::string& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = char(v >> (8 * i));
  };
  const struct {
    const char* what;
    std::function<void(std::string&)> damage;
  } cases[] = {
      {"a short header", [](std::string& b) { b.resize(100); }},
      {"another magic", [](std::string& b) { b[0] = 'X'; }},
      {"a POI index", [](std::string& b) { b[24] = 4; }},
      {"version 4", [](std::string& b) { b[4] = 4; }},
      {"items past the file", [&](std::string& b) { put(b, 116, 0x10000000); }},
      {"names past the file", [&](std::string& b) { put(b, 136, uint32_t(b.size())); }},
      {"street information cut", [](std::string& b) { b.resize(b.size() - 3); }},
  };
  for (const auto& c : cases) {
    // Damage goes to a new copy, so each case has exactly one fault.
    std::string b = bytes;
    c.damage(b);
    VxSearch r;
    EXPECT_EQ(Load(&r, b), 0) << c.what;
    // A refused load must leave no half-read state behind: no regions, and a search that does not
    // start.
    EXPECT_EQ(r.GetRegionsNumber(), 0u) << c.what;
    EXPECT_EQ(r.InitItemEnumFull(u"", nullptr), 0) << c.what;
  }
}

// Items and streets pointing outside their sections give no result.
TEST_F(AddressIndex, OffsetsOutsideTheirSectionsReadNothing) {
  std::string b = bytes;
  // Bytes 112 to 115 hold the offset of the items section. The casts to uint8_t stop a negative
  // char from spreading its sign over the higher bytes, and the last one is widened first so that
  // the shift by 24 stays unsigned.
  const uint32_t items = uint8_t(b[112]) | uint8_t(b[113]) << 8 | uint8_t(b[114]) << 16 | uint32_t(uint8_t(b[115])) << 24;
  for (int i = 0; i < 4; ++i) b[items + i] = char(0xFF);  // the first item's name record
  VxSearch r;
  // Opening still succeeds, so the bad name offset has to be caught when the item is read.
  ASSERT_EQ(Load(&r, b), 1);
  EXPECT_EQ(Items(&r, u"").size(), 0u) << "an unreadable first item ends the walk";
  EXPECT_EQ(r.InitBuildingsEnum(0), 0);
  // So close to the 32-bit limit that multiplying it by a record size wraps round, which a plain
  // check of the product could miss.
  EXPECT_EQ(r.InitBuildingsEnum(0xFFFFFFF0u), 0);
}

TEST_F(AddressIndex, AFailedAllocationWhileOpeningIsAnHonestFailure) {
  cMemStruct memory(1, 4096);
  ASSERT_TRUE(memory.add(unsigned(bytes.size()), nullptr, bytes.data()));
  VxStreamMemory* stream = nullptr;
  // The stream is made in the setup step, so the allocations that fail are those of the reader and
  // its load.
  vxtest::AllocSweep([&] { stream = new VxStreamMemory(&memory); },
                     [&] {
                       VxSearch r;
                       // Either answer is accepted under a failed allocation, but a load that
                       // reports success must have both regions.
                       if (r.LoadToSearch(nullptr, stream, 1252, 56, 0, 0)) {
                         EXPECT_EQ(r.GetRegionsNumber(), 2u);
                       }
                     },
                     [](const vxtest::SweepRun& run) { EXPECT_FALSE(run.threw_bad_alloc) << run.n; });
}

}  // namespace
