// The process-wide location store behind the platform's location seam, so the
// host's GPS entry point reaches it. It stands in for the store the work space
// will own: start-up registers it, shutdown unregisters it, and the object
// itself lives to process exit (the GPS thread may still hold it). Map-view
// layer.
#pragma once

#include "mapview/location_store.h"

// The one store, made on first use.
VxLocation& VxSharedLocation();
// Registers it as the platform's location store (VxSetLocationStore).
void VxRegisterSharedLocation();
void VxUnregisterSharedLocation();
