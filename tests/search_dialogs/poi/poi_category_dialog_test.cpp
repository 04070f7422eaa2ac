// The POI category dialog over a small dictionary and two fake indexes: the
// rows of display and search mode (the all entry and its style, tri-state
// categories, used entries only unless every category is asked for), the
// all-switch, the draw switches applied on Next and on Back, and the index
// kind recorded per dictionary entry.
#include "search_dialogs/poi/poi_category_dialog.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/command_interface.h"
#include "resources/object_dictionary.h"
#include "search/search_index.h"

namespace {

// Flags are binary digits: 10000 is the draw mark.
const vxchar kDictionary[] =
    u"<dictionary><header attrLabel=\"1\"/><objects>"
    u"<category acron=\"PART\" flags=\"0\">"
    u"<obj code=\"1\" acron=\"A\" flags=\"10000\"/><obj code=\"2\" acron=\"B\" flags=\"0\"/></category>"
    u"<category acron=\"ALL\" flags=\"0\">"
    u"<obj code=\"3\" acron=\"C\" flags=\"10000\"/><obj code=\"4\" acron=\"D\" flags=\"10000\"/></category>"
    u"<category acron=\"OFF\" flags=\"0\"><obj code=\"5\" acron=\"E\" flags=\"0\"/></category>"
    u"<category acron=\"UNUSED\" flags=\"0\"><obj code=\"9\" acron=\"Z\" flags=\"10000\"/></category>"
    u"<category acron=\"MINE\" flags=\"0\"><obj code=\"6\" acron=\"U\" flags=\"10000\"/></category>"
    u"</objects></dictionary>";

class FakeIndex : public VxSearch {
 public:
  explicit FakeIndex(std::vector<uint16_t> codes) : m_codes(std::move(codes)) {}
  const vxchar* GetTopicName() override { return u"POI"; }
  // Hands out the fake's own storage, so the codes are valid only while the fake lives; an empty
  // list answers 0.
  uint32_t GetUsedObjects(uint16_t** codes) override {
    *codes = m_codes.data();
    return static_cast<uint32_t>(m_codes.size());
  }

 private:
  std::vector<uint16_t> m_codes;
};

class Resources : public CVxCommand {
 public:
  VxDictionary dict;
  int GetDict4Poi(VxDictionary** out, const vxchar* topic) override {
    *out = VXString(topic) == VXString(u"POI") ? &dict : nullptr;
    return *out != nullptr;
  }
};

class PoiCategoryDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(controller.dict.LoadFromXml(kDictionary), 1);
    VxSetCommandProcessor(&controller);
  }
  // The command processor is global and points at a fixture member, so it is cleared before that
  // member goes away.
  void TearDown() override { VxSetCommandProcessor(nullptr); }

  // The dialog over the already loaded fake index.
  void Bind(VXPOICatDlg& dlg) {
    // Marking the index as loaded makes the dialog take the fake as it is. Both fields must be set
    // before InitBySettings or Init.
    dlg.m_pSearch = &poi;
    dlg.m_bSearchLoaded = true;
  }
  bool Drawn(const vxchar* acronym) {
    // Reads the mark from the dictionary, not from the dialog's rows, so it shows what was really
    // applied.
    return (controller.dict.GetStatusMarks(controller.dict.GetIndByObjAcron(acronym)) & VX_MARK_DRAW) != 0;
  }
  std::vector<VXString> Keys(const VXSetingsList& rows) {
    std::vector<VXString> keys;
    for (unsigned i = 0; i < rows.Size(); ++i) keys.push_back(rows[i].key);
    return keys;
  }

  Resources controller;
  // Every kind of the dictionary but code 9, which leaves the category UNUSED without a used kind.
  FakeIndex poi{{1, 2, 3, 4, 5, 6}};
};

TEST_F(PoiCategoryDialog, DisplayRowsAreTriStateUnderTheAllSwitch) {
  VXPOICatDlg dlg(VXString(u"POI_catDlg"), nullptr, true);
  Bind(dlg);
  ASSERT_EQ(dlg.InitBySettings(), 1);
  const VXSetingsList& rows = dlg.GetRows();
  EXPECT_EQ(Keys(rows), (std::vector<VXString>{u"@search_poi_cat_all", u"PART", u"ALL", u"OFF", u"MINE"}));
  EXPECT_EQ(rows[0].kind, unsigned(kSetBool));
  // The all switch is off as long as some category is not fully drawn; here PART and OFF are not.
  EXPECT_EQ(rows[0].int_value, 0);
  EXPECT_EQ(rows[0].second_text, VXString(u"Boolean_leftcheckbox"));
  struct Case {
    unsigned row;
    // 0 is nothing drawn, 1 everything, 2 a part: PART has A drawn and B not, so it starts at 2.
    int value;
    std::vector<bool> children;
  } cases[] = {{1, 2, {true, false}}, {2, 1, {true, true}}, {3, 0, {false}}, {4, 1, {true}}};
  for (const Case& c : cases) {
    EXPECT_EQ(rows[c.row].kind, unsigned(kSetAdvCheckList)) << c.row;
    EXPECT_EQ(rows[c.row].int_value, c.value) << c.row;
    // Checked with an assertion because the loop after it indexes the children by the expected
    // count.
    ASSERT_EQ(rows[c.row].children.size(), c.children.size()) << c.row;
    for (unsigned i = 0; i < c.children.size(); ++i) EXPECT_EQ(rows[c.row].children[i].checked, c.children[i]);
  }
}

TEST_F(PoiCategoryDialog, EveryCategoryWithoutTheAllEntryWhenAskedFor) {
  VXPOICatDlg dlg(VXString(u"SearchPOI_catDlg"), nullptr, false);
  Bind(dlg);
  dlg.m_bAllCategories = true;
  ASSERT_EQ(dlg.InitBySettings(), 1);
  const VXSetingsList& rows = dlg.GetRows();
  // UNUSED comes back at its place in the dictionary, and the all entry is gone, so row 3 is now
  // UNUSED.
  EXPECT_EQ(Keys(rows), (std::vector<VXString>{u"PART", u"ALL", u"OFF", u"UNUSED", u"MINE"}));
  EXPECT_EQ(rows[3].kind, unsigned(kSetImageList));
  EXPECT_TRUE(rows[3].second_text.empty());
  ASSERT_EQ(rows[3].children.size(), 1u);
  // The kind is listed although the index does not use it.
  EXPECT_EQ(rows[3].children[0].key, VXString(u"Z"));
}

TEST_F(PoiCategoryDialog, SearchRowsStartWithTheAllAction) {
  VXPOICatDlg dlg(VXString(u"SearchPOI_catDlg"), nullptr, false);
  Bind(dlg);
  ASSERT_EQ(dlg.InitBySettings(), 1);
  const VXSetingsList& rows = dlg.GetRows();
  // The all entry and the four categories with used kinds.
  ASSERT_EQ(rows.Size(), 5u);
  EXPECT_EQ(rows[0].kind, unsigned(kSetAction));
  EXPECT_EQ(rows[0].value_text, VXString(u"@search_poi_cat_all"));
  EXPECT_EQ(rows[0].second_text, VXString(u"Action_info_rightimage"));
  EXPECT_EQ(rows[0].third_text, VXString(u"@search_poi_cat_all_info"));
  EXPECT_EQ(rows[1].second_text, VXString(u"ImageListSel"));
}

TEST_F(PoiCategoryDialog, NextAndBackApplyTheSwitches) {
  for (bool back : {false, true}) {
    // The previous round changed the draw marks, so the dictionary is loaded again to start both
    // rounds alike.
    ASSERT_EQ(controller.dict.LoadFromXml(kDictionary), 1);
    VXPOICatDlg dlg(VXString(u"POI_catDlg"), nullptr, true);
    Bind(dlg);
    ASSERT_EQ(dlg.InitBySettings(), 1);
    VXSetingsList& rows = dlg.m_rows;
    // PART keeps the row value 2, and for a partly drawn category the children's own ticks decide.
    rows[1].children[0].checked = false;  // PART stays partly drawn: A off, B on
    rows[1].children[1].checked = true;
    // A row value of 0 or 1 goes over the children: C and D are still ticked here and E is not,
    // yet C and D end up off and E on.
    rows[2].int_value = 0;                // ALL off
    rows[3].int_value = 1;                // OFF on
    back ? dlg.OnCmdBack() : dlg.OnCmdNext();
    EXPECT_TRUE(dlg.IsOk());
    EXPECT_FALSE(Drawn(u"A")) << back;
    EXPECT_TRUE(Drawn(u"B")) << back;
    EXPECT_FALSE(Drawn(u"C")) << back;
    EXPECT_FALSE(Drawn(u"D")) << back;
    EXPECT_TRUE(Drawn(u"E")) << back;
    // MINE was not touched and keeps its mark.
    EXPECT_TRUE(Drawn(u"U")) << back;
    if (back) {
      EXPECT_EQ(dlg.GetResultText(), VXString(u"menu_back"));
    }
  }
}

TEST_F(PoiCategoryDialog, TheAllSwitchSetsEveryRow) {
  // On comes first and the dictionary is not loaded again, so the second round starts with the
  // listed kinds drawn and really has to switch them off.
  for (int on : {1, 0}) {
    VXPOICatDlg dlg(VXString(u"POI_catDlg"), nullptr, true);
    Bind(dlg);
    ASSERT_EQ(dlg.InitBySettings(), 1);
    dlg.m_rows[0].int_value = on;
    dlg.OnCmdSelAll();
    EXPECT_FALSE(dlg.IsOk()) << "an unchanged switch is not applied";
    // The command acts only on a switch marked as changed; the same call just above left the
    // dialog without a result.
    dlg.m_rows[0].changed = true;
    dlg.OnCmdSelAll();
    EXPECT_TRUE(dlg.IsOk());
    for (unsigned i = 1; i < dlg.m_rows.Size(); ++i) {
      EXPECT_EQ(dlg.m_rows[i].int_value, on);
      EXPECT_TRUE(dlg.m_rows[i].changed);
      for (unsigned c = 0; c < dlg.m_rows[i].children.size(); ++c) EXPECT_EQ(dlg.m_rows[i].children[c].checked, on == 1);
    }
    dlg.OnCmdNext();
    // Z is left out because its category has no row, so the all switch does not speak for it.
    for (const vxchar* kind : {u"A", u"B", u"C", u"D", u"E", u"U"}) EXPECT_EQ(Drawn(kind), on == 1);
  }
}

// The entry of a kind only the user index holds answers 77 under its own
// dictionary index; everything else, recorded or not, 66.
TEST_F(PoiCategoryDialog, IndexKindByDictionaryEntry) {
  FakeIndex map{{1, 2, 3}}, user{{6}};
  VXPOICatDlg dlg(VXString(u"SearchPOI_catDlg"), nullptr, false);
  dlg.m_bSearchLoaded = true;
  dlg.m_pSearch = &map;
  ASSERT_TRUE(dlg.Init(VXPOICatDlg::kPoiRes));
  // One dialog reads both indexes in turn, and what it recorded for the map must survive the
  // second Init.
  dlg.m_pSearch = &user;
  ASSERT_TRUE(dlg.Init(VXPOICatDlg::kUserPoiRes));
  const VxDictionary& d = controller.dict;
  struct Case {
    const vxchar* acronym;
    VX_MAP_PROPERTY res;
  } cases[] = {{u"A", 66}, {u"C", 66}, {u"U", 77}, {u"Z", 66}};
  // A and C are in the map's index and U only in the user's; Z is in neither and falls back to 66.
  for (const Case& c : cases)
    EXPECT_EQ(dlg.GetResNameByObjCode(static_cast<unsigned>(d.GetIndByObjAcron(c.acronym))), c.res);
  // The index after U's was recorded by neither Init, so the 77 must not spill over to it.
  EXPECT_EQ(dlg.GetResNameByObjCode(static_cast<unsigned>(d.GetIndByObjAcron(u"U")) + 1), 66);
}

// An index that uses no kind yet (the user's own, empty) lists nothing
// used, but every category when every one is asked for.
TEST_F(PoiCategoryDialog, AnEmptyIndexListsEveryCategoryWhenAskedFor) {
  FakeIndex empty{{}};
  for (bool all : {false, true}) {
    VXPOICatDlg dlg(VXString(u"EditPOI_catDlg"), nullptr, false);
    dlg.m_pSearch = &empty;
    dlg.m_bSearchLoaded = true;
    dlg.m_bAllCategories = all;
    // With no used kind there is no row to build, and the dialog reports 0 instead of opening
    // empty; with every category asked for, the five of the dictionary are enough.
    EXPECT_EQ(dlg.InitBySettings(), all ? 1 : 0);
    if (all) EXPECT_EQ(Keys(dlg.GetRows()).size(), 5u);
  }
}

TEST_F(PoiCategoryDialog, NoIndexOrNoDictionaryBuildsNothing) {
  // Not bound to an index, while the dictionary is available; the second dialog below is the
  // reverse, an index with no processor to ask for the dictionary.
  VXPOICatDlg none(VXString(u"POI_catDlg"), nullptr, true);
  EXPECT_EQ(none.InitBySettings(), 0);
  VxSetCommandProcessor(nullptr);
  VXPOICatDlg noDict(VXString(u"POI_catDlg"), nullptr, true);
  Bind(noDict);
  EXPECT_EQ(noDict.InitBySettings(), 0);
}

// Without a screen-centre point or a catalog there is nothing to show: the
// follow-up command stays as it was.
TEST_F(PoiCategoryDialog, DisplayRunWithoutAMapShowsNothing) {
  VXString command(u"kept");
  EXPECT_EQ(ProcessPOICatDlg(nullptr, &command), 1);
  EXPECT_EQ(command, VXString(u"kept"));
  // The first call had a controller that supplies only the dictionary; now there is none at all,
  // and the answer must be the same.
  VxSetCommandProcessor(nullptr);
  EXPECT_EQ(ProcessPOICatDlg(nullptr, &command), 1);
  EXPECT_EQ(command, VXString(u"kept"));
}

}  // namespace
