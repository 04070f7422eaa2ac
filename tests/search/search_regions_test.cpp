// Regions in search over a street index our writer writes at test time:
// Monaco's quarters are linked to it and go in and out of the search with
// it, the main region takes a new name (twice), the sorted names follow
// Python's sort without regard to case, and an index without regions counts
// as all in search.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "datafiles/le_bytes.h"
#include "datafiles/memory_stream.h"
#include "foundation/containers/record_array.h"
#include "search/search_index.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace {

// Encodes units below U+0800 only, in one or two bytes, which is enough for the names here: U+00E9
// gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9. A null text gives an empty string.
std::string Utf8(const vxchar* text) {
  std::string out;
  for (; text && *text; ++text) {
    const unsigned c = *text;
    if (c < 0x80) {
      out += char(c);
    } else {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Writes a fresh index for each test and owns the memory behind the loaded stream. A test's
// VxSearch is a local, so it goes before that memory does.
class Regions : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string listing = dir.str() + "/addresses.txt", out = dir.str() + "/streets.sch";
    sortedPath = dir.str() + "/sorted.txt";
    // Six towns with one street each, so a street in a result tells which region was in search.
    // The escape \x88 ends at the z, which is no hex digit.
    vxtest::WriteBytes(listing,
                       "Monaco|Rue Grimaldi|43.731|7.419|1\n"
                       "Monte-Carlo|Avenue de la Costa|43.740|7.425|3\n"
                       "la Condamine|Rue Caroline|43.733|7.418|5\n"
                       "Beausoleil|Boulevard de la République|43.743|7.423|7\n"
                       "\xc3\x88ze|Avenue de la Liberté|43.727|7.361|9\n"
                       "cap-d'Ail|Avenue du 3 Septembre|43.721|7.405|11\n");
    // The sorted names come from Python: upper-cased units, as the index
    // compares them.
    const std::string command =
        std::string(VX_PYTHON) + " -c \"import sys; sys.path.insert(0, '" + VX_SEARCH_WRITER +
        "'); import street_index as s; rows = s.read_addresses('" + listing +
        "'); open('" + out + "', 'wb').write(s.index_bytes(rows, 'Monaco', links={'Monte-Carlo': 'Monaco', "
        "'la Condamine': 'Monaco'})); open('" + sortedPath +
        "', 'w', encoding='utf-8').write(chr(10).join(sorted({r[0] for r in rows}, key=str.upper)))\"";
    ASSERT_EQ(std::system(command.c_str()), 0);
    bytes = vxtest::ReadBytes(out);
    ASSERT_GT(bytes.size(), 224u);
  }
  // Opens the index lazily (held is 0). Each call replaces the memory of the one before, so only
  // one loaded index can be in use at a time. 0 means that the bytes could not be added or that
  // the index was refused.
  int Load(VxSearch* r, const std::string& b) {
    memory.reset(new cMemStruct(1, 4096));
    if (!memory->add(unsigned(b.size()), nullptr, b.data())) return 0;
    return r->LoadToSearch(nullptr, new VxStreamMemory(memory.get()), 1252, 56, 0, 0);
  }
  // The empty prefix matches every street of the regions in search. The names stay in the order of
  // the enumeration, which the tests compare as it is; an enumeration that does not start gives an
  // empty list, just as one without results does.
  std::vector<std::string> Streets(VxSearch* r) {
    std::vector<std::string> out;
    if (!r->InitItemEnumFull(u"", nullptr)) return out;
    const vxchar* name = nullptr;
    while (r->GetNextItem(&name, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)) out.push_back(Utf8(name));
    return out;
  }
  vxtest::TempDir dir;
  std::string bytes, sortedPath;
  std::unique_ptr<cMemStruct> memory;
};

TEST_F(Regions, MonacoInAndOutTakesItsQuartersAlong) {
  VxSearch r;
  ASSERT_EQ(Load(&r, bytes), 1);
  ASSERT_EQ(r.GetRegionsNumber(), 6u);
  const int monaco = r.GetRegionInd(u"MONACO");
  ASSERT_EQ(monaco, 0) << "the main town is the first region, found without regard to case";
  EXPECT_TRUE(r.HasLinks(0));
  uint32_t flags = 0;
  ASSERT_TRUE(r.GetRegionFlags(0, &flags));
  EXPECT_EQ(flags, 0x6u) << "main, with links; the in-search bit is not a flag";
  const int quarter = r.GetRegionInd(u"Monte-Carlo");
  // Neither -1 (not found) nor 0 (Monaco itself) will do, and the index is cast to unsigned below.
  ASSERT_GT(quarter, 0);
  EXPECT_EQ(r.GetLinkedRegion(uint32_t(quarter)), monaco);
  EXPECT_EQ(r.GetLinkedRegion(uint32_t(r.GetRegionInd(u"Beausoleil"))), -1);

  // Starts from an empty search, so that what follows comes from the regions added by name.
  r.AddAllRegionsInSearch(0);
  EXPECT_EQ(r.AreRegionsInSearch(), 0);
  EXPECT_TRUE(Streets(&r).empty());
  EXPECT_EQ(r.AddRegionInSearchByName(u"Monaco", 1), monaco);
  // Monaco's own street and those of its two linked quarters, in name order; the streets of the
  // three other towns stay out.
  EXPECT_EQ(Streets(&r), (std::vector<std::string>{"Avenue de la Costa", "Rue Caroline", "Rue Grimaldi"}));
  EXPECT_EQ(r.GetRegionStateInSearch(uint32_t(r.GetRegionInd(u"la Condamine"))), 1);
  EXPECT_EQ(r.GetRegionStateInSearch(uint32_t(r.GetRegionInd(u"Beausoleil"))), 0);
  // A quarter alone takes nothing along.
  EXPECT_EQ(r.AddRegionInSearchByName(u"Beausoleil", 1), r.GetRegionInd(u"Beausoleil"));
  // Beausoleil went in first, so its street must be all that is left once Monaco has taken both
  // quarters out with it.
  EXPECT_EQ(r.AddRegionInSearchByName(u"Monaco", 0), monaco);
  EXPECT_EQ(Streets(&r), (std::vector<std::string>{"Boulevard de la République"}));
  EXPECT_EQ(r.AddRegionInSearchByName(u"Nice", 1), -1);
  // The six regions are 0 to 5, so 6 is the first index refused. By index a refusal is 0; by name
  // it is -1, since 0 is a region there.
  EXPECT_EQ(r.AddRegionInSearchByInd(6, 1), 0) << "past the table";
  EXPECT_EQ(r.GetRegionName(6), nullptr);
  EXPECT_EQ(r.GetAreaName(6), nullptr);
}

// Each new name must be found at once and the one before it no longer, while the region keeps its
// index 0.
TEST_F(Regions, MainRegionRenamedTwiceKeepsTheOldNamesInThePoolOnly) {
  VxSearch r;
  ASSERT_EQ(Load(&r, bytes), 1);
  EXPECT_EQ(r.SetMainRegion(u"Beausoleil"), 0) << "a region has that name: nothing changes";
  EXPECT_EQ(r.GetRegionInd(u"Monaco"), 0);
  ASSERT_EQ(r.SetMainRegion(u"Principaut\u00e9"), 1);
  EXPECT_EQ(r.GetRegionInd(u"Principaut\u00e9"), 0);
  EXPECT_EQ(r.GetRegionInd(u"Monaco"), -1);
  ASSERT_EQ(r.SetMainRegion(u"MC"), 1);
  EXPECT_EQ(r.GetRegionInd(u"MC"), 0);
  EXPECT_EQ(r.GetRegionInd(u"Principaut\u00e9"), -1);
  EXPECT_EQ(Utf8(r.GetRegionName(0)), "MC");
  EXPECT_EQ(Utf8(r.GetAreaName(0)), "Monaco") << "the area name stays";
  // The 0 is the index of the renamed region, not a failure; the lookup ignores case for a new
  // name too.
  EXPECT_EQ(r.AddRegionInSearchByName(u"mc", 1), 0);
}

// Upper-cased, the order is Beausoleil, cap-d'Ail, la Condamine, Monaco, Monte-Carlo, Èze. Plain
// unit order would put the two names with a small first letter after Monte-Carlo, and Èze last in
// both, as U+00C8 is above the ASCII letters.
TEST_F(Regions, SortedNamesFollowPythonsSortWithoutCase) {
  VxSearch r;
  ASSERT_EQ(Load(&r, bytes), 1);
  std::ifstream in(sortedPath);
  std::vector<std::string> expected;
  for (std::string line; std::getline(in, line);) expected.push_back(line);
  ASSERT_EQ(expected.size(), 6u);
  std::vector<std::string> got;
  uint32_t region = 0;
  // The null name past the last region ends the loop. The region number set by each call must lead
  // back to the same name in the unsorted table.
  for (uint32_t i = 0; const vxchar* name = r.GetRegionNameSorted(i, &region); ++i) {
    got.push_back(Utf8(name));
    EXPECT_EQ(Utf8(r.GetRegionName(region)), got.back());
  }
  EXPECT_EQ(got, expected);
}

TEST_F(Regions, AnIndexWithoutRegionsCountsAsAllInSearch) {
  // The index is read lazily from this copy, so it is declared before the search and outlives it.
  std::string none = bytes;
  vxle::put32(reinterpret_cast<uint8_t*>(&none[76]), 0);  // the region table's count
  VxSearch r;
  ASSERT_EQ(Load(&r, none), 1);
  EXPECT_EQ(r.GetRegionsNumber(), 0u);
  EXPECT_EQ(r.AreRegionsInSearch(), 1);
  EXPECT_EQ(r.AddRegionInSearchByName(u"Monaco", 1), -1);
  // The streets still belong to their towns in the file, but with no region table nothing is
  // filtered out.
  EXPECT_EQ(Streets(&r).size(), 6u);
}

// This index is created without a file. Adding Monaco gives 0 here, where the street index without
// regions above gives -1.
TEST_F(Regions, APoiIndexTakesEveryRegion) {
  VxSearch poi;
  ASSERT_EQ(poi.Create(74, 1, 1), 1);
  EXPECT_EQ(poi.AddRegionInSearchByName(u"Monaco", 1), 0);
  EXPECT_EQ(poi.AreRegionsInSearch(), 1);
}

}  // namespace
