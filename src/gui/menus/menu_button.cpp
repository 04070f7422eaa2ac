// The menu button: construction and copies, the hit test, the picture scale
// of the screen, and drawing with the style class, picture and text.
#include "gui/menus/menu_button.h"

#include <algorithm>
#include <cmath>

#include "graphics/bitmaps/bitmap_draw.h"
#include "graphics/text/text_draw.h"
#include "graphics/text/text_font.h"
#include "graphics/text/view_port.h"
#include "gui/base/cell_class.h"
#include "gui/base/font_scale.h"
#include "gui/images/image_container.h"
#include "platform/platform_services.h"
#include "platform/screen_info.h"

// Draws one menu button and decides whether a point hits it. Draw picks a style class by menu,
// button class and state, paints it, and hands its settings to DrawImage, which finds and scales
// the picture and places the text, or shows text alone when there is no picture. During a Draw the
// button's own rectangle and drawing font size are changed for the helpers to read, then reset.
// Buttons are copied into the menu's vector, so the copy operations matter as much as the
// constructor.
bool CADMButton::m_SelectActiveButton = false;

namespace {

// std::lround rounds halves away from zero: 2.5 gives 3.
int HalfAway(double v) { return static_cast<int>(std::lround(v)); }

bool HasSize(const VXBmp* bmp) {
  return bmp && bmp->m_bmp && GetBmpWidth(bmp->m_bmp) > 0 && GetBmpHeight(bmp->m_bmp) > 0;
}

// The order of the names is the priority: callers put the most specific first. Null when none
// exists.
const CLayoutCellClass* FirstClass(std::initializer_list<VXString> names) {
  for (const VXString& name : names)
    if (const CLayoutCellClass* cls = CLayoutCellClass::GetCellClass(name.c_str())) return cls;
  return nullptr;
}

// "main", "text" and "_sel" give "main_text_sel".
VXString Joined(const vxchar* prefix, const VXString& cls, const vxchar* suffix) {
  return VXString(prefix) + u"_" + cls + suffix;
}

}  // namespace

// Copies the colours but not the bitmap. Each look deletes its own bitmap, so sharing the pointer
// would delete it twice; the old one is released here and loaded is cleared.
CADMButton::Look& CADMButton::Look::operator=(const Look& other) {
  if (this == &other) return *this;
  colour = other.colour;
  textColour = other.textColour;
  if (bitmap) bitmap->Delete();
  bitmap = nullptr;
  loaded = false;
  return *this;
}

CADMButton::Look::~Look() {
  if (bitmap) bitmap->Delete();
}

CADMButton::CADMButton(CImageContainer* images, const vxRect& rect, VXXMLDocument* doc, int* node,
                       eExtraButtons exButton, const vxchar* name, const vxchar* image, const vxchar* text,
                       const vxchar* cls, const vxchar* lang, const vxchar* nextMenu)
    : m_node(node ? *node : -1), m_hasNode(node != nullptr), m_doc(doc), m_exButton(exButton), m_images(images), m_name(name ? name : u""),
      m_text(text ? text : u""), m_image(image ? image : u""), m_cls(cls ? cls : u""), m_lang(lang ? lang : u""),
      m_rect(rect), m_nextMenu(nextMenu ? nextMenu : u"") {
  // Until the builder sets its own values: white with black text, and the reverse when selected.
  SetDispParams(0xFFFFFF, 0, 0, 0xFFFFFF, 0);
}

// Runs whenever AddButton stores a button. The members are listed by hand, so a new one must be
// added here and in operator=, or it is lost on the way into the menu.
CADMButton::CADMButton(const CADMButton& other)
    : m_node(other.m_node), m_hasNode(other.m_hasNode), m_doc(other.m_doc), m_exButton(other.m_exButton), m_images(other.m_images),
      m_normal(other.m_normal), m_selected(other.m_selected), m_name(other.m_name), m_text(other.m_text),
      m_image(other.m_image), m_cls(other.m_cls), m_lang(other.m_lang), m_command(other.m_command),
      m_rect(other.m_rect), m_disabled(other.m_disabled), m_fontSize(other.m_fontSize),
      m_nextMenu(other.m_nextMenu) {}

CADMButton& CADMButton::operator=(const CADMButton& other) {
  if (this == &other) return *this;
  m_node = other.m_node, m_hasNode = other.m_hasNode, m_doc = other.m_doc, m_exButton = other.m_exButton, m_images = other.m_images;
  m_normal = other.m_normal, m_selected = other.m_selected;
  m_name = other.m_name, m_text = other.m_text, m_image = other.m_image, m_cls = other.m_cls;
  m_lang = other.m_lang, m_command = other.m_command, m_rect = other.m_rect;
  m_disabled = other.m_disabled, m_fontSize = other.m_fontSize, m_nextMenu = other.m_nextMenu;
  // The repeat count belongs to the button being overwritten and starts afresh instead of being
  // copied.
  m_repeatCount = 0;
  return *this;
}

void CADMButton::SetDispParams(unsigned long colour, unsigned long selectedColour, unsigned long textColour,
                               unsigned long selectedTextColour, int fontSize) {
  // The parameters alternate between normal and selected, while each look takes a background and a
  // text colour; mind the order in calls.
  m_normal.colour = colour, m_normal.textColour = textColour;
  m_selected.colour = selectedColour, m_selected.textColour = selectedTextColour;
  m_fontSize = fontSize;
}

bool CADMButton::PtOnButton(const vxPoint& pt) const {
  // The edges do not count: from left 1 to right 32, x hits from 2 to 31. A point on the edge
  // shared by two control buttons hits neither, and a button of zero width cannot be hit.
  return m_rect.left < pt.x && pt.x < m_rect.right && m_rect.top < pt.y && pt.y < m_rect.bottom;
}

// Needs screen information, which is used without a test for null.
double CADMButton::CalcScale() {
  IScreenInfo* screen = GetIScreenInfo();
  const double r = std::min(screen->GetFullScreenWidth(), screen->GetFullScreenHeight()) /
                   static_cast<double>(GetImageBaseSize());
  // Each pair is a lowest ratio and the scale it gives, largest first. Above 1 the limit lies a
  // quarter below the scale, so 1.8 gives 2 but 1.6 gives 1; below 1 the two are equal, so 0.9
  // gives 2/3. Ratios under 0.25 are returned as they are.
  const double steps[][2] = {{3.75, 4},   {2.75, 3},         {1.75, 2},         {1, 1},
                             {2.0 / 3, 2.0 / 3}, {0.5, 0.5}, {1.0 / 3, 1.0 / 3}, {0.25, 0.25}};
  for (const auto& step : steps)
    if (r >= step[0]) return step[1];
  return r;
}

void CADMButton::Draw(bool selected, const vxPoint& offset, CViewPort& vp, const vxchar* prefix) {
  if (m_rect.right == m_rect.left || m_rect.bottom == m_rect.top) return;
  const vxRect saved = m_rect;
  // Shifted in place because DrawImage reads m_rect; the code must reach the restore at the end,
  // so do not return in between.
  m_rect = vxRect{saved.left + offset.x, saved.top + offset.y, saved.right + offset.x, saved.bottom + offset.y};
  Look& look = selected ? m_selected : m_normal;
  const bool withPrefix = prefix != nullptr && prefix[0] != 0;
  // Selected wins over disabled.
  const vxchar* state = selected ? u"_sel" : m_disabled ? u"_dis" : nullptr;
  const CLayoutCellClass* cls = nullptr;
  // For menu "main" and class "text", selected: "main_text_sel", "main_text", "text_sel", "text".
  // The menu's plain class thus comes before the general selected one.
  if (state && withPrefix) cls = FirstClass({Joined(prefix, m_cls, state), Joined(prefix, m_cls, u""), m_cls + state, m_cls});
  else if (state) cls = FirstClass({m_cls + state, m_cls});
  else if (withPrefix) cls = FirstClass({Joined(prefix, m_cls, u""), m_cls});
  else cls = FirstClass({m_cls});
  if (cls) {
    cls->DrawRect(m_rect, vp);
    // Stays in the look after this draw and replaces the colour given to SetDispParams.
    look.textColour = cls->textColor;
    m_drawFontSize = GetPropFontSize(cls->fontSize);
    const uint32_t d = cls->decoration;
    DrawImage(vp, look.textColour, selected, cls->alignFlags, cls->wideTextBg, d & CLayoutCellClass::kBold,
              d & CLayoutCellClass::kItalic, d & CLayoutCellClass::kUnderline, d & CLayoutCellClass::kWideBg,
              static_cast<unsigned long>(cls->imageAlign));
  } else {
    m_drawFontSize = GetPropFontSize(m_fontSize);
    // 30 is 6 and 0x18 together, which DrawImage reads as centred both ways. Image alignment 2
    // matches neither of its text layouts, so a picture is drawn centred and without text.
    DrawImage(vp, look.textColour, selected, 30, 0, false, false, false, false, 2);
  }
  // Zero makes DrawText fall back on m_fontSize outside a Draw.
  m_drawFontSize = 0;
  m_rect = saved;
}

// For image "open" a selected button tries "@open_sel" and then "@open"; the button's name stands
// in for an empty image. A picture without size counts as missing, so the caller shows text
// instead.
VXBmp* CADMButton::FindPicture(bool selected) {
  if (m_images == nullptr) return nullptr;
  const VXString base = VXString(u"@") + (m_image.empty() ? m_name : m_image);
  VXBmp* pic = nullptr;
  if (selected) pic = m_images->GetMenuItemImage((base + u"_sel").c_str(), nullptr, m_lang.c_str(), true);
  if (!HasSize(pic)) pic = m_images->GetMenuItemImage(base.c_str(), nullptr, m_lang.c_str(), selected);
  return HasSize(pic) ? pic : nullptr;
}

void CADMButton::DrawText(CViewPort& vp, const vxRect& r, const VXString& text, unsigned long textColour,
                          unsigned long alignFlags, unsigned long wideBgColour, bool bold, bool italic,
                          bool underline, bool wideBg) {
  const int size = m_drawFontSize ? m_drawFontSize : GetPropFontSize(m_fontSize);
  SetFont(vp.vp, u"Tahoma", 0, 0, 0, 0, GetPropFontSize(size), 0.0, textColour);
  SetFontHeight(vp.vp, size * 1.6);
  AATextOutRect(vp.vp, r, text.c_str(), -1, static_cast<unsigned>(alignFlags), textColour, wideBgColour, bold, italic,
                underline, wideBg);
}

void CADMButton::DrawImage(CViewPort& vp, unsigned long textColour, bool selected, unsigned long alignFlags,
                           unsigned long wideBgColour, bool bold, bool italic, bool underline, bool wideBg,
                           unsigned long imageAlign) {
  VXBmp* pic = FindPicture(selected);
  if (pic == nullptr) {
    // A button without text shows its name, so it does not stay blank when its picture is missing.
    DrawText(vp, m_rect, m_text.empty() ? m_name : m_text, textColour, alignFlags, wideBgColour, bold, italic,
             underline, wideBg);
    return;
  }
  const int W = m_rect.right - m_rect.left, H = m_rect.bottom - m_rect.top;
  const int pw = GetBmpWidth(pic->m_bmp), ph = GetBmpHeight(pic->m_bmp);
  double s = CalcScale();
  int w = HalfAway(s * pw), h = HalfAway(s * ph);
  // The picture must stay under three quarters of the height, and of the width too when text
  // shares the button. At H 40 a height of 29 fits and 30 does not.
  const bool fits = h < 3 * H / 4 && (m_text.empty() ? w < W : w < 3 * W / 4);
  if (!fits) {
    // Halved once and not tested again. Above 1 the result is cut to a whole factor: 3 becomes 1.5
    // and then 1, while 1 becomes 0.5.
    s /= 2;
    if (s > 1.0) s = std::trunc(s);
    w = HalfAway(s * pw), h = HalfAway(s * ph);
  }
  // Centred by default; this position stands when there is no text or the image alignment is
  // neither 0 nor 1.
  int x = m_rect.left + (W - w) / 2, y = m_rect.top + (H - h) / 2;
  if (!m_text.empty()) {
    const tagSIZE extent = vp.GetTextExtent(m_text.c_str(), -1, nullptr);
    const int cx = extent.cx, cy = extent.cy;
    // Across, 6 is centre, 2 right and anything else left; down, 0x18 is centre, 8 bottom and
    // anything else top.
    const unsigned long across = alignFlags & 6, down = alignFlags & 0x18;
    vxRect text{0, 0, 0, 0};
    if (imageAlign == 0) {
      x = across == 6 ? m_rect.left + (W - w) / 2 : across == 2 ? m_rect.right - w : m_rect.left;
      // Picture above text. Centred, it keeps a top margin of at least 5 scaled pixels: with H
      // 100, text 16 high, picture 40 and scale 1, (100 - 32 - 40) / 2 gives 14. At the bottom,
      // one text height is left under the picture.
      y = down == 0x18 ? m_rect.top + std::max(HalfAway(s * 5), (H - 2 * cy - h) / 2)
          : down == 8  ? m_rect.bottom - cy - h
                       : m_rect.top;
      text = vxRect{m_rect.left, y + h, m_rect.right, m_rect.bottom};
    } else if (imageAlign == 1) {
      // Picture and text are centred as one block: W 200, picture 40 and text 60 start 50 from the
      // left.
      x = across == 6 ? m_rect.left + (W - w - cx) / 2 : across == 2 ? m_rect.right - w - cx : m_rect.left;
      y = down == 0x18 ? m_rect.top + (H - h) / 2 : down == 8 ? m_rect.bottom - h : m_rect.top;
      // Full height, so the alignment flags place the text vertically on their own.
      text = vxRect{x + w, m_rect.top, m_rect.right, m_rect.bottom};
    }
    // When the picture leaves no room the text is dropped and the picture is still drawn.
    if (text.right > text.left && text.bottom > text.top)
      DrawText(vp, text, m_text, textColour, alignFlags, wideBgColour, bold, italic, underline, wideBg);
  }
  // Drawn after the text, so it lies on top where they overlap.
  DrawBmpStretch(vp.vp, x, y, w, h, pic->m_bmp);
}
