// The even-odd inside of an area of several rings (outlines, holes, islands,
// overlaps) as triangles the OpenGL device can fill, so a filled area comes
// out as the software fill gives it. Device layer.
#pragma once

#include <cstdint>

#include "foundation/geometry/geo_types.h"
#include "foundation/memory/memory_manager.h"

// Appends three corners per triangle (screen pixels). The rings follow each
// other in the point array (sizes null: one ring of all points; a ring never
// reads past count) and run either way round. The triangles cut the inside
// into trapezoids between the rows where an edge starts, ends or crosses
// another, so they never overlap. False when memory ran short (the output
// then holds whatever was appended before).
bool VxEvenOddTriangles(const tagPOINT* points, int count, int parts, const uint32_t* sizes,
                        vx_vector<FLT_POINT>* triangles);
