// VxDrawMarkers, the markers layer: the user's markers of a markers store
// as small magenta-framed boxes with their names, lifted on a pole in the
// tilted view. Map view layer.
#pragma once

#include "device/scene3d/view_settings.h"
#include "foundation/memory/memory_manager.h"

class VXMarkersStore;

class VxDrawMarkers : public VxDraw, public VxOwnNewDelete {
 public:
  static constexpr unsigned kColour = 0xFF00FF;
  static constexpr unsigned kFill = 0xFFFFFF;
  static constexpr double kBoxMm = 2.0, kPoleMm = 15.0;

  explicit VxDrawMarkers(VXMarkersStore* store) : m_store(store) {}
  ~VxDrawMarkers() override = default;

  // The mask is not used.
  void Draw(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection, cMaskMap* mask) override;
  virtual void StartDraw(VxDevRecord*, VX_VIEW_SETTINGS*, VxProjection*, cMaskMap*) {}
  virtual void StopDraw() {}

  // Half the box in pixels, and the pole's height: 0 in the flat view.
  static int BoxHalf(const VxDevRecord* device);
  static int PoleHeight(const VxDevRecord* device, const VX_VIEW_SETTINGS* settings, const VxProjection* projection);

 private:
  VXMarkersStore* m_store;
};
