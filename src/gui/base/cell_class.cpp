// Reading a style class from its node, the class map, and filling the map
// from the current palette of the layout document.
#include "gui/base/cell_class.h"

#include <algorithm>

#include "foundation/text/wide_runtime.h"
#include "foundation/text/wide_scan.h"
#include "gui/base/property_container.h"
#include "gui/language/lang_manager.h"
#include "gui/xml/layout_document.h"
#include "platform/command_interface.h"
#include "platform/screen_info.h"

namespace {

// The one map behind AddClass2Map, GetCellClass and ClearClassMap, built on first use.
vx_map<VXString, CLayoutCellClass>& ClassMap() {
  static vx_map<VXString, CLayoutCellClass> map;
  return map;
}

// The default passes through unsigned and back unchanged, so -1 can mark an absent attribute.
int32_t Number(CPropertyContainer* props, const vxchar* name, int32_t def) {
  return static_cast<int32_t>(props->GetPropertyDWORD(name, static_cast<uint32_t>(def)));
}

VXString Text(CPropertyContainer* props, const vxchar* name) { return props->GetPropertySTR(name, u""); }

bool Is(const VXString& value, const vxchar* word) { return value.CompareNoCase(word) == 0; }

bool Has(const VXString& value, vxchar letter) { return value.Find(letter) >= 0; }

// The radius written for a screen whose shorter side is 240 pixels, on this
// screen; never 0 once asked for.
int32_t ScaledRadius(int32_t written) {
  if (written == 0) return 0;
  IScreenInfo* screen = GetIScreenInfo();
  const int side = std::min(screen->GetFullScreenWidth(), screen->GetFullScreenHeight());
  // Adding 0.5 before the cut rounds to nearest: a written 5 on a 320 x 480 screen is 0.5 + 1600 /
  // 240 = 7.17, so 7.
  const int32_t r = static_cast<int32_t>(0.5 + written * side / 240.0);
  return r == 0 ? 1 : r;
}

}  // namespace

// The first pair lands in the lowest byte: "#FF8000" gives 0xFF, then 0x80 << 8, then 0, together
// 0x0080FF.
unsigned long VxColorFromString(const vxchar* text) {
  if (text == nullptr || text[0] != u'#' || vxwcslen(text) != 7) return 0xFFFFFF;
  unsigned long colour = 0;
  for (int k = 0; k < 3; ++k) {
    const vxchar pair[3] = {text[1 + 2 * k], text[2 + 2 * k], 0};
    unsigned value = 255;
    if (vxswscanf(pair, u"%X", &value) != 1) value = 255;
    colour |= static_cast<unsigned long>(value & 0xFF) << (8 * k);
  }
  return colour;
}

// Picks the fill code that the drawing switches on: 1 plain, 2 vertical and 3 horizontal gradient,
// 4 plain with alpha, 5 and 6 the two gradients with alpha. Without bgcolor it returns at once, so
// a fill copied from a "ref" class stays.
void CLayoutCellClass::ReadFill(CPropertyContainer* props) {
  const VXString bg = Text(props, u"bgcolor");
  if (bg.empty()) return;
  bgcolor = static_cast<uint32_t>(VxColorFromString(bg.c_str()));
  fill = 1;
  alpha = Number(props, u"alpha", -1);
  if (alpha != -1) fill = 4;
  const VXString bg2 = Text(props, u"bgcolor2");
  if (bg2.empty()) return;
  bgcolor2 = static_cast<uint32_t>(VxColorFromString(bg2.c_str()));
  const bool vertical = Number(props, u"fillvert", 0) == 1;
  fill = vertical ? 2 : 3;
  alpha2 = Number(props, u"alpha2", -1);
  // A missing alpha2 repeats alpha, giving an even level over the gradient. Alpha alone decides
  // between the plain and alpha codes; alpha2 without it leaves the fill at 2 or 3.
  if (alpha2 == -1) alpha2 = alpha;
  if (alpha != -1) fill = vertical ? 5 : 6;
}

// Absent colours keep their present values, perhaps copied from a "ref" class, but the font size
// and decoration start again from their defaults.
void CLayoutCellClass::ReadText(CPropertyContainer* props) {
  const VXString text = Text(props, u"textcolor");
  if (!text.empty()) textColor = static_cast<uint32_t>(VxColorFromString(text.c_str()));
  fontSize = Number(props, u"fontsize", 12);
  const VXString sel = Text(props, u"selcolor");
  if (!sel.empty()) selColor = static_cast<uint32_t>(VxColorFromString(sel.c_str()));
  decoration = kAlways;
  const VXString deco = Text(props, u"textdecoration");
  if (deco.empty()) return;
  if (Has(deco, u'B')) decoration |= kBold;
  if (Has(deco, u'I')) decoration |= kItalic;
  if (Has(deco, u'U')) decoration |= kUnderline;
  if (Has(deco, u'W')) {
    decoration |= kWideBg;
    const VXString wide = Text(props, u"widetextbg");
    if (!wide.empty()) wideTextBg = static_cast<uint32_t>(VxColorFromString(wide.c_str()));
  }
  // Only one of the three line modes, S before C before R.
  if (Has(deco, u'S')) decoration |= kOneLine;
  else if (Has(deco, u'C')) decoration |= kCut;
  else if (Has(deco, u'R')) decoration |= kReduce;
}

void CLayoutCellClass::SetProps(CPropertyContainer* props) {
  if (props == nullptr) return;
  fill = 0;
  const VXString ref = Text(props, u"ref");
  // The copy replaces every field, so it must come before the other reads. Afterwards border,
  // radius, image, image alpha, font size, decoration, padding and margins are overwritten even
  // when this node lacks them; fill, colours, background mode and image alignment survive unless
  // the node names its own.
  if (!ref.empty()) {
    if (const CLayoutCellClass* base = GetCellClass(ref.c_str())) *this = *base;
  }
  ReadFill(props);
  border = Number(props, u"border", 0);
  const VXString bc = Text(props, u"bordercolor");
  if (!bc.empty()) borderColor = static_cast<uint32_t>(VxColorFromString(bc.c_str()));
  roundRad = ScaledRadius(Number(props, u"roundrad", 0));
  const VXString valign = Text(props, u"valign"), align = Text(props, u"align");
  // The flags are added to those copied from the base. The middle value 24 contains the bottom bit
  // 8, and the centre value 6 contains the right bit 2, so a test for one bit alone does not tell
  // them apart.
  if (Is(valign, u"middle")) alignFlags |= 24;
  if (Is(valign, u"bottom")) alignFlags |= 8;
  if (Is(align, u"center")) alignFlags |= 6;
  if (Is(align, u"right")) alignFlags |= 2;
  bgImage = Text(props, u"bgimage");
  bgImageAlpha = Number(props, u"bgimagealpha", 256);
  const VXString mode = Text(props, u"bgmode");
  if (Is(mode, u"scale")) bgMode = 1;
  if (Is(mode, u"fill")) bgMode = 2;
  if (Is(mode, u"directdraw")) bgMode = 3;
  const VXString image = Text(props, u"imagealign");
  if (Is(image, u"top")) imageAlign = 0;
  if (Is(image, u"bottom")) imageAlign = 2;
  if (Is(image, u"left")) imageAlign = 1;
  if (Is(image, u"right")) imageAlign = 3;
  ReadText(props);
  const int32_t pad = Number(props, u"padding", 0), margin = Number(props, u"margins", 0);
  std::fill(padding, padding + 4, pad);
  std::fill(margins, margins + 4, margin);
}

// The map keeps its own copy of cls, so the caller may pass a local; emplace leaves an existing
// entry untouched.
int CLayoutCellClass::AddClass2Map(const vxchar* name, CLayoutCellClass& cls) {
  ClassMap().emplace(VXString(name ? name : u"").LowerCase(), cls);
  return 1;
}

const CLayoutCellClass* CLayoutCellClass::GetCellClass(const vxchar* name) {
  if (name == nullptr || name[0] == 0 || ClassMap().empty()) return nullptr;
  auto it = ClassMap().find(VXString(name).LowerCase());
  return it == ClassMap().end() ? nullptr : &it->second;
}

void CLayoutCellClass::ClearClassMap() { ClassMap().clear(); }

// Night takes precedence over the inverted view, and day is used when there is no command
// processor. Navigate returns 0 on success, so "default" is tried only after the chosen palette
// fails.
void InitMapCellClasses() {
  VXXMLDocument* doc = GetLangManager()->GetContainer(u"layout", u"marker");
  if (doc == nullptr) return;
  CVxCommand* command = GetCommandProcessor();
  const vxchar* section = u"\\\\palette:name=day";
  if (command && command->GetNight()) section = u"\\\\palette:name=night";
  else if (command && command->GetPanelView() == 2) section = u"\\\\palette:name=invert";
  if (doc->Navigate(section, 0) != 0 && doc->Navigate(u"\\\\palette:name=default", 0) != 0) return;
  // Cleared only once a palette has been entered, so a failed search keeps the old classes.
  CLayoutCellClass::ClearClassMap();
  int32_t count = 0;
  doc->ItemCount(u"class", &count);
  for (int32_t i = 0; i < count; ++i) {
    if (doc->Navigate(u"class", i) != 0) continue;
    const VXString name = doc->GetPropertyStr(u"name", u"");
    if (!name.empty()) {
      CLayoutCellClass cls;
      // SetProps runs before the class is added, so its "ref" can find only classes that stand
      // earlier in this palette.
      cls.SetProps(doc->GetPropertyContainer());
      CLayoutCellClass::AddClass2Map(name.c_str(), cls);
    }
    // Each successful step into a class is paired with one step back, or the next index would be
    // looked up from the wrong node; the last ToParent leaves the palette itself.
    doc->ToParent();
  }
  doc->ToParent();
}
