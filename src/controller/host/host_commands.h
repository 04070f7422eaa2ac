// The narrow texts the controller queues for the host activity (vibration,
// backlight, volume, calls, web pages, GPS, sounds, screen changes) through
// the platform's host command sink. Controller layer.
#pragma once

#include "foundation/vx_types.h"
#include "platform/platform_services.h"  // VxSendHostCommand, the sink start-up sets

// The sound's name in 8-bit text is the whole command.
void VXPlaySound(const vxchar* name);
