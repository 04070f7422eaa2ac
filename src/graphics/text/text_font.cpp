// Font selection, style faces, the derived metrics and the glyph lookup.
#include "graphics/text/text_font.h"

#include <cmath>
#include <cstdint>

#include "foundation/text/code_page.h"
#include "foundation/text/wide_runtime.h"
#include "graphics/text/text_internal.h"

namespace {

// Keeps a viewport's text state consistent: the chosen font, the pointers into its style face, the
// integer metrics and the baseline direction. SetFont checks its numbers, has SetFontFace find the
// font and SetFontStyle pick the face, then stores the sizes and derives the metrics. The smaller
// setters change one part and refresh what depends on it. Layout and drawing read the results
// through the internal_ lookups, some of which expect a current font to be set already.
bool inRange(double v, double lo, double hi) { return v >= lo && v <= hi; }
bool heightOk(double h) { return inRange(h, 3.0, 1500.0); }
bool widthOk(double w) { return inRange(w, 30.0, 300.0); }
bool kerningOk(double k) { return inRange(k, -70.0, 300.0); }

const FONT_LIBRARY* libraryOf(const VIEWPORT* vp) {
  return IsValidViewport(vp) && internal_isFontLibrary(vp->fontLib) ? vp->fontLib : nullptr;
}

// The integer metrics every layout step works in.
void derive(VIEWPORT* vp) {
  // Sizes are held in quarter pixels, and extraAdvance in 1/256 of that, so it can be added to
  // scaledEm times a glyph advance. Height 12, width 95 and kerning 5 give q = 48, em 48, scaledEm
  // 46 (from 45.6) and extraAdvance 292 (from 291.84).
  const double q = 4.0 * vp->fontHeight;
  vp->em = int32_t(std::trunc(q + 0.5));
  vp->scaledEm = int32_t(std::trunc(q * vp->fontWidth / 100.0 + 0.5));
  vp->extraAdvance = int32_t(std::trunc(q * vp->fontWidth * vp->kerning * 256.0 / 20000.0 + 0.5));
}

void applyFace(VIEWPORT* vp, const VX_FONT* font) {
  // Bold, italic and halo form a 3-bit index into styleFace; bold with halo gives 5. Underline
  // selects no face.
  const int combination = (vp->bold ? 1 : 0) + (vp->italic ? 2 : 0) + (vp->halo ? 4 : 0);
  const uint32_t first = uint32_t(font->styleFace[combination]) * font->glyphsPerFace;
  // The offset entry after the last face's glyphs is the total word count. The outline holds all X
  // words first, so the Y words start that far in.
  const uint32_t total = font->offsets[uint32_t(font->faceCount) * font->glyphsPerFace];
  vp->faceAdvances = font->advances + first;
  vp->faceOffsets = font->offsets + first;
  vp->faceXWords = font->outline;
  vp->faceYWords = font->outline + total;
}

// Keeps at most 31 characters plus the terminator; a longer name is cut.
void storeName(VIEWPORT* vp, const vxchar* name) {
  int i = 0;
  for (; i < 31 && name[i]; ++i) vp->fontName[i] = name[i];
  vp->fontName[i] = 0;
}

}  // namespace

const VX_FONT* internal_currentFont(const VIEWPORT* vp) {
  return IsValidViewport(vp) ? static_cast<const VX_FONT*>(vp->curFont) : nullptr;
}

// Characters outside the map and those mapped to 0 both take the glyph of entry 0, so each has a
// width.
int internal_widthGlyph(const VX_FONT* font, vxchar c) {
  const uint16_t g = c < font->mapSize ? font->charMap[c] : 0;
  return g ? g : font->charMap[0];
}

// Unlike internal_widthGlyph, a character inside the map without a glyph yields 0 here; only one
// beyond the map takes entry 0.
int internal_drawGlyph(const VX_FONT* font, vxchar c) { return font->charMap[c < font->mapSize ? c : 0]; }

// The result is in 1/1024 pixel. With scaledEm 46, extraAdvance 292 and a glyph advance of 128 it
// is 6180, about 6.04 pixels. The caller must make sure a font is selected, as nothing is checked
// here.
int64_t internal_charAdvance(const VIEWPORT* vp, vxchar c) {
  const auto* advances = static_cast<const int16_t*>(vp->faceAdvances);
  const int g = internal_widthGlyph(static_cast<const VX_FONT*>(vp->curFont), c);
  return int64_t{vp->extraAdvance} + int64_t{vp->scaledEm} * advances[g];
}

// Picks the face again from the style flags already in the viewport, for when they changed without
// SetFontStyle.
void internal_selectStyle(VIEWPORT* vp) {
  if (const VX_FONT* font = internal_currentFont(vp)) applyFace(vp, font);
}

int FontExists(VIEWPORT* vp, const vxchar* name) {
  const FONT_LIBRARY* lib = libraryOf(vp);
  if (!lib || !name) return -1;
  size_t n = vxwcslen(name);
  if (n >= 4 && vxwcsncmp(name, u"S52-", 4) == 0) --n;
  for (int i = 0; i < lib->count; ++i)
    if (vxwcsnicmp(name, lib->fonts[i].name, n) == 0) return i;
  return -1;
}

bool HasOwnGlyph(VIEWPORT* vp, const vxchar* name, vxchar c) {
  const int index = FontExists(vp, name);
  if (index < 0) return false;
  const VX_FONT& font = vp->fontLib->fonts[index];
  // Entry 0 serves as the substitute glyph, so character 0 never counts as the font's own.
  return c != 0 && c < font.mapSize && font.charMap[c] != 0;
}

namespace {

// Whether the current font is the one the library gives for name: it was
// looked up by that very name (kept whole: shorter than the 31 characters
// the viewport keeps) in this library. Labels ask for the same font again
// and again; the lookup compares every font's name.
bool sameFace(const VIEWPORT* vp, const FONT_LIBRARY* lib, const vxchar* name) {
  const auto* font = static_cast<const VX_FONT*>(vp->curFont);
  // Compared as integers because curFont may point outside this library's array, where ordering
  // raw pointers is not defined.
  const uintptr_t at = reinterpret_cast<uintptr_t>(font), first = reinterpret_cast<uintptr_t>(lib->fonts);
  if (!font || at < first || at >= first + lib->count * sizeof(VX_FONT)) return false;
  int i = 0;
  for (; i < 31 && name[i]; ++i)
    if (name[i] != vp->fontName[i]) return false;
  // A name of 31 or more characters may have been cut when stored, so it never matches and is
  // looked up again.
  return i < 31 && vp->fontName[i] == 0;
}

}  // namespace

int SetFontFace(VIEWPORT* vp, const vxchar* name, int bold, int italic, int underline, int halo) {
  const FONT_LIBRARY* lib = libraryOf(vp);
  if (!lib || !name || lib->count == 0) return 0;
  if (!sameFace(vp, lib, name)) {
    const int index = FontExists(vp, name);
    // An unknown name selects font 0 and still succeeds. The requested name is stored, not the
    // font's, so repeating it skips the failed search.
    vp->curFont = &lib->fonts[index < 0 ? 0 : index];
    storeName(vp, name);
  }
  return SetFontStyle(vp, bold, italic, underline, halo);
}

int SetFont(VIEWPORT* vp, const vxchar* name, int bold, int italic, int underline, int halo, double height,
            double angle, unsigned long colour) {
  return SetFont(vp, name, bold, italic, underline, halo, height, 95.0, 5.0, angle, colour);
}

int SetFont(VIEWPORT* vp, const vxchar* name, int bold, int italic, int underline, int halo, double height,
            double width, double kerning, double angle, unsigned long colour) {
  // All ranges are tested before anything is written, so a refused call leaves the viewport as it
  // was. NaN fails these tests too.
  if (!libraryOf(vp) || !heightOk(height) || !widthOk(width) || !kerningOk(kerning)) return 0;
  // Must come before SetTextAngle, which does nothing without a current font.
  if (!SetFontFace(vp, name, bold, italic, underline, halo)) return 0;
  vp->fontHeight = height;
  vp->fontWidth = width;
  vp->kerning = kerning;
  vp->textColor = uint32_t(colour);
  SetTextAngle(vp, angle);
  derive(vp);
  return 1;
}

int SetFontIndirect(VIEWPORT* vp, const AALOGFONT* f) {
  if (!f) return 0;
  // faceName must be zero-terminated, since the lookup measures its length.
  return SetFont(vp, f->faceName, f->bold, f->italic, f->underline, f->halo, f->height, f->width, f->kerning,
                 f->angle, f->colour);
}

int SetFontStyle(VIEWPORT* vp, int bold, int italic, int underline, int halo) {
  const VX_FONT* font = internal_currentFont(vp);
  if (!font) return 0;
  vp->bold = bold;
  vp->italic = italic;
  vp->underline = underline;
  vp->halo = halo;
  vp->underlineFlag = underline;
  // Runs after the flags are stored, because it reads them from the viewport.
  applyFace(vp, font);
  return 1;
}

int GetFontStyle(VIEWPORT* vp, int* bold, int* italic, int* underline, int* halo) {
  if (!internal_currentFont(vp)) return 0;
  if (bold) *bold = vp->bold;
  if (italic) *italic = vp->italic;
  if (underline) *underline = vp->underline;
  if (halo) *halo = vp->halo;
  return 1;
}

int SetFontHeight(VIEWPORT* vp, double height) {
  if (!internal_currentFont(vp) || !heightOk(height)) return 0;
  vp->fontHeight = height;
  derive(vp);
  return 1;
}

int SetFontWidth(VIEWPORT* vp, double width) {
  if (!internal_currentFont(vp) || !widthOk(width)) return 0;
  vp->fontWidth = width;
  derive(vp);
  return 1;
}

int SetKerning(VIEWPORT* vp, double kerning) {
  if (!internal_currentFont(vp) || !kerningOk(kerning)) return 0;
  vp->kerning = kerning;
  derive(vp);
  return 1;
}

double GetFontHeight(VIEWPORT* vp) { return internal_currentFont(vp) ? vp->fontHeight : 0.0; }

int SetTextAngle(VIEWPORT* vp, double degrees) {
  if (!internal_currentFont(vp)) return 0;
  if (degrees == vp->textAngle) return 1;
  vp->textAngle = degrees;
  if (degrees == 0.0) {
    vp->textCos = 256;
    vp->textSin = 0;
    return 1;
  }
  const double r = degrees * 3.1415926 / 180.0;
  // The direction is in 1/256 units, cut towards zero, with the sine negated: 30 degrees gives
  // textCos 221 and textSin -127.
  vp->textCos = int32_t(std::trunc(std::cos(r) * 256.0));
  vp->textSin = -int32_t(std::trunc(std::sin(r) * 256.0));
  return 1;
}

double GetTextAngle(VIEWPORT* vp) { return internal_currentFont(vp) ? vp->textAngle : 0.0; }

int SetTextDxDy(VIEWPORT* vp, int dx, int dy) {
  if (!internal_currentFont(vp)) return 0;
  vp->textCos = dx;
  vp->textSin = dy;
  // Replaces the old angle, so that after 30 degrees and then a vector, asking for 30 again
  // recomputes the direction instead of returning early.
  vp->textAngle = -1.0;
  return 1;
}

int SetTextColor(VIEWPORT* vp, unsigned long colour) {
  if (!IsValidViewport(vp)) return 0;
  vp->textColor = uint32_t(colour);
  return 1;
}

unsigned long GetTextColor(VIEWPORT* vp) { return IsValidViewport(vp) ? vp->textColor : 0; }

int SetTextAlign(VIEWPORT* vp, unsigned flags) {
  if (!IsValidViewport(vp)) return 0;
  vp->textAlign = flags;
  return 1;
}

void SetAA(VIEWPORT* vp, bool on) { EnableAntialiasing(vp, on); }
bool GetAA(VIEWPORT* vp) { return IsAntialiasing(vp); }

double GetCharWidth(VIEWPORT* vp, vxchar c) {
  if (!internal_currentFont(vp)) return 0.0;
  return double(internal_charAdvance(vp, c)) * 0.25 / 256.0;
}

double GetCharWidth(VIEWPORT* vp, char c) { return GetCharWidth(vp, ToUnicode(c)); }

int AATextMetrics(VIEWPORT* vp, tagTEXTMETRICA* m) {
  const VX_FONT* font = internal_currentFont(vp);
  if (!font || !m) return 0;
  const double h = vp->fontHeight;
  // The font's own metrics are in 1/256 of the height: an ascent of 200 at height 12 is 9.375,
  // stored as 9. Width and kerning play no part.
  m->tmHeight = vxlong(std::trunc(h + 0.5));
  m->tmAscent = vxlong(std::trunc(0.5 + font->ascent * h / 256.0));
  m->tmDescent = vxlong(std::trunc(0.5 + font->descent * h / 256.0));
  m->tmInternalLeading = vxlong(std::trunc(0.5 + font->internalLeading * h / 256.0));
  return 1;
}
