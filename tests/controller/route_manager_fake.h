// A route manager for the controller's tests: it keeps the route parameters
// it is handed and counts the hand-overs; never a route. Controller tests.
#pragma once

#include "mapview/route_links/route_guidance.h"
#include "route_params/route_settings.h"

namespace vxtest {

struct KeepingRouteManager : CRouteManager {
  explicit KeepingRouteManager(const CRouteSettings& start) : settings(start) {}
  int IsRoute() const override { return 0; }
  CStateOnRoute* GetStateOnRoute() const override { return nullptr; }
  VxRouteGeometry* RouteGeometry() override { return nullptr; }
  bool GetRouteSettings(CRouteSettings& out) override {
    out = settings;
    return true;
  }
  void SetRouteSettings(const CRouteSettings& s) override {
    settings = s;
    ++handed;
  }
  CRouteSettings settings;
  int handed = 0;
};

}  // namespace vxtest
