// The route and car layers on a real route: a shortest path over the Monaco
// extract's roads (our route writer, networkx) with its bridge raised and
// two junctions, drawn flat and tilted, by day and by night, with the car
// and its warning zone; and the translucent OpenGL manoeuvre arrows on Mesa
// beside the software ones. The frames are left as PNG for review.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "mapview/layers/route/monaco_route_frame.h"
#include "support/mesa_stand_in.h"

namespace {

using vxtest::MonacoFrame;
using vxtest::MonacoRoute;
using vxtest::Route;
using vxtest::kMonacoAttribution;

TEST(MonacoRoute, TheWriterGaveARouteWithABridgeAndTwoJunctions) {
  const MonacoRoute& r = Route();
  ASSERT_GT(r.points.size(), 20u);
  EXPECT_EQ(r.junctions.size(), 2u);
  int raised = 0;
  for (short h : r.heights) raised += h != 0;
  EXPECT_GT(raised, 0);
}

TEST(MonacoRoute, FlatFramesByDayAndNight) {
  for (bool night : {false, true}) {
    SCOPED_TRACE(night ? "night" : "day");
    MonacoFrame f(0, 9000, Middle(Route()), night);
    f.Draw();
    f.Save(night ? "monaco_route_flat_night" : "monaco_route_flat_day");
    // The fallback colours of the palette: the route's inner band and the
    // manoeuvre arrows' fill, the car body and nothing raised.
    EXPECT_GT(f.v.Count(night ? 0x008080 : 0x00FFFF), 500);
    EXPECT_GT(f.v.Count(0x008000), 50) << "manoeuvre arrows";
    EXPECT_GT(f.v.Count(night ? 0x003DB9 : 0x0000FF), 5) << "the car";
    EXPECT_EQ(f.RoutePlanes(), 0);
  }
}

TEST(MonacoRoute, TiltedFramesRaiseTheBridge) {
  const MonacoRoute& r = Route();
  const GEO_POINT bridge = r.points[BridgeIndex(r)];
  for (bool night : {false, true}) {
    SCOPED_TRACE(night ? "night" : "day");
    MonacoFrame f(55, 3000, bridge, night);
    f.Draw();
    f.Save(night ? "monaco_route_tilted_night" : "monaco_route_tilted_day");
    EXPECT_GT(f.RoutePlanes(), 0) << "the bridge goes to the 3-D scene";
    EXPECT_GT(f.v.Count(night ? 0x008080 : 0x00FFFF), 300);
    EXPECT_EQ(f.v.projection.GetLean()->m_heightDivisor, 1.0);
  }
}

// The OpenGL manoeuvre arrows at alpha 180 on Mesa, over the same frame's
// geometry as the opaque software ones.
TEST(MonacoRoute, OpenGlManoeuvreArrowsLieOverTheSoftwareOnes) {
  const int w = MonacoFrame::kW, h = MonacoFrame::kH;
  MonacoFrame f(0, 9000, Middle(Route()), false);
  f.v.device.FillSurface(0xFFFFFF);
  f.route.SetWidth(&f.v.device, &f.v.settings, &f.v.projection);
  f.route.SetColors(1);
  f.route.DrawAfterMaps(&f.v.device, &f.v.settings, &f.units, nullptr);
  const uint16_t fill = f.v.Device(0x008000);
  std::vector<char> software(size_t(w) * h);
  int soft = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) soft += software[size_t(y) * w + x] = f.v.At(x, y) == fill;
  ASSERT_GT(soft, 50);
  f.Save("monaco_manoeuvres_software");

  vxtest::MesaStandIn window(w, h);
  {
    VxDevRecord gl;
    ASSERT_EQ(gl.Initialize(nullptr, unsigned(w), unsigned(h), 3.0, 1), 1);
    ASSERT_TRUE(gl.GetOpenGL().IsInitialized());
    gl.GetOpenGL().SetEnabled(1);
    gl.GetOpenGL().Clear(0xFFFFFF);
    gl.GetOpenGL().Set2DCamera();
    f.route.DrawOpenGLManevur(&gl, &f.v.settings, &f.units, 180);
    gl.GetOpenGL().Swap();
    // Green at 180/255 over white: red and blue about 75, green about 165.
    int both = 0, onlyGl = 0;
    std::vector<uint32_t> frame(size_t(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint8_t* p = vxtest::FramePixel(window.Window(), x, y);
        frame[size_t(y) * w + x] = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        const bool tinted = std::abs(p[0] - 75) < 24 && std::abs(p[1] - 165) < 24 && std::abs(p[2] - 75) < 24;
        if (tinted) (software[size_t(y) * w + x] ? both : onlyGl) += 1;
      }
    EXPECT_TRUE(vxtest::WritePng(vxtest::PicturePath("monaco_manoeuvres_opengl"), w, h, frame.data(), kMonacoAttribution));
    EXPECT_GT(both, soft * 8 / 10);
    EXPECT_LT(onlyGl, soft / 5);
  }
}

}  // namespace
