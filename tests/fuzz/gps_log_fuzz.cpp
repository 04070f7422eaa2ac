// libFuzzer target for the binary GPS log (".blog") reader: arbitrary bytes
// give their whole 56-byte records, each of which encodes back to its bytes.
// Build as for the other targets (see coord_decoder_fuzz.cpp), then:
//   build-fuzz/tests/fuzz/gps_log_fuzz -max_total_time=20
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "mapview/location/location_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vx_vector<VX_LOCATION_DATA> records;
  if (!VxParseGpsLog(data, size, records)) return 0;
  if (records.size() != size / VX_LOCATION_RECORD_SIZE) __builtin_trap();
  for (size_t i = 0; i < records.size(); ++i) {
    unsigned char again[VX_LOCATION_RECORD_SIZE];
    VxEncodeLocation(records[i], again);
    // The last four bytes are not used and are written as 0.
    if (std::memcmp(again, data + i * VX_LOCATION_RECORD_SIZE, 52) != 0) __builtin_trap();
  }
  return 0;
}
