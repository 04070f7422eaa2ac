// What the location store needs of its work space: the write folder for the
// GPS logs and the trace switch of "trace.xml". Until the work space and its
// resource catalog exist, these are read straight from the platform's
// folders (write folder first, then read folder). Map-view layer.
#pragma once

#include "foundation/text/wide_string.h"

class VxWorkSpace;

// The write folder (ends without a separator); empty when unknown.
VXString VxLocationWriteFolder(VxWorkSpace* workSpace);

// The attribute of the element in the loose document "trace.xml" (document
// name "trace"), read as a decimal number and clamped to [min, max]; def when
// the file, the element or the attribute is missing.
unsigned VxReadTraceSwitch(VxWorkSpace* workSpace, const vxchar* element, const vxchar* attribute,
                           unsigned def, unsigned min, unsigned max);
