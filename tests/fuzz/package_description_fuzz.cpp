// libFuzzer target for a package description: the input, taken as UTF-16
// little-endian text, is read as "pkg.ini"; a description that loads has a
// Version, a Data value and a Folder with forward slashes only. Build and
// run as the other targets:
//   cmake --build build-fuzz -j8 --target package_description_fuzz
//   build-fuzz/tests/fuzz/package_description_fuzz -max_total_time=20
#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "online/downloads/content_package.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<char16_t> text(size / 2);
  for (size_t i = 0; i < text.size(); ++i) text[i] = char16_t(data[2 * i] | data[2 * i + 1] << 8);
  VXPackage package;
  if (package._Load(text.data(), unsigned(text.size())) != 1) return 0;
  check(package.version != -1);
  check(package.data != DBL_MAX);
  check(package.folder.find(u'\\') == VXString::npos);
  return 0;
}
