// The program's own letter-case map for 16-bit text (Latin, Latin-1,
// Turkish, Cyrillic), independent of any C library locale so results are the
// same on every device. Foundation layer.
#pragma once

#include "foundation/vx_types.h"

vxchar VXCharLower(vxchar c);
vxchar VXCharUpper(vxchar c);
// Convert a zero-terminated text in place; return it.
vxchar* VXCharLower(vxchar* text);
vxchar* VXCharUpper(vxchar* text);
