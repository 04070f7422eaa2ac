// Construction of the view settings record from the resource catalog, the
// one routine the map view and the map-preview dialog both call, and the
// catalog keys it reads. Map view layer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "device/scene3d/view_settings.h"
#include "foundation/vx_types.h"

class VxResources;

// One catalog key of the record: its default, and the range a value found
// in the catalog is clamped to (a missing key keeps the default, even where
// the default lies outside the range).
struct VxViewSettingsKey {
  const vxchar* topic;
  const vxchar* key;
  double def, min, max;
  bool whole;  // read as an unsigned integer
  size_t offset;  // of the double or unsigned field in VX_VIEW_SETTINGS
};

// The keys in the order they are read; "cluttering"/"Margin" is not among
// them, as its default is the resolution factor just read.
const VxViewSettingsKey* VxViewSettingsKeys(size_t* count);

// Zeroes the record, gives it its start values and reads every key; without
// resources every key keeps its default.
void VxInitViewSettings(VX_VIEW_SETTINGS* settings, VxResources* resources);

// The text background colours the view keeps and hands to the record by
// palette each frame ("view_texts"/"DayTextColorBkg" and "NightTextColorBkg").
struct VxTextBackgrounds {
  uint32_t day = 0xE0E0E0;
  uint32_t night = 0xA0A0A0;
};
VxTextBackgrounds VxReadTextBackgrounds(VxResources* resources);
