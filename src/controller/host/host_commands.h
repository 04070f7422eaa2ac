// The narrow texts the controller queues for the host activity (vibration,
// backlight, volume, calls, web pages, GPS, sounds, screen changes) and the
// sink start-up points at the command stream. Controller layer.
#pragma once

#include "foundation/vx_types.h"

// Null drops every command (no host is listening).
void VxSetHostCommandSink(void (*sink)(const char* command));
void VxSendHostCommand(const char* command);
// The sound's name in 8-bit text is the whole command.
void VXPlaySound(const vxchar* name);
