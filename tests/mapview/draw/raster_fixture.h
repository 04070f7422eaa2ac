// Shared pieces of the line rasteriser tests: a drawing device over a
// white viewport, pixel queries, and a projection flat or tilted.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "device/record/dev_record.h"
#include "device/scene3d/house_records.h"
#include "graphics/viewport/pixel_format.h"
#include "graphics/viewport/viewport.h"
#include "projection/map_projection.h"

namespace vxtest {

// Points a projection at the middle of a white canvas and bundles it with the device for the
// drawing functions; tests draw through the set, then query pixels against the background stored
// by the last Clear.
struct RasterCanvas {
  VxDevRecord device;
  VxProjection projection{false};
  VX_VIEW_OBJ_SET set;
  uint16_t background = 0;

  RasterCanvas(int w, int h, double pitch = 0) {
    EXPECT_EQ(device.Initialize(nullptr, unsigned(w), unsigned(h), 3.0, 0), 1);
    Clear();
    const tagPOINT pivot = {w / 2, h / 2};
    projection.SetScreenGeo(&pivot);
    const unsigned scale = 10000;
    projection.SetProjCamera(&scale, nullptr, nullptr, &pitch);
    if (pitch > 0) {
      const cFrame screen = {0, 0, w, h};
      cFrame plane;
      projection.GetLean()->SetClipWindow(&screen, &screen, &plane);
    }
    // These point into this object, so a copied canvas would still draw through the source's
    // device and projection.
    set.device = &device;
    set.projection = &projection;
  }
  VIEWPORT* vp() const { return device.GetViewport(); }
  void Clear() {
    FillViewport(vp(), 0xFFFFFF);
    // Read back after the fill, so Covered compares values in the viewport's own 16-bit format;
    // white drawn on top counts as uncovered.
    background = vp()->pixels[0];
  }
  // Unchecked: x and y must lie inside the viewport.
  uint16_t At(int x, int y) const { return vp()->pixels[y * vp()->rowStride + x]; }
  bool Covered(int x, int y) const { return At(x, y) != background; }
  uint16_t Device(uint32_t colour) const { return internal_colorToDevice(vp(), colour); }
  int CoveredCount() const {
    int n = 0;
    for (int y = 0; y < vp()->height; ++y)
      for (int x = 0; x < vp()->width; ++x) n += Covered(x, y);
    return n;
  }
};

}  // namespace vxtest
