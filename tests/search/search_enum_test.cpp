// The name enumeration's edge cases over small street indexes our writer
// makes with every word indexed: words behind a blank, a parenthesis or a
// hyphen; a name under several words once through InitItemEnumTool; numero
// signs inside a word; first letters all excluded; a letter of 2000 and of
// 2001 items; the seen-names bitmap across a reopening on a larger file;
// and failed allocations.
#include "search/search_index.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "datafiles/memory_stream.h"
#include "foundation/containers/record_array.h"
#include "street_index_file.h"
#include "support/alloc_sweep.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

namespace {

// The test's names are ASCII.
std::string Ascii(const vxchar* text) {
  std::string out;
  for (; text && *text; ++text) out += char(*text);
  return out;
}

class Enumeration : public ::testing::Test {
 protected:
  std::string Index(const std::string& listing) {
    return vxtest::WriteStreetIndex(dir.str(), listing, "Monaco", "{}", true);
  }
  int Open(VxSearch* r, const std::string& b, int held = 1) {
    memories.emplace_back(new cMemStruct(1, 4096));
    if (!memories.back()->add(unsigned(b.size()), nullptr, b.data())) return 0;
    return r->LoadToSearch(nullptr, new VxStreamMemory(memories.back().get()), 1252, 56, 0, held);
  }
  static std::vector<std::string> Names(VxSearch* r, bool tool, const vxchar* text) {
    std::vector<std::string> out;
    if (!(tool ? r->InitItemEnumTool(text, nullptr) : r->InitItemEnumFull(text, nullptr))) return out;
    const vxchar* name = nullptr;
    uint32_t pos = 0, region = 0, item = 0;
    double lat = 0, lon = 0;
    while (r->GetNextItem(&name, &pos, &lat, &lon, &region, &item, nullptr))
      out.push_back(Ascii(name) + "@" + std::to_string(pos));
    return out;
  }
  static std::string Many(int n) {
    std::string listing;
    for (int i = 0; i < n; ++i)
      listing += "Monaco|Zone " + std::to_string(100000 + i).substr(1) + " Nord|43.7|7.4|1\n";
    return listing;
  }
  vxtest::TempDir dir;
  std::vector<std::unique_ptr<cMemStruct>> memories;
};

TEST_F(Enumeration, WordsBehindSeparatorsAndNamesUnderSeveralWords) {
  const std::string bytes = Index("Monaco|(Le) Jardin Exotique|43.73|7.41|1\nMonaco|Saint-Roman|43.75|7.44|2\n"
                                  "Monaco| Avenue X|43.74|7.42|3\n");
  // The direct enumerations on one index, the tool ones (whose bitmap stays
  // for every later direct one) on another.
  VxSearch direct, tool;
  ASSERT_EQ(Open(&direct, bytes), 1);
  ASSERT_EQ(Open(&tool, bytes), 1);
  const struct {
    const char16_t* text;
    bool tool;
    std::vector<std::string> names;
  } cases[] = {
      {u"JAR", false, {"(Le) Jardin Exotique@5"}},
      {u"exo", false, {"(Le) Jardin Exotique@12"}},
      // The parenthesis starts the name's first word and a word of its own.
      {u"LE", false, {"(Le) Jardin Exotique@0", "(Le) Jardin Exotique@1"}},
      {u"LE", true, {"(Le) Jardin Exotique@0"}},
      {u"ROMAN", false, {"Saint-Roman@6"}},
      {u"saint-r", false, {"Saint-Roman@0"}},
      {u"AVENUE", false, {" Avenue X@0", " Avenue X@1"}},
      {u"AVENUE", true, {" Avenue X@0"}},
      {u"X", false, {" Avenue X@8"}},
      {u"JARDIN EXOTIQUE", false, {"(Le) Jardin Exotique@5"}},
      {u"JARDIN EXOTIQUES", false, {}},
      {u"Q", false, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Names(c.tool ? &tool : &direct, c.tool, c.text), c.names) << Ascii(c.text) << c.tool;
  // The bitmap stays for the direct enumerations until the next tool one.
  EXPECT_EQ(Names(&tool, true, u"AVENUE").size(), 1u);
  EXPECT_EQ(Names(&tool, false, u"AVENUE").size(), 0u) << "seen already";
  EXPECT_EQ(Names(&tool, true, u"AVENUE").size(), 1u) << "a new bitmap";
}

TEST_F(Enumeration, FoundNamesComeBackByTheirCookies) {
  VxSearch r;
  ASSERT_EQ(Open(&r, Index("Monaco|Saint-Roman|43.75|7.44|2\nMonaco|Quai Antoine|43.73|7.42|3\n"), 0), 1);
  ASSERT_EQ(r.InitItemEnumFull(u"ROM", nullptr), 1);
  const vxchar* name = nullptr;
  uint32_t pos = 0, region = 0, item = 0;
  double lat = 0, lon = 0;
  ASSERT_EQ(r.GetNextItem(&name, &pos, &lat, &lon, &region, &item, nullptr), 1);
  EXPECT_EQ(Ascii(name), "Saint-Roman");
  const int64_t offset = r.GetVizibleIndex(item);
  ASSERT_GE(offset, 0);
  EXPECT_EQ(r.GetVizibleIndex(uint32_t(offset) | 0x80000000u), offset);
  EXPECT_EQ(r.GetVizibleIndex(99), -1) << "past the items";
  for (uint32_t cookie : {item, uint32_t(offset) | 0x80000000u}) {
    double la = 0, lo = 0;
    ASSERT_EQ(r.GetItemByCookie(cookie, &name, &la, &lo), 1);
    EXPECT_EQ(Ascii(name), "Saint-Roman");
    EXPECT_NEAR(la, 43.75, 1e-6);
    EXPECT_NEAR(lo, 7.44, 1e-6);
  }
  const vxchar* word = nullptr;
  ASSERT_EQ(r.GetSearchNameByOffset(uint32_t(offset), 12 + 2 * 6, &lat, &lon, &name, &word), 1);
  EXPECT_EQ(Ascii(word), "Roman");
  EXPECT_EQ(r.GetSearchNameByOffset(uint32_t(offset), 12 + 2 * 40, &lat, &lon, &name, &word), 0) << "past the name";
  EXPECT_EQ(r.GetItemByCookie(0x80000000u | 100000, &name, nullptr, nullptr), 0);
}

TEST_F(Enumeration, NextLetters) {
  VxSearch r;
  ASSERT_EQ(Open(&r, Index("Monaco|Ab\u2116cd|43.73|7.41|1\nMonaco|Abri|43.74|7.42|2\nMonaco|Quai Antoine|43.73|7.42|3\n"
                           "Beausoleil|Zig|43.75|7.43|4\n")),
            1);
  const vxchar* letters = nullptr;
  // A numero sign inside the word is passed over for the letter after it;
  // "ABRI" sorts before "AB\u2116CD".
  ASSERT_EQ(r.InitItemEnumFull(u"AB", &letters), 1);
  EXPECT_EQ(std::u16string(letters), u"RC");
  ASSERT_EQ(r.InitItemEnumFull(u"A", &letters), 1);
  EXPECT_EQ(std::u16string(letters), u"BN");
  ASSERT_EQ(r.InitItemEnumFull(u"", &letters), 1);
  EXPECT_EQ(std::u16string(letters), u"AQZ");
  EXPECT_EQ(r.InitItemEnumFull(u"AX", &letters), 0);
  EXPECT_EQ(std::u16string(letters), u"");
  // Only Beausoleil in the search: Monaco's first letters are all excluded.
  r.AddAllRegionsInSearch(0);
  ASSERT_GE(r.AddRegionInSearchByName(u"Beausoleil", 1), 0);
  ASSERT_EQ(r.InitItemEnumFull(u"", &letters), 1);
  EXPECT_EQ(std::u16string(letters), u"Z");
  EXPECT_EQ(r.InitItemEnumFull(u"AB", &letters), 0) << "two letters with no included item";
  EXPECT_EQ(std::u16string(letters), u"");
}

TEST_F(Enumeration, ALetterOfMoreThan2000ItemsHasNoSecondLetters) {
  for (int n : {1000, 1001}) {
    // Two words a name: "Zone" and "Nord" under Z and N, n items each; the
    // number is a word too.
    VxSearch r;
    ASSERT_EQ(Open(&r, Index(Many(2 * n))), 1);
    const vxchar* letters = nullptr;
    ASSERT_EQ(r.InitItemEnumFull(u"Z", &letters), 1);
    if (n == 1000) {
      ASSERT_NE(letters, nullptr) << "2000 items";
      EXPECT_EQ(std::u16string(letters), u"O");
    } else {
      EXPECT_EQ(letters, nullptr) << "2002 items";
    }
  }
}

// Opened on a larger index after a close, the names past the old bitmap
// are not seen and not marked: every one comes each time.
TEST_F(Enumeration, TheSeenNamesOutliveAReopeningOnALargerFile) {
  VxSearch r;
  ASSERT_EQ(Open(&r, Index("Monaco|Zone 1|43.7|7.4|1\n")), 1);
  ASSERT_EQ(Names(&r, true, u"ZONE").size(), 1u);
  ASSERT_EQ(Open(&r, Index(Many(300)), 0), 1);
  const size_t all = Names(&r, false, u"ZONE").size();
  EXPECT_EQ(all, 300u - 1) << "the first name's offset is in the old bitmap";
  EXPECT_EQ(Names(&r, false, u"ZONE").size(), all);
}

TEST_F(Enumeration, AFailedAllocationGivesNoItemsOrNoLetters) {
  const std::string bytes = Index(Many(40));
  for (int lazy : {0, 1}) {
    VxSearch r;
    ASSERT_EQ(Open(&r, bytes, 1 - lazy), 1);
    vxtest::AllocSweep([] {},
                       [&] {
                         const vxchar* letters = u"-";
                         const int full = r.InitItemEnumFull(u"ZONE 0", &letters);
                         EXPECT_TRUE(full == 0 || full == 1);
                         const int tool = r.InitItemEnumTool(u"ZO", &letters);
                         EXPECT_TRUE(tool == 0 || letters == nullptr || letters[0] == u'N');
                         r.FillFirstLetters(0, &letters);
                       },
                       [](const vxtest::SweepRun& run) { EXPECT_FALSE(run.threw_bad_alloc) << run.n; });
  }
}

}  // namespace
