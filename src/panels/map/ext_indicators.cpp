/*
 * Draws the indicators for GPS accuracy, connection, progress, battery, phone signal and sound,
 * which the extension drawer reaches through its table of class names. Each drawing function reads
 * its value from the controller at the moment of drawing and keeps nothing between calls, so the
 * picture is as fresh as the last redraw. Position comes from the cell's rectangle, and colours
 * and sizes mostly from its style class. Battery and phone levels are first turned into a font
 * glyph by functions that touch no viewport, then drawn centred by a shared helper.
 */
#include "panels/map/ext_indicators.h"

#include "gui/base/cell_class.h"
#include "gui/images/image_container.h"
#include "panels/map/ext_drawer.h"
#include "panels/map/ext_pen.h"
#include "platform/command_interface.h"

namespace {

constexpr unsigned kCentred = 0x1E;

int Centre(long a, long b) { return int((a + b) / 2); }

// The number of hollow bars of an HDOP with a fix: better accuracy, fewer.
int HollowBars(double hdop) {
  const double limits[] = {2, 4, 6, 8, 10};
  int k = 0;
  while (k < 5 && hdop >= limits[k]) ++k;
  return k;
}

// Scales each of the three low bytes by 3 / (state + 2) and drops the top byte. State 1 leaves the
// colour unchanged, and state 4 halves it, 200 becoming 100. state must be at least 1: a smaller
// one could push a byte above 255 and spill into its neighbour.
uint32_t Dimmed(uint32_t colour, int state) {
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) out |= (((colour >> shift) & 0xFF) * 3 / uint32_t(state + 2)) << shift;
  return out;
}

}  // namespace

void DrawHDOP(CViewPort& vp, const vxRect& r, const CLayoutCellClass& cls, CVxCommand& c) {
  const double h = c.GetLastHDOP();
  if (h < -2) return;
  const ExtPen pen(vp);
  const int cx = Centre(r.left, r.right), cy = Centre(r.top, r.bottom);
  const int noFix = c.IsNoFix();
  if (noFix == 2) {
    const double full = ExtFontHeight(cls.fontSize);
    pen.Text(u"S52-C", u",", cx, cy, full, 0x18, cls.wideTextBg);
    pen.Text(u"S52-C", u"4", cx, cy, full / 3.3, 0x18, cls.textColor);
    pen.Text(u"S52-C", u"!", cx, cy, full / 3, 0x18, cls.bgcolor);
    return;
  }
  // The unit u is a fifth of the cell's width. Bars run leftwards from the centre, the first being
  // the tallest: with u = 8 the heights are 20, 16, 12, 8 and 4.
  const int u = int(r.right - r.left) / 5, B = int(r.bottom);
  // Narrow cells raise the bar tops a little, since integer halving leaves tiny bars: u = 4 adds 1
  // pixel, u = 0 adds 3.
  const int m = u > 5 ? 0 : 3 - u / 2;
  const int hollow = noFix == 1 ? 5 : HollowBars(h);
  const uint32_t colour = noFix == 1 ? cls.bgcolor : cls.bgcolor2;
  // All backdrops are painted before any bar, so the backdrop of one bar cannot cover its
  // neighbour. Hollow bars start at the tallest, so an HDOP of 5 empties the two tallest.
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < 5; ++i) {
      const int x1 = cx - u - i * (u + 1), x2 = cx - 1 - i * (u + 1), y1 = B - m - ((5 - i) * u) / 2;
      if (pass == 0) pen.Fill(x1 - 1, y1 - 1, x2 + 1, B + 1, cls.wideTextBg);
      else if (i < hollow) pen.Hollow(x1, y1, x2, B, colour);
      else pen.Fill(x1, y1, x2, B, colour);
    }
  }
}

void DrawInetState(CViewPort& vp, const vxRect& r, const CLayoutCellClass& cls, CVxCommand& c) {
  const int s = c.GetJamState();
  if (s < 1 || s > 6) return;
  const int W = int(r.right - r.left), H = int(r.bottom - r.top);
  const int radius = (W < H ? W : H) / 2;
  // States 5 and 6 have colours of their own; 1 to 4 share bgcolor, darker with each step.
  const uint32_t inner = s == 6 ? cls.bgcolor2 : s == 5 ? cls.textColor : Dimmed(cls.bgcolor, s);
  const ExtPen pen(vp);
  const int cx = Centre(r.left, r.right), cy = Centre(r.top, r.bottom);
  pen.Disc(cx, cy, radius, cls.borderColor);
  // The smaller disc covers the first one except for a ring as wide as the class's border.
  pen.Disc(cx, cy, radius - cls.border, inner);
}

void DrawProgressBar(CViewPort& vp, const vxRect& r, const CLayoutCellClass& cls, CVxCommand& c) {
  // A percent outside 0..100 would run the row past the cell.
  int p = c.GetProgressBarPercent();
  p = p < 0 ? 0 : p > 100 ? 100 : p;
  const int W = int(r.right - r.left), half = int(r.bottom - r.top) / 2;
  const int filled = W * p / 100;
  // Must precede the division by half below; a cell less than two pixels high has half = 0.
  if (half == 0 || filled == 0) return;
  // With W = 100 and half = 10 there are 5 slots, blocks 15 wide and a first block 5 from the
  // left. At 50 percent the limit is 55: blocks ending at 20 and 40 are drawn, the one ending at
  // 60 is not, so no block appears in part.
  const int slots = (W / half + 1) / 2, block = int(1.5 * half);
  const int first = int(r.left) + (W + half * (1 - 2 * slots)) / 2;
  int drawn = 0;
  for (int x = first; drawn < slots && x + block <= first + filled; x += 2 * half, ++drawn)
    cls.DrawRect(tagRECT{x, r.top, x + block, r.top + 2 * half}, vp);
}

vxchar VXExtDrawer::PowerGlyph(bool known, int percent) {
  // An unknown level looks like the lowest one, whatever percent holds.
  if (!known || percent <= 19) return u'x';
  return percent <= 39 ? u'w' : percent <= 59 ? u'v' : percent <= 79 ? u'u' : u't';
}

vxchar VXExtDrawer::PhoneGlyph(bool known, int level) {
  // DrawPhoneState presets level to -1, so a failed query that leaves it alone draws nothing. A
  // known level of -1 still gives "b".
  if (!known && level == -1) return 0;
  if (!known || level <= 0) return u'b';
  return level <= 20 ? u'c' : level <= 39 ? u'd' : level <= 59 ? u'e' : level <= 79 ? u'f' : u'g';
}

namespace {

void PhoneUIGlyph(CViewPort& vp, const vxRect& r, const CLayoutCellClass& cls, vxchar glyph) {
  const vxchar text[2] = {glyph, 0};
  ExtPen(vp).Text(u"PhoneUI", text, Centre(r.left, r.right), Centre(r.top, r.bottom), ExtFontHeight(cls.fontSize),
                  kCentred, cls.textColor);
}

}  // namespace

void DrawPowerState(CViewPort& vp, const vxRect& r, const CLayoutCellClass& cls, CVxCommand& c) {
  int percent = 0;
  bool charging = false;
  const bool known = c.GetPowerState(percent, charging);
  PhoneUIGlyph(vp, r, cls, VXExtDrawer::PowerGlyph(known, percent));
  // Drawn second so that the charging sign lies over the battery glyph.
  if (known && charging)
    ExtPen(vp).Text(u"PhoneUI", u"z", Centre(r.left, r.right), Centre(r.top, r.bottom), ExtFontHeight(cls.fontSize),
                    kCentred, cls.textColor, cls.wideTextBg);
}

void DrawPhoneState(CViewPort& vp, const vxRect& r, const CLayoutCellClass& cls, CVxCommand& c) {
  int level = -1;
  const bool known = c.GetPhoneLineState(level);
  if (const vxchar glyph = VXExtDrawer::PhoneGlyph(known, level)) PhoneUIGlyph(vp, r, cls, glyph);
}

void DrawSoundState(CViewPort& vp, const vxRect& r, const CLayoutCellClass&, CVxCommand& c) {
  const vxchar* name = c.GetPlaySounds() ? u"@sound_on" : u"@sound_off";
  ExtPen(vp).Picture(GetImageContainer()->GetMenuItemImage(name, nullptr, nullptr, false), int(r.left), int(r.top));
}
