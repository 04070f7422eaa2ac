/*
 * Keeps and checks an order's points, converts its times and prices a distance. Pick-up and expiry
 * times come in as UTC and are stored as local day counts, through one zone offset. Selecting and
 * erasing a point are two steps that share an index, so the erase checks it again against the
 * current list.
 */
#include "online/taxi/taxi_order.h"

#include <cmath>

#include "foundation/time/local_clock.h"

// The zone offset is taken in minutes: 180 gives 3 hours, or 0.125 days.
double VxTaxiZoneDays() { return GetTimeZone() / 60.0 / 24.0; }

void CTaxiOrder::Clear() {
  points.clear();
  clientName.clear();
  telephone.clear();
  comment.clear();
  flag = false;
  timeStamp = 0;
  spare2 = 0;
  // Zero length makes the next CalRoute ask for a new route.
  routeLength = 0;
  status = 0;
  trailing[0] = 0;
}

bool CTaxiOrder::SelDestPoint(unsigned index) {
  if (index >= points.size()) return false;
  selected = int32_t(index);
  return true;
}

bool CTaxiOrder::ErazeSelDestPoint() {
  if (selected < 0 || size_t(selected) >= points.size()) return false;
  points.erase(points.begin() + selected);
  // The selection passes to the point that followed: of three points, erasing 1 leaves 1, the
  // former third, while erasing 2 gives -1.
  if (size_t(selected) >= points.size()) selected = -1;
  return true;
}

bool CTaxiOrder::IsEnaghDestPoints() const {
  if (points.size() < 2) return false;
  for (const cDestPoint& p : points)
    if (!p.valid) return false;
  return true;
}

int CTaxiOrder::TestValidity() const {
  int result = 0;
  if (points.size() < 2) result |= 1;
  if (clientName.empty() || telephone.empty()) result |= 2;
  return result;
}

bool CTaxiOrder::AddClientPosition(const cDestPoint& point) {
  const cDestPoint own(point.name.c_str(), point.latitude, point.longitude, cDestPoint::kClientPosition);
  // A placeholder start has the client kind too, so it is replaced and not pushed back.
  if (points.empty())
    points.push_back(own);
  else if (points[0].kind != cDestPoint::kAddress)
    points[0] = own;
  else
    points.insert(points.begin(), own);
  return true;
}

void CTaxiOrder::SetTimeStampFromUTC(double utc) { timeStamp = utc + VxTaxiZoneDays(); }

double CTaxiOrder::TimeStampToUtc() const { return timeStamp - VxTaxiZoneDays(); }

CTaxiDriver::CTaxiDriver(const vxchar* t1, const vxchar* t7, const vxchar* t2, int i1, int i2, int i3, int i5,
                         int i6, int i4)
    : fromData(true), given1(i1), given2(i2), given3(i3), given4(i4), given5(i5), given6(i6) {
  texts[0] = t1 ? t1 : u"";
  texts[6] = t7 ? t7 : u"";
  texts[1] = t2 ? t2 : u"";
}

bool CTaxiDriver::IsOffLine(double maxAge) const {
  if (maxAge == 0.0) maxAge = 1.0 / 360;
  // The absolute difference also counts a report dated ahead of the clock as too old.
  return std::fabs(GetCurrentDoubleTimeUtc() - lastReport) > maxAge;
}

void CTaxiDriver::SetExpiratTimeFromUTC(double utc) { expiry = utc + VxTaxiZoneDays(); }

int cTaxiTarif::GetRouteCostByDistMeter(double metres) const {
  const double km = metres / 1000.0;
  if (double(includedKm) > km) return minimumCost;
  const double raw = minimumCost + (km - includedKm) * perKmPrice;
  // A distance no road has would overflow the integer: the price stays at
  // the largest multiple of ten.
  const int c = raw >= 2147483000.0 ? 2147483000 : int(raw);
  // With 300, 5 and 32, 7200 m gives 370.4, cut to 370 and raised to 380.
  return (c / 10 + 1) * 10;
}
