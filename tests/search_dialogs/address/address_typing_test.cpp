// The address pages walked as the user walks them, through the real modal
// loop on the pack's "AddressPage" over the Monaco map's address indexes
// (Data (c) OpenStreetMap contributors, ODbL 1.0): a town typed as phone
// digits (T9) on the digits keyboard, its street typed as letters, a house
// number on the digits keyboard, each by taps at the writer's key cells,
// the first row and Next tapped. Every step's frame is left as PNG; each
// chosen row's output record is printed and checked against the writer's
// listing, and feeds the next page as the address dialog feeds it.
#include "search_dialogs/address/address_fixture.h"

#include <iostream>
#include <set>

#include "gui/context/t9_keys.h"
#include "search/search_index.h"
#include "search_dialogs/address/street_items_pages.h"
#include "search_dialogs/address/town_street_pages.h"

namespace {

using addrtest::kRad;

// The writer's page: Next in the bar (40 high) at 500-600, the first row
// of the list at 80-130.
const dlgtest::Point kNext{550, 20};
const dlgtest::Point kFirstRow{400, 105};

std::string Record(const char* page, int result, const VXPropertyPageData& d) {
  char at[64];
  std::snprintf(at, sizeof at, "%.6f %.6f", d.point.lat / kRad, d.point.lon / kRad);
  const std::string line = std::string(page) + ": result " + std::to_string(result) + " kind " +
                           std::to_string(d.nKind) + " | " + d.Text0.GetAString() + " | " + d.Text1.GetAString() +
                           " | " + d.Text2.GetAString() + " | " + d.Text3.GetAString() + " | " + at + " | " +
                           std::to_string(d.nItemNdx);
  std::cout << line << "\n";
  return line;
}

class AddressTyping : public addrtest::AddressPages {
 protected:
  void SetUp() override {
    AddressPages::SetUp();
    GetLangManager()->InitFromXMLFile(pack.Name("search_keyboards.xml").c_str(), false);
    VXUIContext::s_keyboards().clear();
    VXUIContext::RegisterKeyboards();
  }
  void TearDown() override {
    GetT9Index().ResetIndex();
    AddressPages::TearDown();
  }
  // Each tap at its own pass, a frame after each; then the first row and
  // Next. The page's result.
  template <class P>
  int Walk(P& page, const std::string& name, const std::vector<dlgtest::Point>& keys) {
    std::vector<dlgtest::Point> taps = keys;
    taps.push_back(kFirstRow);
    taps.push_back(kNext);
    Run(page, [&](int pass) {
      if (pass < 1) return;
      const size_t step = size_t(pass - 1);
      if (step > taps.size()) return;
      Frame(page, name + "_" + std::to_string(pass));
      if (step == taps.size() - 1) rows = addrtest::RowsOf(*Store(page));
      if (step < taps.size()) {
        VXUIContext* context = page.GetLayoutManager();
        if (context && context->IsKeyboardHidden() && step < keys.size()) page.OnShowKbd();
        vxtest::PostTap(taps[step].x, taps[step].y);
      }
    });
    return page.GetPageResult();
  }
  template <class P>
  static VXSearchEngineStore* Store(P& page) {
    return page.Store().get();
  }
  std::vector<addrtest::Row> rows;
  VxSearch index;
};

template <class Base>
class Page : public Base {
 public:
  Page(VxSearch* search, VXPropertyPageData* in) : Base(VXString(u"AddressPage"), nullptr) {
    this->m_keyboard.SetPoiSearch(search);
    this->SetData(in);
  }
  ~Page() override { this->m_keyboard.SetPoiSearch(nullptr); }
};

TEST_F(AddressTyping, ATownByPhoneKeysItsStreetByLettersAndAHouseByDigits) {
  const std::set<std::string> towns(listing.towns.begin(), listing.towns.end());
  // The town: the digits "66" stand for two of m, n, o (the pack's T9
  // keypad).
  VXUIContext::SetDefaultKeyboardType(u"Digits");
  VXPropertyPageData map;
  map.nKind = 1;
  map.Text0 = vxtest::Wide(this->map);
  Page<VXCityPage> town(&index, &map);
  town.SetT9(true);
  EXPECT_EQ(Walk(town, "typing_town", {centres.Digit("key_6"), centres.Digit("key_6")}), VXPropertyPage::kNext);
  VXUIContext::SetDefaultKeyboardType(u"Qwerty");
  ASSERT_FALSE(rows.empty());
  for (const addrtest::Row& r : rows) {
    const std::string lower = [&] {
      std::string s = r.text;
      for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
      return s;
    }();
    bool typed = false;
    for (size_t at = 0; at + 1 < lower.size(); ++at)
      typed |= (at == 0 || !std::isalpha(static_cast<unsigned char>(lower[at - 1]))) &&
               std::string("mno").find(lower[at]) != std::string::npos &&
               std::string("mno").find(lower[at + 1]) != std::string::npos;
    EXPECT_TRUE(typed) << r.text;
  }
  const VXPropertyPageData townOut = *town.GetData();
  Record("town", town.GetPageResult(), townOut);
  EXPECT_EQ(townOut.nKind, 3u);
  EXPECT_TRUE(towns.count(townOut.Text0.GetAString())) << townOut.Text0.GetAString();
  EXPECT_EQ(townOut.Text0.GetAString(), rows[0].text);

  // The street of the town, typed "av".
  VXPropertyPageData streetIn = townOut;
  streetIn.Text2 = u"Monaco";
  streetIn.nItemNdx = 1;  // the town's region, as the address dialog asks
  Page<VXStreetPage> street(&index, &streetIn);
  EXPECT_EQ(Walk(street, "typing_street", {centres.Letter("key_a"), centres.Letter("key_v")}), VXPropertyPage::kNext);
  const VXPropertyPageData streetOut = *street.GetData();
  Record("street", street.GetPageResult(), streetOut);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(streetOut.Text1.GetAString(), rows[0].text);
  bool listed = false;
  for (const auto& [offset, s] : listing.streets) listed |= s.name == streetOut.Text1.GetAString();
  EXPECT_TRUE(listed) << streetOut.Text1.GetAString();

  // A house number, typed "1" on the digits, of the first street the
  // listing gives numbers (the index is the dialog's, now with streets).
  const auto& [offset, houses] = *listing.houses.begin();
  VXPropertyPageData houseIn = streetOut;
  houseIn.nItemNdx = int32_t(addrtest::Listing::Cookie(offset));
  std::set<std::string> withOne;
  for (const auto& h : houses)
    if (h.text.find('1') == 0) withOne.insert(h.text);
  Page<VXBuildingPage> building(&index, &houseIn);
  ASSERT_EQ(catalog.UpLoadMap(0), 1);
  ASSERT_EQ(catalog.InitSearchByRes(0, 56, &index, 1), 1);
  EXPECT_EQ(Walk(building, "typing_building", {centres.Digit("key_1")}), VXPropertyPage::kNext);
  const VXPropertyPageData houseOut = *building.GetData();
  Record("building", building.GetPageResult(), houseOut);
  if (withOne.empty()) return;
  EXPECT_TRUE(withOne.count(houseOut.Text3.GetAString())) << houseOut.Text3.GetAString();
  EXPECT_EQ(houseOut.Text0.GetAString(), listing.streets[offset].name + ", " + houseOut.Text3.GetAString());
  EXPECT_EQ(VXUIContext::GetKeyboardType().GetAString(), "Qwerty") << "the letters again after the page";
}

}  // namespace
