// The taxi order manager `cTaxiUserOrderMan` (one per process through
// `GetTaxiUserMan()`): the current order and its points, the user's
// defaults and options, the tariffs the server sent, the taxi route made
// with the route maker and its price, and the texts the dialogs show.
// Online services.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_string.h"
#include "online/taxi/taxi_order.h"

class cTaxiUserOrderMan {
 public:
  enum Option : uint32_t { kSober = 1, kAnimal = 2, kWoman = 4, kChild = 8, kInvalid = 16 };

  cTaxiUserOrderMan();

  CTaxiOrder* GetCurrentOrder() { return &order; }
  const VXString& GetDefTelephone() const { return defTelephone; }
  const VXString& GetDefName() const { return defName; }
  void SetDefTelephone(const vxchar* text) { defTelephone = text ? text : u""; }
  void SetDefName(const vxchar* text) { defName = text ? text : u""; }
  const VXString& GetComment() const { return order.comment; }
  void SetComment(const vxchar* text) { order.comment = text ? text : u""; }
  double GetTimeStamp() const { return order.timeStamp; }
  void SetTimeStamp(double stamp) { order.timeStamp = stamp; }

  bool GetSoberDriver() const { return service == kTarifSoberDriver; }
  void SetSoberDriver(bool on);
  void SetAnimal(bool on) { SetOption(kAnimal, on); }
  void SetWomanDriver(bool on) { SetOption(kWoman, on); }
  void SetChild(bool on) { SetOption(kChild, on); }
  void SetInavlid(bool on) { SetOption(kInvalid, on); }
  bool IsAnimal() const { return options & kAnimal; }
  bool IsWomanDriver() const { return options & kWoman; }
  bool IsChild() const { return options & kChild; }
  bool IsInvalid() const { return options & kInvalid; }
  bool IsEdvance() const { return options != 0; }
  void ResetAdvance() { options = 0; }

  void ClearCurrOrder();
  VXString GetDepartAddress() const;
  VXString GetDestinAddress() const;
  // A departure (from) replaces the first point; a destination the last,
  // after a placeholder start when the order had none. The route is dropped.
  void AddDestPoint(double lat, double lon, const vxchar* name, bool from);
  void DeleteDestPoint(int index);

  // A new tariff of type 1 or 2, or new figures for the one of that type
  // and region (case-blind); incomplete tariffs are ignored.
  void AddTarif(int type, int minimum, int included, int perKm, const vxchar* name);
  const vx_vector<cTaxiTarif>& GetTarifs() const { return tarifs; }
  // True at most once in 12 hours (local time).
  bool IsCanTaxiTarifUpdate();

  // The title of the first open map covering the point, or null.
  const vxchar* GetMapName(double lat, double lon) const;
  // The price by the service's tariff for the region (null: any region),
  // else by the built-in default with *noTariff set.
  int GetRouteCost(int metres, const vxchar* mapName, bool* noTariff) const;
  // Routes the order (shortest, no jams) unless a route is known and not
  // forced, then prices it. False when the order lacks valid points.
  bool CalRoute(bool* noTariff, bool force);

  void FormatRouteTime(int seconds, VXString& out) const;
  void FormatRouteLength(int metres, VXString& out) const;
  void FormatCost(int cost, bool noTariff, VXString& out) const;

 private:
  void SetOption(uint32_t bit, bool on) { options = on ? (options | bit) : (options & ~bit); }
  void DropRoute();
  // Length and time of the order's route from the route maker; false
  // when no map catalog is there.
  bool MakeRoute(double& length, double& time) const;

  CTaxiOrder order;
  VXString defTelephone, defName;
  uint32_t options = 0;
  double lastTarifRequest = 0;
  vx_vector<cTaxiTarif> tarifs;
  int32_t service = kTarifTaxi;
};

cTaxiUserOrderMan* GetTaxiUserMan();
