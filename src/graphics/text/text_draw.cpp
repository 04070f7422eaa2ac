// Drawing prepared texts and single glyphs: outlines transformed in 16.16
// fixed point on quarter pixels, each glyph filled at once with the
// anti-aliased polygon fill, or blended from the coverage that fill gave
// the last time the glyph was drawn at the same place within its pixel.
#include "graphics/text/text_draw.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "foundation/memory/memory_boundary.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/text/code_page.h"
#include "foundation/text/wide_runtime.h"
#include "graphics/polygons/polygon_builder.h"
#include "graphics/polygons/polygon_fill.h"
#include "graphics/shapes/rectangles.h"
#include "graphics/text/glyph_cache.h"
#include "graphics/text/text_font.h"
#include "graphics/text/text_internal.h"
#include "graphics/text/text_layout.h"
#include "graphics/viewport/pixel_format.h"

namespace {

// Text calls check font and position, set the style where they are given one, let
// internal_prepareText lay out the lines, and then drawPrepared places each line and hands its
// characters one by one to fillGlyph. That tries the viewport's glyph cache first and falls back
// to filling the outline. The steps pass their data through the viewport: style flags, face
// tables, line tables and a single polygon, which each glyph and underline overwrites. Preparation
// therefore has to come before drawPrepared, and a polygon the caller was building does not
// survive a text call.
constexpr int64_t kCoordLimit = 2000000000;
constexpr vxchar kLineFeed = 10;

// A position in quarter pixels x 65536.
struct Fixed {
  int64_t x, y;
};

// The shift rounds down, for negative values too, and the clamp keeps the result inside int32_t.
// One pixel, 262144, becomes 4.
int32_t toQuarter(int64_t v) { return int32_t(std::clamp(v >> 16, -kCoordLimit, kCoordLimit)); }

Fixed originOf(double x, double y) {
  return Fixed{int64_t(std::trunc(0.5 + x * 4.0 * 65536.0)), int64_t(std::trunc(0.5 + y * 4.0 * 65536.0))};
}

// `along` steps (1/1024 pixel) in the text direction, `down` steps across.
Fixed offsetBy(const VIEWPORT* vp, Fixed o, int64_t along, int64_t down) {
  // A rotation with y pointing down. With textCos 256 and textSin 0, 1024 steps along add 262144
  // to x, which is one pixel.
  return Fixed{o.x + vp->textCos * along - vp->textSin * down, o.y + vp->textSin * along + vp->textCos * down};
}

void setPoint(VIEWPORT* vp, int i, Fixed p, uint8_t flag) {
  // Writes without growing the arrays: the caller reserves room first and sets polyCount
  // afterwards.
  vp->polyX[i] = toQuarter(p.x);
  vp->polyY[i] = toQuarter(p.y);
  vp->polyFlags[i] = flag;
}

bool inLimit(const VIEWPORT* vp, double x, double y) {
  // Both bounds are inclusive, and a NaN coordinate fails the comparison and so is refused.
  return std::fabs(x) <= vp->textCoordLimit && std::fabs(y) <= vp->textCoordLimit;
}

// Puts the glyph's contours from `o` into the polygon; false when the
// polygon cannot grow.
bool buildGlyph(VIEWPORT* vp, int glyph, Fixed o, int64_t shift) {
  const auto* offsets = static_cast<const uint32_t*>(vp->faceOffsets);
  const auto* xs = static_cast<const int16_t*>(vp->faceXWords);
  const auto* ys = static_cast<const uint16_t*>(vp->faceYWords);
  // A glyph's points run from its own offset up to the next glyph's, which is why the table has
  // one entry more than there are glyphs.
  const uint32_t first = offsets[glyph], count = offsets[glyph + 1] - first;
  ResetPolygon(vp);
  if (!internal_reservePolygon(vp, count)) return false;
  const int64_t em = vp->em, scaled = vp->scaledEm;
  for (uint32_t k = 0; k < count; ++k) {
    const uint16_t yw = ys[first + k];
    // The x word is signed and scaled by scaledEm; the low 14 bits of the y word are a distance
    // downwards scaled by em, so width can be stretched apart from height. Bit 0x4000 of the y
    // word marks the first point of a contour.
    const Fixed p = offsetBy(vp, o, scaled * xs[first + k], em * (yw & 0x3FFF) + shift);
    setPoint(vp, int(k), p, (yw & 0x4000) ? VX_POLY_START : VX_POLY_EDGE);
  }
  vp->polyCount = int32_t(count);
  return true;
}

bool fillOutline(VIEWPORT* vp, int glyph, Fixed o, int64_t shift) {
  if (!buildGlyph(vp, glyph, o, shift)) return false;
  AAFillPolygon(vp, vp->textColor, 0);
  ResetPolygon(vp);
  return true;
}

// One pixel in Fixed units, 262144.
constexpr int64_t kPixelFixed = 4 * 65536;

// Rounds towards minus infinity, where plain division rounds towards zero. For a = -1 and b =
// 262144 it gives -1, so the fraction left over is 262143 and stays within 0..262143 for positions
// left of or above the origin as well.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// The polygon's points moved by whole pixels so its bounding box starts in
// pixel (0, 0); the glyph's coverage is captured there. Coverage does not
// change under a shift by whole pixels, and the fill's clipping runs along
// pixel edges, so blending it back gives the outline fill's own pixels.
bool captureGlyph(VIEWPORT* vp, GlyphCoverage& out) {
  // These start values need at least one point to become a box; fillGlyph turns away glyphs
  // without points before they get here.
  int32_t minX = INT32_MAX, minY = INT32_MAX, maxX = INT32_MIN, maxY = INT32_MIN;
  for (int k = 0; k < vp->polyCount; ++k) {
    minX = std::min(minX, vp->polyX[k]), maxX = std::max(maxX, vp->polyX[k]);
    minY = std::min(minY, vp->polyY[k]), maxY = std::max(maxY, vp->polyY[k]);
  }
  // Quarter pixels to whole pixels, rounded down. For minX -3 and maxX 9, left is -1 and the width
  // 2 + 1 + 1 = 4; the points then move by +4 to 1 and 13, in pixels 0 and 3.
  const int32_t left = minX >> 2, top = minY >> 2;
  out = GlyphCoverage{left, top, (maxX >> 2) - left + 1, (maxY >> 2) - top + 1, {}};
  for (int k = 0; k < vp->polyCount; ++k) vp->polyX[k] -= 4 * left, vp->polyY[k] -= 4 * top;
  try {
    out.coverage.resize(size_t(out.width) * size_t(out.height));
  } catch (...) {
    VxRethrowUnlessNoMemory();
    return false;
  }
  return internal_captureCoverage(vp, out.width, out.height, out.coverage.data()) != 0;
}

void blendGlyph(VIEWPORT* vp, const GlyphCoverage& g, int64_t pixelX, int64_t pixelY) {
  // The colour enters only here, so the stored coverage serves any text colour.
  const uint16_t colour = internal_argToDevice(vp, vp->textColor);
  internal_blendCoverage(vp, colour, int(pixelX + g.left), int(pixelY + g.top), g.width, g.height,
                         g.coverage.data());
}

// Whether the coverage of `g` at that pixel blends to the outline fill's
// pixels: no point of it is clamped, and it does not reach left of the
// output (the fill counts a span clipped there inside the first column one
// unit more than the same span unclipped).
bool blendable(const VIEWPORT* vp, int64_t pixelX, int64_t pixelY, const GlyphCoverage& g) {
  // In pixels, a quarter of kCoordLimit less a margin: the largest value passed is 499999998,
  // whose last quarter is 1999999995, still below the clamp in toQuarter.
  auto inside = [](int64_t a) { return a > -(kCoordLimit / 4 - 1) && a < kCoordLimit / 4 - 1; };
  const int64_t clipLeft = std::max<int64_t>(vp->outRect.left, 0);
  return inside(pixelX + g.left) && inside(pixelY + g.top) && inside(pixelX + g.left + g.width) &&
         inside(pixelY + g.top + g.height) && pixelX + g.left >= clipLeft;
}

// The glyph from the cache, made and kept on a miss; false when the cache
// cannot serve it (then the outline is filled as ever).
bool drawCached(VIEWPORT* vp, cGlyphCache* cache, int glyph, Fixed o, int64_t shift) {
  const int64_t pixelX = floorDiv(o.x, kPixelFixed), pixelY = floorDiv(o.y, kPixelFixed);
  // What remains of the origin within its pixel, 0..262143 on both axes; only this part enters the
  // key, so the same glyph at another whole pixel finds the same entry.
  const Fixed fraction{o.x - pixelX * kPixelFixed, o.y - pixelY * kPixelFixed};
  const GlyphCacheKey key{vp->faceOffsets, vp->faceXWords, glyph, vp->em, vp->scaledEm, vp->textCos,
                          vp->textSin, shift, int32_t(fraction.x), int32_t(fraction.y)};
  if (const GlyphCoverage* hit = cache->Find(key)) {
    // The entry stays in the cache, since the same coverage may be blendable at another position.
    if (!blendable(vp, pixelX, pixelY, *hit)) return false;
    blendGlyph(vp, *hit, pixelX, pixelY);
    return true;
  }
  GlyphCoverage made;
  // Built from the fraction and not from o, so the coverage holds for whichever pixel the glyph is
  // drawn at later.
  const bool captured = buildGlyph(vp, glyph, fraction, shift) && captureGlyph(vp, made);
  // captureGlyph has moved the points in place, so the polygon no longer matches any position on
  // the viewport.
  ResetPolygon(vp);
  if (!captured) return false;
  const bool drawn = blendable(vp, pixelX, pixelY, made);
  if (drawn) blendGlyph(vp, made, pixelX, pixelY);
  // Comes after the blend because the move empties made. The result can be ignored: a glyph the
  // cache refuses has already been drawn, and one not blendable here is still kept for later
  // positions.
  cache->Add(key, std::move(made));
  return drawn;
}

// The glyph's contours from `o`, filled in the text colour; false when the
// polygon cannot grow.
bool fillGlyph(VIEWPORT* vp, int glyph, Fixed o, int64_t shift) {
  const auto* offsets = static_cast<const uint32_t*>(vp->faceOffsets);
  // A glyph without points draws nothing but counts as done, so the line goes on and its advance
  // is still applied.
  if (offsets[glyph + 1] == offsets[glyph]) {
    ResetPolygon(vp);
    return true;
  }
  cGlyphCache* cache = internal_glyphCache(vp);
  if (cache && drawCached(vp, cache, glyph, o, shift)) return true;
  return fillOutline(vp, glyph, o, shift);
}

// Characters [from, to) of the text along the line from `o`.
bool drawLine(VIEWPORT* vp, const vxchar* text, int from, int to, Fixed o) {
  const auto* font = internal_currentFont(vp);
  for (int i = from; internal_skipTags(vp, text, i, to); ++i) {
    // In 1/256 em, negative being up: superscript rises a quarter em, subscript sinks half an em,
    // and superscript wins when both are set.
    const int64_t shift = vp->superscript ? -64 * int64_t{vp->em} : vp->subscript ? 128 * int64_t{vp->em} : 0;
    if (!fillGlyph(vp, internal_drawGlyph(font, text[i]), o, shift)) return false;
    // Advances along the text direction, so rotated text moves in y as well.
    o = offsetBy(vp, o, internal_charAdvance(vp, text[i]), 0);
  }
  return true;
}

void underlineLine(VIEWPORT* vp, Fixed o, int64_t width) {
  const auto* font = internal_currentFont(vp);
  // Measured from the line's origin, in 1/256 em: the bar is 15/256 em thick. An ascent of 200
  // puts it between 348 and 363.
  const int64_t top = int64_t{vp->em} * (font->ascent + 148), bottom = int64_t{vp->em} * (font->ascent + 163);
  if (!internal_reservePolygon(vp, 5)) return;
  // The fifth point repeats the first to close the contour. The corners go through offsetBy, so
  // the bar turns with the text.
  const int64_t corners[5][2] = {{0, top}, {width, top}, {width, bottom}, {0, bottom}, {0, top}};
  for (int k = 0; k < 5; ++k) setPoint(vp, k, offsetBy(vp, o, corners[k][0], corners[k][1]), k ? VX_POLY_EDGE : VX_POLY_START);
  vp->polyCount = 5;
  AAFillPolygon(vp, vp->textColor, 0);
  ResetPolygon(vp);
}

// The horizontal offset of a line of `width` in a block of `widest`.
int64_t alignOffset(unsigned align, int64_t widest, int64_t width) {
  switch (align & VX_TA_HMASK) {
    case VX_TA_CENTER: return (widest - width) / 2;
    case VX_TA_RIGHT: return widest - width;
    default: return 0;
  }
}

void restoreStyle(VIEWPORT* vp) {
  vp->bold = vp->savedStyle[0];
  vp->italic = vp->savedStyle[1];
  vp->underline = vp->savedStyle[2];
  vp->halo = vp->savedStyle[3];
  vp->subscript = vp->savedStyle[4];
  vp->superscript = vp->savedStyle[5];
  vp->underlineFlag = vp->underline;
  // Has to follow the flags, since it selects from what they hold now.
  internal_selectStyle(vp);
}

// The prepared text with its reference point at (x, y).
void drawPrepared(VIEWPORT* vp, const vxchar* text, double x, double y) {
  // Each drawing pass starts from the saved style, whatever style the previous pass ended in.
  restoreStyle(vp);
  const auto* font = internal_currentFont(vp);
  // lineCount is one more than the lines drawn, because line k needs lineStarts[k + 1] as its end.
  const int lines = vp->lineCount - 1;
  int64_t reference = 128;
  // The distance from the line origin to the reference point, in 1/256 em. Two lines make
  // lineCount 3 and this 640, which is the top value 128 plus two lines of 256.
  if ((vp->textAlign & VX_TA_VMASK) == VX_TA_BOTTOM) reference = 256 * int64_t{vp->lineCount} - 128;
  if ((vp->textAlign & VX_TA_VMASK) == VX_TA_BASELINE) reference = font->ascent + 128;
  const int64_t em = vp->em, widest = vp->widestLine;
  Fixed base = offsetBy(vp, originOf(x, y), 0, -em * reference);
  if ((vp->textAlign & VX_TA_HMASK) == VX_TA_CENTER) base = offsetBy(vp, base, -widest / 2, 0);
  if ((vp->textAlign & VX_TA_HMASK) == VX_TA_RIGHT) base = offsetBy(vp, base, -widest, 0);
  for (int k = 0; k < lines; ++k) {
    const int64_t width = vp->lineWidths[k];
    const Fixed o = offsetBy(vp, base, alignOffset(vp->textAlign, widest, width), 0);
    // Later lines begin one past their lineStarts entry, so the character at the break is not
    // drawn.
    const int from = k == 0 ? 0 : vp->lineStarts[k] + 1;
    if (!drawLine(vp, text, from, vp->lineStarts[k + 1], o)) return;
    if (vp->underlineFlag) underlineLine(vp, o, width);
    // One em down per line, at right angles to the text direction.
    base = offsetBy(vp, base, 0, em * 256);
  }
}

// A length past the terminator counts up to the terminator.
int textLength(const vxchar* text, int len) {
  const size_t n = vxwcslen(text);
  const int whole = n > 0x7FFFFFFF ? 0x7FFFFFFF : int(n);
  // A negative length means the whole text: for "hello", 3 gives 3, while 9 and -1 give 5.
  return len >= 0 && len < whole ? len : whole;
}

// Whether a text of `len` characters at (x, y) can reach the viewport.
bool nearViewport(const VIEWPORT* vp, long x, long y, int len) {
  const int64_t w = vp->width, h = vp->height;
  // A rough reach of one scaledEm per character, without measuring. With width 800, scaledEm 40
  // and 10 characters, x may lie from -600 to 1400.
  const int64_t reach = int64_t{vp->scaledEm} * len;
  const int64_t down = vp->em + h / 4;
  return x >= -(w / 4 + reach) && x <= w + w / 4 + reach && y >= -down && y <= down + h;
}

bool drawable(VIEWPORT* vp, long x, long y, const vxchar* text) {
  // The font is looked up first, so inLimit reads the viewport only once a font has been found.
  return internal_currentFont(vp) && text && inLimit(vp, double(x), double(y));
}

void drawAt(VIEWPORT* vp, long x, long y, const vxchar* text, int len) {
  // Text too far away is skipped silently, and the callers still return 1.
  if (nearViewport(vp, x, y, textLength(text, len))) drawPrepared(vp, text, double(x), double(y));
}

void setColourStyle(VIEWPORT* vp, unsigned long colour, int bold, int italic, int underline, int halo) {
  SetFontStyle(vp, bold, italic, underline, halo);
  SetTextColor(vp, colour);
}

void fillBackground(VIEWPORT* vp, const tagRECT& r, unsigned long background) {
  if (r.right - r.left > 0) Rectangle(vp, r, background);
}

template <class Draw>
int insideRect(VIEWPORT* vp, const tagRECT& r, Draw draw) {
  if (!IsValidViewport(vp)) return 0;
  ResetMask(vp, 0);
  ResetPolygon(vp);
  AddToPolygon(vp, int(r.left), int(r.top), VX_POLY_START);
  AddToPolygon(vp, int(r.right), int(r.top), VX_POLY_EDGE);
  AddToPolygon(vp, int(r.right), int(r.bottom), VX_POLY_EDGE);
  AddToPolygon(vp, int(r.left), int(r.bottom), VX_POLY_EDGE);
  AddToPolygon(vp, int(r.left), int(r.top), VX_POLY_EDGE);
  FillMask(vp, 1);
  // Drawing text builds its glyphs in the same polygon, so the rectangle has to be in the mask by
  // now.
  ResetPolygon(vp);
  UseMask(vp, 1);
  const int done = draw();
  // Switches masking off whatever its state was before the call.
  UseMask(vp, 0);
  return done;
}

int drawGlyphAt(VIEWPORT* vp, double x, double y, vxchar c) {
  const auto* font = internal_currentFont(vp);
  if (!font || !inLimit(vp, x, y)) return 0;
  // Lifts the origin by 128/256 em, as drawPrepared does for top alignment. Style and colour are
  // those the viewport holds now, and no superscript or subscript shift applies.
  const Fixed o = offsetBy(vp, originOf(x, y), 0, -int64_t{vp->em} * 128);
  return fillGlyph(vp, internal_drawGlyph(font, c), o, 0) ? 1 : 0;
}

}  // namespace

int AATextOut(VIEWPORT* vp, long x, long y, const vxchar* text, int len) {
  if (!drawable(vp, x, y, text) || !internal_prepareText(vp, text, len)) return 0;
  drawAt(vp, x, y, text, len);
  return 1;
}

int AATextOut(VIEWPORT* vp, long x, long y, const char* text, int len) {
  internal_WideCopy wide(text, 1);
  // The wide copy lives until this call returns, and len counts characters of the converted text.
  return AATextOut(vp, x, y, wide.text(), len);
}

int AAStringOut(VIEWPORT* vp, long x, long y, const vxchar* text, int len, unsigned long colour,
                unsigned long haloColour, int bold, int italic, int underline, int halo) {
  if (!drawable(vp, x, y, text)) return 0;
  if (halo) {
    // The halo pass goes first so that the text proper lies over it.
    setColourStyle(vp, haloColour, bold, italic, underline, 1);
    if (!internal_prepareText(vp, text, len)) return 0;
    drawAt(vp, x, y, text, len);
    setColourStyle(vp, colour, bold, italic, underline, 0);
  } else {
    setColourStyle(vp, colour, bold, italic, underline, 0);
    if (!internal_prepareText(vp, text, len)) return 0;
  }
  // drawPrepared restores the saved style, so without this the second pass could bring back the
  // halo of the first, whose layout it reuses.
  vp->savedStyle[3] = 0;
  drawAt(vp, x, y, text, len);
  return 1;
}

int AAStringOut(VIEWPORT* vp, long x, long y, const char* text, int len, unsigned long colour,
                unsigned long haloColour, int bold, int italic, int underline, int halo) {
  internal_WideCopy wide(text, 1);
  return AAStringOut(vp, x, y, wide.text(), len, colour, haloColour, bold, italic, underline, halo);
}

// The first colour is the halo and the second the text, hence the swapped order in the call.
int AAWideTextOut(VIEWPORT* vp, long x, long y, const vxchar* text, int len, unsigned long first,
                  unsigned long second) {
  return AAStringOut(vp, x, y, text, len, second, first, 0, 0, 0, 1);
}

int AAWideTextOut(VIEWPORT* vp, long x, long y, const char* text, int len, unsigned long first,
                  unsigned long second) {
  return AAStringOut(vp, x, y, text, len, second, first, 0, 0, 0, 1);
}

int AAWideTextOut(VIEWPORT* vp, long x, long y, const vxchar* text, int len, int bold, int italic, int underline,
                  unsigned long first, unsigned long second) {
  return AAStringOut(vp, x, y, text, len, second, first, bold, italic, underline, 1);
}

int AAWideTextOut(VIEWPORT* vp, long x, long y, const char* text, int len, int bold, int italic, int underline,
                  unsigned long first, unsigned long second) {
  return AAStringOut(vp, x, y, text, len, second, first, bold, italic, underline, 1);
}

int AAStringOutRect(VIEWPORT* vp, const tagRECT& rect, const vxchar* text, int len, unsigned align,
                    unsigned long colour, unsigned long haloColour, int bold, int italic, int underline, int halo) {
  tagSIZE extent{0, 0};
  if (!AATextExtent(vp, &extent, text, -1)) return 0;
  // The height matters only for baseline alignment: a cy of 32 gives 20, which puts the baseline
  // 10 below the middle of the rectangle.
  const tagPOINT at = GetPointByRect(rect, align, int(double(extent.cy) / 1.6));
  // The alignment that chose the point must also be the one drawPrepared reads; it stays set after
  // the call.
  SetTextAlign(vp, align);
  return AAStringOut(vp, at.x, at.y, text, len, colour, haloColour, bold, italic, underline, halo);
}

int AAStringOutRectBG(VIEWPORT* vp, const tagRECT& rect, const vxchar* text, int len, unsigned align,
                      unsigned long colour, unsigned long haloColour, unsigned long background, int bold,
                      int italic, int underline, int halo) {
  fillBackground(vp, rect, background);
  return AAStringOutRect(vp, rect, text, len, align, colour, haloColour, bold, italic, underline, halo);
}

int AAStringOutInsideRect(VIEWPORT* vp, const tagRECT& rect, const vxchar* text, int len, unsigned align,
                          unsigned long colour, unsigned long haloColour, int bold, int italic, int underline,
                          int halo) {
  return insideRect(vp, rect, [&] {
    return AAStringOutRect(vp, rect, text, len, align, colour, haloColour, bold, italic, underline, halo);
  });
}

int AAStringOutInsideRectBG(VIEWPORT* vp, const tagRECT& rect, const vxchar* text, int len, unsigned align,
                            unsigned long colour, unsigned long haloColour, unsigned long background, int bold,
                            int italic, int underline, int halo) {
  // Painted before the mask is set up, and it remains even when the text call then returns 0.
  fillBackground(vp, rect, background);
  return AAStringOutInsideRect(vp, rect, text, len, align, colour, haloColour, bold, italic, underline, halo);
}

int AATextOutRect(VIEWPORT* vp, const tagRECT& rect, const vxchar* text, int len, unsigned align,
                  unsigned long colour, unsigned long haloColour, int bold, int italic, int underline, int halo) {
  if (!internal_currentFont(vp) || !text) return 0;
  const int boxWidth = int(rect.right - rect.left);
  const int fit = GetFitStrLen(vp, text, boxWidth, nullptr);
  const int n = textLength(text, len);
  // Text that fits, or a box too narrow for two characters, is drawn unbroken.
  if (n <= fit || fit < 2)
    return AAStringOutRect(vp, rect, text, len, align, colour, haloColour, bold, italic, underline, halo);
  // Room for one added character per original one and the terminator: 10 characters get 21 places.
  // The copy is needed because breaking the lines writes into the text.
  auto* copy = static_cast<vxchar*>(vx_malloc((2 * size_t(n) + 1) * sizeof(vxchar)));
  if (!copy) return 0;
  std::copy(text, text + n, copy);
  copy[n] = 0;
  const int lines = internal_hyphenString(vp, copy, 2 * size_t(n) + 1, boxWidth, u' ', false);
  // The division rounds down: a height of 100 over 3 lines gives slices of 33 and leaves one row
  // over. The max keeps the divisor above zero.
  const vxlong lineHeight = (rect.bottom - rect.top) / std::max(lines, 1);
  tagRECT slice{rect.left, rect.top, rect.right, vxlong(rect.top + lineHeight)};
  for (vxchar* line = copy; line;) {
    vxchar* end = vxwcschr(line, kLineFeed);
    // Ends the current line inside the copy, so each slice can be drawn with length -1. An empty
    // line still takes up its slice.
    if (end) *end = 0;
    AAStringOutRect(vp, slice, line, -1, align, colour, haloColour, bold, italic, underline, halo);
    slice.top = slice.bottom;
    slice.bottom += lineHeight;
    line = end ? end + 1 : nullptr;
  }
  vx_free(copy);
  return 1;
}

int AATextOutRectBG(VIEWPORT* vp, const tagRECT& rect, const vxchar* text, int len, unsigned align,
                    unsigned long colour, unsigned long haloColour, unsigned long background, int bold, int italic,
                    int underline, int halo) {
  fillBackground(vp, rect, background);
  return AATextOutRect(vp, rect, text, len, align, colour, haloColour, bold, italic, underline, halo);
}

int DrawChar(VIEWPORT* vp, double x, double y, vxchar c) { return drawGlyphAt(vp, x, y, c); }
int DrawChar(VIEWPORT* vp, int x, int y, vxchar c) { return drawGlyphAt(vp, x, y, c); }
int DrawChar(VIEWPORT* vp, double x, double y, char c) { return drawGlyphAt(vp, x, y, ToUnicode(c)); }
int DrawChar(VIEWPORT* vp, int x, int y, char c) { return drawGlyphAt(vp, x, y, ToUnicode(c)); }

tagPOINT GetPointByRect(const tagRECT& rect, unsigned long align, int height) {
  tagPOINT p{rect.left, rect.top};
  // Summed in 64 bits, as two large 32-bit edges could overflow before the halving.
  if ((align & VX_TA_HMASK) == VX_TA_CENTER) p.x = vxlong((int64_t{rect.left} + rect.right) / 2);
  if ((align & VX_TA_HMASK) == VX_TA_RIGHT) p.x = rect.right;
  if ((align & VX_TA_VMASK) == VX_TA_BOTTOM) p.y = rect.bottom;
  if ((align & VX_TA_VMASK) == VX_TA_BASELINE) p.y = vxlong((int64_t{rect.top} + rect.bottom) / 2 + height / 2);
  return p;
}

// Any non-zero argument sets its bit, and bit 4 is never set: (1, 0, 1, 0) gives 9.
int GetStyleByParams(int a, int b, int c, int d) { return (a ? 1 : 0) | (b ? 2 : 0) | (c ? 8 : 0) | (d ? 16 : 0); }
