// The cache folder the advertising fuzz targets give their layer: one fresh
// temporary folder per process, so that no run reads another's files.
#pragma once

#include <stdlib.h>

#include <string>

#include "foundation/text/wide_string.h"

inline const VXString &VxAdvFuzzFolder() {
  static const VXString folder = [] {
    char templ[] = "/tmp/adv_poi_fuzz_XXXXXX";
    VXString wide;
    wide.Assign((std::string(mkdtemp(templ)) + "/").c_str());
    return wide;
  }();
  return folder;
}
