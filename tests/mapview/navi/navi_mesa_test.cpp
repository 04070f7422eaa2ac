// The navigation view on Mesa (llvmpipe): the demo's drive on Monaco's
// streets fed to the location store fix by fix, and the OpenGL frames the
// view swaps onto a stand-in window as the car moves, the camera following
// it; the frames are left as PNG for review.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "mapview/location/location_store.h"
#include "mapview/navi/navi_mesa_fixture.h"
#include "mapview/navi/navi_view.h"
#include "support/png_file.h"

namespace {

// Each frame takes 30 ms on the test clock, so the camera animations of
// car following, which run until their time is up, come to an end.
class TickingNaviView : public VxNaviView {
 public:
  using VxNaviView::VxNaviView;
  void Render(VX_DRAW_DETAILES detail, int updateDevice, unsigned scale) override {
    vxtest::TestTick() += 30;
    VxNaviView::Render(detail, updateDevice, scale);
  }
};

constexpr const char* kAttribution = "Data (c) OpenStreetMap contributors, ODbL 1.0";
constexpr int kW = vxtest::kMesaW, kH = vxtest::kMesaH;

struct Fix {
  double lat, lon, course, kmh;
};

std::vector<Fix> Drive() {
  std::ifstream in(VX_SOURCE_DIR "/host/demo/data/sample_track.csv");
  std::string line;
  std::getline(in, line);
  std::vector<Fix> out;
  while (std::getline(in, line)) {
    for (char& c : line) c = c == ',' ? ' ' : c;
    Fix f{};
    std::istringstream(line) >> f.lat >> f.lon >> f.course >> f.kmh;
    out.push_back(f);
  }
  return out;
}

class NaviMesa : public vxtest::NaviMesaWorld {
 protected:
  NaviMesa() : NaviMesaWorld(VX_MONACO_DRAW_BLOCK_MAP) {}
};

TEST_F(NaviMesa, TheCarMovesOnTheMonacoMapWithTheCameraFollowing) {
  const std::vector<Fix> drive = Drive();
  ASSERT_GT(drive.size(), 200u);
  TickingNaviView view(&world.ws);
  view.SetDocument(&world.doc);
  view.SetCommonOutputDevice(&world.device);
  ASSERT_EQ(view.GetViewSettings()->openGlDrawing, 1);
  unsigned scale = 6000;
  const GEO_POINT start{drive[0].lat, drive[0].lon};
  const double zero = 0;
  view.GetProjection()->SetProjCamera(&scale, &start, &zero, &zero);
  VxLocation* store = world.ws.GetLocation(nullptr);
  ASSERT_NE(store, nullptr);
  std::vector<std::vector<uint32_t>> frames;
  for (size_t k = 0; k <= 160; ++k) {
    const Fix& f = drive[k];
    // HDOP 1, the fix time in ms, the course valid.
    store->SetMeasuredLocation(f.lat, f.lon, f.kmh / 3.6, f.course, 0, 1, uint32_t(1000 * (k + 1)), 0, 0, 0, 16);
    vxtest::TestTick() += 1000;
    if (k % 80 != 0 || k == 0) continue;
    view.OnClientTimer(vxtest::TestTick());
    view.Render(VX_DRAW_FULL, 1, 0xFFFFFFFF);
    SCOPED_TRACE(k);
    EXPECT_EQ(view.GetViewSettings()->carKind, VX_LOCATION_CURRENT);
    GEO_POINT centre{0, 0};
    view.GetCamera(nullptr, &centre, nullptr, nullptr);
    // The camera sits on the car: within the second it drove on from the
    // last fix (8 m at 30 km/h).
    EXPECT_NEAR(centre.lat, f.lat, 2e-4);
    EXPECT_NEAR(centre.lon, f.lon, 2e-4);
    frames.push_back(Presented());
    EXPECT_TRUE(vxtest::WritePng(vxtest::PicturePath("navi_mesa_drive_" + std::to_string(k)), kW, kH,
                                 frames.back().data(), kAttribution));
  }
  ASSERT_EQ(frames.size(), 2u);
  // The map moved under the car between the two frames.
  size_t differ = 0;
  for (size_t i = 0; i < frames[0].size(); ++i) differ += frames[0][i] != frames[1][i];
  EXPECT_GT(differ, frames[0].size() / 10);
  // Each frame shows the car where the screen centre sits: the middle of the
  // view, three quarters down in heading-up.
  for (const std::vector<uint32_t>& frame : frames) {
    int red = 0;
    for (int y = kH * 3 / 4 - 25; y < kH * 3 / 4 + 25; ++y)
      for (int x = kW / 2 - 25; x < kW / 2 + 25; ++x) {
        const uint32_t c = frame[size_t(y) * kW + x];
        const int r = int(c >> 16), g = int(c >> 8 & 255), b = int(c & 255);
        red += r > 150 && g < 90 && b < 90;
      }
    EXPECT_GT(red, 30);
  }
}

}  // namespace
