// Markers with their poles over the map layer's tilted frame of Monaco (our
// map writer's drawing form of the OpenStreetMap extract): the software
// frame, and the same map image under the markers drawn through OpenGL ES
// on Mesa, saved side by side for review.
#include <gtest/gtest.h>

#include <vector>

#include "../map_frame_fixture.h"
#include "mapview/layers/objects/markers_layer.h"
#include "mapview/stores/markers_store.h"
#include "objects_fixture.h"

namespace {

const char* kOdbl = "Data (c) OpenStreetMap contributors, ODbL 1.0";
constexpr int kW = int(vxtest::kFrameWidth), kH = int(vxtest::kFrameHeight);

// The viewport's own 5-5-5 pixels as a bitmap (a 16-bit bitmap whose blue
// mask is 0 holds them as they are).
BMP* ViewportBitmap(VxDevRecord& device) {
  BMP* b = CreateBmp();
  b->width = kW;
  b->height = kH;
  b->bitCount = 16;
  b->bytesPerLine = kW * 2;
  b->pixels = static_cast<uint8_t*>(jMemCalloc(size_t(b->bytesPerLine) * kH, 1));
  for (int y = 0; y < kH; ++y) std::memcpy(b->pixels + y * b->bytesPerLine, GetViewportLine(device.GetViewport(), y), kW * 2);
  return b;
}

TEST(MarkersOverMonaco, TiltedFramesInSoftwareAndOnMesa) {
  vxtest::MapWorld world(VX_MONACO_DRAW_MAP);
  ASSERT_TRUE(world.ok);
  vxtest::FrameSetting frame;
  frame.centre = GEO_POINT{43.7384, 7.4246};
  frame.scale = 20000;
  frame.pitch = 45;
  world.Draw(frame);
  VX_VIEW_SETTINGS* settings = world.view->GetViewSettings();
  settings->markerScale = 0.5;
  VxProjection* projection = world.view->GetProjection();
  BMP* map = ViewportBitmap(world.device);

  VXMarkersStore store(u"markers");
  const vxtest::MarkerPlace places[] = {{{43.7392, 7.4275}, u"Casino", u""},
                                        {{43.7396, 7.4226}, u"", u"Parking for the day"},
                                        {{43.7404, 7.4250}, u"Lunch", u""},
                                        {{43.7388, 7.4238}, u"", u""}};
  vxtest::AddPlaces(store, places);
  VxDrawMarkers layer(&store);
  layer.Draw(&world.device, settings, projection, nullptr);
  const std::vector<uint32_t> software = vxtest::SoftwareFrame(world.device, kW, kH);
  std::vector<tagPOINT> screen;
  for (const auto& p : places) {
    tagPOINT s{0, 0};
    ASSERT_TRUE(projection->GeoToScreen3D(p.at, &s));
    ASSERT_TRUE(s.x > 10 && s.x < kW - 10 && s.y > 40 && s.y < kH - 10) << s.x << "," << s.y;
    screen.push_back(s);
    EXPECT_GT(vxtest::CountWhere(world.device, s.x - 9, s.y - 9, s.x + 10, s.y + 10, vxtest::Magentaish), 8);
  }
  // At 4 px/mm and 45 degrees the pole is 30 pixels: the named markers'
  // poles reach that high, the unnamed one has none.
  for (size_t i = 0; i < screen.size(); ++i) {
    const tagPOINT s = screen[i];
    const bool named = places[i].name[0] || places[i].text[0];
    EXPECT_EQ(vxtest::CountWhere(world.device, s.x + 10, s.y - 32, s.x + 18, s.y - 27, vxtest::Magentaish) > 0, named)
        << i;
  }

  vxtest::MesaRecord gl(kW, kH, 4.0, &world.ws);
  ASSERT_TRUE(gl.ok());
  gl.Start(0);
  gl.get().DrawBitmapOpenGL(u"monaco-map", map, 0, 1, 0, 0, nullptr);
  layer.Draw(&gl.get(), settings, projection, nullptr);
  const uint8_t* presented = gl.Present();
  ASSERT_NE(presented, nullptr);
  std::vector<uint32_t> pair(size_t(2 * kW) * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const uint8_t* p = presented + (size_t(y) * kW + x) * 4;
      pair[size_t(y) * 2 * kW + x] = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
      pair[size_t(y) * 2 * kW + kW + x] = software[size_t(y) * kW + x];
    }
  const std::string picture = vxtest::PicturePath("MarkersOverMonaco_Tilted_OpenGLLeftSoftwareRight");
  EXPECT_TRUE(vxtest::WritePng(picture, 2 * kW, kH, pair.data(), kOdbl));
  for (const tagPOINT& s : screen) {
    const uint8_t* p = presented + (size_t(s.y) * kW + s.x) * 4;
    EXPECT_GT(p[0] + p[1] + p[2], 600) << "the box is white on Mesa too; see " << picture;
  }
  DeleteBmp(map);
}

}  // namespace
