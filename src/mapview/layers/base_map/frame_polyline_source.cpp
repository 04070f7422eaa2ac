/*
 * Hands the line drawer the geometry of the enumeration's current line object by forwarding each
 * request to one of the enumeration's polyline reads. Nothing is copied or freed here: the
 * pointers returned are the ones the enumeration gave.
 */
#include "mapview/layers/base_map/frame_polyline_source.h"

#include "mapdata/frame/frame_enum.h"

// The tilted view reads the projected polyline, the flat one the plane's.
int VxFramePolylineSource::GetScreenPolyline(uint32_t* points, uint32_t* parts, const tagPOINT** xy,
                                             const uint32_t** sizes) {
  if (!m_enum) return 0;
  tagPOINT* out = nullptr;
  vxulong* counts = nullptr;
  // The tilted read also gives heights and scales; this form has no place for them, so they are
  // dropped.
  int* heights = nullptr;
  DBL_SIZE* scales = nullptr;
  const int ok = m_enum->Tilted()
                     ? m_enum->GetPolyPolyline3D(points, parts, &out, &counts, false, true, &heights, &scales)
                     : m_enum->GetPolyPolyline2D(points, parts, &out, &counts, true, nullptr);
  *xy = out;
  *sizes = counts;
  // The outputs are assigned even when the read returns 0, so a caller tests the result before
  // using them.
  return ok;
}

int VxFramePolylineSource::GetRealPolyline(uint32_t* points, uint32_t* parts, const FLT_POINT** xy,
                                           const uint32_t** sizes) {
  // Without an enumeration the outputs keep whatever the caller had in them.
  if (!m_enum) return 0;
  FLT_POINT* out = nullptr;
  vxulong* counts = nullptr;
  const int ok = m_enum->GetPolyPolyline2DFlt(points, parts, &out, &counts, nullptr);
  *xy = out;
  *sizes = counts;
  return ok;
}

bool VxFramePolylineSource::HasLevels() { return m_enum && m_enum->ObjHasHeights(); }

int VxFramePolylineSource::GetLevelPolyline(uint32_t* points, uint32_t* parts, const tagPOINT** xy,
                                            const uint32_t** sizes, const int** levels) {
  if (!m_enum) return 0;
  tagPOINT* out = nullptr;
  vxulong* counts = nullptr;
  int* heights = nullptr;
  const int ok = m_enum->GetPolyPolyline2D(points, parts, &out, &counts, false, &heights);
  *xy = out;
  *sizes = counts;
  *levels = heights;
  return ok;
}
