// Fuzz target: the bytes of a "filelist" in the documents folder read into
// pairs of items: any header, any units, any length. No crash, no leak, an
// even number of items and the pair count as the answer.
// Build and run (bounded) in a clang tree:
//   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DVX_SANITIZE=ON -DVX_BUILD_BENCH=OFF
//   cmake --build build-fuzz -j6 --target file_list_fuzz
//   ctest --test-dir build-fuzz -R file_list_fuzz_smoke   (20 s)
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "controller/texts/file_list.h"
#include "platform/device_data.h"

namespace {
const std::string& Folder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/vx_file_list_fuzz_XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) std::abort();
    SetDeviceData(480, 800, "id", made, nullptr);
    return std::string(made);
  }();
  return folder;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = Folder() + "/filelist";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  vx_vector<VXString> items;
  const int pairs = LoadFileList(&items);
  if (pairs < 0 || items.size() % 2 || size_t(pairs) != items.size() / 2) std::abort();
  return 0;
}
