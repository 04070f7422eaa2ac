// Test support of the point search dialogs: a pulse of timer messages that
// keeps the modal loop's passes going once a dialog nested in an opening
// has closed, a stand-in of the POI search dialog, the "more" page's
// search around the point, and the user's bookmark
// index opened from "Poi.bkm" in the write folder of a document over a
// temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "mapdata/catalog/map_catalog.h"
#include "mapdata/document/map_document.h"
#include "platform/system_message.h"
#include "resources/resource_catalog.h"
#include "search/search_index.h"
#include "gui/dialogs/layout_dialog.h"
#include "search_dialogs/actions/action_pages.h"
#include "search_dialogs/pages/map_preview_dialog.h"
#include "search_dialogs/points/point_search_dialog.h"
#include "support/wide_text.h"

namespace pointtest {

// The loop posts its own timer only as the clock moves, which the test
// clock does not between passes; a nested dialog that closes takes the
// queued timer with it.
class Pulse {
 public:
  Pulse()
      : m_thread([this] {
          while (!m_stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            AddSystemMessage(JAVA_TIMER);
          }
        }) {}
  ~Pulse() {
    m_stop = true;
    m_thread.join();
  }

 private:
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

// The POI search dialog's stand-in: it opens nothing and ends with Back
// the first time, with a choice after that.
class PoiSearch : public VXMenuChartCtrl {
 public:
  PoiSearch() : VXMenuChartCtrl(nullptr, 0, u"SearchChart") {}
  int OnInitDialog() override {
    m_resultCommand = ++runs == 1 ? u"StdButtonBack" : u"search_action_finish";
    return 0;
  }
  // Run as the entry functions run it: whether it ended with Back.
  std::function<bool(VxView*)> Runner() {
    return [this](VxView* view) { return VxRunChartDialog(*this, view); };
  }
  int runs = 0;
};

// The search around the point asked on the open "more" page ("ActionsDlg",
// layout "poiactions"), through its layout's page.
inline void SearchAround() {
  VXUIContext* page = CLayoutDialog::FindPage(u"poiactions_hor");
  auto* actions = page ? dynamic_cast<VXActionInfoPage*>(page->GetConnection()) : nullptr;
  ASSERT_NE(actions, nullptr);
  actions->Invoke(u"SearchPoiAtPoint");
}

// The text written as the user's "Poi.bkm", the document opened over the
// folder and the bookmark index read as the catalog reads it.
inline void OpenBookmarks(const std::filesystem::path& folder, const char* text, VxResources& res, VxDocument& doc,
                          VxSearch& index) {
  std::filesystem::create_directories(folder / "read");
  std::filesystem::create_directories(folder / "write");
  std::ofstream(folder / "write" / "Poi.bkm", std::ios::binary) << text;
  int rebuilt = 0;
  static int anyWorkSpace;
  doc.Initialize(reinterpret_cast<VxWorkSpace*>(&anyWorkSpace), vxtest::Wide((folder / "read").string()).c_str(),
                 vxtest::Wide((folder / "write").string()).c_str(), &rebuilt);
  doc.GetCatalog()->SetResources(&res);
  ASSERT_EQ(doc.GetCatalog()->InitSearchByText(74, &index), 1);
}

}  // namespace pointtest
