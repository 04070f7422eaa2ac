// The search page through the real modal loop on the writer's
// "EditKbd_Dlg" page, its rows the Monaco street names of the map writer's
// street index (Data (c) OpenStreetMap contributors, ODbL 1.0): "mon" typed
// on its keyboard selects the row the test's Python filter gives, Next ends
// it with 3 and its data; every command of the page's table ends it with
// its code and the keyboard types cycle; in the key-driven mode the arrows hide and show
// the keyboard; a save without a selection keeps the old state; shown
// again it restores the typed text and selection, but not after a switch
// to T9; a wizard of two of them steps back to the first with its state.
// Every frame is left as PNG.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gui/dialogs/dialog_pages.h"
#include "gui/dialogs/property_page.h"
#include "gui/dialogs/wizard.h"
#include "gui/draw_frames.h"
#include "gui/lists/monaco_lists.h"
#include "gui/system_fonts.h"
#include "gui/widgets/edit_box.h"
#include "mapdata/catalog/map_catalog.h"
#include "search/search_index.h"
#include "platform/device_data.h"
#include "platform/system_message.h"
#include "support/modal_ticks.h"
#include "support/reference_lines.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

namespace {

// The rows the Python filter keeps for a typed text without an area filter.
std::vector<int> FilteredRows(const std::string& typed) {
  std::ifstream in(VX_MONACO_FILTER);
  std::string line, text, area;
  while (std::getline(in, line)) {
    if (line != "case" || !std::getline(in, text) || !std::getline(in, area)) continue;
    if (text == typed && area == "~" && std::getline(in, line)) return vxtest::Numbers(line);
  }
  return {};
}

// A page whose rows are the Monaco streets and whose Next hands on the
// selected street.
class StreetPage : public VXPropertyPage {
 public:
  explicit StreetPage(const std::vector<VXString>& names)
      : VXPropertyPage(VXString(u"EditKbd_Dlg"), nullptr, 0, false, false), names(names) {}

  int SetData(VXPropertyPageData* d) override {
    data.push_back(d);
    return 1;
  }
  int OnInitDialog() override {
    ++shown;
    for (size_t i = 0; i < names.size(); ++i)
      AddItem2List(0, VXString(u"Monaco"), names[i], VXString(), static_cast<int>(names.size()),
                   static_cast<unsigned>(i), 0);
    CSearchEngine::InitEngineData(&m_store->OwnData(), m_store->OwnData().GetIndex(u"", false));
    return VXPropertyPage::OnInitDialog();
  }
  void OnCmdNext() override {
    const SEngineDataItem* item = m_keyboard.GetSelectedItem();
    out.Text0 = item ? item->name : u"";
    out.nItemNdx = item ? static_cast<int32_t>(item->id) : -1;
    VXPropertyPage::OnCmdNext();
  }
  VXPropertyPageData* GetData() override { return &out; }

  std::vector<VXString> names;
  VXPropertyPageData out;
  std::vector<VXPropertyPageData*> data;
  int shown = 0;
};

class PropertyPages : public dlgtest::DialogPages {
 protected:
  void TearDown() override {
    CADMBaseDialog::SetRuleByKeys(false);
    // The one edit box of all pages carries its text to the next page.
    if (VXEditBox* box = VXUIContext::GetSharedEditBox()) box->SetText(u"");
    dlgtest::DialogPages::TearDown();
  }
  // Before pass n, act(n); the frame of every pass saved.
  int Run(StreetPage& page, const std::string& png, std::function<void(int)> act) {
    typing = &page;
    vxtest::ModalTicks ticks(20);
    ticks.beforePass = [&](int pass) {
      if (pass >= 1) Frame(page, png + "_" + std::to_string(pass) + ".png");
      act(pass);
    };
    ticks.Start();
    return page.DoModal();
  }
  void Frame(StreetPage& page, const std::string& png) {
    FillViewport(frame.Port().vp, 0);
    page.BaseDrawer(vxRect{0, 0, 800, 480}, frame.Port());
    frame.Save(png);
  }
  // The keys of a lower-case text, one tap a pass from pass `first`. A
  // short result list takes the keyboard's place: the user brings it back
  // before the next key.
  void TypeAt(int pass, int first, const std::string& text) {
    const int i = pass - first;
    if (i >= 0 && i < static_cast<int>(text.size())) {
      VXUIContext* context = typing ? typing->GetLayoutManager() : nullptr;
      if (context && context->IsKeyboardHidden()) typing->OnShowKbd();
      const dlgtest::Point p = centres.Letter(std::string("key_") + text[size_t(i)]);
      vxtest::PostTap(p.x, p.y);
    }
  }
  static std::string Typed() {
    VXEditBox* box = VXUIContext::GetSharedEditBox();
    return box ? box->GetText().GetAString() : "(no edit box)";
  }
  static std::string Name(const SEngineDataItem* item) { return item ? VXString(item->name).GetAString() : "(none)"; }

  StreetPage* typing = nullptr;
  std::vector<VXString> names = listtest::StreetNames(VX_MONACO_STREETS);
  guitest::SoftwareFrame frame{800, 480, 0};
  guitest::SystemFonts fonts{frame.Port().vp};
};

TEST_F(PropertyPages, TypingSelectsTheFilteredStreetAndNextHandsItOn) {
  const std::vector<int> rows = FilteredRows("mon");
  ASSERT_FALSE(rows.empty());
  ASSERT_GT(names.size(), size_t(rows[0]));
  StreetPage page(names);
  std::vector<int> shown;
  std::string selected;
  const dlgtest::Point next = centres.EditBar("StdButtonNext");
  const int code = Run(page, "page_mon", [&](int pass) {
    TypeAt(pass, 1, "mon");
    if (pass == 5) {
      for (int i = 0; i < page.Store()->GetSize(); ++i) shown.push_back(page.Store()->GetIndexAt(i));
      selected = Name(page.Keyboard().GetSelectedItem());
      vxtest::PostTap(next.x, next.y);
    }
  });
  EXPECT_EQ(code, 1);
  EXPECT_EQ(page.GetPageResult(), 3);
  EXPECT_EQ(shown, rows) << "the rows the filter keeps";
  EXPECT_EQ(selected, names[size_t(rows[0])].GetAString());
  ASSERT_EQ(page.GetData(), &page.out);
  EXPECT_EQ(page.out.Text0, names[size_t(rows[0])]);
  EXPECT_EQ(page.out.nItemNdx, rows[0]) << "the row's value is its index";
  EXPECT_EQ(page.Store()->GetSize(), 0) << "the rows are cleared as the page ends";
}

TEST_F(PropertyPages, EachCommandEndsThePageWithItsCode) {
  const struct {
    const char16_t* command;
    int pageResult;
  } cases[] = {{u"StdButtonClose", 1}, {u"Button2", 1},     {u"Back", 2},          {u"StdButtonBack", 2},
               {u"Button1", 2},        {u"StdButtonNext", 3}, {u"Button_Done", 3}, {u"StdButtonOk", 5},
               {u"StdButtonReturn", 5}, {u"StdButtonAction", 6}};
  for (const auto& c : cases) {
    StreetPage page(names);
    const int code = Run(page, "page_command", [&](int pass) {
      if (pass == 1) page.Invoke(c.command);
    });
    EXPECT_EQ(code, 1) << VXString(c.command).GetAString();
    EXPECT_EQ(page.GetPageResult(), c.pageResult) << VXString(c.command).GetAString();
  }
  StreetPage page(names);
  std::vector<std::string> types;
  Run(page, "page_types", [&](int pass) {
    if (pass == 1 || pass == 2) {
      page.Invoke(u"kbd_ChangeType");
      types.push_back(VXUIContext::GetKeyboardType().GetAString());
    }
    if (pass == 3) page.Invoke(u"StdButtonClose");
  });
  EXPECT_EQ(types, (std::vector<std::string>{"Digits", "Qwerty"})) << "round the type cycle";
}

TEST_F(PropertyPages, TheArrowsOfTheKeyDrivenModeHideAndShowTheKeyboard) {
  CADMBaseDialog::SetRuleByKeys(true);
  StreetPage page(names);
  std::vector<bool> hidden;
  auto key = [](int k) { AddSystemMessage(KEY_DOWN, k, 0); };
  const int code = Run(page, "page_keys", [&](int pass) {
    VXUIContext* context = page.GetLayoutManager();
    if (pass >= 2 && pass <= 7 && context) hidden.push_back(context->IsKeyboardHidden());
    if (pass == 2) key(39);  // the layout moves the selection: the keyboard goes
    if (pass == 3) key(37);  // hidden: left or right bring it back
    if (pass == 4) key(39);
    if (pass == 5) key(40);  // hidden, no result to move to: it stays hidden
    if (pass == 6) key(39);
    if (pass == 8) page.Invoke(u"Button1");
  });
  EXPECT_EQ(code, 1);
  EXPECT_EQ(page.GetPageResult(), 2) << "Button1 is Back";
  EXPECT_EQ(hidden, (std::vector<bool>{false, true, false, true, true, false}));
}

TEST_F(PropertyPages, TheStateIsSavedOnlyWithASelectionAndRestoredOnlyInTheSameInput) {
  const std::vector<int> rows = FilteredRows("mon");
  ASSERT_FALSE(rows.empty());
  StreetPage page(names);
  VXPropertyPage::SavedState afterEmptySave;
  Run(page, "page_save", [&](int pass) {
    TypeAt(pass, 1, "mon");
    if (pass == 5) {
      page.SaveState();
      page.Keyboard().ClearSelection();
      page.SaveState();
      afterEmptySave = page.GetState();
      page.Invoke(u"StdButtonClose");
    }
  });
  EXPECT_EQ(page.GetPageResult(), 1);
  EXPECT_EQ(afterEmptySave.text, VXString(u"mon")) << "the save without a selection kept the old state";
  EXPECT_EQ(afterEmptySave.selRow, 0);
  EXPECT_EQ(afterEmptySave.selItem, rows[0]);
  EXPECT_FALSE(afterEmptySave.t9);

  const struct {
    const char* what;
    bool t9;
    std::string text;
    std::string selected;
  } cases[] = {
      {"the same input", false, "mon", names[size_t(rows[0])].GetAString()},
      {"after a switch to T9", true, "", "(none)"},
  };
  for (const auto& c : cases) {
    if (VXEditBox* box = VXUIContext::GetSharedEditBox()) box->SetText(u"");  // another page typed since
    page.SetT9(c.t9);
    page.SetKeep(true);
    std::string typed, selected;
    Run(page, c.t9 ? "page_t9" : "page_again", [&](int pass) {
      if (pass == 1) {
        typed = Typed();
        selected = Name(page.Keyboard().GetSelectedItem());
        page.Invoke(u"StdButtonClose");
      }
    });
    EXPECT_EQ(typed, c.text) << c.what;
    EXPECT_EQ(selected, c.selected) << c.what;
    EXPECT_FALSE(page.GetKeep()) << c.what;
  }
  page.DropState();
  EXPECT_TRUE(page.GetState().t9);
  EXPECT_EQ(page.GetState().selRow, -1);
  EXPECT_TRUE(page.GetState().text.empty());
}

// Two real pages in a wizard: "mon" typed on the first and Next, the text
// typed away on the second and Back, and the first shown again with its
// text and selection, without new data. (The wizard's save after the run
// came too late: the page's rows and selection are gone once it ends, and
// it was shown again empty.)
TEST_F(PropertyPages, AWizardStepsBackToTheFirstPageWithItsState) {
  const std::vector<int> rows = FilteredRows("mon");
  ASSERT_FALSE(rows.empty());
  StreetPage first(names), second(names);
  VXWizard wizard;
  wizard.AddPage(&first);
  wizard.AddPage(&second);
  vxtest::ModalTicks ticks(20);
  int start = -1, visit = 0;
  std::string typedAgain, selectedAgain;
  ticks.beforePass = [&](int pass) {
    const int now = first.shown + second.shown;
    if (now != visit) visit = now, start = pass;  // a page was opened since
    const int at = pass - start;
    if (pass >= 1) Frame(first.shown > second.shown || visit == 3 ? first : second,
                         "wizard_" + std::to_string(pass) + ".png");
    if (visit == 1) {
      typing = &first;
      TypeAt(at, 1, "mon");
      if (at == 5) first.Invoke(u"StdButtonNext");
    } else if (visit == 2 && at == 1) {
      if (VXEditBox* box = VXUIContext::GetSharedEditBox()) box->SetText(u"");
      second.Invoke(u"StdButtonBack");
    } else if (visit == 3 && at == 1) {
      typedAgain = Typed();
      selectedAgain = Name(first.Keyboard().GetSelectedItem());
      first.Invoke(u"StdButtonOk");
    }
  };
  ticks.Start();
  EXPECT_EQ(wizard.DoModal(), 1);
  EXPECT_EQ(first.shown, 2);
  EXPECT_EQ(second.shown, 1);
  EXPECT_EQ(typedAgain, "mon");
  EXPECT_EQ(selectedAgain, names[size_t(rows[0])].GetAString());
  EXPECT_EQ(first.data, (std::vector<VXPropertyPageData*>{nullptr})) << "no new data the second time";
  ASSERT_EQ(second.data, (std::vector<VXPropertyPageData*>{&first.out}));
  EXPECT_EQ(first.out.Text0, names[size_t(rows[0])]);
}

// A quarter turn lays the page out again for the new screen with the typed
// text, and saves the state it had.
TEST_F(PropertyPages, AQuarterTurnRebuildsThePageWithItsTypedText) {
  VxRegisterDialogs();
  StreetPage page(names);
  std::string layout, typed;
  VXPropertyPage::SavedState saved;
  Run(page, "page_turn", [&](int pass) {
    TypeAt(pass, 1, "mon");
    if (pass == 5) {
      SetDeviceData(480, 800, nullptr, nullptr, nullptr);
      AddSystemMessage(SCREEN_SIZE, 480, 800);
    }
    if (pass == 6) {
      layout = page.GetLayout().GetAString();
      typed = Typed();
      saved = page.GetState();
      page.Invoke(u"StdButtonClose");
    }
  });
  SetDeviceData(800, 480, nullptr, nullptr, nullptr);
  EXPECT_EQ(layout, "editkbd_vert");
  EXPECT_EQ(typed, "mon");
  EXPECT_EQ(saved.text, VXString(u"mon")) << "saved as the size changed";
  EXPECT_EQ(saved.selRow, 0);
}

// A page kept to show a menu that is not there.
class LostMenuPage : public StreetPage {
 public:
  using StreetPage::StreetPage;
  void Lose() {
    m_state.menu = u"no_such_menu";
    SetKeep(true);
  }
};

TEST_F(PropertyPages, MenuModeAndAMenuThatCannotBeOpened) {
  VXPropertyPage menuPage(VXString(u"EditKbd_Dlg"), nullptr, 0, true, false);
  vxtest::ModalTicks ticks(20);
  bool keyboardAttached = true;
  ticks.beforePass = [&](int pass) {
    if (pass != 1) return;
    keyboardAttached = menuPage.Keyboard().GetContext() != nullptr;
    menuPage.Invoke(u"StdButtonClose");
  };
  ticks.Start();
  EXPECT_EQ(menuPage.DoModal(), 1);
  EXPECT_EQ(menuPage.GetPageResult(), 1);
  EXPECT_FALSE(keyboardAttached) << "menu mode shows no keyboard";

  LostMenuPage lost(names);
  lost.Lose();
  EXPECT_EQ(lost.DoModal(), 2) << "the saved menu is missing: the page closes at once";
  EXPECT_EQ(lost.GetPageName(), VXString(u"no_such_menu"));
}

TEST(PropertyPageRows, SelectionByNameAndTheRegionsWithoutAnIndex) {
  VXPropertyPage page(VXString(u"none"), nullptr, 0, false, false);
  page.AddItem2List(7, VXString(u"Monaco"), VXString(u"Rue Grimaldi"), VXString(u"img"), 3, 0xFFFFFFFFu, 0);
  page.AddItem2List(0, VXString(u"Fontvieille"), VXString(u"Rue du Port"), VXString(), 3, 5, 0);
  page.AddItem2List(0, VXString(u"Monaco"), VXString(u"Quai Antoine"), VXString(), 3, 6, 0);
  EXPECT_EQ(page.Store()->GetDataAt(0)->id, 7u) << "kind stands in for index -1";
  EXPECT_EQ(page.Store()->GetImages().size(), 3u);
  SEngineIndex found;
  for (int i : {2, 1, 0}) found.add(int32_t{i});
  const struct {
    const char16_t* name;
    bool byName;
    int item, pos;
  } cases[] = {{u"", true, 2, 0},           {nullptr, false, 2, 0},       {u"Fontvieille", true, 1, 1},
               {u"Rue Grimaldi", false, 0, 2}, {u"Rue Grimaldi", true, 2, 0}, {u"Nowhere", false, 2, 0}};
  for (const auto& c : cases) {
    int item = 9, pos = 9;
    page.GetSelItemNdxsByName(c.name, &found, item, pos, c.byName);
    EXPECT_EQ(item, c.item) << (c.name ? VXString(c.name).GetAString() : "null");
    EXPECT_EQ(pos, c.pos);
  }
  int item = 9, pos = 9;
  page.GetSelItemNdxsByName(u"Monaco", nullptr, item, pos, true);
  EXPECT_EQ(item, -1);
  EXPECT_EQ(pos, -1);
  EXPECT_EQ(page.SetRegion4Search(0, u"Monaco", 3), 3) << "no POI search";
  EXPECT_EQ(page.LoadPoiSearchByFileName(u"/maps", nullptr, 66), 3);
  page.ClearContent();
  EXPECT_EQ(page.Store()->GetSize(), 0);
}

class CatalogCommands : public CVxCommand {
 public:
  VxMapCatalog* GetVxMapCatalog() override { return catalog; }
  VxMapCatalog* catalog = nullptr;
};

// The POI index of the map writer's Monaco map (Data (c) OpenStreetMap
// contributors, ODbL 1.0) opened by the map's folder and file name, or by
// its whole path, added to the catalog the first time.
TEST(PropertyPageIndex, LoadPoiSearchByFileName) {
  vxtest::TempDir dir;
  const std::string folder = dir.str(), path = folder + "/monaco.vxmap";
  std::filesystem::copy_file(VX_MONACO_MAP, path);
  VxMapCatalog catalog(nullptr);
  CatalogCommands commands;
  VxSetCommandProcessor(&commands);
  VXPropertyPage page(VXString(u"none"), nullptr, 0, false, false);
  VxSearch search;
  page.Keyboard().SetPoiSearch(&search);
  EXPECT_EQ(page.LoadPoiSearchByFileName(vxtest::Wide(folder).c_str(), u"monaco.vxmap", 66), 3) << "no catalog";
  commands.catalog = &catalog;
  const VXString wideFolder = vxtest::Wide(folder), widePath = vxtest::Wide(path);
  const struct {
    const char* what;
    const vxchar* folder;
    const vxchar* file;
    VX_MAP_PROPERTY kind;
    int result;
  } cases[] = {
      {"folder and file, the map added", wideFolder.c_str(), u"monaco.vxmap", 66, 0},
      {"again, the map in the catalog", wideFolder.c_str(), u"monaco.vxmap", 66, 0},
      {"the whole path as the folder", widePath.c_str(), nullptr, 66, 0},
      {"an index the map lacks", widePath.c_str(), nullptr, 74, 1},
      {"no such map", wideFolder.c_str(), u"nowhere.vxmap", 66, 1},
  };
  for (const auto& c : cases) {
    search.Close();
    EXPECT_EQ(page.LoadPoiSearchByFileName(c.folder, c.file, c.kind), c.result) << c.what;
    EXPECT_EQ(search.GetTopicName() != nullptr, c.result == 0) << c.what << ": the index open";
  }
  EXPECT_EQ(catalog.GetMapsNumber(), 1u) << "added once";
  EXPECT_GE(catalog.GetMapInd(widePath.c_str()), 0);
  page.Keyboard().SetPoiSearch(nullptr);
  VxSetCommandProcessor(nullptr);
}

}  // namespace
