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
};

// The registered controller, or a default one when none is registered.
CVxCommand* GetCommandProcessor();
// Null returns to the default. The caller keeps ownership.
void VxSetCommandProcessor(CVxCommand* command);
