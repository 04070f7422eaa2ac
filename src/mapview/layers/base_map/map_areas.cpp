// The map layer's areas: plain fills, fills repeating a font's glyphs and
// the houses of a tilted view, from an area's colour and pattern list.
#include "device/record/dev_record.h"
#include "mapdata/patterns/pattern_parser.h"
#include "mapview/layers/base_map/attribute_text.h"
#include "mapview/layers/base_map/draw_map.h"

namespace {

constexpr uint16_t kAreaObject = 1653;
constexpr uint16_t kPresentation = 1655;
constexpr uint16_t kHeight = 1661;
constexpr uint16_t kColour = 16560;
constexpr uint16_t kWallColour = 17517;
constexpr int kMaxPatterns = 4;
constexpr uint32_t kNoColour = 0xFFFFFFFFu;
// Differs from 0, so a step given explicitly as 0 still counts as set.
constexpr int kUnset = -0x7FFFFFFF;

// One pattern of an area's list as the parser gives it.
struct AreaPattern {
  vxchar name[kVxPatternNameUnits] = {};
  double size = 0;
  vxchar codes[kVxPatternCodeUnits] = {};
  int list1[kVxPatternListInts] = {}, list2[kVxPatternListInts] = {}, list3[kVxPatternListInts] = {};
  int colour = -1, x = kUnset, y = kUnset, w = 0, o = 0, ax = 0;
  int house = 0;

  bool Glyphs() const { return codes[0] > 0; }
};

// The pattern as the device fills it: steps and offsets scaled by k / 100,
// the glyph size from points to millimetres times k.
VX_PATTERN_POLYGON_DRAW_PARAMS devicePattern(const AreaPattern& p, double k, uint32_t colour) {
  // With k = 1.5 a step of 200 becomes 200 * 1.5 * 0.01 = 3, and a size of 10 points becomes 10 *
  // 1.5 * 25.4 / 72, about 5.29 mm. Steps and offsets are truncated to whole numbers.
  VX_PATTERN_POLYGON_DRAW_PARAMS d;
  d.colour = colour;
  d.hasStepX = p.x != kUnset, d.stepX = d.hasStepX ? int32_t(p.x * k * 0.01) : 0;
  d.hasStepY = p.y != kUnset, d.stepY = d.hasStepY ? int32_t(p.y * k * 0.01) : 0;
  d.offsetX = p.list1[0] > 0 ? int32_t(p.list1[1] * k * 0.01) : 0;
  d.offsetY = p.list2[0] > 0 ? int32_t(p.list2[1] * k * 0.01) : 0;
  d.symbolSize = p.size * k * 25.4 / 72;
  for (int i = 0; i < kVxPatternNameUnits - 1 && p.name[i]; ++i) d.fontName[i] = p.name[i];
  // codes[0] is only tested for being positive, in Glyphs(); the glyph comes from codes[1], and
  // further codes are not used.
  d.symbol[0] = p.codes[1];
  return d;
}

// Reads up to four patterns of a list starting with "#"; returns their number.
int readPatterns(const vxchar* text, AreaPattern* out) {
  if (!text || text[0] != u'#') return 0;
  // A doubled "#" would otherwise yield an empty first pattern. "##A#B" is read from its second
  // "#" and gives two patterns, "#A" and "#B".
  if (text[1] == u'#') ++text;
  int n = 0;
  for (const vxchar* at = text; at && n < kMaxPatterns; ++n) {
    AreaPattern& p = out[n];
    p.house = VXParseName(at, p.name, &p.size, p.codes, p.list1, p.list2, p.list3, &p.colour, &p.x, &p.y, &p.w,
                          &p.o, &p.ax);
    // The search for the next "#" does not depend on how far the parser got. Patterns past the
    // fourth are ignored.
    const vxchar* next = at + 1;
    while (*next && *next != u'#') ++next;
    at = *next ? next : nullptr;
  }
  return n;
}

}  // namespace

// Collects the colours, height and pattern list from the attributes first, then draws the patterns
// in list order, so later ones land over earlier ones. Each pattern becomes a 3-D house, a plain
// fill or a glyph fill.
void VxDrawMap::DrawAreaObj(VX_VIEW_OBJ_SET& set, unsigned index) {
  VxFrameEnum* e = m_frameEnum;
  uint16_t code = 0, count = 0;
  VX_ATTRIBUTE* attrs = nullptr;
  if (!e || !ObjectInfo(&code, &count, &attrs) || code != kAreaObject) return;
  VX_VIEW_SETTINGS& s = *set.settings;
  const int keep = s.paletteType == VX_PALETTE_DAY;
  const double k = set.device->GetCoeffFont() * 1.5;
  const bool detail = s.detailLevel == VX_DRAW_FAST_3D || s.detailLevel == VX_DRAW_FULL;
  AreaPattern patterns[kMaxPatterns];
  uint32_t simpleColour = kNoColour, wallColour = kNoColour;
  int read = 0;
  VxAttrText text;
  for (unsigned i = 0; i < count; ++i) {
    const VX_VARIANT& v = attrs[i].value;
    switch (attrs[i].code) {
      case kHeight:
        // An object's own height replaces only a non-zero one; at zero the area stays flat
        // whatever its attributes say.
        if (s.buildingHeight && v.v.l) s.buildingHeight = uint32_t(v.v.l);
        break;
      case kColour: simpleColour = ConvDayNightRgbEx(VX_HLS_NIGHT_AREA, uint32_t(v.v.l), keep); break;
      case kWallColour: wallColour = ConvDayNightRgbEx(VX_HLS_NIGHT_AREA, uint32_t(v.v.l), keep); break;
      case kPresentation:
        // The first presentation that yields a pattern wins; one that yields none leaves read at
        // 0, so a later one is still tried.
        if (read == 0 && text.Read(v)) read = readPatterns(text.begin, patterns);
        break;
      default: break;
    }
  }
  // A single pattern, or none at all, counts as the house pattern, so such an area can still be
  // raised. With no pattern the loop runs once over the default entry, coloured by the simple
  // colour if there is one.
  if (read <= 1) patterns[0].house = 1;
  const int n = read > 0 ? read : 1;
  vxulong points = 0, rings = 0, *counts = nullptr;
  tagPOINT* pts = nullptr;
  VX_SIMPLE_POLYGON_DRAW_PARAMS area;
  bool flatRead = false;
  // Reads the flat outline on first need and keeps it for the object's remaining patterns; a
  // failed read is tried again by the next one.
  auto readFlat = [&] {
    if (!flatRead) flatRead = e->GetPolyPolygone3D(&points, &rings, &pts, &counts, true) != 0;
    area.count = int32_t(points), area.partCount = int32_t(rings), area.points = pts, area.partSizes = counts;
    return flatRead;
  };
  for (int i = 0; i < n; ++i) {
    const AreaPattern& p = patterns[i];
    const uint32_t colour = ConvDayNightRgbEx(VX_HLS_NIGHT_AREA, uint32_t(p.colour), keep);
    // The object's simple colour takes precedence over the pattern's own in plain fills and
    // houses.
    const uint32_t fill = simpleColour != kNoColour ? simpleColour : colour;
    if (p.house && s.buildingHeight) {
      if (e->IsObjNear() && m_sceneLink) {
        if (!e->GetPolyPolygone2D(&points, &rings, &pts, &counts, true)) continue;
        // The house read has replaced the points and counts shared with readFlat, so a later flat
        // pattern must fetch its outline again.
        flatRead = false;
        VX_3D_SIMPLE_POLYGON_DRAW_PARAMS house;
        house.colour = fill, house.partCount = int32_t(rings), house.points = pts, house.partSizes = counts;
        house.tintColour = wallColour;
        m_sceneLink->AddHouse(&set, &house, index, nullptr, -1);
      } else if (fill != kNoColour && readFlat()) {
        area.colour = fill;
        set.device->DrawSimpleArea(&area);
      }
    } else if (!p.Glyphs()) {
      if (fill != kNoColour && readFlat()) {
        area.colour = fill;
        set.device->DrawSimpleArea(&area);
      }
    } else if (detail && readFlat()) {
      // Unlike plain fills, glyphs keep their pattern's colour unless it is the house pattern.
      const uint32_t glyphColour = p.house && simpleColour != kNoColour ? simpleColour : colour;
      const VX_PATTERN_POLYGON_DRAW_PARAMS d = devicePattern(p, k, glyphColour);
      set.device->DrawPatternArea(&d, &area);
    }
  }
}
