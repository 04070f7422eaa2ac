// Helpers of the taxi screens' tests: the writer's edit, settings and taxi
// pages loaded, a controller that answers message boxes, records the menu
// pages it opens and has a car position when told, the order manager put
// back to its start, and the sheet's parts found on its page. Test support.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gui/context/ui_context.h"
#include "gui/lists/scroll_list.h"
#include "gui/lists/settings/settings_store.h"
#include "gui/widgets/edit_box.h"
#include "gui/dialogs/dialog_pages.h"
#include "online/taxi/taxi_dialogs.h"
#include "online/taxi/taxi_order_man.h"
#include "platform/command_interface.h"
#include "support/modal_ticks.h"

namespace taxitest {

inline std::string Utf8(const VXString& s) { return guitest::Utf8(s.c_str()); }

// Each row as "label|value".
inline std::vector<std::string> RowTexts(const VXSetingsList& rows) {
  std::vector<std::string> out;
  for (unsigned i = 0; i < rows.Size(); ++i) out.push_back(Utf8(rows[i].key) + "|" + Utf8(rows[i].value_text));
  return out;
}

class Controller : public CVxCommand {
 public:
  using CVxCommand::Say;
  int Say(const vxchar* text, unsigned flags) override {
    said.push_back(guitest::Utf8(text));
    sayFlags.push_back(flags);
    return answer;
  }
  int CommandMenu(void*, const vxchar* name) override {
    menus.push_back(guitest::Utf8(name));
    if (onMenu) onMenu(menus.back());
    return 1;
  }
  bool GetLastCarData(double& lat, double& lon, double&) override {
    if (!fix) return false;
    lat = carLat;
    lon = carLon;
    return true;
  }
  bool GetNearestAddress(double, double, unsigned parts, VXString& out) override {
    addressParts = parts;
    if (address.empty()) return false;
    out = address;
    return true;
  }
  int OnShowRoute() override { return ++shownRoutes; }
  void SetHasModalDialog(bool open) override { modal.push_back(open); }

  std::vector<std::string> said, menus;
  std::vector<unsigned> sayFlags;
  std::vector<bool> modal;
  std::function<void(const std::string&)> onMenu;
  int answer = 1;
  bool fix = false;
  double carLat = 0, carLon = 0;
  VXString address;
  unsigned addressParts = 0;
  int shownRoutes = 0;
};

inline void ResetOrder() {
  cTaxiUserOrderMan* man = GetTaxiUserMan();
  man->ClearCurrOrder();
  man->SetDefName(u"");
  man->SetDefTelephone(u"");
  man->SetSoberDriver(false);
  man->ResetAdvance();
  CTaxiOrder& order = *man->GetCurrentOrder();
  order.cost = order.routeTime = order.routeLength = 0;
}

class Screens : public dlgtest::DialogPages {
 protected:
  void SetUp() override {
    DialogPages::SetUp();
    CLangManager* lm = GetLangManager();
    lm->InitFromXMLFile(pack.Name("taxi_dialogs.xml").c_str(), false);
    lm->InitStringTables(lm->GetContainer(u"menu", u"taxi_vieworder"));
    VxSetCommandProcessor(&controller);
    VxResetTaxiRegionWarnings();
    ResetOrder();
    // The menu pages the writer's marker lists.
    CVXMenu2::m_arAllMenuList() = {VXString(u"taxi_user"), VXString(u"taxisearch")};
  }
  void TearDown() override {
    ResetOrder();
    CVXMenu2::m_arAllMenuList().clear();
    DialogPages::TearDown();
  }

  static VXUIContext* Sheet() { return CLayoutDialog::FindPage(u"taxisheet_hor"); }
  static VXWindow* Child(const vxchar* name) {
    VXUIContext* page = Sheet();
    return page && page->GetRoot() ? page->GetRoot()->GetChildByName(name, true) : nullptr;
  }
  static bool Enabled(const vxchar* button) {
    VXWindow* w = Child(button);
    return w && w->IsEnabled();
  }
  // The rows the open sheet's list shows.
  static VXSetingsList rows() {
    VXSetingsList out;
    auto* list = dynamic_cast<VXScrollList*>(Child(u"list"));
    auto* store = list ? dynamic_cast<VXSettingListStore*>(list->GetStore()) : nullptr;
    for (int i = 0; store && i < store->GetSize(); ++i) out.push_back(*store->GetSetting(i));
    return out;
  }
  // The open sheet's row n edited as a tap on it would.
  static void EditRow(int n) {
    auto* list = dynamic_cast<VXScrollList*>(Child(u"list"));
    ASSERT_NE(list, nullptr);
    list->SetActiveIndex(n);
    AddSystemMessage(KEY_DOWN, 23, 0);
  }
  // The sheet's bar: the title takes what Back, Close and Next (120 each)
  // leave of the 800 pixels.
  static void TapBar(const char* button) {
    const int x = std::string(button) == "StdButtonBack" ? 500 : std::string(button) == "StdButtonClose" ? 620 : 740;
    vxtest::PostTap(x, 20);
  }
  static bool EditOpen() {
    const auto& open = CVXMenu2::m_arMenuName();
    return !open.empty() && open.back() == VXString(u"EditKbd_Dlg");
  }
  // Runs body at each pass; Back ends a sheet left open.
  template <class Show>
  auto Run(Show show, std::function<void(int)> body) {
    vxtest::ModalTicks ticks(100);
    ticks.beforePass = [&](int pass) {
      if (pass > 60) TapBar("StdButtonBack");
      else body(pass);
    };
    ticks.Start();
    return show(nullptr);
  }

  Controller controller;
};

}  // namespace taxitest
