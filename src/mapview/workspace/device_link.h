// What the drawing device records need of the work space (its bitmap
// containers and font library), given to the device layer below through its
// registered link while a work space exists. Map view layer.
#pragma once

// The work space registers the link when it is made and withdraws it when it
// goes; nothing else calls these.
void VxRegisterWorkSpaceDevLink();
void VxUnregisterWorkSpaceDevLink();
