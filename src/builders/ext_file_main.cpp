// vx_ext_file CONTAINER NAME OUTPUT: copies one named file (letter case
// ignored) out of an external map-files container. The output is written
// through the durable replace, so a failed copy leaves no file.
#include <cstdio>

#include "foundation/storage/binary_file.h"
#include "foundation/text/wide_string.h"
#include "mapdata/ext_files/ext_map_files.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s CONTAINER NAME OUTPUT\n", argv[0]);
    return 2;
  }
  VXString container, name, output;
  container.Assign(argv[1]);
  name.Assign(argv[2]);
  output.Assign(argv[3]);
  VxExtMapFiles files;
  files.InitExtFiles(container.c_str(), name.c_str());
  const uint32_t index = files.CurrentIndex();
  if (index == VxExtMapFiles::kNone) {
    std::fprintf(stderr, "%s: no file '%s' in '%s'\n", argv[0], argv[2], argv[1]);
    return 1;
  }
  cBinaryFile out;
  if (!out.createW(output.c_str(), true)) {
    std::fprintf(stderr, "%s: cannot create '%s'\n", argv[0], argv[3]);
    return 1;
  }
  unsigned char buf[65536];
  bool ok = true;
  for (uint32_t left = files.CurrentLength(); ok && left > 0;) {
    const int n = files.ReadExtFile(index, buf, left < sizeof buf ? left : unsigned(sizeof buf));
    ok = n > 0 && out.write(buf, unsigned(n));
    left -= n > 0 ? uint32_t(n) : 0;
  }
  if (!ok) out.abort();
  if (!ok || !out.close()) {
    std::fprintf(stderr, "%s: cannot write '%s'\n", argv[0], argv[3]);
    return 1;
  }
  return 0;
}
