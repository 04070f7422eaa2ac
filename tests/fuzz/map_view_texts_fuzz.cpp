// libFuzzer target for the two small text files of the map view: the bytes
// are a history file ("history.dat", UTF-8 lines) and, as 16-bit units, a
// settings text; each is loaded and every entry read back. Build and run as
// the other targets:
//   cmake --build build-fuzz -j8 --target map_view_texts_fuzz
//   build-fuzz/tests/fuzz/map_view_texts_fuzz -max_total_time=20
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "mapview/stores/markers_store.h"
#include "mapview/stores/settings_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = "/tmp/map_view_texts_fuzz_" + std::to_string(getpid()) + "/";
  static const bool made = (std::system(("mkdir -p " + folder).c_str()), true);
  (void)made;
  FILE* f = std::fopen((folder + "history.dat").c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  VXMarkersStore history(u"history");
  history.SetFolder(std::u16string(folder.begin(), folder.end()).c_str());
  if (history.Load())
    for (VXMarker* m = history.GetFirstMarker(); m; m = history.GetNextMarker(m)) (void)m->name.size();

  std::vector<char16_t> units(size / 2 + 1, 0);
  std::memcpy(units.data(), data, size / 2 * 2);
  VxSettings settings;
  if (settings.Initialize(units.data(), unsigned(units.size()))) {
    settings.GetIntValue(u"Name");
    settings.GetDoubleValue(u"Version");
    settings.SetStringValue(u"Name", u"a value longer than most");
  }
  return 0;
}
