// Text layout: inline style tags (<b> <i> <u> <sub> <super> and their
// closing forms), the line table of a prepared text, measuring, fitting,
// clipping with an ellipsis and word wrapping. Graphics layer.
#pragma once

#include "foundation/geometry/geo_types.h"
#include "foundation/vx_types.h"

struct VIEWPORT;

// The extent of a text, tags and line feeds honoured (len -1: up to the
// terminator): the widest line and lines x font height, in pixels.
int AATextExtent(VIEWPORT* vp, tagSIZE* size, const vxchar* text, int len);
int AATextExtent(VIEWPORT* vp, tagSIZE* size, const char* text, int len);
// The same enlarged for halo and italic; `extra` receives the halo's offset.
int AATextExtentEx(VIEWPORT* vp, tagSIZE* size, tagSIZE* extra, const vxchar* text, int len);
int AATextExtentEx(VIEWPORT* vp, tagSIZE* size, tagSIZE* extra, const char* text, int len);

// How many leading characters fit maxWidth pixels.
int GetFitStrLen(VIEWPORT* vp, const vxchar* text, int maxWidth, tagSIZE* size);
int GetFitStrLen(VIEWPORT* vp, const char* text, int maxWidth, tagSIZE* size);
// The text cut to fit maxWidth, ending in U+2026 when cut. `out` needs room
// for the text and one more character.
void ClipString(VIEWPORT* vp, vxchar* out, const vxchar* text, int maxWidth);
void ClipString(VIEWPORT* vp, vxchar* out, const char* text, int maxWidth);

// Breaks the text in place into lines of at most maxWidth pixels, at the
// separator where one is, else inside the word; returns the line count. The
// buffer needs room for one more character per inserted line feed, which
// never exceeds the text's length. A character wider than the box stays
// alone on its line.
int HyphenString(VIEWPORT* vp, vxchar* text, int maxWidth, vxchar separator, bool keepSeparator);
int HyphenString(VIEWPORT* vp, char* text, int maxWidth, char separator, bool keepSeparator);

// The line table of the text (len -1: up to the terminator); 0 without a
// font or when the table cannot grow.
int internal_prepareText(VIEWPORT* vp, const vxchar* text, int len);
// HyphenString over a buffer of `capacity` units: a line feed that would not
// fit is not inserted and the walk ends there.
int internal_hyphenString(VIEWPORT* vp, vxchar* text, size_t capacity, int maxWidth, vxchar separator,
                          bool keepSeparator);
