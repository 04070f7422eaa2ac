// The reader of "filelist" in the documents folder: UTF-16 items, one per
// line, after a "VX1" header line, taken in pairs. Controller layer.
#pragma once

#include "foundation/text/wide_string.h"

// Appends the file's items in pairs to items (what it held stays and counts)
// and returns the number of pairs items holds; an unpaired last item of the
// file is dropped. -1 when the file cannot be opened, -2 when it cannot be
// held in memory (items unchanged then).
int LoadFileList(vx_vector<VXString>* items);
