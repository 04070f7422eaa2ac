// The display mode of the POI category dialog over the Monaco map's POI
// index and the sample resource pack: the rows are the used categories
// with "Points of interest" fully drawn; switching it off and leaving with
// Next or with Back takes its markers off the POI layer's next frame, the
// places staying. The frames before and after are left as PNG (Data ©
// OpenStreetMap contributors, ODbL 1.0).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "device/record/dev_record.h"
#include "device/record/work_space_link.h"
#include "graphics/text/font_library.h"
#include "graphics/viewport/pixel_format.h"
#include "graphics/viewport/viewport.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapdata/poi/poi_frame_enum.h"
#include "mapview/layers/poi/draw_poi.h"
#include "platform/command_interface.h"
#include "projection/map_projection.h"
#include "resources/object_dictionary.h"
#include "resources/resource_catalog.h"
#include "search/search_index.h"
#include "search_dialogs/poi/poi_category_dialog.h"
#include "support/png_file.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

namespace {

constexpr int kW = 480, kH = 360;
const char* kOdbl = "Data (c) OpenStreetMap contributors, ODbL 1.0";
const GEO_POINT kOldTown{43.7330, 7.4200};
// The markers of the category's kinds in the sample presentation, and the
// places' labels, in the device's colour order (the presentation's value
// with its bytes turned round): fuel, parking, food, shop, lodging,
// health, money, transport, sight, public.
const uint32_t kMarkers[] = {0xC85000, 0xC06020, 0x2050C0, 0x8030A0, 0xA04080,
                             0xC02020, 0x408020, 0x2060A0, 0x805020, 0x804040};
const uint32_t kPlaceText = 0x000000;

class Fonts : public IVxDevWorkSpace {
 public:
  Fonts() : library(LoadFontLibrary(VX_SYSTEM_VXF)) { VxSetDevWorkSpace(this); }
  ~Fonts() override {
    VxSetDevWorkSpace(nullptr);
    DeleteFontLibrary(library);
  }
  FONT_LIBRARY* GetFontLibrary(VxWorkSpace*) override { return library; }
  FONT_LIBRARY* library;
};

class Controller : public CVxCommand {
 public:
  VxResources* res = nullptr;
  VxMapCatalog* catalog = nullptr;
  VxMapCatalog* GetVxMapCatalog() override { return catalog; }
  VxResources* GetVxResources() override { return res; }
  int GetDict4Poi(VxDictionary** out, const vxchar* topic) override { return res->GetDictionary(topic, out); }
};

class PoiCategoryFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    map = (dir.path() / "monaco.vxmap").string();
    const std::filesystem::path res = dir.path() / "res";
    std::filesystem::copy_file(VX_MONACO_MAP, map);
    std::filesystem::create_directories(res);
    ASSERT_EQ(resources.Initialize(vxtest::Wide(VX_RESOURCE_PACK).c_str(), vxtest::Wide(res.string()).c_str(),
                                   vxtest::Wide(res.string()).c_str()),
              1);
    catalog = std::make_unique<VxMapCatalog>(nullptr);
    catalog->SetResources(&resources);
    ASSERT_EQ(catalog->AddMap(vxtest::Wide(map).c_str()), 0);
    controller.res = &resources;
    controller.catalog = catalog.get();
    VxSetCommandProcessor(&controller);
    poiEnum.SetMapCatalog(catalog.get());
    layer = std::make_unique<VxDrawPoi>(&resources, &poiEnum);
    ASSERT_EQ(device.Initialize(nullptr, kW, kH, 3.0, 0), 1);
    const tagPOINT pivot{kW / 2, kH / 2};
    projection.SetScreenGeo(&pivot);
    projection.SetScreenResolutionMm(3.0);
    unsigned scale = 8000;
    GEO_POINT centre = kOldTown;
    double rotation = 0, pitch = 0;
    projection.SetProjCamera(&scale, &centre, &rotation, &pitch);
    projection.ApplyParams();
    settings.windowRight = kW;
    settings.windowBottom = kH;
    settings.fontCoeff = 1.0 / 3.0;
    settings.detailLevel = VX_DRAW_FULL;
    settings.poiHorizon.limit = 100000;
    settings.currentScale = settings.effectiveScale = scale;
    settings.planeFrame = cFrame(0, 0, kW, kH);
  }
  void TearDown() override {
    VxSetCommandProcessor(nullptr);
    layer.reset();
    catalog.reset();
  }
  // A full frame of the POI layer, saved under the name.
  void Frame(const std::string& name) {
    layer->Cache().Reset();
    settings.paletteType = VX_PALETTE_DAY;
    device.FillSurface(0x00E9EFF2);
    layer->Draw(&device, &settings, &projection, nullptr);
    VIEWPORT* vp = device.GetViewport();
    std::vector<uint32_t> rgb;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const uint32_t c = VxDeviceToColor(vp->pixels[ptrdiff_t(y) * vp->rowStride + x]);
        rgb.push_back((c & 0xFF) << 16 | (c & 0xFF00) | c >> 16);
      }
    EXPECT_TRUE(vxtest::WritePng(vxtest::PicturePath(name), kW, kH, rgb.data(), kOdbl));
  }
  int CountPixels(uint32_t colour) {
    VIEWPORT* vp = device.GetViewport();
    int n = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) n += vp->pixels[ptrdiff_t(y) * vp->rowStride + x] == VxColorToDevice(colour);
    return n;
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

  Fonts fonts;
  vxtest::TempDir dir;
  std::string map;
  VxResources resources;
  std::unique_ptr<VxMapCatalog> catalog;
  Controller controller;
  VxSearch search;
  VxProjection projection{false};
  VxPoiFrameEnum poiEnum{&projection};
  std::unique_ptr<VxDrawPoi> layer;
  VxDevRecord device;
  VX_VIEW_SETTINGS settings;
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
