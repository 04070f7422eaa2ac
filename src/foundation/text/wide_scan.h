// Formatted scanning of 16-bit text, with the engine's own size rules:
// no size or 'l' stores 32 bits, 'h' 16 bits; 's'/'c' store 16-bit text,
// 'S'/'C'/'h' bytes through the code page. Foundation layer.
#pragma once

#include "foundation/vx_types.h"

// Returns the number of fields stored, or -1 for a null input or format and
// when the input ran out before anything matched.
int vxswscanf(const vxchar* input, const vxchar* format, ...);
