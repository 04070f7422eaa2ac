// What the navigation view tells its listeners: a new output device size and
// taps on its bottom and top bars. Map view layer; the controller listens.
#pragma once

#include "foundation/geometry/geo_types.h"
#include "foundation/runtime/listener_slots.h"

class VxNaviviewNotifier : public VxDelegate {
 public:
  virtual void OnOutputDeviceChanged(tagSIZE) {}
  virtual void OnBottomBarCliked(tagSIZE) {}
  virtual void OnTopBarCliked() {}
};
