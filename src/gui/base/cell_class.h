// CLayoutCellClass: a named style class of layout cells and windows, and the
// program's class map by lower-case name. So far it holds what the widget box
// model reads (border width, padding, margins) and the colours and corner
// size the scroll lists draw their edges with. GUI layer.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_string.h"

class CLayoutCellClass {
 public:
  // The class of that name (any case), or null.
  static const CLayoutCellClass* GetCellClass(const vxchar* name);
  static void SetCellClass(const vxchar* name, const CLayoutCellClass& cls);
  static void ClearClassMap();

  int32_t border = 0;
  int32_t padding[4] = {0, 0, 0, 0};  // left, top, right, bottom
  int32_t margins[4] = {0, 0, 0, 0};
  // 0x00BBGGRR.
  uint32_t bgcolor = 0xFFFFFF;
  uint32_t bordercolor = 0;
  int32_t roundrad = 0;
};
