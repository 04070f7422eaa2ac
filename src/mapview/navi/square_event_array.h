// The stamps of the dynamic-event squares as a request carries them
// (`VxArraySquareEvent`): the head u32 element size 12 and u32 count, then
// per square u32 stamp, i32 square key and u32 event kind, little-endian.
// Map view layer, beside the dynamic POI layers that keep such squares.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"

class VxArraySquareEvent {
 public:
  static constexpr uint32_t kRecordBytes = 12;

  VxArraySquareEvent() : bytes(8, 0) { bytes[0] = kRecordBytes; }
  void Append(uint32_t stamp, int32_t square, uint32_t kind) {
    Put(stamp);
    Put(uint32_t(square));
    Put(kind);
    const uint32_t count = Count() + 1;
    for (int i = 0; i < 4; ++i) bytes[4 + i] = uint8_t(count >> (8 * i));
  }
  uint32_t Count() const {
    return uint32_t(bytes[4]) | uint32_t(bytes[5]) << 8 | uint32_t(bytes[6]) << 16 | uint32_t(bytes[7]) << 24;
  }
  // The whole array, head included: the body of the request's parameter.
  const vx_vector<unsigned char>& Bytes() const { return bytes; }

 private:
  void Put(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(v >> (8 * i)));
  }

  vx_vector<unsigned char> bytes;
};
