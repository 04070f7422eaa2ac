// What the POI search shows under the host, read on the engine thread: each
// host text asks for one look, taken inside whatever modal run is under way
// (the receiver runs there), so the host's threads never touch a dialog.
// A look holds the dialog on top, the POI page's rows with their points and
// the centre and radius it searched, the category dialog's rows, and the
// route set's finish and the route manager's route.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "controller/main_command.h"
#include "gui/lists/settings/settings_models.h"
#include "mapview/navi/navi_view.h"
#include "mapview/route_links/route_guidance.h"
#include "platform/modal_dialog.h"
#include "platform/system_message.h"
#include "search/search_index.h"
#include "search_dialogs/poi/poi_category_dialog.h"
#include "search_dialogs/poi/poi_pages.h"
#include "search_dialogs/poi/poi_search_dialog.h"
#include "search_dialogs/poi/search_where_dialog.h"
#include "shell/startup/engine_start.h"

namespace hostpoi {

constexpr double kDegPerRad = 57.29577951308232;

struct Look {
  int count = 0;
  // "wizard_<stage>", "where", "category", "poipage" or "view".
  std::string top;
  // The POI page: latitude and longitude (degrees) of every row loaded, in
  // the order shown; the centre (degrees) and radius (metres) searched.
  std::vector<double> rows;
  double centre[3] = {0, 0, 0};
  // The category dialog's rows: the key, then its kinds' keys after "/";
  // the key of the row or kind in focus.
  std::string categories, focused;
  // The wizard's map file.
  std::string map;
  // The route set's finish (present, latitude, longitude, degrees) and the
  // route's points (latitude and longitude in turn, degrees).
  double finish[3] = {0, 0, 0};
  std::vector<double> route;
};

// The last look, written on the engine thread and copied by the host's.
struct Shared {
  std::mutex lock;
  Look last;
};
inline Shared& State() {
  static Shared shared;
  return shared;
}
inline Look Read() {
  Shared& shared = State();
  std::lock_guard<std::mutex> hold(shared.lock);
  return shared.last;
}

// The page's input: the centre and radius it searched.
struct PageInput : VXSearchPage {
  static const VXPropertyPageData* Of(VXSearchPage* page) { return page->*(&PageInput::m_pInData); }
};

inline void ReadPoiPage(VXPoiPage& page, Look& look) {
  look.top = "poipage";
  if (const VXPropertyPageData* in = PageInput::Of(&page)) {
    look.centre[0] = in->point.lat * kDegPerRad;
    look.centre[1] = in->point.lon * kDegPerRad;
    look.centre[2] = in->nDist;
  }
  // The rows a user scrolling down would load next come in as well.
  page.Keyboard().AddNextItems(CSearchKeyboard::kLoadRows, true);
  VxSearch* search = page.Keyboard().GetPoiSearch();
  const auto& store = page.Store();
  for (int i = 0; search && store && i < store->GetSize(); ++i) {
    const SEngineDataItem* row = store->GetDataAt(store->GetIndexAt(i));
    const vxchar* name = nullptr;
    double lat = 0, lon = 0;
    if (row && search->GetItemByCookie(row->id, &name, &lat, &lon) == 1) look.rows.insert(look.rows.end(), {lat, lon});
  }
}

inline std::string Narrow(const vxchar* text) {
  std::string out;
  for (const vxchar* ch = text; ch && *ch; ++ch) out += *ch < 128 ? char(*ch) : '?';
  return out;
}

// The row in focus and, on a kind's row, the kind's place among its
// category's kinds.
inline void ReadFocus(const VXPOICatDlg& dlg, Look& look) {
  VXWindow* row = dlg.GetList() ? dlg.GetList()->GetActiveRow() : nullptr;
  auto* model = row ? dynamic_cast<VXSettingsDataModel*>(row->GetDataModel()) : nullptr;
  VXSetting* setting = model ? model->GetSetting() : nullptr;
  if (setting == nullptr) return;
  const bool kind = dynamic_cast<VXSettingsGroupModel*>(model) == nullptr && !setting->children.empty();
  const int child = kind ? model->GetIndex() : -1;
  look.focused = child >= 0 && child < static_cast<int>(setting->children.size())
                     ? Narrow(setting->children[static_cast<unsigned>(child)].key.c_str())
                     : Narrow(setting->key.c_str());
}

inline void ReadCategories(const VXPOICatDlg& dlg, Look& look) {
  look.top = "category";
  ReadFocus(dlg, look);
  const VXSetingsList& rows = dlg.GetRows();
  for (unsigned i = 0; i < rows.Size(); ++i) {
    look.categories += Narrow(rows[i].key.c_str());
    for (unsigned c = 0; c < rows[i].children.size(); ++c) look.categories += "/" + Narrow(rows[i].children[c].key.c_str());
    look.categories += "\n";
  }
}

inline void ReadRoute(Look& look) {
  VxNaviView* view = g_pNaviView;
  if (view == nullptr) return;
  if (const jFL* finish = view->GetRouteSet().GetFinish()) {
    look.finish[0] = 1;
    look.finish[1] = finish->lat * kDegPerRad;
    look.finish[2] = finish->lon * kDegPerRad;
  }
  CRouteManager* routes = view->GetRouteManager();
  unsigned n = 0;
  const GEO_POINT* points = nullptr;
  if (routes && routes->GetRouteInfos(&n, &points) && points)
    for (unsigned i = 0; i < n; ++i) look.route.insert(look.route.end(), {points[i].lat, points[i].lon});
}

// OBTAIN_STRING's receiver: one look at the dialog on top.
inline void LookOnEngine(const tagSystemMsg&) {
  Look look;
  look.top = "view";
  IAbstractVXDialog* top = IAbstractVXDialog::Newest();
  if (auto* page = dynamic_cast<VXPoiPage*>(top)) {
    ReadPoiPage(*page, look);
  } else if (auto* categories = dynamic_cast<VXPOICatDlg*>(top)) {
    ReadCategories(*categories, look);
  } else if (dynamic_cast<VXSearchWhereDlg*>(top)) {
    look.top = "where";
  } else if (auto* wizard = dynamic_cast<VXPOISearchDlg*>(top)) {
    look.top = "wizard_" + std::to_string(wizard->m_Data.res);
    look.map = Narrow(wizard->m_Data.ChartFileName.c_str());
  }
  ReadRoute(look);
  Shared& shared = State();
  std::lock_guard<std::mutex> hold(shared.lock);
  look.count = shared.last.count + 1;
  shared.last = look;
}

}  // namespace hostpoi
