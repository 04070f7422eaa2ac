#include "platform/command_interface.h"

#include "platform/android_command.h"
#include "platform/folders.h"

namespace {
CVxCommand* g_command = nullptr;
const VxRoadCompHooks* g_roadComp = nullptr;
}

CVxCommand::~CVxCommand() = default;

vxchar* CVxCommand::GetMapsDir(vxchar* buffer) { return GetDefaultMapsDir(buffer); }

void CVxCommand::InitRoadComp() {
  if (g_roadComp && g_roadComp->init) g_roadComp->init(GetProcessManager());
}

void CVxCommand::CloseRoadComp() {
  if (g_roadComp && g_roadComp->close) g_roadComp->close();
}

void VxSetRoadCompHooks(const VxRoadCompHooks* hooks) { g_roadComp = hooks; }

CVxCommand* GetCommandProcessor() {
  static CAndroidCommand fallback;
  return g_command != nullptr ? g_command : &fallback;
}

void VxSetCommandProcessor(CVxCommand* command) { g_command = command; }
