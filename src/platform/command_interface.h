// The controller as the lower layers see it: one class whose operations the
// controller overrides, and the registered instance. Platform layer; the
// controller registers its object at start-up, tests register their own.
#pragma once

#include "foundation/vx_types.h"

class CVxCommand {
 public:
  virtual ~CVxCommand();
  // Copies the user's maps folder into buffer (at least 256 units) and
  // returns it. The default has no stored choice and gives the platform's
  // default maps folder.
  virtual vxchar* GetMapsDir(vxchar* buffer);

  // --- operations the message handlers and host entry points call ---
  // Saves the settings and the other subsystems' state; the controller
  // overrides it, the base has nothing to save.
  virtual void SaveSettings(bool /*flush*/) {}
  // Non-zero when the key was a hot key and was handled; none are defined here.
  virtual int ExecuteHotKey(unsigned /*key*/) { return 0; }
  virtual void OnTimer() {}
  virtual void SetPlaySounds(bool /*play*/) {}
  virtual void SetShowPopupWindow(int /*mode*/) {}
  virtual void SetLanguage(int /*language*/) {}
  virtual void OnMenuExit() {}
  virtual void SetPhoneLineState(int /*level*/) {}
  virtual void SetPowerState(int /*level*/, bool /*charging*/) {}
  virtual void ResetMenuMememory(bool /*all*/) {}
  // Shows a language-pack message such as "@mess_exit".
  virtual void SetScreenMessage(const vxchar* /*text*/) {}
  // The GPS receiver could not be opened.
  virtual void SetSayUnable2COMopen(bool /*failed*/) {}
};

// The registered controller, or a default one when none is registered.
CVxCommand* GetCommandProcessor();
// Null returns to the default. The caller keeps ownership.
void VxSetCommandProcessor(CVxCommand* command);
