/*
 * Sorts an object's pattern text into a fixed type by the number of its "#" components and by
 * their dashes, codes, names and colours. GetPatternType picks the text out of the attribute list,
 * has it parsed into an array on its own stack and passes that to the rule for one, two, three or
 * four components. Nothing is kept between calls. Inside a rule the order of the tests matters,
 * since the first one that fits decides.
 */
#include "mapdata/frame/frame_object.h"

#include <cstring>

#include "foundation/text/wide_runtime.h"
#include "mapdata/patterns/pattern_parser.h"
#include "resources/object_attribute.h"

const cFrame g_vxEmptyObjectFrame{0, 0, 0, 0};

namespace {

constexpr int kMaxComponents = 8;
// Room for a counted text copied to end in a terminator.
constexpr int kPatternTextUnits = 1024;

// What the classification reads of one "#" component.
struct PatternComponent {
  vxchar name[kVxPatternNameUnits] = {};
  vxchar codes[kVxPatternCodeUnits] = {};
  int dashes[kVxPatternListInts] = {};
  int colour = -1;
  int width = 0;
  int offset = 0;
  int star = 0;

  // Element 0 of dashes and of codes is the count; the values themselves start at element 1.
  int Dashes() const { return dashes[0]; }
  int Codes() const { return codes[0]; }
  bool Named(const char16_t* n) const { return vxwcsicmp(name, n) == 0; }
  bool Unnamed() const { return name[0] == 0; }
};

// The text of the last attribute 1655, or null.
const vxchar* PatternText(unsigned count, const VX_ATTRIBUTE* attributes, vxchar* counted) {
  // The search runs from the end and the first match settles it: if that attribute is neither a
  // plain nor a counted text the answer is null, even when an earlier one holds a text.
  for (unsigned i = count; i-- > 0;) {
    const VX_ATTRIBUTE& a = attributes[i];
    if (a.code != kVxPatternAttribute) continue;
    if (a.value.type == VX_ATTR_TEXT) return a.value.v.s;
    if (a.value.type != VX_ATTR_COUNTED || !a.value.v.s) return nullptr;
    // Unit 0 of a counted text is its length. It is cut to 1023 so that the terminator still fits
    // the caller's buffer.
    unsigned n = a.value.v.s[0];
    if (n >= unsigned(kPatternTextUnits)) n = kPatternTextUnits - 1;
    std::memcpy(counted, a.value.v.s + 1, n * sizeof(vxchar));
    counted[n] = 0;
    return counted;
  }
  return nullptr;
}

// Parses the components of text (starting with "#"); returns their number,
// kMaxComponents at most.
int ParseComponents(const vxchar* text, PatternComponent* c) {
  int n = 0;
  for (const vxchar* p = text; p;) {
    PatternComponent& k = c[n];
    double size = 0;
    k.star = VXParseName(p, k.name, &size, k.codes, nullptr, nullptr, k.dashes, &k.colour, nullptr, &k.offset,
                         &k.width, nullptr, nullptr);
    if (++n == kMaxComponents) break;
    // Starting one past p steps over the current "#", which would otherwise be found again.
    const vxchar* next = p + 1;
    while (*next && *next != u'#') ++next;
    p = *next ? next : nullptr;
  }
  return n;
}

// Colour and width are written only together with type 17; for every other type they keep what the
// caller put there.
int OneComponent(const PatternComponent& c, int* colour, int* width) {
  if (c.Codes() == 1 && c.codes[1] == 109 && c.Named(u"S52-3") && c.star) return 5;
  const int* d = c.dashes + 1;
  if (c.Dashes() == 2) {
    if (d[0] == 300 && d[1] == 200) return 12;
    if (d[0] == 300 && d[1] == 100) return 13;
    return d[0] < d[1] ? 10 : 9;
  }
  // The division is a whole-number one: dashes 300, 300, 90, 300 give 100 > 90 and type 8, while a
  // third dash of 100 fails and the colour tests follow.
  if (c.Dashes() == 4 && d[0] == d[1] && d[0] == d[3] && d[0] / 3 > d[2]) return 8;
  if (c.Dashes() == 0 && c.colour == 0x787878) return 11;
  if (c.colour < 0) return 1;
  if (colour) *colour = c.colour;
  if (width) *width = c.width;
  return 17;
}

// Two components: a named symbol over an unnamed fill, or a dashed edge.
int TwoComponents(const PatternComponent& c0, const PatternComponent& c1) {
  // A pair that enters this block is answered by the switch alone and never reaches the dash test
  // below.
  if (c0.Unnamed() && !c1.Unnamed() && c1.star && c1.Codes() == 1) {
    switch (c1.codes[1]) {
      case 46: return c1.Named(u"S52-2") ? 3 : 1;
      case 90: return c1.Named(u"Quarmap01") ? 4 : 1;
      case 85: return c1.Named(u"S52-3") ? 16 : 1;
      case 61:
        if (c1.Named(u"S52-1") && c0.colour == 0xE7F7FF && c1.colour == 0xB5CBD6) return 2;
        if (c1.Named(u"S52-2") && c0.colour == 0xFEDEB8 && c1.colour == 0x003F7D) return 15;
        if (c1.Named(u"S52-4") && c0.colour == 0xA3CAB5 && c1.colour == 0xFFFFFF) return 6;
        return 1;
      default: return 1;
    }
  }
  return c0.Dashes() == 0 && c1.Dashes() == 2 && c1.colour == 0xFFFFFF ? 7 : 1;
}

int ThreeComponents(const PatternComponent* c) {
  // Both dashed components need an offset, but only the lengths of the second one choose the type.
  if (c[0].Dashes() != 0 || c[1].Dashes() != 2 || c[1].offset == 0 || c[2].Dashes() != 2 || c[2].offset == 0)
    return 1;
  const int* d = c[1].dashes + 1;
  if (d[0] == 30 && d[1] == 180) return 11;
  if (d[0] == 600 && d[1] == 180) return 14;
  return 1;
}

int FourComponents(const PatternComponent* c) {
  return c[0].Dashes() == 0 && c[1].Dashes() == 2 && c[2].Dashes() == 0 && c[2].offset != 0 && c[3].Dashes() == 0 &&
                 c[3].offset != 0
             ? 7
             : 1;
}

}  // namespace

int CFrameObject::GetPatternType(unsigned short count, const VX_ATTRIBUTE* attributes, int* colour, int* width) {
  if (!attributes) return 0;
  // Must live as long as text, which points into it when the attribute is a counted text.
  vxchar counted[kPatternTextUnits];
  const vxchar* text = PatternText(count, attributes, counted);
  if (!text || text[0] != u'#') return 0;
  if (text[1] == u'#') ++text;
  PatternComponent c[kMaxComponents];
  switch (ParseComponents(text, c)) {
    case 1: return OneComponent(c[0], colour, width);
    case 2: return TwoComponents(c[0], c[1]);
    case 3: return ThreeComponents(c);
    case 4: return FourComponents(c);
    default: return 1;
  }
}
