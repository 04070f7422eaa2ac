/*
 * Edits the current order, routes it through its points and prices the result by a tariff.
 * Changing a point here zeroes the route figures, and the zero length tells the next calculation
 * to run the route maker again; otherwise just the price is worked out anew. The price depends on
 * the chosen service and on the map under the departure, with a built-in tariff at the front of
 * the list as the fallback. Results go back into the order, and the format methods turn such
 * figures into display text.
 */
#include "online/taxi/taxi_order_man.h"

#include <cmath>

#include "foundation/diagnostics/trace.h"
#include "foundation/time/local_clock.h"
#include "guidance/route_maker/route_maker.h"
#include "gui/language/lang_manager.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapview/navi/navi_neighbours.h"
#include "platform/command_interface.h"
#include "routing/route/route_map_catalog.h"

namespace {

constexpr double kRadians = 0.017453292519943295;

bool SameRegion(const VXString& a, const vxchar* b) { return VXString::CompareNoCase(a.c_str(), b) == 0; }

// A route figure as a 32-bit int: half away from zero, clamped (and traced)
// outside the range.
int32_t ToInt(double v) {
  // Written as a negated range test so that a NaN lands here too; it then becomes INT32_MIN.
  if (!(v >= -2147483648.0 && v <= 2147483647.0)) {
    trace("MBe");
    return v > 0 ? INT32_MAX : INT32_MIN;
  }
  return int32_t(std::round(v));
}

jFL Radians(const cDestPoint& p) { return jFL{p.latitude * kRadians, p.longitude * kRadians}; }

VXString Text(const vxchar* id) { return GetLangManager()->GetString(id); }

}  // namespace

cTaxiUserOrderMan::cTaxiUserOrderMan() {
  ClearCurrOrder();
  // This entry keeps the list from being empty, so GetRouteCost can use front() as its fallback.
  // Its type 0 matches neither service, and AddTarif rejects type 0, so it keeps its built-in
  // figures.
  tarifs.push_back(cTaxiTarif());
}

// The option bit feeds IsEdvance, while the service picks the tariff and answers GetSoberDriver,
// so both are set together.
void cTaxiUserOrderMan::SetSoberDriver(bool on) {
  SetOption(kSober, on);
  service = on ? kTarifSoberDriver : kTarifTaxi;
}

void cTaxiUserOrderMan::ClearCurrOrder() {
  order.Clear();
  // The telephone is refilled from the user's default; the client name stays empty.
  order.telephone = defTelephone;
}

VXString cTaxiUserOrderMan::GetDepartAddress() const {
  if (order.points.empty() || order.points.front().name.empty()) return u"-";
  return order.points.front().name;
}

VXString cTaxiUserOrderMan::GetDestinAddress() const {
  if (order.points.size() < 2 || order.points.back().name.empty()) return u"-";
  return order.points.back().name;
}

void cTaxiUserOrderMan::DropRoute() {
  order.cost = 0;
  order.routeTime = 0;
  order.routeLength = 0;
}

void cTaxiUserOrderMan::AddDestPoint(double lat, double lon, const vxchar* name, bool from) {
  const cDestPoint point(name, lat, lon, cDestPoint::kAddress);
  vx_vector<cDestPoint>& points = order.points;
  if (from) {
    if (points.empty())
      points.push_back(point);
    else
      points.front() = point;
  } else {
    // The placeholder holds the departure's slot: a destination A gives [placeholder, A], and a
    // later departure B gives [B, A]. Until then IsEnaghDestPoints fails on it and no route is
    // made.
    if (points.empty()) points.push_back(cDestPoint::Placeholder());
    if (points.size() == 1)
      points.push_back(point);
    else
      points.back() = point;
  }
  DropRoute();
}

void cTaxiUserOrderMan::DeleteDestPoint(int index) {
  if (index < 0 || size_t(index) >= order.points.size()) return;
  order.points.erase(order.points.begin() + index);
  DropRoute();
}

void cTaxiUserOrderMan::AddTarif(int type, int minimum, int included, int perKm, const vxchar* name) {
  // A zero figure counts as missing, so a tariff with no included distance is not accepted.
  if (!type || !minimum || !included || !perKm || !name) return;
  for (cTaxiTarif& t : tarifs) {
    if (t.type != type || !SameRegion(t.region, name)) continue;
    t.SetTarif(minimum, included, perKm);
    return;
  }
  if (type != kTarifTaxi && type != kTarifSoberDriver) return;
  cTaxiTarif t;
  t.type = TARIF_TYPE(type);
  t.SetTarif(minimum, included, perKm);
  t.region = name;
  tarifs.push_back(std::move(t));
}

bool cTaxiUserOrderMan::IsCanTaxiTarifUpdate() {
  const double now = GetCurrentDoubleTimeLocal();
  // Day counts, so 0.5 is 12 hours. A true answer records the time at once, whether or not the
  // caller's request then succeeds. The initial 0 lets the first call through.
  if (now < lastTarifRequest + 0.5) return false;
  lastTarifRequest = now;
  return true;
}

const vxchar* cTaxiUserOrderMan::GetMapName(double lat, double lon) const {
  VxMapCatalog* catalog = GetCommandProcessor()->GetVxMapCatalog();
  if (!catalog) return nullptr;
  const GEO_POINT p{lat, lon};
  const int map = catalog->PickUpProperCoverageForOnePoint(&p);
  return map < 0 ? nullptr : catalog->GetMapName(unsigned(map));
}

int cTaxiUserOrderMan::GetRouteCost(int metres, const vxchar* mapName, bool* noTariff) const {
  for (const cTaxiTarif& t : tarifs) {
    // The first match in list order wins. With a null map name the service alone decides, so the
    // region of the tariff used may be any.
    if (t.type != service || (mapName && !SameRegion(t.region, mapName))) continue;
    if (noTariff) *noTariff = false;
    return t.GetRouteCostByDistMeter(metres);
  }
  if (noTariff) *noTariff = true;
  return tarifs.front().GetRouteCostByDistMeter(metres);
}

bool cTaxiUserOrderMan::MakeRoute(double& length, double& time) const {
  VxMapCatalog* maps = GetCommandProcessor()->GetVxMapCatalog();
  if (!maps) return false;
  jRouteParamUser params;
  params.Get<c_rpar_routype>() = 1;
  jRouMapCatalogAL catalog(maps);
  jRouMaker maker(catalog, nullptr, nullptr, params, nullptr, false);
  jRouteSet set(nullptr, nullptr);
  // front() and back() need points to exist; CalRoute makes sure by checking IsEnaghDestPoints
  // first.
  const jFL start = Radians(order.points.front()), finish = Radians(order.points.back());
  set.SetStart(&start);
  // Points between the ends become via points in list order; with two points the loop does not
  // run. Adding to i avoids subtracting from an unsigned size.
  for (size_t i = 1; i + 1 < order.points.size(); ++i) {
    const jFL via = Radians(order.points[i]);
    set.AddRoutePoint(&via);
  }
  set.SetFinish(&finish);
  maker.SetRouteSet(&set);
  maker.MakeRoute(jRouMaker::kRoutePointsChanged, nullptr);
  const jRcPolyRouteInfo summary = maker.GetPolyRouteInfo();
  // Length and time are each the sum of two entries of the summary.
  length = summary[1] + summary[3];
  time = summary[2] + summary[4];
  return true;
}

// On failure it returns before touching cost or *noTariff, so callers should read them after true
// only.
bool cTaxiUserOrderMan::CalRoute(bool* noTariff, bool force) {
  if (!order.IsEnaghDestPoints()) return false;
  const cDestPoint& first = order.points.front();
  const vxchar* region = GetMapName(first.latitude, first.longitude);
  // A known length is kept, so a change of service or tariff can be priced without routing again.
  // A route that rounds to 0 metres counts as unknown and is made again next time.
  if (force || order.routeLength == 0) {
    double length = 0, time = 0;
    if (!MakeRoute(length, time)) return false;
    order.routeLength = ToInt(length);
    order.routeTime = ToInt(time);
  }
  order.cost = GetRouteCost(order.routeLength, region, noTariff);
  return true;
}

void cTaxiUserOrderMan::FormatRouteTime(int s, VXString& out) const {
  if (s <= 3600)
    out.Format(u"%d %s.", (s + 60) / 60, Text(u"@taxi_min").c_str());
  else
    out.Format(u"%d %s. %02d %s.", s / 3600, Text(u"@taxi_hour").c_str(), (s / 60) % 60, Text(u"@taxi_min").c_str());
}

void cTaxiUserOrderMan::FormatRouteLength(int m, VXString& out) const {
  if (m < 1000)
    out.Format(u"%d %s.", m, Text(u"@taxi_meter").c_str());
  else if (m < 10000)
    out.Format(u"%d.%03d %s.", m / 1000, m % 1000, Text(u"@taxi_km").c_str());
  else
    out.Format(u"%d %s.", m / 1000, Text(u"@taxi_km").c_str());
}

void cTaxiUserOrderMan::FormatCost(int cost, bool noTariff, VXString& out) const {
  const VXString prefix = noTariff ? Text(u"@taxi_no_tarifs") + u",~" : VXString();
  const VXString suffix = cost < 0 ? Text(u"@taxi_cost_no_many") : VXString();
  // A negative cost is shown without its sign, and the suffix text marks it instead.
  out.Format(u"%s %d %s.%s", prefix.c_str(), cost < 0 ? -cost : cost, Text(u"@taxi_currency").c_str(), suffix.c_str());
}

cTaxiUserOrderMan* GetTaxiUserMan() {
  // Made on the first call and held by a plain pointer, so no destructor runs for it at process
  // exit.
  static cTaxiUserOrderMan* manager = new cTaxiUserOrderMan();
  return manager;
}
