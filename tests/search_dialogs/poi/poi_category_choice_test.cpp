// The POI category dialog's choice in search mode through the real modal
// loop on the writer's "SearchPOI_catDlg", over a map index and a user index
// of the POI dialogs' dictionary: the all entry, a category with its group
// closed, a focused kind, a kind only the user index holds.
#include "search_dialogs/poi/poi_category_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search_dialogs/poi/poi_edit_fixture.h"

namespace {

// The map's kinds at the first count of used kinds, the user's at the
// second: the dialog asks the map's index first, then the user's.
class TwoIndexes : public VxSearch {
 public:
  const vxchar* GetTopicName() override { return u"GeneralPOI"; }
  uint32_t GetUsedObjects(uint16_t** codes) override {
    std::vector<uint16_t>& kinds = (m_calls++ % 2 == 0) ? m_map : m_user;
    *codes = kinds.data();
    return static_cast<uint32_t>(kinds.size());
  }

 private:
  std::vector<uint16_t> m_map{100, 200}, m_user{201};
  int m_calls = 0;
};

class PoiCategoryChoice : public poitest::PoiWorld {};

TEST_F(PoiCategoryChoice, SearchModeAnswersTheFocusedEntry) {
  struct Case {
    const char* what;
    std::string keys;  // 'd' Down, 'c' the centre key, 'o' open group 2, 'n' Next
    const vxchar* acronym;
    bool byCategory;
    int res;
  } cases[] = {
      {"the all entry", "dc", u"ALLOBJ", false, 66},
      {"a category, its group closed", "ddc", u"PLACES", true, 66},
      {"the open group's own row", "odn", u"SHOPS", true, 66},
      {"a focused kind of the map", "oddn", u"BAKERY", false, 66},
      {"a kind only the user index holds", "odddn", u"BUTCHER", false, 77},
  };
  for (const Case& c : cases) {
    TwoIndexes indexes;
    VXPOICatDlg dlg(VXString(u"SearchPOI_catDlg"), nullptr, false);
    dlg.m_pSearch = &indexes;
    dlg.m_bSearchLoaded = true;
    vxtest::ModalTicks ticks(20);
    ticks.beforePass = [&](int pass) {
      const int at = pass - 1;
      if (at < 0 || at >= int(c.keys.size())) return;
      if (c.keys[at] == 'd') AddSystemMessage(KEY_DOWN, 20, 0);
      if (c.keys[at] == 'c') AddSystemMessage(KEY_DOWN, 23, 0);
      if (c.keys[at] == 'o' && dlg.GetList()) dlg.GetList()->OpenGroup(2);
      if (c.keys[at] == 'n') dlg.Invoke(u"StdButtonNext");
    };
    ticks.Start();
    dlg.DoModal();
    const VXSearchPOICatData& r = dlg.GetResult();
    EXPECT_TRUE(dlg.IsOk()) << c.what;
    EXPECT_EQ(r.acronym, VXString(c.acronym)) << c.what;
    const int index = VXString(c.acronym) == VXString(u"ALLOBJ") ? -1
                      : c.byCategory                            ? dict->GetIndByCatAcron(c.acronym)
                                                                : dict->GetIndByObjAcron(c.acronym);
    EXPECT_EQ(r.index, index) << c.what;
    EXPECT_EQ(r.res, c.res) << c.what;
  }
}

}  // namespace

namespace {

// The edit dialog runs one category dialog again at every category change:
// a run left with Back and nothing focused answers no choice, not the last.
TEST_F(PoiCategoryChoice, ARunAgainStartsWithoutTheLastChoice) {
  TwoIndexes indexes;
  VXPOICatDlg dlg(VXString(u"EditPOI_catDlg"), nullptr, false);
  dlg.m_pSearch = &indexes;
  dlg.m_bSearchLoaded = true;
  for (const char* keys : {"dc", "b"}) {
    const std::string k = keys;
    vxtest::ModalTicks ticks(20);
    ticks.beforePass = [&](int pass) {
      const int at = pass - 1;
      if (at < 0 || at >= int(k.size())) return;
      if (k[at] == 'd') AddSystemMessage(KEY_DOWN, 20, 0);
      if (k[at] == 'c') AddSystemMessage(KEY_DOWN, 23, 0);
      if (k[at] == 'b') dlg.Invoke(u"StdButtonBack");
    };
    ticks.Start();
    dlg.DoModal();
    EXPECT_EQ(dlg.IsOk(), k == "dc") << keys;
    EXPECT_EQ(dlg.GetResult().acronym, VXString(k == "dc" ? u"ALLOBJ" : u"")) << keys;
  }
}

}  // namespace
