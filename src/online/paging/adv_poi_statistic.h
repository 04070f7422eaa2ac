// The advertising-POI statistics: how long each advertising code of each
// advertiser's group stayed in each shown state, in milliseconds, summed
// per 30-minute slot of the local day and handed out group by group once a
// slot has ended. cAdvPoiStatictic, GetAdvStat. Online services.
#pragma once

#include <cstdint>

#include "foundation/containers/record_array.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_string.h"

// What the layer reports with each state; the statistics do not use it.
enum VX_ADV_POI_EVENT : uint32_t {};

struct TCodeEvent {
  uint32_t code = 0;
  uint32_t state = 0;
  bool operator<(const TCodeEvent& o) const { return code != o.code ? code < o.code : state < o.state; }
};

struct TOpenCodeEvent {
  uint32_t start = 0;  // tick when the state began or was last accounted
  uint32_t state = 0;
};

class cAdvPoiStatictic {
 public:
  static constexpr uint16_t kNoSlot = 65535;
  static constexpr uint32_t kSlotMinutes = 30;

  cAdvPoiStatictic();
  void Start();
  // A state of 0 is no state.
  void AddEvent(const vxchar* name, VX_ADV_POI_EVENT kind, unsigned code, unsigned state);
  // Closes the running durations into the current statistics; states stay.
  void ResetOpenEvents();
  // True when the slot has changed since the last call: a sending pass of
  // the finished slot begins.
  bool StartGetDataForSend();
  // The next group of the pass and its payload; 0 ends the pass and clears
  // the durations. The name lives until the next call.
  int GetNextDataForSend(unsigned short& slot, const vxchar** name, cMemStruct* payload);
  void ClearStatistic() { m_durations.clear(); }
  uint16_t GetCurrentTimeIndex() const;
  double GetCurrentDate() const { return m_date; }
  void SetDescrTime(unsigned) {}

 private:
  void Account(const VXString& name, uint32_t code, const TOpenCodeEvent& open, uint32_t now);
  static double LocalNow();

  uint32_t m_startTick = 0;
  double m_date;
  uint16_t m_sendingSlot = kNoSlot;
  int m_next = -1;
  uint16_t m_slot;
  VXString m_sendingName;
  vx_map<VXString, vx_map<uint32_t, TOpenCodeEvent>> m_open;
  vx_map<VXString, vx_map<TCodeEvent, uint32_t>> m_durations;
};

cAdvPoiStatictic& GetAdvStat();
