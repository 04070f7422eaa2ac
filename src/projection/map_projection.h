// The map projection and camera, VxProjection, with its tilted view
// VxProjection::VxLean: geo units, degrees, cell units, the rotated plane and
// the tilted screen, and the fixed-point per-vertex transforms between them.
// Projection layer; engine thread only.
#pragma once

#include <cstdint>

#include "foundation/containers/record_array.h"
#include "foundation/geometry/frame.h"
#include "foundation/geometry/geo_types.h"
#include "foundation/geometry/mercator_projection.h"
#include "projection/affine_map.h"

// Converts between the coordinate systems of the map for one camera.
class VxProjection {
 public:
  // The perspective picture of the rotated plane, bound to one projection;
  // the identity while the pitch is 0. Fields are public: the software 3-D
  // reads the tilted flag and the eye distance directly.
  class VxLean {
   public:
    explicit VxLean(VxProjection* owner);
    // Only the owning projection copies a view, and rebinds it to itself.
    VxLean& operator=(const VxLean& o) = default;
    VxLean(const VxLean&) = delete;

    void ApplyParams();
    void SetAngle3dFov(double degrees);
    void SetArtifHorizMet(double metres);
    void SetArtifHorizPics(double pixels);
    int SetClipWindow(const cFrame* screen, const cFrame* clip, cFrame* planeFrame);

    int PlaneToScreen(double x, double y, DBL_POINT* out, double* depth = nullptr,
                      DBL_SIZE* scales = nullptr) const;
    int PlaneToScreen(double x, double y, double h, DBL_POINT* out, double* depth = nullptr,
                      DBL_SIZE* scales = nullptr) const;
    int PlaneToScreen(const tagPOINT* p, tagPOINT* out, double* depth = nullptr) const;
    int PlaneToScreen(const DBL_POINT* p, vxlong h, tagPOINT* out, double* depth = nullptr) const;
    int PlaneToScreen(const tagPOINT* p, vxlong h, tagPOINT* out, double* depth = nullptr) const;
    int PlaneToScreen(const tagPOINT* p, vxlong h, tagPOINT* out, DBL_POINT3* cam) const;
    int PlaneToScreen(const tagPOINT* p, vxlong h, tagPOINT* out, _tag_POINT3* cam) const;
    int PlaneToScreenFast(double x, double y, tagPOINT* out) const;
    int PlaneToScreen(const cFrame* plane, cFrame* screen) const;
    int PlaneToScreenAccPoint(const cFrame* plane, cFrame* screen) const;
    int ScreenToPlane(double x, double y, DBL_POINT* out, double* depth = nullptr) const;
    int ScreenToPlane(vxlong x, vxlong y, tagPOINT* out, double* depth = nullptr) const;

    void GetHorVerCoeffOnPlane(vxlong planeY, DBL_SIZE* k) const;
    void GetHorVerCoeffOnScreen(vxlong screenY, DBL_SIZE* k) const;
    void GetSinCos(double* sinPhi, double* cosPhi) const;
    double GetExpandedClipPics(double metres) const;
    void GetEvaluatedSize(const tagPOINT* p, const tagSIZE* screenSize, tagSIZE* planeSize) const;
    unsigned AdjustWidth(const DBL_SIZE* k, double w, unsigned width) const;
    double GetAdjustWidthCoeff(const DBL_SIZE* k, double w) const;
    int ScalarViewLight(const tagPOINT* a, const tagPOINT* b, double* view, double* light) const;
    int GetStateInViewField(const tagPOINT* p) const;
    int GetStateInViewFieldFlt(const FLT_POINT* p) const;
    int IsBoxVizible(const cFrame& box, vxlong height) const;
    tagPOINT* GetPlaneViewField(unsigned cut, unsigned* count);
    vxlong GetPlaneHorizont() const { return m_tilted ? m_field[0].y : 0; }
    vxlong GetPlaneMaxY() const { return m_tilted ? m_field[1].y : 0; }
    vxlong GetScreenHorizont() const { return m_tilted ? m_screenHorizon : 0; }

    int m_tilted = 0;
    double m_fov = 70;
    VxProjection* m_proj;
    double m_horizon = 0;  // H: the artificial horizon's plane distance
    double m_horizonMetres = 3000;
    double m_horizonPixels = 2000;
    double m_L = 500;  // eye distance to the pivot, also the focal length
    double m_cosPhi = 0, m_sinPhi = 0;
    double m_LsinPhi = 0, m_LcosPhi = 0;
    double m_lightSin = -0.7071067811811346, m_lightCos = -0.7071067811919605;
    double m_w0 = 1.0;
    tagPOINT m_field[4] = {};  // TL, BL, BR, TR
    tagPOINT m_cutField[4] = {};
    double m_slopeL = 0, m_slopeR = 0;
    vxlong m_screenHorizon = 0;
    double m_viewSlope = 0;
    double m_widthGain = 0.9;
    DBL_SIZE m_bottomScale = {0, 0};
    double m_heightDivisor = 1.0;  // map heights are decimetres: callers set 10

   private:
    double Height(double h) const { return m_heightDivisor != 1.0 ? h / m_heightDivisor : h; }
    int Project(double x, double y, double h, DBL_POINT* out, double* depth,
                DBL_SIZE* scales) const;
  };

  explicit VxProjection(bool equatorScale);
  explicit VxProjection(const VxProjection* o);
  VxProjection(const VxProjection& o);
  // Copies every field but the synchronised list and the tilted view's binding.
  VxProjection& operator=(const VxProjection& o);
  ~VxProjection() = default;

  // Camera.
  void SetProjCamera(const unsigned* scale, const GEO_POINT* centre, const double* rotation,
                     const double* pitch);
  void GetProjCamera(unsigned* scale, GEO_POINT* centre, double* rotation, double* pitch) const;
  void SetScreenResolutionMm(double pixelsPerMm);
  void SetScreenGeo(const tagPOINT* p);
  void SetScreenGeo(const tagPOINT& p) { SetScreenGeo(&p); }
  tagPOINT GetScreenGeo(tagPOINT* out = nullptr) const;
  void SetMapProjection(double lon, double lat, double stdLat, double scale, double unitsPerMetre);
  void SetUnitsScaling(double lon, double lat, double stdLat, double scale, double unitsPerMetre);
  void ApplyParams();
  unsigned ComputeScaleByFrame(const GEO_POINT& a, const GEO_POINT& b, const cFrame& screen) const;
  double MetersToScreen(double m) const;
  double ScreenToMeters(double px) const;
  double MetersToUnits(double m) const;
  double UnitsToMeters(double u) const;
  VxProjection** AddSynchrProj(VxProjection* p);
  int RemoveSynchrProj(VxProjection* p);
  void ApplyScreenProjection(VxProjection* src);

  // Geo and cell units.
  int GeoToUnits(const tagPOINT* geo, tagPOINT* units) const;
  int GeoToUnits(double lat, double lon, tagPOINT* units) const;
  int UnitsToGeo(const tagPOINT* units, tagPOINT* geo) const;
  int UnitsToGeo(const tagPOINT* units, double* lat, double* lon) const;

  // Geo to plane and screen.
  int GeoToPlane(const tagPOINT* geo, DBL_POINT* out) const;
  int GeoToPlane(double lat, double lon, DBL_POINT* out) const;
  int GeoToPlane(const GEO_POINT& g, DBL_POINT* out) const;
  int GeoToPlane(const tagPOINT* geo, tagPOINT* out) const;
  int GeoToPlane(double lat, double lon, tagPOINT* out) const;
  int GeoToPlane(const GEO_POINT& g, tagPOINT* out) const;
  int GeoToPlaneNoRotate(const tagPOINT* geo, DBL_POINT* out) const;
  int GeoToPlane(const cFrame& geo, cFrame& plane) const;
  int GeoToScreen3D(const tagPOINT* geo, tagPOINT* out, double* depth = nullptr,
                    DBL_SIZE* scales = nullptr) const;
  int GeoToScreen3D(const tagPOINT* geo, DBL_POINT* out, double* depth = nullptr) const;
  int GeoToScreen3D(double lat, double lon, tagPOINT* out, double* depth = nullptr) const;
  int GeoToScreen3D(const GEO_POINT& g, tagPOINT* out, double* depth = nullptr) const;
  int GeoToScreen3D(double lat, double lon, DBL_POINT* out, double* depth = nullptr) const;
  int GeoToScreen3D(const GEO_POINT& g, DBL_POINT* out, double* depth = nullptr) const;

  // Plane and screen to geo.
  int ScreenToGeo(vxlong x, vxlong y, tagPOINT* geo) const;
  int ScreenToGeo(const tagPOINT* p, tagPOINT* geo) const;
  int ScreenToGeo(const tagPOINT* p, double* lon, double* lat) const;
  int ScreenToGeo(const DBL_POINT* p, tagPOINT* geo) const;
  int ScreenToGeo(const DBL_POINT* p, double* lon, double* lat) const;
  int ScreenToGeo(const FLT_POINT* p, tagPOINT* geo) const;
  int ScreenToGeoNoRotate(const tagPOINT* p, tagPOINT* geo) const;
  int ScreenToGeo3D(vxlong x, vxlong y, tagPOINT* geo) const;
  int ScreenToGeo3D(const tagPOINT* p, tagPOINT* geo) const;
  GEO_POINT ScreenToGeo3D(vxlong x, vxlong y) const;
  int ScreenToGeoRotate64(const cFrame* plane, cFrame64* geo) const;

  // Cell units to plane: the per-vertex fixed-point forms. The array forms
  // with a forward flag read the input backwards when it is 0.
  int UnitsToScreenPoint(const tagPOINT* units, tagPOINT* out) const;
  int UnitsToScreenPoints(unsigned n, const tagPOINT* units, tagPOINT* out, int forward) const;
  int UnitsToScreenPointsNoRotate(unsigned n, const tagPOINT* units, tagPOINT* out) const;
  int UnitsToScreenAccPoint(const tagPOINT* units, tagPOINT* out) const;
  int UnitsToScreenAccPoints(unsigned n, const tagPOINT* units, tagPOINT* out) const;
  int UnitsToScreenAccFrameRotate(const cFrame* units, cFrame* out) const;
  // The map UnitsToScreenAccPoints applies to every point, for a caller
  // that converts points as it decodes them: the same eighths of a pixel.
  // Holds until the units scaling or the camera changes.
  vxproj::Affine UnitsToScreenAccMatrix() const { return AccurateMatrix(); }
  int UnitsToScreenDblPoint(const tagPOINT* units, DBL_POINT* out) const;
  int UnitsToScreenDblPoints(unsigned n, const tagPOINT* units, DBL_POINT* out, int forward) const;
  int UnitsToScreenFltPoint(const tagPOINT* units, FLT_POINT* out) const;
  int UnitsToScreenFltPoints(unsigned n, const tagPOINT* units, FLT_POINT* out, int forward) const;

  // Plane to cell units.
  int ScreenToUnitsNoRotate(const tagPOINT* p, tagPOINT* units) const;
  int ScreenToUnitsNoRotate(const cFrame* plane, cFrame* units) const;
  int ScreenToUnits(const cFrame* plane, cFrame* units) const;
  int ScreenDblToUnits(const DBL_POINT* p, tagPOINT* units) const;
  int ScreenPointRotate(const DBL_POINT* in, DBL_POINT* out) const;

  VxLean* GetLean() { return &m_lean; }
  const VxLean* GetLean() const { return &m_lean; }
  double GetRotation() const { return m_rotation; }
  double GetPitch() const { return m_pitch; }
  const cFrame& GetBoundaryFrame() const { return m_boundary; }

 private:
  void CopyFrom(const VxProjection& o);
  void InitCamera(vxlong lon, vxlong lat);
  void InitFastUnitToScreen();
  DBL_POINT UnrotatedPlane(const tagPOINT& geo) const;
  void UnrotatedPlaneToGeo(int64_t x, int64_t y, tagPOINT* geo) const;
  DBL_POINT RotateDbl(double x, double y) const;
  tagPOINT RotateInt(int64_t x, int64_t y) const;
  tagPOINT InverseRotateInt(int64_t x, int64_t y) const;
  vxproj::Affine UnrotatedMatrix() const;
  vxproj::Affine AccurateMatrix() const;
  void PlaneToGeoDbl(double dx, double dy, tagPOINT* geo) const;

  double m_screenResolution = 0;  // pixels per millimetre; 0 = not set
  vxlong m_fixOne = 1 << 28;
  MercatorWGS84::CMrcProjection m_camera;
  bool m_equatorScale;
  MercatorWGS84::CMrcProjection m_cell;
  tagPOINT m_pivot = {0, 0};
  double m_rotation = 0, m_pitch = 0;
  // Rotation in 16.16 fixed point about the pivot, forward and inverse.
  int64_t m_ci = 65536, m_si = 0, m_offX = 0, m_offY = 0, m_invX = 0, m_invY = 0;
  // Plane to cell units and back without rotation, 28 fraction bits.
  int64_t m_qx28 = 0, m_offx28 = 0, m_qy28 = 0, m_offy28 = 0;
  int64_t m_kx28 = 0, m_ox28 = 0, m_ky28 = 0, m_oy28 = 0;
  vxlong m_rotOne = 65536;
  double m_rotInv = 1.0 / 65536;
  tagPOINT m_u0 = {0, 0};
  double m_mapLon = 0, m_mapLat = 0, m_mapStdLat = 0, m_mapScale = 0, m_mapUnitsPerMetre = 0;
  cMemStruct m_synchr;
  double m_qx = 0, m_qy = 0, m_kx = 0, m_ky = 0, m_ox = 0, m_oy = 0;
  // Cell units to the accurate plane: one 2 x 3 matrix, 28 fraction bits.
  int64_t m_a = 0, m_b = 0, m_c = 0, m_d = 0, m_e = 0, m_f = 0;
  double m_accScale = 0.125;
  float m_accScaleF = 0.125f;
  vxlong m_accFactor = 8;
  cFrame m_boundary = {-2147483647, -2147483647, 2147483647, 2147483647};
  VxLean m_lean;
};
