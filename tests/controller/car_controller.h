// A controller whose car stands on Monaco's Boulevard Albert 1er (or has no
// fix, or is the view's car), with the simulator, the saved position and
// the paging client as a test sets them. Controller tests.
#pragma once

#include "controller/main_command.h"

namespace vxtest {

struct CarController : CMainCommand {
  bool simulator = false;
  bool located = true;
  bool viewsCar = false;  // the view's car location instead
  VXPagingClient* pager = nullptr;
  bool IsSimulatorGPS() override { return simulator; }
  bool GetLastCarData(double& lat, double& lon, double& speed) override {
    if (viewsCar) return CMainCommand::GetLastCarData(lat, lon, speed);
    lat = 43.7347, lon = 7.4206, speed = 20;
    return located;
  }
  VXPagingClient* GetPager() override { return pager; }
  void SetSaved(double lat, double lon) { m_lastCarLat = lat, m_lastCarLon = lon; }
};

}  // namespace vxtest
