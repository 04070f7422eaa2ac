// The standard CRC-32 (the checksum of zlib, PNG and Ethernet) over a byte
// buffer. Not to be confused with the record-array checksum register, which
// uses no inversion. Foundation layer; reentrant.
#pragma once

#include "foundation/vx_types.h"

// Reflected polynomial 0xEDB88320, initial value 0xFFFFFFFF, final inversion;
// 0 for an empty buffer.
vxulong PTQ2_Crc32(const void* data, vxulong n);
