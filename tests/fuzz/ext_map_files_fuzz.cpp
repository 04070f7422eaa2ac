// libFuzzer target for the external map-files container: the bytes become a
// container file; the name a directory entry of it would match (its first
// name) and a fixed one are opened, and whatever becomes current is sought
// and read to its end in steps, whole and with exact reads that must stay
// inside the file. Build and run as the other targets:
//   cmake --build build-fuzz -j8 --target ext_map_files_fuzz
//   build-fuzz/tests/fuzz/ext_map_files_fuzz -max_total_time=20
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "mapdata/ext_files/ext_map_files.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

std::u16string Path() {
  std::string p = "/tmp/ext_map_files_fuzz_" + std::to_string(getpid()) + ".bin";
  return std::u16string(p.begin(), p.end());
}

void ReadCurrent(VxExtMapFiles* f) {
  const uint32_t index = f->CurrentIndex();
  if (index == VxExtMapFiles::kNone) return;
  const uint32_t length = f->CurrentLength();
  check(f->SeekAExtFile(index, length) == 1);
  check(f->SeekAExtFile(index, length + 1u) == 0 || length == 0xFFFFFFFFu);
  char buf[97];
  check(f->SeekAExtFile(index, 0) == 1);
  uint64_t total = 0;
  for (int n; (n = f->ReadExtFile(index, buf, sizeof buf)) > 0;) total += uint32_t(n);
  check(total == length);
  check(f->SeekAExtFile(index, length / 2) == 1);
  check(f->ReadTestLengthExtFile(index, buf, length - length / 2 + 1) == 0);
  f->CloseExtFile(index);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string path = Path();
  std::string narrow(path.begin(), path.end());
  FILE* out = std::fopen(narrow.c_str(), "wb");
  if (!out) return 0;
  std::fwrite(data, 1, size, out);
  std::fclose(out);
  // The first printable run of the input is a likely entry name.
  std::u16string name;
  for (size_t i = 0; i < size && name.size() < 32 && data[i] >= 'A' && data[i] <= 'z'; ++i) name += char16_t(data[i]);
  VxExtMapFiles files;
  for (const std::u16string& n : {name, std::u16string(u"map.txt")}) {
    files.InitExtFiles(path.c_str(), n.c_str());
    ReadCurrent(&files);
  }
  std::remove(narrow.c_str());
  return 0;
}
