// VXSearchWhereDlg: the rows of the places open now and the chosen place
// turned into its point, the map covering it, its scale and its radius.
#include "search_dialogs/poi/search_where_dialog.h"

#include "mapdata/catalog/catalog_coverage.h"
#include "mapdata/catalog/map_catalog.h"
#include "platform/command_interface.h"

namespace {

// Builds the list of place rows when the dialog opens and, once a row is activated, fills the
// result part of m_data and closes. The row's key steers everything after that: PlacePoint picks
// the point, PickMap the map under it, and Finish records the key and ends the dialog. The input
// points and the route state are read while the rows are built, so m_data must be filled in before
// OnInitDialog runs.
constexpr double kDegPerRad = 57.29577951308232;
// The near and finish places are shown at this scale, the others at the
// chart's own; every place but the chart gets this radius in metres.
constexpr int32_t kPlaceScale = 1000000, kPlaceRadius = 1000;

const vxchar kNear[] = u"search_by_near", kFinish[] = u"search_by_finish", kChart[] = u"search_by_chart",
             kRoute[] = u"search_by_route", kRouteRight[] = u"search_by_route_right", kAddress[] = u"search_by_addr";

bool Is(const VXString& key, const vxchar* name) { return key == VXString(name); }

// False for the address key, which sends OnCmdEdit down its short branch.
bool IsPlace(const VXString& key) {
  for (const vxchar* name : {kNear, kFinish, kChart, kRoute, kRouteRight})
    if (Is(key, name)) return true;
  return false;
}

}  // namespace

VXSearchWhereDlg::VXSearchWhereDlg(const VXString& layout, void* parent)
    : COptionsDlg(parent, layout.c_str(), false) {}

VXSearchWhereDlg::~VXSearchWhereDlg() = default;

int VXSearchWhereDlg::InitBySettings() {
  // Clearing first lets the rows be rebuilt without doubling.
  m_rows.clear();
  CVxCommand* commands = GetCommandProcessor();
  const bool route = commands && commands->HasRoute();
  const struct {
    const vxchar* key;
    const vxchar* text;
    bool offered;
  } rows[] = {{kNear, u"search_where_near", VXSearchWhereData::IsPresent(m_data.centerPoint)},
              {kFinish, u"search_where_finish", VXSearchWhereData::IsPresent(m_data.finishPoint)},
              {kChart, u"search_where_chart", true},
              {kRoute, u"search_where_route", route},
              {kRouteRight, u"search_where_route_right", route},
              {kAddress, u"search_where_addr", true}};
  for (const auto& row : rows)
    if (row.offered) m_rows.AddAction(row.key, row.text, true, nullptr, nullptr);
  SetSettings(&m_rows);
  return 1;
}

int VXSearchWhereDlg::OnInitDialog() {
  InitBySettings();
  return COptionsDlg::OnInitDialog();
}

const jFL& VXSearchWhereDlg::PlacePoint(const VXString& key) const {
  if (Is(key, kFinish)) return m_data.finishPoint;
  if (Is(key, kRoute) || Is(key, kRouteRight)) return m_data.startPoint;
  return m_data.centerPoint;
}

void VXSearchWhereDlg::PickMap(const jFL& place) {
  CVxCommand* commands = GetCommandProcessor();
  VxMapCatalog* catalog = commands ? commands->GetVxMapCatalog() : nullptr;
  if (catalog == nullptr) return;
  // The dialog's points are in radians and the coverage search takes degrees: 0.5 becomes about
  // 28.65.
  const GEO_POINT degrees{place.lat * kDegPerRad, place.lon * kDegPerRad};
  const int map = VxMapCoverage(catalog).PickUpForOnePoint(&degrees);
  // With no map under the point, ChartFileName and ChartTitle keep what they held.
  if (map < 0) return;
  const vxchar* path = catalog->GetMapPath(static_cast<uint32_t>(map));
  const vxchar* name = catalog->GetMapName(static_cast<uint32_t>(map));
  m_data.ChartFileName = path ? path : u"";
  m_data.ChartTitle = name ? name : u"";
}

void VXSearchWhereDlg::OnCmdEdit() {
  int index = -1;
  const VXSetting* row = GetFocusedSetting(index);
  if (row == nullptr || row->kind != kSetAction) return;
  const VXString key = row->key;
  if (!IsPlace(key)) {
    // The frame shrinks to the point itself. Scale, radius and map are not set on this branch, so
    // they keep their earlier values.
    m_data.point = m_data.nw = m_data.se = m_data.centerPoint;
    Finish(key);
    return;
  }
  const jFL place = PlacePoint(key);
  PickMap(place);
  m_data.point = m_data.nw = m_data.se = place;
  // Near and finish give scale 1000000 and radius 1000; the chart gives curScale and -1; both
  // route places give curScale and 1000.
  m_data.scale = Is(key, kNear) || Is(key, kFinish) ? kPlaceScale : m_data.curScale;
  m_data.iDist = Is(key, kChart) ? -1 : kPlaceRadius;
  Finish(key);
}

void VXSearchWhereDlg::Finish(const VXString& key) {
  // The result and its flags are complete before Close, so code that runs on closing already sees
  // them.
  m_data.Where = key;
  m_changed = true;
  m_result = 1;
  Close(-1);
}
