// The free helpers of the map view commands: a frame widened by a point,
// and the panels' main and information text sizes from a height.
// Controller layer.
#pragma once

#include "foundation/geometry/geo_types.h"

// Widens the frame of minimum and maximum corners so that it holds the
// point; a null point changes nothing.
void AddPnt2Frame(jFL& min, jFL& max, const jFL* point);
// main = h / 1.4 and info = h / 2.1, truncated.
void GetMainAndInfoSizes(int height, int& main, int& info);
// The texts within them: each of the two sizes above / 1.6, truncated.
void GetTextsSizes(int height, int& main, int& info);
