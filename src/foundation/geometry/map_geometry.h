// Map-window geometry: how a window relates to geographic coordinates (scale,
// whole-degree rotation, resolution, matched point) in the Mercator kind on
// three datums, the window-to-window transform, and the fast whole-degree
// trigonometry, arctangent and square roots used by drawing and routing.
// Foundation layer.
#pragma once

#include "foundation/geometry/geo_types.h"
#include "foundation/memory/memory_manager.h"

// A point of two coordinates of one type.
template <class T>
struct VxPoint {
  T x;
  T y;
};

// Geometry of a map window; the Mercator kind is the only one.
class jGeo : public VxOwnNewDelete {
 public:
  jGeo();
  // Objects made by clone() are deleted through this base.
  virtual ~jGeo() {}

  virtual void centerMainLat() {}
  virtual int setScale(double s);
  virtual int match(double winX, double winY, double lat, double lon);
  virtual int geo2map(double lat, double lon, VxPoint<double>* p) = 0;
  virtual int map2geo(double x, double y, jFL* g) = 0;
  virtual int geo2geo(double lat, double lon, jFL* out, jGeo* other) = 0;
  virtual int map2map(double x, double y, VxPoint<double>* out, jGeo* other);

  // Bounding box of the four corners of a geographic rectangle.
  void geo2map(double lat1, double lon1, double lat2, double lon2,
               VxPoint<double>* min, VxPoint<double>* max);
  // Top-left (a) and bottom-right (b) geographic corners of a window rectangle.
  void map2geo(double x1, double y1, double x2, double y2, jFL* a, jFL* b);

  void setRotate(double radians);
  void setMapBorder(double x1, double y1, double x2, double y2);
  void getMapBorder(double* x1, double* y1, double* x2, double* y2) const;
  void getGeoBorder(double* lat1, double* lon1, double* lat2, double* lon2) const;

  unsigned char kind() const { return m_kind; }
  double scale() const { return m_scale; }
  double resolution() const { return m_resolution; }
  double rotation() const { return m_rotation; }
  int rotationDegrees() const { return m_rotationDeg; }

  // A new geometry copied from g, or null when g is of an unknown kind.
  static jGeo* clone(jGeo* g);

  // Whole-degree sine and cosine, deg in 0..360.
  static double sin_d_norm(int deg);
  static double cos_d_norm(int deg);
  // Angle of (x, y) in radians, in (-pi, pi], single precision.
  static double fatan2(double y, double x);
  // Square root rounded to the nearest integer.
  static unsigned isqrt(unsigned v);
  static double sqrt10(double v);
  // Refills the tables for (start + k) degrees; the quadrant logic assumes 0.
  static void setRot2(int start);

 protected:
  unsigned char m_kind;
  char m_datum[7];
  double m_geoTopLat, m_geoLeftLon, m_geoBottomLat, m_geoRightLon;
  double m_matchLat, m_matchLon;
  double m_mapX1, m_mapY1, m_mapX2, m_mapY2;
  double m_matchWinX, m_matchWinY;
  double m_scale;
  double m_resolution;
  double m_rotation;
  int m_rotationDeg;
};

// Ellipsoidal Mercator geometry with a latitude of true scale.
class jGeoMercator : public jGeo {
 public:
  jGeoMercator();
  jGeoMercator(double lat0, double scale, double resolution, const char* datum);
  void init(double lat0, double scale, double resolution, const char* datum);

  void centerMainLat() override;
  int setScale(double s) override;
  int match(double winX, double winY, double lat, double lon) override;
  using jGeo::geo2map;
  using jGeo::map2geo;
  int geo2map(double lat, double lon, VxPoint<double>* p) override;
  int map2geo(double x, double y, jFL* g) override;
  int geo2geo(double lat, double lon, jFL* out, jGeo* other) override;

  void recalcScale();
  // Mercator northing of a latitude, in map units, and its inverse.
  double lat2base(double lat) const;
  double base2lat(double y) const;

  const char* datum() const { return m_datum; }
  double mainLat() const { return m_mainLat; }
  double k() const { return m_k; }
  double semiMajorAxis() const { return m_a; }
  double eccentricity() const { return m_e; }

 private:
  double m_mainLat;
  double m_xOffset, m_yOffset;
  double m_k;
  double m_a;
  double m_e;
};

// Converts window coordinates of one geometry into those of another.
class jTransGeo : public VxOwnNewDelete {
 public:
  jTransGeo(jGeo* from, jGeo* to) : m_from(from), m_to(to) {}
  virtual ~jTransGeo() {}
  virtual int map2win(double x, double y, VxPoint<double>* p);
  virtual int win2map(double x, double y, VxPoint<double>* p);

 private:
  jGeo* m_from;
  jGeo* m_to;
};
