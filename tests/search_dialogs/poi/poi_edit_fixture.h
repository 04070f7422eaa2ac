// The POI dialogs' test world: the writer's dialog pages and the POI pages
// loaded, a resource pack whose dictionary names attributes of every value
// type, a catalog whose write folder holds "Poi.bkm", the user's editable
// POI index, a controller that answers with them and keeps what it said,
// and "Poi.bkm" read back by the independent Python reader.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "gui/dialogs/dialog_pages.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapdata/document/map_document.h"
#include "resources/object_dictionary.h"
#include "resources/resource_catalog.h"
#include "search/search_index.h"
#include "support/modal_ticks.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

namespace poitest {

class Controller : public CVxCommand {
 public:
  using CVxCommand::Say;
  VxResources* res = nullptr;
  VxMapCatalog* catalog = nullptr;
  std::vector<VXString> said;
  VxResources* GetVxResources() override { return res; }
  VxMapCatalog* GetVxMapCatalog() override { return catalog; }
  int GetDict4Poi(VxDictionary** out, const vxchar* topic) override { return res->GetDictionary(topic, out); }
  int Say(const vxchar* text, unsigned) override {
    said.push_back(text);
    return 1;
  }
};

// A loop that ends drops the pending timer that drives the test's ticks;
// the wake a closing dialog posts to the loop around it (a bare KEY_DOWN)
// brings a timer along, as the host's steady timer would.
class TimerAfterWake : public ILibSysMessageNotifier {
 public:
  bool LIB_ProcessMessage(const tagSystemMsg& msg) override {
    if (msg.code == KEY_DOWN && msg.p1 == 0) AddSystemMessage(JAVA_TIMER);
    return false;
  }
};

// One POI line of the reader: "poi CODE LAT LON NAME_HEX ATTRS...".
struct ReadPoi {
  int code = 0;
  long long lat = 0, lon = 0;
  std::string name, attrs;
};

inline std::string Hex(const std::u16string& s) {
  std::string out;
  char unit[8];
  for (char16_t c : s) std::snprintf(unit, sizeof unit, "%04x", unsigned(c)), out += unit;
  return out.empty() ? std::string("-") : out;
}

// Map units as the index and the reader count them.
inline long long Units(double degrees) { return static_cast<long long>(degrees * 4294967296.0 / 360.0); }

class PoiWorld : public dlgtest::DialogPages {
 protected:
  void SetUp() override {
    DialogPages::SetUp();
    GetLangManager()->InitFromXMLFile(pack.Name("poi_dialogs.xml").c_str(), false);
    std::filesystem::create_directories(Read());
    std::filesystem::create_directories(Write());
    ASSERT_EQ(res.Initialize(vxtest::Wide(VX_POI_EDIT_PACK).c_str(), vxtest::Wide(Write()).c_str(),
                             vxtest::Wide(Write()).c_str()),
              1);
    int rebuilt = 0;
    doc.Initialize(reinterpret_cast<VxWorkSpace*>(&workSpace), vxtest::Wide(Read()).c_str(),
                   vxtest::Wide(Write()).c_str(), &rebuilt);
    doc.GetCatalog()->SetResources(&res);
    controller.res = &res;
    controller.catalog = doc.GetCatalog();
    VxSetCommandProcessor(&controller);
    LIB_AddSysMessageHandler(&wake);
    ASSERT_EQ(res.GetDictionary(u"GeneralPOI", &dict), 1);
    ASSERT_EQ(index.Create(74, 1, 1), 1);
  }
  void TearDown() override {
    LIB_RemoveSysMessageHandler(&wake);
    CADMBaseDialog::SetRuleByKeys(false);
    DialogPages::TearDown();
  }

  std::string Read() const { return dir.str() + "/read"; }
  std::string Write() const { return dir.str() + "/write"; }
  std::string PoiFile() const { return Write() + "/Poi.bkm"; }

  // A stored POI added straight into the index (no file written): its cookie.
  static uint32_t Seed(VxSearch& x, double lat, double lon, uint16_t code, const std::vector<VX_ATTRIBUTE>& attrs) {
    EXPECT_EQ(x.StartEdit(), 1);
    EXPECT_GE(x.AddNextPoi(lat, lon, code, int(attrs.size()), attrs.data(), 0), 0);
    EXPECT_EQ(x.StopEdit(), 1);
    return LastCookie(x);
  }
  static uint32_t LastCookie(VxSearch& x) {
    uint32_t pos = 0, before = 0, last = 0xFFFFFFFF;
    uint16_t code = 0;
    while (before = pos, x.GetNextPoi(&pos, nullptr, &code, nullptr, nullptr)) last = before | 0x80000000u;
    return last;
  }
  static int PoiCount(VxSearch& x) {
    uint32_t pos = 0;
    uint16_t code = 0;
    int n = 0;
    while (x.GetNextPoi(&pos, nullptr, &code, nullptr, nullptr)) ++n;
    return n;
  }

  // "Poi.bkm" as the independent reader sees it, told the dictionary's
  // kinds of every attribute code.
  std::vector<ReadPoi> ReadBack() {
    std::string command = std::string(VX_PYTHON) + " " + VX_POI_TEXT_READER + " " + PoiFile();
    for (int code = 1; code <= 12; ++code)
      command += " " + std::to_string(code) + ":" + std::to_string(dict->GetAttrTypeByCode(uint16_t(code)));
    std::vector<ReadPoi> out;
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) return out;
    char line[4096];
    while (std::fgets(line, sizeof line, p)) {
      ReadPoi r;
      char name[2048] = {0};
      int used = 0;
      if (std::sscanf(line, "poi %d %lld %lld %2047s%n", &r.code, &r.lat, &r.lon, name, &used) != 4) continue;
      r.name = name;
      r.attrs = line + used;
      while (!r.attrs.empty() && (r.attrs.back() == '\n' || r.attrs.back() == ' ')) r.attrs.pop_back();
      if (!r.attrs.empty() && r.attrs[0] == ' ') r.attrs.erase(0, 1);
      out.push_back(r);
    }
    EXPECT_EQ(pclose(p), 0);
    return out;
  }

  // The dialog run through the real modal loop; act before each pass.
  template <class Dialog, class Act>
  int Run(Dialog& dlg, Act act) {
    vxtest::ModalTicks ticks(20);
    ticks.beforePass = [&](int pass) {
      // A dialog the script failed to end is closed, never left running.
      if (pass > 60) dlg.Invoke(u"StdButtonClose");
      act(pass);
    };
    ticks.Start();
    return dlg.DoModal();
  }

  // The taps that type a name in the prompt and confirm it with Done.
  std::vector<dlgtest::Point> NameTaps(const std::string& text) {
    std::vector<dlgtest::Point> taps;
    for (char c : text) {
      if (c >= 'A' && c <= 'Z') {
        taps.push_back(centres.Letter("key_shift"));
        c = static_cast<char>(c - 'A' + 'a');
      }
      taps.push_back(centres.Letter(std::string("key_") + c));
    }
    taps.push_back(centres.EditBar("StdButtonNext"));
    return taps;
  }
  // From pass 2 on, one tap a pass; then the tap at `then` every few
  // passes until the run ends.
  void TapInTurn(int pass, const std::vector<dlgtest::Point>& taps, dlgtest::Point then) {
    const int at = pass - 2;
    if (at >= 0 && at < int(taps.size())) vxtest::PostTap(taps[at].x, taps[at].y);
    if (at > int(taps.size()) && (at - int(taps.size())) % 4 == 0) vxtest::PostTap(then.x, then.y);
  }

  vxtest::TempDir dir;
  int workSpace = 0;
  VxResources res;
  VxDocument doc;
  Controller controller;
  TimerAfterWake wake;
  VxDictionary* dict = nullptr;
  VxSearch index;
};

}  // namespace poitest
