// CCellObject: each operation forwards to the cell's own query.
#include "mapdata/enumerators/cell_object.h"

int CCellObject::GetMetricInfo(VX_OBJECT_LOCATION* location, uint32_t* paths, tagPOINT* point, cFrame** frame) {
  if (!m_cell) return 0;
  int has3d = 0;
  // The kind is written out even when the result is 0, and the height flag is dropped here.
  const VX_OBJECT_LOCATION kind = m_cell->GetObjMetricInfo(m_object, paths, point, frame, &has3d);
  if (location) *location = kind;
  return kind == VX_LOCATION_POINT || kind == VX_LOCATION_LINE || kind == VX_LOCATION_AREA;
}

int CCellObject::StartEdgesEnumInPath(uint32_t path, cFrame* frame, uint32_t* state) {
  if (!m_cell || !m_cell->StartEdgesEnumeration(m_object, path, frame, state)) return 0;
  // GetNextEdge takes its path from here, so a successful start must come before it; a failed
  // start keeps the earlier path.
  m_path = path;
  return 1;
}

int CCellObject::GetNextEdge(uint32_t* state, uint32_t* edge, uint32_t* flags, cFrame* frame, uint32_t* count,
                             tagPOINT** points, short** heights) {
  if (!m_cell || !m_cell->GetNextEdge(m_object, m_path, state, edge, flags, frame, count, points)) return 0;
  // The heights are looked up by the edge number just returned, so edge must not be null when
  // heights are wanted.
  if (heights) *heights = const_cast<short*>(m_cell->GetZCoords(*edge));
  return 1;
}

int CCellObject::GetAttributes(uint16_t* code, uint16_t* count, VX_ATTRIBUTE** attrs) {
  if (!m_cell || !m_cell->GetAttributes(m_object, code, count, m_attrs)) return 0;
  // Without an attribute buffer the code and count still come back, but the records are null.
  if (attrs) *attrs = m_attrs ? reinterpret_cast<VX_ATTRIBUTE*>(m_attrs->getAll(nullptr)) : nullptr;
  return 1;
}
