// The address search as the host's user walks it: the run table's address
// entry runs the address dialog through its page seam, which notes the
// step page under way and, once the page ends, its result and output
// record. A host text asks for a copy of what is shown, made on the engine
// thread inside whichever loop runs (the page's, the dialog's or the main
// one), so the host's threads never touch the dialogs.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>

#include "controller/android_command.h"
#include "controller/search_data/search_utils.h"
#include "gui/context/ui_context.h"
#include "gui/language/lang_manager.h"
#include "guidance/route_manager/route_manager.h"
#include "mapview/navi/navi_view.h"
#include "platform/dialog_runs.h"
#include "platform/system_message.h"
#include "search_dialogs/address/address_search_dialog.h"

namespace hostaddress {

constexpr double kDeg = 57.29577951308232;

inline std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}
// The copies, one "key=value" a line; the page outputs so far.
inline std::string& Shown() {
  static std::string shown;
  return shown;
}
inline std::string& Outputs() {
  static std::string outputs;
  return outputs;
}
inline int& Copies() {
  static int copies = 0;
  return copies;
}

inline std::string Narrow(const VXString& text) { return text.GetAString(); }

inline std::string Degrees(const jFL& p) {
  char at[64];
  std::snprintf(at, sizeof at, "%.7f %.7f", p.lat * kDeg, p.lon * kDeg);
  return at;
}

// The address dialog with its step pages noted; engine thread.
class Dialog : public VXAddrSearchDlg {
 public:
  explicit Dialog(void* parent) : VXAddrSearchDlg(parent, u"SearchAddrPage") {}
  ~Dialog() override { Current() = nullptr; }
  static Dialog*& Current() {
    static Dialog* dialog = nullptr;
    return dialog;
  }
  VXPropertyPage* page = nullptr;
  // The pages type on the English keyboard: the keyboard language starts
  // as "ru", whose keyboard in the test pack has no keys at the English
  // key cells (the user's switch to English).
  int OnInitDialog() override {
    if (VXUIContext* context = GetLayoutManager()) context->SetKeyboardLanguage(VXString(u"en"));
    return VXAddrSearchDlg::OnInitDialog();
  }

 protected:
  int RunPage(VXPropertyPage& p) override {
    page = &p;
    const int result = VXAddrSearchDlg::RunPage(p);
    page = nullptr;
    const VXPropertyPageData* d = p.GetData();
    std::string line = Narrow(p.GetPageName()) + " result=" + std::to_string(result);
    if (d)
      line += " kind=" + std::to_string(d->nKind) + " | " + Narrow(d->Text0) + " | " + Narrow(d->Text1) + " | " +
              Narrow(d->Text2) + " | " + Narrow(d->Text3) + " | " + Degrees(d->point) + " | " +
              std::to_string(d->nItemNdx);
    std::lock_guard<std::mutex> hold(Lock());
    Outputs() += line + "\n";
    return result;
  }
};

// What the dialog and its open page show, and the route.
inline std::string Copy() {
  std::string s;
  Dialog* dialog = Dialog::Current();
  s += "dialog=" + std::string(dialog ? "open" : "") + "\n";
  if (dialog) s += "menu=" + Narrow(dialog->GetCurrentMenu()) + "\n";
  VXPropertyPage* page = dialog ? dialog->page : nullptr;
  if (page) {
    s += "page=" + Narrow(page->GetPageName()) + "\n";
    s += "typed=" + Narrow(page->Keyboard().GetTypedText()) + "\n";
    VXUIContext* context = page->GetLayoutManager();
    s += "keys=" + std::string(context && context->IsKeyboardHidden() ? "hidden" : "shown") + "\n";
    std::string rows;
    if (const auto& store = page->Store())
      for (int i = 0; i < store->GetSize(); ++i)
        rows += Narrow(VXString(store->GetDataAt(store->GetIndexAt(i))->name)) + "|";
    s += "rows=" + rows + "\n";
  } else {
    s += "page=\n";
  }
  s += "kbd=" + Narrow(VXUIContext::GetKeyboardType()) + "\n";
  for (const vxchar* key : {u"search_country_val", u"search_chart_val", u"search_region_val", u"search_town_val",
                            u"search_street_val", u"search_building_val", u"search_crossroad_val"}) {
    const VXString name = VXString(u"@") + key;
    s += Narrow(VXString(key)) + "=" + Narrow(GetTranslateString(name.c_str())) + "\n";
  }
  CAndroidCommand* controller = VxMainController();
  VxNaviView* view = controller ? controller->NaviView() : nullptr;
  if (view) {
    const jFL* finish = view->GetRouteSet().GetFinish();
    s += "finish=" + (finish ? Degrees(*finish) : std::string()) + "\n";
    unsigned count = 0;
    const GEO_POINT* points = nullptr;
    CRouteManager* routes = view->GetRouteManager();
    std::string route;
    if (routes && routes->IsRoute() && routes->GetRouteInfos(&count, &points) && points)
      for (unsigned i = 0; i < count; ++i) {
        char at[64];
        std::snprintf(at, sizeof at, "%.7f %.7f;", points[i].lat, points[i].lon);
        route += at;
      }
    s += "route=" + route + "\n";
  }
  if (const VXAddrSearchData* state = controller ? controller->GetAddrSearchData() : nullptr)
    s += "state=" + std::to_string(state->res) + " | " + Narrow(state->TownTitle) + " | " +
         Narrow(state->StreetTitle) + " | " + Narrow(state->StreetSubitemTitle) + " | " + Degrees(state->point) +
         "\n";
  return s;
}

// OBTAIN_STRING's receiver: any text asks for a copy.
inline void CopyOnEngine(const tagSystemMsg&) {
  const std::string s = Copy();
  std::lock_guard<std::mutex> hold(Lock());
  Shown() = s;
  ++Copies();
}

// The run table's address entry, as the dialog's own flow runs it but for
// the POI search around the place, which the walk does not reach.
inline int Run(void* parent, bool) {
  CAndroidCommand* controller = VxMainController();
  VxNaviView* view = controller ? controller->NaviView() : nullptr;
  if (view == nullptr) return 0;
  Dialog dialog(parent);
  VxSearchView scope(view);
  if (!VXMenuChartCtrl::InitVXView(view)) return 0;
  VXSearchUtils::SetSearchView(&scope);
  Dialog::Current() = &dialog;
  dialog.SetVXView(view);
  dialog.DoModal();
  Dialog::Current() = nullptr;
  VXSearchUtils::SetSearchView(nullptr);
  return 1;
}

inline void Install() {
  LIB_SetSystemMessageReceiver(OBTAIN_STRING, &CopyOnEngine);
  VxDialogRunTable().addressSearch = &Run;
}

}  // namespace hostaddress
