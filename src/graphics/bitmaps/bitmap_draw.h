// Bitmaps and viewports: drawing a bitmap into a viewport (opaque, colour
// keyed, alpha masked, with a global alpha, stretched, or as raw 16-bit
// words) and taking a bitmap from a viewport's pixels. Graphics layer.
#pragma once

#include "foundation/geometry/geo_types.h"
#include "graphics/bitmaps/bitmap.h"
#include "graphics/viewport/viewport.h"

// (x, y, w, h): the target rectangle, a w or h below 0 meaning the bitmap's
// own; (sx, sy): where in the bitmap the drawing starts. Rectangle forms take
// left, top, right - left and bottom - top.
void DrawBmp(VIEWPORT* vp, int x, int y, int w, int h, BMP* bmp, int sx, int sy);
void DrawBmp(VIEWPORT* vp, const tagRECT& r, BMP* bmp, int sx, int sy);
void DrawBmp(VIEWPORT* vp, int x, int y, BMP* bmp);
void DrawBmpStretch(VIEWPORT* vp, int x, int y, int w, int h, BMP* bmp);
void DrawBmpStretch(VIEWPORT* vp, const tagRECT& r, BMP* bmp);
// alpha below 0 draws nothing; above 255 draws as DrawBmp.
void DrawBmpTransparent(VIEWPORT* vp, int x, int y, int w, int h, BMP* bmp, int sx, int sy, short alpha);
void DrawBmpTransparent(VIEWPORT* vp, const tagRECT& r, BMP* bmp, int sx, int sy, short alpha);
void DrawBmpTransparent(VIEWPORT* vp, int x, int y, BMP* bmp, short alpha);
void DrawBmpStretchTransparent(VIEWPORT* vp, int x, int y, int w, int h, BMP* bmp, short alpha);
void DrawBmpStretchTransparent(VIEWPORT* vp, const tagRECT& r, BMP* bmp, short alpha);
// The 16-bit words of a 16-bit bitmap copied as they are.
void DrawR5G6B5BmpDirectly(VIEWPORT* vp, int x, int y, int w, int h, BMP* bmp, int sx, int sy);
void DrawR5G6B5BmpDirectly(VIEWPORT* vp, int x, int y, BMP* bmp);

// A new 16-bit bitmap (5-5-5 masks) of the viewport's pixels in the
// rectangle; null when it lies wholly outside the viewport.
BMP* GetBmp(VIEWPORT* vp, int x, int y, int w, int h);
BMP* GetBmp(VIEWPORT* vp, const tagRECT& r);
