// The user's POI lists written as text: the writer's fields and number
// forms, what saving and loading give back (a hundred cycles, the Monaco
// POIs against the map writer's listing through an independent reader),
// the older bookmarks imported, and the user's file kept whole through cut
// and damaged texts, killed saves and failed allocations.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "mapdata/document/map_document.h"
#include "resources/object_dictionary.h"
#include "search/monaco_indexes.h"
#include "search/user_poi_fixture.h"
#include "support/alloc_sweep.h"
#include "support/save_kill.h"

namespace {

using namespace vxtest;

// Attribute code that only the 8-bit text case of the writer test uses; it shows up there as the
// first 4 of the pair "4||".
const uint16_t kLevels = 4;

// The text's lines after the first, their CR LF taken off; a last line
// without its CR LF stays as it is.
std::vector<std::string> Body(const std::string& text) {
  std::vector<std::string> out;
  size_t at = text.find("\r\n");
  // The walk starts behind the first CR LF, so a text without one gives no lines. Stepping two
  // past each end means a closing CR LF adds no empty last line: "head\r\na\r\nb" and
  // "head\r\na\r\nb\r\n" both give a and b.
  for (at = at == std::string::npos ? text.size() : at + 2; at < text.size();) {
    const size_t end = text.find("\r\n", at);
    out.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    at = end == std::string::npos ? text.size() : end + 2;
  }
  return out;
}

// Splitting with getline keeps empty fields inside the line but adds none after a closing bar:
// "100||1|2|" gives four fields, the second empty. Whether the closing bar is there has to be
// checked on the line itself.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> out;
  std::string f;
  std::istringstream in(line);
  while (std::getline(in, f, '|')) out.push_back(f);
  return out;
}

// A coordinate field in the writer's form (digits, a point, at most eight
// decimals) that reads back as the unit.
void ExpectUnit(const std::string& field, int32_t unit) {
  const size_t dot = field.find('.');
  // The fatal check returns from this helper alone, so a field without a point skips the checks
  // below it while the calling test goes on.
  ASSERT_NE(dot, std::string::npos) << field;
  EXPECT_LE(field.size() - dot - 1, 8u) << field;
  EXPECT_EQ(field.find_first_not_of("-0123456789."), std::string::npos) << field;
  // The product is truncated toward zero, not rounded, so a text value slightly short of the
  // unit's step would come back as the neighbouring unit.
  EXPECT_EQ(int32_t(std::trunc(std::strtod(field.c_str(), nullptr) * kUnitsPerDegree)), unit) << field;
}

// The number after the code is the type tag that says which member of the value counts. In these
// helpers and tests 1 is an integer in v.l, 2 the bits of a float in v.l, 3 a double in v.d, 4
// wide text in v.s, 5 8-bit text in v.a and 6 a counted list behind v.p.
VX_ATTRIBUTE Int(uint16_t code, int32_t v) {
  VX_ATTRIBUTE a{code, {1, {0}}};
  a.value.v.l = v;
  return a;
}
// The attribute holds the pointer alone, so the string has to outlive it; string literals do.
VX_ATTRIBUTE Text(uint16_t code, const char16_t* s) {
  VX_ATTRIBUTE a{code, {4, {0}}};
  a.value.v.s = s;
  return a;
}
VX_ATTRIBUTE Real(uint16_t code, double d) {
  VX_ATTRIBUTE a{code, {3, {0}}};
  a.value.v.d = d;
  return a;
}
VX_ATTRIBUTE Float(uint16_t code, float f) {
  VX_ATTRIBUTE a{code, {2, {0}}};
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  a.value.v.l = vxlong(bits);
  return a;
}

// Both helpers go through Poi.bkm in the test's folder, so a later call replaces the file and a
// text needed for comparison must be kept as a string.
class UserPoiText : public UserPoiTest {
 protected:
  // An index of one POI, written: the text's one line.
  std::string LineOf(uint16_t code, std::vector<VX_ATTRIBUTE> attrs, int nameIndex, double lat = 43.73,
                     double lon = 7.42) {
    // The order matters: a POI is accepted only between StartEdit and StopEdit, and Store refuses
    // an index that is still being edited.
    VxSearch x;
    EXPECT_EQ(x.Create(74, 1, 1), 1);
    EXPECT_EQ(x.StartEdit(), 1);
    // nameIndex is the position of the name within attrs, or -1 for a POI without a name.
    EXPECT_GE(x.AddNextPoi(lat, lon, code, int(attrs.size()), attrs.data(), nameIndex), 0);
    EXPECT_EQ(x.StopEdit(), 1);
    EXPECT_EQ(Store(x), 1);
    const std::string text = ReadBytes(Path("Poi.bkm"));
    // The head is 20 characters long: 2 for the version and its bar, 10 for the topic, 1 bar, 5
    // for the code page, 2 for CR LF.
    EXPECT_EQ(text.substr(0, 20), "2|GeneralPOI|65001\r\n");
    const std::vector<std::string> body = Body(text);
    EXPECT_EQ(body.size(), 1u);
    // A function that returns a value cannot use the fatal checks, so a text without a line gets
    // here and must not be indexed.
    return body.empty() ? "" : body[0];
  }
  // Stored, loaded into a fresh index and stored again: the second text.
  std::string Cycle(std::unique_ptr<VxSearch>* x) {
    // The text returned is the one written from the index passed in, before the reload; *x then
    // points to the index loaded from it. What a load changed therefore shows in the text of the
    // next call.
    EXPECT_EQ(Store(**x), 1);
    const std::string text = ReadBytes(Path("Poi.bkm"));
    *x = std::make_unique<VxSearch>();
    EXPECT_EQ(Load(**x, text), 1);
    return text;
  }
};

// ---- the writer ----

// Everything but the coordinates as the format says; each line then reads
// back as the POI it was written from.
TEST_F(UserPoiText, EachPoiIsOneLineOfItsFieldsAndPairs) {
  // A list value starts with its count: 3 is followed by three values and is not written itself,
  // which gives "1,65535,20". The vector must stay alive while the attribute points into it.
  const std::vector<vxchar> list = {3, 1, 65535, 20};
  VX_ATTRIBUTE listed{kScaleMin, {6, {0}}};
  listed.value.v.p = const_cast<vxchar*>(list.data());
  VX_ATTRIBUTE narrow{kLevels, {5, {0}}};
  // The writer puts out no characters for 8-bit text but keeps the pair, so the code is followed
  // by an empty value: "4||".
  narrow.value.v.a = "8-bit";
  // A double loses its decimals after the sixth by cutting, not rounding: -0.1234567 becomes
  // -0.123456. A whole number keeps its point, as in "55.". Expected strings are split after a hex
  // escape when the next letter is a hex digit, because "\x9F" and "e" in one literal would be
  // read as one longer escape.
  const struct {
    const char* what;
    uint16_t code;
    std::vector<VX_ATTRIBUTE> attrs;
    // Index of the name in attrs, -1 for none. It picks one label, yet the text of a further label
    // joins the name, so "Cafe" and " Bar" give "Cafe Bar".
    int name;
    std::string fields;  // the line without its coordinates
  } cases[] = {
      {"a name", 100, {Text(kName, u"Cafe")}, 0, "100|Cafe|"},
      {"no name", 100, {}, -1, "100||"},
      {"one letter", 100, {Text(kName, u"A")}, 0, "100|A|"},
      // Every text of the label's code is the name, and no pair.
      {"two labels", 100, {Text(kName, u"Cafe"), Int(kOneWay, 1), Text(kName, u" Bar")}, 0, "100|Cafe Bar|6|1|"},
      {"-1 unsigned", 100, {Text(kName, u"Cafe"), Int(kOneWay, -1)}, 0, "100|Cafe|6|4294967295|"},
      {"reals", 100, {Float(kRef, 0.25f), Real(kHeight, 12.5), Real(kHeight, 55), Real(kHeight, -0.1234567)}, -1,
       "100||2|0.25|3|12.5|3|55.|3|-0.123456|"},
      {"a list", 100, {listed}, -1, "100||132|1,65535,20|"},
      {"8-bit text", 100, {narrow}, -1, "100||4||"},
      {"UTF-8", 100, {Text(kName, u"Caf\u00E9 \u041C"), Text(kStreet, u"Stra\u00DFe")}, 0,
       "100|Caf\xC3\xA9 \xD0\x9C|9|Stra\xC3\x9F" "e|"},
      // A bar and line breaks would shift the later fields.
      {"separators", 100, {Text(kName, u"Bar|Tabac\r\n"), Text(kStreet, u"a|b\rc\nd")}, 0,
       "100|Bar\xC2\xA6Tabac  |9|a\xC2\xA6" "b c d|"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string line = LineOf(c.code, c.attrs, c.name);
    const std::vector<std::string> f = Fields(line);
    // Fields 2 and 3 are indexed below, so a shorter line has to end the test here.
    ASSERT_GE(f.size(), 4u) << line;
    ASSERT_EQ(line.back(), '|') << line;
    ExpectUnit(f[2], Units(43.73));
    ExpectUnit(f[3], Units(7.42));
    // Offset of the first attribute pair: the four field lengths plus their four bars. For
    // "100|Cafe|43.73|7.42|6|1|" that is 3 + 4 + 5 + 4 + 4 = 20, and the rest is "6|1|".
    const size_t coords = f[0].size() + f[1].size() + f[2].size() + f[3].size() + 4;
    EXPECT_EQ(f[0] + "|" + f[1] + "|" + line.substr(coords), c.fields);
  }
}

TEST_F(UserPoiText, TheHeadNamesTheTopicAndAWriteNeedsItsDictionary) {
  const struct {
    VX_MAP_PROPERTY property;
    const char* head;
  } cases[] = {{74, "2|GeneralPOI|65001\r\n"}, {75, "2|TrafficSign|65001\r\n"}, {76, "2|Radars|65001\r\n"}};
  for (const auto& c : cases) {
    VxSearch x;
    ASSERT_EQ(x.Create(c.property, 1, 1), 1);
    EXPECT_EQ(Store(x), 1);
    // An index without POI still writes its head line, and nothing after it.
    EXPECT_EQ(ReadBytes(Path("Poi.bkm")), c.head);
  }
  // A map's own POI kind, no dictionary, or an index opened for drawing
  // only: nothing is written.
  WriteBytes(Path("Poi.bkm"), "old");
  // Creating the index works for property 66; it is the text writer that turns this kind down.
  VxSearch map;
  ASSERT_EQ(map.Create(66, 1, 1), 1);
  EXPECT_EQ(Store(map), 0);
  VxSearch x;
  ASSERT_EQ(x.Create(74, 1, 1), 1);
  VxStreamBinFile f;
  f.SetSourceName(Wide(Path("Poi.bkm")).c_str(), false);
  // The writer is called directly because this case needs a null resource catalog, without which
  // no dictionary can be found for the topic.
  EXPECT_EQ(x.StoreToTextFile(&f, nullptr), 0);
  VxSearch drawn;
  ASSERT_EQ(drawn.Create(74, 0, 1), 1);
  EXPECT_EQ(Store(drawn), 0);
  // One comparison at the end covers the three refusals: had one of them opened the file for
  // writing, "old" would be gone.
  EXPECT_EQ(ReadBytes(Path("Poi.bkm")), "old");
}

// ---- saving and loading ----

// A unit written as its middle reads back as itself, also the units just
// below the next step, the outermost ones and the negative ones.
TEST_F(UserPoiText, AHundredSavesLeaveEveryUnitWhereItWas) {
  // Each pair is a latitude and a longitude in stored units. The set covers both signs, values
  // around zero and the two ends of the 32-bit range.
  const int32_t units[][2] = {{Units(43.7), Units(7.4)},          {Units(55.5), Units(37.5)},
                              {Units(-33.9), Units(-70.6)},        {Units(79.999), Units(179.999)},
                              {Units(-79.999), INT32_MIN},         {Units(12.0), INT32_MAX},
                              {1000, -1000},                       {Units(0.000001), Units(-0.000001)}};
  auto x = std::make_unique<VxSearch>();
  ASSERT_EQ(x->Create(74, 1, 1), 1);
  ASSERT_EQ(x->StartEdit(), 1);
  // For the unit 1000 the test adds 1000.95 steps and for -1000 it adds -1000.95; truncation
  // toward zero brings both back to the unit.
  for (const auto& u : units) {
    // 0.95 of a step above the unit (below it for negative ones): the
    // degrees that truncate to it last.
    const double lat = (u[0] + (u[0] < 0 ? -0.95 : 0.95)) / kUnitsPerDegree;
    // The outermost units are 180 degrees each way.
    const double lon = u[1] == INT32_MAX || u[1] == INT32_MIN ? (u[1] < 0 ? -180.0 : 180.0)
                                                              : (u[1] + (u[1] < 0 ? -0.95 : 0.95)) / kUnitsPerDegree;
    ASSERT_GE(x->AddNextPoi(lat, lon, 100, 0, nullptr, -1), 0);
  }
  ASSERT_EQ(x->StopEdit(), 1);
  // A multiset makes the comparison independent of the order in which AllPoi lists the records,
  // and still counts two POI at one position as two.
  std::multiset<std::pair<int32_t, int32_t>> want;
  for (const auto& u : units) want.insert({u[0], u[1]});
  std::string first;
  for (int i = 0; i < 100; ++i) {
    SCOPED_TRACE(i);
    const std::string text = Cycle(&x);
    if (i == 0) first = text;
    // The first text comes from the index built by hand, each later one from an index loaded from
    // the text before. Equal texts mean that one save already reaches the final form and nothing
    // drifts. The fatal check stops at the first cycle that differs.
    ASSERT_EQ(text, first);
    std::multiset<std::pair<int32_t, int32_t>> got;
    for (const Poi& p : AllPoi(*x)) got.insert({p.lat, p.lon});
    ASSERT_EQ(got, want);
  }
}

// Every kind a text holds comes back from it: reals of both widths too,
// and a name or value with a bar stays one field.
TEST_F(UserPoiText, AttributesOfEveryKindSurviveASaveAndALoad) {
  // Four values follow the count. 40000 is above 32767, so it would come back negative if the list
  // were read as signed 16-bit numbers.
  const std::vector<vxchar> list = {4, 1, 2, 3, 40000};
  VX_ATTRIBUTE listed{kScaleMin, {6, {0}}};
  listed.value.v.p = const_cast<vxchar*>(list.data());
  // The name sits at index 0, as the call below says. 1.75 and -2.5 have exact binary forms, so
  // the reals can be compared for equality after the trip through decimal text.
  const std::vector<VX_ATTRIBUTE> attrs = {Text(kName, u"Bar|Tabac"), Int(kOneWay, -1), Float(kRef, 1.75f),
                                           Real(kHeight, -2.5), listed, Text(kStreet, u"Rue\nGrimaldi")};
  auto x = std::make_unique<VxSearch>();
  ASSERT_EQ(x->Create(74, 1, 1), 1);
  ASSERT_EQ(x->StartEdit(), 1);
  ASSERT_GE(x->AddNextPoi(43.73, 7.42, 201, int(attrs.size()), attrs.data(), 0), 0);
  ASSERT_EQ(x->StopEdit(), 1);
  // After this call x is the index loaded from the text, so the POI below are the ones read back,
  // not the ones added.
  const std::string first = Cycle(&x);
  const std::vector<Poi> pois = AllPoi(*x);
  ASSERT_EQ(pois.size(), 1u);
  EXPECT_EQ(pois[0].name, u"Bar\u00A6Tabac");
  // The name is not repeated among the attributes. -1 goes out as 4294967295 and returns as -1,
  // the same 32 bits. The replacements made by the writer are not undone: the line feed in the
  // street comes back as a blank.
  const std::vector<Attr> want = {{kOneWay, {-1}}, {kRef, {}, 1.75}, {kHeight, {}, -2.5},
                                  {kScaleMin, {1, 2, 3, 40000}}, {kStreet, {}, 0, u"Rue Grimaldi"}};
  EXPECT_EQ(pois[0].attrs, want);
  EXPECT_EQ(Cycle(&x), first) << "a loaded text is written again as it was";
}

// A text adds its POI to the records an index holds.
TEST_F(UserPoiText, ATextAddsToTheRecordsHeld) {
  VxSearch x;
  ASSERT_EQ(x.Create(74, 1, 1), 1);
  ASSERT_EQ(x.StartEdit(), 1);
  VX_ATTRIBUTE held = Text(kName, u"Held");
  ASSERT_GE(x.AddNextPoi(43.73, 7.42, 201, 1, &held, 0), 0);
  ASSERT_EQ(x.StopEdit(), 1);
  // The index already holds a record and is not emptied by the load, so the two lines read must
  // join it.
  ASSERT_EQ(Load(x, "2|GeneralPOI|65001\r\n202|Read|43.74|7.43|\r\n203||43.75|7.44|\r\n"), 1);
  // Keying by code works because the three POI have different codes: 201 was held, 202 and 203 are
  // read.
  std::map<uint16_t, Poi> by;
  for (const Poi& p : AllPoi(x)) by.emplace(p.code, p);
  ASSERT_EQ(by.size(), 3u);
  EXPECT_EQ(by[201].name, u"Held");
  EXPECT_EQ(by[202].name, u"Read");
  EXPECT_EQ(by[203].name, u"");
  EXPECT_EQ(by[203].nameCode, 0);
  // The header carries the same version number that the binary cache stores at byte 4.
  EXPECT_EQ(x.Header().version, 9);
}

// The map's POI copied into a user index: its text reads back with every
// unit, code and attribute, is written again byte for byte, and the
// independent reader finds in it the POI the map writer listed.
class MonacoUserPoi : public MonacoCatalog {
 protected:
  // A fatal failure in here keeps the test body from running with a resource catalog that was not
  // initialised.
  void SetUp() override {
    MonacoCatalog::SetUp();
    const std::string folder = (dir.path() / "res").string();
    std::filesystem::create_directories(folder);
    ASSERT_EQ(res.Initialize(Wide(VX_RESOURCE_PACK).c_str(), Wide(folder).c_str(), Wide(folder).c_str()), 1);
  }
  // This fixture derives from MonacoCatalog and not from UserPoiTest, so it brings its own
  // resource catalog.
  VxResources res;
};

TEST_F(MonacoUserPoi, TheMapsPoiSurviveTheTextForm) {
  const std::string index = (dir.path() / "poi.idx").string(), text = (dir.path() / "Poi.bkm").string();
  WriteBytes(index, ResourceBytes(66));
  VxStreamBinFile* in = new VxStreamBinFile();
  in->SetSourceName(Wide(index).c_str(), false);
  ASSERT_EQ(in->Open(), 1);
  VxSearch map;
  ASSERT_EQ(map.LoadToSearch(nullptr, in, 1251, 66, 0, 1), 1);
  VxSearch user;
  ASSERT_EQ(user.Create(74, 1, 1), 1);
  ASSERT_EQ(user.StartEdit(), 1);
  // The index has one item per indexed word, so a name of two words is met twice with the same
  // record cookie. Only the first meeting copies the POI.
  std::set<uint32_t> seen;
  for (uint32_t i = 0; i < map.Header().items.count; ++i) {
    const uint32_t cookie = map.MakeOffsetCookie(i);
    if (!seen.insert(cookie).second) continue;
    const uint8_t* r = map.ReadNameRecordU(cookie);
    ASSERT_NE(r, nullptr);
    // A record begins with the latitude and the longitude, four bytes each; copying them out
    // avoids any demand on the record's alignment.
    int32_t lat, lon;
    std::memcpy(&lat, r, 4);
    std::memcpy(&lon, r + 4, 4);
    uint16_t code = 0, n = 0;
    VX_ATTRIBUTE* a = nullptr;
    ASSERT_EQ(map.GetPoiInfoByIndex(cookie, &code, &n, &a), 1);
    // Attribute 0 is taken as the name only if it is a text with at least one character. Otherwise
    // that slot is left out of the copy and the POI is added without a name.
    const bool named = n && a[0].value.type == 4 && a[0].value.v.s && *a[0].value.v.s;
    // Half a step is added so that truncation lands on the same unit: 1000.5 gives 1000. This
    // holds because both of Monaco's coordinates are positive; -1000 + 0.5 would give -999.
    ASSERT_GE(user.AddNextPoi((lat + 0.5) / kUnitsPerDegree, (lon + 0.5) / kUnitsPerDegree, code, named ? n : n - 1,
                              named ? a : a + 1, named ? 0 : -1),
              0);
  }
  ASSERT_EQ(user.StopEdit(), 1);
  const std::vector<Poi> copied = AllPoi(user);
  const auto general = std::find_if(listing.begin(), listing.end(), [](const ListedIndex& x) { return x.property == 66; });
  ASSERT_NE(general, listing.end());
  // Equal counts show that skipping repeated cookies neither lost a POI nor copied one twice.
  ASSERT_EQ(copied.size(), general->pois.size());
  VxStreamBinFile out;
  out.SetSourceName(Wide(text).c_str(), false);
  ASSERT_EQ(user.StoreToTextFile(&out, &res), 1);
  const std::string first = ReadBytes(text);
  VxSearch loaded;
  VxStreamBinFile back;
  back.SetSourceName(Wide(text).c_str(), false);
  ASSERT_EQ(back.Open(), 1);
  ASSERT_EQ(loaded.LoadFromText(&back, 74, &res), 1);
  // The stream is closed here because the same path is written again further down.
  back.Close();
  // Position, code and name form the key and the attributes the value. Several POI may share a
  // key; a multimap keeps those in insertion order, so the comparison also expects both indexes to
  // list them in the same order.
  auto key = [](const Poi& p) { return std::make_tuple(p.lat, p.lon, p.code, p.name); };
  std::multimap<std::tuple<int32_t, int32_t, uint16_t, std::u16string>, std::vector<Attr>> a, b;
  for (const Poi& p : copied) a.emplace(key(p), p.attrs);
  for (const Poi& p : AllPoi(loaded)) b.emplace(key(p), p.attrs);
  EXPECT_TRUE(a == b);
  VxStreamBinFile again;
  again.SetSourceName(Wide(text).c_str(), false);
  ASSERT_EQ(loaded.StoreToTextFile(&again, &res), 1);
  // Comparing with EXPECT_TRUE keeps two complete texts out of the failure message.
  EXPECT_TRUE(ReadBytes(text) == first) << "the second text differs";
  // The independent reader, told the dictionary's kinds of the codes used.
  VxDictionary* d = nullptr;
  ASSERT_EQ(res.GetDictionary(u"GeneralPOI", &d), 1);
  std::string command = std::string(VX_PYTHON) + " " + VX_POI_TEXT_READER + " " + text;
  // Each argument is a code, a colon and the dictionary's kind for that code. The cast gives 10
  // the type of its neighbours, since the elements of such a braced list must agree in type.
  for (uint16_t code : {kStreet, uint16_t(10), kOsmId}) command += " " + std::to_string(code) + ":" + std::to_string(d->GetAttrTypeByCode(code));
  FILE* p = popen(command.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::multiset<std::string> read;
  char line[4096];
  while (std::fgets(line, sizeof line, p)) read.insert(line);
  // pclose returns the reader's exit status, so a reader that stopped with an error ends the test
  // before its partial output is compared. The lines in read keep their line feed.
  ASSERT_EQ(pclose(p), 0);
  auto hex = [](const std::u16string& s) {
    std::string out;
    char unit[8];
    for (char16_t c : s) std::snprintf(unit, sizeof unit, "%04x", unsigned(c)), out += unit;
    return out.empty() ? std::string("-") : out;
  };
  std::multiset<std::string> listed;
  // The expected lines are built in the reader's own form and compared as strings, so the order 7,
  // 9, 10 and the closing line feed matter. Street and house number appear only where the listing
  // has them.
  for (const ListedPoi& l : general->pois) {
    std::string s = "poi " + std::to_string(l.code) + " " + std::to_string(l.lat) + " " + std::to_string(l.lon) + " " +
                    hex(l.name) + " 7=" + std::to_string(int32_t(l.source));
    if (!l.street.empty()) s += " 9=" + hex(l.street);
    if (!l.number.empty()) s += " 10=" + hex(l.number);
    listed.insert(s + "\n");
  }
  // The multiset is sorted, so this relies on the head line sorting before the lines that start
  // with "poi".
  read.erase(read.begin());  // the head line
  EXPECT_TRUE(read == listed) << *read.begin() << " / " << *listed.begin();
}

// ---- the older bookmarks ----

// A bookmark file made by Python's own codecs.
std::string Encoded(const std::string& utf8, const char* codec) {
  const std::string command = std::string(VX_PYTHON) +
                              " -c \"import sys; sys.stdout.buffer.write(sys.stdin.buffer.read().decode('utf-8')"
                              ".encode('" + codec + "'))\"";
  // The process id in the name keeps test processes running at the same time from sharing the
  // input file.
  const std::string in = "/tmp/user_poi_text_" + std::to_string(getpid());
  WriteBytes(in, utf8);
  FILE* p = popen((command + " < " + in).c_str(), "r");
  std::string out;
  char buffer[4096];
  // Reading by byte count passes any byte through unchanged. If the command could not be started
  // the result is an empty string.
  for (size_t n; p && (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
  if (p) pclose(p);
  std::remove(in.c_str());
  return out;
}

TEST_F(UserPoiText, TheOlderBookmarksBecomePoiOfTheBookmarkCode) {
  // Three of the five lines become POI: North is dropped for its latitude of 85 and Half for its
  // missing longitude. The first line ends in CR LF and the others in a bare LF, so both endings
  // are covered.
  const std::string lines = "Caf\xC3\xA9 \xD0\x9C|55.75|37.62\r\nX|43.7|7.4\nFar|-33.9|120\nNorth|85|7.4\nHalf|43.7\n";
  // Two of the files name no code page and differ in their bytes alone: the name in cp1251 is CA
  // E0 F4 E5, which is not valid UTF-8, so it has to be read as cp1251.
  const struct {
    const char* what;
    std::string file;
    int result;
    std::u16string first;
  } cases[] = {
      {"UTF-8 without a code page", "1|bookmark\n" + lines, 1, u"Caf\u00E9 \u041C"},
      {"UTF-8, the word in capitals", "\xEF\xBB\xBF" "1|BOOKMARK|65001\n" + lines, 1, u"Caf\u00E9 \u041C"},
      {"cp1251 without a code page", Encoded("1|bookmark\n\xD0\x9A\xD0\xB0\xD1\x84\xD0\xB5|55.75|37.62\n", "cp1251"), 1,
       u"\u041A\u0430\u0444\u0435"},
      {"cp1251 named", Encoded("1|Bookmark|1251\n\xD0\x9A\xD0\xB0\xD1\x84\xD0\xB5|55.75|37.62\n", "cp1251"), 1,
       u"\u041A\u0430\u0444\u0435"},
      {"another word", "1|bookmarks\n" + lines, 0, u""},
      {"version 2", "2|bookmark\n" + lines, 0, u""},
      {"no field", "1\n" + lines, 0, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(Path("bookmarks.dat"), c.file);
    VxStreamBinFile f;
    f.SetSourceName(Wide(Path("bookmarks.dat")).c_str(), false);
    ASSERT_EQ(f.Open(), 1);
    VxSearch x;
    ASSERT_EQ(x.Create(74, 1, 1), 1);
    ASSERT_EQ(x.LoadBookmarks(&f, &res), c.result);
    if (!c.result) {
      // A refused file must leave the index as empty as Create made it.
      EXPECT_TRUE(x.NameRecords().empty());
      continue;
    }
    std::vector<Poi> pois = AllPoi(x);
    // Sorted from north to south the order is fixed: 55.75 is the first line, 43.7 the one called
    // X and -33.9 the one called Far.
    std::sort(pois.begin(), pois.end(), [](const Poi& a, const Poi& b) { return a.lat > b.lat; });
    // The files made from the shared lines contain "Far" and give three POI; the cp1251 ones hold
    // a single line.
    ASSERT_EQ(pois.size(), c.file.find("Far") != std::string::npos ? 3u : 1u);
    EXPECT_EQ(pois[0].name, c.first);
    EXPECT_EQ(pois[0].lat, Units(55.75));
    for (const Poi& p : pois) EXPECT_EQ(p.code, 18000);
    if (pois.size() == 3) {
      EXPECT_EQ(pois[1].name, u"") << "a one-byte name is none";
      EXPECT_EQ(pois[2].lon, Units(120)) << "a longitude of 120 is imported";
    }
  }
}

// ---- the user's file kept ----

class UserPoiKept : public UserPoiText {
 protected:
  void SetUp() override {
    UserPoiText::SetUp();
    // The six lines run from 43.70, 7.40 to 43.75, 7.45. Each carries an integer, a list and a
    // text, so the cuts made below fall inside every one of these forms.
    text = "2|GeneralPOI|65001\r\n";
    for (int i = 0; i < 6; ++i)
      text += "201|Place " + std::to_string(i) + "|43.7" + std::to_string(i) + "|7.4" + std::to_string(i) +
              "|6|1|132|1,2|9|Rue " + std::to_string(i) + "|\r\n";
  }
  // A start on the file, edits the index refuses, and shutdown: the file as
  // it was, whether it loaded or not.
  void StartAndEdit(const std::string& bytes) {
    WriteBytes(Path("Poi.bkm"), bytes);
    VxSearch x;
    VxStreamBinFile f;
    f.SetSourceName(Wide(Path("Poi.bkm")).c_str(), false);
    ASSERT_EQ(f.Open(), 1);
    const int loaded = x.LoadFromText(&f, 74, &res);
    f.Close();
    if (!loaded) {
      // After a failed load the index cannot be edited or stored, which is what keeps an
      // unreadable file from being replaced by an empty list.
      EXPECT_EQ(x.StartEdit(), 0);
      EXPECT_EQ(Store(x), 0);
    } else {
      ASSERT_EQ(x.StartEdit(), 1);
      // A latitude that is not a number is refused, and the edit stays open. The Store that
      // follows is therefore turned down for being in edit mode.
      EXPECT_EQ(x.AddNextPoi(NAN, 7.4, 201, 0, nullptr, -1), -1);
      EXPECT_EQ(Store(x), 0) << "while editing";
    }
    EXPECT_TRUE(ReadBytes(Path("Poi.bkm")) == bytes);
  }
  std::string text;
};

TEST_F(UserPoiKept, ACutOrDamagedTextIsNeverWrittenOver) {
  // Both ends are included: 0 gives an empty file and text.size() the undamaged one. A cut right
  // behind a line may load with fewer POI, and the file must stay untouched in that case too.
  for (size_t n = 0; n <= text.size(); ++n) {
    SCOPED_TRACE(n);
    StartAndEdit(text.substr(0, n));
  }
  const std::string body = text.substr(text.find('\n') + 1);
  // The three texts have a wrong version, a topic without a dictionary, and six good lines
  // followed by a name of 256 characters, which makes the whole load fail.
  for (const std::string& damaged : {"1|GeneralPOI|65001\r\n" + body, "2|Nowhere|65001\r\n" + body,
                                     text + "201|" + std::string(256, 'n') + "|43.7|7.4|\r\n"}) {
    SCOPED_TRACE(damaged.substr(0, 20));
    StartAndEdit(damaged);
  }
}

// The next start reads the old list or the new one, whole.
TEST_F(UserPoiKept, AKilledSaveLeavesTheOldListOrTheNewOne) {
  VxSearch x;
  ASSERT_EQ(Load(x, text), 1);
  ASSERT_EQ(x.StartEdit(), 1);
  ASSERT_GE(x.AddNextPoi(43.75, 7.43, 202, 0, nullptr, -1), 0);
  ASSERT_EQ(x.StopEdit(), 1);
  // An undisturbed save of the same index supplies the bytes that a completed save must match.
  ASSERT_EQ(Store(x, "fresh.bkm"), 1);
  const std::string fresh = ReadBytes(Path("fresh.bkm"));
  for (VxDurableStep step : kSaveSteps) {
    SCOPED_TRACE(int(step));
    // The old list is put back before each step, since the previous step may have left the new
    // one.
    WriteBytes(Path("Poi.bkm"), text);
    RunKilledAt(step, [&] { Store(x); });
    const std::string now = ReadBytes(Path("Poi.bkm"));
    EXPECT_TRUE(now == text || now == fresh) << now.size();
    VxSearch next;
    ASSERT_EQ(Load(next, now), 1);
    // The old text holds six POI; the new one also has the POI added above, which makes seven.
    EXPECT_EQ(AllPoi(next).size(), now == text ? 6u : 7u);
  }
}

// The import's first write: no text, or the whole imported list.
TEST_F(UserPoiKept, AKilledImportLeavesNoTextOrTheWholeOne) {
  WriteBytes(Path("bookmarks.dat"), "1|bookmark\nHome|43.73|7.42\nWork|43.74|7.43\n");
  for (VxDurableStep step : kSaveSteps) {
    SCOPED_TRACE(int(step));
    // Each step begins without a text, so a file found afterwards was written by that step's
    // import.
    std::filesystem::remove(Path("Poi.bkm"));
    RunKilledAt(step, [&] {
      VxSearch x;
      VxStreamBinFile f;
      f.SetSourceName(Wide(Path("bookmarks.dat")).c_str(), false);
      // Store runs only if opening, creating and importing all succeeded, so a failed import could
      // not write an empty list.
      if (f.Open() && x.Create(74, 1, 1) && x.LoadBookmarks(&f, &res)) Store(x);
    });
    if (!std::filesystem::exists(Path("Poi.bkm"))) continue;
    VxSearch next;
    ASSERT_EQ(Load(next, ReadBytes(Path("Poi.bkm"))), 1);
    EXPECT_EQ(AllPoi(next).size(), 2u);
  }
}

// The catalog's start imports the older bookmarks when the user has no
// text: a start killed in the import's write leaves no text (the next start
// imports again) or the whole one, and a start with a text imports nothing.
TEST_F(UserPoiKept, TheCatalogsImportIsWholeOrNotAtAll) {
  const std::string read = Path("read"), write = Path("write");
  std::filesystem::create_directories(read);
  std::filesystem::create_directories(write);
  WriteBytes(write + "/bookmarks.dat", "1|bookmark\nHome|43.73|7.42\nWork|43.74|7.43\n");
  // Initialize is given just an address to hold; there is no real VxWorkSpace behind it, so
  // nothing reached from start may use it as one.
  static int workSpace;
  // Each call builds a new document and destroys it on return, which stands for one run of the
  // program. Only the count leaves the lambda, because the index is reached through that
  // document's catalog.
  auto start = [&] {
    VxDocument doc;
    int rebuilt = 0;
    doc.Initialize(reinterpret_cast<VxWorkSpace*>(&workSpace), Wide(read).c_str(), Wide(write).c_str(), &rebuilt);
    // The resources are set before InitEnvironment because reading or writing a list needs the
    // topic's dictionary.
    doc.GetCatalog()->SetResources(&res);
    doc.GetCatalog()->InitEnvironment();
    VxSearch* poi = doc.GetCatalog()->GetSearchPtr(74, 0xFFFFFFFF);
    return poi ? AllPoi(*poi).size() : size_t(0);
  };
  for (VxDurableStep step : kSaveSteps) {
    SCOPED_TRACE(int(step));
    std::filesystem::remove(write + "/Poi.bkm");
    RunKilledAt(step, [&] { start(); });
    if (std::filesystem::exists(write + "/Poi.bkm")) {
      VxSearch next;
      ASSERT_EQ(Load(next, ReadBytes(write + "/Poi.bkm")), 1);
      EXPECT_EQ(AllPoi(next).size(), 2u);
    }
    // Two POI are expected whatever the killed start left: without a text this start imports the
    // bookmarks again, with one it reads the text.
    EXPECT_EQ(start(), 2u);
    const std::string made = ReadBytes(write + "/Poi.bkm");
    // The bookmarks now hold one different POI, so another import would change the count or the
    // bytes of the text. The two original bookmarks are restored at the end for the next step.
    WriteBytes(write + "/bookmarks.dat", "1|bookmark\nOther|43.75|7.44\n");
    EXPECT_EQ(start(), 2u) << "imported once";
    EXPECT_TRUE(ReadBytes(write + "/Poi.bkm") == made);
    WriteBytes(write + "/bookmarks.dat", "1|bookmark\nHome|43.73|7.42\nWork|43.74|7.43\n");
  }
}

TEST_F(UserPoiKept, AFailedAllocationWhileWritingKeepsTheOldFile) {
  VxSearch x;
  ASSERT_EQ(Load(x, text), 1);
  ASSERT_EQ(Store(x, "fresh.bkm"), 1);
  const std::string fresh = ReadBytes(Path("fresh.bkm"));
  int ok = -1;
  std::unique_ptr<VxStreamBinFile> f;
  AllocSweep(
      [&] {
        // Each run starts from the old content and a new stream, so nothing from an earlier run
        // can affect the result.
        WriteBytes(Path("Poi.bkm"), "old");
        f = std::make_unique<VxStreamBinFile>();
        f->SetSourceName(Wide(Path("Poi.bkm")).c_str(), false);
      },
      [&] { ok = x.StoreToTextFile(f.get(), &res); },
             [&](const SweepRun& run) {
               EXPECT_FALSE(run.threw_bad_alloc) << run.n;
               const std::string now = ReadBytes(Path("Poi.bkm"));
               // The file is compared as soon as the writer returns, without closing the stream
               // here: success means the complete new text is already in place, failure that the
               // old one is.
               EXPECT_TRUE(ok ? now == fresh : now == "old") << run.n;
               if (!run.injected) EXPECT_EQ(ok, 1);
             });
  // Any other name in the folder would be a temporary file left behind by a failed save.
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = e.path().filename().string();
    EXPECT_TRUE(name == "Poi.bkm" || name == "fresh.bkm" || name == "res") << name;
  }
}

TEST_F(UserPoiKept, AFailedAllocationWhileImportingIsAnHonestFailure) {
  WriteBytes(Path("bookmarks.dat"), "1|bookmark\nHome|43.73|7.42\nWork|43.74|7.43\nShop|43.75|7.44\n");
  std::unique_ptr<VxSearch> x;
  std::unique_ptr<VxStreamBinFile> f;
  int ok = -1;
  AllocSweep(
      [&] {
        // A new index for each run keeps records of an earlier import out of the count. Create and
        // Open belong to the preparation, so the step under test is LoadBookmarks alone.
        x = std::make_unique<VxSearch>();
        x->Create(74, 1, 1);
        f = std::make_unique<VxStreamBinFile>();
        f->SetSourceName(Wide(Path("bookmarks.dat")).c_str(), false);
        f->Open();
      },
      [&] { ok = x->LoadBookmarks(f.get(), &res); },
      [&](const SweepRun& run) {
        EXPECT_FALSE(run.threw_bad_alloc) << run.n;
        if (ok == 1) {
          EXPECT_EQ(AllPoi(*x).size(), 3u) << run.n;
        } else {
          // A failed import must take back the records it had already added and leave edit mode,
          // so that the index is not stuck half filled.
          EXPECT_TRUE(x->NameRecords().empty()) << run.n;
          EXPECT_EQ(x->EditState(), 0) << run.n;
        }
        if (!run.injected) EXPECT_EQ(ok, 1);
      });
}

}  // namespace
