// The taxi's four search handlers in their shared frame (two search
// dialogs, the search view, the loop of modal runs), the POI search state
// built around a found address, and the maker of the search dialogs.
#include <memory>
#include <optional>

#include "controller/android_command.h"
#include "controller/search_data/search_state.h"
#include "controller/search_data/search_utils.h"
#include "mapview/navi/navi_view.h"
#include "mapview/stores/markers_store.h"
#include "online/taxi/taxi_search_dialogs.h"
#include "online/taxi/taxi_user_command.h"
#include "platform/command_interface.h"
#include "search_dialogs/address/address_search_dialog.h"

namespace {

constexpr double kDegrees = 57.29577951308232;

VxTaxiSearchDlgMaker& Maker() {
  static VxTaxiSearchDlgMaker maker = nullptr;
  return maker;
}

typedef std::unique_ptr<IVxTaxiSearchDlg> SearchDlg;

// Two dialogs on the navigation view: the loop runs them through Run; the
// search view is restored when the frame ends.
class SearchFrame {
 public:
  SearchFrame(void* parent, IVxTaxiSearchDlg::Kind first, const vxchar* firstLayout, IVxTaxiSearchDlg::Kind second,
              const vxchar* secondLayout) {
    VxTaxiSearchDlgMaker make = Maker();
    if (make == nullptr) return;
    m_first.reset(make(first, parent, firstLayout));
    m_second.reset(make(second, parent, secondLayout));
    if (!m_first || !m_second) return;
    m_first->EnableActionButtons(false);
    m_second->EnableActionButtons(false);
    CAndroidCommand* controller = VxMainController();
    m_view = controller ? controller->NaviView() : nullptr;
    if (m_view) m_scope.emplace(m_view);
    m_ready = m_first->InitVXView(m_view) && m_second->InitVXView(m_view);
    if (m_ready) VXSearchUtils::SetSearchView(m_scope ? &*m_scope : nullptr);
  }
  ~SearchFrame() {
    if (m_ready) VXSearchUtils::SetSearchView(nullptr);
  }
  bool Ready() const { return m_ready; }
  IVxTaxiSearchDlg& First() { return *m_first; }
  IVxTaxiSearchDlg& Second() { return *m_second; }
  // False when the dialog ended with a step back.
  bool Run(IVxTaxiSearchDlg& dlg, bool pickOnly) {
    dlg.SetPickOnly(pickOnly);
    dlg.SetVXView(m_view);
    dlg.DoModal();
    const VXString command = dlg.GetCommand();
    return command != u"menu_back" && command != u"StdButtonBack";
  }

 private:
  SearchDlg m_first, m_second;
  VxNaviView* m_view = nullptr;
  std::optional<VxSearchView> m_scope;
  bool m_ready = false;
};

CVxCommand& Controller() { return *GetCommandProcessor(); }

// The POI search state around a point (radians): 3000 m, the place named
// by its coordinates.
void StorePoisAround(const jFL& point) {
  VXPOISearchData poi;
  poi.point = poi.nw = poi.se = point;
  poi.Where = VXSearchUtils::GetLatStr(point.lat) + u"' : " + VXSearchUtils::GetLonStr(point.lon) + u"'";
  poi.iDist = 3000;
  poi.res = 1;
  Controller().SetPOISearchData(&poi);
}

// A copy of the current POI state built around the found address.
bool StorePoisNearAddress() {
  const VXPOISearchData* current = Controller().GetPOISearchData();
  VXPOISearchData poi = current ? *current : VXPOISearchData();
  if (!TaxiCopyAddrData2POIData(&poi, Controller().GetAddrSearchData())) return false;
  Controller().SetPOISearchData(&poi);
  return true;
}

// The title without its last bracketed part and what follows it.
VXString PoiName(const VXPOISearchData& poi) {
  VXString name = poi.PoiTitle;
  const int open = name.ReverseFind(u'(', -1), close = name.ReverseFind(u')', -1);
  if (open >= 0 && close >= 0 && open < close) name = name.Left(open);
  return name + u"," + poi.Attr1Val;
}

}  // namespace

void VxSetTaxiSearchDlgMaker(VxTaxiSearchDlgMaker maker) { Maker() = maker; }
VxTaxiSearchDlgMaker VxGetTaxiSearchDlgMaker() { return Maker(); }

bool TaxiCopyAddrData2POIData(VXPOISearchData* poi, VXAddrSearchData* addr) {
  return CopyAddrData2POIData(poi, addr) != 0;
}

void VxTaxiUserCommand::OnAddress(void* parent, bool* from) {
  SearchFrame frame(parent, IVxTaxiSearchDlg::kAddress, u"Taxi_SearchAddrPage", IVxTaxiSearchDlg::kPoi,
                    u"SearchPOIPage");
  if (!frame.Ready()) return;
  for (;;) {
    if (!frame.Run(frame.First(), true)) return;
    if (!frame.First().AskedNext()) {
      const VXAddrSearchData* addr = Controller().GetAddrSearchData();
      if (addr == nullptr) return;
      VXString name;
      name.Format(u"%s,%s,%s", addr->TownTitle.c_str(), addr->StreetTitle.c_str(), addr->StreetSubitemTitle.c_str());
      return AddPoint(addr->point.lat * kDegrees, addr->point.lon * kDegrees, name, from);
    }
    if (!StorePoisNearAddress()) return;
    if (!frame.Run(frame.Second(), true)) continue;
    const VXPOISearchData* poi = Controller().GetPOISearchData();
    if (poi == nullptr) return;
    VXString name;
    name.Format(u"%s,%s", poi->ChartTitle.c_str(), poi->PoiTitle.c_str());
    return AddPoint(poi->point.lat * kDegrees, poi->point.lon * kDegrees, name, from);
  }
}

void VxTaxiUserCommand::OnPoi(void* parent, bool* from) {
  SearchFrame frame(parent, IVxTaxiSearchDlg::kPoi, u"SearchPOIPage", IVxTaxiSearchDlg::kAddress,
                    u"SearchSelectAddrPage");
  if (!frame.Ready()) return;
  for (;;) {
    if (!frame.Run(frame.First(), true)) return;
    const VXPOISearchData* poi = Controller().GetPOISearchData();
    if (!frame.First().AskedNext()) {
      if (poi == nullptr) return;
      return AddPoint(poi->point.lat * kDegrees, poi->point.lon * kDegrees, PoiName(*poi), from);
    }
    if (poi == nullptr || poi->res != 1) return;
    if (!frame.Run(frame.Second(), true)) {
      const VXPOISearchData fresh;
      Controller().SetPOISearchData(&fresh);
      continue;
    }
    if (!StorePoisNearAddress()) return;
  }
}

void VxTaxiUserCommand::OnCoordsSearch(void* parent, bool* from) {
  SearchFrame frame(parent, IVxTaxiSearchDlg::kCoords, nullptr, IVxTaxiSearchDlg::kPoi, u"SearchPOIPage");
  if (!frame.Ready()) return;
  for (;;) {
    if (!frame.Run(frame.First(), true)) return;
    const jFL* point = Controller().GetCoordsSearchData();
    if (point == nullptr) return;
    if (frame.First().AskedNext()) {
      StorePoisAround(*point);
      if (!frame.Run(frame.Second(), false)) continue;
    }
    VXString name;
    name.Format(u"%7.5f, %7.5f", point->lat * kDegrees, point->lon * kDegrees);
    return AddPoint(point->lat * kDegrees, point->lon * kDegrees, name, from);
  }
}

void VxTaxiUserCommand::OnLast10(void* parent, bool* from) {
  SearchFrame frame(parent, IVxTaxiSearchDlg::kHistory, nullptr, IVxTaxiSearchDlg::kPoi, u"SearchPOIPage");
  if (!frame.Ready()) return;
  for (;;) {
    if (!frame.Run(frame.First(), true)) return;
    if (frame.First().AskedNext()) {
      const jFL* point = Controller().GetCoordsSearchData();
      if (point == nullptr) return;
      StorePoisAround(*point);
      if (!frame.Run(frame.Second(), false)) continue;
    }
    if (const VXMarker* entry = frame.First().GetEntry())
      AddPoint(entry->point.lat, entry->point.lon, entry->name, from);
    return;
  }
}
