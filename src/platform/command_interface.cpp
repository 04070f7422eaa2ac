#include "platform/command_interface.h"

#include "platform/folders.h"

namespace {
CVxCommand* g_command = nullptr;
}

CVxCommand::~CVxCommand() = default;

vxchar* CVxCommand::GetMapsDir(vxchar* buffer) { return GetDefaultMapsDir(buffer); }

CVxCommand* GetCommandProcessor() {
  static CVxCommand fallback;
  return g_command != nullptr ? g_command : &fallback;
}

void VxSetCommandProcessor(CVxCommand* command) { g_command = command; }
