// Ellipsoidal Mercator projection on WGS 84 between integer geographic points
// (360 degrees = 2^32 units) and map points, fast enough for every drawn
// vertex: the isometric latitude comes from a table with quadratic
// interpolation, with an exact series beyond it. Foundation layer.
#pragma once

#include "foundation/vx_types.h"

namespace Geo {
// Longitude x and latitude y in units of 360 degrees / 2^32.
struct GeoPoint {
  vxlong x;
  vxlong y;
};
}  // namespace Geo

namespace Map {
struct Point {
  vxlong x;
  vxlong y;
};
}  // namespace Map

namespace MercatorWGS84 {

// Entries of the isometric-latitude table past T[0]; entry i is the latitude
// i * 2^18 units (the last one 85.078125 degrees).
const int kTableLast = 3872;

// T[i] for i = -1 .. kTableLast, in integer units.
vxlong TableEntry(int i);
// Isometric latitude of a latitude in units, read from the table (saturating
// past its end) and its inverse by search and bisection.
vxlong TablePsi(vxlong u);
vxlong TablePsiInverse(vxlong v);
// Exact isometric latitude in units (infinite beyond the poles) and its
// inverse by bisection.
double SeriesPsi(vxlong u);
vxlong SeriesPsiInverse(double target);

// One set-up projection: a centre, a scale and the map resolutions.
class CMrcProjection {
 public:
  typedef int (*Geo2MapFn)(const CMrcProjection*, const Geo::GeoPoint*, Map::Point*, vxulong);
  typedef int (*Map2GeoFn)(const CMrcProjection*, const Map::Point*, Geo::GeoPoint*, vxulong);

  CMrcProjection();

  // When set before Init, the scale holds at the centre latitude instead of
  // at the equator.
  void SetScaleAtCentre(bool atCentre) { m_scaleAtCentre = atCentre; }
  void Init(double scale, vxlong lon0, vxlong lat0, vxlong width, vxlong height,
            vxlong resX, vxlong resY);

  // The routines Init chose for this centre.
  int Geo2Map(const Geo::GeoPoint* g, Map::Point* m, vxulong n) const {
    return m_geo2map(this, g, m, n);
  }
  int Map2Geo(const Map::Point* m, Geo::GeoPoint* g, vxulong n) const {
    return m_map2geo(this, m, g, n);
  }

  // Table forms, truncating towards zero.
  static int Geo2MapT(const CMrcProjection* p, const Geo::GeoPoint* g, double* x, double* y,
                      vxulong n);
  static int Geo2MapT(const CMrcProjection* p, const Geo::GeoPoint* g, Map::Point* m, vxulong n);
  static int Map2GeoT(const CMrcProjection* p, const Map::Point* m, Geo::GeoPoint* g, vxulong n);
  // Table forms rounding half away from zero, exact beyond the table.
  static int Geo2MapX(const CMrcProjection* p, const Geo::GeoPoint* g, double* x, double* y,
                      vxulong n);
  static int Geo2MapX(const CMrcProjection* p, const Geo::GeoPoint* g, Map::Point* m, vxulong n);
  static int Map2GeoX(const CMrcProjection* p, const Map::Point* m, Geo::GeoPoint* g, vxulong n);
  // Exact forms for every point, truncating towards zero.
  static int Geo2MapF(const CMrcProjection* p, const Geo::GeoPoint* g, double* x, double* y,
                      vxulong n);
  static int Geo2MapF(const CMrcProjection* p, const Geo::GeoPoint* g, Map::Point* m, vxulong n);
  static int Map2GeoF(const CMrcProjection* p, const Map::Point* m, Geo::GeoPoint* g, vxulong n);

  // Local scale factors at latitude phi (radians) for the ratio q / p.
  void GetResizeCoeffs(double phi, double p, double q, double* kx, double* ky) const;

  // True when the centre lies within the table and the X routines were chosen.
  bool UsesTable() const { return m_map2geo == &CMrcProjection::Map2GeoX; }
  double Scale() const { return m_scale; }
  vxlong CentreLon() const { return m_lon0; }
  vxlong CentreLat() const { return m_lat0; }
  vxlong ResolutionX() const { return m_resX; }
  vxlong ResolutionY() const { return m_resY; }
  vxlong Y0() const { return m_y0; }
  double Sx() const { return m_sx; }
  double Sy() const { return m_sy; }
  // West, south, east, north integer map bounds.
  void GetMapBounds(vxlong* x1, vxlong* y1, vxlong* x2, vxlong* y2) const;
  // North-west, north-east, south-east and south-west corners of the frame.
  const Geo::GeoPoint* Frame() const { return m_frame; }

 private:
  void SetFrame(vxlong west, vxlong south, vxlong east, vxlong north);
  double Psi0Units() const;

  double m_local1, m_local2;
  double m_scale;
  vxlong m_lon0, m_lat0;
  Geo::GeoPoint m_frame[4];
  vxlong m_minX, m_minY, m_maxX, m_maxY;
  Map::Point m_frameMap[2];
  vxlong m_extent[4];
  vxlong m_resX, m_resY;
  vxlong m_width, m_height;
  double m_kx, m_ky;
  double m_invSx, m_invSy, m_sx, m_sy;
  Geo2MapFn m_geo2map;
  Map2GeoFn m_map2geo;
  double m_psi0;
  vxlong m_y0;
  bool m_scaleAtCentre;
};

}  // namespace MercatorWGS84
