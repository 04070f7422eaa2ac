// VxTaxiUserCommand (one per process through GetTaxiUserCommand()): the
// "taxi..." commands the controller does not know itself, which fill the
// order manager's current order from the car position and the search
// dialogs, open the taxi screens and send the order through the paging
// client; and the taxi items of the settings page. Online services.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "foundation/storage/settings_list.h"
#include "foundation/text/wide_string.h"
#include "online/taxi/taxi_order.h"

class VXAddrSearchData;
class VXPOISearchData;

class VxTaxiUserCommand {
 public:
  virtual ~VxTaxiUserCommand() = default;

  virtual void OnTaxiUser(void* parent);
  virtual void OnClearTaxiOrder();
  virtual void OnAddAddressTaxiOrder(void* parent, bool from);
  virtual void OnAddGPSposTaxiOrder(void* parent, bool from);
  virtual void OnAddDeleteDpFromTaxiOrder(void* parent);
  virtual void OnTimeStamp(void* parent);
  virtual void OnTelephoneNumber(void*, VXString*) {}
  // The search handlers: a null side means the from flag decides.
  virtual void OnAddress(void* parent, bool* from);
  virtual void OnPoi(void* parent, bool* from);
  virtual void OnCoordsSearch(void* parent, bool* from);
  virtual void OnLast10(void* parent, bool* from);
  virtual void OnHighLight(void*, bool*) {}

  bool InitSettings(VXSetingsList& list, bool defaults);
  // Keys compared ignoring case; false for an item that is not the taxi's.
  bool ProcessSetting(VXSetting& item);
  void UpdateOther(VXSetting& item);
  void UpdateSettings(VXSetListVec& list);
  // False for a command that is not the taxi's.
  bool ProcessCommand(void* parent, const vxchar* command, VXString* out);
  // "taxi_user_timestamp" for the menu pages: the pick-up time's text.
  void UpdateTimeStamp();

  bool GetFrom() const { return m_from; }

 private:
  // Adds a found point unless its degrees are off the globe.
  void AddPoint(double lat, double lon, const VXString& name, const bool* from);
  bool SideCommand(void* parent, const VXString& command);

  bool m_from = false;
};

VxTaxiUserCommand* GetTaxiUserCommand();

// The POI search state around the place an address search found; false
// when either state is missing or the address search found nothing.
bool TaxiCopyAddrData2POIData(VXPOISearchData* poi, VXAddrSearchData* addr);

// The order's points as the order message carries them: the u8 count, then
// per point s32 latitude and longitude (degrees x 2^24 / 180), the u32
// length of the name and its UTF-16 units; little-endian. The size word of
// the wrapped block comes first on the wire. False when memory fails.
bool VxTaxiPackPoints(const vx_vector<cDestPoint>& points, vx_vector<unsigned char>& out);

// Puts the taxi commands and settings into the controller's run table.
void VxRegisterTaxiCommands();
