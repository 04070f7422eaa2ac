// CRsInfoManager: builds the route information of one per-map route piece
// (a record per route edge with the other roads at its end, the manoeuvres,
// distances and times to the next manoeuvre and to the end, the edge index)
// and holds the last one made as a shared record. Guidance layer.
#pragma once

#include "foundation/memory/shared_ptr.h"
#include "guidance/route_info/route_edge_records.h"

class jRcOnMap;
class jRouterGraph;

class CRsInfoManager {
 public:
  // Builds and publishes the information of `piece` (`nextPiece` the piece
  // after it, or null). False, the held information kept, for a piece
  // without map info, route graph or edges.
  bool Make(const jRcOnMap& piece, const jRcOnMap* nextPiece);
  // Empty before the first piece was made.
  const vx_shared_ptr<CRsInfoData>& Data() const { return m_data; }

 private:
  bool MakeData(const jRcOnMap& piece, const jRcOnMap* nextPiece);

  vx_shared_ptr<CRsInfoData> m_data;
};
