// What the location store needs of its work space: the write folder for the
// GPS logs and the trace switch of "trace.xml", taken from the work space's
// folders (write folder first, then read folder, as its resource catalog
// looks for loose documents). A store without a work space (tests, tools)
// reads the platform's folders instead. Map-view layer.
#pragma once

#include "foundation/text/wide_string.h"

class VxWorkSpace;

// The write folder (ends without a separator); empty when unknown.
VXString VxLocationWriteFolder(VxWorkSpace* workSpace);

// The attribute of the element in the loose document "trace.xml" (document
// name "trace"), read as a decimal number and clamped to [min, max]; def when
// the file, the element or the attribute is missing. Fixes arrive on the
// host's GPS thread, so this reads the file itself rather than through the
// engine thread's resource catalog; the work space's folders are fixed once
// it is initialised, before any fix can reach it.
unsigned VxReadTraceSwitch(VxWorkSpace* workSpace, const vxchar* element, const vxchar* attribute,
                           unsigned def, unsigned min, unsigned max);
