// A 3-D scene in a tilted view on a software record, shared by the scene's
// tests: camera, settings, the object context and screen points of plane
// points computed straight from the projection.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "device/record/dev_record.h"
#include "device/scene3d/house_records.h"
#include "graphics/viewport/pixel_format.h"
#include "graphics/viewport/viewport.h"
#include "mapview/layers/scene/draw_3d_scene.h"
#include "projection/map_projection.h"

namespace vxtest {

// Sets up a scene that tests can fill at once: a software device cleared to a background, a
// projection tilted about a pivot two thirds down the view, settings taken from that projection,
// and a scene already started on all three. Tests add houses through AddHouse or call the scene
// directly, then compare device pixels with points from the same projection. The object set points
// at this struct's settings and projection, so the struct has to stay where it was constructed.
struct TiltedSceneView {
  static constexpr int kW = 320, kH = 240;
  VxProjection projection{false};
  VX_VIEW_SETTINGS settings;
  VX_VIEW_OBJ_SET set;
  VxDraw3DScene scene{nullptr};
  std::unique_ptr<VxDevRecord> device;

  int width, height;

  explicit TiltedSceneView(double pitch = 55, double rotation = 0, unsigned scale = 2000, unsigned background = 0,
                           int w = kW, int h = kH)
      : width(w), height(h) {
    device = std::make_unique<VxDevRecord>();
    EXPECT_EQ(device->Initialize(nullptr, unsigned(w), unsigned(h), 3.0, 0), 1);
    device->FillSurface(background);
    const tagPOINT pivot = {w / 2, h * 2 / 3};
    projection.SetScreenGeo(&pivot);
    projection.SetScreenResolutionMm(3.0);
    const GEO_POINT centre = {43.73, 7.42};
    projection.SetProjCamera(&scale, &centre, &rotation, &pitch);
    const cFrame screen(0, 0, w, h);
    // Runs after the camera is set and before planeFrame.y2 is read for clipRectCopy below. EXPECT
    // is used because a fatal ASSERT cannot return from a constructor.
    EXPECT_EQ(projection.GetLean()->SetClipWindow(&screen, &screen, &settings.planeFrame), 1);
    settings.tilted = projection.GetLean()->m_tilted;
    settings.windowRight = w;
    settings.windowBottom = h;
    settings.clipRectCopy.y2 = settings.planeFrame.y2 + 1000;
    set.device = device.get();
    set.settings = &settings;
    set.projection = &projection;
    scene.StartDraw(device.get(), &settings, &projection, nullptr);
  }
  const VxProjection::VxLean* lean() const { return projection.GetLean(); }
  // The projection's result is dropped, so a caller that must know whether a point projects calls
  // PlaneToScreen itself. The typed null picks the overload.
  tagPOINT Screen(tagPOINT plane, int heightPixels = 0) const {
    tagPOINT s{0, 0};
    lean()->PlaneToScreen(&plane, heightPixels, &s, static_cast<double*>(nullptr));
    return s;
  }
  // There is no bounds check. The value is in the 16-bit device format, so compare it with
  // Device(colour), not with a raw colour.
  uint16_t Pixel(int x, int y) const { return GetViewportLine(device->GetViewport(), y)[x]; }
  uint16_t Device(uint32_t colour) const { return internal_colorToDevice(device->GetViewport(), colour); }
  // A closed square footprint of side s with its top-left corner at (x, y).
  static std::vector<tagPOINT> Square(int x, int y, int s) {
    return {{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}, {x, y}};
  }
  void AddHouse(const std::vector<tagPOINT>& ring, uint32_t colour, unsigned metres, unsigned id = 0,
                const vxchar* picture = nullptr) {
    const uint32_t sizes[] = {uint32_t(ring.size())};
    const VX_3D_SIMPLE_POLYGON_DRAW_PARAMS house{colour, 1, ring.data(), sizes};
    // The height reaches the scene through the settings, so it must be set before the call, and it
    // stays set afterwards.
    settings.buildingHeight = metres;
    scene.AddHouse(&set, &house, id, picture, 0);
  }
};

}  // namespace vxtest
