// Fuzz target: arbitrary 16-bit text through the XML parser, then every
// reader of the parsed document, its sort, lookup and image round trip.
#include <cstdint>
#include <cstring>

#include "foundation/xml_document.h"
#include "xml_fuzz_walk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vx_vector<vxchar> text(size / 2 + 1, 0);
  if (size >= 2) std::memcpy(text.data(), data, size / 2 * 2);
  cXml doc;
  int line = 0;
  doc.addFromText(text.data(), u"fuzz", &line);
  const vxchar* names[] = {u"id", u"x"};
  doc.convertDec(2, names);
  doc.sort();
  vxfuzz::walkXml(doc);
  vx_vector<unsigned char> image;
  if (doc.storeImage(&image)) {
    cXml back;
    if (!back.restoreImage(image.data(), image.size(), true) || back.computeCrc() != doc.computeCrc()) __builtin_trap();
    vxfuzz::walkXml(back);
  }
  return 0;
}
