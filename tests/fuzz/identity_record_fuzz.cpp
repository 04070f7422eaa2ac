// libFuzzer target: the identity record read from outside bytes. The input
// is a seed and a plain body, scrambled here so that mutations reach the
// fields rather than the keystream. A record that loads must save again and load back to the same flags; no field may
// hold more than its limit.
// Build: see tests/fuzz/CMakeLists.txt; run: build-fuzz/tests/fuzz/identity_record_fuzz -max_total_time=60
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "foundation/checksums/data_hash.h"
#include "platform/server_identity.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<unsigned char> bytes(data, data + size);
  if (size >= 4) {
    const vxulong seed = vxulong(data[0]) | vxulong(data[1]) << 8 | vxulong(data[2]) << 16 | vxulong(data[3]) << 24;
    PTQ2_CryptData(seed, bytes.data() + 4, vxulong(size - 4));
  }
  CSrvProtUserData u;
  if (!u.Load(bytes.data(), static_cast<unsigned long>(bytes.size()))) return 0;
  if (u.deviceDataLength > 254 || u.secondDataLength > 254 || u.login[39] || u.password[39] || u.text1[19] ||
      u.deviceCode[19])
    std::abort();
  unsigned char out[1024];
  unsigned long n = sizeof out;
  if (!u.Save(out, n)) std::abort();
  CSrvProtUserData back;
  if (!back.Load(out + 1, n - 1) || back.flags != u.flags) std::abort();
  return 0;
}
