// The taxi feature's records: a point of an order (`cDestPoint`), the order
// with its points, flags and route figures (`CTaxiOrder`), a driver
// (`CTaxiDriver`) and a tariff with its price of a distance (`cTaxiTarif`).
// Online services.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_string.h"

struct cDestPoint {
  enum Kind : int32_t { kClientPosition = 0, kAddress = 1 };

  cDestPoint() = default;
  cDestPoint(const vxchar* pointName, double lat, double lon, int32_t pointKind)
      : latitude(lat), longitude(lon), name(pointName ? pointName : u""), kind(pointKind) {}
  // The start an order has before a real departure is chosen.
  static cDestPoint Placeholder() {
    cDestPoint p;
    p.valid = false;
    return p;
  }

  double latitude = 0, longitude = 0;  // degrees
  VXString name;
  VXString secondText;
  int32_t kind = kClientPosition;
  bool valid = true;
};

class CTaxiOrder {
 public:
  // Drops the points and the client's texts; cost and route time stay.
  void Clear();
  bool SelDestPoint(unsigned index);
  bool ErazeSelDestPoint();
  bool IsEnaghDestPoints() const;
  // Bit 0: fewer than two points; bit 1: no client name or telephone.
  int TestValidity() const;
  // The client's position becomes the departure, before an address one.
  bool AddClientPosition(const cDestPoint& point);
  void SetTimeStampFromUTC(double utc);
  double TimeStampToUtc() const;
  void SetAction(int value) { action = (value == 1 || value == 2 || value == 3 || value == 5) ? value : 0; }
  void SetStatus(int value) { status = (value >= 1 && value <= 6) ? value : 0; }
  int GetAction() const { return action; }
  int GetStatus() const { return status; }

  bool flag = false;
  int32_t number = 0;
  VXString clientName, telephone, comment;
  VXString texts[5];
  double spareReal = 0;
  double timeStamp = 0;  // local day count of the pick-up; 0 = now
  int32_t cost = 0;
  int32_t spare1 = 0;
  vx_vector<cDestPoint> points;
  int32_t selected = -1;
  int32_t spare2 = 0;
  int32_t routeTime = 0;    // seconds; 0 = not calculated
  int32_t routeLength = 0;  // metres; 0 = not calculated
  int32_t spare3 = 3000;

 private:
  int32_t action = 0;
  int32_t status = 0;

 public:
  int32_t trailing[3] = {0, 0, 0};
};

class CTaxiDriver {
 public:
  CTaxiDriver() = default;
  CTaxiDriver(const vxchar* t1, const vxchar* t7, const vxchar* t2, int i1, int i2, int i3, int i5, int i6, int i4);

  bool IsBusy() const { return (stateFlags & (1u << 20)) != 0; }
  bool IsOnOrder() const { return (stateFlags & (1u << 6)) != 0; }
  // Whether the last report is older than maxAge days (0: four minutes).
  bool IsOffLine(double maxAge) const;
  void SetExpiratTimeFromUTC(double utc);
  void ClearZone() {
    zoneName.clear();
    zoneIndex = -1;
  }

  bool fromData = false;
  VXString texts[9];
  int32_t given1 = 0;
  int32_t ints[5] = {0, 0, 0, 0, 0};
  int32_t given2 = 0, given3 = 0, given4 = 0, given5 = 0, given6 = 0;
  double expiry = 0;  // local day count
  double reals[2] = {0, 0};
  double lastReport = 0;  // UTC day count
  int32_t spare = 0;
  uint32_t stateFlags = 0;
  bool flag2 = true;
  VXString zoneName;
  int32_t zoneIndex = -1;
};

enum TARIF_TYPE : int32_t { kTarifDefault = 0, kTarifTaxi = 1, kTarifSoberDriver = 2 };

class cTaxiTarif {
 public:
  void SetTarif(int minimum, int included, int perKm) {
    minimumCost = minimum;
    includedKm = included;
    perKmPrice = perKm;
  }
  // The minimum up to the included distance; beyond it rounded up to the
  // next multiple of ten (an exact multiple rises by ten too).
  int GetRouteCostByDistMeter(double metres) const;

  TARIF_TYPE type = kTarifDefault;
  int32_t minimumCost = 300;
  int32_t includedKm = 5;
  int32_t perKmPrice = 32;
  VXString region;  // the map title the tariff applies to
};

// Local day count minus UTC day count, from the local zone.
double VxTaxiZoneDays();
