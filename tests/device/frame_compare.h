// The comparison of an OpenGL frame (the stand-in window's RGBA bytes) with
// the software frame of the same scene (0x00RRGGBB): pixels may differ only
// on shape edges, where the two rasterisers' pixel rules differ; both frames
// go side by side into one picture for review.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/png_file.h"

namespace vxtest {

struct FrameDifference {
  int differing = 0;  // pixels apart by more than one step of five bits
  int offEdge = 0;    // of those, pixels whose software neighbours all agree
  std::string picture;
};

inline FrameDifference CompareWithSoftware(const uint8_t* gl, const std::vector<uint32_t>& soft, int width,
                                           int height, const std::string& name) {
  FrameDifference d;
  std::vector<uint32_t> pair(size_t(2 * width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = gl + (size_t(y) * width + x) * 4;
      const uint32_t glHost = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
      const uint32_t softHost = soft[size_t(y) * width + x];
      pair[size_t(y) * 2 * width + x] = glHost;
      pair[size_t(y) * 2 * width + width + x] = softHost;
      bool same = true;  // on the software frame's five bits a channel
      for (int shift : {16, 8, 0})
        same &= std::abs(int((glHost >> shift) & 0xFF) / 8 - int((softHost >> shift) & 0xFF) / 8) <= 1;
      if (same) continue;
      ++d.differing;
      bool edge = false;  // the software frame changes colour within one pixel
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = std::clamp(x + dx, 0, width - 1), ny = std::clamp(y + dy, 0, height - 1);
          edge |= soft[size_t(ny) * width + nx] != softHost;
        }
      d.offEdge += !edge;
    }
  d.picture = PicturePath(name);
  WritePng(d.picture, 2 * width, height, pair.data());
  return d;
}

}  // namespace vxtest
