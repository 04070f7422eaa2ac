// The exception line on a real frame of the Monaco map: drawn only when the
// "draw_exception" switch is on and an exception was recorded, in light grey
// at (20, 138) with the count in groups of three; left as a PNG for review.
//
// Map data: Data (c) OpenStreetMap contributors, ODbL 1.0.
#include <gtest/gtest.h>

#include <stdexcept>

#include "graphics/viewport/pixel_format.h"
#include "guidance/route_manager/manager_fixture.h"
#include "mapview/layers/map_frame_fixture.h"
#include "support/png_file.h"

namespace {

class GeometryFails : public CRouteManagerImpl {
 public:
  using CRouteManagerImpl::CRouteManagerImpl;
  VxRouteGeometry* RouteGeometry() override { throw std::runtime_error("geometry"); }
};

class ExceptionLine : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(world.ok); }
  std::vector<uint16_t> Frame(const char* switches, int failures) {
    vxtest::ManagerFolder folder;
    folder.LogSwitches(switches);
    auto* impl = new GeometryFails(nullptr, *world.doc.GetCatalog(), nullptr, false);
    CRouteManagerFacade manager(impl);
    for (int i = 0; i < failures; ++i) manager.RouteGeometry();
    vxtest::FrameSetting f;
    f.centre = {43.7384, 7.4246};
    world.Draw(f);
    manager.Draw(&world.device, world.view->GetViewSettings(), world.view->GetProjection(), nullptr);
    const VIEWPORT* vp = world.device.GetViewport();
    return std::vector<uint16_t>(vp->pixels, vp->pixels + size_t(vp->width) * vp->height);
  }
  // Pixels the line turned into exactly its grey, and the leftmost of them.
  static int NewGrey(const std::vector<uint16_t>& line, const std::vector<uint16_t>& plain, int* left) {
    const uint16_t grey = VxColorToDevice(0xE8E8E8);
    int n = 0;
    *left = INT32_MAX;
    for (size_t i = 0; i < line.size(); ++i)
      if (line[i] == grey && plain[i] != grey) {
        ++n;
        *left = std::min(*left, int(i % vxtest::kFrameWidth));
      }
    return n;
  }

  vxtest::MapWorld world{VX_MONACO_DRAW_MAP};
};

TEST_F(ExceptionLine, IsDrawnInGreyAtItsPlaceOnlyWhenSwitchedOnAndRecorded) {
  const int width = world.device.GetViewport()->width, height = world.device.GetViewport()->height;
  const std::vector<uint16_t> plain = Frame("", 0);
  EXPECT_EQ(Frame("draw_exception=1\n", 0), plain) << "nothing recorded";
  EXPECT_EQ(Frame("", 1234), plain) << "switched off";
  const std::vector<uint16_t> line = Frame("draw_exception=1\n", 1234);
  int left = 0;
  EXPECT_GT(NewGrey(line, plain, &left), 100) << "the text's solid pixels";
  EXPECT_GE(left, 18);
  EXPECT_LE(left, 30);
  size_t changed = 0, outside = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (line[size_t(y) * width + x] != plain[size_t(y) * width + x]) {
        ++changed;
        if (y < 110 || y >= 160 || x < 18) ++outside;
      }
  EXPECT_GT(changed, 0u);
  EXPECT_EQ(outside, 0u) << "only the line's band";
  std::vector<uint32_t> rgb(line.size());
  for (size_t i = 0; i < line.size(); ++i) rgb[i] = VxDeviceToHost(line[i]);
  EXPECT_TRUE(vxtest::WritePng(vxtest::PicturePath("route_manager_exception_line"), width, height, rgb.data(),
                               "Map data (c) OpenStreetMap contributors, ODbL 1.0"));
}

}  // namespace
