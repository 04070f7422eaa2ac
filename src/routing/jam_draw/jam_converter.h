// CJamManConverter, what the route manager tells the jam manager and its
// jam drawer about a map: the route index with its live jam access and the
// traffic side, and which edges the current route uses. Routing layer,
// jams; implemented above (the route manager), called on the engine thread.
#pragma once

#include "routing/index/lane_bits.h"

class jRgNdxBase;
class CJamDataAccessIFace;

class CJamManConverter {
 public:
  // All empty when the map has no route graph.
  struct c_ndx_jam_data {
    jRgNdxBase* ndx = nullptr;
    CJamDataAccessIFace* jams = nullptr;
    bool leftTraffic = false;
  };

  virtual ~CJamManConverter() = default;
  virtual c_ndx_jam_data JmnGetNdxJamData(unsigned map) = 0;
  // One bit per edge of the map, set for the edges of the current route;
  // empty without a route.
  virtual void JmnFillRouteFlagVec(unsigned map, vx_bool_array& flags) = 0;
};
