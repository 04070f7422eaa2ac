// Collected results: duplicates of one name record dropped only within 200
// results of each other, the letters taken from the results (repeats kept
// when not adjacent; sorted and unique with category tags); and the POI
// search of the Monaco POI index: every POI of the marked categories within
// the radius nearest first, every POI whose word begins with a typed text
// as the brute force (brute_search.py) finds it, the limit setting the more
// flag, the attribute order, and a POI's attributes as the writer lists them.
#include "search/search_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <tuple>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "datafiles/memory_stream.h"
#include "foundation/containers/record_array.h"
#include "mapview/workspace/cat_search_tags.h"
#include "resources/object_dictionary.h"
#include "resources/resource_catalog.h"
#include "search/monaco_indexes.h"
#include "support/alloc_sweep.h"
#include "support/wide_text.h"

namespace {

using vxtest::Wide;

// Runs the enumeration to its end and copies each display name. With tags given, it also collects
// the length of the category tag in front of each name, 0 for a result without one.
std::vector<std::u16string> Names(VxSearch& r, std::vector<uint32_t>* tags = nullptr) {
  std::vector<std::u16string> out;
  const vxchar* name = nullptr;
  uint32_t pos = 0, region = 0, item = 0, tag = 0;
  double lat = 0, lon = 0;
  while (r.GetNextItem(&name, &pos, &lat, &lon, &region, &item, &tag)) {
    out.push_back(name);
    if (tags) tags->push_back(tag);
  }
  return out;
}

VX_SEARCH_RESORTED_REC Rec(uint32_t offset, uint32_t wordPos = 0) {
  VX_SEARCH_RESORTED_REC r;
  r.nameOffset = offset;
  r.wordPos = wordPos;
  return r;
}

// 201 results are added, numbered 0 to 200. With 199 between the two copies of record 7 one is
// dropped and 200 stay; at 200 both stay. For 201 the loop never reaches the second copy, so
// nothing is repeated and all 201 stay.
TEST(CollectedResults, ADuplicateIsDroppedOnlyWithin200Results) {
  struct Case {
    uint32_t apart;
    size_t kept;
  } cases[] = {{1, 200}, {199, 200}, {200, 201}, {201, 201}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.apart);
    VxSearch r;
    int more = 0;
    r.InitItemEnum(u"", &more, nullptr);
    // Record 7 first at position 0 and again c.apart results later; the
    // others are all different. The later one stays, in its place.
    for (uint32_t i = 0; i <= 200; ++i) {
      const uint32_t offset = i == 0 || i == c.apart ? 7 : 1000 + i;
      // The return value is the number of results so far. The name ends in the last digit of i,
      // which later tells the two copies of record 7 apart.
      ASSERT_EQ(r.AddResortedRec(Rec(offset), nullptr, (u"n" + std::u16string(1, char16_t(u'0' + i % 10))).c_str()),
                int(i + 1));
    }
    r.RemoveDoubleResortedRecs();
    ASSERT_EQ(r.GetResortedRecsNumber(), c.kept);
    const std::vector<std::u16string> names = Names(r);
    ASSERT_EQ(names.size(), c.kept);
    // With the first copy gone, each later result moves forward by one, so the one added at
    // c.apart is found at c.apart - 1. For 199 that is names[198], "n9"; had the later copy been
    // dropped instead, "n8" would stand there.
    if (c.kept == 200) {
      EXPECT_EQ(names[c.apart - 1], u"n" + std::u16string(1, char16_t(u'0' + c.apart % 10)));
    }
  }
}

// For "BA" the next letters are R, N, R, Y, R: no two neighbours are equal, so all stay. For "CA"
// the word position 3 points at the bracket, which is passed over, and "Cafe" gives F. The numero
// signs are skipped too and give a second F, dropped as a neighbour; "Ca" has no letter left.
// Without results the answer is an empty string, not null.
TEST(CollectedResults, ResultsGiveTheLettersAfterTheTypedText) {
  struct Case {
    const char16_t* typed;
    std::vector<std::pair<const char16_t*, uint32_t>> results;  // display name, word position
    const char16_t* letters;
  } cases[] = {
      {u"BA", {{u"Bar", 0}, {u"Bank", 0}, {u"Bar one", 0}, {u"Bay", 0}, {u"Barn", 0}}, u"RNRYR"},
      {u"CA", {{u"Le (Cafe", 3}, {u"Ca\u2116\u2116fe", 0}, {u"Ca", 0}}, u"F"},
      {u"", {{u"alpha", 0}, {u"Beta", 0}}, u"AB"},
      {u"X", {}, u""},
  };
  for (const Case& c : cases) {
    VxSearch r;
    int more = 0;
    r.InitItemEnum(c.typed, &more, nullptr);
    // All records share offset 0, which does no harm here because RemoveDoubleResortedRecs is not
    // called.
    for (const auto& res : c.results) r.AddResortedRec(Rec(0, res.second), nullptr, res.first);
    const vxchar* letters = nullptr;
    ASSERT_EQ(r.FillResortedLetters(0, &letters), 1);
    ASSERT_NE(letters, nullptr);
    EXPECT_EQ(std::u16string(letters), c.letters) << vxtest::Narrow(c.typed);
  }
}

// The typed text is matched against tag and name together. After "FU" the four results give E, N,
// C and E, which sorted and without the repeat is "CEN". The results themselves keep the order in
// which they were added.
TEST(CollectedResults, TaggedResultsGiveSortedLettersWithoutRepeats) {
  VxSearch r;
  int more = 0;
  r.InitItemEnum(u"FU", &more, nullptr);
  // "Fuel Esso": tag "Fuel" and its blank take 5 characters.
  r.AddResortedRec(Rec(1), u"Fuel", u"Esso");
  r.AddResortedRec(Rec(2), nullptr, u"Fun fair");
  r.AddResortedRec(Rec(3), nullptr, u"Fuchsia");
  r.AddResortedRec(Rec(4), u"Fuel", u"Agip");
  const vxchar* letters = nullptr;
  ASSERT_EQ(r.FillResortedLettersCatTags(&letters), 1);
  EXPECT_EQ(std::u16string(letters), u"CEN");
  std::vector<uint32_t> tags;
  EXPECT_EQ(Names(r, &tags), (std::vector<std::u16string>{u"Fuel Esso", u"Fun fair", u"Fuchsia", u"Fuel Agip"}));
  EXPECT_EQ(tags, (std::vector<uint32_t>{5, 0, 0, 5}));
  // Names has already run the enumeration to its end. A fresh result gives Close something to
  // drop, otherwise the empty list would prove nothing.
  r.AddResortedRec(Rec(6), nullptr, u"Fuel");
  r.Close();
  EXPECT_TRUE(Names(r).empty()) << "closing drops the results";

  VxSearch past;
  past.InitItemEnum(u"FUEL A", &more, nullptr);
  past.AddResortedRec(Rec(1), u"Fuel", u"Esso");
  past.AddResortedRec(Rec(4), u"Fuel", u"A\u2116gip");
  past.AddResortedRec(Rec(5), u"Fuel", u"Avia");
  ASSERT_EQ(past.FillResortedLettersCatTags(&letters), 1);
  EXPECT_EQ(std::u16string(letters), u"GSV") << "the name's letters past the typed part, numero signs skipped";
  const vxchar a = u'A', b = u'B';
  // The comparison answers like a qsort callback: negative, positive or 0 for the order of the two
  // letters pointed at.
  EXPECT_EQ(VxSearch::CmpLetters(&a, &b), -1);
  EXPECT_EQ(VxSearch::CmpLetters(&b, &a), 1);
  EXPECT_EQ(VxSearch::CmpLetters(&a, &a), 0);
}

// ---- the Monaco POI index ----

// The brute force's queries over the Monaco names (brute_search.py): the
// index, the region mode, the prefix, the names found and the letters.
struct BruteQuery {
  // The resource property of the index a query belongs to: 66 for the POIs, 56 for the streets and
  // 64 for the towns.
  int index = 0;
  std::string mode;
  std::u16string prefix, letters;
  std::set<std::u16string> names;
};

// Runs the script and reads its output, where a "q" line opens a query and the "i" and "l" lines
// after it add a name or set the letters of that query. Texts are written in hex so that blanks in
// them survive the reading by words. If the script fails the list is empty, so callers must check
// for that before they loop.
std::vector<BruteQuery> BruteForce(const std::string& folder) {
  const std::string out = folder + "/brute.txt";
  const std::string command = std::string(VX_PYTHON) + " " + VX_BRUTE_SEARCH + " " +
                              vxtest::MonacoPath("monaco_search.txt") + " " + vxtest::MonacoPath("monaco_poi.txt") +
                              " " + out;
  std::vector<BruteQuery> queries;
  if (std::system(command.c_str()) != 0) return queries;
  std::ifstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream f(line);
    std::string what, a;
    f >> what;
    if (what == "q") {
      BruteQuery q;
      f >> q.index >> q.mode >> a;
      q.prefix = vxtest::FromHex(a);
      queries.push_back(q);
    } else if (what == "i" && !queries.empty()) {
      f >> a;
      queries.back().names.insert(vxtest::FromHex(a));
    } else if (what == "l" && !queries.empty()) {
      f >> a;
      queries.back().letters = vxtest::FromHex(a);
    }
  }
  return queries;
}

// A full turn is 2^32 units, 360 times the first value, and 2^32 units of the second value make
// 40,000,000 m. One degree is therefore about 111.1 km.
constexpr double kUnitsPerDegree = 11930464.711111112, kMetresPerUnit = 0.009313225746154785;

// Loads the POI index together with the dictionary that holds which categories are searched. Those
// marks belong to the dictionary, not to a VxSearch, so a test that changes them changes what
// every search using the dictionary finds.
class MonacoPoiSearch : public vxtest::MonacoCatalog {
 protected:
  void SetUp() override {
    vxtest::MonacoCatalog::SetUp();
    const std::string folder = dir.str() + "/res";
    std::filesystem::create_directories(folder);
    ASSERT_EQ(res.Initialize(Wide(VX_RESOURCE_PACK).c_str(), Wide(folder).c_str(), Wide(folder).c_str()), 1);
    ASSERT_EQ(res.GetDictionary(u"GeneralPOI", &dictionary), 1);
    ASSERT_NE(dictionary, nullptr);
    // A category that is not switched on is not found, so a test starts with all of them on.
    dictionary->SwitchAllOnSearch(true);
    bytes = ResourceBytes(66);
    ASSERT_FALSE(bytes.empty());
    for (const vxtest::ListedIndex& x : listing)
      if (x.property == 66) pois = x.pois;
    // The tests divide by parts of this size and expect limits such as 10 to cut the results, so a
    // short listing must fail here.
    ASSERT_GT(pois.size(), 100u);
  }
  // Loads whatever bytes holds at the time, so a test can put another index there first. Each
  // memory block stays in memories until the fixture goes, because the stream reads from it as
  // long as the VxSearch lives. The checks are EXPECT because ASSERT cannot be used in a function
  // that returns a value.
  std::unique_ptr<VxSearch> Open(int held) {
    memories.emplace_back(new cMemStruct(1, 4096));
    EXPECT_TRUE(memories.back()->add(unsigned(bytes.size()), nullptr, bytes.data()));
    std::unique_ptr<VxSearch> r(new VxSearch());
    EXPECT_EQ(r->LoadToSearch(nullptr, new VxStreamMemory(memories.back().get()), 1252, 66, 0, held), 1);
    r->SetDictionary(dictionary);
    return r;
  }
  // The Part's straight distance from a centre given in degrees.
  static double Distance(const vxtest::ListedPoi& p, double lat, double lon) {
    // The centre is cut to whole units, the form the listed positions have. The longitude
    // difference shrinks by the cosine of the centre's latitude, 0.01745329252 being the radians
    // in a degree, and the result is in kilometres on a flat plane. At Monaco's latitude of about
    // 43.7 degrees the factor is about 0.72.
    const double cLat = std::trunc(lat * kUnitsPerDegree), cLon = std::trunc(lon * kUnitsPerDegree);
    const double dx = (p.lon - cLon) * kMetresPerUnit * std::cos(lat * 0.01745329252) / 1000;
    const double dy = (p.lat - cLat) * kMetresPerUnit / 1000;
    return std::sqrt(dx * dx + dy * dy);
  }
  VxResources res;
  VxDictionary* dictionary = nullptr;
  std::string bytes;
  std::vector<vxtest::ListedPoi> pois;
  std::vector<std::unique_ptr<cMemStruct>> memories;
};

// Capitals of the Latin and Latin-1 letters, as the brute force folds them.
std::u16string Upper(std::u16string s) {
  // Both ranges lie 32 above their capitals: 'a' is 97 and 'A' 65, e acute is 233 and its capital
  // 201.
  for (char16_t& c : s)
    if ((c >= u'a' && c <= u'z') || (c >= 224 && c <= 255)) c = char16_t(c - 32);
  return s;
}

// The two lists run in parallel: distances[i] belongs to names[i].
struct Found {
  std::vector<std::u16string> names;
  std::vector<double> distances;
};

// Distances from the centre; without one GetDistance answers 0.
Found Collect(VxSearch& r, bool centred = false) {
  Found f;
  const vxchar* name = nullptr;
  uint32_t pos = 0, region = 0, item = 0;
  double lat = 0, lon = 0;
  while (r.GetNextItem(&name, &pos, &lat, &lon, &region, &item, nullptr)) {
    f.names.push_back(name);
    double km = -1;
    // The item number just given by GetNextItem is the key for its distance.
    EXPECT_EQ(r.GetDistance(item, &km), centred ? 1 : 0);
    f.distances.push_back(km);
  }
  return f;
}

TEST_F(MonacoPoiSearch, AnEmptyTextFindsEveryPoiOfTheMarkedCategoriesWithinTheRadiusNearestFirst) {
  for (int held : {1, 0}) {
    std::unique_ptr<VxSearch> r = Open(held);
    // Centres at a few POIs spread over the listing, one category or all.
    for (size_t c = 0; c < pois.size(); c += pois.size() / 5) {
      // 1e-7 degrees is about 1.2 units. Without it, rounding could turn a POI's whole number of
      // units into a value just below it, which truncates to one unit less. With it the centre
      // comes out one unit, about a centimetre, past the POI whichever way the rounding goes.
      const double lat = pois[c].lat / kUnitsPerDegree + 1e-7, lon = pois[c].lon / kUnitsPerDegree + 1e-7;
      for (double radius : {0.2, 1.0, 5.0}) {
        for (int oneCategory : {0, 1}) {
          SCOPED_TRACE(std::to_string(held) + " " + std::to_string(c) + " " + std::to_string(radius) + " " +
                       std::to_string(oneCategory));
          // The round before may have left a single category on, so the marks are set anew each
          // time.
          dictionary->SwitchAllOnSearch(true);
          if (oneCategory) {
            dictionary->SwitchAllOnSearch(false);
            ASSERT_EQ(dictionary->SwitchOnSearch(dictionary->GetIndByObjCode(pois[c].code), true), 1);
          }
          ASSERT_EQ(r->SetPoiSpaceSearch(lat, lon, radius), 1);
          // Several POIs may share a name, and a multiset also notices when one of them is lost or
          // given twice.
          std::multiset<std::u16string> expected;
          for (const vxtest::ListedPoi& p : pois)
            if ((!oneCategory || p.code == pois[c].code) && Distance(p, lat, lon) <= radius) expected.insert(p.name);
          int more = -1;
          const vxchar* letters = nullptr;
          const int n = r->InitItemEnum(u"", &more, &letters);
          EXPECT_EQ(more, 0);
          EXPECT_EQ(letters, nullptr) << "no letters from name records";
          const Found f = Collect(*r, true);
          EXPECT_EQ(size_t(n), f.names.size());
          EXPECT_EQ(std::multiset<std::u16string>(f.names.begin(), f.names.end()), expected);
          // POIs at the same place have equal distances, which is_sorted accepts, so their order
          // among themselves is left open.
          EXPECT_TRUE(std::is_sorted(f.distances.begin(), f.distances.end()));
          for (double d : f.distances) EXPECT_LE(d, radius);
        }
      }
    }
    // No category on: nothing, and the empty letter set.
    dictionary->SwitchAllOnSearch(false);
    // The radius of the last round is still set here; the marks alone must keep the results empty.
    // A typed text then gets a pointer to an empty string, unlike the empty text above, which gets
    // null.
    int more = -1;
    const vxchar* letters = nullptr;
    EXPECT_EQ(r->InitItemEnum(u"", &more, &letters), 0);
    EXPECT_EQ(r->InitItemEnum(u"PA", &more, &letters), 0);
    ASSERT_NE(letters, nullptr);
    EXPECT_EQ(letters[0], 0);
    EXPECT_TRUE(Collect(*r, true).names.empty());
    // Marks and radius are both put back, as the next round of the outer loop uses the same
    // dictionary.
    dictionary->SwitchAllOnSearch(true);
    r->ResetPoiSpaceSearch();
  }
}

TEST_F(MonacoPoiSearch, WithoutARadiusAnEmptyTextIsAlphabeticalAndTheLimitSetsMore) {
  std::unique_ptr<VxSearch> r = Open(1);
  int more = -1;
  const int n = r->InitItemEnum(u"", &more, nullptr);
  // InitItemEnum stops at 1000 results, while InitItemEnumPoi below takes its limit as an
  // argument.
  EXPECT_EQ(size_t(n), std::min<size_t>(pois.size(), 1000));
  EXPECT_EQ(more, pois.size() >= 1000 ? 1 : 0);
  const Found all = Collect(*r);
  ASSERT_EQ(all.names.size(), size_t(n));
  // The order ignores case, so the names are folded before they are compared; a comparison of the
  // raw characters would put small letters after all capitals.
  EXPECT_TRUE(std::is_sorted(all.names.begin(), all.names.end(), [](const std::u16string& a, const std::u16string& b) {
    return Upper(a) < Upper(b);
  }));
  ASSERT_EQ(r->InitItemEnumPoi(u"", 10, &more, nullptr), 10);
  EXPECT_EQ(more, 1);
  // The flag says that the limit was reached, not that more results exist: with the limit equal to
  // the number of POIs all of them are given and the flag is still 1.
  ASSERT_EQ(r->InitItemEnumPoi(u"", uint32_t(pois.size()), &more, nullptr), int(pois.size()));
  EXPECT_EQ(more, 1) << "exactly the limit sets the flag";
}

TEST_F(MonacoPoiSearch, TypedTextsFindWhatTheBruteForceFinds) {
  const std::vector<BruteQuery> queries = BruteForce(dir.str());
  ASSERT_FALSE(queries.empty());
  std::unique_ptr<VxSearch> r = Open(0);
  int checked = 0, mismatches = 0;
  for (const BruteQuery& q : queries) {
    // The same output holds the town and street queries, which belong to another index. The empty
    // text has tests of its own.
    if (q.index != 66 || q.prefix.empty()) continue;
    int more = -1;
    const vxchar* letters = nullptr;
    r->InitItemEnum(q.prefix.c_str(), &more, &letters);
    const Found f = Collect(*r);
    // The brute force lists each name once, so names shared by several POIs are reduced to one
    // before the comparison.
    const std::set<std::u16string> got(f.names.begin(), f.names.end());
    std::u16string set;
    if (letters) {
      // The search may repeat letters and give them in the order of its results. The set sorts
      // them and drops the repeats, which is the form the expected letters are compared in.
      const std::set<vxchar> unique(letters, letters + std::char_traits<char16_t>::length(letters));
      set.assign(unique.begin(), unique.end());
    }
    ++checked;
    // Letters count only when the limit was not reached, since a search that was cut short has not
    // seen every result. Every mismatch is counted, but just the first ten are printed.
    if ((got != q.names || (!more && set != q.letters)) && ++mismatches <= 10)
      ADD_FAILURE() << "'" << vxtest::Narrow(q.prefix.c_str()) << "': " << got.size() << " names for "
                    << q.names.size() << ", letters '" << vxtest::Narrow(letters) << "' for '"
                    << vxtest::Narrow(q.letters.c_str()) << "'";
  }
  // Without a lower bound the test would pass if the filter above let no query through.
  EXPECT_GT(checked, 1000);
  EXPECT_EQ(mismatches, 0);
}

TEST_F(MonacoPoiSearch, AnAttributeOrdersThePoiThoseWithoutItFirstAscendingLastDescending) {
  std::unique_ptr<VxSearch> r = Open(1);
  std::vector<std::u16string> streets;
  for (const vxtest::ListedPoi& p : pois) streets.push_back(p.street);
  // The listing must hold POIs with a street and others without, or the place of those without it
  // would go untested.
  ASSERT_GT(std::count(streets.begin(), streets.end(), u""), 0);
  ASSERT_GT(std::count_if(streets.begin(), streets.end(), [](const std::u16string& s) { return !s.empty(); }), 0);
  const int strnam = dictionary->GetCodeByInd(dictionary->GetIndByAttrAcron(u"STRNAM"));
  ASSERT_GT(strnam, 0);
  // Type 4 marks a text value. The value itself stays empty: the code tells which attribute to
  // order by.
  VX_ATTRIBUTE by{uint16_t(strnam), {4, {0}}};
  for (int ascending : {1, 0}) {
    SCOPED_TRACE(ascending);
    r->SetResorting(&by, ascending);
    int more = 0;
    // One more than there are POIs, so the limit cannot cut the list.
    r->InitItemEnumPoi(u"", uint32_t(pois.size() + 1), &more, nullptr);
    std::vector<std::u16string> got;
    const vxchar* name = nullptr;
    uint32_t pos = 0, region = 0, item = 0;
    double lat = 0, lon = 0;
    while (r->GetNextItem(&name, &pos, &lat, &lon, &region, &item, nullptr)) {
      uint16_t code = 0, n = 0;
      VX_ATTRIBUTE* attrs = nullptr;
      ASSERT_EQ(r->GetPoiInfoByIndex(item, &code, &n, &attrs), 1);
      // A POI without the attribute leaves street empty, which matches the empty street in the
      // listing.
      std::u16string street;
      for (uint16_t i = 0; i < n; ++i)
        if (attrs[i].code == strnam) street = attrs[i].value.v.s;
      got.push_back(street);
    }
    ASSERT_EQ(got.size(), pois.size());
    std::vector<std::u16string> expected;
    for (const std::u16string& s : streets) expected.push_back(Upper(s));
    // An empty string sorts before any other, so the POIs without a street come first, and the
    // reversal puts them last. POIs on the same street have equal entries here, so their order
    // among themselves does not matter.
    std::sort(expected.begin(), expected.end());
    if (!ascending) std::reverse(expected.begin(), expected.end());
    for (auto& s : got) s = Upper(s);
    EXPECT_EQ(got, expected);
  }
  VX_ATTRIBUTE off{0, {0, {0}}};
  r->SetResorting(&off, 1);
}

TEST_F(MonacoPoiSearch, APoisAttributesAreTheListedOnes) {
  std::unique_ptr<VxSearch> r = Open(1);
  const int strnam = dictionary->GetCodeByInd(dictionary->GetIndByAttrAcron(u"STRNAM"));
  const int number = dictionary->GetCodeByInd(dictionary->GetIndByAttrAcron(u"NUMBER"));
  ASSERT_GT(number, 0);
  // Each POI becomes one entry of name, category code, street and house number. Comparing
  // multisets leaves the order of the walk open but catches a POI that is missed or read twice.
  std::multiset<std::tuple<std::u16string, uint16_t, std::u16string, std::u16string>> walked, listed;
  for (const vxtest::ListedPoi& p : pois) listed.emplace(p.name, p.code, p.street, p.number);
  uint32_t at = 0, before = 0;
  tagPOINT point{};
  uint16_t code = 0, n = 0;
  VX_ATTRIBUTE* attrs = nullptr;
  int unnamed = 0;
  // GetNextPoi moves at on to the following record, so before keeps the offset of the one just
  // read. The comma expression stores it ahead of each call; stored afterwards, it would name the
  // wrong record.
  while (before = at, r->GetNextPoi(&at, &point, &code, &n, &attrs)) {
    std::u16string name, street, house;
    std::vector<std::pair<uint16_t, vxulong>> kinds;
    for (uint16_t i = 0; i < n; ++i) {
      if (attrs[i].code == 1) name = attrs[i].value.v.s;
      if (attrs[i].code == strnam) street = attrs[i].value.v.s;
      if (attrs[i].code == number) house = attrs[i].value.v.s;
      // Codes and types are copied before the second lookup on the same index, so the comparison
      // does not depend on attrs still being valid after it.
      kinds.emplace_back(attrs[i].code, attrs[i].value.type);
    }
    walked.emplace(name, code, street, house);
    // The lookup by the record's cookie gives the same, with the name
    // always first, empty or not.
    uint16_t code2 = 0, n2 = 0;
    VX_ATTRIBUTE* attrs2 = nullptr;
    // The offset with the top bit set is the record's cookie, the same form MakeOffsetCookie
    // gives.
    ASSERT_EQ(r->GetPoiInfoByIndex(before | 0x80000000u, &code2, &n2, &attrs2), 1);
    EXPECT_EQ(code2, code);
    ASSERT_GE(n2, 1);
    EXPECT_EQ(attrs2[0].code, name.empty() ? 0 : 1);
    EXPECT_EQ(std::u16string(attrs2[0].value.v.s), name);
    // For a record without a name the walk leaves the name out, while the lookup puts an empty
    // entry with code 0 in front. If the walk gives just a street, the lookup gives code 0 and
    // then the street. Adding that entry to kinds makes the two lists comparable.
    if (name.empty()) {
      ++unnamed;
      kinds.insert(kinds.begin(), {attrs2[0].code, attrs2[0].value.type});
    }
    std::vector<std::pair<uint16_t, vxulong>> kinds2;
    for (uint16_t i = 0; i < n2; ++i) kinds2.emplace_back(attrs2[i].code, attrs2[i].value.type);
    EXPECT_EQ(kinds2, kinds);
  }
  EXPECT_EQ(walked, listed);
  EXPECT_GT(unnamed, 0) << "the extract has POIs without a name";
}

}  // namespace

namespace {

// "FUEL " names the fuel stations' category whole: they come first, tagged;
// "FO" begins the food tag: the restaurants come tagged, then every POI of
// any category whose word begins with "FO", and the letters are sorted.
TEST_F(MonacoPoiSearch, CategoryTagsFindTheirCategoriesFirst) {
  // The tags are added first, then processed, then given to the search. They are declared before
  // r, so they outlive the search that was handed their address.
  VxCatSearchTags tags;
  tags.Initialize(dictionary);
  ASSERT_EQ(tags.AddCatTags(u"FUEL", u"Fuel"), 1);
  ASSERT_EQ(tags.AddCatTags(u"FOOD", u"Food"), 1);
  tags.ProcessCatTags();
  std::unique_ptr<VxSearch> r = Open(1);
  r->SetCatSearchTags(&tags);
  const uint16_t fuel = 200, food = 202;
  struct Case {
    const char16_t* typed;
    uint16_t code;
    const char16_t* tag;
  } cases[] = {{u"Fuel ", fuel, u"Fuel "}, {u"fo", food, u"Food "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(vxtest::Narrow(c.typed));
    int more = -1;
    const vxchar* letters = nullptr;
    const int n = r->InitItemEnum(c.typed, &more, &letters);
    EXPECT_EQ(more, 0);
    // The expected display text is the tag with its blank and then the name, so a fuel station
    // called "Esso" is expected as "Fuel Esso".
    std::multiset<std::u16string> ofCategory, tagged;
    for (const vxtest::ListedPoi& p : pois)
      if (p.code == c.code) ofCategory.insert(c.tag + p.name);
    const vxchar* name = nullptr;
    uint32_t pos = 0, region = 0, item = 0, tagLength = 0;
    double lat = 0, lon = 0;
    int given = 0;
    bool untaggedSeen = false;
    std::set<vxchar> expectedLetters;
    while (r->GetNextItem(&name, &pos, &lat, &lon, &region, &item, &tagLength)) {
      ++given;
      const std::u16string display = name;
      // tagLength counts the tag and its blank, 5 for "Fuel " as for "Food ". From the first
      // result without a tag on, no tagged one may follow.
      if (tagLength) {
        EXPECT_FALSE(untaggedSeen) << "the tagged category comes first";
        EXPECT_EQ(tagLength, 5u);
        EXPECT_EQ(display.substr(0, 5), c.tag);
        tagged.insert(display);
      } else {
        untaggedSeen = true;
        // Without a tag, pos is where the matching word starts in the name, and the typed text
        // must stand there whatever its case.
        EXPECT_EQ(Upper(display.substr(pos, std::char_traits<char16_t>::length(c.typed))), Upper(c.typed));
      }
    }
    EXPECT_EQ(given, n);
    // Equal counts for each tagged text and equal totals together make the two multisets the same,
    // so no POI of the category is missing or given twice.
    for (const std::u16string& t : tagged) EXPECT_EQ(ofCategory.count(t), tagged.count(t)) << vxtest::Narrow(t.c_str());
    EXPECT_EQ(tagged.size(), ofCategory.size());
    if (c.code == food) {
      ASSERT_NE(letters, nullptr);
      const std::u16string l = letters;
      EXPECT_TRUE(std::is_sorted(l.begin(), l.end()));
      EXPECT_EQ(std::set<vxchar>(l.begin(), l.end()).size(), l.size()) << "no repeats";
      // "fo" is the beginning of the tag "Food", whose next letter is O. The letters offered must
      // lead on to the tag as well as to names.
      EXPECT_NE(l.find(u'O'), std::u16string::npos) << "the tag's own next letter";
    }
  }
}

}  // namespace

namespace {

// One attribute code holding a text on some POIs and an integer on others:
// the values order by their kind (integers before texts), each kind by its
// values; POIs without it first ascending, last descending.
TEST_F(MonacoPoiSearch, AttributeValuesOfDifferentKindsOrderByKind) {
  // The generated script writes this code as the literal 9, in zones for integers and in texts for
  // texts, so the two places must agree.
  const uint16_t street = 9;
  struct Poi {
    const char16_t* name;
    int kind;  // 0 none, 1 an integer, 4 a text
    int number;
    const char16_t* text;
  } given[] = {{u"t-rue b", 4, 0, u"Rue B"}, {u"i-7", 1, 7, nullptr}, {u"none", 0, 0, nullptr},
               {u"t-avenue", 4, 0, u"avenue"}, {u"i-minus", 1, -3, nullptr}};
  // Our index writer's POIs: integer attributes go with the zone values.
  std::string script = "import sys; sys.path.insert(0, '" + std::string(VX_SEARCH_WRITER) +
                       "'); import poi_index as p; pois = [";
  // The names and texts are plain ASCII, so copying each 16-bit character into a char loses
  // nothing. Each POI lies 0.001 degrees further north than the one before.
  for (size_t i = 0; i < std::size(given); ++i) {
    std::string name(given[i].name, given[i].name + std::char_traits<char16_t>::length(given[i].name));
    script += "p.Poi(7.42, 43.73 + 0.001 * " + std::to_string(i) + ", 200, '" + name + "', " + std::to_string(i + 1);
    if (given[i].kind == 1) script += ", zones=[(9, " + std::to_string(given[i].number) + ")]";
    if (given[i].kind == 4)
      script += ", texts=[(9, '" + std::string(given[i].text, given[i].text + std::char_traits<char16_t>::length(given[i].text)) + "')]";
    script += "), ";
  }
  const std::string path = dir.str() + "/mixed.idx";
  // The script is passed to the shell between double quotes, so the Python text inside uses single
  // quotes throughout.
  script += "]; open('" + path + "', 'wb').write(p.index_bytes(pois, 'GeneralPOI'))";
  ASSERT_EQ(std::system((std::string(VX_PYTHON) + " -c \"" + script + "\"").c_str()), 0);
  std::ifstream in(path, std::ios::binary);
  // Open loads whatever bytes holds, so the Monaco index has to be replaced before that call.
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  std::unique_ptr<VxSearch> r = Open(1);
  VX_ATTRIBUTE by{street, {4, {0}}};
  for (int ascending : {1, 0}) {
    r->SetResorting(&by, ascending);
    int more = 0;
    ASSERT_EQ(r->InitItemEnumPoi(u"", 1000, &more, nullptr), int(std::size(given)));
    std::vector<std::u16string> order = Collect(*r).names;
    // The values in this order are nothing, -3, 7, "avenue" and "Rue B". -3 before 7 needs a
    // signed comparison, and "avenue" before "Rue B" needs one that ignores case, as a capital R
    // has a lower code than a small a. By name "i-7" would precede "i-minus", so the order cannot
    // come from the names.
    std::vector<std::u16string> expected = {u"none", u"i-minus", u"i-7", u"t-avenue", u"t-rue b"};
    if (!ascending) std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(order, expected) << ascending;
  }
}

}  // namespace

namespace {

// Whatever allocation fails, the search finds all it found before or
// nothing, and no exception leaves it.
TEST_F(MonacoPoiSearch, AFailedAllocationLosesTheWholeSearch) {
  for (int held : {1, 0}) {
    std::unique_ptr<VxSearch> r = Open(held);
    const vxtest::ListedPoi& centre = pois[pois.size() / 2];
    const double lat = centre.lat / kUnitsPerDegree + 1e-7, lon = centre.lon / kUnitsPerDegree + 1e-7;
    ASSERT_EQ(r->SetPoiSpaceSearch(lat, lon, 1.0), 1);
    int more = 0;
    // Both searches first run undisturbed to get the full counts. The radius is reset in between
    // because the typed search is meant to cover the whole index.
    const int near = r->InitItemEnumPoi(u"", 1000, &more, nullptr);
    r->ResetPoiSpaceSearch();
    const int typed = r->InitItemEnumPoi(u"PA", 1000, &more, nullptr);
    ASSERT_GT(near, 0);
    ASSERT_GT(typed, 0);
    // The sweep runs the same pair of searches with different allocations failing. One VxSearch
    // serves all the runs, so a failed search must also leave it able to do the next one.
    const vxtest::SweepResult swept = vxtest::AllocSweep([] {},
                       [&] {
                         r->SetPoiSpaceSearch(lat, lon, 1.0);
                         const int a = r->InitItemEnumPoi(u"", 1000, &more, nullptr);
                         EXPECT_TRUE(a == 0 || a == near) << a;
                         r->ResetPoiSpaceSearch();
                         const vxchar* letters = nullptr;
                         const int b = r->InitItemEnumPoi(u"PA", 1000, &more, &letters);
                         EXPECT_TRUE(b == 0 || b == typed) << b;
                         // The number of stored results must agree with the return value; after a
                         // failure that means none, not the part collected so far.
                         EXPECT_EQ(int(r->GetResortedRecsNumber()), b);
                       },
                       [](const vxtest::SweepRun& run) { EXPECT_FALSE(run.threw_bad_alloc) << run.n; });
    // At least one run must have met a failing allocation, or the checks above would have tested
    // nothing but success.
    EXPECT_GT(swept.failing_runs, 0u);
  }
}

}  // namespace

namespace {

// The catalog fixture without POI dictionary or marks, which the town and street searches do not
// use.
class MonacoRanked : public vxtest::MonacoCatalog {};

// Every prefix of every Monaco town and street word: the ranked list holds
// the names the brute force finds, once each name record, and a name as
// long as the typed text (the same flags and regions otherwise) comes
// before the longer ones.
TEST_F(MonacoRanked, TheRankedListHoldsTheMatchesExactNamesFirst) {
  const std::vector<BruteQuery> queries = BruteForce(dir.str());
  ASSERT_FALSE(queries.empty());
  std::map<int, std::unique_ptr<VxSearch>> indexes;
  std::vector<std::unique_ptr<cMemStruct>> memories;
  std::vector<std::string> bytes;
  for (int p : {56, 64}) {
    bytes.push_back(ResourceBytes(p));
    memories.emplace_back(new cMemStruct(1, 4096));
    ASSERT_TRUE(memories.back()->add(unsigned(bytes.back().size()), nullptr, bytes.back().data()));
    indexes[p].reset(new VxSearch());
    // The towns are loaded with the last argument 1 and the streets with 0, so both ways of
    // loading are covered.
    ASSERT_EQ(indexes[p]->LoadToSearch(nullptr, new VxStreamMemory(memories.back().get()), 1252, p, 0, p == 64), 1);
  }
  int checked = 0, mismatches = 0, exactFirst = 0;
  for (const BruteQuery& q : queries) {
    // Queries in the other region modes are left out, because no region is chosen on these indexes
    // before the search.
    if (q.mode != "all" || !indexes.count(q.index) || q.prefix.empty()) continue;
    VxSearch* r = indexes[q.index].get();
    int more = -1;
    const vxchar* letters = nullptr;
    const int n = r->InitItemEnum(q.prefix.c_str(), &more, &letters);
    std::vector<std::u16string> names;
    const vxchar* name = nullptr;
    uint32_t pos = 0, region = 0, item = 0;
    double lat = 0, lon = 0;
    std::set<uint32_t> items;
    while (r->GetNextItem(&name, &pos, &lat, &lon, &region, &item, nullptr)) {
      names.push_back(name);
      items.insert(item);
    }
    ++checked;
    const std::set<std::u16string> got(names.begin(), names.end());
    if ((size_t(n) != names.size() || got != q.names || more != 0) && ++mismatches <= 10)
      ADD_FAILURE() << q.index << " '" << vxtest::Narrow(q.prefix.c_str()) << "': " << got.size() << " names for "
                    << q.names.size();
    // Once a name of another length than the typed text has appeared, a name of the same length
    // counts as out of order. For a text of 4 characters the lengths 4, 4, 7, 9 pass, while 4, 7,
    // 4 fails.
    bool longerSeen = false, order = true;
    for (const std::u16string& s : names) {
      if (s.size() != q.prefix.size()) longerSeen = true;
      else if (longerSeen) order = false;
    }
    // Counts the queries whose list really starts with an exact name. The order check also passes
    // when there is none, so the bound at the end makes sure that the case occurred.
    if (order && !names.empty() && names[0].size() == q.prefix.size()) ++exactFirst;
    if (!order && ++mismatches <= 10)
      ADD_FAILURE() << q.index << " '" << vxtest::Narrow(q.prefix.c_str()) << "': an exact name after a longer one";
  }
  EXPECT_GT(checked, 1000);
  EXPECT_GT(exactFirst, 10);
  EXPECT_EQ(mismatches, 0);
}

}  // namespace

namespace {

// The ranked lists ranked_cases.py renders from the rank rules: for
// made-up towns of our writer (towns.sch) and, given the writer's listing,
// for every prefix of the Monaco towns.
struct RankedCase {
  // One expected answer: the typed text, the more flag, the number InitItemEnum returns and the
  // names in their exact order.
  std::u16string typed;
  int more;
  size_t count;
  std::vector<std::u16string> names;
  std::string kind;  // "towns" or "streets" for the listed map
};

// A "case" line starts an answer and each "n" line after it adds the next name, so the order of
// the lines is the expected ranking. A file that cannot be opened gives an empty list, which the
// callers' size checks catch.
std::vector<RankedCase> ReadRanked(const std::string& path) {
  std::ifstream in(path);
  std::vector<RankedCase> cases;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream f(line);
    std::string what, a;
    f >> what >> a;
    if (what == "case") {
      RankedCase c{vxtest::FromHex(a), 0, 0, {}, ""};
      f >> c.more >> c.count >> c.kind;
      cases.push_back(c);
    } else if (what == "n" && !cases.empty()) {
      cases.back().names.push_back(vxtest::FromHex(a));
    }
  }
  return cases;
}

// An empty listing adds just a blank to the end of the command, so the script sees no such
// argument. The return value is 0 when the script succeeded.
int RenderRanked(const std::string& folder, const std::string& listing) {
  const std::string command = std::string(VX_PYTHON) + " " + VX_RANKED_CASES + " " + VX_SEARCH_WRITER + " " +
                              VX_RES_CATALOG + " " + folder + " " + listing;
  return std::system(command.c_str());
}

void ExpectRanked(VxSearch& r, const std::vector<RankedCase>& cases) {
  for (const RankedCase& c : cases) {
    SCOPED_TRACE(vxtest::Narrow(c.typed.c_str()));
    int more = -1;
    const vxchar* letters = nullptr;
    EXPECT_EQ(r.InitItemEnum(c.typed.c_str(), &more, &letters), int(c.count));
    EXPECT_EQ(more, c.more);
    // The lists are compared in order, so a right set of names in a wrong ranking fails.
    EXPECT_EQ(Names(r), c.names);
  }
}

void OpenResources(VxResources* res, const std::string& folder) {
  // The folder must exist before Initialize is given its path.
  std::filesystem::create_directories(folder);
  ASSERT_EQ(res->Initialize(Wide(VX_RESOURCE_PACK).c_str(), Wide(folder).c_str(), Wide(folder).c_str()), 1);
}

TEST(RankedTowns, TheListIsInTheOrderOfTheRankRules) {
  vxtest::TempDir dir;
  ASSERT_EQ(RenderRanked(dir.str(), ""), 0);
  VxResources res;
  OpenResources(&res, dir.str() + "/res");
  std::ifstream file(dir.str() + "/towns.sch", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const std::vector<RankedCase> cases = ReadRanked(dir.str() + "/ranked.txt");
  ASSERT_EQ(cases.size(), 6u);
  for (int held : {1, 0}) {
    // m is declared before r and so destroyed after it: the stream in r reads from this memory.
    // The same holds for res, declared outside the loop.
    cMemStruct m(1, 4096);
    ASSERT_TRUE(m.add(unsigned(bytes.size()), nullptr, bytes.data()));
    VxSearch r;
    ASSERT_EQ(r.LoadToSearch(&res, new VxStreamMemory(&m), 1252, 64, 0, held), 1);
    SCOPED_TRACE(held);
    ExpectRanked(r, cases);
  }
}

TEST_F(MonacoRanked, EveryTownAndStreetPrefixGivesTheRankedOrder) {
  ASSERT_EQ(RenderRanked(dir.str(), vxtest::MonacoPath("monaco_search.txt")), 0);
  VxResources res;
  OpenResources(&res, dir.str() + "/res");
  const std::vector<RankedCase> cases = ReadRanked(dir.str() + "/listed.txt");
  for (const char* kind : {"towns", "streets"}) {
    SCOPED_TRACE(kind);
    // The listing mixes towns and streets, and each kind must be asked of its own index: 64 for
    // towns, 56 for streets. The size check keeps a misspelt kind from passing with no cases.
    std::vector<RankedCase> of;
    std::copy_if(cases.begin(), cases.end(), std::back_inserter(of), [&](const RankedCase& c) { return c.kind == kind; });
    ASSERT_GT(of.size(), 100u);
    const std::string bytes = ResourceBytes(std::string(kind) == "towns" ? 64 : 56);
    cMemStruct m(1, 4096);
    ASSERT_TRUE(m.add(unsigned(bytes.size()), nullptr, bytes.data()));
    VxSearch r;
    ASSERT_EQ(r.LoadToSearch(&res, new VxStreamMemory(&m), 1252, std::string(kind) == "towns" ? 64 : 56, 0, 0), 1);
    ExpectRanked(r, of);
  }
}

}  // namespace

namespace {

// Whatever allocation fails, the ranked list is whole or empty.
TEST_F(MonacoRanked, AFailedAllocationLosesTheWholeRankedList) {
  for (int p : {56, 64}) {
    const std::string bytes = ResourceBytes(p);
    cMemStruct m(1, 4096);
    ASSERT_TRUE(m.add(unsigned(bytes.size()), nullptr, bytes.data()));
    VxSearch r;
    ASSERT_EQ(r.LoadToSearch(nullptr, new VxStreamMemory(&m), 1252, p, 0, 0), 1);
    int more = 0;
    const vxchar* letters = nullptr;
    // The undisturbed count, which each run of the sweep below must reach in full or miss
    // entirely.
    const int whole = r.InitItemEnum(u"M", &more, &letters);
    ASSERT_GT(whole, 0);
    const vxtest::SweepResult swept = vxtest::AllocSweep([] {},
                       [&] {
                         const int n = r.InitItemEnum(u"M", &more, &letters);
                         EXPECT_TRUE(n == 0 || n == whole) << n;
                         // A failed search must not leave part of its results stored, so the
                         // stored number is 0 whenever the return value is.
                         EXPECT_EQ(int(r.GetResortedRecsNumber()), n);
                       },
                       [](const vxtest::SweepRun& run) { EXPECT_FALSE(run.threw_bad_alloc) << run.n; });
    EXPECT_GT(swept.failing_runs, 0u);
  }
}

}  // namespace
