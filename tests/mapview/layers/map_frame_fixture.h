// The world of the map layer's frame tests: a work space on the sample
// resource pack, language pack and font library, an 800 x 480 device, a
// document over one map of our writer in its drawing form, a view and its
// map layer; and one frame's view settings as the view fills them.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "device/record/dev_record.h"
#include "foundation/geometry/mask_map.h"
#include "graphics/viewport/viewport.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapdata/document/map_document.h"
#include "mapview/layers/base_map/draw_map.h"
#include "mapview/view/frame_settings.h"
#include "mapview/view/map_view.h"
#include "mapview/workspace/work_space.h"
#include "support/temp_dir.h"
#include "support/test_clocks.h"
#include "support/wide_text.h"

namespace vxtest {

constexpr unsigned kFrameWidth = 800, kFrameHeight = 480;

// How one frame is drawn.
struct FrameSetting {
  unsigned scale = 5000;
  GEO_POINT centre{0, 0};
  double pitch = 0;  // degrees; 0 flat
  VX_DRAW_DETAILES detail = VX_DRAW_FULL;
  int detailCode = 0;
  VX_PALETTE_TYPE palette = VX_PALETTE_DAY;
  int followingCar = 0;
  double roadPixelUnit = 0;  // the road pixel unit instead of the device's (0: the device's)
};

class MapWorld {
 public:
  // map: the path of the map to open (copied into the read folder).
  explicit MapWorld(const std::string& map) {
    namespace fs = std::filesystem;
    for (const char* f : {"read", "write", "log"}) fs::create_directories(dir.path() / f);
    const fs::path data(VX_WORKSPACE_DATA);
    fs::copy_file(data / "Resources.rsr", dir.path() / "write" / "Resources.rsr");
    fs::copy_file(data / "LangPack.rsr", dir.path() / "write" / "LangPack800x480.rsr");
    fs::copy_file(data / "system.vxf", dir.path() / "read" / "system.vxf");
    fs::copy_file(map, dir.path() / "read" / fs::path(map).filename());
    const std::string r = folder("read"), w = folder("write"), l = folder("log");
    ok = ws.Initialize(Wide(r).c_str(), Wide(w).c_str(), Wide(l).c_str(), kFrameWidth, kFrameHeight, 4.0) == 1;
    ok = ok && device.Initialize(&ws, kFrameWidth, kFrameHeight, 4.0, 0) == 1;
    int rebuilt = 0;
    ok = ok && doc.Initialize(&ws, Wide(r).c_str(), Wide(w).c_str(), &rebuilt) > 0;
    if (!ok) return;
    view.reset(new VxView(&ws));
    view->SetCommonOutputDevice(&device);
    view->SetDocument(&doc);
    layer.reset(new VxDrawMap(view.get(), ws.GetResources(), nullptr));
    layer->SetMapCatalog(doc.GetCatalog());
    layer->PrepareRoadClsTbl(device.GetViewport(), u"Map", nullptr);
    layer->PrepareMapElementsTbl(device.GetViewport(), u"Map");
  }

  std::string folder(const char* name) const { return (dir.path() / name).string() + "/"; }

  // The view settings of a frame, filled as the view fills them. The tilted
  // view's clip window and the camera each derive from the other's last
  // state, so a change of camera is applied twice.
  VX_VIEW_SETTINGS* Prepare(const FrameSetting& f) {
    Settle(f);
    return Settle(f);
  }

  VX_VIEW_SETTINGS* Settle(const FrameSetting& f) {
    VxProjection* p = view->GetProjection();
    double rotation = 0, pitch = f.pitch;
    unsigned scale = f.scale;
    p->SetProjCamera(&scale, &f.centre, &rotation, &pitch);
    VX_VIEW_SETTINGS* s = view->GetViewSettings();
    VxFrameScales(s, scale, 0xFFFFFFFF, VX_VIEW_SIZE_MASK);
    VxFrameSizes(s, &device);
    if (f.roadPixelUnit > 0) s->roadPixelUnit = f.roadPixelUnit;
    VxFrameHighObjects(s, p);
    s->windowLeft = 0, s->windowTop = 0, s->windowRight = kFrameWidth, s->windowBottom = kFrameHeight;
    s->widenedRect = cFrame(-30, -30, kFrameWidth + 30, kFrameHeight + 30);
    const cFrame screen(0, 0, kFrameWidth, kFrameHeight);
    s->tilted = f.pitch != 0;
    s->planeFrame = s->widenedRect;
    if (s->tilted) p->GetLean()->SetClipWindow(&screen, &s->widenedRect, &s->planeFrame);
    s->clipRectCopy = s->planeFrame;
    const int32_t depth = s->planeFrame.y2 - s->planeFrame.y1;
    s->lineHorizon.limit = s->textHorizon.limit = depth;
    s->detailLevel = f.detail;
    s->detailCode = f.detailCode;
    s->paletteType = f.palette;
    s->followingCar = f.followingCar;
    s->backgroundColour = f.palette == VX_PALETTE_DAY ? 0xF0F4F4 : 0x302020;
    s->textBackgroundColour = s->backgroundColour;
    return s;
  }

  // Draws one frame over the background; the viewport's pixels.
  std::vector<uint16_t> Draw(const FrameSetting& f) {
    VX_VIEW_SETTINGS* s = Prepare(f);
    device.FillSurface(s->backgroundColour);
    cFrame screen(0, 0, kFrameWidth, kFrameHeight);
    mask.setMapFrame(&screen);
    layer->Draw(&device, s, view->GetProjection(), &mask);
    const VIEWPORT* vp = device.GetViewport();
    return std::vector<uint16_t>(vp->pixels, vp->pixels + size_t(vp->width) * vp->height);
  }

  TempDir dir;
  FixedClocks clocks;
  VxWorkSpace ws;
  VxDevRecord device;
  VxDocument doc;
  std::unique_ptr<VxView> view;
  std::unique_ptr<VxDrawMap> layer;
  cMaskMap mask{3};  // the frame's labels and symbols
  bool ok = false;
};

}  // namespace vxtest
