// The controller operations the message handlers and the host entry points
// call; the application controller above registers itself. Platform layer.
#pragma once

#include "foundation/vx_types.h"

class IVxMessageController {
 public:
  virtual ~IVxMessageController() = default;
  virtual void SaveSettings(bool) {}
  virtual int ExecuteHotKey(unsigned /*key*/) { return 0; }
  virtual void OnTimer() {}
  virtual void SetPlaySounds(bool) {}
  virtual void SetShowPopupWindow(int) {}
  virtual void SetLanguage(int) {}
  virtual void OnMenuExit() {}
  virtual void SetPhoneLineState(int) {}
  virtual void SetPowerState(int, bool) {}
  virtual void ResetMenuMememory(bool) {}
  virtual void SetScreenMessage(const vxchar*) {}
  virtual void SetSayUnable2COMopen(bool) {}
};

void VxSetMessageController(IVxMessageController* controller);
IVxMessageController* VxGetMessageController();
