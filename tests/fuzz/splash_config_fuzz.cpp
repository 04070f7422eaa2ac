// libFuzzer target: any bytes as the splash screen's "splash.cfg". Reading
// never faults, gives at most 15 lines, none holding a line break pair, and
// every line scans as a number or as none.
// Build: see tests/fuzz/CMakeLists.txt; run: build-fuzz/tests/fuzz/splash_config_fuzz -max_total_time=60
#include <cstdint>
#include <cstdlib>

#include "foundation/text/wide_scan.h"
#include "panels/dialogs/splash_screen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const vx_vector<VXString> lines = VxSplashConfigLines(data, unsigned(size));
  if (lines.size() > 15) abort();
  for (const VXString& line : lines) {
    if (line.find(u"\r\n") != VXString::npos) abort();
    int v = 0;
    vxswscanf(line.c_str(), u"%i", &v);
  }
  return 0;
}
