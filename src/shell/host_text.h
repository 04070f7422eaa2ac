// Text at the host boundary: host strings narrowed to the engine's 8-bit
// commands and parameters, and 8-bit commands turned into the modified
// UTF-8 that the host's string constructor requires. Shell layer.
#pragma once

#include <cstddef>
#include <string>

#include "foundation/vx_types.h"

// The low byte of each unit, at most 259 units, into a zero-filled 260-byte buffer.
void VxNarrowUnits(const vxchar* units, size_t count, char out[260]);
// Each byte through the single-byte code page, then encoded as modified
// UTF-8 (no raw bytes above 0x7F, no embedded zero byte).
std::string VxToModifiedUtf8(const char* text);
