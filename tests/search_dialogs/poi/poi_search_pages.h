// Test support of the POI search's place dialog and pages: the writer's
// language pages with "poi_search_dialogs.xml", a catalog of a copy of the
// Monaco map (Data (c) OpenStreetMap contributors, ODbL 1.0) with its
// coverage, the resource pack's POI dictionary, and a frame to draw a
// dialog into as PNG.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "gui/dialogs/dialog_pages.h"
#include "gui/draw_frames.h"
#include "gui/system_fonts.h"
#include "gui/widgets/edit_box.h"
#include "mapdata/catalog/map_catalog.h"
#include "resources/resource_catalog.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

namespace poitest {

class PoiSearchPages : public dlgtest::DialogPages {
 protected:
  // The string table of that page of the document made current.
  void Load(const vxchar* page) {
    CLangManager* lm = GetLangManager();
    lm->InitFromXMLFile(pack.Name("poi_search_dialogs.xml").c_str(), false);
    lm->InitStringTables(lm->GetContainer(u"menu", page));
    map = (dir.path() / "monaco.vxmap").string();
    std::filesystem::copy_file(VX_MONACO_MAP, map);
    ASSERT_EQ(catalog.AddMap(vxtest::Wide(map).c_str()), 0);
    // Completed as the document completes its atlas, the coverage read.
    ASSERT_EQ(catalog.CompleteAtlas(1), 1);
    catalog.SwitchOn(0, 1);
    // The frames drawn from the map carry its attribution beside them.
    if (const char* tmp = std::getenv("VX_TEST_TMP"))
      std::ofstream(std::string(tmp) + "/poi_search_ATTRIBUTION.txt") << "Data (c) OpenStreetMap contributors, ODbL 1.0\n";
  }
  // The resource pack with its "GeneralPOI" dictionary.
  void OpenResources() {
    const std::string caches = (dir.path() / "res").string();
    std::filesystem::create_directories(caches);
    ASSERT_EQ(resources.Initialize(vxtest::Wide(VX_RESOURCE_PACK).c_str(), vxtest::Wide(caches).c_str(),
                                   vxtest::Wide(caches).c_str()),
              1);
    ASSERT_EQ(resources.GetDictionary(u"GeneralPOI", &dict), 1);
  }
  void TearDown() override {
    // The one edit box of all pages carries its text to the next page.
    if (VXEditBox* box = VXUIContext::GetSharedEditBox()) box->SetText(u"");
    VxSetCommandProcessor(nullptr);
    dlgtest::DialogPages::TearDown();
  }
  void Frame(CVXMenu2& dlg, const std::string& png) {
    FillViewport(frame.Port().vp, 0);
    dlg.BaseDrawer(vxRect{0, 0, 800, 480}, frame.Port());
    frame.Save(png);
  }

  vxtest::TempDir dir;
  std::string map;
  VxMapCatalog catalog{nullptr};
  VxResources resources;
  VxDictionary* dict = nullptr;
  // The lists keep the viewport they were drawn into: one for the test.
  guitest::SoftwareFrame frame{800, 480, 0};
  guitest::SystemFonts fonts{frame.Port().vp};
};

}  // namespace poitest
