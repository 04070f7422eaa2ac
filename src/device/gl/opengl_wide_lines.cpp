// Wide polylines of the OpenGL ES device: a quad per segment, a join on the
// outer side of each bend, rounded caps, two side colours split on the
// centre line and a texture coordinate carried along the line.
#include <cmath>

#include "device/gl/opengl_es.h"

namespace {
// Put in place of a colour of -1; the top byte is 0, so only the three low bytes are set.
constexpr uint32_t kWhite = 0x00FFFFFF;
constexpr int kUnlit = 0x20000, kUnlitUntested = 0x30000;

FLT_POINT operator+(FLT_POINT a, FLT_POINT b) { return {a.x + b.x, a.y + b.y}; }
FLT_POINT operator-(FLT_POINT a, FLT_POINT b) { return {a.x - b.x, a.y - b.y}; }
FLT_POINT operator*(float f, FLT_POINT a) { return {f * a.x, f * a.y}; }

// The cap fans' texture coordinates: a round end, or one flat strip.
constexpr float kCapUv[4][6] = {{0.5f, 0, 0, 0, 0.25f, 0.005f},
                                {0.5f, 0, 0.25f, 0.005f, 0.5f, 0.01f},
                                {0.5f, 0, 0.5f, 0.01f, 0.75f, 0.005f},
                                {0.5f, 0, 0.75f, 0.005f, 1, 0}};
constexpr float kBorderCapUv[6] = {0.5f, 0, 0, 0, 0, 0.005f};
}  // namespace

// One triangle corner in screen pixels. The height z is read only for the 3-D kind.
struct OpenGLES::LineCorner {
  FLT_POINT p;
  short z;
};

void OpenGLES::DrawSolidWideLine2D(sLineOpenGLParams* line) { DrawWideLine(line, LineKind::kSolid); }
void OpenGLES::DrawTexturedWideLine2D(sLineOpenGLParams* line) {
  DrawWideLine(line, LineKind::kTextured);
}
void OpenGLES::DrawTexturedWideLineWithBorder2D(sLineOpenGLParams* line) {
  DrawWideLine(line, LineKind::kBordered);
}
void OpenGLES::DrawTexturedWideLine(sLineOpenGLParams* line) { DrawWideLine(line, LineKind::k3D); }

// Every quad, join and cap triangle goes through here, so texture and key choices follow the
// segment's flags in one place. The bordered kind passes the border as the first texture and the
// line's own as the second, both with the same uv. The solid kind ignores uv and textures.
void OpenGLES::LineTriangle(const sLineOpenGLParams& line, LineKind kind,
                            const LineCorner* corners, const float* uv, uint32_t colour,
                            int segment) {
  const bool alternative = line.flags && (line.flags[segment] & 1);
  const int texture = alternative ? line.altTexture : line.texture;
  const FLT_POINT points[3] = {corners[0].p, corners[1].p, corners[2].p};
  switch (kind) {
    case LineKind::kSolid:
      DrawTexturedTriangle2D(points, colour, -1, nullptr);
      break;
    case LineKind::kTextured:
      DrawTexturedTriangle2D(points, colour, texture, uv);
      break;
    case LineKind::kBordered:
      DrawTexturedDoubleTriangle2D(points, alternative ? line.altBorderTexture : line.borderTexture,
                                   line.borderColour, uv, texture, colour);
      break;
    case LineKind::k3D: {
      const short heights[3] = {corners[0].z, corners[1].z, corners[2].z};
      const int key = line.flags && (line.flags[segment] & 2) ? kUnlitUntested : kUnlit;
      DrawTexturedTriangle(points, heights, nullptr, key, texture, colour, uv);
      break;
    }
  }
}

// A fan of four around the end point; m is the offset at that end, o the
// outward vector. The minus-side half takes colour 1, the plus side colour 2.
void OpenGLES::LineCap(const sLineOpenGLParams& line, LineKind kind, FLT_POINT centre,
                       FLT_POINT m, bool start, short height, int segment) {
  // Turning m by 90 degrees gives o the same length, pointing away from the line. Width 8 heading
  // right has m = (0, -4): at the start o = (-4, 0), and the rim runs through (0, 4), (-1.8, 1.8),
  // (-2.3, 0), (-1.8, -1.8) and (0, -4) around the centre, a flattened arc rather than a half
  // circle.
  const FLT_POINT o = start ? FLT_POINT{m.y, -m.x} : FLT_POINT{-m.y, m.x};
  const FLT_POINT a = start ? -1.0f * m : m;  // the first rim point's side
  const FLT_POINT rim[5] = {centre + a, centre + 0.45f * (o + a), centre + 0.575f * o,
                            centre + 0.45f * (o - a), centre - a};
  // The start fan begins on the minus side and the end fan on the plus side, so both turn the same
  // way round; the colours have to swap along with the rim.
  const uint32_t first = start ? line.colour1 : line.colour2;
  const uint32_t second = start ? line.colour2 : line.colour1;
  for (int t = 0; t < 4; ++t) {
    const LineCorner corners[3] = {{centre, height}, {rim[t], height}, {rim[t + 1], height}};
    LineTriangle(line, kind, corners, kind == LineKind::kBordered ? kBorderCapUv : kCapUv[t],
                 t < 2 ? first : second, segment);
  }
}

void OpenGLES::DrawWideLine(sLineOpenGLParams* line, LineKind kind) {
  // The replacement is written into the caller's record, and before the count check, so it happens
  // even when nothing is drawn.
  if (kind != LineKind::kSolid) {
    if (line->colour1 == 0xFFFFFFFFu) line->colour1 = kWhite;
    if (line->colour2 == 0xFFFFFFFFu) line->colour2 = kWhite;
  }
  if (line->count < 2) return;
  // These kinds continue the texture from the previous call; the others start at 0 each time.
  const bool carried = kind == LineKind::kBordered || kind == LineKind::k3D;
  const bool capped = line->width > 3 && (kind == LineKind::kTextured || kind == LineKind::kBordered);
  const uint32_t c1 = kind == LineKind::kSolid ? line->colour : line->colour1;
  const uint32_t c2 = kind == LineKind::kSolid ? line->colour : line->colour2;
  const float offset = line->lateralOffset;
  float t0 = carried ? line->textureCarry : 0.0f;
  // End offset of the last segment handled; it stays zero until there is one, which makes the join
  // test below give 0.
  FLT_POINT previous{0, 0};
  for (int i = 0; i + 1 < line->count; ++i) {
    FLT_POINT p0{line->points[2 * i], line->points[2 * i + 1]};
    FLT_POINT p1{line->points[2 * i + 2], line->points[2 * i + 3]};
    const float dx = p1.x - p0.x, dy = p1.y - p0.y;
    // A repeated point has no direction and would divide by zero below. Skipping it leaves t0 and
    // previous alone, so the next segment joins the last real one.
    if (dx == 0 && dy == 0) continue;
    const double length = std::sqrt(double(dx) * dx + double(dy) * dy);
    // Scales the perpendicular to half the width. From (0, 0) to (30, 40) with width 10 the length
    // is 50, k is 0.1 and side is (4, -3), which is 5 long. Adding side leads to the plus side,
    // subtracting it to the minus side.
    const float k = static_cast<float>(line->width) / static_cast<float>(2 * length);
    const FLT_POINT side{dy * k, -dx * k};
    const FLT_POINT s = line->widthFactors ? line->widthFactors[2 * i] * side : side;
    const FLT_POINT e = line->widthFactors ? line->widthFactors[2 * i + 1] * side : side;
    const bool alternative = line->flags && (line->flags[i] & 1);
    const int texture = alternative ? line->altTexture : line->texture;
    float d = static_cast<float>(length) / static_cast<float>(line->width);
    // The range check keeps -1, meaning no texture, from indexing the table.
    if (texture >= 0 && texture < static_cast<int>(m_textures.size())) d *= GetTextureRatio(texture);
    const float t1 = t0 + d;
    // With no width at either end (a line of width 0, or both factors 0)
    // every corner of the segment, of its join and of its caps lies on the
    // centre line: no triangle of them covers a pixel, so none is queued;
    // the texture coordinate runs on.
    if (s.x == 0 && s.y == 0 && e.x == 0 && e.y == 0) {
      t0 = t1 - std::trunc(t1);
      previous = e;
      continue;
    }
    if (offset != 0 && kind == LineKind::kBordered) {
      // Starting from the previous segment's end offset puts this start exactly where that
      // segment's shifted end lies, so the bordered line stays connected at a bend. The 3-D kind
      // moves each segment parallel to itself instead.
      p0 = p0 - offset * (i > 0 ? previous : s);
      p1 = p1 - offset * e;
    } else if (offset != 0 && kind == LineKind::k3D) {
      p0 = p0 - offset * s;
      p1 = p1 - offset * s;
    }
    const short z0 = line->heights ? line->heights[i] : 0;
    const short z1 = line->heights ? line->heights[i + 1] : 0;
    if (i > 0 && line->width > 2) {
      const FLT_POINT j = p0, kk = p0 - s, l = p0 - previous;
      // The sign tells which side of the bend is open. Going right and then down, previous = (0,
      // -4) and s = (4, 0) give c = -16, so the wedge is filled on the plus side. Zero means no
      // bend, and no join.
      const float c = (kk.x - j.x) * (l.y - j.y) - (kk.y - j.y) * (l.x - j.x);
      if (c > 0) {
        const LineCorner corners[3] = {{j, z0}, {kk, z0}, {l, z0}};
        const float uv[6] = {0.5f, 0.5f, 0, 0.25f, 0, 0.75f};
        LineTriangle(*line, kind, corners, uv, c1, i);
      } else if (c < 0) {
        const LineCorner corners[3] = {{p0, z0}, {p0 + previous, z0}, {p0 + s, z0}};
        const float uv[6] = {0.5f, 0.5f, 1, 0.75f, 1, 0.25f};
        LineTriangle(*line, kind, corners, uv, c2, i);
      }
    }
    // White has already replaced -1, so -1 and 0x00FFFFFF count as equal here. One colour needs
    // two triangles; two colours need four, split on the centre line where u is 0.5.
    if (c1 == c2) {
      const LineCorner a[3] = {{p0 + s, z0}, {p1 + e, z1}, {p1 - e, z1}};
      const float uvA[6] = {0, t0, 0, t1, 1, t1};
      const LineCorner b[3] = {{p0 + s, z0}, {p1 - e, z1}, {p0 - s, z0}};
      const float uvB[6] = {0, t0, 1, t1, 1, t0};
      LineTriangle(*line, kind, a, uvA, c1, i);
      LineTriangle(*line, kind, b, uvB, c1, i);
    } else {
      const LineCorner minusA[3] = {{p0, z0}, {p1, z1}, {p1 - e, z1}};
      const float uvMinusA[6] = {0.5f, t0, 0.5f, t1, 0, t1};
      const LineCorner minusB[3] = {{p0, z0}, {p1 - e, z1}, {p0 - s, z0}};
      const float uvMinusB[6] = {0.5f, t0, 0, t1, 0, t0};
      const LineCorner plusA[3] = {{p0, z0}, {p1 + e, z1}, {p1, z1}};
      const float uvPlusA[6] = {0.5f, t0, 1, t1, 0.5f, t1};
      const LineCorner plusB[3] = {{p0, z0}, {p0 + s, z0}, {p1 + e, z1}};
      const float uvPlusB[6] = {0.5f, t0, 1, t0, 1, t1};
      LineTriangle(*line, kind, minusA, uvMinusA, c1, i);
      LineTriangle(*line, kind, minusB, uvMinusB, c1, i);
      LineTriangle(*line, kind, plusA, uvPlusA, c2, i);
      LineTriangle(*line, kind, plusB, uvPlusB, c2, i);
    }
    // Only the fraction is kept, 5.25 becoming 0.25, so the coordinate stays small on long lines.
    t0 = t1 - std::trunc(t1);
    previous = e;
    // A line of two points gets both caps from its single segment. They use the shifted ends, so
    // they follow the lateral offset.
    if (capped && i == 0) LineCap(*line, kind, p0, s, true, z0, i);
    if (capped && i == line->count - 2) LineCap(*line, kind, p1, e, false, z1, i);
  }
  if (carried) line->textureCarry = t0;
}
