// The route maker's state file "rmstate.bin": the identities of the maps
// loaded, the route's pieces and the last cuts, kept across a restart for
// a route over four maps or more (jRouMakerStateFile). Guidance layer.
#pragma once

#include <cstdint>

#include "foundation/storage/bin_stream.h"
#include "foundation/text/wide_string.h"
#include "guidance/route_maker/route_maker_points.h"
#include "routing/chart/ndx_identity.h"
#include "routing/route/route_on_map.h"

class jRouMapCatalog;

class jRouMakerStateFile {
 public:
  static constexpr uint32_t kKind = 'R' | 'O' << 8 | 'M' << 16 | uint32_t('A') << 24;
  static constexpr uint16_t kVersion = 6;
  static constexpr unsigned kIdentitySize = 12;
  static constexpr unsigned kPointSize = 48;
  static constexpr unsigned kCutSize = 120;
  // A route over fewer maps is quick to make again.
  static constexpr unsigned kMapsWorthKeeping = 4;

  static bool WorthKeeping(const jRcSegmentCont& route);
  // The whole file: header, identities, route, cuts.
  static bool Write(VxIo::CBinStream& s, const vx_vector<jRgNdxIdentityData>& maps, const jRcSegmentCont& route,
                    const vx_vector<jRouMakerCut>& cuts);
  // Takes a state only for the catalog's current maps (an extra word of 0
  // matching any) with one piece per cut, the pieces tied to the catalog;
  // otherwise false with route and cuts empty.
  static bool Read(VxIo::CBinStream& s, jRouMapCatalog& catalog, jRcSegmentCont& route,
                   vx_vector<jRouMakerCut>& cuts);
  // Through the durable replace: on false the old file is as it was.
  static bool Save(const vxchar* path, jRouMapCatalog& catalog, const jRcSegmentCont& route,
                   const vx_vector<jRouMakerCut>& cuts);
  // A missing file, an unfinished save or a refused state: false, both empty.
  static bool Load(const vxchar* path, jRouMapCatalog& catalog, jRcSegmentCont& route,
                   vx_vector<jRouMakerCut>& cuts);
  // Where a save in progress writes.
  static vx_wstring TempPath(const vxchar* path);
};
