// Shared helpers of the navigation view's Mesa tests: a map world whose
// device draws through OpenGL ES on a stand-in window (llvmpipe), and the
// window's last presented frame; the first of a file of routes.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../layers/map_frame_fixture.h"
#include "mapview/layers/roads/roads_fixture.h"
#include "support/mesa_stand_in.h"
#include "support/test_clocks.h"

namespace vxtest {

// The first route of a file of networkx routes over a map's edges
// ("route" segment fraction segment fraction edge ids...).
inline TestPart FirstEdgeRoute(const char* path) {
  std::ifstream in(path);
  std::string line, tag;
  TestPart part;
  while (std::getline(in, line) && part.ids.empty()) {
    std::istringstream s(line);
    s >> tag >> part.first.segment >> part.first.t >> part.last.segment >> part.last.t;
    for (int id; s >> id;) part.ids.push_back(id);
    if (tag != "route") part.ids.clear();
  }
  return part;
}

constexpr int kMesaW = int(kFrameWidth), kMesaH = int(kFrameHeight);

class NaviMesaWorld : public ::testing::Test {
 protected:
  explicit NaviMesaWorld(const std::string& map) : world(map) {}
  void SetUp() override {
    ASSERT_TRUE(world.ok);
    window.Open(kMesaW, kMesaH);
    ASSERT_EQ(world.device.Initialize(&world.ws, kFrameWidth, kFrameHeight, 4.0, 1), 1);
    ASSERT_TRUE(world.device.GetOpenGL().IsInitialized());
  }
  void TearDown() override {
    world.device.ClearOpenGLData();
    world.device.GetOpenGL().Close();
    window.Close();
  }
  // The window's last presented frame as 0x00RRGGBB.
  static std::vector<uint32_t> Presented() {
    std::vector<uint32_t> frame(size_t(kMesaW) * kMesaH);
    for (int y = 0; y < kMesaH; ++y)
      for (int x = 0; x < kMesaW; ++x) {
        const uint8_t* p = FramePixel(MesaStandIn::Window(), x, y);
        frame[size_t(y) * kMesaW + x] = p ? uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2] : 0;
      }
    return frame;
  }

  FixedClocks clocks;
  MapWorld world;
  MesaStandIn window;
};

}  // namespace vxtest
