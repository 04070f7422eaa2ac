// Fuzz target: arbitrary bytes as an XML image, loaded both ways; a loaded
// document must survive every reader, a sort and lookups.
#include <cstdint>

#include "foundation/xml_document.h"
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
