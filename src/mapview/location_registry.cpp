// The process-wide location store and its registration.
#include "mapview/location_registry.h"

VxLocation& VxSharedLocation() {
  // Never destroyed: a host GPS thread may deliver a fix during exit.
  static VxLocation* location = new VxLocation(nullptr);
  return *location;
}

void VxRegisterSharedLocation() { VxSetLocationStore(&VxSharedLocation()); }
void VxUnregisterSharedLocation() { VxSetLocationStore(nullptr); }
