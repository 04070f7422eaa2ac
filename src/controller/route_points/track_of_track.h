// calcTrackOfTrack: a track text file read into a dense point array for the
// route simulator, two points added between each pair of read points.
// Controller layer.
#pragma once

#include "foundation/geometry/geo_types.h"
#include "foundation/vx_types.h"

// Lines "latitude longitude third" in degrees ("#" lines are comments,
// lines that are no point on the globe are passed over) to radians. Null (and *count 0) when the file cannot be read or the array
// cannot grow; the caller frees the array with jMemFree.
jFL* calcTrackOfTrack(unsigned* count, const vxchar* path);
