// The map layer's OpenGL ES frame: the same walk and per-frame parameters
// as the software frame, with lines and areas as textured geometry, raised
// houses, the view's roads and route between the map passes, the sky, the
// manoeuvre arrows and the two lights of the tilted view.
#include "device/record/dev_record.h"
#include "graphics/viewport/viewport.h"
#include "mapdata/catalog/map_record.h"
#include "mapdata/cells/data_cell.h"
#include "mapview/layers/base_map/draw_map.h"
#include "mapview/layers/opengl/opengl_styles.h"
#include "mapview/layers/route/draw_route.h"
#include "mapview/layers/scene/draw_3d_scene.h"
#include "mapview/view/map_view.h"

namespace {

constexpr uint32_t kRoadsScale = 20000;  // cells of coarser groups bring their map's roads
constexpr int kAllLights = -1;
constexpr uint32_t kAllChannels = 0xFF;
constexpr int kFarPlane = 0x7FFFFFFF;
constexpr int kOpaque = 255, kTransparentHouses = 0x60, kArrowsOverHouses = 180;

bool detailed(int level) { return level == VX_DRAW_FAST_3D || level == VX_DRAW_FULL; }

}  // namespace

void VxDrawMap::SetOpenGLCamera(OpenGLES& gl, VxProjection* projection, int tilted) {
  // The flat view needs neither pitch nor pivot.
  if (!tilted) return gl.Set2DCamera();
  double pitch = 0;
  projection->GetProjCamera(nullptr, nullptr, nullptr, &pitch);
  const tagPOINT pivot = projection->GetScreenGeo();
  gl.SetCamera(projection->GetLean()->m_fov, pitch, kFarPlane, pivot.x, pivot.y);
}

// Sets up the camera, walks the map objects, then lets FinishOpenGL add what lies above them.
// Texts come after that, so geometry does not cover them.
void VxDrawMap::DrawOpenGLES(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection,
                             cMaskMap* mask) {
  OpenGLES& gl = device->GetOpenGL();
  if (!m_catalog || !m_frameEnum || !gl.IsInitialized()) return;
  gl.SetEnabled(1);
  gl.SetOverflowStop(1);
  if (VIEWPORT* vp = device->GetViewport()) vp->alphaBuf = gl.GetAlphaBuffer();
  m_set = VX_VIEW_OBJ_SET{device, settings, projection, nullptr, mask};
  const int begun = BeginFrame(settings, projection, 1);
  // A negative result still clears the screen to the background; zero leaves the previous picture
  // untouched.
  if (begun < 0) return gl.Clear(settings->backgroundColour);
  if (begun == 0) return;
  OglPass pass;
  pass.tilted = projection->GetLean()->m_tilted ? 1 : 0;
  pass.transparency = m_scene && (m_scene->GetDrawTransparent() || m_scene->GetDrawTextureTransparent());
  pass.textured = m_scene && (m_scene->GetDrawTexture() || m_scene->GetDrawTextureTransparent());
  gl.ClearTransparent2DBuffer();
  SetOpenGLCamera(gl, projection, pass.tilted);
  gl.Clear(settings->backgroundColour);
  Walk(m_set, 0, &pass);
  // The enumeration is rewound before the finishing passes.
  m_frameEnum->ResetEnum();
  FinishOpenGL(m_set, pass);
  if (m_texts && detailed(settings->detailLevel)) m_texts->Draw(m_set);
  if (m_view) m_view->DrawAfterTexts();
  m_suppressed[0] = m_suppressed[1] = nullptr;
}

void VxDrawMap::OpenGLCellBegins(VX_VIEW_OBJ_SET& set, OglPass* pass) {
  OpenGLES& gl = set.device->GetOpenGL();
  uint32_t map = 0, cell = 0;
  int last = 0;
  m_frameEnum->GetCurrObjBelong(&map, &cell, &last);
  // Each map's translucent shapes are drawn before the next map's.
  if (int(map) != pass->previousMap) {
    gl.DrawTransparent2DBuffer(0, kOpaque);
    gl.ClearTransparent2DBuffer();
  }
  CellBegins(set);
  // A cell whose lowerScale is above 20000, say 50000, brings its map's roads once; roadsMap keeps
  // further cells of that map from repeating them.
  if (m_frameEnum->GetCurrEntry().lowerScale > kRoadsScale && int(map) != pass->roadsMap) {
    if (m_view) m_view->DrawRoadsOgl(map, pass->tilted, pass->transparency);
    pass->roadsMap = int(map);
  }
  // Stored last, because the comparison above needs the map of the previous cell.
  pass->previousMap = int(map);
}

// Returns 1 only when the area was raised as a house; a flat view, a flat area and a skipped one
// give 0.
int VxDrawMap::DrawOpenGLArea(VX_VIEW_OBJ_SET& set, const OglPass& pass) {
  VX_VIEW_SETTINGS& s = *set.settings;
  if (!pass.tilted) {
    DrawOpenGLPolygons(set);
    return 0;
  }
  if (m_areaHeight &&
      VxOglAreaValues(m_objInfo.attrs, m_objInfo.count, s.perspective1, &s.buildingHeight, &s.textureFlag))
    return 0;
  // Raising needs a height, the perspective setting and a near object; otherwise the area is drawn
  // flat.
  if (s.buildingHeight && s.perspective1 && m_frameEnum->IsObjNear()) {
    DrawOpenGLHouses(set, pass.textured);
    return 1;
  }
  DrawOpenGLPolygons(set);
  return 0;
}

void VxDrawMap::DrawOpenGLArrows(VX_VIEW_OBJ_SET& set, int alpha) {
  if (m_routeArrows) m_routeArrows->DrawOpenGLManevur(set.device, set.settings, set.projection, alpha);
}

// The order matters: roads, waiting translucent shapes, route, then for the tilted view arrows and
// sky in the 2D camera, and models under lights. Here ForceDraw precedes each camera change, so
// that geometry already issued keeps the camera it was meant for.
void VxDrawMap::FinishOpenGL(VX_VIEW_OBJ_SET& set, const OglPass& pass) {
  const int tilted = pass.tilted, transparency = pass.transparency;
  VX_VIEW_SETTINGS& s = *set.settings;
  OpenGLES& gl = set.device->GetOpenGL();
  // The main map's roads are drawn here unless the walk drew them last.
  if (s.mainMapIndex != pass.roadsMap && m_view) m_view->DrawRoadsOgl(unsigned(s.mainMapIndex), tilted, transparency);
  const int position = gl.DrawTransparent2DBuffer(0, kOpaque);
  if (m_view) m_view->DrawRouteOgl(tilted, transparency);
  // Continues from the position the first call returned, so the shapes drawn before the route are
  // not drawn again over it.
  gl.DrawTransparent2DBuffer(position, kOpaque);
  // The flat view ends here, with no sky, lights or models.
  if (!tilted) return DrawOpenGLArrows(set, kOpaque);
  gl.ForceDraw(0);
  gl.Set2DCamera();
  gl.SetLight(kAllLights, kAllChannels, 0, 0, 0);
  DrawOpenGLArrows(set, kOpaque);
  DrawOpenGLSky(set);
  gl.ForceDraw(0);
  SetOpenGLCamera(gl, set.projection, tilted);
  const tagPOINT pivot = set.projection->GetScreenGeo();
  // The larger pivot coordinate scales the light positions: a pivot of (400, 600) puts light 0 at
  // (0, -1200, 600) and light 1 at (300, 1200, 75).
  const int r = pivot.x > pivot.y ? pivot.x : pivot.y;
  const bool night = s.paletteType == VX_PALETTE_NIGHT;
  gl.SetLight(0, night ? 0x606060 : 0xC0C0C0, 0, -2 * r, r);
  gl.SetLight(1, night ? 0x545858 : 0xA8B0B0, r / 2, 2 * r, r / 8);
  gl.ForceDraw(1);
  // The overflow stop is lifted for the models only and set again right after them.
  gl.SetOverflowStop(0);
  int houses = pass.houses;
  if (s.perspective1) houses |= DrawOpenGL3DModels(set);
  gl.SetOverflowStop(1);
  // Translucent houses are laid down at 0x60 (96 of 255), which can cover the arrows drawn
  // earlier, so these are drawn once more at 180.
  if (houses && transparency) {
    gl.ForceDraw(1);
    gl.SetLight(kAllLights, kAllChannels, 0, 0, 0);
    gl.DrawTransparent2DBuffer(0, kTransparentHouses);
    gl.ForceDraw(1);
    gl.Set2DCamera();
    gl.SetLight(kAllLights, kAllChannels, 0, 0, 0);
    DrawOpenGLArrows(set, kArrowsOverHouses);
    return;
  }
  // Both ways out leave the 2D camera and neutral lights, which the texts drawn next depend on.
  gl.ForceDraw(1);
  gl.Set2DCamera();
  gl.SetLight(kAllLights, kAllChannels, 0, 0, 0);
}
