// Drawing a layout cell for its window: extension cells through their
// drawer and rectangle store, the style class of the window's state, the
// background image with its state variants, placements and alignment, and
// the caption with the class's decorations, in software and OpenGL ES.
#include <algorithm>
#include <cmath>

#include "device/record/dev_record.h"
#include "graphics/bitmaps/bitmap_draw.h"
#include "graphics/bitmaps/bitmap_memory.h"
#include "graphics/text/text_font.h"
#include "graphics/text/view_port.h"
#include "gui/base/cell_class.h"
#include "gui/base/font_scale.h"
#include "gui/base/gl_device.h"
#include "gui/images/image_container.h"
#include "gui/widgets/ext_drawers.h"
#include "gui/widgets/layout_cell.h"
#include "gui/widgets/window.h"

namespace {

// Line height per unit of font size: size 10 gives 16. CalcTextFullHeight measures with the same
// factor, so the two must stay equal or reduced captions would be fitted to a height they are not
// drawn with.
const double kLineFactor = 1.6;

int HalfAway(double v) { return static_cast<int>(v < 0 ? v - 0.5 : v + 0.5); }

// The numbers are those of the style class's bgMode, so both sources can feed Placed. Empty or
// unknown text gives 0, the bitmap's own size at the top left before alignment.
int ModeOfText(const VXString& mode) {
  if (mode.CompareNoCase(u"scale") == 0) return 1;
  if (mode.CompareNoCase(u"scaleex") == 0) return 4;
  if (mode.CompareNoCase(u"fill") == 0) return 2;
  if (mode.CompareNoCase(u"directdraw") == 0) return 3;
  return 0;
}

// Where a bw x bh bitmap goes in r by the placement mode, before alignment.
vxRect Placed(const vxRect& r, int mode, int bw, int bh) {
  const int W = r.right - r.left, H = r.bottom - r.top;
  if (mode == 2) return r;
  double s = 1.0;
  // Fits the whole bitmap into the rectangle with its proportions kept, enlarging if needed: 100 x
  // 50 in 200 x 200 takes the smaller of 2 and 4 and becomes 200 x 100. The bitmap's sides must
  // not be 0; DrawWindow checks this with HasSize.
  if (mode == 1) s = std::min(double(W) / bw, double(H) / bh);
  // Shrinks only; a bitmap that already fits keeps its size. 400 x 300 in 200 x 100 first gets 0.5
  // from the width, but 150 is still too high, so the height decides and the result is 133 x 100.
  if (mode == 4 && (bw > W || bh > H)) {
    s = double(W) / bw;
    if (bh * s > H) s = double(H) / bh;
  }
  if (mode == 0 || mode == 3) return vxRect{r.left, r.top, r.left + bw, r.top + bh};
  return vxRect{r.left, r.top, r.left + HalfAway(bw * s), r.top + HalfAway(bh * s)};
}

// Bits 2 and 4 together centre horizontally and 2 alone aligns right; 8 and 16 do the same for
// middle and bottom. A bitmap larger than the cell gets a negative shift: 130 wide in 100,
// centred, starts 15 to the left.
vxRect Aligned(const vxRect& r, vxRect d, unsigned flags) {
  const int W = r.right - r.left, H = r.bottom - r.top, w = d.right - d.left, h = d.bottom - d.top;
  const int dx = (flags & 6) == 6 ? HalfAway((W - w) * 0.5) : (flags & 6) == 2 ? W - w : 0;
  const int dy = (flags & 24) == 24 ? HalfAway((H - h) * 0.5) : (flags & 24) == 8 ? H - h : 0;
  return vxRect{d.left + dx, d.top + dy, d.right + dx, d.bottom + dy};
}

bool HasSize(const VXBmp* bmp) { return bmp && bmp->m_bmp && bmp->m_bmp->width > 0 && bmp->m_bmp->height > 0; }

// A bitmap without pixels counts as not found, so that the caller goes on to its next choice.
VXBmp* Named(const VXString& name) {
  VXBmp* bmp = GetImageContainer()->GetMenuItemImage(name.c_str(), nullptr, nullptr, false);
  return HasSize(bmp) ? bmp : nullptr;
}

}  // namespace

// Disabled comes before selected. A selected window counts only if the cell has a command, an
// active one in either case.
const CLayoutCellClass* CLayoutCell::ChooseClass(const VXWindow* wnd, bool hasCommand, bool* selected) const {
  *selected = false;
  if (wnd == nullptr) return nullptr;
  const VXWindowStyle& style = wnd->GetStyle();
  // A missing "_dis" class gives null, not the normal class, and the cell is then drawn from its
  // own properties.
  if (!wnd->IsEnabled()) return style.GetDisabledClass();
  if ((hasCommand && wnd->IsSelected()) || wnd->IsActive()) {
    *selected = true;
    // Without a "_sel" class the normal one is used, but selected stays true, so the image may
    // still take its "_sel" variant.
    if (const CLayoutCellClass* sel = style.GetSelectedClass()) return sel;
  }
  return style.GetNormalClass();
}

// Reads m_cls, so the class must have been chosen before. The class's image name goes ahead of the
// cell's "bgimage"; the owner's bitmap is the last resort, also when a name is given but no such
// image is found.
VXBmp* CLayoutCell::ChooseImage(const VXWindow* wnd, bool selected) const {
  const VXString name = m_cls && !m_cls->bgImage.empty() ? m_cls->bgImage : m_props.GetPropertySTR(u"bgimage", u"");
  if (name.empty()) return m_image;
  VXBmp* bmp = nullptr;
  if (wnd && !wnd->IsEnabled()) bmp = Named(name + u"_dis");
  else if (selected) bmp = Named(name + u"_sel");
  if (bmp == nullptr) bmp = Named(name);
  return bmp ? bmp : m_image;
}

// The image must have passed HasSize, since its bitmap is used here without a check.
void CLayoutCell::DrawImage(CViewPort& vp, VXBmp* image, unsigned flags) {
  BMP* bmp = image->m_bmp;
  const int mode = m_cls ? m_cls->bgMode : ModeOfText(m_props.GetPropertySTR(u"bgmode", u""));
  const vxRect d = Aligned(m_rect, Placed(m_rect, mode, bmp->width, bmp->height), flags);
  // A class alpha outside 1 to 255 becomes 0, which in the software branch selects the plain
  // stretch.
  const int alpha = m_cls && m_cls->bgImageAlpha >= 1 && m_cls->bgImageAlpha <= 255 ? m_cls->bgImageAlpha : 0;
  if (VxDevRecord* gl = OpenGLRecordOf(vp)) {
    // Every placement that scales passes its size: the software device draws
    // a "scale" picture at its scaled size, and so must this one.
    float size[2] = {float(d.right - d.left), float(d.bottom - d.top)};
    const bool scaled = size[0] != bmp->width || size[1] != bmp->height;
    // The alpha is halved for this call: 200 is passed as 100 and 255 as 127.
    gl->DrawBitmapOpenGL(bmp->name, bmp, static_cast<unsigned char>((alpha & 0x1FF) >> 1), 0, float(d.left),
                         float(d.top), scaled ? size : nullptr);
    return;
  }
  // Direct drawing takes only the top left corner, so neither a scaled size nor the class alpha
  // applies to it.
  if (mode == 3) DrawR5G6B5BmpDirectly(vp.vp, d.left, d.top, bmp);
  else if (alpha) DrawBmpStretchTransparent(vp.vp, d, bmp, static_cast<short>(alpha));
  else DrawBmpStretch(vp.vp, d, bmp);
}

// Needs m_cls to be set. Reducing takes precedence over cutting and over the one-line form: with
// kReduce the text keeps its full wording and is wrapped.
void CLayoutCell::DrawClassCaption(CViewPort& vp, unsigned flags) {
  const vxRect r{m_rect.left + 2, m_rect.top + 2, m_rect.right - 2, m_rect.bottom - 2};
  const uint32_t d = m_cls->decoration;
  const int bold = d & CLayoutCellClass::kBold ? 1 : 0, italic = d & CLayoutCellClass::kItalic ? 1 : 0;
  const int underline = d & CLayoutCellClass::kUnderline ? 1 : 0, wide = d & CLayoutCellClass::kWideBg ? 1 : 0;
  const unsigned long colour = m_cls->textColor;
  unsigned long size = static_cast<unsigned long>(m_cls->fontSize);
  // The face is chosen first: fitting measures with the viewport's font.
  SetFont(vp.vp, u"Tahoma", bold, italic, underline, 0, GetPropFontSize(static_cast<int>(size)), 0.0, colour);
  if (d & CLayoutCellClass::kReduce) size = CalcTextHeightByRect(vp, m_text.c_str(), r, size);
  const int scaled = GetPropFontSize(static_cast<int>(size));
  // Set again after the fitting, because CalcTextHeightByRect leaves the viewport at the height of
  // the last size it tried.
  SetFontHeight(vp.vp, scaled * kLineFactor);
  const bool oneLine = (d & (CLayoutCellClass::kCut | CLayoutCellClass::kOneLine)) != 0;
  // The cut goes by the last comma, and by a backslash only where no comma is left.
  const VXString text = d & CLayoutCellClass::kCut && !(d & CLayoutCellClass::kReduce)
                            ? CutStringByRect(vp, m_text.c_str(), r, u",\\", u" ...")
                            : m_text;
  if (VxDevRecord* gl = OpenGLRecordOf(vp)) {
    VX_TEXT_DRAW_PARAMS params;
    params.size = scaled;
    params.x = static_cast<int32_t>(r.left), params.y = static_cast<int32_t>(r.top);
    params.bold = bold, params.italic = italic, params.underline = underline;
    params.align = flags;
    params.textColour = static_cast<uint32_t>(colour);
    tagRECT box = r;
    if (oneLine && !(d & CLayoutCellClass::kReduce)) gl->DrawTextOpenGL(&params, &box, kLineFactor, text.c_str());
    else gl->DrawTextRectOpenGL(&params, &box, kLineFactor, text.c_str());
    return;
  }
  const unsigned long background = m_cls->wideTextBg;
  if (oneLine && !(d & CLayoutCellClass::kReduce)) {
    if (wide) vp.AAStringOutRectBGExtFont(r, text.c_str(), scaled, flags, colour, 0, background, bold, italic, underline, 0);
    else vp.AAStringOutRectExtFont(r, text.c_str(), scaled, flags, colour, 0, bold, italic, underline, 0);
  } else if (wide) {
    vp.AATextOutRectBGExtFont(r, text.c_str(), scaled, flags, colour, 0, background, bold, italic, underline, 0);
  } else {
    vp.AATextOutRectExtFont(r, text.c_str(), scaled, flags, colour, 0, bold, italic, underline, 0);
  }
}

// Stores the rectangle computed from the properties, not m_rect, so SetRect has no effect on what
// is reported.
bool CLayoutCell::ReportExtRect() const {
  if (m_type != kExtRect) return false;
  VxExtCellRects()->AddRect(m_props.GetPropertySTR(u"class", u""), GetRectByProps());
  return true;
}

void CLayoutCell::DrawWindow(const di::IntrusivePtr<VXWindow>& wnd, CViewPort& vp) {
  if (m_type == kExt) {
    VxExtCellDrawer()->Draw(vp, GetRectByProps(), m_props.GetPropertySTR(u"class", u""));
    // The window is invalidated again after each drawing, so the extension's area is asked for
    // anew.
    if (wnd) wnd->Invalidate();
    return;
  }
  // Comes before the viewport test, so the rectangle is reported even when there is nothing to
  // draw on.
  if (ReportExtRect()) return;
  if (vp.vp == nullptr) return;
  VXString command;
  GetCommand(command);
  bool selected = false;
  // The class is chosen anew at every drawing and has to be stored before ChooseImage, DrawImage
  // and the caption, which all read m_cls.
  m_cls = ChooseClass(wnd.get(), !command.empty(), &selected);
  VXBmp* image = ChooseImage(wnd.get(), selected);
  unsigned flags = 0;
  if (m_cls) {
    m_cls->DrawRect(m_rect, vp);
    flags = m_cls->alignFlags;
  } else {
    flags = DrawBackground(vp);
  }
  // The order is background, image, caption; each covers the one before it. The same alignment
  // flags serve the image and the text.
  if (HasSize(image)) DrawImage(vp, image, flags);
  if (m_type != kText || m_text.empty()) return;
  if (m_cls) DrawClassCaption(vp, flags);
  else DrawCaption(vp, flags);
}
