// Conversion between 16-bit program text and 8-bit text: UTF-8 (code page
// 65001) done here unit by unit, every other code page through the program's
// single-byte mapping. Foundation layer; any thread may call it.
#pragma once

#include <cstdint>

#include "foundation/vx_types.h"

const unsigned VX_CP_DEFAULT = 0;
const unsigned VX_CP_UTF8 = 65001;

// srcLength < 0 converts up to the terminator; flags have no effect. The
// output is always terminated (when dstSize > 0). Result: the bytes (units)
// written without the terminator, -1 when the destination is too small (the
// output then holds the units that fitted), -2 for malformed UTF-8.
int Wide2Char(unsigned codePage, uint32_t flags, const vxchar* src, int srcLength, char* dst,
              int dstSize);
int Char2Wide(unsigned codePage, uint32_t flags, const char* src, int srcLength, vxchar* dst,
              int dstSize);
int wide2str(unsigned codePage, const vxchar* src, int srcLength, char* dst, int dstSize);
int str2wide(unsigned codePage, const char* src, int srcLength, vxchar* dst, int dstSize);

// The whole zero-terminated text with the single-byte mapping, bounded by
// size (terminator included); results as above.
int Wide2Char(const vxchar* src, char* dst, int size);
int Char2Wide(const char* src, vxchar* dst, int size);
