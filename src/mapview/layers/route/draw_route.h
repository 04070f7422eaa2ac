// VxDrawRoute, the route layer: the route line as an edge band under an
// inner band, direction arrows at fixed places along it, the small arrows
// from an off-road start or finish to the route, and the manoeuvre arrows
// of the next two junctions; raised parts of a tilted view go to the 3-D
// scene. VxDrawRouteStd reads the route from the route manager and the
// colour scheme from the controller. Map view layer; engine thread only.
#pragma once

#include <cstdint>

#include "device/scene3d/view_settings.h"
#include "foundation/geometry/geo_types.h"
#include "foundation/memory/memory_manager.h"

class VxView;
class VxDraw3DScene;
class VxMapCatalog;
class VxRouteGeometry;
class CStateOnRoute;
class CRouteManager;
class cRoutePresColors;
class cLineClipCut;

// A point of the screen plane with its height (decimetres).
struct cDblPoint3 {
  double x = 0, y = 0, z = 0;
};

// v clamped into [lo, hi]; a value outside writes the trace line "MBe".
template <class T>
void make_between(T& v, T lo, T hi);

// The route's size unit in pixels; the jam layer sizes its lines by it too.
double VxDrawRoute_GetResizeCoeff(VxDevRecord* device, VX_VIEW_SETTINGS* settings);

class VxDrawRoute : public VxDraw, public VxOwnNewDelete {
 public:
  // A straight run between an off-road position and the route.
  struct c_path_info {
    DBL_POINT from{0, 0};
    DBL_POINT to{0, 0};
    bool valid = false;
  };

  VxDrawRoute(VxView* view, VxDraw3DScene* scene);
  ~VxDrawRoute() override;
  VxDrawRoute(const VxDrawRoute&) = delete;
  VxDrawRoute& operator=(const VxDrawRoute&) = delete;

  // The route line with its direction and path arrows.
  void Draw(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection, cMaskMap* mask) override;
  virtual VxRouteGeometry* GetRouteGeometry() = 0;
  virtual CStateOnRoute* GetStateOnRoute() = 0;
  virtual int IsRoute() = 0;
  // The colour scheme, or null for the built-in day and night colours.
  virtual cRoutePresColors* GetPresColors() = 0;

  void Defaults();
  // Keeps the catalog only: the geometry always comes from GetRouteGeometry.
  void SetRouteGeometry(const VxRouteGeometry* geometry, VxMapCatalog* catalog);
  void SetUseHeights(bool on) { m_useHeights = on; }
  // Opaque manoeuvre arrows after the maps, with the sizes of the last Draw.
  void DrawAfterMaps(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection, cMaskMap* mask);
  // Translucent manoeuvre arrows of the OpenGL path (alpha 1..255).
  void DrawOpenGLManevur(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection, int alpha);

  double GetResizeCoeff(VxDevRecord* device, VX_VIEW_SETTINGS* settings) const;
  double GetWholeWidth() const { return 2 * m_borderWidth + m_innerWidth; }
  // Screen rows above which the route line, the manoeuvre arrows and the
  // direction and path arrows are not drawn in a tilted view.
  static vxlong GetClipYForRoute(const VX_VIEW_SETTINGS* settings);
  static vxlong GetClipYForManevur(const VX_VIEW_SETTINGS* settings);
  static vxlong GetClipYForDirArrow(const VX_VIEW_SETTINGS* settings);

  void SetColors(int day);
  void SetWidth(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection);
  void CalcDrawParamArrow(VxProjection* projection);
  void DrawManevur(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection, int alpha);
  // The arrow outline around the crossing K of [D0, K, D2] (legs as plane
  // vectors from K); out needs room for 16 points. Returns the count.
  int BuildManevurArrow(const DBL_POINT* in, DBL_POINT* out) const;
  static bool IsSmallManevurArrow(const cDblPoint3* p);

  // What the last frame worked with, for the navigation view and the tests.
  uint32_t EdgeColour() const { return m_edgeColour; }
  uint32_t InnerColour() const { return m_innerColour; }
  uint32_t DirArrowColour() const { return m_dirArrowColour; }
  uint32_t PathArrowColour() const { return m_pathArrowColour; }
  uint32_t ManevurFillColour() const { return m_manevurFill; }
  uint32_t ManevurBorderColour() const { return m_manevurBorder; }
  double BorderWidth() const { return m_borderWidth; }
  double InnerWidth() const { return m_innerWidth; }
  double ArrowWidth() const { return m_arrowWidth; }
  double SizeUnit() const { return m_sizeUnit; }
  double HeadLeg() const { return m_headLeg; }
  double TailLeg() const { return m_tailLeg; }
  double ArrowSpacing() const { return m_arrowSpacing; }
  bool OutlineArrows() const { return m_outlineArrows; }
  bool UseHeights() const { return m_useHeights; }
  const c_path_info& StartPath() const { return m_startPath; }
  const c_path_info& EndPath() const { return m_endPath; }
  VxMapCatalog* MapCatalog() const { return m_catalog; }
  VxView* View() const { return m_view; }

 private:
  struct FrameContext;

  void DrawRoute(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection, cMaskMap* mask);
  void DrawPart(FrameContext& frame, unsigned part, unsigned parts);
  void ClearBuffer();
  void ClearPathInfo();
  void AddToBuffer(const DBL_POINT* seg, const int* heights);
  void DrawBuffer(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection, double phase,
                  bool tilted);
  void DrawEdges2D(VxDevRecord* device, const DBL_POINT* points, unsigned count);
  void DrawEdges3D(VxDevRecord* device, VxProjection* projection, const DBL_POINT* points, unsigned count);
  void DrawPlainZPart(VxDevRecord* device, VxProjection* projection, const DBL_POINT* points, unsigned count,
                      const int* heights, double phase);
  void DrawDirection(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection,
                     const DBL_POINT* points, unsigned count, const int* heights, double phase, bool tilted);
  void DrawArrow2D(VxDevRecord* device, const tagPOINT& pos, const DBL_POINT& u, bool outline);
  void DrawArrow3D(VxDevRecord* device, VxProjection* projection, const tagPOINT& pos, const DBL_POINT& u,
                   bool outline);
  void DrawArrowAsPlane(VxDevRecord* device, VxProjection* projection, const tagPOINT& pos, const DBL_POINT& u,
                        double z, double slope, double hMid, bool outline);
  void DrawTriangle(VxDevRecord* device, const tagPOINT* corners, bool outline);
  // kind 0 the start, 1 the end, 2 both, from the part's first and last points.
  void SetPathInfo(unsigned part, int kind, const VxProjection& partProjection);
  void DrawRouteInfo(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection);
  void DrawPathFromPosToEdge(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection,
                             const c_path_info& path);
  void DrawPathArrow(VxDevRecord* device, VxProjection* projection, const DBL_POINT& pos, const DBL_POINT& u);
  void DrawManevurArrow(VxDevRecord* device, VxProjection* projection, const cDblPoint3* p, int alpha);

  VxView* m_view;
  uint32_t m_edgeColour = 0, m_innerColour = 0, m_dirArrowColour = 0;
  uint32_t m_pathArrowColour = 0;  // black unless a scheme sets it
  double m_borderWidth = 0, m_innerWidth = 0, m_arrowWidth = 0, m_sizeUnit = 1.0;
  // Edge, inner, direction arrow, manoeuvre fill and border.
  uint32_t m_dayColours[5] = {};
  uint32_t m_nightColours[5] = {};
  // Metres above the road of the raised edge band, inner band and arrows.
  int m_edgeLevel = 3, m_innerLevel = 4, m_arrowLevel = 5;
  uint32_t m_manevurFill = 0, m_manevurBorder = 0;
  double m_headLeg = 0, m_tailLeg = 0, m_shaftWidth = 0;
  VxRouteGeometry* m_geometry = nullptr;
  VxMapCatalog* m_catalog = nullptr;
  double m_arrowSpacing = 0;
  bool m_outlineArrows = false;
  bool m_useHeights = true;
  vx_vector<DBL_POINT> m_points;
  vx_vector<int> m_heights;
  c_path_info m_startPath, m_endPath;
  VxDraw3DScene* m_scene;
};

class VxDrawRouteStd : public VxDrawRoute {
 public:
  VxDrawRouteStd(VxView* view, CRouteManager* manager, VxDraw3DScene* scene);
  void SetRouteManager(CRouteManager* manager) { m_manager = manager; }

  VxRouteGeometry* GetRouteGeometry() override;
  CStateOnRoute* GetStateOnRoute() override;
  int IsRoute() override;
  cRoutePresColors* GetPresColors() override;

 private:
  CRouteManager* m_manager;
};
