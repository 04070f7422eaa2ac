// CAndroidCommand, the class of the program's one controller, and that
// instance. Controller layer; the shell registers it before the host's
// first call and keeps it to process exit.
#pragma once

#include "controller/main_command.h"

class CAndroidCommand : public CMainCommand {
 public:
  // The reset to defaults, then the two settings this platform wants on
  // after it.
  int OnDefault(bool ask) override;
};

// The instance, made on the first call.
CAndroidCommand* VxMainController();
