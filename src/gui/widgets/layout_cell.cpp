/*
 * Loads a cell's properties, resolves its caption and command through the string table, and draws
 * the background and caption of a cell without a style class. SetProps copies the container,
 * derives the type and, for a text cell, fetches the caption, so type and caption reflect the last
 * load and not later property changes. Commands are looked up afresh at each query. The text
 * helpers fit a caption by cutting it or by lowering its font size; they measure with the
 * viewport's font, so the face must be set first. The last part orders button rectangles for
 * arrow-key movement.
 */
#include "gui/widgets/layout_cell.h"

#include <cmath>
#include <cstdlib>

#include "device/record/dev_record.h"
#include "gui/base/gl_device.h"
#include "foundation/text/string_proc.h"
#include "foundation/text/wide_runtime.h"
#include "foundation/text/wide_scan.h"
#include "graphics/shapes/rectangles.h"
#include "graphics/text/text_font.h"
#include "graphics/text/text_layout.h"
#include "graphics/text/view_port.h"
#include "gui/base/cell_class.h"
#include "gui/base/font_scale.h"
#include "gui/language/lang_manager.h"
#include "gui/widgets/window.h"
#include "platform/screen_info.h"

namespace {

const vxchar kSkipInvoke[] = u"skip_invoke";
const vxchar kHidden[] = u"_hidden";
const int kHiddenLength = 7;
const unsigned kCommandUnits = 256;
const unsigned kCaptionUnits = 2048;
const double kLineFactor = 1.6;

int RoundHalfAway(double v) { return static_cast<int>(v < 0 ? v - 0.5 : v + 0.5); }

bool EndsWithHidden(const VXString& s) {
  return static_cast<int>(s.size()) >= kHiddenLength && s.compare(s.size() - kHiddenLength, kHiddenLength, kHidden) == 0;
}

}  // namespace

CLayoutCell::CLayoutCell(const vxchar* text) : m_text(text ? text : u"") {}

// The caption is not copied but looked up again by SetProps, so a copied text cell shows the
// string table's present wording. The image and class pointers start null.
CLayoutCell::CLayoutCell(const CLayoutCell& other) : m_rect(other.m_rect) {
  CPropertyContainer props(other.m_props);
  SetProps(&props);
}

CLayoutCell& CLayoutCell::operator=(const CLayoutCell& other) {
  if (this == &other) return *this;
  m_rect = other.m_rect;
  m_image = nullptr;
  m_cls = nullptr;
  CPropertyContainer props(other.m_props);
  SetProps(&props);
  return *this;
}

void CLayoutCell::Empty() {
  m_type = kPlain;
  m_rect = vxRect{0, 0, 0, 0};
  m_cls = nullptr;
}

// The type is reset to plain first, so a missing or unknown "type" yields a plain cell even if the
// cell had another type before. Type names match without regard to case.
void CLayoutCell::SetProps(CPropertyContainer* props) {
  m_props.CopyContainer(props);
  m_type = kPlain;
  const VXString type = m_props.GetPropertySTR(u"type", u"");
  if (type.CompareNoCase(u"text") == 0) {
    m_type = kText;
    UpdateText();
  } else if (type.CompareNoCase(u"ext") == 0) {
    m_type = kExt;
  } else if (type.CompareNoCase(u"extRC") == 0) {
    m_type = kExtRect;
  }
}

void CLayoutCell::UpdateText() {
  vxchar buf[kCaptionUnits];
  GetLangManager()->GetString(buf, kCaptionUnits, m_props.GetPropertySTR(u"text", u"").c_str());
  m_text = buf;
}

// An absent "invoke" goes to the lookup as null, while a present but empty one goes as an empty
// string; this is why the property map is searched directly here.
void CLayoutCell::GetCommand(VXString& out) const {
  const auto invoke = m_props.Properties().find(VXString(u"invoke"));
  vxchar buf[kCommandUnits];
  GetLangManager()->GetString(buf, kCommandUnits,
                              invoke == m_props.Properties().end() ? nullptr : invoke->second.c_str());
  if (buf[0] == 0 || VXString(buf) == kSkipInvoke) {
    out.clear();
    return;
  }
  out = buf;
}

VXString CLayoutCell::LookedUpCommand() const {
  const VXString key = VXString(u"@") + m_props.GetPropertySTR(u"invoke", u"");
  vxchar buf[kCommandUnits];
  GetLangManager()->GetString(buf, kCommandUnits, key.c_str());
  return VXString(buf);
}

// Points on the edges count as outside: with left 0 and right 10, x must be 1 to 9. A null point
// passes, which lets callers ask about the command alone.
bool CLayoutCell::StrictlyInside(const vxPoint* pt) const {
  return pt == nullptr ||
         (m_rect.left < pt->x && pt->x < m_rect.right && m_rect.top < pt->y && pt->y < m_rect.bottom);
}

// The buffer is emptied first, so a miss or "skip_invoke" leaves an empty string behind and not
// the caller's old content.
void CLayoutCell::GetCommand(vxchar* out, const vxPoint* pt) const {
  out[0] = 0;
  if (!StrictlyInside(pt)) return;
  const VXString command = LookedUpCommand();
  if (command == kSkipInvoke) return;
  vxwcsncpy(out, command.c_str(), kCommandUnits - 1);
}

bool CLayoutCell::IsCommandCell(const vxPoint* pt, bool withHidden) const {
  if (!StrictlyInside(pt)) return false;
  const VXString command = LookedUpCommand();
  if (command.empty() || command == kSkipInvoke) return false;
  // The length test lets a command that is nothing but "_hidden" count as an ordinary one;
  // "open_hidden" is refused unless withHidden is set.
  return withHidden || static_cast<int>(command.size()) <= kHiddenLength || !EndsWithHidden(command);
}

vxRect CLayoutCell::GetRectByProps() const {
  const tagRECT screen = GetIScreenInfo()->GetFullScreenRect();
  const int w = static_cast<int>(screen.right - screen.left);
  const int h = static_cast<int>(screen.bottom - screen.top);
  auto number = [this](const vxchar* name, int whole) {
    return GetInteger(m_props.GetPropertySTR(name, u"").c_str(), whole);
  };
  const int x = number(u"x", w), y = number(u"y", h);
  // The size is added to the position, so a cell without "cx" or "cy" gets a rectangle of zero
  // width or height. On a screen 800 wide, x "25%" and cx "50%" give left 200 and right 600.
  return vxRect{x, y, x + number(u"cx", w), y + number(u"cy", h)};
}

// Plain numbers are pixels and a trailing % takes a share of whole, rounded half away from zero:
// "50%" of 1025 is 512.5 and gives 513, "-2.5" gives -3. Trimming comes first so that a blank
// after the % does not hide it. Null, empty and blank text give 0.
int CLayoutCell::GetInteger(const vxchar* text, int whole) {
  if (text == nullptr || text[0] == 0) return 0;
  VXString s(text);
  s.Trim();
  if (s.empty()) return 0;
  const double value = cStrProc::TokenToDoubleU(s.c_str(), nullptr);
  return RoundHalfAway(s[s.size() - 1] == u'%' ? value * whole / 100.0 : value);
}

int CLayoutCell::AlignFromString(const vxchar* text) {
  if (text == nullptr) return 0;
  if (VXString::CompareNoCase(text, u"right") == 0) return 2;
  return VXString::CompareNoCase(text, u"center") == 0 ? 1 : 0;
}

int CLayoutCell::VAlignFromString(const vxchar* text) {
  if (text == nullptr) return 0;
  if (VXString::CompareNoCase(text, u"bottom") == 0) return 2;
  return VXString::CompareNoCase(text, u"middle") == 0 ? 1 : 0;
}

unsigned long CLayoutCell::ColorFromString(const vxchar* text) { return VxColorFromString(text); }

// The software and OpenGL fill and frame of a cell without a style class;
// gives the text-format flags of its alignment.
unsigned CLayoutCell::DrawBackground(CViewPort& vp) {
  VxDevRecord* gl = OpenGLRecordOf(vp);
  const VXString bg = m_props.GetPropertySTR(u"bgcolor", u"");
  if (!bg.empty()) {
    const unsigned long colour = ColorFromString(bg.c_str());
    const int alpha = static_cast<int>(m_props.GetPropertyDOUBLE(u"alpha", -1));
    if (gl) {
      // OpenGL takes the alpha in the top byte of the colour: 128 adds 0x80000000. The value -1
      // stands for "no alpha given" and leaves the colour as it is.
      const unsigned long c = alpha == -1 ? colour : colour + (static_cast<unsigned long>(alpha) << 24);
      gl->DrawRectangleOpenGL(m_rect, c, c, 1, 0);
    } else if (alpha == -1) {
      Rectangle(vp.vp, m_rect, colour);
    } else {
      AlphaRectangle(vp.vp, m_rect, colour, static_cast<unsigned short>(alpha));
    }
  }
  if (m_props.GetPropertyDOUBLE(u"border", 0) != 0) {
    const unsigned long colour = ColorFromString(m_props.GetPropertySTR(u"bordercolor", u"#000000").c_str());
    const vxRect& r = m_rect;
    if (gl) {
      gl->DrawLineOpenGL(r.left, r.top, r.right, r.top, 1, colour);
      gl->DrawLineOpenGL(r.left, r.bottom, r.right, r.bottom, 1, colour);
      gl->DrawLineOpenGL(r.left, r.top, r.left, r.bottom, 1, colour);
      gl->DrawLineOpenGL(r.right, r.top, r.right, r.bottom, 1, colour);
    } else {
      HollowRectangle(vp.vp, m_rect, colour);
    }
  }
  // Indexed by the 0, 1, 2 of the two align functions. The vertical and horizontal values use
  // separate bits, so they can be added: middle plus center is 24 + 6 = 30. Aligned, which places
  // the image, reads the same bits.
  static const unsigned kVFlags[3] = {0, 24, 8};
  static const unsigned kHFlags[3] = {0, 6, 2};
  return kVFlags[VAlignFromString(m_props.GetPropertySTR(u"valign", u"").c_str())] +
         kHFlags[AlignFromString(m_props.GetPropertySTR(u"align", u"").c_str())];
}

// The text keeps 2 pixels clear of each edge of the cell. Without a "textcolor" it is white, and
// the font size defaults to 12 before scaling.
void CLayoutCell::DrawCaption(CViewPort& vp, unsigned flags) {
  const vxRect r{m_rect.left + 2, m_rect.top + 2, m_rect.right - 2, m_rect.bottom - 2};
  const VXString textColour = m_props.GetPropertySTR(u"textcolor", u"");
  const unsigned long colour = textColour.empty() ? 0xFFFFFF : ColorFromString(textColour.c_str());
  const int size = GetPropFontSize(static_cast<int>(m_props.GetPropertyDOUBLE(u"fontsize", 12)));
  SetFont(vp.vp, u"Tahoma", 0, 0, 0, 0, size, 0.0, colour);
  if (VxDevRecord* gl = OpenGLRecordOf(vp)) {
    VX_TEXT_DRAW_PARAMS params;
    params.size = size;
    params.x = static_cast<int32_t>(r.left);
    params.y = static_cast<int32_t>(r.top);
    params.align = flags;
    params.textColour = static_cast<uint32_t>(colour);
    gl->DrawTextOpenGL(&params, nullptr, kLineFactor, m_text.c_str());
    return;
  }
  vp.AATextOutRectExtFont(r, m_text.c_str(), size, flags, colour, 0, 0, 0, 0, 0);
}

// Each round cuts after the last separator and appends the tail, until the text fits. Separators
// are tried in the order given, so an earlier one in the list wins even if a later one stands
// further right. "a,b,c" with " ..." becomes "a,b, ..." and then "a, ...".
VXString CLayoutCell::CutStringByRect(CViewPort& vp, const vxchar* text, const vxRect& r, const vxchar* seps,
                                      const vxchar* ellipsis) {
  if (text == nullptr) return VXString();
  const VXString tail(ellipsis ? ellipsis : u"");
  const VXString separators(seps ? seps : u"");
  VXString s(text);
  tagSIZE extent{0, 0};
  AATextExtent(vp.vp, &extent, s.c_str(), -1);
  for (bool first = true; extent.cx > r.right - r.left; first = false) {
    // Takes off the tail and the separator kept by the previous round: "a,b, ..." goes back to
    // "a,b". Without this the same separator would be found again and the loop would not end.
    if (!first) s = s.Left(static_cast<int>(s.size()) - 1 - static_cast<int>(tail.size()));
    int p = -1;
    for (vxchar sep : separators)
      if ((p = s.ReverseFind(sep)) >= 0) break;
    // Text with no separator at all comes back whole and without a tail, although it is too wide.
    // After an earlier cut, the last remaining piece is returned with the tail, whether or not it
    // fits.
    if (p < 0) return first ? s : s + tail;
    s = s.Left(p + 1) + tail;
    AATextExtent(vp.vp, &extent, s.c_str(), -1);
  }
  return s;
}

// Changes the viewport's font height and leaves it changed, so a caller that draws afterwards must
// set the height again.
int CalcTextFullHeight(CViewPort& vp, const vxchar* text, const vxRect& r, unsigned long size) {
  SetFontHeight(vp.vp, GetPropFontSize(static_cast<int>(size)) * kLineFactor);
  const int width = static_cast<int>(r.right - r.left);
  tagSIZE fit{0, 0};
  const int n = GetFitStrLen(vp.vp, text, width, &fit);
  tagSIZE extent{0, 0};
  AATextExtent(vp.vp, &extent, text, -1);
  const int length = static_cast<int>(vxwcslen(text));
  // Text that fits on one line, or of which nothing fits, counts as a single line and skips the
  // wrapping.
  if (n <= 0 || n >= length) return static_cast<int>(extent.cy);
  vx_vector<vxchar> scratch(static_cast<size_t>(2 * length + 1), 0);
  // The wrapping works on a copy because the caller's text is const; the zero-filled buffer
  // supplies the terminator behind the copied characters.
  vxwcsncpy(scratch.data(), text, static_cast<unsigned>(length));
  const int lines = HyphenString(vp.vp, scratch.data(), width, u' ', false);
  return static_cast<int>(extent.cy) * lines;
}

// Tries each size downwards, wrapping the text anew every time. Sizes 0 and 1 come back
// unmeasured, and 1 is the answer when nothing fits, even if the text is then still too high.
unsigned long CLayoutCell::CalcTextHeightByRect(CViewPort& vp, const vxchar* text, const vxRect& r,
                                                unsigned long size) {
  if (text == nullptr) return 0;
  if (size < 2) return size;
  for (unsigned long s = size; s >= 1; --s)
    if (CalcTextFullHeight(vp, text, r, s) <= r.bottom - r.top) return s;
  return 1;
}

bool c_closest_button::operator()(const tagRECT& a, const tagRECT& b) const {
  auto centreX = [](const tagRECT& x) { return (x.left + x.right) / 2; };
  auto centreY = [](const tagRECT& x) { return (x.top + x.bottom) / 2; };
  auto vertical = [this, &centreX](const tagRECT& x) {
    // Distance along the key's direction weighs 4096 times the sideways offset, which thus only
    // decides between near-equal rows as long as it stays below 4096.
    vxlong along = (key == 38 ? ref.bottom - x.bottom : x.top - ref.top) * 4096;
    // Buttons level with or behind ref come after those ahead, farthest first, so the selection
    // wraps round. For the down key with ref.top 100, a top of 150 scores 204800 and a top of 50
    // scores 16572416, before the sideways offset.
    if (along <= 0) along += 16777216;
    return along + std::abs(centreX(ref) - centreX(x));
  };
  auto horizontal = [this, &centreY](const tagRECT& x) {
    vxlong along = key == 37 ? ref.right - x.right : x.left - ref.left;
    if (along < 0) along += 4096;
    // Here the weights are the other way round: the row difference counts 4096 times, so a button
    // in the same row wins first, even one reached by wrapping. For the right key, a button 30 to
    // the left in the same row scores 4066, while one whose centre is 20 lower scores at least
    // 81920.
    return along + std::abs(centreY(ref) - centreY(x)) * 4096;
  };
  if (key == 38 || key == 40) return vertical(a) < vertical(b);
  if (key == 37 || key == 39) return horizontal(a) < horizontal(b);
  // For other keys no button is better than another, which is still a valid ordering for a sort or
  // minimum search.
  return false;
}
