// Text of the drawing device record: label placement, the software path,
// the OpenGL path through the text-texture cache, symbol patterns and
// markers.
#include <algorithm>
#include <cmath>

#include "device/record/dev_record.h"
#include "device/record/texture_size.h"
#include "device/record/font_texture.h"
#include "foundation/diagnostics/trace.h"
#include "foundation/text/wide_runtime.h"
#include "foundation/time/tick_clock.h"
#include "graphics/viewport/pixel_format.h"
#include "graphics/polygons/polygon_builder.h"
#include "graphics/polygons/polygon_fill.h"
#include "graphics/text/text_draw.h"
#include "graphics/text/text_font.h"
#include "graphics/text/text_layout.h"
#include "graphics/viewport/viewport.h"

namespace {
constexpr uint32_t kNoColour = 0xFFFFFFFFu;
constexpr unsigned kPatternColumns = 2000, kPatternRows = 1000;
constexpr uint32_t kPatternBudgetMs = 100;


// Each channel x 280 / 256, at most 255; the halo of a texture label is
// drawn a little lighter than asked.
uint32_t Brighten(uint32_t colour) {
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) out |= std::min<uint32_t>(((colour >> shift) & 0xFF) * 280 / 256, 255) << shift;
  return out;
}

// The label was rendered over its fill colour; the device blends the texel
// with its alpha over the frame, so the texel carries the colour the fill
// was mixed with, not the mix, and every edge is blended once. The mix is
// taken apart against the fill as the viewport holds it (five bits a
// channel), and the fill's own rounding is given back, so ink in the fill
// colour comes out in that colour.
uint32_t LabelTexel(uint32_t rendered, uint32_t fill, uint32_t heldFill, uint8_t cover) {
  if (cover == 0) return fill & 0xFFFFFFu;
  uint32_t out = uint32_t(cover) << 24;
  for (int shift = 0; shift < 24; shift += 8) {
    const int p = int((rendered >> shift) & 0xFF), f = int((fill >> shift) & 0xFF);
    const int held = int((heldFill >> shift) & 0xFF);
    const int c = (p * 255 - held * (255 - cover) + cover / 2) / cover + (f - held);
    out |= uint32_t(std::clamp(c, 0, 255)) << shift;
  }
  return out;
}

VXString LabelText(const vxchar* chars, int length) {
  return length < 0 ? VXString(chars) : VXString(vx_wstring(chars, std::min<size_t>(size_t(length), vxwcslen(chars))));
}
}  // namespace

void VxDevRecord::SetCurrFont(const vxchar* name, double size, double angle, int bold, int italic, int underline,
                              int halo) {
  if (m_viewport) SetFont(m_viewport, name, bold, italic, underline, halo, size, angle, 0);
}

void VxDevRecord::FillTextParam(const tagPOINT* p, const tagSIZE* offset, VX_TEXT_DRAW_PARAMS* t, const vxchar* chars,
                                tagSIZE* objectSize) {
  if (!t || !m_viewport) return;
  SetCurrFont(t->fontName, t->size * m_fontCoeff, t->angle, t->bold, t->italic, t->underline, t->halo);
  tagSIZE extent{0, 0}, extra{0, 0};
  if (chars) m_measures.Extent(m_viewport, chars, t->length, &extent, &extra);
  t->extraW = int32_t(extra.cx);
  t->extraH = int32_t(extra.cy);
  const int W = int(extent.cx), H = int(extent.cy), m = t->margin;
  const tagSIZE S = objectSize ? *objectSize : tagSIZE{0, 0};
  if (p) t->x = int32_t(p->x), t->y = int32_t(p->y);
  t->anchorX = int32_t(offset ? offset->cx : 0) + t->offsetX;
  t->anchorY = int32_t(offset ? offset->cy : 0) + t->offsetY;
  enum class Row { kAbove, kLeft, kDefault, kNone } row = Row::kDefault;
  switch (t->placement) {
    case VX_PLACE_ABOVE: t->align = 14, row = Row::kAbove; break;
    case VX_PLACE_LEFT: t->align = 10, row = Row::kLeft; break;
    case VX_PLACE_BELOW: t->align = 6, row = Row::kAbove; break;
    case VX_PLACE_BY_FLAGS: {
      const unsigned h = t->align & 6;
      row = h == 0 ? Row::kDefault : h == 2 ? Row::kLeft : h == 6 ? Row::kAbove : Row::kNone;
      break;
    }
    default: t->align = 8; break;
  }
  switch (row) {
    case Row::kAbove: t->anchorY += t->offsetY > 0 ? H : -int32_t(S.cy); break;
    case Row::kLeft: t->anchorX += t->offsetX > 0 ? int32_t(S.cx / 2) : -int32_t(S.cx / 2); break;
    case Row::kDefault: t->anchorX += t->offsetX > 0 ? -int32_t(S.cx / 2) : int32_t(S.cx / 2); break;
    case Row::kNone: break;
  }
  const int x = t->x + t->anchorX, y = t->y + t->anchorY;
  switch (row) {
    case Row::kAbove: t->bounds = tagRECT{x - W / 2 - m, y - H - m, x + W / 2 + m, y + m}; break;
    case Row::kLeft: t->bounds = tagRECT{x - W - m, y - H - m, x + m, y + m}; break;
    case Row::kDefault: t->bounds = tagRECT{x - m, y - m, x + W + m, y + H + m}; break;
    case Row::kNone: break;
  }
  SetTextAlign(m_viewport, t->align);
}

void VxDevRecord::DrawText(VX_TEXT_DRAW_PARAMS* t, const vxchar* chars) {
  if (!t || !chars || !chars[0] || !m_viewport) return;
  const bool halo = t->haloColour != kNoColour;
  if (IsOpenGL() && m_viewport->alphaBuf) {
    if (halo) t->halo = 1;
    DrawTextOpenGL(t, nullptr, m_fontCoeff, chars);
    return;
  }
  SetCurrFont(t->fontName, t->size * m_fontCoeff, t->angle, t->bold, t->italic, t->underline, t->halo);
  SetTextAlign(m_viewport, t->align);
  AAStringOut(m_viewport, t->x + t->anchorX + t->extraW, t->y + t->anchorY + t->extraH, chars, t->length,
              t->textColour, t->haloColour, t->bold, t->italic, t->underline, t->halo || halo);
}

// The label in software into the top rows of the output rectangle (cut to
// the viewport), then uploaded with its coverage as alpha: the texture's
// last row holds the label's top row.
void VxDevRecord::RenderLabel(int slot, const VX_TEXT_DRAW_PARAMS* t, const vxchar* chars, int boxW, int boxH,
                              const tagSIZE& extra, uint32_t halo, int textureW, int textureH) {
  VIEWPORT* vp = m_viewport;
  const int top = std::max(0, int(vp->outRect.top));
  const int rows = std::min(boxH, vp->height - top), cols = std::min(boxW, vp->width);
  if (rows <= 0 || cols <= 0) return;
  const uint16_t fill = internal_colorToDevice(vp, halo);
  const uint32_t heldFill = internal_deviceToColor(vp, fill);
  for (int r = 0; r < rows; ++r) {
    std::fill_n(GetViewportLine(vp, top + r), cols, fill);
    std::fill_n(vp->alphaBuf + ptrdiff_t(top + r) * vp->rowStride, cols, uint8_t{0});
  }
  AAStringOut(vp, extra.cx + 1, top + extra.cy, chars, t->length, t->textColour, halo, t->bold, t->italic,
              t->underline, t->halo);
  auto* image = static_cast<uint32_t*>(jMemCalloc(size_t(textureW) * size_t(textureH), 4));
  if (!image) return;
  for (int r = 0; r < rows; ++r) {
    const uint16_t* pixels = GetViewportLine(vp, top + r);
    const uint8_t* cover = vp->alphaBuf + ptrdiff_t(top + r) * vp->rowStride;
    uint32_t* out = image + size_t(textureH - 1 - r) * size_t(textureW);
    for (int c = 0; c < cols; ++c)
      out[c] = LabelTexel(internal_deviceToColor(vp, pixels[c]), halo, heldFill, cover[c]);
  }
  VXString name;
  name.Format(u"FONT_TEXTURE_N%d", slot);
  int index = m_openGL.GetTexture(name.c_str());
  if (index == -1) index = m_openGL.CreateTexture(name.c_str(), 0);
  if (index != -1) {
    m_openGL.SetTextureImage32(textureW, textureH, index, image, false);
    m_fontTextures[slot].textureName = name;
  }
  vx_free(image);
}

// Where the software path's text box starts relative to its anchor, by the
// alignment flags: the widest line's width (whole or half) to the left and
// the lines' height or the ascent upward. The halo and italic allowance is
// left out, as the software path leaves it out of the alignment.
FLT_POINT VxDevRecord::LabelAlignShift(unsigned align) const {
  const VIEWPORT* vp = m_viewport;
  const double widest = vp->widestLine / 1024.0;
  const unsigned h = align & VX_TA_HMASK, v = align & VX_TA_VMASK;
  double dx = h == VX_TA_RIGHT ? widest : h == VX_TA_CENTER ? widest / 2 : 0.0, dy = 0.0;
  if (v == VX_TA_BOTTOM) {
    dy = (vp->lineCount - 1) * vp->fontHeight;
  } else if (v != VX_TA_TOP) {
    tagTEXTMETRICA metrics{};
    AATextMetrics(m_viewport, &metrics);
    dy = double(metrics.tmAscent);
  }
  return FLT_POINT{float(dx), float(dy)};
}

void VxDevRecord::DrawTextOpenGL(VX_TEXT_DRAW_PARAMS* t, tagRECT* rect, double k, const vxchar* chars) {
  if (!t || !chars || !m_viewport) return;
  VIEWPORT* vp = m_viewport;
  const double size = t->size * k;
  SetCurrFont(t->fontName, size, 0.0, t->bold, t->italic, t->underline, t->halo);
  SetTextAlign(vp, 0);
  tagSIZE extent{0, 0}, extra{0, 0};
  m_measures.Extent(vp, chars, t->length, &extent, &extra);
  const int W = int(extent.cx), H = int(extent.cy);
  const unsigned h = t->align & 6, v = t->align & 24;
  const float turn = float(-t->angle);
  // The label is rendered one column in and its allowance down and right of
  // the texture's corner; the corner goes where that puts the text box
  // where the software path puts it, along the label's own direction.
  float x = 0, y = 0;
  if (!rect) {
    const FLT_POINT shift = LabelAlignShift(t->align);
    // The software path puts the text box at the anchor plus the allowance
    // FillTextParam measured; the texture holds it at its own allowance.
    const float du = float(t->extraW - extra.cx) - shift.x - 1, dv = float(t->extraH - extra.cy) - shift.y;
    const double radians = turn * 3.14159265358979323846 / 180;
    const float co = float(std::cos(radians)), si = float(std::sin(radians));
    x = float(t->x + t->anchorX) + du * co - dv * si;
    y = float(t->y + t->anchorY) + du * si + dv * co;
    // Upright, the texels land on whole pixels, as the software path's do.
    if (turn == 0) x = std::round(x), y = std::round(y);
  } else {
    x = float(h == 2 ? rect->right - W : h == 6 ? (rect->left + rect->right - W) / 2 : rect->left);
    y = float(v == 0 ? rect->top : v == 8 ? rect->bottom - H : (rect->top + rect->bottom - H) / 2);
  }
  // Glyphs reach the font's descent below the last line, which can lie
  // below the lines' height; one more row takes the edge's coverage.
  tagTEXTMETRICA metrics{};
  AATextMetrics(vp, &metrics);
  const int lastLine = int(std::lround((vp->lineCount - 2) * vp->fontHeight));
  const int boxW = W + 2;
  const int boxH = std::max<int>(H, int(extra.cy + lastLine + metrics.tmAscent + metrics.tmDescent) + 1);
  if (H <= 0) return;
  const uint32_t halo = Brighten(t->haloColour);
  const VXString label = LabelText(chars, t->length);
  int isNew = 0;
  const int slot = GetFontTextureItem(label.c_str(), size, t->bold, t->italic, t->textColour, halo, &isNew);
  if (slot < 0) return;
  const int textureW = VxTextureSide(boxW), textureH = VxTextureSide(boxH);
  // A cached label whose texture went with a clear of the texture table is
  // rendered again.
  int index = isNew ? -1 : m_openGL.GetTexture(m_fontTextures[slot].textureName.c_str());
  if (index == -1) {
    RenderLabel(slot, t, chars, boxW, boxH, extra, halo, textureW, textureH);
    index = m_openGL.GetTexture(m_fontTextures[slot].textureName.c_str());
  }
  if (index == -1) return;
  const float w = float(boxW), hh = float(boxH);
  // Upright, the label sits on whole pixels and every pixel centre meets its
  // texel's centre, so the coverage reaches the frame unfiltered; a turned
  // label keeps an inset, so filtering never reaches across the wrap.
  const bool upright = turn == 0;
  const float u0 = upright ? 0.0f : 0.5f / w, u1 = upright ? w / textureW : w / textureW - 0.5f / w;
  const float v0 = upright ? 1.0f : 1.0f - 0.25f / hh;
  const float v1 = upright ? 1.0f - hh / textureH : 1.0f - hh / textureH + 0.25f / hh;
  const float uv[8] = {u0, v0, u1, v0, u0, v1, u1, v1};
  m_openGL.DrawTexturedRotatedPolygon2D(FLT_POINT{x, y}, w, hh, turn, 0, 0xFFFFFFu, index, uv);
  m_openGL.ForceDraw(0);
}

void VxDevRecord::DrawTextRectOpenGL(VX_TEXT_DRAW_PARAMS* t, tagRECT* rect, double k, const vxchar* chars) {
  if (!t || !chars || !m_viewport) return;
  const int width = rect ? int(rect->right - rect->left) : 0;
  const int length = int(vxwcslen(chars));
  const int fit = rect ? GetFitStrLen(m_viewport, chars, width, nullptr) : length;
  if (fit >= length || fit < 2) {
    DrawTextOpenGL(t, rect, k, chars);
    return;
  }
  vx_wstring wrapped(chars);
  wrapped.resize(size_t(length) * 2 + 1, 0);
  const int lines = HyphenString(m_viewport, &wrapped[0], width, u' ', false);
  if (lines < 1) return;
  const vxlong slice = (rect->bottom - rect->top) / lines;
  VX_TEXT_DRAW_PARAMS line = *t;
  line.length = -1;
  size_t start = 0;
  for (int n = 0; n < lines; ++n) {
    const size_t end = std::min(wrapped.find(u'\n', start), vxwcslen(wrapped.c_str()));
    const VXString text(vx_wstring(wrapped, start, end - start));
    tagRECT part{rect->left, rect->top + n * slice, rect->right, rect->top + (n + 1) * slice};
    DrawTextOpenGL(&line, &part, k, text.c_str());
    start = end + 1;
  }
}

void VxDevRecord::DrawPatternRows(const VX_PATTERN_POLYGON_DRAW_PARAMS* p, const tagRECT& box) {
  VIEWPORT* vp = m_viewport;
  tagSIZE extent{0, 0};
  AATextExtent(vp, &extent, p->symbol, -1);
  const int stepX = p->hasStepX ? p->stepX : int(extent.cx), stepY = p->hasStepY ? p->stepY : int(extent.cy);
  const tagRECT& out = vp->outRect;
  const vxlong top = std::max(box.top, out.top), limit = std::min(box.bottom, out.bottom) + stepY;
  if (stepX <= 0 || stepY <= 0 || box.right / stepX >= vxlong(kPatternColumns) || limit / stepY >= vxlong(kPatternRows))
    return;
  const uint32_t start = VXGetTickCount();
  int rows = 0;
  for (vxlong y = top; y < limit; y += stepY) {
    for (vxlong k = 0; box.left + k * stepX < box.right; ++k)
      AATextOut(vp, box.left + p->offsetX + k * stepX, y + p->offsetY, p->symbol, 1);
    if (++rows % 20 == 0 && VXGetTickCount() - start > kPatternBudgetMs) break;
  }
}

void VxDevRecord::DrawPatternArea(const VX_PATTERN_POLYGON_DRAW_PARAMS* p, const VX_SIMPLE_POLYGON_DRAW_PARAMS* a) {
  if (!p || !a || !a->points || a->count <= 0 || !m_viewport) return;
  VIEWPORT* vp = m_viewport;
  tagRECT box{a->points[0].x, a->points[0].y, a->points[0].x, a->points[0].y};
  for (int i = 1; i < a->count; ++i) {
    box.left = std::min(box.left, a->points[i].x), box.right = std::max(box.right, a->points[i].x);
    box.top = std::min(box.top, a->points[i].y), box.bottom = std::max(box.bottom, a->points[i].y);
  }
  box = tagRECT{std::max(box.left, vp->outRect.left), std::max(box.top, vp->outRect.top),
                std::min(box.right, vp->outRect.right), std::min(box.bottom, vp->outRect.bottom)};
  ResetMask(vp, 0);
  AddParts(a->points, a->count, a->partCount, a->partSizes, true);
  FillMask(vp, 1);
  UseMask(vp, 1);
  SetTextAlign(vp, 24);
  if (SetFont(vp, p->fontName, 0, 0, 0, 0, p->symbolSize + 1.5, 100.0, 0.0, 0.0, p->colour)) DrawPatternRows(p, box);
  UseMask(vp, 0);
}

void VxDevRecord::FillSymbolParam(const tagPOINT* p, VX_MARKER_DRAW_PARAMS* m) {
  if (!m) return;
  SetCurrFont(m->fontName, m->size, m->angle, 0, 0, 0, 0);
  if (p) m->x = int32_t(p->x), m->y = int32_t(p->y);
  const int half = m->margin + m->size / 2, cx = m->x + m->offsetX, cy = m->y + m->offsetY;
  m->bounds = tagRECT{cx - half, cy - half, cx + half, cy + half};
}

void VxDevRecord::traceMissingMarker(const VX_MARKER_DRAW_PARAMS& m) {
  std::u16string key(m.fontName ? m.fontName : u"");
  key += u'\t';
  key += m.symbol[0];
  if (std::find(m_missingMarkers.begin(), m_missingMarkers.end(), key) != m_missingMarkers.end()) return;
  m_missingMarkers.push_back(key);
  trace(u"marker %u of font '%s': no such glyph in the font library, not drawn", unsigned(m.symbol[0]),
        m.fontName ? m.fontName : u"");
}

void VxDevRecord::DrawSymbol(VX_MARKER_DRAW_PARAMS* m) {
  if (!m || !m_viewport) return;
  if (!HasOwnGlyph(m_viewport, m->fontName, m->symbol[0])) return traceMissingMarker(*m);
  // On OpenGL the viewport is not what the screen shows: the glyph goes
  // up as a one-letter label, as texts do.
  if (IsOpenGL() && m_viewport->alphaBuf) {
    VX_TEXT_DRAW_PARAMS t;
    t.fontName = m->fontName;
    t.size = m->size;
    t.angle = m->angle;
    t.textColour = m->textColour;
    t.haloColour = m->haloColour;
    t.halo = m->haloColour != kNoColour ? 1 : 0;
    t.align = 0;
    t.length = 1;
    const tagPOINT at{m->x + m->offsetX, m->y + m->offsetY};
    FillTextParam(&at, nullptr, &t, m->symbol, nullptr);
    // A text is drawn past its measured allowance; the glyph stands at the
    // point itself, as the software path draws it.
    t.x -= t.extraW, t.y -= t.extraH;
    DrawTextOpenGL(&t, nullptr, m_fontCoeff, m->symbol);
    return;
  }
  SetCurrFont(m->fontName, m->size * m_fontCoeff, m->angle, 0, 0, 0, 0);
  SetTextAlign(m_viewport, 6);
  SetTextAlign(m_viewport, 0);
  AAWideTextOut(m_viewport, m->x + m->offsetX, m->y + m->offsetY, m->symbol, 1, m->haloColour, m->textColour);
}
