// Every prefix of every word of the Monaco street, town and POI names:
// InitItemEnumFull and GetNextItem find exactly the names a brute force
// (brute_search.py) finds, with regions all in, only Monaco with its
// quarters, and none, and the next letters are the characters that follow
// the prefix; the streets are read lazily, the towns and POI held.
#include "search/search_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "datafiles/memory_stream.h"
#include "foundation/containers/record_array.h"
#include "search/monaco_indexes.h"

namespace {

// One block of the brute force's output: which index to search, with which regions, for which
// prefix, and the answer expected. The items are compared in order, so the output must list them
// by name units and then by word.
struct Query {
  int index = 0;
  std::string mode;
  std::u16string prefix, letters;
  std::vector<std::pair<std::u16string, uint32_t>> items;
};

// A "q" line opens a query, and the "i" and "l" lines after it fill the latest one; those before
// the first "q" are dropped. Text comes in hex, so a blank inside a name does not end the >> read.
// A file that cannot be read gives an empty list.
std::vector<Query> ReadQueries(const std::string& path) {
  std::vector<Query> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream f(line);
    std::string what, a, b;
    f >> what;
    if (what == "q") {
      Query q;
      f >> q.index >> q.mode >> a;
      q.prefix = vxtest::FromHex(a);
      out.push_back(q);
    } else if (what == "i" && !out.empty()) {
      uint32_t word = 0;
      f >> a >> word;
      out.back().items.emplace_back(vxtest::FromHex(a), word);
    } else if (what == "l" && !out.empty()) {
      f >> a;
      out.back().letters = vxtest::FromHex(a);
    }
  }
  return out;
}

class MonacoPrefixes : public vxtest::MonacoCatalog {
 protected:
};

TEST_F(MonacoPrefixes, EveryPrefixFindsWhatTheBruteForceFinds) {
  const std::string out = dir.str() + "/brute.txt";
  const std::string command = std::string(VX_PYTHON) + " " + VX_BRUTE_SEARCH + " " + vxtest::MonacoPath("monaco_search.txt") +
                              " " + vxtest::MonacoPath("monaco_poi.txt") + " " + out;
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::vector<Query> queries = ReadQueries(out);
  // Without this an empty or cut result file would pass with next to nothing compared.
  ASSERT_GT(queries.size(), 10000u);
  std::map<int, std::unique_ptr<VxSearch>> indexes;
  std::vector<std::unique_ptr<cMemStruct>> memories;
  std::vector<std::string> bytes;
  // Queries may name only these three indexes: the map lookup below gives a null pointer for
  // another number.
  for (int p : {56, 64, 66}) {
    bytes.push_back(ResourceBytes(p));
    memories.emplace_back(new cMemStruct(1, 4096));
    ASSERT_TRUE(memories.back()->add(unsigned(bytes.back().size()), nullptr, bytes.back().data()));
    indexes[p].reset(new VxSearch());
    ASSERT_EQ(indexes[p]->LoadToSearch(nullptr, new VxStreamMemory(memories.back().get()), 1252, p, 0, p != 56), 1);
  }
  int mismatches = 0, noLetters = 0;
  std::string mode;
  for (const Query& q : queries) {
    VxSearch* r = indexes[q.index].get();
    // The indexes serve all queries and keep their region state, so each query sets it anew.
    // Monaco is added after the clearing; a mode other than "all" and "monaco" leaves no region
    // in.
    if (q.mode == "all") {
      r->AddAllRegionsInSearch(1);
    } else {
      r->AddAllRegionsInSearch(0);
      if (q.mode == "monaco") ASSERT_GE(r->AddRegionInSearchByName(u"Monaco", 1), 0);
    }
    const vxchar* letters = nullptr;
    std::vector<std::pair<std::u16string, uint32_t>> got;
    if (r->InitItemEnumFull(q.prefix.c_str(), &letters)) {
      const vxchar* name = nullptr;
      uint32_t pos = 0, region = 0, item = 0;
      double lat = 0, lon = 0;
      while (r->GetNextItem(&name, &pos, &lat, &lon, &region, &item, nullptr)) got.emplace_back(name, pos);
    }
    // Sorting drops the order of the enumeration but keeps repeats, so an item returned twice is
    // still a mismatch.
    std::sort(got.begin(), got.end());
    std::u16string set;
    if (letters) {
      // The set sorts the letters and drops repeats, the form the expected letters must have.
      std::set<vxchar> unique(letters, letters + std::char_traits<char16_t>::length(letters));
      set.assign(unique.begin(), unique.end());
    } else {
      ++noLetters;
    }
    // Every mismatch is counted, but only the first ten are printed. Missing letters are no
    // mismatch here; noLetters counts them.
    if ((got != q.items || (letters && set != q.letters)) && ++mismatches <= 10)
      ADD_FAILURE() << q.index << " " << q.mode << " '" << vxtest::Narrow(q.prefix.c_str()) << "': " << got.size()
                    << " items for " << q.items.size() << ", letters '" << vxtest::Narrow(letters) << "' for '"
                    << vxtest::Narrow(q.letters.c_str()) << "'";
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(noLetters, 0) << "every letter set is there (no letter has 2000 items)";
}

}  // namespace
