// The rules behind the controller's map catalog commands, apart so they can
// be checked on their own: the seconds of a jam day number, the map a
// download replaces and the jam button's state. Controller layer.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_string.h"
#include "routing/jams/jam_manager.h"

// Seconds since 1970 of a day number (days since 1899-12-30); 0 for "no
// date" (below 0.1) and for a date the unsigned 32-bit seconds cannot hold.
unsigned VxDaySeconds(double day);

// The map a download replaces: its path cut before the fourth dot from the
// end (map.ext.a.b.upl gives map.ext); empty when the file name has fewer
// dots, so that a dotted folder never becomes the target.
VXString VxDownloadTarget(const VXString& path);

// Whether path names a file directly in one of the folders (each with or
// without its closing "/") by a plain name: no control unit, backslash,
// colon, nor "." or "..".
bool VxIsMapInFolders(const VXString& path, const vx_vector<VXString>& folders);

// The jam button at tick now: a successful exchange graded 1 to 3 by the
// part of its span that has passed, 6 after a failure, 5 while one runs,
// 7 otherwise.
int VxJamIndicator(const CJamManager::c_inet_info& info, uint32_t now);
