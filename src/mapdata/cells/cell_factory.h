// The data-cell object a map's format version asks for (map property 1):
// 1 selects the block cell, any other value the classic cell. Map data.
#pragma once

#include <cstdint>

class VxDataCell;

// A new, empty cell object, or null when that kind cannot be made.
VxDataCell* VxCreateDataCell(uint32_t formatVersion);
