#include "online/paging/adv_poi_statistic.h"

#include <cmath>
#include <iterator>

#include "foundation/time/local_clock.h"
#include "foundation/time/tick_clock.h"
#include "online/messaging/le_words.h"

cAdvPoiStatictic::cAdvPoiStatictic() : m_date(LocalNow()), m_slot(GetCurrentTimeIndex()) {}

double cAdvPoiStatictic::LocalNow() { return GetCurrentDoubleTimeUtc() + GetTimeZone() / 1440.0; }

void cAdvPoiStatictic::Start() { m_startTick = VXGetTickCount(); }

uint16_t cAdvPoiStatictic::GetCurrentTimeIndex() const {
  const double local = LocalNow();
  return uint16_t((local - std::floor(local)) * 24 * 60 / kSlotMinutes);
}

void cAdvPoiStatictic::Account(const VXString& name, uint32_t code, const TOpenCodeEvent& open, uint32_t now) {
  m_durations[name][TCodeEvent{code, open.state}] += now - open.start;
}

void cAdvPoiStatictic::AddEvent(const vxchar* name, VX_ADV_POI_EVENT, unsigned code, unsigned state) {
  if (state == 0) return;
  const VXString group(name ? name : u"");
  const uint32_t now = VXGetTickCount();
  auto& codes = m_open[group];
  auto it = codes.find(code);
  if (it == codes.end()) {
    codes[code] = TOpenCodeEvent{now, state};
    return;
  }
  if (it->second.state == state) return;
  Account(group, code, it->second, now);
  it->second = TOpenCodeEvent{now, state};
}

void cAdvPoiStatictic::ResetOpenEvents() {
  const uint32_t now = VXGetTickCount();
  for (auto& group : m_open)
    for (auto& code : group.second) {
      Account(group.first, code.first, code.second, now);
      code.second.start = now;
    }
}

bool cAdvPoiStatictic::StartGetDataForSend() {
  const uint16_t slot = GetCurrentTimeIndex();
  if (slot == m_slot) return false;
  m_sendingSlot = m_slot;
  m_slot = slot;
  m_next = 0;
  ResetOpenEvents();
  return true;
}

int cAdvPoiStatictic::GetNextDataForSend(unsigned short& slot, const vxchar** name, cMemStruct* payload) {
  if (m_sendingSlot == kNoSlot || m_next < 0 || size_t(m_next) >= m_durations.size()) {
    m_sendingSlot = kNoSlot;
    m_next = -1;
    m_date = LocalNow();
    ClearStatistic();
    return 0;
  }
  auto group = std::next(m_durations.begin(), m_next);
  m_sendingName = group->first;
  slot = m_sendingSlot;
  if (name) *name = m_sendingName.c_str();
  if (payload) {
    // Counts first: the codes, then each code's states.
    vx_map<uint32_t, uint32_t> states;
    for (const auto& d : group->second) ++states[d.first.code];
    payload->truncate(0);
    unsigned char* p = payload->add(4 + unsigned(states.size()) * 8 + unsigned(group->second.size()) * 8, nullptr, nullptr);
    if (p) {
      VxMsPutU32(p, uint32_t(states.size()));
      p += 4;
      auto d = group->second.begin();
      for (const auto& c : states) {
        VxMsPutU32(p, c.first);
        VxMsPutU32(p + 4, c.second);
        p += 8;
        for (uint32_t k = 0; k < c.second; ++k, ++d, p += 8) {
          VxMsPutU32(p, d->second);
          VxMsPutU32(p + 4, d->first.state);
        }
      }
    }
  }
  ++m_next;
  return 1;
}

cAdvPoiStatictic& GetAdvStat() {
  static cAdvPoiStatictic stat;
  return stat;
}
