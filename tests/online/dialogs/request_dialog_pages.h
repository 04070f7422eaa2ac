// Helpers of the news, SOS and road-event dialog tests: the writer's news
// and taxi documents loaded over the edit pages, a controller that records
// its message boxes, the host's web-view calls, the stored name and number
// and the texts put on the map, and the decoded records a paging client
// queued (tests/online/support/queued_records.h). Test support.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "gui/dialogs/dialog_pages.h"
#include "online/paging/paging_client.h"
#include "online/support/queued_records.h"
#include "support/modal_ticks.h"

namespace requesttest {

inline std::string Utf8(const VXString& s) { return guitest::Utf8(s.c_str()); }

class Controller : public CVxCommand {
 public:
  using CVxCommand::Say;
  int Say(const vxchar* text, unsigned) override {
    said.push_back(guitest::Utf8(text));
    return 1;
  }
  void SetHasModalDialog(bool open) override { modal.push_back(open); }
  bool GetLastCarData(double& lat, double& lon, double&) override {
    if (!fix) return false;
    lat = carLat;
    lon = carLon;
    return true;
  }
  bool GetReceiveUpd() override { return receiveUpd; }
  VxMapCatalog* GetVxMapCatalog() override { return maps; }
  VXPagingClient* GetPager() override { return pager; }
  void RedrawAll(bool) override { ++redraws; }
  int OnShowWebView(bool show, int l, int t, int r, int b) override {
    char line[96];
    std::snprintf(line, sizeof line, "show %d %d %d %d %d", show ? 1 : 0, l, t, r, b);
    web.push_back(line);
    return 0;
  }
  int SetWebViewURL(const vxchar* url) override {
    web.push_back("url " + guitest::Utf8(url));
    return 0;
  }
  int SetWebViewPage(const vxchar* page) override {
    web.push_back("page " + guitest::Utf8(page));
    return 0;
  }
  VXString GetServiceWebAddress() override { return VXString(u"https://service.example.org/"); }
  VXString GetMyName() override { return myName; }
  void SetMyName(const vxchar* name) override { myName = name; }
  VXString GetMyTelNumber() override { return myNumber; }
  void SetMyTelNumber(const vxchar* number) override { myNumber = number; }
  void AddDinTextPoi(unsigned type, double lat, double lon, const vxchar* text) override {
    char line[64];
    std::snprintf(line, sizeof line, "%u %.4f %.4f ", type, lat, lon);
    placed.push_back(line + guitest::Utf8(text));
  }

  std::vector<std::string> said, web, placed;
  std::vector<bool> modal;
  bool fix = false, receiveUpd = true;
  double carLat = 0, carLon = 0;
  VxMapCatalog* maps = nullptr;
  VXPagingClient* pager = nullptr;
  int redraws = 0;
  VXString myName, myNumber;
};

class Pages : public dlgtest::DialogPages {
 protected:
  void SetUp() override {
    DialogPages::SetUp();
    CLangManager* lm = GetLangManager();
    for (const char* doc : {"news_dialogs.xml", "taxi_dialogs.xml"})
      lm->InitFromXMLFile(pack.Name(doc).c_str(), false);
    lm->InitStringTables(lm->GetContainer(u"menu", u"InfoShow"));
    lm->InitStringTables(lm->GetContainer(u"menu", u"taxi_vieworder"));
    VxSetCommandProcessor(&controller);
  }
  void TearDown() override {
    VxSetCommandProcessor(nullptr);
    DialogPages::TearDown();
  }
  // The bar's buttons: the title takes what the 120-pixel buttons leave of
  // the 800 pixels, Back or Close before Next.
  static void TapBar(bool next) { vxtest::PostTap(next ? 740 : 620, 20); }
  // Runs body at each timer pass of step ms; the first button (Close or
  // Back) ends a dialog still open after the last pass.
  template <class Show>
  auto Run(Show show, std::function<void(int)> body, uint32_t step = 100, int last = 60) {
    vxtest::ModalTicks ticks(step);
    ticks.beforePass = [&, last](int pass) {
      if (pass > last) TapBar(false);
      else body(pass);
    };
    ticks.Start();
    return show(nullptr);
  }

  Controller controller;
};

}  // namespace requesttest
