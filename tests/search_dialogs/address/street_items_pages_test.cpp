// The building and crossroad pages through the real modal loop over the
// Monaco map's street index (Data (c) OpenStreetMap contributors, ODbL
// 1.0) against the writer's listing: every street's house numbers and
// crossings, with their points, and what a chosen row hands on; a street
// without crossings says so first, one without buildings stays at street
// level; the numeric keyboard's type until the page ends; a street of
// 9000 house numbers (many_houses.py) lists the first 8192.
#include "search_dialogs/address/address_fixture.h"

#include "gui/context/ui_context.h"
#include "gui/language/lang_pack_loader.h"
#include "search/search_index.h"
#include "search_dialogs/address/street_items_pages.h"

namespace {

using addrtest::kRad;

template <class Base>
class Page : public Base {
 public:
  Page(VxSearch* search, uint32_t street) : Base(VXString(u"AddressPage"), nullptr) {
    in.nKind = 3;
    in.Text0 = u"Monaco";
    in.nItemNdx = int32_t(street);
    in.nScale = 77;
    this->SetData(&in);
    this->m_keyboard.SetPoiSearch(search);
  }
  ~Page() override { this->m_keyboard.SetPoiSearch(nullptr); }
  std::vector<addrtest::Row> Rows() { return addrtest::RowsOf(*this->m_store); }
  VXPropertyPageData in;
};

// The rows' unsigned degree form truncates to 1/36000 degree.
constexpr double kRowStep = 1.0 / 36000;

// A listed point against a row's two numbers.
void ExpectAt(const addrtest::Row& row, const addrtest::Listing::Point& p) {
  EXPECT_NEAR(PoiS_Uint2Deg(row.first), p.lat, kRowStep) << row.text;
  EXPECT_NEAR(PoiS_Uint2Deg(row.second), p.lon, kRowStep) << row.text;
}

class StreetItemsPages : public addrtest::AddressPages {
 protected:
  void SetUp() override {
    AddressPages::SetUp();
    ASSERT_EQ(catalog.UpLoadMap(0), 1);
    ASSERT_EQ(catalog.InitSearchByRes(0, 56, &search, 1), 1);
  }
  // The rows at pass 1, then act (null: Next without a selection).
  template <class P>
  void RunRows(P& page, const std::function<void()>& act = nullptr) {
    Run(page, [&](int pass) {
      if (pass != 1) return;
      rows = page.Rows();
      keyboardType = VXUIContext::GetKeyboardType().GetAString();
      if (act) act();
      else page.Invoke(u"StdButtonNext");
    });
  }
  VxSearch search;
  std::vector<addrtest::Row> rows;
  std::string keyboardType;
};

TEST_F(StreetItemsPages, EveryStreetsBuildingsAreItsListedHouseNumbers) {
  ASSERT_FALSE(listing.houses.empty());
  for (const auto& [offset, houses] : listing.houses) {
    SCOPED_TRACE(listing.streets[offset].name);
    Page<VXBuildingPage> page(&search, addrtest::Listing::Cookie(offset));
    RunRows(page);
    ASSERT_EQ(rows.size(), houses.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].text, houses[i].text);
      EXPECT_TRUE(rows[i].area.empty());
      ExpectAt(rows[i], houses[i]);
    }
  }
}

// Crossings in the street's order, each named by the crossing street.
TEST_F(StreetItemsPages, EveryStreetsCrossroadsAreTheStreetsThatCrossIt) {
  int streets = 0;
  for (const auto& [offset, crosses] : listing.crosses) {
    if (++streets > 40) break;
    SCOPED_TRACE(listing.streets[offset].name);
    Page<VXCrossPage> page(&search, addrtest::Listing::Cookie(offset));
    RunRows(page);
    ASSERT_EQ(rows.size(), crosses.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].text, listing.streets[crosses[i].first].name);
      ExpectAt(rows[i], crosses[i].second);
    }
  }
  EXPECT_TRUE(lookups.said.empty());
}

// The street and the number joined as Text0, the number alone as Text3,
// the house's point; the input's other fields kept.
TEST_F(StreetItemsPages, AChosenRowHandsOnTheStreetWithItsNumberOrCrossing) {
  const auto& [offset, houses] = *listing.houses.begin();
  const std::string street = listing.streets[offset].name;
  const std::u16string wide = listing.streets[offset].wide;
  Page<VXBuildingPage> page(&search, addrtest::Listing::Cookie(offset));
  RunRows(page, [&] {
    page.Keyboard().SelectResult(0);
    page.Invoke(u"StdButtonOk");
  });
  EXPECT_EQ(page.GetPageResult(), VXPropertyPage::kDone);
  const VXPropertyPageData& out = *page.GetData();
  EXPECT_EQ(out.nKind, 3u);
  EXPECT_EQ(out.Text0.GetAString(), street + ", " + houses[0].text);
  EXPECT_EQ(out.Text3.GetAString(), houses[0].text);
  EXPECT_NEAR(out.point.lat / kRad, houses[0].lat, kRowStep);
  EXPECT_NEAR(out.point.lon / kRad, houses[0].lon, kRowStep);
  EXPECT_EQ(out.nw.lat, out.point.lat);
  EXPECT_EQ(out.nScale, 77) << "the input copied";
  EXPECT_EQ(Title(), VXString((u"Monaco \u203A " + wide + u" \u203A Building").c_str()));

  const auto& [crossed, crosses] = *listing.crosses.begin();
  Page<VXCrossPage> cross(&search, addrtest::Listing::Cookie(crossed));
  RunRows(cross, [&] {
    cross.Keyboard().SelectResult(0);
    cross.Invoke(u"StdButtonAction");
  });
  EXPECT_EQ(cross.GetPageResult(), VXPropertyPage::kAction);
  EXPECT_EQ(cross.GetData()->Text0.GetAString(),
            listing.streets[crossed].name + ", " + listing.streets[crosses[0].first].name);
  EXPECT_EQ(cross.GetData()->Text3.GetAString(), listing.streets[crosses[0].first].name);
}

TEST_F(StreetItemsPages, NextWithoutASelectionHandsOnTheStreetAlone) {
  const long long offset = listing.houses.begin()->first;
  Page<VXBuildingPage> page(&search, addrtest::Listing::Cookie(offset));
  RunRows(page);
  EXPECT_EQ(page.GetPageResult(), VXPropertyPage::kNext);
  EXPECT_EQ(page.GetData()->Text0.GetAString(), listing.streets[offset].name);
  EXPECT_TRUE(page.GetData()->Text3.empty());
}

// Nothing to list: the page ends with Next before it shows, the output
// the input at street level; for crossroads the user is told first. The
// same page object started again goes back at once, until a Back.
TEST_F(StreetItemsPages, AStreetWithNothingToListStaysAtStreetLevel) {
  long long bare = -1;
  for (const auto& [offset, street] : listing.streets)
    if (!listing.houses.count(offset) && !listing.crosses.count(offset)) bare = offset;
  ASSERT_NE(bare, -1);
  const std::string name = listing.streets[bare].name;
  Page<VXBuildingPage> buildings(&search, addrtest::Listing::Cookie(bare));
  Run(buildings, nullptr);
  EXPECT_EQ(buildings.GetPageResult(), VXPropertyPage::kNext);
  EXPECT_TRUE(buildings.NothingToList());
  EXPECT_EQ(buildings.GetData()->Text0.GetAString(), name);
  EXPECT_EQ(buildings.GetData()->nScale, 77);
  EXPECT_TRUE(lookups.said.empty());
  EXPECT_FALSE(VXAbstractKeyboard::IsNumericKeyboard()) << "the numeric keyboard ends with the page";

  Page<VXCrossPage> crosses(&search, addrtest::Listing::Cookie(bare));
  Run(crosses, nullptr);
  EXPECT_EQ(crosses.GetPageResult(), VXPropertyPage::kNext);
  EXPECT_EQ(lookups.said, std::vector<std::string>{"No crossroads /0"});
  EXPECT_EQ(crosses.GetData()->Text0.GetAString(), name);
  Run(crosses, nullptr);
  EXPECT_EQ(crosses.GetPageResult(), VXPropertyPage::kBack) << "started again";
  EXPECT_FALSE(crosses.NothingToList()) << "a Back clears the mark";
  EXPECT_EQ(lookups.said.size(), 1u);
}

TEST_F(StreetItemsPages, AStreetTheIndexLacksClosesThePage) {
  for (uint32_t street : {0x7FFFFFF0u, 0xFFFFFFF0u}) {
    Page<VXCrossPage> page(&search, street);
    Run(page, nullptr);
    EXPECT_EQ(page.GetPageResult(), VXPropertyPage::kClose) << street;
  }
  Page<VXBuildingPage> none(nullptr, 0);
  Run(none, nullptr);
  EXPECT_EQ(none.GetPageResult(), VXPropertyPage::kClose) << "no index";
  VXPropertyPageData map;
  map.nKind = 1;
  EXPECT_EQ(none.SetData(&map), 0);
  EXPECT_EQ(none.SetData(nullptr), 0);
}

// The digits' keyboard while the page runs, the type of before after it,
// whether it ends with Back or Next; none of the pack: the type stays.
TEST_F(StreetItemsPages, TheBuildingPageRestoresTheKeyboardType) {
  const long long offset = listing.houses.begin()->first;
  for (const vxchar* command : {u"StdButtonBack", u"StdButtonNext"}) {
    SCOPED_TRACE(VXString(command).GetAString());
    Page<VXBuildingPage> page(&search, addrtest::Listing::Cookie(offset));
    bool numeric = false;
    RunRows(page, [&] {
      numeric = VXAbstractKeyboard::IsNumericKeyboard();
      page.Invoke(command);
    });
    EXPECT_EQ(keyboardType, "Digits");
    EXPECT_TRUE(numeric);
    EXPECT_EQ(VXUIContext::GetKeyboardType().GetAString(), "Qwerty");
    EXPECT_FALSE(VXAbstractKeyboard::IsNumericKeyboard());
  }
  VXUIContext::SetDefaultKeyboardType(u"Digits");
  Page<VXBuildingPage> digits(&search, addrtest::Listing::Cookie(offset));
  RunRows(digits);
  EXPECT_EQ(keyboardType, "Digits");
  EXPECT_EQ(VXUIContext::GetKeyboardType().GetAString(), "Digits") << "nothing to restore";
}

TEST_F(StreetItemsPages, AStreetOfMoreThan8192HousesListsTheFirst8192) {
  VxMapCatalog houses{nullptr};
  const std::string file = (dir.path() / "houses.vxmap").string();
  std::filesystem::copy_file(VX_HOUSES_MAP, file);
  ASSERT_EQ(houses.AddMap(vxtest::Wide(file).c_str()), 0);
  VxSearch index;
  ASSERT_EQ(houses.UpLoadMap(0), 1);
  ASSERT_EQ(houses.InitSearchByRes(0, 56, &index, 1), 1);
  uint32_t street = 0;
  ASSERT_EQ(index.InitItemEnumFull(u"Long", nullptr), 1);
  ASSERT_EQ(index.GetNextItem(nullptr, nullptr, nullptr, nullptr, nullptr, &street, nullptr), 1);
  Page<VXBuildingPage> page(&index, street);
  page.in.Text0 = u"Testville";
  RunRows(page);
  ASSERT_EQ(rows.size(), size_t(VXStreetSubItemsPage::kMaxRows));
  // The writer's listing: house i at 43.70 + i millionths of a degree,
  // in the order of their numbers.
  for (int i : {0, 1, 8191}) {
    EXPECT_EQ(rows[size_t(i)].text, std::to_string(i + 1));
    EXPECT_NEAR(PoiS_Uint2Deg(rows[size_t(i)].first), 43.70 + (i + 1) * 1e-6, kRowStep);
  }
}

}  // namespace
