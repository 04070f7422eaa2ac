// The OpenGL map pass's object drawers: lines as wide textured or solid
// lines, areas as triangles with a repeating map-element texture, houses
// as lit walls and roofs, and the sky strip above the horizon.
#include <algorithm>

#include "device/record/dev_record.h"
#include "mapview/layers/base_map/attribute_text.h"
#include "mapview/layers/base_map/draw_map.h"
#include "mapview/layers/opengl/opengl_styles.h"

namespace {

constexpr uint16_t kColour = 16560;
constexpr uint16_t kRoadClass = 17508;
constexpr uint16_t kWidthUnits = 1660;
constexpr uint16_t kHeight = 1661;
constexpr uint16_t kWallColour = 17517;
constexpr uint16_t kDescription = 17523;
constexpr int kPlainColourPattern = 17;
constexpr int kBaseUnits = 40;
constexpr int kSecondMask = 5;  // the road-class row's plain handle of "TextureMipBkg"
constexpr uint32_t kNightTint = 0x7F7F7F, kNoTint = 0xFFFFFFFF, kWhite = 0xFFFFFF;
constexpr unsigned kWallColourElement = 3;
constexpr int kUnitsPerTexture = 32;
constexpr int32_t kWallUnitsPerDecimetre = 512;
constexpr uint32_t kWallUMask = 0x7FFFFFFE;  // no sign, no lowest bit
constexpr float kFixedOne = 65536.0f;
constexpr double kDegreesToRadians = 0.01745329252;
constexpr int kHazeHalf = 16;

bool night(const VX_VIEW_SETTINGS& s) { return s.paletteType == VX_PALETTE_NIGHT; }

}  // namespace

int VxDrawMap::ParseOpenGLHouseData(const vxchar** cursor, int* texture, unsigned* colour, int* repeat) {
  return VxParseOglHouseRecord(cursor, texture, colour, repeat);
}

// Builds a line's style in layers: pattern type first, then the object's own attributes, then the
// night conversion and the width in pixels.
VX_OGL_LINE VxDrawMap::OpenGLLineStyle(const VX_ATTRIBUTE* attrs, unsigned count, const VX_VIEW_SETTINGS& s) {
  VX_OGL_LINE line;
  int patternColour = 0, patternWidth = kBaseUnits;
  const int type = CFrameObject::GetPatternType(uint16_t(count), attrs, &patternColour, &patternWidth);
  const VX_OGL_LINE_STYLE style = VxOglLineStyle(type);
  int units = kBaseUnits;
  // Only the plain colour pattern supplies its own width and colour; other types keep 40 units.
  if (type == kPlainColourPattern) units = patternWidth, line.colour = uint32_t(patternColour);
  if (style.element >= 0) line.texture = GetMapElementTexture(VX_MAP_ELEMENTS(style.element), nullptr);
  for (unsigned i = 0; attrs && i < count; ++i) {
    const VX_VARIANT& v = attrs[i].value;
    // The default style is returned, and DrawOpenGLLine stops on its draw flag.
    if (attrs[i].code == kRoadClass) return VX_OGL_LINE{};  // the view's roads pass draws it
    // An explicit colour or width overrides what the pattern gave.
    if (attrs[i].code == kColour) line.colour = uint32_t(v.v.l);
    if (attrs[i].code == kWidthUnits) units = VxAttrInt(v);
  }
  // Colour 0 is left as it is at night.
  if (night(s) && line.colour) line.colour = ConvDayNightRgbEx(VX_HLS_NIGHT_LINE, line.colour, 0);
  // The factors multiply: 40 units with a combined factor of 0.1 make 4.0 pixels, and 0.005 makes
  // 0.2, which the rounding below lifts to 1.
  double width = units * s.roadPixelUnit * s.roadWidthFactor * s.effSizeCoeffs[VX_SIZE_ROADS];
  if (line.texture != -1) {
    // A textured line has a minimum width, scaled with the text size, so that its pattern stays
    // readable.
    if (width < style.minUnits * s.textSizeFactor) width = style.minUnits * s.textSizeFactor;
    line.tint = night(s) ? kNightTint : kNoTint;
  }
  // A line narrower than half a pixel is a hairline on the software path;
  // rounded to 0 it would not be drawn here at all.
  line.width = std::max(1, int(width + 0.5));
  line.draw = 1;
  return line;
}

// Draws each part of a polyline with one parameter block; only the points and their count change
// between parts.
void VxDrawMap::DrawOpenGLLine(VX_VIEW_OBJ_SET& set) {
  uint16_t code = 0, count = 0;
  VX_ATTRIBUTE* attrs = nullptr;
  if (!ObjectInfo(&code, &count, &attrs)) return;
  const VX_OGL_LINE line = OpenGLLineStyle(attrs, count, *set.settings);
  vxulong points = 0, lines = 0, *counts = nullptr;
  FLT_POINT* pts = nullptr;
  int* heights = nullptr;
  // The geometry is fetched only after the style has said the line is drawn.
  if (!line.draw || !m_frameEnum->GetPolyPolyline2DFlt(&points, &lines, &pts, &counts, &heights)) return;
  sLineOpenGLParams p{};
  p.width = line.width;
  p.texture = p.altTexture = p.borderTexture = p.altBorderTexture = -1;
  if (line.texture != -1) {
    p.texture = p.altTexture = line.texture;
    p.colour1 = p.colour2 = line.tint;
  } else {
    const VX_LINE_DRAW_PARAMS* row = GetDefRoadLineInfo();
    // Without a default road row there is no mask, and the line is drawn solid.
    const int mask = row ? row->handles[kSecondMask] : -1;
    p.colour = p.colour1 = p.colour2 = line.colour;
    // The mask replaces both textures and the line is widened in whole numbers: 4 becomes 5 * 12 /
    // 10 = 6.
    if (mask != -1) p.texture = p.altTexture = mask, p.width = (p.width + 1) * 12 / 10;
  }
  OpenGLES& gl = set.device->GetOpenGL();
  const bool solid = p.texture == -1;
  // The parts lie one after another in pts, and first is the running start: with counts 3 and 5
  // the second part begins at point 3. The step reads counts[l] before l moves on.
  for (vxulong l = 0, first = 0; l < lines; first += counts[l++]) {
    p.points = &pts[first].x;
    p.count = int(counts[l]);
    solid ? gl.DrawSolidWideLine2D(&p) : gl.DrawTexturedWideLine2D(&p);
  }
}

VX_OGL_AREA VxDrawMap::OpenGLAreaStyle(const VX_ATTRIBUTE* attrs, unsigned count, const VX_VIEW_SETTINGS& s) {
  VX_OGL_AREA area;
  // Here -1 marks a missing pattern colour, so that a pattern colour of 0 still counts as one.
  int patternColour = -1, patternWidth = 0;
  const int type = CFrameObject::GetPatternType(uint16_t(count), attrs, &patternColour, &patternWidth);
  const int element = VxOglAreaElement(type);
  if (element >= 0) area.texture = GetMapElementTexture(VX_MAP_ELEMENTS(element), nullptr);
  bool hasColour = type == kPlainColourPattern && patternColour != -1;
  area.colour = uint32_t(patternColour);
  for (unsigned i = 0; attrs && i < count; ++i)
    if (attrs[i].code == kColour) area.colour = uint32_t(attrs[i].value.v.l), hasColour = true;
  // An area with neither colour nor texture is not drawn. With a texture alone the colour is
  // meaningless, and DrawOpenGLPolygons uses the tint instead.
  if (!hasColour && area.texture == -1) return VX_OGL_AREA{};
  area.colour = ConvDayNightRgbEx(VX_HLS_NIGHT_AREA, area.colour, s.paletteType == VX_PALETTE_DAY);
  area.tint = night(s) ? kNightTint : kWhite;
  area.draw = 1;
  return area;
}

// Fills the area's triangles with the plain colour or with a repeating texture, according to
// OpenGLAreaStyle.
void VxDrawMap::DrawOpenGLPolygons(VX_VIEW_OBJ_SET& set) {
  uint16_t code = 0, count = 0;
  VX_ATTRIBUTE* attrs = nullptr;
  vxulong triangles = 0;
  FLT_POINT* pts = nullptr;
  if (!ObjectInfo(&code, &count, &attrs)) return;
  const VX_OGL_AREA area = OpenGLAreaStyle(attrs, count, *set.settings);
  // The test for zero triangles also protects the read of pts[0] below.
  if (!area.draw || !m_frameEnum->GetTriangles2DFlt(&triangles, &pts) || !triangles) return;
  OpenGLES& gl = set.device->GetOpenGL();
  if (area.texture == -1) {
    for (vxulong t = 0; t < triangles; ++t) gl.DrawTexturedTriangle2D(pts + 3 * t, area.colour, -1, nullptr);
    return;
  }
  // One texture repeat in screen units: a text size factor of 1.5 gives 48.
  const float q = float(int(set.settings->textSizeFactor * kUnitsPerTexture));
  // The texture is anchored to the area's first point, so the pattern moves with the shape. With a
  // repeat of 48, a point 96 right of the origin and 48 less in y gets u = 2 and v = 1.
  const FLT_POINT origin = pts[0];
  for (vxulong t = 0; t < triangles; ++t) {
    float uv[6];
    for (int k = 0; k < 3; ++k) {
      uv[2 * k] = (pts[3 * t + k].x - origin.x) / q;
      uv[2 * k + 1] = (origin.y - pts[3 * t + k].y) / q;
    }
    gl.DrawTexturedTriangle2D(pts + 3 * t, area.tint, area.texture, uv);
  }
}

// Collects the house's attributes, then draws one wall per ring edge and a flat roof. The record h
// is shared by all walls, because the texture offset and the description cursor run on from one to
// the next.
void VxDrawMap::DrawOpenGLHouses(VX_VIEW_OBJ_SET& set, int textured) {
  uint16_t code = 0, count = 0;
  VX_ATTRIBUTE* attrs = nullptr;
  if (!ObjectInfo(&code, &count, &attrs)) return;
  VX_VIEW_SETTINGS& s = *set.settings;
  VX_OGL_HOUSE h;
  h.height = s.buildingHeight;
  bool hasWallColour = false;
  VxAttrText description;
  for (unsigned i = 0; i < count; ++i) {
    const VX_VARIANT& v = attrs[i].value;
    switch (attrs[i].code) {
      case kColour: h.plainColour = uint32_t(v.v.l); break;
      case kHeight:
        // A height attribute of 0 keeps the building height from the settings.
        if (v.v.l) h.height = uint32_t(v.v.l);
        break;
      case kWallColour: h.wallColour = uint32_t(v.v.l), hasWallColour = true; break;
      case kDescription: description.Read(v); break;
      default: break;
    }
  }
  vxulong roofCount = 0, wallPoints = 0, rings = 0, *ringCounts = nullptr, *lengths = nullptr;
  FLT_POINT *roof = nullptr, *points = nullptr;
  char* directions = nullptr;
  if (!m_frameEnum->GetHeightObj2DFlt(&roofCount, &roof, &wallPoints, &rings, &ringCounts, &points, &directions,
                                      &lengths))
    return;
  h.pixels = short(int(set.projection->MetersToScreen(double(h.height))));
  // Both the pass and this area's texture flag must allow textures.
  h.textured = textured && s.textureFlag;
  if (h.textured) {
    const VX_OGL_WALL_TEXTURE w = VxOglWallTexture(h.height);
    h.texture = GetMapElementTexture(VX_MAP_ELEMENTS(w.element), nullptr);
    h.extent = w.extent;
    unsigned long elementColour = 0;
    GetMapElementTexture(VX_MAP_ELEMENTS(kWallColourElement), &elementColour);
    // The element's colour is only a fallback; the object's own wall colour wins.
    if (!hasWallColour) h.wallColour = uint32_t(elementColour);
  }
  // This points at the text held by description, which must therefore outlive the wall loop.
  h.description = description.begin && *description.begin ? description.begin : nullptr;
  OpenGLES& gl = set.device->GetOpenGL();
  // A ring of n points gives n - 1 walls: five points with the first repeated close a four-walled
  // house. Each edge uses two direction bytes and one length, under the index of its starting
  // point.
  for (vxulong r = 0, first = 0; r < rings; first += ringCounts[r++])
    for (vxulong k = first; k + 1 < first + ringCounts[r]; ++k)
      DrawOpenGLWall(gl, &h, &points[k], &directions[2 * k], lengths[k]);
  // All roof corners share one height, and the normal points straight up, 127 being the largest
  // signed byte. The roof takes the plain colour even when the walls are textured.
  const short roofHeights[3] = {h.pixels, h.pixels, h.pixels};
  const char up[3] = {0, 0, 127};
  for (vxulong t = 0; t < roofCount; ++t)
    gl.DrawTexturedTriangle(roof + 3 * t, roofHeights, up, 0, -1, h.plainColour, nullptr);
}

// Draws one wall: plain triangles without textures, the next description record if there is one,
// or else the texture chosen by height.
void VxDrawMap::DrawOpenGLWall(OpenGLES& gl, VX_OGL_HOUSE* h, const FLT_POINT* edge, const char* direction,
                               vxulong length) {
  // The wall is upright, so its normal has no vertical part.
  const char normal[3] = {direction[0], direction[1], 0};
  const FLT_POINT quad[4] = {edge[0], edge[1], edge[1], edge[0]};
  if (!h->textured) {
    // The wall is split along its diagonal: bottom, bottom, top at the far end, then bottom, top,
    // top back to the near end.
    const FLT_POINT first[3] = {edge[0], edge[1], edge[1]}, second[3] = {edge[0], edge[1], edge[0]};
    const short up1[3] = {0, 0, h->pixels}, up2[3] = {0, h->pixels, h->pixels};
    gl.DrawTexturedTriangle(first, up1, normal, 0, -1, h->plainColour, nullptr);
    gl.DrawTexturedTriangle(second, up2, normal, 0, -1, h->plainColour, nullptr);
    return;
  }
  // The wall's texture width in 16.16 fixed point: a length of 128 gives 65536, one full repeat,
  // and 100 gives 51200, or 0.78125. The multiplication is done in 64 bits before masking.
  const uint32_t du = uint32_t(int64_t(length) * kWallUnitsPerDecimetre) & kWallUMask;
  int t = -1, repeat = 0;
  unsigned colour = kWhite;
  if (h->description && ParseOpenGLHouseData(&h->description, &t, &colour, &repeat)) {
    // A record whose texture number is outside the table gives a wall in its colour alone, and the
    // next wall starts at offset 0.
    if (t < 0 || size_t(t) >= m_wallTextures.size()) {
      gl.DrawTexturedWall(quad, h->pixels, normal, colour, -1, 0, 0, 1.0f);
      h->u = 0;
      return;
    }
    const int texture = m_wallTextures[size_t(t)];
    // A repeat count fits the texture that many times into the wall whatever its length, so there
    // is no offset to carry on.
    if (repeat >= 1) {
      gl.DrawTexturedWall(quad, h->pixels, normal, colour, texture, 0, float(repeat), 1.0f);
      h->u = 0;
      return;
    }
    // Without a count the width follows the length and the picture's ratio: 0.78125 at ratio 0.5
    // covers 0.390625 of the texture.
    const float scaled = float(du) / kFixedOne * gl.GetTextureRatio(texture);
    gl.DrawTexturedWall(quad, h->pixels, normal, colour, texture, float(h->u) / kFixedOne, scaled, 1.0f);
    h->u = (h->u + uint32_t(scaled * kFixedOne)) & 0xFFFF;
    return;
  }
  gl.DrawTexturedWall(quad, h->pixels, normal, h->wallColour, h->texture, float(h->u) / kFixedOne,
                      float(du) / kFixedOne, h->extent);
  // Only the fraction of a repeat is kept, so the pattern continues around the corner: 40000 +
  // 51200 = 91200 leaves 25664.
  h->u = (h->u + du) & 0xFFFF;
}

// Stretches the sky texture across the window down to the horizon, shifting it sideways with the
// view's rotation, and lays a haze band over the seam.
void VxDrawMap::DrawOpenGLSky(VX_VIEW_OBJ_SET& set) {
  const VX_VIEW_SETTINGS& s = *set.settings;
  const OpenGLSky& sky = m_oglSky;
  const int horizon = int(set.projection->GetLean()->GetScreenHorizont());
  const float top = float(s.windowTop), left = float(s.windowLeft), right = float(s.windowRight);
  // Besides a missing texture this rules out zero sizes, which are divisors below, and a horizon
  // at or above the window's top.
  if (sky.texture == -1 || sky.repeatWidth <= 0 || sky.height <= 0 || horizon <= s.windowTop) return;
  double rotation = 0;
  set.projection->GetProjCamera(nullptr, nullptr, &rotation, nullptr);
  const tagPOINT pivot = set.projection->GetScreenGeo();
  // The shift is three times the rotation in radians times pivot.y: pivot (400, 600) at 90 degrees
  // gives 400 - 2827 = -2427.
  int offset = pivot.x - int(pivot.y * kDegreesToRadians * 3.0 * rotation);
  const int R = sky.repeatWidth;
  // A positive offset is brought to zero or below by whole repeats, which leaves the picture
  // unchanged: 300 with a repeat of 256 becomes -212.
  if (offset > 0) offset -= (offset + R - 1) / R * R;
  const float width = right - left, S = float(sky.height);
  OpenGLES& gl = set.device->GetOpenGL();
  auto strip = [&](float from, float vTop, float vBottom) {
    const FLT_POINT uv[2] = {{(width + offset) / R, vTop}, {float(offset) / R, vBottom}};
    gl.DrawTexturedPolygon2D({left, from}, {right, float(horizon)}, kWhite, sky.texture, uv);
  };
  float start = top;
  // When the sky is taller than the texture, a thin band at its upper edge, 4 / S of the height,
  // is stretched first over the whole sky, and the full texture is then drawn over the lower part.
  // With horizon 300 and height 128 that part starts at 172.
  if (horizon - s.windowTop > sky.height) {
    strip(top, 1.0f - 4.0f / S, 1.0f);
    start = float(horizon - sky.height);
  }
  // In a lower sky the texture is cut at the top, not squeezed: 100 pixels of a 128 high texture
  // run from v = 0.78 down to 0 at the horizon.
  strip(start, (horizon - start) / S, 0.0f);
  if (sky.haze == -1) return;
  const FLT_POINT uv[2] = {{0, 0}, {1, 1}};
  // The band reaches 16 units above and below the horizon in the background colour, and is drawn
  // last to lie over the sky.
  gl.DrawTexturedPolygon2D({left, float(horizon - kHazeHalf)}, {right, float(horizon + kHazeHalf)},
                           s.backgroundColour, sky.haze, uv);
}
