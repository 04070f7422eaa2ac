// The country and map pages and the map chooser over the atlas writer's
// map folder (tools/map_writer/make_atlas_maps.py over the Monaco extract,
// Data (c) OpenStreetMap contributors, ODbL 1.0: a general "World", the
// country "Testland" in 77_land.vxmap with "West" in 12_34west.vxmap and
// "East" in east.vxmap split at 7.4215, "Outside" in no country), run
// through the real modal loop on the writer's pages: the rows of each mode
// with the file names' leading digits, the row of the maps outside any
// country only where there are some, switched-off maps left out, map 0
// preselected, and what a chosen row or item hands on.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "gui/dialogs/dialog_pages.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapdata/document/map_document.h"
#include "mapview/workspace/work_space.h"
#include "panels/dialogs/map_atlas_dialog.h"
#include "search_dialogs/address/chart_page.h"
#include "search/engine/t9_index.h"
#include "search_dialogs/address/chart_select_dialog.h"
#include "support/modal_ticks.h"
#include "support/temp_dir.h"
#include "support/test_clocks.h"
#include "support/wide_text.h"

namespace fs = std::filesystem;

namespace {

constexpr double kRad = 0.017453292519943295;
// Where the writer cut the extract into West and East.
constexpr double kSplitLon = 7.4215;

struct Controller : CVxCommand {
  VxMapCatalog* GetVxMapCatalog() override { return catalog; }
  VxMapCatalog* catalog = nullptr;
};

struct Row {
  std::string text;
  unsigned number;
  bool operator==(const Row& o) const { return text == o.text && number == o.number; }
};

std::ostream& operator<<(std::ostream& out, const Row& r) { return out << '"' << r.text << "\" " << r.number; }

class Page : public VXChartPage {
 public:
  Page(int mode, const vxchar* titleKey = nullptr) : VXChartPage(u"SearchPage", nullptr, titleKey) { m_nMode = mode; }
  std::vector<Row> Rows() {
    std::vector<Row> out;
    for (int i = 0; i < m_store->GetSize(); ++i) {
      const SEngineDataItem* item = m_store->GetDataAt(m_store->GetIndexAt(i));
      out.push_back(Row{VXString(item->name).GetAString(), item->id});
    }
    return out;
  }
  int SavedRow() const { return m_state.selRow; }
  bool Marked() const { return m_keep; }
};

class ChartPages : public dlgtest::DialogPages {
 protected:
  void SetUp() override {
    DialogPages::SetUp();
    VxRegisterMapAtlasDialog();
    GetLangManager()->AddString(u"search_chart_nocountry", u"Other maps");
    GetLangManager()->AddString(u"map_title", u"Maps");
    GetLangManager()->AddString(u"country_title", u"Countries");
  }
  // The named maps of the atlas writer's folder and of the Monaco atlas.
  void Open(const std::vector<std::string>& names, const std::vector<std::string>& monaco = {}) {
    fs::create_directories(maps);
    fs::create_directories(dir.path() / "write");
    for (const std::string& name : names) fs::copy_file(fs::path(VX_ATLAS_MAPS) / "maps" / name, maps / name);
    for (const std::string& name : monaco) fs::copy_file(fs::path(VX_MONACO_ATLAS) / name, maps / name);
    int rebuilt = 0;
    ASSERT_EQ(doc.Initialize(&ws, vxtest::Wide(maps.string() + "/").c_str(),
                             vxtest::Wide(dir.str() + "/write/").c_str(), &rebuilt),
              int(names.size() + monaco.size()));
    controller.catalog = doc.GetCatalog();
    VxSetCommandProcessor(&controller);
  }
  void OpenAll() { Open({"world.vxmap", "77_land.vxmap", "12_34west.vxmap", "east.vxmap", "outside.vxmap"}); }
  VxMapCatalog& Catalog() { return *doc.GetCatalog(); }
  int Map(const char* file) {
    for (uint32_t i = 0; i < Catalog().GetMapsNumber(); ++i)
      if (fs::path(Catalog().GetMapPath(i) ? VXString(Catalog().GetMapPath(i)).GetAString() : "").filename() == file)
        return int(i);
    ADD_FAILURE() << file;
    return -1;
  }
  std::string Path(const char* file) { return (maps / file).string(); }
  // The page run modally: act at pass 1 (the rows are there), closed at
  // pass 4 if still open; the rows and the saved row seen at pass 1.
  int Run(Page& page, const std::function<void()>& act) {
    vxtest::ModalTicks ticks(20);
    ticks.beforePass = [&](int pass) {
      if (pass == 1) {
        rows = page.Rows();
        if (act) act();
      }
      if (pass == 4) page.Invoke(u"StdButtonClose");
    };
    ticks.Start();
    return page.DoModal();
  }
  // The page's row with that text chosen with Next.
  void Choose(Page& page, const std::string& text) {
    Run(page, [&] {
      int at = -1;
      for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].text == text) at = int(i);
      ASSERT_NE(at, -1) << text;
      page.Keyboard().SelectResult(at);
      page.Invoke(u"StdButtonNext");
    });
    EXPECT_EQ(page.GetPageResult(), VXPropertyPage::kNext);
  }

  vxtest::TempDir dir;
  vxtest::FixedClocks clocks{0x7FFF0000u, 1798459200};
  fs::path maps = dir.path() / "maps";
  VxWorkSpace ws;
  VxDocument doc;
  Controller controller;
  std::vector<Row> rows;
};

TEST_F(ChartPages, CountriesModeListsTheCountriesAndTheOtherMapsRow) {
  OpenAll();
  Page page(VXChartPage::kCountries);
  Run(page, nullptr);
  const unsigned land = unsigned(Map("77_land.vxmap")) + 1;
  EXPECT_EQ(rows, (std::vector<Row>{{" Other maps", 0}, {"Testland", land}})) << "no digits, no general map";
  EXPECT_EQ(GetLangManager()->GetString(u"@title").GetAString(), "Maps");
}

// Maps mode: the country's maps, or without a country (or with a file the
// catalog lacks) the maps outside any country; the leading digits of the
// file name before the title.
TEST_F(ChartPages, MapsModeListsTheMapsOfTheCountryWithTheirDigits) {
  OpenAll();
  const struct {
    std::string country;
    std::vector<std::string> texts;
  } cases[] = {{Path("77_land.vxmap"), {"12 West", "East"}},
               {"", {"Outside"}},
               {Path("nowhere.vxmap"), {"Outside"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.country);
    VXPropertyPageData in;
    in.Text0 = vxtest::Wide(c.country);
    Page page(VXChartPage::kMaps, u"country_title");
    ASSERT_EQ(page.SetData(&in), 1);
    Run(page, nullptr);
    std::vector<std::string> texts;
    for (const Row& r : rows) texts.push_back(r.text);
    EXPECT_EQ(texts, c.texts);
    EXPECT_EQ(GetLangManager()->GetString(u"@title").GetAString(), "Countries");
  }
}

TEST_F(ChartPages, TheChartNameTakesTheLeadingDigitsInMapsModeOnly) {
  const struct {
    const vxchar* path;
    const vxchar* title;
    const char* maps;
    const char* countries;
  } cases[] = {{u"/m/77_land.vxmap", u"Testland", "77 Testland", "Testland"},
               {u"/m/12_34west.vxmap", u"West", "12 West", "West"},
               {u"/m/east.vxmap", u"East", "East", "East"},
               {u"/m/5/east.vxmap", u"East", "East", "East"},
               {u"/m/007.vxmap", u"Bond", "007 Bond", "Bond"},
               {u"12_x.vxmap", u"X", "12 X", "X"},
               {u"/m/1.vxmap", nullptr, "", ""}};
  Page maps(VXChartPage::kMaps), countries(VXChartPage::kCountries);
  for (const auto& c : cases) {
    EXPECT_EQ(maps.FormatChartName(c.path, c.title).GetAString(), c.maps);
    EXPECT_EQ(countries.FormatChartName(c.path, c.title).GetAString(), c.countries);
  }
}

// The title without the digits, the row text whole, the map's frame (West
// ends at the cut, East starts there) and its overview position.
TEST_F(ChartPages, AChosenMapHandsOnItsPathTitleFrameAndOverview) {
  OpenAll();
  const struct {
    const char* file;
    const char* text;
    const char* title;
    bool westOfCut;
  } cases[] = {{"12_34west.vxmap", "12 West", "West", true}, {"east.vxmap", "East", "East", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    VXPropertyPageData in;
    in.Text0 = vxtest::Wide(Path("77_land.vxmap"));
    Page page(VXChartPage::kMaps);
    ASSERT_EQ(page.SetData(&in), 1);
    Choose(page, c.text);
    const VXPropertyPageData& out = *page.GetData();
    EXPECT_EQ(out.nKind, 1u);
    EXPECT_EQ(out.Text0.GetAString(), Path(c.file));
    EXPECT_EQ(out.Text1.GetAString(), c.title);
    EXPECT_EQ(out.Text3.GetAString(), c.text);
    EXPECT_NEAR((c.westOfCut ? out.se.lon : out.nw.lon) / kRad, kSplitLon, 1e-6);
    EXPECT_GT(out.nw.lat, out.se.lat);
    EXPECT_LT(out.nw.lon, out.se.lon);
    EXPECT_GE(out.point.lat, out.se.lat);
    EXPECT_LE(out.point.lat, out.nw.lat);
    EXPECT_GE(out.point.lon, out.nw.lon);
    EXPECT_LE(out.point.lon, out.se.lon);
    EXPECT_GT(out.nScale, 0);
  }
}

TEST_F(ChartPages, TheOtherMapsRowHandsOnAMapKindWithoutAFile) {
  OpenAll();
  Page page(VXChartPage::kCountries);
  Choose(page, " Other maps");
  EXPECT_EQ(page.GetData()->nKind, 1u);
  EXPECT_TRUE(page.GetData()->Text0.empty());
  EXPECT_EQ(page.GetData()->nScale, -1) << "nothing else set";
}

TEST_F(ChartPages, EveryMapInACountryMeansNoOtherMapsRow) {
  Open({"world.vxmap", "77_land.vxmap", "12_34west.vxmap", "east.vxmap"});
  Page page(VXChartPage::kCountries);
  Run(page, nullptr);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].text, "Testland");
}

TEST_F(ChartPages, SwitchedOffMapsAreNotListed) {
  OpenAll();
  Catalog().SwitchOn(uint32_t(Map("east.vxmap")), 0);
  Catalog().SwitchOn(uint32_t(Map("outside.vxmap")), 0);
  VXPropertyPageData in;
  in.Text0 = vxtest::Wide(Path("77_land.vxmap"));
  Page maps(VXChartPage::kMaps);
  ASSERT_EQ(maps.SetData(&in), 1);
  Run(maps, nullptr);
  EXPECT_EQ(rows, (std::vector<Row>{{"12 West", unsigned(Map("12_34west.vxmap")) + 1}}));
  Page outside(VXChartPage::kMaps);
  Run(outside, nullptr);
  EXPECT_TRUE(rows.empty());
  Catalog().SwitchOn(uint32_t(Map("77_land.vxmap")), 0);
  Page countries(VXChartPage::kCountries);
  Run(countries, nullptr);
  EXPECT_EQ(rows, (std::vector<Row>{{" Other maps", 0}})) << "the outside maps exist, switched on or not";
}

// With nothing saved the row of catalog map 0 is preselected and the
// saved state marked for restoring; a saved selection stays.
TEST_F(ChartPages, MapZeroIsPreselectedWhenNothingWasSaved) {
  OpenAll();
  Page page(VXChartPage::kCountries);
  ASSERT_EQ(page.Init(), 1);
  const std::vector<Row> listed = page.Rows();
  int zero = -1;
  for (size_t i = 0; i < listed.size(); ++i)
    if (listed[i].number == 1) zero = int(i);
  EXPECT_EQ(page.SavedRow(), zero == -1 ? 0 : zero);
  EXPECT_TRUE(page.Marked());
  // Map 0 as the only country: its row is the second, after " Other maps".
  for (uint32_t m = 0; m < Catalog().GetMapsNumber(); ++m)
    if (Catalog().IsCountryMap(m)) {
      Page again(VXChartPage::kCountries);
      ASSERT_EQ(again.Init(), 1);
      EXPECT_EQ(again.SavedRow(), m == 0 ? 1 : 0);
    }
}

TEST_F(ChartPages, WithoutMapsThePageClosesBeforeShowing) {
  Page page(VXChartPage::kCountries);
  EXPECT_EQ(page.Init(), 0) << "no catalog";
  EXPECT_EQ(page.GetPageResult(), VXPropertyPage::kClose);
  Open({});
  Page empty(VXChartPage::kCountries);
  EXPECT_EQ(empty.Init(), 0) << "no maps";
  EXPECT_EQ(empty.GetPageResult(), VXPropertyPage::kClose);
  EXPECT_EQ(empty.SetData(nullptr), 0);
}

// Typing on the pages: letters, and phone keys on the pack's T9 keypad
// (6: m n o, 2: a b c), filter the page's own rows by the beginnings of
// their words; a longer text narrows, an empty one lists all again.
class ChartTyping : public ChartPages {
 protected:
  void SetUp() override {
    ChartPages::SetUp();
    GetLangManager()->InitFromXMLFile(pack.Name("search_keyboards.xml").c_str(), false);
    VXUIContext::s_keyboards().clear();
    VXUIContext::RegisterKeyboards();
    Open({"77_land.vxmap", "12_34west.vxmap", "east.vxmap", "outside.vxmap"},
         {"monaco_land.vxmap", "98_monaco.vxmap", "fontvieille.vxmap"});
  }
  void TearDown() override {
    GetT9Index().ResetIndex();
    ChartPages::TearDown();
  }
  struct Typed {
    const vxchar* text;
    std::vector<std::string> rows;
  };
  // Each text typed in turn on the running page; the rows it leaves.
  void Type(Page& page, const std::vector<Typed>& cases) {
    Run(page, [&] {
      ASSERT_TRUE(page.Keyboard().GetT9Mode());
      ASSERT_NE(GetT9Index().get(u'm'), 0) << "the pack's T9 keypad";
      for (const Typed& c : cases) {
        page.Keyboard().SetWildcard(c.text);
        std::vector<std::string> texts;
        for (const Row& r : page.Rows()) texts.push_back(r.text);
        EXPECT_EQ(texts, c.rows) << '"' << VXString(c.text).GetAString() << '"';
      }
    });
  }
};

TEST_F(ChartTyping, TheCountryPageKeepsMonacoForItsLettersAndKeys) {
  Page page(VXChartPage::kCountries);
  Type(page, {{u"mo", {"Monaco"}},
              {u"6", {" Other maps", "Monaco"}},
              {u"66", {"Monaco"}},
              {u"6666", {}},
              {u"zz", {}},
              {u"2", {}},
              {u"te", {"Testland"}},
              {u"", {" Other maps", "Monaco", "Testland"}}});
}

TEST_F(ChartTyping, TheMapPageKeepsMonacoForItsLettersAndKeys) {
  VXPropertyPageData in;
  in.Text0 = vxtest::Wide(Path("monaco_land.vxmap"));
  Page page(VXChartPage::kMaps);
  ASSERT_EQ(page.SetData(&in), 1);
  Type(page, {{u"mo", {"98 Monaco"}},
              {u"6", {"98 Monaco"}},
              {u"66", {"98 Monaco"}},
              {u"zz", {}},
              {u"2", {}},
              {u"3", {"Fontvieille"}},
              {u"98", {"98 Monaco"}},
              {u"", {"98 Monaco", "Fontvieille"}}});
}

// ---- the map chooser ----

class Chooser : public VXChartSelDlg {
 public:
  Chooser() : VXChartSelDlg(u"ChartAtlas_Dlg", nullptr) {}
  // The marked items as group + item.
  std::vector<std::string> Marked() {
    std::vector<std::string> out;
    if (VXSetingsList* groups = GetSettings())
      for (unsigned g = 0; g < groups->Size(); ++g)
        for (unsigned i = 0; i < (*groups)[g].children.size(); ++i)
          if ((*groups)[g].children[i].checked)
            out.push_back((*groups)[g].key.GetAString() + "/" + (*groups)[g].children[i].key.GetAString());
    return out;
  }
  int OpenGroup() const { return m_openGroup; }
};

class MapChooser : public ChartPages {
 protected:
  int Run(Chooser& chooser, const std::function<void()>& act) {
    vxtest::ModalTicks ticks(20);
    ticks.beforePass = [&](int pass) {
      if (pass == 1) {
        marked = chooser.Marked();
        group = chooser.OpenGroup();
        if (act) act();
      }
      if (pass == 4) chooser.Invoke(u"StdButtonClose");
    };
    ticks.Start();
    return chooser.DoModal();
  }
  std::vector<std::string> marked;
  int group = -2;
};

// The preselected path marks its item in its group, which opens; Next
// over it alone takes its data but accepts nothing (the map searched
// already); a map the user picks is accepted with its frame.
TEST_F(MapChooser, ThePreselectedMapIsMarkedAndAPickedOneIsAccepted) {
  OpenAll();
  GetLangManager()->AddString(u"search_chart_global", u"General maps");
  Chooser same;
  same.m_strPreselPath = vxtest::Wide(Path("12_34west.vxmap"));
  Run(same, [&] { same.Invoke(u"StdButtonNext"); });
  EXPECT_EQ(marked, std::vector<std::string>{"Testland/12 West"});
  EXPECT_EQ(group, 1) << "Testland after the general maps";
  EXPECT_FALSE(same.IsChanged());
  EXPECT_EQ(same.m_Result.Text0.GetAString(), Path("12_34west.vxmap"));

  Chooser picked;
  picked.m_strPreselPath = vxtest::Wide(Path("12_34west.vxmap"));
  Run(picked, [&] {
    // As the radio row does when tapped.
    VXSetting& land = (*picked.GetSettings())[1];
    for (unsigned i = 0; i < land.children.size(); ++i)
      land.children[i].checked = land.children[i].key == VXString(u"East");
    land.changed = true;
    picked.Invoke(u"StdButtonNext");
  });
  EXPECT_TRUE(picked.IsChanged());
  EXPECT_EQ(picked.m_Result.Text0.GetAString(), Path("east.vxmap"));
  EXPECT_EQ(picked.m_Result.Text1.GetAString(), "East");
  EXPECT_NEAR(picked.m_Result.nw.lon / kRad, kSplitLon, 1e-6);
  EXPECT_GT(picked.m_Result.nScale, 0);
}

TEST_F(MapChooser, WithoutAPresetNothingIsMarkedOrTaken) {
  OpenAll();
  Chooser chooser;
  Run(chooser, [&] { chooser.Invoke(u"StdButtonNext"); });
  EXPECT_TRUE(marked.empty());
  EXPECT_EQ(group, -1) << "the atlas's own start";
  EXPECT_FALSE(chooser.IsChanged());
  EXPECT_TRUE(chooser.m_Result.Text0.empty());
}

TEST_F(MapChooser, BackAcceptsNothing) {
  OpenAll();
  Chooser chooser;
  chooser.m_strPreselPath = vxtest::Wide(Path("east.vxmap"));
  Run(chooser, [&] {
    chooser.Invoke(u"StdButtonBack");
    chooser.Invoke(u"StdButtonBack");
  });
  EXPECT_EQ(marked, std::vector<std::string>{"Testland/East"});
  EXPECT_FALSE(chooser.IsChanged());
}

TEST_F(MapChooser, APathNotInTheAtlasMarksNothingAndTheGroupIsPastTheEnd) {
  OpenAll();
  Chooser chooser;
  chooser.m_strPreselPath = vxtest::Wide(Path("EAST.vxmap"));
  Run(chooser, nullptr);
  EXPECT_TRUE(marked.empty()) << "paths compare case-sensitively";
  ASSERT_NE(chooser.GetSettings(), nullptr);
  EXPECT_EQ(group, int(chooser.GetSettings()->Size()));
}

}  // namespace
