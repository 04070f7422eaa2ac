// The town and street pages through the real modal loop over the Monaco
// map's address indexes and a country map whose towns index our writer
// made from the same extract (tools/search_index/country_towns.py; Data
// (c) OpenStreetMap contributors, ODbL 1.0): the towns of a map and of a
// country with the map that holds each, the street's town, name and frame
// against the writer's listing, the titles, and how each page ends when it
// cannot run.
#include "search_dialogs/address/address_fixture.h"

#include <cctype>
#include <cstring>
#include <set>

#include "search/search_index.h"
#include "search_dialogs/address/town_street_pages.h"

namespace {

using addrtest::kRad;

// Where the writer's index splits names into words
// (tools/search_index/index_file.py).
const char kSeparators[] = " \t#$%@^-|/({[.,'\\\"";

// Whether a word of the name begins with the prefix, letter case aside:
// what the name search finds.
bool WordBegins(const std::string& name, const std::string& prefix) {
  std::string lower = name, want = prefix;
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  for (char& c : want) c = char(std::tolower(static_cast<unsigned char>(c)));
  for (size_t at = 0; at < lower.size(); ++at)
    if ((at == 0 || std::strchr(kSeparators, lower[at - 1])) && lower.compare(at, want.size(), want) == 0)
      return true;
  return false;
}

template <class Base>
class Page : public Base {
 public:
  Page() : Base(VXString(u"AddressPage"), nullptr) { this->m_keyboard.SetPoiSearch(&search); }
  ~Page() override { this->m_keyboard.SetPoiSearch(nullptr); }
  std::vector<addrtest::Row> Rows() { return addrtest::RowsOf(*this->m_store); }
  VxSearch search;
};

class TownStreetPages : public addrtest::AddressPages {
 protected:
  // Typed at pass 1, the rows seen and the first chosen with Next at 3.
  template <class P>
  void TypeAndChoose(P& page, const vxchar* typed) {
    Run(page, [&](int pass) {
      if (pass == 1) page.Keyboard().SetText(typed);
      if (pass == 2) {
        rows = page.Rows();
        Frame(page, name);
      }
      if (pass == 3) {
        page.Keyboard().SelectResult(0);
        chosen = page.Keyboard().GetSelectedItem() ? page.Rows()[0] : addrtest::Row{};
        page.Invoke(u"StdButtonNext");
      }
    });
  }
  std::string name = "page";
  std::vector<addrtest::Row> rows;
  addrtest::Row chosen;
};

TEST_F(TownStreetPages, AMapsTownsComeFromItsTownIndex) {
  Page<VXCityPage> page;
  VXPropertyPageData in;
  in.nKind = 1;
  in.Text0 = vxtest::Wide(map);
  ASSERT_EQ(page.SetData(&in), 1);
  name = "towns_map";
  TypeAndChoose(page, u"M");
  EXPECT_EQ(Title(), VXString(u"Monaco \u203A Town"));
  const std::set<std::string> towns(listing.towns.begin(), listing.towns.end());
  ASSERT_FALSE(rows.empty());
  for (const addrtest::Row& r : rows) {
    EXPECT_TRUE(towns.count(r.text)) << r.text;
    EXPECT_TRUE(WordBegins(r.text, "M")) << r.text;
  }
  EXPECT_EQ(page.GetPageResult(), VXPropertyPage::kNext);
  const VXPropertyPageData& out = *page.GetData();
  EXPECT_EQ(out.nKind, 3u);
  EXPECT_EQ(out.Text0.GetAString(), chosen.text);
  EXPECT_EQ(out.Text2.GetAString(), chosen.area);
  EXPECT_NEAR(out.point.lat / kRad, 43.73, 0.05);
  EXPECT_NEAR(out.point.lon / kRad, 7.42, 0.05);
  EXPECT_EQ(out.nw.lat, out.point.lat);
  EXPECT_EQ(out.se.lon, out.point.lon);
  EXPECT_GE(out.nItemNdx, 0);
  EXPECT_LE(out.nItemNdx, 255);
}

// A country's towns: every town, with the title of the map that holds it
// as its area, which the chosen town hands on as Text2.
TEST_F(TownStreetPages, ACountrysTownsNameTheMapThatHoldsThem) {
  const std::string land = (dir.path() / "land.vxmap").string();
  std::filesystem::copy_file(VX_COUNTRY_MAP, land);
  Page<VXCityPage> page;
  VXPropertyPageData in;
  in.nKind = 2;
  in.Text0 = vxtest::Wide(land);
  ASSERT_EQ(page.SetData(&in), 1);
  name = "towns_country";
  TypeAndChoose(page, u"Mon");
  EXPECT_EQ(Title(), VXString(u"Town")) << "no title before the item";
  ASSERT_FALSE(rows.empty());
  std::set<std::string> listed;
  for (const std::string& t : listing.towns)
    if (WordBegins(t, "Mon")) listed.insert(t);
  std::set<std::string> shown;
  for (const addrtest::Row& r : rows) {
    shown.insert(r.text);
    EXPECT_EQ(r.area, "Monaco") << r.text;
  }
  EXPECT_EQ(shown, listed);
  EXPECT_EQ(page.GetData()->Text2.GetAString(), "Monaco");
  EXPECT_EQ(page.GetData()->Text0.GetAString(), chosen.text);
}

TEST_F(TownStreetPages, ATownPageThatCannotRunEndsWithoutShowing) {
  const struct {
    uint32_t kind;
    std::string file;
    int result;
  } cases[] = {{2, map, VXPropertyPage::kClose},            // a country file without a towns index
               {2, "/nowhere/land.vxmap", VXPropertyPage::kClose},
               {1, "/nowhere/none.vxmap", VXPropertyPage::kBack}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    Page<VXCityPage> page;
    VXPropertyPageData in;
    in.nKind = c.kind;
    in.Text0 = vxtest::Wide(c.file);
    ASSERT_EQ(page.SetData(&in), 1);
    Run(page, nullptr);
    EXPECT_EQ(page.GetPageResult(), c.result);
    EXPECT_EQ(page.GetData()->nKind, 0u);
  }
}

// The street's town (the row's area) as Text0, its name as Text1 and its
// frame, all as the writer listed them.
TEST_F(TownStreetPages, AStreetHandsOnItsTownNameAndFrame) {
  Page<VXStreetPage> page;
  VXPropertyPageData in;
  in.nKind = 3;
  in.Text0 = u"Monaco";
  in.Text2 = u"Monaco";
  in.nItemNdx = 1;
  ASSERT_EQ(page.SetData(&in), 1);
  name = "streets";
  TypeAndChoose(page, u"Av");
  EXPECT_EQ(Title(), VXString(u"Monaco \u203A Street"));
  ASSERT_FALSE(rows.empty());
  const VXPropertyPageData& out = *page.GetData();
  ASSERT_EQ(page.GetPageResult(), VXPropertyPage::kNext);
  EXPECT_EQ(out.Text1.GetAString(), chosen.text);
  EXPECT_EQ(out.Text0.GetAString(), chosen.area);
  EXPECT_FALSE(out.Text0.empty());
  EXPECT_EQ(out.Text2.GetAString(), map);
  EXPECT_GE(out.nItemNdx, 0);
  // The listed street of that name whose point it is: its frame.
  int matched = 0;
  for (const auto& [offset, street] : listing.streets) {
    if (street.name != out.Text1.GetAString() || std::abs(out.point.lat / kRad - street.lat) > 1e-6 ||
        std::abs(out.point.lon / kRad - street.lon) > 1e-6)
      continue;
    ++matched;
    EXPECT_NEAR(out.nw.lat / kRad, street.north, 1e-6);
    EXPECT_NEAR(out.nw.lon / kRad, street.west, 1e-6);
    EXPECT_NEAR(out.se.lat / kRad, street.south, 1e-6);
    EXPECT_NEAR(out.se.lon / kRad, street.east, 1e-6);
  }
  EXPECT_EQ(matched, 1) << out.Text1.GetAString();
}

// Whatever made the street index fail, the street page goes back.
TEST_F(TownStreetPages, AStreetPageThatCannotRunGoesBack) {
  const struct {
    const vxchar* town;
    const vxchar* map;
  } cases[] = {{u"Monaco", u"Nice"}, {u"Atlantis", u"Monaco"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(VXString(c.town).GetAString());
    Page<VXStreetPage> page;
    VXPropertyPageData in;
    in.nKind = 3;
    in.Text0 = c.town;
    in.Text2 = c.map;
    ASSERT_EQ(page.SetData(&in), 1);
    Run(page, nullptr);
    EXPECT_EQ(page.GetPageResult(), VXPropertyPage::kBack);
  }
}

}  // namespace
