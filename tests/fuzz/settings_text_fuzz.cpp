// libFuzzer target for the settings file reader ("settings.ini"): arbitrary
// bytes are read (any encoding it accepts) without a crash, and what it read
// and the writer accepted comes back equal from the file the writer makes.
// Build as for the other targets (see coord_decoder_fuzz.cpp), then:
//   build-fuzz/tests/fuzz/settings_text_fuzz -max_total_time=20
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/storage/settings_file.h"

namespace {

std::string g_folder;

void RemoveFolder() {
  for (const char* name : {"/in.ini", "/out.ini", "/out._ini"}) std::remove((g_folder + name).c_str());
  rmdir(g_folder.c_str());
}

// A fresh folder of its own, removed when the run ends. The writer syncs
// every file it replaces; in memory-backed storage a sync cannot stall a
// unit for seconds on a busy disk, which the fuzzer would take for a hang.
const std::string& Folder() {
  if (g_folder.empty()) {
    char pattern[] = "/dev/shm/settings_fuzz_XXXXXX";
    char fallback[] = "/tmp/settings_fuzz_XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) made = mkdtemp(fallback);
    if (!made) __builtin_trap();
    g_folder = made;
    std::atexit(RemoveFolder);
  }
  return g_folder;
}

vx_wstring Wide(const std::string& path) { return vx_wstring(path.begin(), path.end()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string in = Folder() + "/in.ini", out = Folder() + "/out.ini";
  FILE* f = std::fopen(in.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  std::remove(out.c_str());
  CSettingsFile read(Wide(in).c_str());
  if (!read.WasRead()) return 0;
  CSettingsFile written;
  written.Init(Wide(out).c_str());
  vx_map<VXString, VXString> kept;
  for (const auto& entry : read.Entries())
    if (written.WriteString(entry.first.c_str(), entry.second.c_str())) kept[entry.first] = entry.second;
  if (kept.empty() || !written.Flush()) return 0;
  CSettingsFile again(Wide(out).c_str());
  if (!again.WasRead() || again.Entries() != kept) __builtin_trap();
  return 0;
}
