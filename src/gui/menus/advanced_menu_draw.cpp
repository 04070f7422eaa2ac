// Drawing the advanced menu: the background from the menu's cell classes,
// the buttons or a filtered subset, and the control row's header, line and
// delimiters.
#include "graphics/bitmaps/bitmap_draw.h"
#include "graphics/text/view_port.h"
#include "gui/base/cell_class.h"
#include "gui/images/image_container.h"
#include "gui/menus/advanced_menu.h"

namespace {

// Paints the menu in two passes: PreDrawMenu lays the background and PostDrawMenu draws the
// buttons over it. Style classes are looked up by the menu's name first and then by a general
// name. The first control button of a pass also brings the header and line of its row, drawn
// before it so that they lie beneath. Pictures without a bitmap or size are treated as absent.
bool HasSize(const VXBmp* bmp) { return bmp && bmp->m_bmp && bmp->m_bmp->width > 0 && bmp->m_bmp->height > 0; }

// Hidden control buttons are built with zero width; this keeps them from starting the row or
// getting a delimiter.
bool HasWidth(const CADMButton& b) { return b.GetRect().left != b.GetRect().right; }

bool IsControl(const CADMButton& b) { return b.GetClass() == VXString(u"control"); }

}  // namespace

// For a menu named "main", "list_%s_bg" tries "list_main_bg" before the fallback "list_bg". Null
// when neither is found, which the drawing code here checks for.
const CLayoutCellClass* CAdvancedMenu::MenuClass(const vxchar* format, const vxchar* fallback) const {
  VXString name;
  name.Format(format, m_menuName.c_str());
  if (const CLayoutCellClass* cls = CLayoutCellClass::GetCellClass(name.c_str())) return cls;
  return CLayoutCellClass::GetCellClass(fallback);
}

const CLayoutCellClass* CAdvancedMenu::GetCellClass() const { return MenuClass(u"list_%s", u"list"); }
const CLayoutCellClass* CAdvancedMenu::GetBGCellClass() const { return MenuClass(u"list_%s_bg", u"list_bg"); }
const CLayoutCellClass* CAdvancedMenu::GetHeaderCellClass() const {
  return MenuClass(u"list_%s_header", u"list_header");
}
const CLayoutCellClass* CAdvancedMenu::GetSelCellClass() const { return MenuClass(u"list_%s_sel", u"list_sel"); }

void CAdvancedMenu::DrawMenu(const vxRect& rect, CViewPort& viewport) {
  PreDrawMenu(rect, viewport);
  PostDrawMenu(rect, viewport, nullptr);
}

void CAdvancedMenu::PreDrawMenu(const vxRect& rect, CViewPort& viewport) {
  const CLayoutCellClass* cell = GetCellClass();
  // Without a list class nothing is painted, not even the background class.
  if (cell == nullptr) return;
  VXBmp* image = nullptr;
  if (!cell->bgImage.empty() && m_images)
    image = m_images->GetMenuItemImage(cell->bgImage.c_str(), nullptr, nullptr, false);
  if (HasSize(image)) {
    // Mode 3 passes only the top left corner, so the picture is not fitted to the rectangle. The
    // other modes stretch it, blended for an alpha of 1 to 255 and plain for any other value.
    if (cell->bgMode == 3) DrawR5G6B5BmpDirectly(viewport.vp, rect.left, rect.top, image->m_bmp);
    else if (cell->bgImageAlpha >= 1 && cell->bgImageAlpha <= 255)
      DrawBmpStretchTransparent(viewport.vp, rect, image->m_bmp, static_cast<short>(cell->bgImageAlpha));
    else DrawBmpStretch(viewport.vp, rect, image->m_bmp);
    // A usable picture replaces the background class rather than being laid over it.
    return;
  }
  if (const CLayoutCellClass* bg = GetBGCellClass()) bg->DrawRect(rect, viewport);
}

void CAdvancedMenu::StartControlRow(const CADMButton& first, const vxRect& rect, CViewPort& vp) {
  const int top = first.GetRect().top;
  if (const CLayoutCellClass* header = GetHeaderCellClass()) header->DrawRect(vxRect{0, top, rect.right, rect.bottom}, vp);
  VXBmp* line = m_images ? m_images->GetMenuItemImage(u"@menu_line_down", nullptr, nullptr, false) : nullptr;
  if (HasSize(line)) DrawBmp(vp.vp, 0, top - line->m_bmp->height, line->m_bmp);
}

void CAdvancedMenu::PostDrawMenu(const vxRect& rect, CViewPort& viewport, const vxchar* filter) {
  const bool activeOnly = filter != nullptr && VXString(filter) == VXString(u"sel_btn_draw");
  bool rowStarted = false;
  for (CADMButton& b : m_buttons) {
    // With "sel_btn_draw" only the active button passes; any other filter is a class name the
    // button must carry, and null lets all through.
    if (activeOnly ? &b != m_activeButton : filter != nullptr && b.GetClass() != VXString(filter)) continue;
    const bool control = IsControl(b) && HasWidth(b);
    if (control && !rowStarted) {
      rowStarted = true;
      StartControlRow(b, rect, viewport);
    }
    b.Draw(&b == m_activeButton, vxPoint{0, 0}, viewport, m_menuName.c_str());
    if (!control) continue;
    VXBmp* delimiter = m_images ? m_images->GetMenuItemImage(u"@menu_delimiter", nullptr, nullptr, false) : nullptr;
    if (HasSize(delimiter)) {
      const vxRect& r = b.GetRect();
      // Centred on the button's height at its right edge: from top 200 to bottom 228, a delimiter
      // 20 high starts at 204.
      DrawBmp(viewport.vp, r.right, (r.top + r.bottom - delimiter->m_bmp->height) / 2, delimiter->m_bmp);
    }
  }
}
