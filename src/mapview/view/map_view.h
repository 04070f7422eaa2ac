// VxView, the map view: owns the camera (the projection), the view settings,
// the label mask, the drag and zoom objects and the layers of a frame; turns
// zoom, tilt, rotation, pan and key requests into camera moves animated frame
// by frame, and render requests into frames by detail level with their
// measured budgets. Map view layer; engine thread, but for the interrupt flag.
#pragma once

#include <atomic>
#include <cstdint>

#include "device/scene3d/view_settings.h"
#include "foundation/geometry/direction_tool.h"
#include "foundation/geometry/geo_types.h"
#include "foundation/geometry/mask_map.h"
#include "foundation/memory/memory_manager.h"
#include "mapdata/catalog/catalog_notifier.h"
#include "mapview/layers/base_map/map_layer_links.h"
#include "mapview/view/road_class_view_params.h"
#include "mapview/view/view_settings_setup.h"
#include "mapview/workspace/work_space.h"
#include "projection/map_projection.h"

class VxDevRecord;
class VxDocument;
class VxMapCatalog;
class VxFrameEnum;
class VxPoiFrameEnum;
class VxModels3DEnum;
class VxDrawMap;
class VxDrawPoi;
class VxDrawBmpSky;
class VxDrawFog;
class VxDraw3DScene;
struct VX_LINE_DRAW_PARAMS;
struct VX_PRES_AREA_PARAMS;

// The action a host key stands for (1..4 pan, 5 and 6 zoom, 7 and 8 rotate,
// 9 and 10 tilt; 0 none).
using VX_KEY_ACTION = int32_t;

// The five named scales.
enum VX_NAMED_SCALES : int32_t {
  VX_SCALE_BUILD = 0,
  VX_SCALE_STREET = 1,
  VX_SCALE_TOWN = 2,
  VX_SCALE_REGION = 3,
  VX_SCALE_COUNTRY = 4,
};

// Why the camera changed, as CameraAltered is told.
enum VX_CAMERA_REASON : unsigned {
  VX_CAMERA_ZOOM = 1,
  VX_CAMERA_PAN = 2,
  VX_CAMERA_ROTATE = 4,
  VX_CAMERA_GESTURE = 5,
  VX_CAMERA_TILT = 8,
  VX_CAMERA_PAN_FLATTENED = 10,
  VX_CAMERA_LONG_ZOOM = 13,
};

// The pitch value that stands for "no pitch".
constexpr double VX_NO_PITCH = 4294967295.0;
// Geographic units (2^32 per turn) per degree.
constexpr double VX_UNITS_PER_DEGREE = 11930464.711111112;

class VxView : public VxMapCatalogNotifier, public VxTimerNotifier, public VxMapViewLink, public VxOwnNewDelete {
 public:
  class VxZoomLean;
  class VxMouseMove;

  explicit VxView(VxWorkSpace* workSpace);
  ~VxView() override;
  VxView(const VxView&) = delete;
  VxView& operator=(const VxView&) = delete;

  void CatalogChanged() override { Render(VX_DRAW_FULL, 1, 0xFFFFFFFF); }
  void OnClientTimer(unsigned tick) override;
  virtual void SetScreenCenter();
  virtual void SetCommonOutputDevice(VxDevRecord* device);
  virtual void SetDocument(VxDocument* document);
  virtual void LButtonDown(int x, int y);
  virtual void LButtonUp(int x, int y);
  virtual void MouseMove(int x, int y);
  virtual int KeyUp(VX_KEY_ACTION) { return 0; }
  virtual int KeyDown(VX_KEY_ACTION action);
  // One frame at a detail level (0xFFFFFFFF: none), handed to the host
  // when updateDevice is set; scale 0xFFFFFFFF draws at the camera's.
  virtual void Render(VX_DRAW_DETAILES detail, int updateDevice, unsigned scale);
  virtual void DrawBeforeMaps();
  void DrawBeforeTexts() override;
  void DrawAfterTexts() override {}
  virtual void DrawAfterMaps() {}
  void DrawRoadsOgl(unsigned, int, int) override {}
  void DrawRouteOgl(int, int) override {}
  virtual void DrawRouteAndJams() {}
  virtual void DrawAllContent(unsigned scale);
  virtual void CameraAltered(unsigned /*reason*/) {}
  virtual void OnBottomBarClicked() {}

  // Camera; 1 done, 0 refused.
  int GetCamera(unsigned* scale, GEO_POINT* centre, double* rotation, double* pitch) const;
  int SetCamera(int check, const unsigned* scale, const GEO_POINT* centre, const double* rotation,
                const double* pitch);
  int MoveCamera(VX_DRAW_DETAILES during, VX_DRAW_DETAILES atEnd, unsigned durationMs,
                 unsigned drawScale, int steps, unsigned* scale, GEO_POINT* centre, double* rotation,
                 double* pitch);
  int MoveCameraEx(unsigned durationMs, unsigned* scale, GEO_POINT* centre, double* rotation,
                   double* pitch);
  int MoveCameraOverview(unsigned durationMs, unsigned* scale, GEO_POINT* centre);

  void ZoomIn();
  void ZoomOut();
  int CanZoomIn();
  int CanZoomOut();
  void InclineIn();
  void InclineOut();
  int CanInclineIn();
  int CanInclineOut();
  // The held zoom button: zooms in (or out) until interrupted.
  void ZoomStart(int in);
  void ZoomStop();
  unsigned GetNamedScale(VX_NAMED_SCALES which) const;

  // Screen centre, rectangles and devices.
  void MoveProjCenter(const tagPOINT& p);
  void SetViewRect(const tagRECT* rect, int flag);
  void ResetViewRect();
  int SetMapOutputDevice(VxDevRecord* device);
  void ResetMapDevice() { m_mapImageValid = 0; }
  int SetScreenInInchs(double inches);
  double GetScreenInInchs() const;
  void GetViewSize(tagSIZE* size) const;
  tagRECT GetViewRect() const { return m_viewRect; }

  VxProjection* GetProjection(VxProjection** out = nullptr);
  // The map layer's questions (map_layer_links.h).
  VxFrameEnum* MapFrameEnum() override { return GetMapFrameEnum(); }
  VxProjection* MapProjection() override { return GetProjection(); }
  bool MapOpenGLPath() const override { return IsOpenGLPath(); }
  VxFrameEnum* GetMapFrameEnum(VxFrameEnum** out = nullptr);
  VxPoiFrameEnum* GetMapPoiFrameEnum(VxPoiFrameEnum** out = nullptr);
  VxModels3DEnum* Get3DModelsEnum(VxModels3DEnum** out = nullptr);
  VxZoomLean* GetZoomLean() { return m_zoomLean; }
  VxMouseMove* GetMouseMove() { return m_mouseMove; }
  VxDocument* GetDocument() const { return m_document; }
  VxWorkSpace* GetWorkSpace() const { return m_workSpace; }
  VxDevRecord* GetCommonDevice() const { return m_common; }
  VX_VIEW_SETTINGS* GetViewSettings() { return &m_settings; }

  // The location block of the view settings.
  void SetGpsLocation(VX_LOCATION_TYPE kind, const GEO_POINT* point, double speed, double course,
                      int state);
  void SetCarLocation(VX_LOCATION_TYPE kind, const GEO_POINT* carPoint, const GEO_POINT* routePoint,
                      double value);
  void SetCarCourse(double course) { m_settings.carCourse = course; }
  void SetCarSpeed(double speed) { m_settings.carSpeed = speed; }
  void SetCarDistToManuvers(double next, double afterNext);
  void GetCarLocation(VX_LOCATION_TYPE* kind, GEO_POINT* carPoint, GEO_POINT* routePoint,
                      double* course, double* speed, double* distNext, double* distAfter) const;
  cFilter* GetMetricFilter(cFilter** out = nullptr);
  int WasFullyRedrawn() const { return m_lastLevel == VX_DRAW_FULL ? 1 : 0; }
  int GetLastDrawnLevel() const { return m_lastLevel; }
  int IsMapImageValid() const { return m_mapImageValid; }

  // The frame pipeline (view_render.cpp).
  void DrawView(unsigned scale);
  void FillBkg();
  // The OpenGL path: the settings' OpenGL drawing with perspective option 4,
  // outside search mode.
  bool IsOpenGLPath() const;
  // Set while a search dialog owns the view: no OpenGL, borders or POI.
  void SetSearchMode(int on) { m_searchMode = on; }
  int GetSearchMode() const { return m_searchMode; }
  // Milliseconds the processor took for the construction's sine table.
  unsigned GetProcessorBenchmark() const { return m_benchmarkMs; }
  VxDrawMap* GetDrawMap() const { return m_drawMap; }
  VxDraw3DScene* Get3DScene() const { return m_scene; }
  VxDrawBmpSky* GetSkyLayer() const { return m_sky; }
  VxDrawPoi* GetPoiLayer() const { return m_drawPoi; }
  cMaskMap* GetMask() { return &m_mask; }
  const VxRoadClassViewParams& GetRoadClassParams() const { return m_roadClassParams; }

  // Coverage outlines and names of the maps in view (map_borders.cpp).
  void DrawMapBorders();

  // OpenGL textures of the road classes, map elements, walls and sky
  // (opengl_textures.cpp). Load: a handle, or -1.
  void PrepareOpenGLTextures();
  int LoadOpenGLTextures(const vxchar* name, int* width, int* height, const vxchar* maskName,
                         unsigned long colour, int* maskedHandle);

  // Road-class queries (view_road_classes.cpp).
  unsigned GetRoadWidthPics(unsigned roadClass);
  int GetDrawPrior(unsigned roadClass);
  double GetColorSpeedCoeffByRoadClass(unsigned roadClass);
  int GetMainMapInView();
  // The class row's (else the default row's) OpenGL road parameters; the
  // direction is bits 0-1 of flags (1 forward, 2 reverse) when useDirection
  // is set. 0 without any row, the width then 0xFFFFFFFF.
  int GetDrawParamsByRoadClass(unsigned roadClass, unsigned flags, int useDirection, unsigned* width,
                               int* texture, int* secondTexture, int* mask, int* secondMask,
                               int* maskedTexture, int* secondMaskedTexture, unsigned* foregroundDay,
                               unsigned* foregroundNight, unsigned* backgroundDay, unsigned* backgroundNight);
  void POIDrawStatusChanged();

  // Set from any thread (a touch was posted); every animation polls it.
  void SetInterrupt(int on) { m_interrupt.store(on, std::memory_order_relaxed); }
  int IsInterrupted() const { return m_interrupt.load(std::memory_order_relaxed); }

  double GetRememberedPitch() const { return m_rememberedPitch; }
  void SetRememberedPitch(double pitch) { m_rememberedPitch = pitch; }

  // Frame times in ms: 1 level-1 frames, 2 level-2, 3 full frames, 4
  // level-1 frames at middle scales (0 unused); animations size their steps
  // by them.
  static constexpr int kFrameTimes = 5;
  unsigned GetFrameTime(int i) const { return m_frameTimes[i]; }

 protected:
  // The work space's resources once they are open, else null.
  VxResources* Resources() const;
  // The atlas frame in geographic units; 0 without one.
  int AtlasFrame(cFrame* out) const;
  // The catalog's largest map scale, 0xFFFFFFFF without maps.
  unsigned CatalogMaxScale() const;
  void KeyPan(int dx, int dy);
  void KeyZoom(unsigned target);
  // The frame time update of a drawn level (1 to 3) that took dt ms.
  void UpdateFrameTimes(int level, unsigned dt, unsigned scale);

  VxWorkSpace* m_workSpace;
  VxDocument* m_document = nullptr;
  VxDevRecord* m_common = nullptr;
  VxDevRecord* m_map = nullptr;
  tagRECT m_viewRect{};
  int m_viewRectFlag = 0;
  cMaskMap m_mask;
  VxProjection m_projection;
  VX_VIEW_SETTINGS m_settings;
  VxMouseMove* m_mouseMove = nullptr;
  VxZoomLean* m_zoomLean = nullptr;
  cDirectTool m_dragDirection;  // of the last drag
  VxFrameEnum* m_frameEnum = nullptr;
  VxPoiFrameEnum* m_poiFrameEnum = nullptr;
  VxModels3DEnum* m_modelsEnum = nullptr;
  std::atomic<int> m_interrupt{0};
  double m_rememberedPitch = 1.7976931348623157e308;
  unsigned m_lastTick = 0;
  int m_lastLevel = -1;  // the detail level of the last frame, -1 after a change
  int m_mapImageValid = 0;  // the map device's cached image
  unsigned m_frameTimes[kFrameTimes] = {500, 500, 500, 500, 500};
  // "time_camera_move" and "long_zoom".
  unsigned m_zoomMs = 500, m_longZoomMs = 500, m_leanMs = 500, m_shiftMs = 200;
  unsigned m_longZoomMinTime = 50, m_longZoomMaxTime = 300;
  double m_longZoomMinCoeff = 1.3, m_longZoomMaxCoeff = 2.5;
  double m_minFov = 20.0, m_maxFov = 60.0;

  // The frame pipeline's state and tunables.
  unsigned m_benchmarkMs = 0;
  unsigned m_crit3DDrawMs = 180;       // "drawTime"/"frame3DCritDrawTime"
  double m_crit3DCoeff = 0.1;          // "drawTime"/"coeff3DCritDrawTime"
  double m_3dTimeCoeff = 0.0;          // of the last frame: the coefficient when slow
  uint32_t m_frameStart = 0, m_frameEnd = 0;
  unsigned m_sizeMask = 17;            // texts and POI
  uint32_t m_bkgDay = 0xFFFFFFFF, m_bkgNight = 0xFFFFFFFF;  // not read yet
  VxTextBackgrounds m_textBackgrounds;
  int m_mapBorders = 0;                // "view_params"/"mapBorders"
  double m_stepResolution = 40.0, m_stepSize = 7.0;  // "res_bmp"
  double m_mippedYCoeff = 0.15;        // "horizont3dLines"/"MippedTexturesYCoeff"
  int m_searchMode = 0;
  int m_picturesChanged = 0;           // of the last frame
  // Layers owned; tests may swap them for their own.
  VxDraw3DScene* m_scene = nullptr;
  VxDrawMap* m_drawMap = nullptr;
  VxDrawPoi* m_drawPoi = nullptr;
  VxDrawBmpSky* m_sky = nullptr;
  VxDrawFog* m_fog = nullptr;
  VxRoadClassViewParams m_roadClassParams;

  friend class VxZoomLean;
  friend class VxMouseMove;

 private:
  void readTunables(VxResources* resources);
  double longZoomFactor() const;
  void zoomStep(bool in);
  void inclineTo(unsigned targetPitch, unsigned targetScale);
  void setScreenResolution();
  void readFrameTunables(VxResources* resources);
  void prepareFrameSettings(unsigned scale);
  void initPictureSets(VxResources* resources);
  void loadRoadTextures(unsigned roadClass, VX_LINE_DRAW_PARAMS* row);
  void loadElementTextures(unsigned element, VX_PRES_AREA_PARAMS* row);
  void loadWallTextures();
  void drawCoverage(VxMapCatalog* catalog, uint32_t map);
};

// The field of view (degrees) of a screen of the given aspect (width /
// height): 20 at 0.525 and below, 60 above 5/3, linear between.
double VxFovOfAspect(double aspect);

// The long-zoom sleep between steps; a test replaces it (null: the system's).
void VxSetViewSleep(void (*sleep)(unsigned ms));

// The processor benchmark: milliseconds that 200000 sines into a 512-entry
// table of 16-bit values take.
unsigned VxProcessorBenchmark();
