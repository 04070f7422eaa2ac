// Leaves a failing pixel test's viewport behind as a PNG in the test
// temporary folder (pictures/<suite>_<test>[_tag].png).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/viewport/pixel_format.h"
#include "graphics/viewport/viewport.h"
#include "support/png_file.h"

namespace vxtest {

// Converts a viewport's device pixels to host colours and writes them as a PNG. KeepFrameOnFailure
// does so only once the running test has failed, under a name built from suite, test and tag.
inline void SaveFrame(VIEWPORT* vp, const std::string& path) {
  std::vector<uint32_t> host(size_t(vp->width) * vp->height);
  for (size_t i = 0; i < host.size(); ++i) host[i] = VxDeviceToHost(vp->pixels[i]);
  WritePng(path, vp->width, vp->height, host.data());
}

inline std::string CurrentTestName(const std::string& tag) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "_" + info->name();
  return tag.empty() ? name : name + "_" + tag;
}

// Reads the live pixels, so it has to run inside a test and before the viewport is deleted.
inline void KeepFrameOnFailure(VIEWPORT* vp, const std::string& tag = "") {
  if (::testing::Test::HasFailure()) SaveFrame(vp, PicturePath(CurrentTestName(tag)));
}

}  // namespace vxtest
