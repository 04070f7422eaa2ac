// libFuzzer target for the towns builder's town text files: the bytes are a
// town file merged into a container, its towns added under a region (name
// cuts, words, stop words) and indexed. Build and run as the other
// targets:
//   cmake --build build-fuzz -j8 --target town_text_fuzz
//   build-fuzz/tests/fuzz/town_text_fuzz -max_total_time=20
#include <cstddef>
#include <cstdint>

#include "mapdata/tools/town_container.h"
#include "search/search_index.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  VxSearch search;  // the merge only needs one to be given
  VxTownContainer towns;
  towns.AddFromTxtText(reinterpret_cast<const char*>(data), size, &search);
  towns.AddFromTxtText(reinterpret_cast<const char*>(data), size, nullptr);
  towns.AddRegion(u"fuzz");
  towns.AddGatheredTowns(0);
  // Indexed only: writing goes through the durable replace, whose syncs
  // would take most of the run.
  towns.Process();
  return 0;
}
