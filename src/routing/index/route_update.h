// Route-index updates: the ".upd" files that change a map's road graph
// without a new map (speeds, directions, turns, markers, way types and
// closures), their header, their loader that applies them to the route
// index cache and the lane graph, the file name beside the map or in the
// jams folder, and the saver of the differences between two states. Routing.
#pragma once

#include <cstdint>

#include "foundation/storage/bin_stream.h"
#include "routing/chart/ndx_identity.h"
#include "routing/index/ndx_base.h"
#include "routing/index/ndx_cache.h"

struct VxRouteUpdateInfo {
  uint32_t version = 0;
  uint32_t stamp = 0;       // from version 4
  uint16_t mapVersion = 0;  // 0: any map version
  double date = 0;          // days since 1899-12-30 in UTC; 0: none
};

// The longest update path, in characters.
constexpr unsigned kRouteUpdatePathChars = 256;

// A first word of 1 to 3 is the version itself; from 4 on the file starts
// with "CUPD" and its version. A date is read as local time and kept in UTC.
// False on another first word, version 0 or a stream that failed.
bool VxLoadRouteUpdateHeader(VxIo::CBinStream& s, VxRouteUpdateInfo& info);

// Reads the header (or takes info as given), refuses another map version,
// reads every section (each count checked against the bytes left), then
// applies them: each from its last entry to its first, the turns in file
// order. Edges 0 and past the cache's count are ignored. True once applied;
// nothing is changed when any part fails to read.
bool VxLoadRouteUpdate(VxIo::CBinStream& s, const jRgNdxIdentityData& identity, bool readHeader,
                       jRgNdxCache& cache, jRgNdxBase& index, VxRouteUpdateInfo& info);

// The turn from signed edge a into edge b, either direction of b: the
// turns of a's lane, then those of -a's lane, no U-turn. True with the
// index's turn cursor on it.
bool VxRouteUpdateFindTurn(jRgNdxBase& index, int a, int b);

// The map's folder (besideMap) or the jams folder, the map's file name cut
// after its last "." (a "." added when it has none), kind and ".upd":
// town.vxmap and "prod" give town.prod.upd. False (out empty) without a
// folder or a file name, or when the path would pass 256 characters; out
// holds kRouteUpdatePathChars + 1 units.
bool VxRouteUpdateFilePath(bool besideMap, const vxchar* mapPath, const vxchar* kind, vxchar* out);

// Closes what the stream holds and opens the update file of that kind in
// it, "rb" for reading or "wb" for writing; false when it cannot.
bool VxRouteUpdateOpenFileBinStream(bool besideMap, const vxchar* mapPath, const vxchar* kind,
                                    VxIo::CBinStreamFile& s, VxIo::EReadWrite mode);

// A version-3 update of what differs from the base to the new state: the
// speeds of each direction (edges n-1 down to 1), the turns whose forbidden
// flag changed (the allowed ones first), way codes, today's date, markers,
// way types and closures. Both indexes must have the same lanes and turns.
bool VxSaveRouteUpdateHeader(VxIo::CBinStream& s, const jRgNdxIdentityData& identity, jRgNdxBase& newIndex,
                             jRgNdxBase& baseIndex, const jRgNdxCache& newCache, const jRgNdxCache& baseCache);
