#include "platform/command_interface.h"

#include "foundation/wide_runtime.h"
#include "platform/device_data.h"

namespace {
CVxCommand* g_command = nullptr;
}

CVxCommand::~CVxCommand() = default;

// No stored choice: the maps folder under the data folder, empty while the
// data folder is unknown.
vxchar* CVxCommand::GetMapsDir(vxchar* buffer) {
  buffer[0] = 0;
  const vxchar* data = GetSDCardDir();
  if (data[0] != 0 && vxwcslen(data) + 7 < 256) {
    vxwcscpy(buffer, data);
    vxwcscat(buffer, u"/VXMaps");
  }
  return buffer;
}

CVxCommand* GetCommandProcessor() {
  static CVxCommand fallback;
  return g_command != nullptr ? g_command : &fallback;
}

void VxSetCommandProcessor(CVxCommand* command) { g_command = command; }
