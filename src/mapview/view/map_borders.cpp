// The map view's coverage borders: the outline of every map in the clip
// frame as a wide textured OpenGL line coloured by the map's scale, and the
// map's name at its overview position.
#include <vector>

#include "device/record/dev_record.h"
#include "foundation/geometry/coord_codec.h"
#include "foundation/geometry/line_clipper.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapdata/document/map_document.h"
#include "mapview/layers/base_map/draw_map.h"
#include "mapview/view/map_view.h"

namespace {

// Serves as the capacity passed to the catalog, and both loops in DrawMapBorders test it beside
// the returned count, so a count above 512 never reads past the array.
constexpr uint32_t kMaxMaps = 512;
constexpr int kBorderWidth = 20;
constexpr unsigned kBorderElement = 19;

// The upper bounds are inclusive round numbers less one: 999999 still gives 0x00FF00, 1000000
// gives 0xFF00FF, and 50000000 is the first scale to give 0xFF0000.
uint32_t LineColour(uint32_t scale) {
  if (scale <= 999999) return 0x00FF00;
  if (scale <= 9999999) return 0xFF00FF;
  return scale < 50000000 ? 0x00FFFF : 0xFF0000;
}

// Matches LineColour from 1000000 to 49999999, but splits the band below: at 500000 the outline is
// 0x00FF00 and the name 0x0000FF.
uint32_t NameColour(uint32_t scale) {
  if (scale <= 299999) return 0xFF0000;
  if (scale <= 999999) return 0x0000FF;
  if (scale <= 9999999) return 0xFF00FF;
  return scale <= 49999999 ? 0x00FFFF : 0;
}

}  // namespace

void VxView::DrawMapBorders() {
  VxMapCatalog* catalog = m_document ? m_document->GetCatalog() : nullptr;
  if (m_mapBorders != 1 || !catalog || !m_common) return;
  cFrame64 geo;
  if (!m_projection.ScreenToGeoRotate64(&m_settings.planeFrame, &geo)) return;
  uint32_t maps[kMaxMaps];
  const uint32_t n = catalog->GetAllMapsInFrame(&geo, kMaxMaps, maps);
  for (uint32_t i = 0; i < n && i < kMaxMaps; ++i) drawCoverage(catalog, maps[i]);
  // Names get a second pass so that they are drawn after all the outlines, not between them. A map
  // whose overview position is missing or does not project loses only its name.
  for (uint32_t i = 0; i < n && i < kMaxMaps; ++i) {
    GEO_POINT at{0, 0};
    uint32_t overviewScale = 0;
    tagPOINT screen;
    if (!catalog->GetOverviewPosition(maps[i], &at, &overviewScale) || !m_projection.GeoToScreen3D(at, &screen))
      continue;
    const vxchar* name = catalog->GetMapName(maps[i]);
    VX_TEXT_DRAW_PARAMS text;
    text.textColour = NameColour(catalog->GetMapScale(maps[i]));
    // A null or empty name is replaced by a visible marker, so the map is still labelled.
    const vxchar* shown = name && *name ? name : u"!?!?!?";
    m_common->FillTextParam(&screen, nullptr, &text, shown, nullptr);
    m_common->DrawText(&text, shown);
  }
}

// The outline on the plane, clipped to the clip rectangle copy and raised
// onto the tilted screen; drawn only where the device draws through OpenGL.
void VxView::drawCoverage(VxMapCatalog* catalog, uint32_t map) {
  uint32_t count = 0, size = 0;
  unsigned char* data = nullptr;
  if (!m_common->IsOpenGL() || !catalog->GetCoverageData(map, &count, &size, &data) || !data || !count) return;
  std::vector<tagPOINT> outline(count);
  cCoordTool tool;
  const unsigned got = tool.decompressCoords(data, size, outline.data());
  if (!got || got > count) return;
  cLineClipPnt clip;
  clip.SetFrame(m_settings.clipRectCopy);
  std::vector<float> line;
  FLT_POINT piece[3];
  auto flush = [&] {
    // A run needs two points, that is four floats. A shorter one is not drawn, but it is cleared
    // all the same, so a lone point cannot join the next run.
    if (line.size() >= 4) {
      sLineOpenGLParams p{};
      p.points = line.data();
      p.count = int(line.size() / 2);
      p.width = kBorderWidth;
      p.texture = p.altTexture = m_drawMap ? m_drawMap->GetMapElementTexture(VX_MAP_ELEMENTS(kBorderElement), nullptr)
                                           : -1;
      p.borderTexture = p.altBorderTexture = -1;
      p.colour = p.colour1 = p.colour2 = LineColour(catalog->GetMapScale(map));
      m_common->GetOpenGL().DrawTexturedWideLine2D(&p);
    }
    line.clear();
  };
  const bool tilted = m_settings.tilted != 0;
  for (unsigned k = 0; k < got; ++k) {
    DBL_POINT plane;
    if (!m_projection.GeoToPlane(&outline[k], &plane)) continue;
    unsigned emitted = 0;
    // Points go in one at a time and in order, because the clipper works on the line between
    // successive calls. One input point can yield several output points or none.
    const int ended = clip.Clip(FLT_POINT{float(plane.x), float(plane.y)}, &emitted, piece);
    for (unsigned e = 0; e < emitted; ++e) {
      DBL_POINT s{piece[e].x, piece[e].y};
      // Clipping happens on the flat plane, so the tilt is applied only to points that survived
      // it. In a flat view the plane coordinates are used as they are.
      if (tilted && !m_projection.GetLean()->PlaneToScreen(s.x, s.y, &s)) continue;
      line.insert(line.end(), {float(s.x), float(s.y)});
    }
    // The line ends where it leaves the rectangle; without this, the exit point would be joined
    // straight to the next entry point.
    if (ended) flush();
  }
  // Draws the run still open when the outline's last point lies inside the rectangle.
  flush();
}
