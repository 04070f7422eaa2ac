// The display mode of the POI category dialog over the Monaco map's POI
// index and the sample resource pack: the rows are the used categories
// with "Points of interest" fully drawn; switching it off and leaving with
// Next or with Back takes its markers off the POI layer's next frame over
// the same camera (the cached frame is not drawn again), the places
// staying. The frames before and after are left as PNG (Data ©
// OpenStreetMap contributors, ODbL 1.0).
#include <gtest/gtest.h>

#include <string>

#include "mapview/layers/poi/poi_monaco_bench.h"
#include "platform/command_interface.h"
#include "resources/object_dictionary.h"
#include "search/search_index.h"
#include "search_dialogs/poi/poi_category_dialog.h"

namespace {

const GEO_POINT kOldTown{43.7330, 7.4200};
// The markers of the category's kinds in the sample presentation, and the
// places' labels, in the device's colour order (the presentation's value
// with its bytes turned round): fuel, parking, food, shop, lodging,
// health, money, transport, sight, public.
const uint32_t kMarkers[] = {0xC85000, 0xC06020, 0x2050C0, 0x8030A0, 0xA04080,
                             0xC02020, 0x408020, 0x2060A0, 0x805020, 0x804040};
const uint32_t kPlaceText = 0x000000;

class Controller : public CVxCommand {
 public:
  VxResources* res = nullptr;
  VxMapCatalog* catalog = nullptr;
  VxMapCatalog* GetVxMapCatalog() override { return catalog; }
  VxResources* GetVxResources() override { return res; }
  int GetDict4Poi(VxDictionary** out, const vxchar* topic) override { return res->GetDictionary(topic, out); }
};

class PoiCategoryFrames : public ::testing::Test, public vxtest::PoiMonacoBench {
 protected:
  void SetUp() override {
    OpenBench(VX_MONACO_MAP);
    controller.res = &resources;
    controller.catalog = catalog.get();
    VxSetCommandProcessor(&controller);
    Camera(kOldTown, 8000, 0, 0);
  }
  void TearDown() override {
    VxSetCommandProcessor(nullptr);
    CloseBench();
  }
  // A full frame saved under the name; the camera stays, so only a change
  // of the draw marks makes the layer collect anew.
  void Frame(const std::string& name) {
    PoiMonacoBench::Frame();
    Save(name);
  }
  int MarkerPixels() {
    int n = 0;
    for (uint32_t c : kMarkers) n += CountPixels(c);
    return n;
  }
  // The display-mode dialog's rows over the map, as the screen centre's
  // run builds them.
  void Open(VXPOICatDlg& dlg) {
    dlg.m_pSearch = &search;
    dlg.m_strMapFile = vxtest::Wide(map).c_str();
    ASSERT_EQ(dlg.InitBySettings(), 1);
  }
  VXSetting* Row(VXPOICatDlg& dlg, const vxchar* key) { return dlg.m_rows.GetSetting(key); }

  Controller controller;
  VxSearch search;
};

TEST_F(PoiCategoryFrames, SwitchingACategoryOffTakesItsMarkersOffTheMap) {
  for (bool back : {false, true}) {
    SCOPED_TRACE(back ? "Back" : "Next");
    VxDictionary* dict = nullptr;
    ASSERT_EQ(resources.GetDictionary(u"GeneralPOI", &dict), 1);
    dict->SwitchAllOnDraw(true);
    const std::string mode = back ? "back" : "next";
    Frame("poi_category_frames_before_" + mode);
    const int before = MarkerPixels();
    EXPECT_GT(before, 100) << "the category's markers drawn";
    EXPECT_GT(CountPixels(kPlaceText), 50) << "the places' labels drawn";
    VXPOICatDlg dlg(VXString(u"POI_catDlg"), nullptr, true);
    Open(dlg);
    ASSERT_NE(Row(dlg, u"@search_poi_cat_all"), nullptr);
    VXSetting* poi = Row(dlg, u"POI");
    ASSERT_NE(poi, nullptr);
    ASSERT_NE(Row(dlg, u"PLACES"), nullptr);
    EXPECT_EQ(poi->int_value, 1);
    // What the tap on the row's check picture does.
    poi->int_value = 0;
    for (unsigned i = 0; i < poi->children.size(); ++i) poi->children[i].checked = false;
    poi->changed = true;
    back ? dlg.OnCmdBack() : dlg.OnCmdNext();
    EXPECT_TRUE(dlg.IsOk());
    Frame("poi_category_frames_after_" + mode);
    EXPECT_EQ(MarkerPixels(), 0) << "of " << before;
    EXPECT_GT(CountPixels(kPlaceText), 50) << "the places kept";
    search.Close();
  }
}

}  // namespace
