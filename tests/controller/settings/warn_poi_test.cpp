// The POI warnings: the detectable objects of the map's POI dictionary as
// choices by acronym, marked while warned of, and the choices switching the
// detection of the detectable ones; read through the settings tree too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller/main_command.h"
#include "mapdata/document/map_document.h"
#include "mapview/workspace/work_space.h"
#include "resources/object_dictionary.h"
#include "resources/resource_catalog.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

namespace {

class WarnPoi : public ::testing::Test {
 protected:
  // The dictionary belongs to the opened pack, so the resources come first. The controller is
  // attached last, to a work space and document that are both ready.
  void SetUp() override {
    const VXString where = vxtest::Wide(dir.str());
    ASSERT_EQ(1, ws.GetResources()->Initialize(vxtest::Wide(VX_WARN_PACK).c_str(), where.c_str(), where.c_str()));
    doc.Initialize(&ws, where.c_str(), where.c_str(), nullptr);
    ASSERT_EQ(1, ws.GetResources()->GetDictionary(u"GeneralPOI", &pois));
    c.SetWorkSpace(&ws);
    c.SetDocument(&doc);
  }
  void TearDown() override {
    c.SetDocument(nullptr);
    c.SetWorkSpace(nullptr);
  }
  // Writes each choice as its acronym with "+" when marked and "-" when not, so one comparison
  // covers content, order and marks.
  std::vector<std::string> Choices() {
    VXSetingsList list;
    EXPECT_EQ(c.GetWarnPOI(&list), 1);
    std::vector<std::string> out;
    for (unsigned i = 0; i < list.size(); ++i) out.push_back(narrow(list[i].key) + (list[i].checked ? "+" : "-"));
    return out;
  }
  // Reads the mark from the dictionary itself, so a setter is not judged by the controller's own
  // getter.
  bool Warned(const vxchar* acron) { return pois->GetStatusMarks(pois->GetIndByObjAcron(acron)) & VX_MARK_DETECT; }
  vxtest::TempDir dir;
  VxWorkSpace ws;
  VxDocument doc;
  VxDictionary* pois = nullptr;
  // Declared last, so it is destroyed before the document and the work space it points to.
  CMainCommand c;
};

TEST_F(WarnPoi, TheDetectableObjectsWithAnAcronymAreTheChoices) {
  EXPECT_EQ(Choices(), (std::vector<std::string>{"FUEL+", "CAFE-", "SCHOOL-"}));
  // Without a list to fill the answer is 0.
  EXPECT_EQ(c.GetWarnPOI(nullptr), 0);
}

TEST_F(WarnPoi, TheChoicesSwitchOnlyDetectableObjects) {
  // Each entry tests a different path: FUEL is switched off, SCHOOL on, PARKIN cannot be detected
  // and NOSUCH is in no dictionary. CAFE is left out and must keep its state.
  VXSetingsList list;
  list.AddChild(u"FUEL", false, nullptr);
  list.AddChild(u"SCHOOL", true, nullptr);
  list.AddChild(u"PARKIN", true, nullptr);
  list.AddChild(u"NOSUCH", true, nullptr);
  c.SetWarnPOI(&list);
  EXPECT_FALSE(Warned(u"FUEL"));
  EXPECT_TRUE(Warned(u"SCHOOL"));
  EXPECT_FALSE(Warned(u"CAFE"));
  EXPECT_FALSE(Warned(u"PARKIN"));
  EXPECT_EQ(Choices(), (std::vector<std::string>{"FUEL-", "CAFE-", "SCHOOL+"}));
  // A null list has to be accepted without effect.
  c.SetWarnPOI(nullptr);
}

TEST_F(WarnPoi, TheSettingsTreeListsThemAndAppliesThem) {
  VXSetingsList settings;
  c.InitVXSettings(settings, false);
  VXSetting* item = settings._find(u"subset_warn_POI");
  ASSERT_NE(item, nullptr);
  ASSERT_EQ(item->children.size(), 3u);
  // The children follow the order of the choices, so index 1 is CAFE.
  item->children[1].checked = true;
  // The mark belongs on the parent item: with false as its second argument, ProcessVXSettings
  // passes over items that have not changed.
  item->changed = true;
  c.ProcessVXSettings(settings, false);
  EXPECT_TRUE(Warned(u"CAFE"));
}

// With neither work space nor document the request still succeeds and gives an empty list, and
// applying a choice must simply return.
TEST(WarnPoiWithout, NoDictionaryGivesNoChoices) {
  CMainCommand c;
  VXSetingsList list;
  EXPECT_EQ(c.GetWarnPOI(&list), 1);
  EXPECT_EQ(list.size(), 0u);
  list.AddChild(u"FUEL", true, nullptr);
  c.SetWarnPOI(&list);
}

}  // namespace
