// CCellObject: a handle to one object of a loaded data cell, valid while the
// enumerator that handed it out keeps the same cell. Map data.
#pragma once

#include <cstdint>

#include "mapdata/cells/data_cell.h"

struct CCellObject {
  uint32_t m_object = 0;
  VxDataCell* m_cell = nullptr;       // not owned
  cMemStruct* m_attrs = nullptr;      // VX_ATTRIBUTE records, the enumerator's
  uint32_t m_path = 0xFFFFFFFF;       // of the running edge enumeration

  // 1 for a point, line or area object; null outputs are allowed.
  int GetMetricInfo(VX_OBJECT_LOCATION* location, uint32_t* paths, tagPOINT* point, cFrame** frame);
  int StartEdgesEnumInPath(uint32_t path, cFrame* frame, uint32_t* state);
  int GetNextEdge(uint32_t* state, uint32_t* edge, uint32_t* flags, cFrame* frame, uint32_t* count,
                  tagPOINT** points, short** heights);
  int GetAttributes(uint16_t* code, uint16_t* count, VX_ATTRIBUTE** attrs);
};
