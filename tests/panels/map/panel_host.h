// Test helper: the application controller as the process's one, with the
// panel controller a test holds and the sounds it is asked to play
// recorded. Panels tests.
#pragma once

#include <string>
#include <vector>

#include "controller/main_command.h"
#include "panels/map/recording_controller.h"

namespace paneltest {

class PanelHost : public CMainCommand {
 public:
  PanelHost() { VxSetCommandProcessor(this); }
  ~PanelHost() override { VxSetCommandProcessor(nullptr); }
  IVXPanelController* GetActivePanelController() override { return panels; }
  void PlayWave(const vxchar* sound, bool wait) override { sounds.push_back(Narrow(sound) + (wait ? " wait" : "")); }

  IVXPanelController* panels = nullptr;
  std::vector<std::string> sounds;
};

}  // namespace paneltest
