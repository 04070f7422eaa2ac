// Shared helpers of the map view's camera and touch tests: a view whose
// frames are recorded and take a set time on the test clock, and the world
// it looks at (a resource pack, the Monaco map, a 480 x 800 device).
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <vector>

#include "device/record/dev_record.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapdata/document/map_document.h"
#include "mapview/view/map_view.h"
#include "mapview/view/mouse_move.h"
#include "mapview/view/zoom_lean.h"
#include "mapview/workspace/work_space.h"
#include "resources/resource_catalog.h"
#include "support/temp_dir.h"
#include "support/test_clocks.h"
#include "support/wide_text.h"

namespace vxtest {

class RecordingView : public VxView {
 public:
  struct Frame {
    VX_DRAW_DETAILES detail;
    unsigned drawScale;
    unsigned scale;
    GEO_POINT centre;
    double rotation, pitch;
  };
  using VxView::VxView;

  void Render(VX_DRAW_DETAILES detail, int updateDevice, unsigned scale) override {
    VxView::Render(detail, updateDevice, scale);
    Frame f{detail, scale, 0, {0, 0}, 0, 0};
    GetCamera(&f.scale, &f.centre, &f.rotation, &f.pitch);
    frames.push_back(f);
    TestTick() += frameMs;
    rendered.store(int(frames.size()), std::memory_order_release);
    if (onFrame) onFrame(frames.size());
  }
  void CameraAltered(unsigned reason) override { reasons.push_back(reason); }
  void OnBottomBarClicked() override { ++bottomBarClicks; }
  void SetFrameTime(int i, unsigned ms) { m_frameTimes[i] = ms; }
  void Forget() { frames.clear(), reasons.clear(), rendered = 0; }

  std::vector<Frame> frames;
  std::vector<unsigned> reasons;
  std::atomic<int> rendered{0};
  unsigned frameMs = 0;
  int bottomBarClicks = 0;
  std::function<void(size_t)> onFrame;
};

// The Monaco map's centre.
const GEO_POINT kMonaco{43.7384, 7.4246};

class ViewWorld {
 public:
  explicit ViewWorld(const char* pack, bool withDocument = true, unsigned width = 480, unsigned height = 800) {
    namespace fs = std::filesystem;
    const std::string folder = dir.str() + "/";
    ok = ws.GetResources()->Initialize(Wide(pack).c_str(), Wide(folder).c_str(), Wide(folder).c_str()) == 1;
    ok = ok && device.Initialize(&ws, width, height, 4.0, 0) == 1;
    if (!withDocument) return;
    fs::create_directories(dir.path() / "read");
    fs::create_directories(dir.path() / "write");
    fs::copy_file(VX_MONACO_MAP, dir.path() / "read" / "monaco.vxmap");
    int rebuilt = 0;
    ok = ok && doc.Initialize(&ws, Wide((dir.path() / "read").string() + "/").c_str(),
                              Wide((dir.path() / "write").string() + "/").c_str(), &rebuilt) > 0;
  }

  TempDir dir;
  FixedClocks clocks;
  VxWorkSpace ws;
  VxDocument doc;
  VxDevRecord device;
  bool ok = false;
};

// A view on the world's device and document, the camera over Monaco at
// scale 10000, north up and flat.
inline void Attach(VxView& view, ViewWorld& world, bool withDocument = true) {
  view.SetCommonOutputDevice(&world.device);
  if (withDocument) view.SetDocument(&world.doc);
  unsigned scale = 10000;
  double zero = 0;
  view.GetProjection()->SetProjCamera(&scale, &kMonaco, &zero, &zero);
}

inline double Near(double a, double b) { return std::fabs(a - b); }
// One geographic unit in degrees: what the camera's centre is kept in.
constexpr double kUnitDegrees = 360.0 / 4294967296.0;

}  // namespace vxtest
