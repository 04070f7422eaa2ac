// The extension-cell drawer's dispatch by class name, the scale, the
// satellite counts and the compass.
#include "panels/map/ext_drawer.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "device/record/dev_record.h"
#include "graphics/text/text_draw.h"
#include "graphics/text/text_font.h"
#include "graphics/text/view_port.h"
#include "graphics/viewport/viewport.h"
#include "gui/base/cell_class.h"
#include "gui/base/font_scale.h"
#include "gui/images/image_container.h"
#include "panels/map/ext_indicators.h"
#include "panels/map/ext_pen.h"
#include "platform/command_interface.h"
#include "platform/platform_services.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr unsigned kCentred = 0x1E;

VXString Widen(const char* text) {
  VXString out;
  out.Assign(text);
  return out;
}

// Whole degrees in [0, 360), rounded half away from zero.
double Degrees(double radians) {
  // The remainder keeps the sign, hence the correction below: -90 becomes 270. Rounding comes
  // before the remainder, so 359.6 rounds to 360 and ends as 0.
  long d = std::lround(radians * 180.0 / kPi) % 360;
  return double(d < 0 ? d + 360 : d);
}

// The scale's label: software into the rectangle in the class's font and
// decorations; OpenGL in black with a white outline.
void ScaleLabel(const ExtPen& pen, const vxRect& r, const CLayoutCellClass& cls, const VXString& text,
                unsigned align, uint32_t colour) {
  // colour matters only to the software path. The OpenGL path fixes its own colours and passes a
  // copy of the rectangle, because the call takes a non-const pointer and r must not change.
  const ExtFlags f(cls);
  if (VxDevRecord* gl = pen.GL()) {
    VX_TEXT_DRAW_PARAMS p;
    p.size = GetPropFontSize(cls.fontSize);
    p.x = r.left, p.y = r.top;
    p.textColour = 0, p.haloColour = 0x00FFFFFF;
    p.align = align;
    p.bold = f.bold, p.italic = f.italic, p.underline = f.underline, p.halo = f.outlined;
    tagRECT box = r;
    gl->DrawTextOpenGL(&p, &box, kExtLineFactor, text.c_str());
    return;
  }
  SetFont(pen.VP(), defaultFontName(), 0, 0, 0, 0, cls.fontSize, 0.0, colour);
  SetFontHeight(pen.VP(), ExtFontHeight(cls.fontSize));
  AATextOutRect(pen.VP(), r, text.c_str(), int(text.size()), align, colour, cls.wideTextBg, f.bold, f.italic,
                f.underline, f.outlined);
}

void DrawScale(CViewPort& vp, const vxRect& r, const CLayoutCellClass& cls, CVxCommand& c) {
  // Mode 0 draws nothing, 2 the numeric scale, and any other value the ruler. The colour tells
  // whether auto zoom is on (bgcolor) or off (bgcolor2).
  const int mode = c.GetScaleView();
  if (mode == 0) return;
  const uint32_t colour = c.GetAutoZoom() ? cls.bgcolor : cls.bgcolor2;
  const ExtPen pen(vp);
  if (mode == 2) {
    unsigned scale = 0;
    c.GetCurScale(scale);
    ScaleLabel(pen, r, cls, VXExtDrawer::NumericScaleText(scale), cls.alignFlags, colour);
    return;
  }
  const int L = r.left, B = r.bottom, W = r.right - r.left;
  if (!pen.GL()) SetFillColor(vp.vp, colour);
  // The base line reaches one pixel beyond each end so that it meets the end ticks, which are two
  // wide and rise five pixels.
  pen.Line(L - 1, B, L + W + 1, B, 3, colour);
  pen.Line(L, B, L, B - 5, 2, colour);
  pen.Line(L + W, B, L + W, B - 5, 2, colour);
  // Measures the ground length of one cell width, taken from the cell's middle to the right and
  // just above its bottom edge. With L = 10 and W = 100 it runs from x = 60 to x = 160, the same
  // length in pixels as the drawn ruler.
  const double d = c.CalcLenMetersByScreen(L + W / 2, B - 3, L + W / 2 + W, B - 3);
  ScaleLabel(pen, r, cls, VXExtDrawer::RulerText(d), kCentred, colour);
}

void DrawSatelites(CViewPort& vp, const vxRect& r, const CLayoutCellClass& cls, int count, const vxchar* picture) {
  const ExtPen pen(vp);
  const ExtFlags f(cls);
  VXBmp* image = GetImageContainer()->GetImageByName(picture);
  // A missing picture counts as width 0, so the number moves to the left edge instead of leaving a
  // gap. With a picture 16 wide in a cell at left 10, the number starts at 10 + 2 + 16 = 28.
  const int width = image && image->m_bmp ? image->m_bmp->width : 0;
  pen.Picture(image, r.left, r.top);
  char text[16];
  std::snprintf(text, sizeof text, "%d", count);
  const VXString label = Widen(text);
  const int x = r.left + 2 + width, y = r.top - 2;
  if (VxDevRecord* gl = pen.GL()) {
    VX_TEXT_DRAW_PARAMS p;
    p.size = GetPropFontSize(cls.fontSize);
    p.textColour = 0, p.haloColour = cls.wideTextBg;
    p.bold = f.bold, p.italic = f.italic, p.underline = f.underline, p.halo = f.outlined;
    // The position travels as an empty rectangle at x, y; p.x and p.y are not set on this path.
    tagRECT at{x, y, x, y};
    gl->DrawTextOpenGL(&p, &at, kExtLineFactor, label.c_str());
    return;
  }
  SetFontHeight(vp.vp, ExtFontHeight(cls.fontSize));
  SetTextAngle(vp.vp, 0.0);
  SetTextAlign(vp.vp, 0);
  AAStringOut(vp.vp, x, y, label.c_str(), int(label.size()), 0, cls.wideTextBg, f.bold, f.italic, f.underline,
              f.outlined);
}

void DrawSatelitesGP(CViewPort& vp, const vxRect& r, const CLayoutCellClass& cls, CVxCommand& c) {
  DrawSatelites(vp, r, cls, c.GetGPCount(), u"satellites/us.bmp");
}

void DrawSatelitesGL(CViewPort& vp, const vxRect& r, const CLayoutCellClass& cls, CVxCommand& c) {
  DrawSatelites(vp, r, cls, c.GetGLCount(), u"satellites/ru.bmp");
}

// One "^" of the software compass, and its smaller copy.
void CompassArrow(CViewPort& vp, const CLayoutCellClass& cls, double degrees, uint32_t colour, int x, int y,
                  bool outlined) {
  SetFont(vp.vp, defaultFontName(), 1, 0, 0, 0, cls.fontSize, degrees, colour);
  SetTextColor(vp.vp, colour);
  SetTextAlign(vp.vp, kCentred);
  // Draws the sign twice at the same point, for example at sizes 12 and 10. The break drops the
  // second pass for sizes of 2 or less, where the smaller font would have no positive height.
  for (int size : {cls.fontSize, cls.fontSize - 2}) {
    if (size != cls.fontSize && cls.fontSize <= 2) break;
    SetFontHeight(vp.vp, ExtFontHeight(size));
    if (outlined) AAStringOut(vp.vp, x, y, u"^", 1, colour, cls.wideTextBg, 1, 0, 0, 1);
    else AATextOut(vp.vp, x, y, u"^", 1);
  }
}

// One "v" of the OpenGL compass in both sizes.
void CompassArrowGL(VxDevRecord* gl, VX_TEXT_DRAW_PARAMS p, double degrees, uint32_t colour, int size) {
  // p is a copy, so the angle and colour set here do not leak into the caller's other arrow.
  p.angle = degrees;
  p.textColour = colour;
  gl->DrawTextOpenGL(&p, nullptr, kExtLineFactor, u"v");
  if (size > 2) gl->DrawTextOpenGL(&p, nullptr, 1.0, u"v");
}

void DrawCompass(CViewPort& vp, const vxRect& r, const CLayoutCellClass& cls, CVxCommand& c) {
  const double a = c.GetRotationAngle();
  const int W = r.right - r.left, H = r.bottom - r.top;
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  // Half the shorter side, so both arrow positions stay within the cell when it is not square.
  const int radius = (W < H ? W : H) / 2;
  // At angle 0 this gives dx = 0 and dy = radius, so north sits at the top, cy - radius, and south
  // opposite. At a quarter turn dx = radius and dy = 0, which puts north at the left.
  const int dx = int(std::cos(kPi / 2 - a) * radius), dy = int(std::sin(kPi / 2 - a) * radius);
  const double north = Degrees(a), south = Degrees(a + kPi);
  if (VxDevRecord* gl = ExtPen(vp).GL()) {
    const int size = int(cls.fontSize * 0.9);
    VX_TEXT_DRAW_PARAMS p;
    p.size = GetPropFontSize(size);
    p.x = cx, p.y = cy;
    p.align = 6;
    p.bold = 1, p.halo = 1;
    // Both arrows are drawn at the cell's centre and differ only by half a turn. A "v" points the
    // opposite way to the "^" of the software path, so the arrow turned by the north angle takes
    // bgcolor2, which is the south colour there.
    CompassArrowGL(gl, p, south, cls.bgcolor, size);
    CompassArrowGL(gl, p, north, cls.bgcolor2, size);
    return;
  }
  CompassArrow(vp, cls, north, cls.bgcolor, cx - dx, cy - dy, false);
  CompassArrow(vp, cls, south, cls.bgcolor2, cx + dx, cy + dy, ExtFlags(cls).outlined != 0);
}

struct Entry {
  const vxchar* key;
  void (*draw)(CViewPort&, const vxRect&, const CLayoutCellClass&, CVxCommand&);
};

// Searched from the top, first match wins. A new indicator needs a drawer with this signature and
// a row here; its key must not equal an earlier one, or it is never reached.
const Entry kDrawers[] = {
    {u"scale", DrawScale},
    {u"satellitesgp", DrawSatelitesGP},
    {u"satellitesgl", DrawSatelitesGL},
    {u"compass", DrawCompass},
    {u"HDOP", DrawHDOP},
    {u"InetState", DrawInetState},
    {u"ProgressBar", DrawProgressBar},
    {u"PowerState", DrawPowerState},
    {u"PhoneState", DrawPhoneState},
    {u"SoundState", DrawSoundState},
};

}  // namespace

// "compass" and "compass_big" match the key "compass", while "compassion" does not. A name shorter
// than the key stops the loop at its terminator, which differs from the key's character, so
// nothing is read past the end.
bool VXExtDrawer::IsSameClass(const vxchar* name, const vxchar* key) {
  if (name == nullptr || key == nullptr) return false;
  for (; *key; ++name, ++key)
    if (*name != *key) return false;
  return *name == 0 || *name == u'_';
}

VXExtDrawer::Drawer VXExtDrawer::Find(const vxchar* className) {
  for (const Entry& e : kDrawers)
    if (IsSameClass(className, e.key)) return e.draw;
  return nullptr;
}

void VXExtDrawer::Draw(CViewPort& vp, const vxRect& rect, const VXString& className) {
  Draw(vp, rect, className.c_str());
}

void VXExtDrawer::Draw(CViewPort& vp, vxRect rect, const vxchar* className) {
  // The style is looked up by the full class name, whereas Find ignores a suffix after an
  // underscore. "scale_night" can therefore have its own colours and font and still be drawn as a
  // scale.
  const CLayoutCellClass* cls = className ? CLayoutCellClass::GetCellClass(className) : nullptr;
  CVxCommand* c = GetCommandProcessor();
  // Drawers take the class and the controller by reference and use vp.vp, so all three are checked
  // here once. A class without a drawer is silently left undrawn.
  if (cls == nullptr || c == nullptr || vp.vp == nullptr) return;
  if (Drawer draw = Find(className)) draw(vp, rect, *cls, *c);
}

VXString VXExtDrawer::NumericScaleText(unsigned scale) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%u", scale);
  VXString out = u"1 : ";
  const int n = int(std::strlen(digits));
  for (int i = 0; i < n; ++i) {
    // A space goes in where the count of digits still to come is a multiple of three. For 25000, n
    // is 5 and at i = 2 three digits remain, giving "1 : 25 000"; i > 0 prevents a leading space
    // for 250000.
    if (i > 0 && (n - i) % 3 == 0) out.push_back(u' ');
    out.push_back(vxchar(digits[i]));
  }
  return out;
}

// Precision falls as length grows: 0.5 gives "0.5 m", 250 gives "250 m", 1500 gives "1.5 km" and
// 25400 gives "25 km". Exactly 1 still takes the first form, "1.0 m".
VXString VXExtDrawer::RulerText(double d) {
  char text[48];
  if (d <= 1) std::snprintf(text, sizeof text, "%.1f m", d);
  else if (d < 1000) std::snprintf(text, sizeof text, "%ld m", std::lround(d));
  else if (d < 10000) std::snprintf(text, sizeof text, "%.1f km", d / 1000);
  else std::snprintf(text, sizeof text, "%ld km", std::lround(d / 1000));
  return Widen(text);
}

VXExtDrawer* GetExtDrawer() {
  // Built on the first call and shared by all callers, who must not delete it.
  static VXExtDrawer drawer;
  return &drawer;
}
