// The process-wide location store behind the platform's location seam, so the
// host's GPS entry point reaches it; it stands in for the work space's own
// store. Start-up registers it, shutdown unregisters it; the object lives to
// process exit (a GPS thread may still hold it). Map-view layer.
#pragma once

#include "mapview/location_store.h"

// The one store, made on first use.
VxLocation& VxSharedLocation();
// Registers it as the platform's location store (VxSetLocationStore).
void VxRegisterSharedLocation();
void VxUnregisterSharedLocation();
