// vx_town_container [--country] FOLDER: builds the global towns index of a
// folder of maps (written beside them under the name the overview map
// gives), or with --country the towns index of the folder's atlas map and
// its children ("<atlas map>.sdt"). The report goes to stdout; exit status 0
// when the index was written.
#include <cstdio>
#include <cstring>
#include <vector>

#include "foundation/text/text_convert.h"
#include "mapdata/tools/town_container.h"

int main(int argc, char** argv) {
  const bool country = argc == 3 && std::strcmp(argv[1], "--country") == 0;
  if (argc != 2 && !country) {
    std::fprintf(stderr, "usage: %s [--country] FOLDER\n", argv[0]);
    return 2;
  }
  VxTownContainer towns;
  const char* folder = argv[argc - 1];
  const int ok = country ? towns.CreateFromCountryMaps(folder) : towns.CreateFromMaps(folder);
  const VXString& report = towns.Report().Text();
  std::vector<char> text(report.size() * 3 + 1);
  if (Wide2Char(VX_CP_UTF8, 0, report.c_str(), -1, text.data(), int(text.size())) >= 0) std::fputs(text.data(), stdout);
  return ok ? 0 : 1;
}
