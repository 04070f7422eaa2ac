// Font selection and metrics on a viewport: the current font of the
// viewport's font library, its style face, height, width and kerning with
// the integer metrics derived from them, direction, colour and alignment.
// Graphics layer.
#pragma once

#include <cstdint>

#include "foundation/geometry/geo_types.h"
#include "foundation/vx_types.h"

struct VIEWPORT;

// Alignment flags: horizontal under mask 6, vertical under mask 24.
constexpr unsigned VX_TA_LEFT = 0, VX_TA_RIGHT = 2, VX_TA_CENTER = 6, VX_TA_HMASK = 6;
constexpr unsigned VX_TA_TOP = 0, VX_TA_BOTTOM = 8, VX_TA_BASELINE = 24, VX_TA_VMASK = 24;

// A font description for SetFontIndirect.
struct AALOGFONT {
  vxchar faceName[32];
  int32_t bold, italic, underline, halo;
  double height, width, kerning, angle;
  uint32_t colour;
};

// The text metrics record of the host's interface; AATextMetrics fills the
// first four members only.
struct tagTEXTMETRICA {
  vxlong tmHeight, tmAscent, tmDescent, tmInternalLeading, tmExternalLeading;
  vxlong tmAveCharWidth, tmMaxCharWidth, tmWeight, tmOverhang;
  vxlong tmDigitizedAspectX, tmDigitizedAspectY;
  char tmFirstChar, tmLastChar, tmDefaultChar, tmBreakChar;
  uint8_t tmItalic, tmUnderlined, tmStruckOut, tmPitchAndFamily, tmCharSet;
};

int SetFont(VIEWPORT* vp, const vxchar* name, int bold, int italic, int underline, int halo, double height,
            double angle, unsigned long colour);
int SetFont(VIEWPORT* vp, const vxchar* name, int bold, int italic, int underline, int halo, double height,
            double width, double kerning, double angle, unsigned long colour);
int SetFontIndirect(VIEWPORT* vp, const AALOGFONT* font);
int SetFontFace(VIEWPORT* vp, const vxchar* name, int bold, int italic, int underline, int halo);
// The index of the first font whose name starts with `name` (letter case
// ignored; a name starting "S52-" compares one character fewer), or -1.
int FontExists(VIEWPORT* vp, const vxchar* name);
// Whether the font FontExists finds for `name` has a glyph of its own for c
// (not its missing-glyph box, nor another font's through the fallback).
bool HasOwnGlyph(VIEWPORT* vp, const vxchar* name, vxchar c);
int SetFontStyle(VIEWPORT* vp, int bold, int italic, int underline, int halo);
int GetFontStyle(VIEWPORT* vp, int* bold, int* italic, int* underline, int* halo);

int SetFontHeight(VIEWPORT* vp, double height);  // 3.0 .. 1500.0 pixels
int SetFontWidth(VIEWPORT* vp, double width);    // 30.0 .. 300.0 percent
int SetKerning(VIEWPORT* vp, double kerning);    // -70.0 .. 300.0 percent
double GetFontHeight(VIEWPORT* vp);

int SetTextAngle(VIEWPORT* vp, double degrees);
double GetTextAngle(VIEWPORT* vp);
// The baseline direction as a vector of length 256; the angle reads -1.
int SetTextDxDy(VIEWPORT* vp, int dx, int dy);

int SetTextColor(VIEWPORT* vp, unsigned long colour);
unsigned long GetTextColor(VIEWPORT* vp);
int SetTextAlign(VIEWPORT* vp, unsigned flags);
void SetAA(VIEWPORT* vp, bool on);
bool GetAA(VIEWPORT* vp);

// Advance of a character in pixels.
double GetCharWidth(VIEWPORT* vp, vxchar c);
double GetCharWidth(VIEWPORT* vp, char c);
int AATextMetrics(VIEWPORT* vp, tagTEXTMETRICA* metrics);
