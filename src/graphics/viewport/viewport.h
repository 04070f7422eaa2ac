// The software viewport: a 16-bit 5-5-5 frame buffer with the drawing state
// every call of the 2-D library needs, its creation, accessors, copies and
// fills, and the one-bit clip mask. Graphics layer; engine thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/geometry/geo_types.h"

struct FONT_LIBRARY;

// Records of the library start with a size tag that every public call checks.
constexpr uint32_t VX_VIEWPORT_TAG = 424;
constexpr uint32_t VX_FONT_LIBRARY_TAG = 12;

// The crossing list of one (sub-)scanline of the polygon fill, kept sorted.
struct SCANLINE {
  int32_t* x;
  int16_t count;
  int16_t capacity;
};

struct VIEWPORT {
  uint32_t sizeTag;
  void* dc;
  void* bmp;
  uint16_t* pixels;  // width x (height + 1): one spare row past the last
  uint32_t alphaBufWord;
  uint8_t* alphaBuf;  // optional coverage per pixel; never allocated here
  int8_t redShift, greenShift, blueShift;
  uint16_t redMask, greenMask, blueMask;
  uint8_t alphaCompensation;
  int32_t width;  // the requested width rounded up to even
  int32_t height;
  int32_t textCoordLimit;
  int32_t rowStride;
  int32_t scanlineCount;
  SCANLINE* scanlines;
  uint8_t* coverageRow;
  // Polygon builder: coordinates in quarter pixels; flag 1 starts a contour,
  // 2 is an edge from the point before.
  void* polyBlock;
  int32_t* polyX;
  int32_t* polyY;
  uint8_t* polyFlags;
  int32_t polyCount;
  int32_t polyCapacity;
  int32_t contourStartX, contourStartY, contourStartIndex;
  FONT_LIBRARY* fontLib;
  // Text state; the text output owns its meaning and types the pointers.
  const void* curFont;
  char16_t fontName[32];
  const void* faceAdvances;
  const void* faceOffsets;
  const void* faceXWords;
  const void* faceYWords;
  double fontHeight;
  double fontWidth;
  double kerning;
  int32_t em, scaledEm, extraAdvance;
  double textAngle;
  int32_t textCos, textSin;
  uint32_t textAlign;
  uint32_t textColor;
  int32_t underlineFlag;
  int32_t bold, italic, underline, halo;
  int32_t subscript, superscript;
  int32_t savedStyle[6];
  int32_t lineCount, lineCapacity;
  int32_t* lineStarts;
  int32_t* lineWidths;
  int32_t widestLine;
  // The text output's glyph coverage cache (a cGlyphCache) and its limit.
  void* glyphCache;
  size_t glyphCacheLimit;
  int32_t useMask;
  uint8_t* mask;  // one bit per pixel, 0x80 the leftmost of its byte
  int32_t maskWidth, maskHeight, maskRowBytes;
  // Bitmap reading cursor of the bitmap drawing.
  const uint8_t* bmpRow;
  int32_t bmpX;
  int32_t bmpByte;
  uint32_t fillColor;
  uint16_t fillDevColor;
  uint16_t lineWidthQ;  // quarter pixels
  uint8_t antialias;
  tagRECT outRect;  // right and bottom exclusive
  // Wide-line join cache.
  int32_t capDx, capDy, capLength, capValid;
  int32_t topVertex, bottomVertex;
  void (*freeBuffers)(VIEWPORT*);
};

VIEWPORT* CreateCustomViewport(FONT_LIBRARY* lib, int w, int h, int (*createBuffers)(VIEWPORT*, int, int),
                               void (*freeBuffers)(VIEWPORT*));
VIEWPORT* CreateViewport(FONT_LIBRARY* lib, int w, int h);
VIEWPORT* CreateOutputViewport(FONT_LIBRARY* lib, int w, int h);
VIEWPORT* CreateViewport(VIEWPORT* model);
void DeleteViewport(VIEWPORT* vp);

// True for a non-null record carrying the viewport's size tag.
bool IsValidViewport(const VIEWPORT* vp);

int GetViewportWidth(VIEWPORT* vp);
int GetViewportHeight(VIEWPORT* vp);
FONT_LIBRARY* GetViewportFontLib(VIEWPORT* vp);
void SetViewportFontLib(VIEWPORT* vp, FONT_LIBRARY* lib);
void* GetViewportDC(VIEWPORT* vp);
void* GetViewportBmp(VIEWPORT* vp);
unsigned long GetFillColor(VIEWPORT* vp);
void SetFillColor(VIEWPORT* vp, unsigned long colour);
void EnableAntialiasing(VIEWPORT* vp, bool on);
bool IsAntialiasing(VIEWPORT* vp);
void SetAlphaCompensation(VIEWPORT* vp, unsigned char level);
tagRECT* GetViewportOutRect(VIEWPORT* vp);
void SetViewportOutRect(VIEWPORT* vp, const tagRECT& r);
uint16_t* GetViewportLine(VIEWPORT* vp, int y);

int CopyViewport(VIEWPORT* dst, VIEWPORT* src);
int CopyViewport(VIEWPORT* dst, VIEWPORT* src, tagRECT r, int x, int y, const unsigned long* transparent);
int CopyViewport(VIEWPORT* dst, VIEWPORT* src, tagRECT r, tagPOINT at, const unsigned long* transparent);
int CopyStretchViewport(VIEWPORT* dst, const tagRECT* dstRect, VIEWPORT* src, const tagRECT* srcRect);
int ShiftViewPortRectY(VIEWPORT* vp, tagRECT r, int dy);
void FillViewport(VIEWPORT* vp, unsigned long colour);

void UseMask(VIEWPORT* vp, int on);
void ResetMask(VIEWPORT* vp, int set);
