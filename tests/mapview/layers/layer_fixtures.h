// Shared helpers of the map-layer tests: the resource packs our writer made
// at build time, opened through the resource catalog, and a viewport for
// the device colours.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "graphics/viewport/viewport.h"
#include "resources/resource_catalog.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

namespace vxtest {

// The resources of one pack, with read and write folders of its own.
class PackResources {
 public:
  explicit PackResources(const char* archive) {
    ok_ = res_.Initialize(Wide(archive).c_str(), Wide(dir_.str()).c_str(), Wide(dir_.str()).c_str()) == 1;
  }
  bool ok() const { return ok_; }
  VxResources* get() { return &res_; }

 private:
  TempDir dir_;
  VxResources res_;
  bool ok_ = false;
};

class Viewport {
 public:
  Viewport() : vp_(CreateViewport(nullptr, 8, 8)) {}
  ~Viewport() { DeleteViewport(vp_); }
  Viewport(const Viewport&) = delete;
  Viewport& operator=(const Viewport&) = delete;
  VIEWPORT* get() { return vp_; }

 private:
  VIEWPORT* vp_;
};

// 0x00BBGGRR as the 5-5-5 pixel: red in bits 10-14, blue in bits 0-4.
inline uint16_t Pixel555(unsigned c) {
  return static_cast<uint16_t>(((c & 0xFF) >> 3) << 10 | ((c >> 8 & 0xFF) >> 3) << 5 | (c >> 16 & 0xFF) >> 3);
}

// One road class as the sample pack's style list gives it (style_classes.py):
// width units, fill and casing colours (0x00BBGGRR).
struct RoadStyle {
  unsigned width, fore, back;
};

// The "road CLASS WIDTH FORE BACK ..." lines of a style list, by class.
inline std::map<int, RoadStyle> RoadStyles(const char* path) {
  std::map<int, RoadStyle> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string kind, fore, back;
    int cls = 0;
    unsigned width = 0;
    if (s >> kind >> cls >> width >> fore >> back && kind == "road")
      out[cls] = {width, unsigned(std::stoul(fore, nullptr, 16)), unsigned(std::stoul(back, nullptr, 16))};
  }
  return out;
}

}  // namespace vxtest
