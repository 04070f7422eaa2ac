// Fuzz target: arbitrary 16-bit text through the XML parser, which must agree
// with the grammar read one character at a time, then every reader of the
// parsed document, its sort, lookup and image round trip.
// Build and run (bounded) in a clang tree:
//   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DVX_SANITIZE=ON -DVX_BUILD_BENCH=OFF
//   cmake --build build-fuzz -j8 --target xml_parse_fuzz xml_image_fuzz
//   ctest --test-dir build-fuzz -R xml_.*_fuzz_smoke   (20 s each)
#include <cstdint>
#include <cstring>

#include "../foundation/xml/xml_grammar_reference.h"
#include "foundation/xml/xml_document.h"
#include "xml_fuzz_walk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vx_vector<vxchar> text(size / 2 + 1, 0);
  if (size >= 2) std::memcpy(text.data(), data, size / 2 * 2);
  if (!vxtest::xmlref::difference(text.data()).empty()) __builtin_trap();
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
