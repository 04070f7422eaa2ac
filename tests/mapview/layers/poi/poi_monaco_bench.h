// The POI layer over a Monaco map's POI indexes on the sample resource
// pack and the DejaVu-built fonts: a 480 x 360 device, a catalog of the
// one map copied to a temporary folder, the frame enumerator and the
// layer; a flat or tilted camera, a full frame, the frame saved as PNG
// (with the map data's attribution) and its pixels of one colour counted.
// The test gives VX_SYSTEM_VXF (a wide text) and VX_RESOURCE_PACK.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "device/record/dev_record.h"
#include "device/record/work_space_link.h"
#include "graphics/text/font_library.h"
#include "graphics/viewport/pixel_format.h"
#include "graphics/viewport/viewport.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapdata/poi/poi_frame_enum.h"
#include "mapview/layers/poi/draw_poi.h"
#include "projection/map_projection.h"
#include "resources/resource_catalog.h"
#include "support/png_file.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

namespace vxtest {

class PoiFonts : public IVxDevWorkSpace {
 public:
  PoiFonts() : library(LoadFontLibrary(VX_SYSTEM_VXF)) { VxSetDevWorkSpace(this); }
  ~PoiFonts() override {
    VxSetDevWorkSpace(nullptr);
    DeleteFontLibrary(library);
  }
  FONT_LIBRARY* GetFontLibrary(VxWorkSpace*) override { return library; }
  FONT_LIBRARY* library;
};

class PoiMonacoBench {
 public:
  static constexpr int kW = 480, kH = 360;

  // The map copied in, the resources, the catalog holding it and the layer.
  void OpenBench(const char* mapFile) {
    map = (dir.path() / "monaco.vxmap").string();
    const std::filesystem::path res = dir.path() / "res";
    std::filesystem::copy_file(mapFile, map);
    std::filesystem::create_directories(res);
    ASSERT_EQ(resources.Initialize(Wide(VX_RESOURCE_PACK).c_str(), Wide(res.string()).c_str(),
                                   Wide(res.string()).c_str()),
              1);
    catalog = std::make_unique<VxMapCatalog>(nullptr);
    catalog->SetResources(&resources);
    ASSERT_EQ(catalog->AddMap(Wide(map).c_str()), 0);
    poiEnum.SetMapCatalog(catalog.get());
    layer = std::make_unique<VxDrawPoi>(&resources, &poiEnum);
    ASSERT_EQ(device.Initialize(nullptr, kW, kH, 3.0, 0), 1);
    const tagPOINT pivot{kW / 2, kH / 2};
    projection.SetScreenGeo(&pivot);
    projection.SetScreenResolutionMm(3.0);
    settings.windowRight = kW;
    settings.windowBottom = kH;
    settings.fontCoeff = 1.0 / 3.0;
    settings.detailLevel = VX_DRAW_FULL;
    settings.poiHorizon.limit = 100000;
  }
  void CloseBench() {
    layer.reset();
    catalog.reset();
  }
  void Camera(GEO_POINT centre, unsigned scale, double rotation, double pitch) {
    projection.SetProjCamera(&scale, &centre, &rotation, &pitch);
    projection.ApplyParams();
    settings.currentScale = settings.effectiveScale = scale;
    const cFrame screen(settings.windowLeft, settings.windowTop, settings.windowRight, settings.windowBottom);
    settings.planeFrame = screen;
    settings.tilted = pitch > 0 ? 1 : 0;
    if (pitch > 0) {
      ASSERT_TRUE(projection.GetLean()->SetClipWindow(&screen, &screen, &settings.planeFrame));
    }
  }
  void Frame(VX_PALETTE_TYPE palette = VX_PALETTE_DAY) {
    settings.paletteType = palette;
    device.FillSurface(palette == VX_PALETTE_DAY ? 0x00E9EFF2 : 0x0030241E);
    layer->Draw(&device, &settings, &projection, nullptr);
  }
  void Save(const std::string& name) {
    VIEWPORT* vp = device.GetViewport();
    std::vector<uint32_t> rgb;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const uint32_t c = VxDeviceToColor(vp->pixels[ptrdiff_t(y) * vp->rowStride + x]);
        rgb.push_back((c & 0xFF) << 16 | (c & 0xFF00) | c >> 16);
      }
    EXPECT_TRUE(WritePng(PicturePath(name), kW, kH, rgb.data(), "Data (c) OpenStreetMap contributors, ODbL 1.0"));
  }
  int CountPixels(uint32_t colour) {
    VIEWPORT* vp = device.GetViewport();
    int n = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) n += vp->pixels[ptrdiff_t(y) * vp->rowStride + x] == VxColorToDevice(colour);
    return n;
  }

  PoiFonts fonts;
  TempDir dir;
  std::string map;
  VxResources resources;
  std::unique_ptr<VxMapCatalog> catalog;
  VxProjection projection{false};
  VxPoiFrameEnum poiEnum{&projection};
  std::unique_ptr<VxDrawPoi> layer;
  VxDevRecord device;
  VX_VIEW_SETTINGS settings;
};

}  // namespace vxtest
