// CRouPrompter: when the next manoeuvre of the route is announced and the
// spoken prompt made of short waves (distance, manoeuvre, ordinal,
// landmarks, the manoeuvre after it, the kilometres still to go). It knows
// no positions: the messager hands it the manoeuvre's edge and, on each
// position, the distance, speed and tick. Guidance layer; engine thread.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "foundation/storage/units.h"
#include "foundation/time/tick_delay.h"
#include "foundation/vx_types.h"
#include "guidance/route_info/route_edge_records.h"
#include "guidance/route_maker/route_maker_points.h"

class VxPlayWave;

class CRouPrompter : public VxOwnNewDelete {
 public:
  static constexpr uint32_t kAll = 0xFFFFFFFF;
  static constexpr unsigned kWaveUnits = 16;
  static constexpr uint32_t kPromptGapMs = 4000;
  static constexpr uint32_t kLongDelayMs = 4000;

  explicit CRouPrompter(VxPlayWave* player = nullptr);
  ~CRouPrompter();
  CRouPrompter(const CRouPrompter&) = delete;
  CRouPrompter& operator=(const CRouPrompter&) = delete;

  void SetWavePlayer(VxPlayWave* player) { m_player = player; }
  // Lead time of the final prompt; 10 s at most.
  void SetWarnSec(unsigned seconds) { m_warnSec = seconds >= 10 ? 10 : seconds; }
  void SetWarnDist(bool at150, bool longFirst, bool longAgain);
  void SetFinishType(ERouBoundType::EPointType type) { m_finishType = type; }
  void SetLeftTraffic(bool left) { m_leftTraffic = left; }
  // The edge carrying the next manoeuvre and, when it follows closely, the
  // one carrying the manoeuvre after it; null silences the prompter.
  void SetCurEdge(const CRsEdgeInfo* current, const CRsEdgeInfo* next, vx_unit::c_dist distance);
  // One position: metres to the manoeuvre, km/h, tick.
  void SetDistance(vx_unit::c_dist distance, vx_unit::c_speed speed, uint32_t tick);

  // The announcement stage of the current manoeuvre: 4 far, 3 middle, 2
  // near, 1 final, 0 done.
  uint32_t Stage() const { return m_stage; }

 private:
  const char* todo_wave(const CRsEdgeTurn& t) const;
  const char* number_wave(const CRsEdgeTurn& t) const;
  static const char* circle_wave(const CRsEdgeTurn& t);
  static const char* after_wave(unsigned marker);
  static const char* before_wave(unsigned marker);
  static const char* where_from_wave(unsigned marker);
  static const char* where_to_wave(const CRsEdgeTurn& t);
  static const char* double_turn_wave(const CRsEdgeInfo& first, const CRsEdgeInfo& second);
  static const char* next_dist_wave(double metres);
  void set_check_dist(double d);
  uint32_t find_long_dist_index(uint32_t km) const;
  void check_long_dist(double d);
  void say_remain_km(uint32_t km);
  bool say_turn_prompt(const CRsEdgeInfo* edge, const CRsEdgeInfo* other, bool then);
  void say_landmarks(const CRsEdgeTurn& t);
  void say_prompt();
  void play_wave(const char* name, bool queued);
  void setDistWave(const char* name);

  const CRsEdgeInfo* m_cur = nullptr;
  const CRsEdgeInfo* m_next = nullptr;
  uint32_t m_key[2] = {0, 0};
  uint32_t m_longIndex = 0;
  uint32_t m_stage = 0;
  vx_unit::c_dist m_nearest;
  vx_unit::c_dist m_check;
  char m_distWave[kWaveUnits] = {};
  ERouBoundType::EPointType m_finishType = ERouBoundType::kRouteEnd;
  bool m_leftTraffic = false;
  uint32_t m_warnSec = 3;
  VxPlayWave* m_player;
  CTickDelayLocal m_gap{kPromptGapMs, 0, true};
  uint32_t m_minLongIndex = 2;
  vx_vector<uint32_t> m_table;
  CTickDelayLocal m_longTimer{kLongDelayMs, 0, false};
  bool m_warn150 = true;
  bool m_longFirst = true;
  bool m_longAgain = true;
};
