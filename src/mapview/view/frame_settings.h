// The parts of the view settings the map view derives for every frame and
// from the controller's user values: text-size and detail codes, the scale
// fields and size coefficients, the font coefficient and road pixel unit,
// the high-object horizons, the horizon limits and the zone filter. Map view
// layer.
#pragma once

#include <cstdint>

#include "device/scene3d/view_settings.h"

class VxDevRecord;
class VxProjection;
struct VxTextBackgrounds;

// The view's size mask: texts and POI grow with the text size.
constexpr unsigned VX_VIEW_SIZE_MASK = 1u << VX_SIZE_TEXTS | 1u << VX_SIZE_POI;
// A horizon pixel field or limit not computed for this frame.
constexpr int32_t VX_NO_HORIZON = -2147483647;
// Scales above this are large.
constexpr unsigned VX_LARGE_SCALE = 150000;

// The code a user text size or detail level 0..4 is stored as: 3, 1, 0, 2,
// 4; any other value as 0.
int VxUserLevelCode(int userValue);
void VxSetMapTextSize(VX_VIEW_SETTINGS* settings, int userSize);
void VxSetMapDetail(VX_VIEW_SETTINGS* settings, int userLevel);

// The text-size factor of a code, smaller at large scales; 1.0 for a code
// above 4.
double VxTextSizeFactor(int code, bool largeScale);

// Current and effective scales (drawScale 0xFFFFFFFF: the camera's), the
// large-scale flag, the text-size factor, the effective size coefficients of
// the kinds in sizeMask, the detail coefficient (kept for a code above 4);
// horizon pixels and limits are reset to VX_NO_HORIZON.
void VxFrameScales(VX_VIEW_SETTINGS* settings, unsigned cameraScale, unsigned drawScale, unsigned sizeMask);

// The font coefficient (also handed to the device) and the road pixel unit.
void VxFrameSizes(VX_VIEW_SETTINGS* settings, VxDevRecord* device);

// Pixels up to which tall objects are drawn, when the camera is pitched.
void VxFrameHighObjects(VX_VIEW_SETTINGS* settings, const VxProjection* projection);

// The far text row and the five horizon limits (lines, route, texts, POI,
// jams) in plane units above the clip rectangle's bottom: its depth in a
// flat view or at a pitch up to 45 degrees, else for each kind the farther
// of its screen part below the horizon and its distance.
void VxFrameHorizonLimits(VX_VIEW_SETTINGS* settings, const VxProjection* projection);

// The zone filter's eight bands from the clip bottom up the tilted plane,
// each band's tolerances 3 and 8 pixels turned into plane units.
void VxFrameZoneFilter(VX_VIEW_SETTINGS* settings, const VxProjection* projection);

// The text background colour of the record's palette (day for palette 1).
void VxFrameTextBackground(VX_VIEW_SETTINGS* settings, const VxTextBackgrounds& colours);
