// Anti-aliased text output: prepared texts drawn at a point in the current
// style, with halo, anchored or word-wrapped in rectangles (with background
// or clipped to the rectangle), and single characters. Graphics layer.
#pragma once

#include "foundation/geometry/geo_types.h"
#include "foundation/vx_types.h"

struct VIEWPORT;

int AATextOut(VIEWPORT* vp, long x, long y, const vxchar* text, int len);
int AATextOut(VIEWPORT* vp, long x, long y, const char* text, int len);
int AAStringOut(VIEWPORT* vp, long x, long y, const vxchar* text, int len, unsigned long colour,
                unsigned long haloColour, int bold, int italic, int underline, int halo);
int AAStringOut(VIEWPORT* vp, long x, long y, const char* text, int len, unsigned long colour,
                unsigned long haloColour, int bold, int italic, int underline, int halo);
// Text with a halo in `first` and the text in `second`.
int AAWideTextOut(VIEWPORT* vp, long x, long y, const vxchar* text, int len, unsigned long first,
                  unsigned long second);
int AAWideTextOut(VIEWPORT* vp, long x, long y, const char* text, int len, unsigned long first,
                  unsigned long second);
int AAWideTextOut(VIEWPORT* vp, long x, long y, const vxchar* text, int len, int bold, int italic, int underline,
                  unsigned long first, unsigned long second);
int AAWideTextOut(VIEWPORT* vp, long x, long y, const char* text, int len, int bold, int italic, int underline,
                  unsigned long first, unsigned long second);

// One text anchored in the rectangle by the alignment flags.
int AAStringOutRect(VIEWPORT* vp, const tagRECT& rect, const vxchar* text, int len, unsigned align,
                    unsigned long colour, unsigned long haloColour, int bold, int italic, int underline, int halo);
int AAStringOutRectBG(VIEWPORT* vp, const tagRECT& rect, const vxchar* text, int len, unsigned align,
                      unsigned long colour, unsigned long haloColour, unsigned long background, int bold,
                      int italic, int underline, int halo);
// The same, clipped to the rectangle through the viewport's mask.
int AAStringOutInsideRect(VIEWPORT* vp, const tagRECT& rect, const vxchar* text, int len, unsigned align,
                          unsigned long colour, unsigned long haloColour, int bold, int italic, int underline,
                          int halo);
int AAStringOutInsideRectBG(VIEWPORT* vp, const tagRECT& rect, const vxchar* text, int len, unsigned align,
                            unsigned long colour, unsigned long haloColour, unsigned long background, int bold,
                            int italic, int underline, int halo);
// Word-wrapped into the rectangle when the text does not fit its width.
int AATextOutRect(VIEWPORT* vp, const tagRECT& rect, const vxchar* text, int len, unsigned align,
                  unsigned long colour, unsigned long haloColour, int bold, int italic, int underline, int halo);
int AATextOutRectBG(VIEWPORT* vp, const tagRECT& rect, const vxchar* text, int len, unsigned align,
                    unsigned long colour, unsigned long haloColour, unsigned long background, int bold, int italic,
                    int underline, int halo);

// One glyph, its em box's upper half above (x, y).
int DrawChar(VIEWPORT* vp, double x, double y, vxchar c);
int DrawChar(VIEWPORT* vp, int x, int y, vxchar c);
int DrawChar(VIEWPORT* vp, double x, double y, char c);
int DrawChar(VIEWPORT* vp, int x, int y, char c);

tagPOINT GetPointByRect(const tagRECT& rect, unsigned long align, int height);
int GetStyleByParams(int a, int b, int c, int d);
