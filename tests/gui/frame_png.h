// Saves a drawn viewport as PNG in the test temporary folder, for review of
// what the GUI tests drew (nothing without the folder).
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/viewport/pixel_format.h"
#include "graphics/viewport/viewport.h"
#include "support/png_file.h"

namespace guitest {

inline void SaveFrame(VIEWPORT* vp, const std::string& file) {
  const char* tmp = std::getenv("VX_TEST_TMP");
  if (tmp == nullptr || vp == nullptr) return;
  const int w = GetViewportWidth(vp), h = GetViewportHeight(vp);
  std::vector<uint32_t> host(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) host[size_t(y) * w + x] = VxDeviceToHost(GetViewportLine(vp, y)[x]);
  vxtest::WritePng(std::string(tmp) + "/" + file, w, h, host.data());
}

}  // namespace guitest
