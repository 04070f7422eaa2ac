// jRgJamData, the dense jam store of one route index: a speed byte for
// every lane and one for every turn record, in one zero-filled block, with
// optional marks of the lanes that received jam data (the route graph keeps
// them for alive jams). Routing.
#pragma once

#include <cstdint>

#include "routing/index/lane_bits.h"
#include "routing/jam_data/jam_data_access.h"

class jRgJamData : public CJamDataAccessIFace, public CJamDataFillingIFace {
 public:
  jRgJamData(jRgNdxBase* ndx, bool mark) : m_ndx(ndx), m_mark(mark) {}
  ~jRgJamData() override { Release(); }
  jRgJamData(const jRgJamData&) = delete;
  jRgJamData& operator=(const jRgJamData&) = delete;

  unsigned char GetLaneAnySpeed(unsigned lane) const override { return GetLaneSpeed(lane, kJamNoValue); }
  // The turn values with the jam flag, then the lane's own flagged value
  // unless exactly one turn value was reported; nothing for an unmarked
  // lane while marks are kept.
  void GetLaneSpeeds(unsigned lane, c_lane_speeds_sink& sink) const override;
  bool IsValid() const override { return m_lanes && m_laneBytes && m_links && m_turnBytes; }

  unsigned AssesmentOfMemory(unsigned records) override;
  // Sized for the index: 2 × its edge count lanes, its turn count links.
  bool Initialize(unsigned records) override;
  void Finalize(bool keep) override;
  bool InsertJamLane(unsigned lane, unsigned targetLane, unsigned char speed, bool jam, bool mark) override;

  // The whole lane: its byte takes the speed (the jam flag is set by a jam
  // and never cleared here) and every turn byte out of it the speed unflagged.
  bool InsertJamLane(unsigned lane, unsigned char speed, bool jam, bool mark);
  bool InsertJamEdge(int edge, int targetEdge, unsigned char speed, bool jam, bool mark);
  bool InsertJamEdge(int edge, unsigned char speed, bool jam, bool mark) {
    return InsertJamEdge(edge, 0, speed, jam, mark);
  }
  // One turn record's byte as a refresh of every lane and turn carries it.
  bool SetTurnByte(unsigned turn, uint8_t byte);
  unsigned char GetLaneSpeed(unsigned lane, unsigned char dflt) const;
  unsigned char GetEdgeSpeed(int edge) const;

  // A copy of another store's bytes; refused when this one already has
  // other counts.
  bool Initialize(const jRgJamData& other);
  // Every lane's background value from the cache's speeds.
  bool FillByCache(jRgNdxCache& cache);
  // Keeps the data for an index of the same counts; else drops it and the index.
  void SetNdxBase(jRgNdxBase* ndx);
  void Release();
  void UnlockMemory();
  // The block is kept (with its bytes) only when both counts match;
  // otherwise a new zero-filled one is made.
  bool allocate(unsigned lanes, unsigned links);

  unsigned lanes() const { return m_lanes; }
  unsigned links() const { return m_links; }
  const uint8_t* laneBytes() const { return m_laneBytes; }
  const uint8_t* turnBytes() const { return m_turnBytes; }
  jRgNdxBase* ndx() const { return m_ndx; }

 private:
  void markLane(unsigned lane);

  uint32_t m_lanes = 0;
  uint32_t m_links = 0;
  uint8_t* m_laneBytes = nullptr;
  uint8_t* m_turnBytes = nullptr;
  vx_bool_array m_marks;
  uint8_t* m_block = nullptr;
  jRgNdxBase* m_ndx;
  bool m_mark;
};
