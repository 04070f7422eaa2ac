// The map view's frame pipeline: a render request by detail level, the
// cached map image, the measured frame times and their budgets, the map
// pass with the per-frame view settings, and the hooks around the map
// layer (the sky before it, the 3-D scene's stages and the fog before its
// texts).
#include <algorithm>
#include <cmath>

#include "device/record/dev_record.h"
#include "foundation/time/tick_clock.h"
#include "mapview/layers/base_map/draw_map.h"
#include "mapview/layers/poi/draw_poi.h"
#include "mapview/layers/scene/draw_3d_scene.h"
#include "mapview/layers/scene/sky_layers.h"
#include "mapview/stores/bmp_container.h"
#include "mapview/view/frame_settings.h"
#include "mapview/view/map_view.h"
#include "mapview/view/view_params.h"

namespace {

constexpr unsigned kNoScale = 0xFFFFFFFF;
constexpr int kWidening = 30;  // pixels the clip rectangle reaches past the view
constexpr unsigned kLeastFrameMs = 30;
constexpr unsigned kFastFloorMs = 50, kFullFloorMs = 80;
// A full frame this short makes the 3-D stages cheap enough for animations.
constexpr unsigned kCheap3DFrameMs = 9;
constexpr unsigned kMiddleScaleLow = 300000, kMiddleScaleHigh = 1000000;
constexpr int kSceneHouses = VX_3D_OBJ_WALL | VX_3D_OBJ_ROOF;
constexpr int kSceneBands = VX_3D_OBJ_ROAD | VX_3D_OBJ_ROUTE | VX_3D_OBJ_CUSTOM;

cFrame FrameOf(const tagRECT& r) { return cFrame(r.left, r.top, r.right, r.bottom); }

// Copies the view rectangle of one device to the other. The rectangle copy
// leaves out its bottom row, so it is asked for one row more, and a view
// over the whole device is copied whole (no rectangle reaches the last row).
void CopyView(VxDevRecord* to, VxDevRecord* from, const tagRECT& view) {
  if (!to || !from) return;
  tagSIZE size{0, 0};
  from->GetSize(&size);
  if (view.left <= 0 && view.top <= 0 && view.right >= size.cx && view.bottom >= size.cy) return to->CopyFrom(from, nullptr);
  cFrame rows(view.left, view.top, view.right, view.bottom + 1);
  to->CopyFrom(from, &rows);
}

// The stored time after a frame of dt ms: the budget b = 1.5 T (at least
// the floor) while the frame stays within it, else just above the frame.
unsigned Budget(unsigned stored, unsigned dt, unsigned floor) {
  const unsigned b = std::max(stored + stored / 2, floor);
  return b < dt ? b : dt + 1;
}

}  // namespace

unsigned VxProcessorBenchmark() {
  constexpr int kEvaluations = 200000, kTable = 512;
  [[maybe_unused]] volatile uint16_t table[kTable];
  const uint32_t start = VXGetTickCount();
  for (int i = 0; i < kEvaluations; ++i) table[i % kTable] = uint16_t(int(std::sin(i * 0.01) * 65535));
  return VXGetTickCount() - start;
}

void VxView::readFrameTunables(VxResources* res) {
  m_crit3DDrawMs = VxViewParam(res, u"drawTime", u"frame3DCritDrawTime", 180u, 100u, 500u);
  m_crit3DCoeff = VxViewParam(res, u"drawTime", u"coeff3DCritDrawTime", 0.1, 0.01, 0.2);
  m_mapBorders = int(VxViewParam(res, u"view_params", u"mapBorders", 0u, 0u, 1u));
  m_stepResolution = VxViewParam(res, u"res_bmp", u"StepResolution", 40.0, 10.0, 80.0);
  m_stepSize = VxViewParam(res, u"res_bmp", u"StepSize", 7.0, 2.0, 10.0);
  m_mippedYCoeff = VxViewParam(res, u"horizont3dLines", u"MippedTexturesYCoeff", 0.15, 0.05, 0.8);
  m_textBackgrounds = VxReadTextBackgrounds(res);
}

bool VxView::IsOpenGLPath() const { return m_settings.openGlDrawing && m_settings.perspective4 && !m_searchMode; }

void VxView::Render(VX_DRAW_DETAILES detail, int updateDevice, unsigned scale) {
  if (uint32_t(detail) == 0xFFFFFFFFu) return;
  m_settings.detailLevel = detail;
  DrawView(scale);
  if (updateDevice && m_workSpace && m_common) m_workSpace->ViewPortAltered(m_common->GetViewport());
}

void VxView::DrawView(unsigned scale) {
  int level = m_settings.detailLevel;
  auto setLevel = [&](int l) { m_settings.detailLevel = VX_DRAW_DETAILES(level = l); };
  if (level == VX_DRAW_FAST && m_frameTimes[3] <= kCheap3DFrameMs) setLevel(VX_DRAW_FAST_3D);
  m_frameStart = VXGetTickCount();
  const bool openGL = IsOpenGLPath();
  if (level == VX_DRAW_REUSE && openGL) {
    // The OpenGL frame is not cached: each one is drawn whole.
    setLevel(VX_DRAW_FULL);
    DrawAllContent(scale);
    m_mapImageValid = 1;
  } else if (level == VX_DRAW_REUSE) {
    if (m_mapImageValid && m_map) {
      CopyView(m_common, m_map, m_viewRect);
    } else {
      setLevel(VX_DRAW_FULL);
      DrawAllContent(scale);
      setLevel(VX_DRAW_REUSE);
      CopyView(m_map, m_common, m_viewRect);
      m_mapImageValid = m_map ? 1 : 0;
    }
  } else if (level == VX_DRAW_FAST || level == VX_DRAW_FAST_3D) {
    DrawAllContent(scale);
    m_mapImageValid = 0;
  } else if (level == VX_DRAW_FULL) {
    DrawAllContent(scale);
    if (!openGL) CopyView(m_map, m_common, m_viewRect);
    m_mapImageValid = !openGL && !m_map ? 0 : 1;
  }
  DrawAfterMaps();
  m_frameEnd = VXGetTickCount();
  const unsigned dt = std::max(unsigned(m_frameEnd - m_frameStart), kLeastFrameMs);
  unsigned drawScale = scale;
  if (drawScale == kNoScale) m_projection.GetProjCamera(&drawScale, nullptr, nullptr, nullptr);
  UpdateFrameTimes(level, dt, drawScale);
  if (m_common) m_common->RemoveOutputRect();
  m_lastLevel = level;
}

void VxView::UpdateFrameTimes(int level, unsigned dt, unsigned scale) {
  unsigned* T = m_frameTimes;
  switch (level) {
    case VX_DRAW_FAST:
      T[1] = Budget(T[1], dt, kFastFloorMs);
      if (T[4] == 500)
        T[4] = T[1];
      else if (scale >= kMiddleScaleLow && scale <= kMiddleScaleHigh)
        T[4] = T[4] / 2 + T[1] / 2;
      break;
    case VX_DRAW_FAST_3D:
      T[2] = Budget(T[2], dt, kFullFloorMs);
      T[1] = T[3] / 2 + 1;
      T[3] = T[2];
      break;
    case VX_DRAW_FULL:
      T[3] = Budget(T[3], dt, kFullFloorMs);
      T[1] = T[3] / 2 + 1;
      T[2] = T[3];
      break;
    default:
      break;
  }
}

void VxView::DrawAllContent(unsigned scale) {
  if (!m_common || m_viewRect.right <= m_viewRect.left || m_viewRect.bottom <= m_viewRect.top) return;
  VX_VIEW_SETTINGS& s = m_settings;
  VxProjection::VxLean* lean = m_projection.GetLean();
  s.tilted = lean->m_tilted;
  s.windowLeft = m_viewRect.left, s.windowTop = m_viewRect.top;
  s.windowRight = m_viewRect.right, s.windowBottom = m_viewRect.bottom;
  const cFrame view = FrameOf(m_viewRect);
  s.widenedRect = cFrame(view.x1 - kWidening, view.y1 - kWidening, view.x2 + kWidening, view.y2 + kWidening);
  s.planeFrame = s.widenedRect;
  if (s.tilted && !lean->SetClipWindow(&view, &s.widenedRect, &s.planeFrame)) return;
  m_common->SetOutputRect(m_viewRect);
  s.slowProcessor = m_benchmarkMs > m_crit3DDrawMs ? 1 : 0;
  m_3dTimeCoeff = s.slowProcessor ? m_crit3DCoeff : 0.0;
  prepareFrameSettings(scale);
  if (!m_common->IsOpenGL()) FillBkg();
  cFrame maskFrame = view;
  m_mask.setMapFrame(&maskFrame);
  initPictureSets(Resources());
  DrawBeforeMaps();
  if (m_drawMap) {
    m_drawMap->PrepareRoadClsTbl(m_common->GetViewport(), u"VXMap", &m_roadClassParams);
    m_drawMap->PrepareMapElementsTbl(m_common->GetViewport(), u"VXMap");
    if (s.openGlDrawing && (m_picturesChanged || !m_common->GetOpenGL().IsTextures())) PrepareOpenGLTextures();
    m_drawMap->Draw(m_common, &s, &m_projection, &m_mask);
  }
  if (m_searchMode) return;
  DrawMapBorders();
  if (m_drawPoi && (s.detailLevel == VX_DRAW_REUSE || s.detailLevel == VX_DRAW_FULL))
    m_drawPoi->Draw(m_common, &s, &m_projection, &m_mask);
}

namespace {

bool HasStandAloneFaces(const VxDraw3DScene& scene) {
  for (const c3DPlane& p : scene.Planes())
    if (p.type & kSceneHouses) return true;
  return false;
}

}  // namespace

// Steps of the map pass that only derive view settings: scales and sizes,
// horizons, background colours and the zone filter.
void VxView::prepareFrameSettings(unsigned scale) {
  VX_VIEW_SETTINGS& s = m_settings;
  unsigned cameraScale = 0;
  m_projection.GetProjCamera(&cameraScale, nullptr, nullptr, nullptr);
  s.clipRectCopy = s.planeFrame;
  VxFrameScales(&s, cameraScale, scale, m_sizeMask);
  VxFrameSizes(&s, m_common);
  VxFrameHighObjects(&s, &m_projection);
  VxFrameHorizonLimits(&s, &m_projection);
  VxFrameTextBackground(&s, m_textBackgrounds);
  if (m_bkgDay == 0xFFFFFFFF || m_bkgNight == 0xFFFFFFFF) {
    VxResources* res = Resources();
    unsigned day = 0, night = 0;
    if (res && res->GetColors(&day, &night))
      m_bkgDay = day, m_bkgNight = night;
    else
      m_bkgDay = 0xE0E0E0, m_bkgNight = 0x606060;
  }
  s.backgroundColour = s.paletteType == VX_PALETTE_DAY ? m_bkgDay : m_bkgNight;
  VxFrameZoneFilter(&s, &m_projection);
}

// The icon set by icon size and the picture set by screen size; a new
// picture set drops the sky's picture and the scene's textures.
void VxView::initPictureSets(VxResources* res) {
  m_picturesChanged = 0;
  if (!m_workSpace) return;
  VxDataReader* reader = m_workSpace->GetLangPackReader();
  const VX_VIEW_SETTINGS& s = m_settings;
  const double perMm = m_common->GetPixelsPerMm() * s.clutterMargin;
  if (VxBmpContainer* icons = m_workSpace->GetPoiBmpContainer()) {
    const int small = perMm < m_stepResolution && m_common->GetScreenInInchs() < m_stepSize ? -1 : 0;
    int changed = 0;
    icons->InitByRes(reader, s.paletteType, perMm * s.effSizeCoeffs[VX_SIZE_POI], small, &changed);
    if (changed && res) res->ResetPresCache();
  }
  if (VxBmpContainer* pictures = m_workSpace->GetPictBmpContainer()) {
    tagSIZE size{0, 0};
    m_common->GetSize(&size);
    pictures->InitBySize(reader, s.paletteType, size, &m_picturesChanged);
    if (m_picturesChanged) {
      if (m_sky) m_sky->BmpReset();
      if (m_scene) m_scene->TextureReset();
    }
  }
}

void VxView::FillBkg() {
  if (m_common) m_common->DrawRect(FrameOf(m_viewRect), 0, m_settings.backgroundColour, 256);
}

void VxView::DrawBeforeMaps() {
  if (m_scene) m_scene->StartDraw(m_common, &m_settings, &m_projection, &m_mask);
  if (IsOpenGLPath() || !m_sky) return;
  m_sky->Draw(m_common, &m_settings, &m_projection, &m_mask);
  unsigned long colour = 0;
  if (m_sky->GetHorizBottomColor(m_common, &colour)) m_settings.fogColour = uint32_t(colour);
}

void VxView::DrawBeforeTexts() {
  if (m_searchMode) return DrawRouteAndJams();
  VX_VIEW_SETTINGS* s = &m_settings;
  const int level = s->detailLevel;
  if (level == VX_DRAW_FAST) {
    if (m_scene && !m_scene->IsEmpty()) {
      m_scene->EraseObjects(kSceneHouses);
      m_scene->Clear();
    }
    DrawRouteAndJams();
    if (m_fog) m_fog->Draw(m_common, s, &m_projection, &m_mask);
    return;
  }
  if (level != VX_DRAW_FAST_3D && level != VX_DRAW_FULL) return;
  DrawRouteAndJams();
  if (m_fog) m_fog->Draw(m_common, s, &m_projection, &m_mask);
  if (!m_scene) return;
  if (!m_scene->IsEmpty()) {
    m_scene->SetSortByZOrder(true);
    m_scene->SetDrawFlags(kSceneHouses);
    m_scene->DrawStage1(m_common, s, &m_projection, &m_mask);
    // Stage 1 draws the houses; walls and roofs added on their own are
    // planes it leaves, so they are drawn here, farthest first, before
    // they are erased.
    if (HasStandAloneFaces(*m_scene)) m_scene->DrawStage2(m_common, s, &m_projection, &m_mask);
    m_scene->EraseObjects(kSceneHouses);
  }
  m_scene->DrawBeforeTexts(m_common, s, &m_projection, &m_mask);
  if (!m_scene->IsEmpty()) {
    m_scene->SetSortByZOrder(false);
    m_scene->SetDrawFlags(kSceneBands);
    m_scene->DrawStage2(m_common, s, &m_projection, &m_mask);
    m_scene->Clear();
  }
}
