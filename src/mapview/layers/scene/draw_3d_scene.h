// VxDraw3DScene: what stands above the ground in a tilted software view
// (houses, raised roads, the route's raised bands and custom objects),
// collected for one frame as projected screen polygons and drawn nearest
// last; it owns the sky, shadow and textured-house drawers and is the
// catalog's building-picture container. Map view layer; engine thread only.
#pragma once

#include <cstdint>

#include "device/scene3d/house_records.h"
#include "foundation/geometry/geo_types.h"
#include "foundation/memory/memory_manager.h"
#include "mapdata/pictures/build_pictures.h"

class VxView;
class VxDrawSky;
class VxDrawShadows;
class VxDrawTexture;
struct cPoint;
struct VX_SIMPLE_POLYGON_DRAW_PARAMS;

// Kinds of scene polygons, one bit each; a type mask selects several.
enum Obj3DType : int32_t {
  VX_3D_OBJ_NONE = 1,  // no addition makes it
  VX_3D_OBJ_WALL = 2,
  VX_3D_OBJ_ROOF = 4,
  VX_3D_OBJ_ROAD = 8,     // the map layer's raised roads
  VX_3D_OBJ_ROUTE = 16,   // the route layer's raised bands
  VX_3D_OBJ_CUSTOM = 32,  // AddCustomObject
};

// One screen polygon of the scene.
struct c3DPlane {
  static constexpr int32_t kInline = 0x7fffffff;
  static constexpr uint32_t kAlphaCompensated = 0x40000000u;  // drawn with alpha compensation 5
  static constexpr uint32_t kOutlineOnly = 0x20000000u;       // drawn as a 1-pixel outline
  // Metres of one height level.
  static double deltaZ;

  int32_t vertexIndex = kInline;  // first point in the vertex buffer, or kInline
  int32_t count = 0;
  tagPOINT points[4] = {};
  double depth = 0;  // larger is farther from the eye
  int32_t level = 0;
  uint32_t colour = 0;
  int32_t priority = 0;
  tagRECT pictureRect = {};  // roofs only: the projected points' bounds
  double pictureScale = 0;
  int32_t picture = -1;
  Obj3DType type = VX_3D_OBJ_NONE;

  // Level, then priority, both ascending.
  bool operator<(const c3DPlane& o) const { return level != o.level ? level < o.level : priority < o.priority; }
};

// One face of a house: a roof contour or a wall quad in the vertex buffer.
struct cHousePlane {
  int32_t vertexIndex = 0;
  int32_t count = 0;
  uint32_t colour = 0;
  int32_t unused = 0;
  int32_t depthKey = 0x7fffffff;
  int32_t picture = -1;
  int32_t type = VX_3D_OBJ_ROOF;

  // Farthest first.
  bool operator<(const cHousePlane& o) const { return depthKey > o.depthKey; }
};

// Farthest first.
bool LesseQuadr(const c3DPlane& a, const c3DPlane& b);
bool LessByType(const c3DPlane& a, const c3DPlane& b);
// The default order of houses: farthest first.
bool less3DObj(const c3DObject& a, const c3DObject& b);
// Nearest first.
bool less3DObjDesc(const c3DObject& a, const c3DObject& b);

// Each colour byte plus delta, clamped to 0..255; the top byte cleared.
uint32_t ApplyLight(uint32_t colour, int delta);

class VxDraw3DScene : public cBuildPicsContainer {
 public:
  static const Obj3DType allObjTypes[6];

  explicit VxDraw3DScene(VxView* view);
  ~VxDraw3DScene() override;
  VxDraw3DScene(const VxDraw3DScene&) = delete;
  VxDraw3DScene& operator=(const VxDraw3DScene&) = delete;

  // Settings: draw mode 0 solid, 1 transparent, 2 textured, 3 textured and
  // transparent; they persist between frames.
  void SetDrawSolid() { m_drawMode = 0; }
  void SetDrawTransparent() { m_drawMode = 1; }
  void SetDrawTexture() { m_drawMode = 2; }
  void SetDrawTextureTransparent() { m_drawMode = 3; }
  int GetDrawSolid() const { return m_drawMode == 0; }
  int GetDrawTransparent() const { return m_drawMode == 1; }
  int GetDrawTexture() const { return m_drawMode == 2; }
  int GetDrawTextureTransparent() const { return m_drawMode == 3; }
  void SetDrawFlags(int mask) { m_drawFlags = mask; }
  void SetSortByZOrder(bool on) { m_sortByZ = on; }
  void SetHouseTransparency(uint8_t level) { m_houseTransparency = level; }
  uint8_t GetHouseTransparency() const { return m_houseTransparency; }
  void EnableDrawShadows(bool on) { m_shadowsEnabled = on; }
  void SetShadowIntensity(uint8_t v) { m_shadowIntensity = v; }
  void SetBuildPicsContainer(cBuildPicsContainer*) {}
  void SetMapCatalog(VxMapCatalog* catalog) { cPicsFile::SetMapCatalog(catalog); }
  void TextureReset();
  bool IsEmpty() const { return m_planes.empty() && m_objects.empty(); }
  bool IsHaveRoads() const { return m_roadCount != 0; }
  bool IsHaveHouses() const { return m_houseCount != 0; }

  // Frame.
  void StartDraw(VxDevRecord* dev, VX_VIEW_SETTINGS* settings, VxProjection* projection, cMaskMap* mask);
  void Clear();
  void EraseObjects(int typeMask);
  void DrawStage1(VxDevRecord* dev, VX_VIEW_SETTINGS* settings, VxProjection* projection, cMaskMap* mask);
  void DrawStage2(VxDevRecord* dev, VX_VIEW_SETTINGS* settings, VxProjection* projection, cMaskMap* mask);
  void DrawBeforeTexts(VxDevRecord* dev, VX_VIEW_SETTINGS* settings, VxProjection* projection, cMaskMap* mask);
  void DrawSky(VxDevRecord* dev, VX_VIEW_SETTINGS* settings, VxProjection* projection);
  void DrawFog(VxDevRecord* dev, VX_VIEW_SETTINGS* settings, VxProjection* projection);
  void DrawShadows(VxDevRecord* dev, VX_VIEW_SETTINGS* settings, VxProjection* projection, cMaskMap* mask);
  void DrawHouses(VxDevRecord* dev, bool transparent);
  void DrawPlanes(VxDevRecord* dev, bool withPictures);

  // Additions. Points are integer pixels of the screen plane (eighths in the
  // Acc forms); heights are metres times the divisor (map decimetres come
  // with 10), a divisor of 0 leaving the tilted view's as it is (1.0).
  void AddRoad(VxProjection* projection, const tagPOINT* points, unsigned count, const int* heights, int divisor,
               unsigned long colour, double zOffset, int priority, unsigned halfWidth, bool shadow, Obj3DType type);
  void AddRoad(VxProjection* projection, const DBL_POINT* points, unsigned count, const int* heights, int divisor,
               unsigned long colour, double zOffset, int priority, unsigned halfWidth, bool shadow, Obj3DType type);
  void AddRoadAcc(VxProjection* projection, const tagPOINT* points, unsigned count, const int* heights, int divisor,
                  unsigned long colour, double zOffset, int priority, unsigned halfWidth, bool shadow,
                  Obj3DType type);
  c3DPlane* AddPlane(VxProjection* projection, const cPoint& a, const cPoint& b, const cPoint& sa, const cPoint& sb,
                     int ha, int hb, double zOffset, bool shadow);
  c3DPlane* AddPlaneAcc(VxProjection* projection, const cPoint& a, const cPoint& b, const cPoint& sa,
                        const cPoint& sb, int ha, int hb, double zOffset, bool shadow);
  void AddCustomObject(VxProjection* projection, const tagPOINT* points, unsigned count, const int* heights,
                       int divisor, unsigned long colour, double zOffset, int priority, double* zCentre, bool);
  // A house of the map layer at the building height the layer left in the
  // view settings; a picture name (looked up in map pictureArg) draws the
  // picture instead of the house.
  void AddHouse(VX_VIEW_OBJ_SET* set, const VX_3D_SIMPLE_POLYGON_DRAW_PARAMS* params, unsigned extra,
                const vxchar* pictureName, int pictureArg);
  c3DObject* AddObject(VxProjection* projection, const VX_SIMPLE_POLYGON_DRAW_PARAMS* params, int heightMetres,
                       unsigned picture);
  c3DObject* AddSimpleObject(VxProjection* projection, const tagPOINT* points, unsigned count, unsigned long colour,
                             int heightPixels, unsigned picture);
  void AddWalls(VxProjection* projection, const tagPOINT* points, unsigned count, unsigned long colour,
                int heightPixels, bool reverse);
  void AddRoof(VxProjection* projection, const tagPOINT* points, unsigned count, unsigned long colour,
               int heightPixels, unsigned picture);
  void CalcMaxPriority(int priority, Obj3DType type);
  static double CalcTrueZ(unsigned count, const int* heights, double divisor);
  tagPOINT* ResizeVertexBuf(unsigned n);
  static void ResizePlaneBuf(vx_vector<c3DPlane>& planes, unsigned n);

  // What the frame holds, for the map view and the tests.
  const vx_vector<c3DPlane>& Planes() const { return m_planes; }
  const vx_vector<cHousePlane>& HousePlanes() const { return m_housePlanes; }
  const vx_vector<c3DObject>& Objects() const { return m_objects; }
  const tagPOINT* PlanePoints(const c3DPlane& plane) const;
  const tagPOINT* Vertices() const { return m_vertices.data(); }
  int UsedVertices() const { return m_usedVertices; }
  int GetHighestRoadPriority() const { return m_highestRoadPriority; }
  double GetHeightUnit() const { return m_heightUnit; }
  uint8_t GetShadowIntensity() const { return m_shadowIntensity; }
  int GetDrawFlags() const { return m_drawFlags; }
  uint32_t GetWallColour() const { return m_wallColour; }
  VxDrawSky* SkyDrawer() const { return m_sky; }
  VxDrawShadows* ShadowDrawer() const { return m_shadows; }
  VxDrawTexture* TextureDrawer() const { return m_texture; }

 private:
  template <class Point>
  void addRoad(VxProjection* projection, const Point* points, unsigned count, const int* heights, int divisor,
               unsigned long colour, double zOffset, int priority, unsigned halfWidth, bool shadow, Obj3DType type,
               bool accurate);
  c3DPlane* addPlane(VxProjection* projection, const cPoint& a, const cPoint& b, const cPoint& sa,
                     const cPoint& sb, int ha, int hb, double zOffset, bool shadow, bool accurate);
  c3DObject* addObject(VxProjection* projection, const VX_SIMPLE_POLYGON_DRAW_PARAMS* params, int heightPixels,
                       unsigned picture);
  bool addRoofs(const VxProjection* projection, const VX_SIMPLE_POLYGON_DRAW_PARAMS* params, int heightPixels,
                c3DObject* object, vx_vector<int32_t>* roofStarts);
  void addHouseWalls(const VxProjection* projection, const VX_SIMPLE_POLYGON_DRAW_PARAMS* params,
                     const vx_vector<int32_t>& roofStarts, c3DObject* object);
  bool addWall(const VxProjection* projection, const tagPOINT& a, const tagPOINT& b, int roofA, int roofB,
               uint32_t colour, double light, c3DObject* object, double* nearDepth);
  tagPOINT* takeVertices(unsigned n);
  void fillPlane(VxDevRecord* dev, const c3DPlane& plane, uint32_t colour) const;
  bool planeRowsDrawable(const c3DPlane& plane) const;

  int m_drawMode = 3;
  VxView* m_view;
  VxDrawSky* m_sky = nullptr;
  VxDrawShadows* m_shadows = nullptr;
  VxDrawTexture* m_texture = nullptr;
  // One cursor for every taker of the buffer (house faces and planes of more
  // than four points), so no addition overwrites another's points.
  vx_vector<tagPOINT> m_vertices;
  vx_vector<c3DPlane> m_planes;
  vx_vector<cHousePlane> m_housePlanes;
  vx_vector<c3DObject> m_objects;
  int m_usedVertices = 0;
  bool m_shadowsEnabled = true;
  int m_drawFlags = 63;
  bool m_sortByZ = false;
  uint8_t m_shadowIntensity = 8;
  int m_roadCount = 0, m_houseCount = 0;
  int m_highestRoadPriority = 0;
  double m_heightUnit = 1.0;
  bool m_shadowsPending = true;
  uint8_t m_houseTransparency = 2;
  uint32_t m_wallColour = 0x909090;
};
