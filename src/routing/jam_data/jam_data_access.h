// Per-lane jam speeds of one route index as the searches and the jam drawer
// read them (CJamDataAccessIFace) and as the route graph fills them
// (CJamDataFillingIFace), the adaptor over the route index cache's own
// speeds, the composite of ordered sources, and the closure tests. A speed
// byte holds km/h in bits 0-6 (127 none) and the jam flag in bit 7; reads
// give 255 for no value and 0 for a closed lane. Routing.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"

class jRgNdxBase;
class jRgNdxCache;

constexpr uint8_t kJamNoSpeed = 127;   // in the low 7 bits: nothing recorded
constexpr uint8_t kJamFlag = 0x80;
constexpr uint8_t kJamNoValue = 255;   // what a read gives for nothing

class CJamDataAccessIFace : public VxOwnNewDelete {
 public:
  class c_lane_speeds_sink {
   public:
    virtual ~c_lane_speeds_sink() = default;
    // targetLane 0 stands for the whole lane.
    virtual void sink(unsigned char speed, unsigned int targetLane) = 0;
    virtual unsigned count() const = 0;
  };

  virtual ~CJamDataAccessIFace() = default;
  virtual unsigned char GetLaneAnySpeed(unsigned lane) const = 0;
  // The mean of GetLaneSpeeds, truncated; 255 when nothing is reported.
  virtual unsigned char GetLaneAverageSpeed(unsigned lane) const;
  virtual void GetLaneSpeeds(unsigned lane, c_lane_speeds_sink& sink) const = 0;
  virtual bool IsValid() const = 0;
};

class CJamDataFillingIFace {
 public:
  virtual ~CJamDataFillingIFace() = default;
  // Bytes the store will need, reported to the road-graph cache.
  virtual unsigned AssesmentOfMemory(unsigned records) = 0;
  virtual bool Initialize(unsigned records) = 0;
  virtual bool InsertJamLane(unsigned lane, unsigned targetLane, unsigned char speed, bool jam, bool mark) = 0;
  virtual void Finalize(bool keep) = 0;
};

// The speeds the route index cache itself holds; the route graph gives the
// cache and the lane index.
class CJamDataNdxAccess : public CJamDataAccessIFace {
 public:
  unsigned char GetLaneAnySpeed(unsigned lane) const override;
  unsigned char GetLaneAverageSpeed(unsigned lane) const override { return GetLaneAnySpeed(lane); }
  // Always exactly one value, also 255.
  void GetLaneSpeeds(unsigned lane, c_lane_speeds_sink& sink) const override;
  bool IsValid() const override { return NdxCache() && RgNdx(); }
  virtual jRgNdxCache* NdxCache() const = 0;
  virtual jRgNdxBase* RgNdx() const = 0;
};

// Sources asked in order (alive jams, statistic jams, the index's speeds);
// a null or invalid source is skipped.
class CJamDataCompositeAccess : public CJamDataAccessIFace {
 public:
  unsigned char GetLaneAnySpeed(unsigned lane) const override;
  unsigned char GetLaneAverageSpeed(unsigned lane) const override;
  // From the first source after which the sink holds anything.
  void GetLaneSpeeds(unsigned lane, c_lane_speeds_sink& sink) const override;
  bool IsValid() const override;
  virtual unsigned JdcaCount() const = 0;
  virtual CJamDataAccessIFace* JdcaJamData(unsigned i) const = 0;
};

// Open in the index means not closed; a lane the index closes is closed
// unless the jams give it a speed of 1 to 127.
bool IsOneLaneClosed(jRgNdxBase& ndx, const CJamDataAccessIFace& jams, unsigned lane);
bool IsEdgeClosed(jRgNdxBase& ndx, const CJamDataAccessIFace& jams, int edge);
