// The search page through the real modal loop on the writer's "SearchPage"
// over the Monaco street index (Data (c) OpenStreetMap contributors, ODbL
// 1.0): "AV" tapped key by key at the key centres of the layout, after
// each key the rows loaded are among the names the brute force
// (tests/search/brute_search.py) finds for the typed prefix with every
// region in the search; then the
// first row: its entry handed on (twice the same) with the point the
// writer listed; with the entry gone from the index "StdButtonNext" ends
// the page with 3 and that output unchanged. Every frame is left as PNG.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "controller/main_command.h"
#include "gui/dialogs/dialog_pages.h"
#include "gui/draw_frames.h"
#include "gui/system_fonts.h"
#include "gui/widgets/edit_box.h"
#include "mapdata/catalog/map_catalog.h"
#include "search/search_index.h"
#include "search_dialogs/pages/search_page.h"
#include "street_listing.h"
#include "support/modal_ticks.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

namespace {

constexpr VX_MAP_PROPERTY kStreets = 56;
constexpr double kRad = 0.017453292519943295;
// The writer's "searchpage" bar, 40 high: the title takes the 320 the
// others leave of 800, then "SeacrhResNum" 80 and "StdButtonBack",
// "StdButtonNext", "StdButtonOk", "StdButtonAction" 100 each. The first
// row of the list below the bar and the edit box is 50 high.
const dlgtest::Point kNext{320 + 80 + 100 + 50, 20};
const dlgtest::Point kFirstRow{400, 40 + 40 + 25};

struct Commands : CMainCommand {
  VxMapCatalog* GetVxMapCatalog() override { return catalog; }
  VxMapCatalog* catalog = nullptr;
};

std::string Narrow(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out += c < 128 ? char(c) : '?';
  return out;
}

using streets::FromHex;

std::string Hex(const std::u16string& text) {
  std::string out;
  char unit[8];
  for (char16_t c : text) {
    std::snprintf(unit, sizeof unit, "%04x", unsigned(c));
    out += unit;
  }
  return out;
}

// The names the brute force finds in the street index for a prefix, all
// regions in the search, each as often as it has a matching word.
std::multiset<std::u16string> BruteNames(const std::u16string& prefix) {
  std::ifstream in(VX_BRUTE_RESULTS);
  const std::string query = "q 56 all " + Hex(prefix);
  std::string line;
  std::multiset<std::u16string> out;
  while (std::getline(in, line) && line != query) {
  }
  while (std::getline(in, line) && line.rfind("i ", 0) == 0) {
    std::istringstream f(line.substr(2));
    std::string name;
    f >> name;
    out.insert(FromHex(name));
  }
  return out;
}

// The page over the street index of a map file, in an index of its own.
class StreetSearchPage : public VXSearchPage {
 public:
  explicit StreetSearchPage(const std::string& map) : VXSearchPage(VXString(u"SearchPage"), nullptr) {
    in.nKind = 1;
    in.Text0 = vxtest::Wide(map);
    SetData(&in);
    m_keyboard.SetPoiSearch(&search);
  }
  ~StreetSearchPage() override { m_keyboard.SetPoiSearch(nullptr); }
  int OnInitDialog() override {
    if (!Init(kStreets, title)) return 0;
    return VXSearchPage::OnInitDialog();
  }
  std::vector<std::u16string> Rows() {
    std::vector<std::u16string> out;
    for (int i = 0; i < m_store->GetSize(); ++i) out.push_back(m_store->GetDataAt(m_store->GetIndexAt(i))->name);
    return out;
  }
  VXString title;
  VXPropertyPageData in;
  VxSearch search;
};

// The pages as the GUI tests load them, with the controller's lookups over
// a catalog of the map.
class SearchPageTyping : public dlgtest::DialogPages {
 protected:
  void SetUp() override {
    dlgtest::DialogPages::SetUp();
    map = (dir.path() / "monaco.vxmap").string();
    std::filesystem::copy_file(VX_MONACO_MAP, map);
    ASSERT_EQ(catalog.AddMap(vxtest::Wide(map).c_str()), 0);
    ASSERT_EQ(catalog.CompleteAtlas(0), 1);
    lookups.catalog = &catalog;
    VxSetCommandProcessor(&lookups);
    if (const char* tmp = std::getenv("VX_TEST_TMP"))
      std::ofstream(std::string(tmp) + "/search_page_ATTRIBUTION.txt") << "Data (c) OpenStreetMap contributors, ODbL 1.0\n";
  }
  void TearDown() override {
    // The one edit box of all pages carries its text to the next page.
    if (VXEditBox* box = VXUIContext::GetSharedEditBox()) box->SetText(u"");
    dlgtest::DialogPages::TearDown();
  }
  void Frame(StreetSearchPage& page, const std::string& png) {
    FillViewport(frame.Port().vp, 0);
    page.BaseDrawer(vxRect{0, 0, 800, 480}, frame.Port());
    frame.Save(png);
  }

  vxtest::TempDir dir;
  std::string map;
  VxMapCatalog catalog{nullptr};
  Commands lookups;
  guitest::SoftwareFrame frame{800, 480, 0};
  guitest::SystemFonts fonts{frame.Port().vp};
};

TEST_F(SearchPageTyping, TypedAVThenTheFirstRowAndNextHandOnItsStreet) {
  StreetSearchPage page(map);
  VxSearch& search = page.search;
  const std::string typed = "av";
  std::vector<std::vector<std::u16string>> rows;
  std::u16string chosen;
  VXPropertyPageData first;
  double lat = 0, lon = 0;
  int32_t id = -1;
  vxtest::ModalTicks ticks(20);
  ticks.beforePass = [&](int pass) {
    if (pass >= 1) Frame(page, "search_page_av_" + std::to_string(pass) + ".png");
    const size_t key = size_t(pass - 1);
    if (pass >= 2 && pass <= 3) rows.push_back(page.Rows());
    if (pass >= 1 && key < typed.size()) {
      if (VXUIContext* context = page.GetLayoutManager(); context && context->IsKeyboardHidden()) page.OnShowKbd();
      const dlgtest::Point p = centres.Letter(std::string("key_") + typed[key]);
      vxtest::PostTap(p.x, p.y);
    }
    if (pass == 4) vxtest::PostTap(kFirstRow.x, kFirstRow.y);
    if (pass == 5) {
      const SEngineDataItem* item = page.Keyboard().GetSelectedItem();
      chosen = item ? item->name : u"";
      const vxchar* name = nullptr;
      if (item && search.GetItemByCookie(item->id, &name, &lat, &lon)) id = int32_t(item->id);
      page.FillData();
      first = *page.GetData();
      page.FillData();
      // The entry gone from the index: Next leaves the output as it was.
      search.Close();
      vxtest::PostTap(kNext.x, kNext.y);
    }
    if (pass == 8) page.Invoke(u"StdButtonClose");
  };
  ticks.Start();
  const int code = page.DoModal();
  EXPECT_EQ(code, 1);
  EXPECT_EQ(page.title.GetAString(), "Monaco");
  ASSERT_EQ(rows.size(), 2u);
  const std::u16string prefixes[] = {u"A", u"AV"};
  for (size_t k = 0; k < rows.size(); ++k) {
    SCOPED_TRACE(Narrow(prefixes[k]));
    std::multiset<std::u16string> brute = BruteNames(prefixes[k]);
    ASSERT_FALSE(brute.empty());
    EXPECT_FALSE(rows[k].empty());
    for (const std::u16string& row : rows[k]) {
      auto it = brute.find(row);
      ASSERT_NE(it, brute.end()) << Narrow(row);
      brute.erase(it);
    }
  }
  EXPECT_EQ(page.GetPageResult(), VXPropertyPage::kNext);
  ASSERT_FALSE(chosen.empty());
  const VXPropertyPageData& out = *page.GetData();
  ASSERT_NE(id, -1);
  for (const VXPropertyPageData* d : {static_cast<const VXPropertyPageData*>(&first), &out}) {
    EXPECT_EQ(d->nKind, 3u);
    EXPECT_EQ(d->point.lat, lat * kRad);
    EXPECT_EQ(d->point.lon, lon * kRad);
    EXPECT_EQ(d->nw.lat, d->point.lat);
    EXPECT_EQ(d->se.lon, d->point.lon);
    EXPECT_EQ(std::u16string(d->Text0.c_str()), chosen);
    EXPECT_EQ(d->Text2.GetAString(), map);
    EXPECT_EQ(d->nItemNdx, id);
    EXPECT_EQ(d->nPoiRes, 66) << "other fields kept";
  }
  // The first listed street of the name (equal names keep the listing's order).
  const std::multimap<std::u16string, GEO_POINT> listing = streets::Listed(VX_MONACO_SEARCH_LISTING);
  const auto listed = listing.lower_bound(chosen);
  ASSERT_TRUE(listed != listing.end() && listed->first == chosen);
  EXPECT_NEAR(out.point.lat / kRad, listed->second.lat, 1e-6);
  EXPECT_NEAR(out.point.lon / kRad, listed->second.lon, 1e-6);
}

// Done and the row's action take the output too, each with its code.
TEST_F(SearchPageTyping, DoneAndActionHandOnTheRowWithTheirCodes) {
  const struct {
    const vxchar* command;
    int code;
  } cases[] = {{u"StdButtonOk", VXPropertyPage::kDone}, {u"StdButtonAction", VXPropertyPage::kAction},
               {u"StdButtonBack", VXPropertyPage::kBack}};
  for (const auto& c : cases) {
    SCOPED_TRACE(VXString(c.command).GetAString());
    if (VXEditBox* box = VXUIContext::GetSharedEditBox()) box->SetText(u"");
    StreetSearchPage page(map);
    vxtest::ModalTicks ticks(20);
    ticks.beforePass = [&](int pass) {
      if (pass == 1 || pass == 2) {
        const dlgtest::Point p = centres.Letter(pass == 1 ? "key_a" : "key_v");
        vxtest::PostTap(p.x, p.y);
      }
      if (pass == 4) vxtest::PostTap(kFirstRow.x, kFirstRow.y);
      if (pass == 5) page.Invoke(c.command);
      if (pass == 8) page.Invoke(u"StdButtonClose");
    };
    ticks.Start();
    EXPECT_EQ(page.DoModal(), 1);
    EXPECT_EQ(page.GetPageResult(), c.code);
    const bool taken = c.code != VXPropertyPage::kBack;
    EXPECT_EQ(page.GetData()->nKind, taken ? 3u : 0u);
    EXPECT_EQ(page.GetData()->Text0.empty(), !taken);
  }
}

}  // namespace
