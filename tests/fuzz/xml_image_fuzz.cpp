// Fuzz target: arbitrary bytes as an XML image, loaded both ways; a loaded
// document must survive every reader, a sort and lookups.
// Build and run (bounded) in a clang tree:
//   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DVX_SANITIZE=ON -DVX_BUILD_BENCH=OFF
//   cmake --build build-fuzz -j8 --target xml_parse_fuzz xml_image_fuzz
//   ctest --test-dir build-fuzz -R xml_.*_fuzz_smoke   (20 s each)
#include <cstdint>

#include "foundation/xml/xml_document.h"
#include "xml_fuzz_walk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (bool oneBlock : {true, false}) {
    cXml doc;
    if (!doc.restoreImage(data, size, oneBlock)) {
      if (doc.getRecordsNumber()) __builtin_trap();  // a failed load is empty
      continue;
    }
    vxfuzz::walkXml(doc);
    doc.sort();
    vxfuzz::walkXml(doc);
  }
  return 0;
}
