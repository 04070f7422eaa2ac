// What the dynamic-POI layers share of their geometry: the "already seen"
// distance of the user's own objects, the squared distance of a search, the
// growing of a bounds frame, the type mask of a frame search and the screen
// point an object is drawn at, and the marker element both drawing layers
// share. Map view layer.
#pragma once

#include <cstdint>

#include <cmath>

#include "device/record/dev_record.h"
#include "device/scene3d/view_settings.h"
#include "foundation/geometry/geo_frame.h"
#include "foundation/geometry/geo_point.h"
#include "foundation/geometry/mask_map.h"
#include "foundation/memory/memory_manager.h"
#include "projection/map_projection.h"

namespace vxdyn {

// About 30 m: an object the user reported is taken as seen once the server
// has one of its type this near.
constexpr double kNewPoiEps = 0.00026949466974160257;
// Square block units: 2^24 per 180 degrees.
constexpr double kDegreesPerBlockUnit = 180.0 / 16777216.0;
constexpr double kUnixEpochDay = 25569.0;

// Square metres from the search centre.
inline double Dist2(double lat, double lon, double cLat, double cLon, double cosine) {
  const double dy = (lat - cLat) * kMetresPerDegree;
  const double dx = (lon - cLon) * kMetresPerDegree * cosine;
  return dy * dy + dx * dx;
}

// The first point sets both corners.
inline void Widen(cGeoFrame& frame, bool first, double lat, double lon) {
  if (first) {
    frame = cGeoFrame(lat, lon, lat, lon);
  } else {
    frame.add(GEO_POINT{lat, lon});
  }
}

// The frame becomes other when it is not valid, else takes in its corners.
inline void Join(cGeoFrame& frame, const cGeoFrame& other) {
  if (!frame.is_valid()) {
    frame = other;
    return;
  }
  frame.add(GEO_POINT{other.top, other.left});
  frame.add(GEO_POINT{other.bottom, other.right});
}

// Type 0 and types past the mask's bits are never found by frame.
inline bool TypeTaken(unsigned typeMask, uint32_t t) { return t >= 1 && t <= 32 && (typeMask >> (t - 1) & 1); }

// Geographic units of the view's visible frame: 2^32 per 360 degrees.
constexpr double kGeoUnitsPerDegree = 4294967296.0 / 360.0;

inline cFrame FrameOf(const tagRECT& r) { return cFrame(r.left, r.top, r.right, r.bottom); }
inline bool Night(const VX_VIEW_SETTINGS* s) { return s->paletteType == VX_PALETTE_NIGHT; }

// Strictly inside the visible frame, in whole geographic units.
inline bool InVisibleFrame(const VX_VIEW_SETTINGS* s, double lat, double lon) {
  const double x = std::trunc(lon * kGeoUnitsPerDegree), y = std::trunc(lat * kGeoUnitsPerDegree);
  const cFrame& f = s->drawnMapFrame;
  return double(f.x1) < x && x < double(f.x2) && double(f.y1) < y && y < double(f.y2);
}

// The screen point of an object, or false when it is not shown.
inline bool ScreenPoint(VxProjection* projection, const VX_VIEW_SETTINGS* s, double lat, double lon, tagPOINT* out) {
  if (!InVisibleFrame(s, lat, lon) || !projection->GeoToPlane(lat, lon, out)) return false;
  if (!s->tilted) return true;
  const VxProjection::VxLean* lean = projection->GetLean();
  if (double(s->planeFrame.y2) - double(out->y) > double(s->poiHorizon.limit)) return false;
  if (lean->GetStateInViewField(out) != 0) return false;
  const tagPOINT plane = *out;
  return lean->PlaneToScreen(&plane, out) != 0;
}

// A marker element at `at`, drawn unless the overlap mask hides it; the
// drawn box joins `kept` for the mask. True when drawn.
inline bool DrawMarkerElem(VxDevRecord* device, const void* record, const tagPOINT& at, bool overlap,
                           cMaskMap& mask, bool night, uint32_t nightColour, vx_vector<cFrame>& kept) {
  VX_MARKER_DRAW_PARAMS m = *static_cast<const VX_MARKER_DRAW_PARAMS*>(record);
  device->FillSymbolParam(&at, &m);
  cFrame box = FrameOf(m.bounds);
  if (overlap && mask.isMasked(&box)) return false;
  m.textColour = night ? nightColour : m.colorFor;
  device->DrawSymbol(&m);
  kept.push_back(box);
  return true;
}

}  // namespace vxdyn
