// The 64-bit data cookies that name detected objects across position fixes:
// a checksum of the object's bytes, the minute of the day and the kind
// (parsed back by VXDetectors_ParseDataCookie beside the warning layer).
// Guidance layer.
#pragma once

#include <cstdint>

#include "mapview/layers/objects/detector_records.h"

// The checksum of the cookie's low word: the reflected polynomial 0xEDB88321
// (one bit off CRC-32's, kept because stored cookies carry it) run bit by bit
// from the least significant bit, register from 0, no final inversion.
uint32_t VXDetectors_CookieChecksum(const unsigned char* bytes, unsigned length);

// Bits 0-31 the checksum of the bytes (0 for none), 32-47 the minute of the
// day of dateTime (days with the time as fraction; 0 when not finite),
// 48-63 the kind.
uint64_t VXDetectors_MakeDataCookie(unsigned kind, const unsigned char* bytes, unsigned length, double dateTime);
