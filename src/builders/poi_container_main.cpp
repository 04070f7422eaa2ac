// vx_poi_container FOLDER OUTPUT [TOPIC]: builds a user POI index from the
// text files "<output name>.*.txt" of the folder (one region per file); the
// topic names the POI dictionary ("GeneralPOI" by default). Exit status 0
// when the index was written.
#include <cstdio>

#include "foundation/text/wide_string.h"
#include "mapdata/tools/poi_container.h"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: %s FOLDER OUTPUT [TOPIC]\n", argv[0]);
    return 2;
  }
  VXString folder, output, topic;
  folder.Assign(argv[1]);
  output.Assign(argv[2]);
  topic.Assign(argc == 4 ? argv[3] : "GeneralPOI");
  VxPoiContainer container;
  if (!container.CreateUserPoiFromFiles(folder.c_str(), output.c_str(), topic.c_str())) {
    std::fprintf(stderr, "%s: no POI index written from '%s' to '%s'\n", argv[0], argv[1], argv[2]);
    return 1;
  }
  return 0;
}
