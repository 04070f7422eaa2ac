// What the information dialog tests share: the rows as one text each, the
// controller answering with the sample pack's resources, a user POI index
// read from its text, the navigation view whose advertising layer names
// its pictures by a cache folder, and the dialog pages loaded. Test support for the POI
// information dialog tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "controller/main_command.h"
#include "datafiles/file_streams.h"
#include "foundation/storage/settings_list.h"
#include "gui/dialogs/dialog_pages.h"
#include "mapview/layers/dynamic/adv_poi_layer.h"
#include "mapview/navi/navi_view.h"
#include "resources/resource_catalog.h"
#include "search/search_index.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

namespace infotest {

// "H" header, "T" text, "B" long text, "A" picture row, "P" information
// picture; a row of another kind or style, or with a fourth text, shows "?".
inline std::vector<std::string> Rows(const VXSetingsList& rows) {
  std::vector<std::string> out;
  for (unsigned i = 0; i < rows.size(); ++i) {
    const VXSetting& r = rows[i];
    const std::string style = r.second_text.GetAString();
    const char* mark = style == "ListHeader" ? "H" : style == "ListInfo" ? "T" : style == "ListInfoBig" ? "B"
                       : style == "Action" ? "A" : style == "ListAdvHeader" ? "P" : "?";
    const bool plain = r.kind == kSetAction && r.stored && r.third_text.empty();
    std::string row = std::string(plain ? mark : "?") + " " + r.key.GetAString();
    if (!r.value_text.empty()) row += " [" + r.value_text.GetAString() + "]";
    out.push_back(row);
  }
  return out;
}

// The real controller's host commands over the given resources.
class Controller : public CMainCommand {
 public:
  VxResources* resources = nullptr;
  VxResources* GetVxResources() override { return resources; }
};

// The sample resource pack with its caches in folder.
inline void OpenResources(VxResources& res, const std::string& folder) {
  std::filesystem::create_directories(folder);
  ASSERT_EQ(res.Initialize(vxtest::Wide(VX_RESOURCE_PACK).c_str(), vxtest::Wide(folder).c_str(),
                           vxtest::Wide(folder).c_str()),
            1);
}

// A user POI index of the user's text written to path.
inline void LoadUserIndex(VxSearch& x, VxResources& res, const std::string& path, const std::string& text) {
  vxtest::WriteBytes(path, text);
  VxStreamBinFile f;
  f.SetSourceName(vxtest::Wide(path).c_str(), false);
  ASSERT_EQ(f.Open(), 1);
  ASSERT_EQ(x.LoadFromText(&f, 74, &res), 1);
}

class AdvView : public VxNaviView {
 public:
  AdvView(VxWorkSpace* ws, const vxchar* folder) : VxNaviView(ws) {
    delete m_advDinPoi;
    m_advDinPoi = new VxDrawAdvDinPoi(nullptr, folder);
  }
};

// The writer's dialog pages with "SearchPOI_infoDlg", the resources open
// and the controller in place.
class InfoPages : public dlgtest::DialogPages {
 protected:
  void SetUp() override {
    DialogPages::SetUp();
    CLangManager* lm = GetLangManager();
    lm->InitFromXMLFile(pack.Name("poi_info_dialogs.xml").c_str(), false);
    lm->InitStringTables(lm->GetContainer(u"menu", u"SearchPOI_infoDlg"));
    OpenResources(res, dir.str() + "/res");
    controller.resources = &res;
    VxSetCommandProcessor(&controller);
  }

  vxtest::TempDir dir;
  VxResources res;
  Controller controller;
};

}  // namespace infotest
