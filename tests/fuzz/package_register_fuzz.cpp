// libFuzzer target for the package register file "packages.dat": the input
// is the file, loaded into a register that already holds one package; a
// register that loads is saved, loaded into a fresh register and saved
// again, and the two saves must be the same bytes. Build and run as the
// other targets:
//   cmake --build build-fuzz -j8 --target package_register_fuzz
//   build-fuzz/tests/fuzz/package_register_fuzz -max_total_time=20
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "online/downloads/package_manager.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string base = "/tmp/package_register_fuzz_" + std::to_string(getpid());
  const std::string input = base + ".dat", first = base + "-1.dat", second = base + "-2.dat";
  FILE* f = std::fopen(input.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  VXPackageManagerImpl packages;
  VXPackage held;
  held.id = u"held";
  held.installed = true;
  packages.Add(held, false);
  if (!packages.Load(Wide(input).c_str())) return 0;
  packages.GetPackages(VXPackage::kVoice);
  check(packages.Save(Wide(first).c_str()) == 1);
  VXPackageManagerImpl again;
  check(again.Load(Wide(first).c_str()) == 1);
  check(again.Save(Wide(second).c_str()) == 1);
  check(Bytes(first) == Bytes(second));
  return 0;
}
