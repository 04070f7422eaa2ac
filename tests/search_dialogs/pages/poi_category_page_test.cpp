// The POI category page over the Monaco map our writer made with its POI
// index (Data (c) OpenStreetMap contributors, ODbL 1.0) and the sample
// resource pack's dictionary, through the real modal loop on the writer's
// "SearchPage": the top level's used categories, down into one (its object
// kinds, the breadcrumb), up again (the entered category selected), up at
// the top doing nothing, Back starting again at the top, the chosen entry's
// output; a map without a dictionary says so and goes back.
#include "search_dialogs/poi/poi_category_page.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "controller/main_command.h"
#include "gui/dialogs/dialog_pages.h"
#include "mapdata/catalog/map_catalog.h"
#include "resources/object_dictionary.h"
#include "resources/resource_catalog.h"
#include "search/engine/engine_data.h"
#include "search/search_index.h"
#include "support/modal_ticks.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

namespace {

// Runs the page's own modal loop and steers it from a callback that is called before the passes:
// the callback invokes page commands by name and copies rows, titles and selections into locals,
// and the expectations follow once DoModal has returned. The page reaches its catalog and
// dictionary through the global command processor, which the fixture points at its own object;
// that object also records messages. Layouts, language strings and the processor are shared by the
// whole process, so SetUp installs them and TearDown clears them. In the stepped tests one pass
// must end the page, or DoModal would keep running.
struct Commands : CMainCommand {
  VxMapCatalog* GetVxMapCatalog() override { return catalog; }
  // The two calls take their arguments in opposite order. `res` has to be set before the page asks
  // for a dictionary, since there is no null check here.
  int GetDict4Poi(VxDictionary** out, const vxchar* topic) override { return res->GetDictionary(topic, out); }
  // Keeps the text and drops the flags; nothing is shown, so no test has to wait for a box to be
  // closed.
  int Say(const vxchar* text, unsigned) override {
    said.push_back(text);
    return 1;
  }
  // Both pointers are borrowed from the fixture and set in SetUp.
  VxMapCatalog* catalog = nullptr;
  VxResources* res = nullptr;
  std::vector<VXString> said;
};

// A row copied out of the store by value, so that levels can still be compared after the page has
// refilled the store.
struct Row {
  std::u16string name;
  // Doubles as the entry's index in the dictionary: the tests pass it to IsUsed and
  // GetIndParentCat.
  unsigned id;
  bool category;
  bool operator==(const Row& o) const { return name == o.name && id == o.id && category == o.category; }
};

class PoiCategoryPage : public ::testing::Test {
 protected:
  void SetUp() override {
    dlgtest::LoadEditPages(pack);
    const std::filesystem::path folder = dir.path() / "maps";
    std::filesystem::create_directories(folder);
    map = (folder / "monaco.vxmap").string();
    // Each test gets its own copy in a temporary folder, which leaves the common map file
    // untouched.
    std::filesystem::copy_file(VX_MONACO_MAP, map);
    ASSERT_EQ(res.Initialize(vxtest::Wide(VX_RESOURCE_PACK).c_str(), vxtest::Wide(dir.str()).c_str(),
                             vxtest::Wide(dir.str()).c_str()),
              1);
    catalog.SetResources(&res);
    // AddMap answers with the new map's index, so 0 means the first map and not a failure;
    // CompleteAtlas below answers with a count, 1 for this one map.
    ASSERT_EQ(catalog.AddMap(vxtest::Wide(map).c_str()), 0);
    ASSERT_EQ(catalog.CompleteAtlas(0), 1);
    // Open, as the engine holds the maps of its atlas.
    ASSERT_EQ(catalog.UpLoadMap(0), 1);
    commands.catalog = &catalog;
    commands.res = &res;
    // The processor is kept as a raw pointer to a fixture member, so TearDown has to take it back
    // before the fixture is destroyed.
    VxSetCommandProcessor(&commands);
    in.nKind = 1;
    in.Text0 = vxtest::Wide(map);
    page.Keyboard().SetPoiSearch(&search);
    ASSERT_EQ(page.SetData(&in), 1);
  }
  void TearDown() override {
    page.Keyboard().SetPoiSearch(nullptr);
    // Resetting the pointer here, rather than leaving it to the fixture's destructor, destroys the
    // page while the command processor and the page maps below still exist.
    owned.reset();
    VxSetCommandProcessor(nullptr);
    CLayoutDialog::ClearPageMap();
    CLayoutDialog::ClearLockedPageMap();
    VXUIContext::s_keyboards().clear();
    GetLangManager()->ResetManager();
    CVXMenu2::m_arMenuName().clear();
  }
  // Reads the rows in shown order: GetIndexAt turns a position into the index of an entry. A
  // position without an entry is skipped, so the result can be shorter than GetSize.
  std::vector<Row> Rows() {
    std::vector<Row> out;
    SEngineData& data = page.Store()->OwnData();
    for (int i = 0; i < page.Store()->GetSize(); ++i) {
      const SEngineDataItem* r = page.Store()->GetDataAt(page.Store()->GetIndexAt(i));
      if (r) out.push_back({r->name, r->id, r->secondId == 1});
    }
    (void)data;
    return out;
  }
  // With nothing selected this gives a text instead of dereferencing null, so a lost selection
  // shows up as a failed comparison.
  std::u16string Selected() {
    const SEngineDataItem* r = page.Keyboard().GetSelectedItem();
    return r ? std::u16string(r->name) : u"(none)";
  }
  // The breadcrumb lives in the language manager and not in the page, so a test must copy it
  // before the next step overwrites it.
  std::u16string Title() { return GetLangManager()->GetString(u"@EditKbd_title").c_str(); }
  VxDictionary* Dict() {
    VxDictionary* d = nullptr;
    res.GetDictionary(u"GeneralPOI", &d);
    return d;
  }

  guitest::OpenPack pack;
  vxtest::TempDir dir;
  std::string map;
  VxResources res;
  VxMapCatalog catalog{nullptr};
  Commands commands;
  VxSearch search;
  VXPropertyPageData in;
  // The page goes before the page map it was laid out in.
  std::unique_ptr<VXPoiCatPage> owned{new VXPoiCatPage(VXString(u"SearchPage"), nullptr)};
  // Bound once to the object in `owned`, so it must not be used after TearDown has reset that
  // pointer.
  VXPoiCatPage& page = *owned;
};

TEST_F(PoiCategoryPage, DownAndUpWalkTheDictionaryUnderABreadcrumb) {
  std::vector<Row> top, down, up, topAgain;
  std::u16string entered, reselected, upAtTop;
  std::u16string titleTop, titleDown, titleUp;
  // Starts at -2 because GetParentInd gives -1 at the top; a pass that did not run cannot be taken
  // for the top level.
  int parentDown = -2;
  vxtest::ModalTicks ticks(20);
  ticks.beforePass = [&](int pass) {
    if (pass == 1) {
      top = Rows();
      titleTop = Title();
      // HierarchyDown enters the selected entry, so row 0 is selected first; that is why the
      // expectations below compare against top[0].
      page.Keyboard().SelectResult(0);
      entered = Selected();
      page.Invoke(u"HierarchyDown");
      down = Rows();
      titleDown = Title();
      parentDown = page.GetParentInd();
    } else if (pass == 2) {
      page.Keyboard().SelectResult(0);
      page.Invoke(u"HierarchyUp");
      up = Rows();
      reselected = Selected();
      titleUp = Title();
    } else if (pass == 3) {
      page.Invoke(u"HierarchyUp");
      topAgain = Rows();
      upAtTop = Selected();
    } else if (pass == 4) {
      page.Invoke(u"StdButtonBack");
    }
  };
  ticks.Start();
  page.DoModal();
  VxDictionary* d = Dict();
  ASSERT_FALSE(top.empty());
  for (const Row& r : top) {
    EXPECT_TRUE(r.category) << "the top level of the sample dictionary holds categories only";
    EXPECT_TRUE(d->IsUsed(int(r.id)));
  }
  // Starts at 1 to compare each row with the one before it; equal names are allowed.
  for (size_t i = 1; i < top.size(); ++i) EXPECT_LE(top[i - 1].name, top[i].name) << "sorted by name";
  EXPECT_EQ(titleTop, u"Monaco \u203A POI");
  ASSERT_FALSE(down.empty());
  for (const Row& r : down) {
    EXPECT_FALSE(r.category);
    EXPECT_EQ(d->GetIndParentCat(int(r.id)), int(top[0].id)) << "the kinds of the entered category";
  }
  EXPECT_EQ(parentDown, int(top[0].id));
  EXPECT_EQ(titleDown, u"Monaco \u203A POI \u203A " + entered);
  EXPECT_TRUE(up == top);
  EXPECT_EQ(reselected, entered) << "the entered category selected again";
  EXPECT_EQ(titleUp, titleTop);
  EXPECT_TRUE(topAgain == top) << "up at the top does nothing";
  EXPECT_EQ(upAtTop, entered);
  EXPECT_EQ(page.GetPageResult(), VXPropertyPage::kBack);
  EXPECT_EQ(page.GetParentInd(), -1) << "the next opening starts at the top";
}

TEST_F(PoiCategoryPage, TheChosenKindIsHandedOn) {
  std::u16string kind;
  vxtest::ModalTicks ticks(20);
  ticks.beforePass = [&](int pass) {
    if (pass == 1) {
      page.Keyboard().SelectResult(0);
      // On a category this command goes down a level and leaves the page open, so the next pass
      // can pick a kind inside it.
      page.Invoke(u"setcheck");
    } else if (pass == 2) {
      page.Keyboard().SelectResult(0);
      kind = Selected();
      page.Invoke(u"StdButtonNext");
    }
  };
  ticks.Start();
  page.DoModal();
  const VXPropertyPageData* out = page.GetData();
  EXPECT_EQ(page.GetPageResult(), VXPropertyPage::kNext);
  // The input's kind 1 is kept and the category flag is added to it.
  EXPECT_EQ(out->nKind, 1u | VXPoiCatPage::kCategoryKind);
  EXPECT_EQ(out->Text0, in.Text0);
  EXPECT_EQ(out->nOption, 1) << "an object kind";
  EXPECT_EQ(out->nDist, 0);
  EXPECT_EQ(out->nPoiRes, 66);
  EXPECT_EQ(Dict()->IsObject(out->nItemNdx), true);
  EXPECT_EQ(std::u16string(out->Text3.c_str()), u"Monaco \u203A POI \u203A Places \u203A " + kind);
}

// An entry only the user's index holds shows "@user_poi" on its own row
// and hands on index kind 77; the others none and 66.
TEST_F(PoiCategoryPage, AnEntryOfTheUserIndexIsMarkedOnItsOwnRow) {
  GetLangManager()->AddString(u"user_poi", u"Mine");
  std::vector<std::u16string> marks;
  // Hides the fixture's `res` inside this test; here it is the index kind handed on.
  int32_t res = 0;
  vxtest::ModalTicks ticks(20);
  ticks.beforePass = [&](int pass) {
    if (pass != 1) return;
    page.Keyboard().SelectResult(0);
    const unsigned first = page.Keyboard().GetSelectedItem()->id;
    // Writing the page's own table marks the first entry as kind 77 without needing a real user
    // index.
    page.m_resByIndex[first] = 77;
    // The rows were built before the table changed, so the top level (-1) is filled again to pick
    // up the mark.
    page.FillByInd(-1, nullptr);
    for (int i = 0; i < page.Store()->GetSize(); ++i)
      marks.push_back(page.Store()->GetDataAt(page.Store()->GetIndexAt(i))->area);
    // The store has been refilled since the first selection, so row 0 is selected again before
    // FillData builds the output from it.
    page.Keyboard().SelectResult(0);
    page.FillData();
    res = page.GetData()->nPoiRes;
    page.Invoke(u"StdButtonBack");
  };
  ticks.Start();
  page.DoModal();
  ASSERT_GE(marks.size(), 1u);
  EXPECT_EQ(marks[0], u"Mine");
  for (size_t i = 1; i < marks.size(); ++i) EXPECT_EQ(marks[i], u"") << i;
  EXPECT_EQ(res, 77);
}

TEST_F(PoiCategoryPage, AMapWithoutADictionarySaysSoAndGoesBack) {
  // SetUp has already handed `in` to the page by pointer, so changing the record here still
  // reaches it.
  in.Text0 = u"/nowhere/none.vxmap";
  GetLangManager()->AddString(u"ERR_incorrect_chart4search", u"No search data");
  // No ticks are started: the page has to end by itself.
  page.DoModal();
  ASSERT_EQ(commands.said.size(), 1u);
  EXPECT_EQ(commands.said[0], VXString(u"No search data"));
  EXPECT_EQ(page.GetPageResult(), VXPropertyPage::kBack);
}

}  // namespace
