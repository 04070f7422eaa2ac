// The marker list of a point symbol (attribute 1655): "#" starts a marker,
// its keys ("f" font:size, "r" colour, "z", "orient=", "x", "y", "shiftx=",
// "shifty=", "s" glyph) are separated by spaces, markers by a single "#".
// Map view layer; the map layer's symbol drawer reads the map's lists with it.
#pragma once

#include <cstdint>

#include "foundation/vx_types.h"

// The font name buffer of one marker: longer names are cut to fit.
constexpr int kVxMarkerFontUnits = 256;

struct VX_MARKER_KEYS {
  vxchar font[kVxMarkerFontUnits] = {};
  int32_t size = 0;
  uint32_t colour = 0xFFFFFFFFu;
  int32_t orientation = 0;
  int32_t shiftX = 0, shiftY = 0;
  uint16_t glyph = 0;
};

// Reads the marker at *cursor (its "#") up to end (the text's end; a zero
// unit ends it too) into keys, which keep their values for keys the marker
// does not name. *cursor moves to the next marker's "#", or to null when
// no marker follows (also for a cursor that is null or not at "#").
void VxParseMarker(const vxchar** cursor, const vxchar* end, VX_MARKER_KEYS* keys);

// Walks a marker list [cursor, end) that starts at a "#": step(&cursor)
// reads one marker and moves the cursor on as VxParseMarker does; a "#"
// doubled at a marker's start counts as one.
template <class Step>
void VxWalkMarkers(const vxchar* cursor, const vxchar* end, Step step) {
  if (!cursor || cursor >= end || *cursor != u'#') return;
  do {
    if (end - cursor >= 2 && cursor[1] == u'#') ++cursor;
    step(&cursor);
  } while (cursor && *cursor == u'#');
}
