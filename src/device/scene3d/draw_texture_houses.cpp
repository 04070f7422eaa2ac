// The building layer's frame: textures by palette, houses turned into roof
// and wall records, and the frame drawn in the opaque or the draw-once
// regime.
#include <algorithm>
#include <cmath>

#include "device/record/dev_record.h"
#include "device/scene3d/draw_texture.h"
#include "device/scene3d/screen_polygon.h"
#include "projection/map_projection.h"

namespace {

// Each channel raised by delta, clamped to 0..255.
uint32_t Shade(uint32_t colour, int delta) {
  // The top byte of the input is dropped. 0x10F080 raised by 20 gives 0x24FF94: the middle channel
  // would reach 260 and stops at 255.
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    int c = int(colour >> shift & 0xFF) + delta;
    out |= uint32_t(std::clamp(c, 0, 255)) << shift;
  }
  return out;
}

// out must not be the same array as a or b, since its first elements are written while the inputs
// are still being read.
void Cross(const double* a, const double* b, double* out) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

}  // namespace

VxDrawTexture::VxDrawTexture() { Clear(); }

// Drops the houses but keeps the textures and the object list. That list belongs to the caller and
// its entries index m_houses, so it has to be emptied along with this.
void VxDrawTexture::Clear() {
  m_houses.clear();
  m_vertices.clear();
  m_cameraPoints.clear();
  m_clipRow = 0;
  m_objectCount = 0;
}

// Texture names are chosen only while the dirty byte is set, so a new palette takes effect after
// Reset and the next StartDraw that has settings.
void VxDrawTexture::Reset() {
  m_textures.clear();
  m_texturesDirty = 1;
}

// Has to run before the frame's AddHouse calls, which read the margins and the first texture set
// up here, and before drawing, which needs the emptied mask. Each margin is one metre in screen
// units.
void VxDrawTexture::StartDraw(VxDevRecord* dev, VX_VIEW_SETTINGS* settings, VxProjection* projection) {
  m_roofMargin = m_groundMargin = 0;
  if ((m_options & 1) && projection) m_roofMargin = m_groundMargin = int32_t(projection->MetersToScreen(1.0));
  if (settings) UpdateTextures(dev, settings->paletteType);
  ResetMask(dev);
}

void VxDrawTexture::UpdateTextures(VxDevRecord* dev, VX_PALETTE_TYPE palette) {
  if (!m_texturesDirty) return;
  // Cleared before loading, so textures that fail to load are not tried again every frame.
  m_texturesDirty = 0;
  m_textures.clear();
  static const vxchar* const kDay[] = {u"WALL_01_DAY.bmp"};
  static const vxchar* const kNight[] = {u"WALL_01_NIGHT.bmp", u"WALL_01_1_NIGHT.bmp"};
  const vxchar* const* names = palette == VX_PALETTE_DAY ? kDay : kNight;
  size_t count = palette == VX_PALETTE_DAY ? 1 : palette == VX_PALETTE_NIGHT ? 2 : 0;
  for (size_t i = 0; i < count; ++i) {
    VX_TEXTURE_DRAW_PARAMS t;
    t.name = names[i];
    // Missing texture files are dropped, which turns the walls solid.
    if (dev && dev->FillTextureParam(&t)) m_textures.push_back(t);
  }
}

void VxDrawTexture::TextureScaleParams(VxProjection* projection, double texelsPerMetre) {
  // m_textureScale is texels per pixel: 20 texels per metre at 4 pixels per metre gives 5, and m_L
  // 600 then puts the far depth at 10 * 600 / 5 = 1200. A scale of 0 leaves the far depth at 0,
  // which AddHouse treats as too far for texture.
  double pixelsPerMetre = projection->MetersToScreen(1.0);
  m_textureScale = pixelsPerMetre > 0 ? texelsPerMetre / pixelsPerMetre : 0;
  // Beyond it a texel would cover less than a tenth of a pixel.
  m_farDepth = m_textureScale > 0 ? 10 * projection->GetLean()->m_L / m_textureScale : 0;
}

// A level edge on or below the clip row counts as made by the frame's cut, not as a real wall;
// AddWalls gives it a plain shaded colour.
bool VxDrawTexture::IsClippedEdge(const tagPOINT& p, const tagPOINT& q) const {
  return p.y >= m_clipRow && q.y >= m_clipRow && p.y == q.y;
}

// Appends one house as consecutive records, all roof contours first and then the visible walls,
// and an object holding their index ranges. m_vertices and m_cameraPoints grow and shrink
// together, so one index serves both. False means that the house was not added.
bool VxDrawTexture::AddHouse(VX_VIEW_OBJ_SET* set, const VX_3D_SIMPLE_POLYGON_DRAW_PARAMS* params,
                             int heightMetres, double texelsPerMetre, unsigned int houseId) {
  if (!set || !set->settings || !set->projection || !params || !params->points || !params->partSizes ||
      !m_objects)
    return false;
  VX_VIEW_SETTINGS* settings = set->settings;
  VxProjection* projection = set->projection;
  const VxProjection::VxLean* lean = projection->GetLean();
  m_clipRow = settings->clipRectCopy.y2;
  int height = int(projection->MetersToScreen(heightMetres));
  uint64_t total = 0;
  for (int i = 0; i < params->partCount; ++i) total += params->partSizes[i];
  if (params->partCount <= 0 || total < 3) return false;
  size_t records = m_houses.size(), vertices = m_vertices.size();
  // A width of 0 stands for no usable texture and makes every wall of the house solid; so does a
  // height under 6 metres.
  int texW = heightMetres >= 6 && settings->textureFlag && !m_textures.empty() ? m_textures[0].width : 0;

  c3DObject object;
  object.firstRecord = int32_t(records);
  object.firstRoof = int32_t(records);
  object.houseId = houseId;
  vx_vector<int32_t> tops;  // each contour's first roof vertex, -1 when it did not project
  const tagPOINT* ring = params->points;
  for (int c = 0; c < params->partCount; ring += params->partSizes[c++]) {
    unsigned n = params->partSizes[c];
    size_t first = m_vertices.size();
    double depthSum = 0;
    bool ok = true;
    for (unsigned i = 0; i < n && ok; ++i) {
      tagPOINT screen{0, 0};
      DBL_POINT3 cam{0, 0, 0};
      ok = lean->PlaneToScreen(&ring[i], height, &screen, &cam) != 0;
      m_vertices.push_back(screen);
      m_cameraPoints.push_back(cam);
      depthSum += cam.z;
    }
    tops.push_back(ok ? int32_t(first) : -1);
    // If the first contour fails to project, the vertices go back to their state on entry and the
    // house is refused. A later contour is only dropped, with -1 in tops so that it gets no walls;
    // the loop header still moves ring past its points.
    if (!ok) {
      size_t keep = c > 0 ? first : vertices;
      m_vertices.resize(keep);
      m_cameraPoints.resize(keep);
      if (c > 0) continue;
      return false;
    }
    cHouseTexture roof;
    roof.firstVertex = int32_t(first);
    roof.vertexCount = int32_t(n);
    roof.colour = params->colour;
    m_houses.push_back(roof);
    // The outer contour's mean camera depth stands for the whole house.
    if (c == 0) object.depthKey = int32_t(depthSum / n);
  }
  object.roofCount = int32_t(m_houses.size() - records);
  TextureScaleParams(projection, texelsPerMetre);
  // The window band lies between the ground and roof margins. Height 30 with margins of 4 gives 4
  // to 26; height 7 is less than both margins together, so the band shrinks to the single level 3.
  if (height < m_roofMargin + m_groundMargin) {
    m_bandLow = m_bandHigh = height >> 1;
  } else {
    m_bandLow = m_groundMargin;
    m_bandHigh = height - m_roofMargin;
  }
  // Decided once per house from its mean depth, so its walls don't mix textured and plain because
  // of distance. DrawSolidRoof reads the same flag to decide on an outline.
  object.untextured = !settings->textureFlag || !(object.depthKey < m_farDepth);
  object.firstWall = int32_t(m_houses.size());
  ring = params->points;
  for (int c = 0; c < params->partCount; ring += params->partSizes[c++])
    if (tops[size_t(c)] >= 0 && params->partSizes[c] > 1)
      AddWalls(projection, params, ring, params->partSizes[c], size_t(tops[size_t(c)]), c == 0, height,
               object.untextured || texW == 0);
  object.wallCount = int32_t(m_houses.size()) - object.firstWall;
  object.recordCount = int32_t(m_houses.size() - records);
  if (object.recordCount == 0) return false;
  m_objects->push_back(object);
  m_objectCount = int32_t(m_objects->size());
  return true;
}

// Makes a wall for each edge between neighbouring points that faces the viewer. The edge from the
// last point to the first gets one only if the ring repeats its first point. tops is the index of
// the ring's first roof vertex, so tops + i matches ring[i].
void VxDrawTexture::AddWalls(VxProjection* projection, const VX_3D_SIMPLE_POLYGON_DRAW_PARAMS* params,
                             const tagPOINT* ring, unsigned n, size_t tops, bool outer, int height, bool solid) {
  const VxProjection::VxLean* lean = projection->GetLean();
  // Flipping both values for a reversed ring makes the culling and shading independent of the
  // direction in which the contour was digitised.
  double sign = IsContourReversed(ring, n) ? -1.0 : 1.0;
  for (unsigned i = 1; i < n; ++i) {
    const tagPOINT &p = ring[i - 1], &q = ring[i];
    bool clipped = IsClippedEdge(p, q);
    double facing = 0, light = 0;
    if (!lean->ScalarViewLight(&p, &q, &facing, &light)) continue;
    facing *= sign;
    light *= sign;
    // A hole's walls are seen from inside the hole, so the test is mirrored for inner contours. An
    // edge seen exactly side-on, with facing 0, is kept in both cases.
    if (outer ? facing < 0 : facing > 0) continue;
    tagPOINT bp{0, 0}, bq{0, 0};
    DBL_POINT3 cp{0, 0, 0}, cq{0, 0, 0};
    if (!lean->PlaneToScreen(&p, 0, &bp, &cp) || !lean->PlaneToScreen(&q, 0, &bq, &cq)) continue;
    cHouseTexture wall;
    wall.kind = cHouseTexture::kWall;
    wall.firstVertex = int32_t(m_vertices.size());
    wall.vertexCount = 4;
    // Taken as copies because the push_back calls below can reallocate the vectors, which would
    // leave references dangling.
    const tagPOINT tq = m_vertices[tops + i], tp = m_vertices[tops + i - 1];
    const DBL_POINT3 ctq = m_cameraPoints[tops + i], ctp = m_cameraPoints[tops + i - 1];
    // Bottom p, bottom q, top q, top p: the order runs round the quad, so it can be filled and
    // outlined as a ring.
    for (const tagPOINT& v : {bp, bq, tq, tp}) m_vertices.push_back(v);
    for (const DBL_POINT3& v : {cp, cq, ctq, ctp}) m_cameraPoints.push_back(v);
    double dx = double(q.x) - p.x, dy = double(q.y) - p.y;
    // The length is kept in quarter units to save some fraction: an edge of 3 by 4 gives 20,
    // meaning 5.
    int len4 = int(std::sqrt(16 * (dx * dx + dy * dy)));
    wall.depthKey = int32_t(cp.z + cq.z) >> 1;
    wall.light = light;
    if (clipped || solid) {
      // A light of 0.5 lowers each channel by 25, and a negative light brightens the wall.
      wall.colour = Shade(params->colour, int(-50 * light));
    } else {
      wall.textureIndex = 0;
      wall.colour = params->tintColour;
      SetTextureFrame(projection, p, q, len4, height, ctp, ctq, cp, &wall);
    }
    m_houses.push_back(wall);
  }
}

// Builds the wall's plane in camera space. U is one pixel step along the wall from p to q, V one
// pixel step down it, and N their cross product. Called only with a texture of non-zero width,
// which AddWalls ensures through its solid flag.
void VxDrawTexture::SetTextureFrame(VxProjection* projection, const tagPOINT& p, const tagPOINT& q, int len4,
                                    int height, const DBL_POINT3& top, const DBL_POINT3& topQ,
                                    const DBL_POINT3& bottom, cHouseTexture* wall) {
  const VxProjection::VxLean* lean = projection->GetLean();
  double len = len4 * 0.25, h = height ? height : 1;
  const double U[3] = {(topQ.x - top.x) / len, (topQ.y - top.y) / len, (topQ.z - top.z) / len};
  const double V[3] = {(bottom.x - top.x) / h, (bottom.y - top.y) / h, (bottom.z - top.z) / h};
  Cross(U, V, wall->N);
  if (m_options & 1) {
    tagPOINT band[4];
    DBL_POINT3 cams[4];
    const tagPOINT* ends[4] = {&p, &q, &q, &p};
    const int heights[4] = {m_bandLow, m_bandLow, m_bandHigh, m_bandHigh};
    bool ok = true;
    for (int k = 0; k < 4 && ok; ++k) ok = lean->PlaneToScreen(ends[k], heights[k], &band[k], &cams[k]) != 0;
    // The band is stored only when all four corners project; otherwise the wall keeps its default
    // band fields.
    if (ok) {
      wall->bandFirst = int32_t(m_vertices.size());
      wall->bandCount = 4;
      m_vertices.insert(m_vertices.end(), band, band + 4);
      m_cameraPoints.insert(m_cameraPoints.end(), cams, cams + 4);
    }
  }
  int texW = m_textures[0].width, texH = m_textures[0].height ? m_textures[0].height : 1;
  // t is the wall's length in tiles. Length 100 gives len4 400; with scale 2 and texture width 64
  // that is 400 * 2 / 256 = 3.125, so the limit is 4 to include the partly shown tile.
  double t = len4 * m_textureScale / (texW * 4.0);
  wall->uTileLimit = int32_t(t) + 1;
  wall->vTileLimit = int32_t(height * m_textureScale / texH) + 1;
  DBL_POINT3 origin = top;
  if (p.y >= m_clipRow && t > 0) {
    // The wall begins on the frame's cut: whole tiles end at q, so the
    // windows stay put while the cut moves.
    wall->uTileLow = -1;
    wall->uTileOffset = -int32_t(t);
    // With t 3.125 the offset is -3 and k is 1 - 4 / 3.125 = -0.28, so the origin moves back
    // beyond p until it is exactly four tiles from q.
    double k = 1 - (int32_t(t) + 1) / t;
    tagPOINT from{int32_t(p.x + (q.x - p.x) * k), int32_t(p.y + (q.y - p.y) * k)}, unused{0, 0};
    lean->PlaneToScreen(&from, (m_options & 1) ? m_bandHigh : height, &unused, &origin);
  }
  // For a view ray r that meets the plane, r.B / r.N is the distance from the origin along U and
  // r.A / r.N the distance along V. Scaling only the origin turns both from pixels into texels.
  const double O[3] = {origin.x * m_textureScale, origin.y * m_textureScale, origin.z * m_textureScale};
  Cross(O, U, wall->A);
  Cross(V, O, wall->B);
}

uint32_t VxDrawTexture::KeyColour(uint32_t otherwise) const {
  if (m_textures.empty() || !m_textures[0].bmp) return otherwise;
  return m_textures[0].bottomLeftColour;
}

// Fills one or more rings in one of three ways: a plain opaque area without outline, the draw-once
// mask, or a blended area in the device record. Only the last two honour outline.
void VxDrawTexture::DrawSolid(VxDevRecord* dev, const tagPOINT* points, int count, const uint32_t* sizes,
                              int parts, uint32_t colour, bool outline) {
  VX_SIMPLE_POLYGON_DRAW_PARAMS area;
  area.colour = colour;
  area.count = count;
  area.points = points;
  area.partCount = parts;
  area.partSizes = parts > 1 ? sizes : nullptr;
  if (!m_transparent) {
    dev->DrawSimpleArea(&area);
    return;
  }
  VX_LINE_DRAW_PARAMS line;
  line.count = count;
  line.points = points;
  line.partCount = parts;
  line.partSizes = parts > 1 ? sizes : nullptr;
  line.colour = m_outlineColour;
  if (m_drawOnce) {
    // The outline goes first: it marks its pixels in the mask, and the fill that follows can't
    // cover them.
    if (outline) DrawPolyline(dev, nullptr, &line);
    area.transparency = kTransparentAlpha;
    DrawPolygon(dev, &area);
    return;
  }
  area.transparency = m_wallLevel;
  // Without the mask the order is the reverse, the fill first and the outline on top.
  dev->DrawSimpleArea(&area);
  if (!outline) return;
  // The record draws open polylines: each ring is closed here.
  vx_vector<tagPOINT> closed;
  vx_vector<uint32_t> closedSizes;
  const tagPOINT* at = points;
  for (int i = 0; i < parts; ++i) {
    uint32_t n = parts > 1 ? sizes[i] : uint32_t(count);
    closed.insert(closed.end(), at, at + n);
    // Repeating the first point closes the ring. Contours of 4 and 3 points become 5 and 4
    // entries, 9 points in all; an empty contour stays empty.
    if (n) closed.push_back(at[0]);
    closedSizes.push_back(n + (n ? 1 : 0));
    at += n;
  }
  line.count = int32_t(closed.size());
  line.points = closed.data();
  line.partSizes = parts > 1 ? closedSizes.data() : nullptr;
  dev->DrawSimpleLine(&line);
}

void VxDrawTexture::DrawSolidWall(VxDevRecord* dev, const cHouseTexture& wall) {
  uint32_t colour = wall.colour;
  // The first texture's corner colour replaces the wall's own colour, except when it is
  // 0xFFFFFFFF.
  if (!m_textures.empty() && m_textures[0].bmp && m_textures[0].bottomLeftColour != 0xFFFFFFFFu)
    colour = m_textures[0].bottomLeftColour;
  if (!m_transparent) colour = Shade(colour, int(-50 * wall.light));
  DrawSolid(dev, &m_vertices[size_t(wall.firstVertex)], 4, nullptr, 1, colour, true);
}

// All roof contours go out as one polygon with parts. That works because AddHouse stores their
// vertices back to back, before any wall vertex, and cuts dropped contours away, so one start
// pointer and a summed count cover them.
void VxDrawTexture::DrawSolidRoof(VxDevRecord* dev, const c3DObject& object) {
  const cHouseTexture& first = m_houses[size_t(object.firstRoof)];
  vx_vector<uint32_t> sizes;
  int count = 0;
  for (int i = 0; i < object.roofCount && size_t(object.firstRoof + i) < m_houses.size(); ++i) {
    sizes.push_back(uint32_t(m_houses[size_t(object.firstRoof + i)].vertexCount));
    count += m_houses[size_t(object.firstRoof + i)].vertexCount;
  }
  uint32_t colour = first.colour;
  // In the opaque regime the roof takes the texture's corner colour raised by 20 per channel.
  if (!m_transparent && !m_textures.empty() && m_textures[0].bmp) colour = Shade(KeyColour(colour), 20);
  DrawSolid(dev, &m_vertices[size_t(first.firstVertex)], count, sizes.data(), int(sizes.size()), colour,
            object.untextured != 0);
}

void VxDrawTexture::DrawWall(VxDevRecord* dev, const cHouseTexture& wall, VX_TEXTURE_ARR* arr) {
  // A wall that can't be drawn with a texture, because none is loaded or DrawTextureWall returns
  // 0, falls back to a plain quad.
  if (m_textures.empty() || !DrawTextureWall(dev, wall, arr)) DrawSolidWall(dev, wall);
}

// Draws the objects in list order and sorts only the walls within each, so the list must already
// run near to far for draw-once and far to near otherwise.
void VxDrawTexture::Draw(VxDevRecord* dev, VX_VIEW_SETTINGS*, VxProjection* projection, cMaskMap*) {
  if (!dev || !m_objects) return;
  // The focal length stays 0 unless the projection is tilted; m_centre then keeps its earlier
  // value.
  m_focal = 0;
  if (projection && projection->GetLean()->m_tilted) {
    m_focal = projection->GetLean()->m_L;
    m_centre = projection->GetScreenGeo();
  }
  for (VX_TEXTURE_DRAW_PARAMS& t : m_textures) dev->FillTextureParam(&t);
  for (const c3DObject& object : *m_objects) {
    if (size_t(object.firstRecord) >= m_houses.size()) continue;
    VX_TEXTURE_ARR arr;
    arr.textures = m_textures.data();
    arr.count = int32_t(m_textures.size());
    arr.houseId = object.houseId;
    bool roof = object.roofCount != 0 && size_t(object.firstRoof) < m_houses.size();
    // The wall range is cut to the records that exist, and the end is kept from falling before the
    // begin, as the object list is held outside this class.
    int64_t lastWall = std::min<int64_t>(int64_t(object.firstWall) + object.wallCount, int64_t(m_houses.size()));
    auto begin = m_houses.begin() + object.firstWall, end = m_houses.begin() + std::max<int64_t>(lastWall, object.firstWall);
    if (m_drawOnce) {
      // The first write to a pixel wins under the mask, so the roof and the nearest walls come
      // first: depth keys 300, 100, 200 are drawn as 100, 200, 300. Sorting moves only the
      // records; they refer to vertices by index and stay valid.
      std::sort(begin, end, [](const cHouseTexture& a, const cHouseTexture& b) { return a.depthKey < b.depthKey; });
      if (roof) DrawSolidRoof(dev, object);
      for (auto w = begin; w != end; ++w) DrawWall(dev, *w, &arr);
    } else {
      // Here the last write wins, so the farthest wall is drawn first and the roof last, over the
      // tops of the walls.
      std::sort(begin, end, [](const cHouseTexture& a, const cHouseTexture& b) { return a.depthKey > b.depthKey; });
      for (auto w = begin; w != end; ++w) DrawWall(dev, *w, &arr);
      if (roof) DrawSolidRoof(dev, object);
    }
  }
}
