// VxProjection: the camera, the cell projection and the derivation of the
// fixed-point transforms whenever either changes.
#include "projection/map_projection.h"

#include <algorithm>
#include <cmath>

#include "projection/fixed_point.h"

using namespace vxproj;

namespace {

// Keeps one camera, one cell projection and the transforms derived from them in step.
// SetProjCamera and SetScreenGeo change the camera or pivot and end in ApplyParams, which rebuilds
// the rotation, the tilted view, the combined cell matrix and the world strip, then hands the
// result to the registered followers. SetMapProjection and SetUnitsScaling derive the cell-unit
// factors from the camera and pivot of that moment; ApplyParams reuses those factors, so after a
// camera change one of the two must run again before cell units are converted.
const vxlong kExtent = 1000;
const double kMetresPerDegree = 111111.11111111111;

}  // namespace

VxProjection::VxProjection(bool equatorScale)
    : m_equatorScale(equatorScale), m_synchr(sizeof(VxProjection*), 16), m_lean(this) {
  m_camera.SetScaleAtCentre(equatorScale);
  m_camera.Init(1000000, 0, 0, kExtent, kExtent, 5000, 5000);
  m_cell.Init(1000000, 0, 0, kExtent, kExtent, 5000, 5000);
}

VxProjection::VxProjection(const VxProjection* o) : VxProjection(false) { CopyFrom(*o); }

VxProjection::VxProjection(const VxProjection& o) : VxProjection(false) { CopyFrom(o); }

VxProjection& VxProjection::operator=(const VxProjection& o) {
  if (this != &o) CopyFrom(o);
  return *this;
}

// Copies field by field, so a new member must be added here too. m_synchr is left out on purpose:
// a copy that took the list over would start driving the source's followers.
void VxProjection::CopyFrom(const VxProjection& o) {
  m_screenResolution = o.m_screenResolution;
  m_fixOne = o.m_fixOne;
  m_camera = o.m_camera;
  m_equatorScale = o.m_equatorScale;
  m_cell = o.m_cell;
  m_pivot = o.m_pivot;
  m_rotation = o.m_rotation;
  m_pitch = o.m_pitch;
  m_ci = o.m_ci;
  m_si = o.m_si;
  m_offX = o.m_offX;
  m_offY = o.m_offY;
  m_invX = o.m_invX;
  m_invY = o.m_invY;
  m_qx28 = o.m_qx28;
  m_offx28 = o.m_offx28;
  m_qy28 = o.m_qy28;
  m_offy28 = o.m_offy28;
  m_kx28 = o.m_kx28;
  m_ox28 = o.m_ox28;
  m_ky28 = o.m_ky28;
  m_oy28 = o.m_oy28;
  m_rotOne = o.m_rotOne;
  m_rotInv = o.m_rotInv;
  m_u0 = o.m_u0;
  m_mapLon = o.m_mapLon;
  m_mapLat = o.m_mapLat;
  m_mapStdLat = o.m_mapStdLat;
  m_mapScale = o.m_mapScale;
  m_mapUnitsPerMetre = o.m_mapUnitsPerMetre;
  m_qx = o.m_qx;
  m_qy = o.m_qy;
  m_kx = o.m_kx;
  m_ky = o.m_ky;
  m_ox = o.m_ox;
  m_oy = o.m_oy;
  m_a = o.m_a;
  m_b = o.m_b;
  m_c = o.m_c;
  m_d = o.m_d;
  m_e = o.m_e;
  m_f = o.m_f;
  m_accScale = o.m_accScale;
  m_accScaleF = o.m_accScaleF;
  m_accFactor = o.m_accFactor;
  m_boundary = o.m_boundary;
  m_lean = o.m_lean;
  // The assignment above also copied the source's back pointer; without this line the tilted view
  // would go on reading the other projection.
  m_lean.m_proj = this;
}

void VxProjection::InitCamera(vxlong lon, vxlong lat) {
  m_camera.Init(m_camera.Scale(), lon, lat, kExtent, kExtent, m_camera.ResolutionX(),
                m_camera.ResolutionY());
}

void VxProjection::SetProjCamera(const unsigned* scale, const GEO_POINT* centre,
                                 const double* rotation, const double* pitch) {
  double cameraScale = m_camera.Scale();
  if (scale) cameraScale = *scale;
  if (rotation) {
    double r = *rotation;
    // Written as a negated range test so that NaN also ends up as 0. The limit keeps the loops
    // below to about 100 turns; -90 becomes 270, 725 becomes 5, and 360 itself stays 360.
    if (!(r >= -36000 && r <= 36000)) {
      r = 0;
    } else {
      while (r < 0) r += 360;
      while (r > 360) r -= 360;
    }
    m_rotation = r;
  }
  if (pitch) m_pitch = *pitch;
  // A rotation alone leaves the camera's centre, scale and resolution as they are; only the
  // derived transforms need rebuilding.
  if (scale || centre || pitch) {
    vxlong lon = centre ? GeoUnits(centre->lon) : m_camera.CentreLon();
    vxlong lat = centre ? GeoUnits(centre->lat) : m_camera.CentreLat();
    vxlong resX = m_camera.ResolutionX(), resY = m_camera.ResolutionY();
    // Starts from the stored base resolution, not the camera's current one, so repeated calls do
    // not compound the enlargement. With 5 pixels per mm, pitch 0 gives 5000 and pitch 60 gives
    // 7000.
    if (m_screenResolution > 0) {
      // A tilted picture is enlarged, by 40 % at a pitch of 60 degrees, so
      // that the pivot's surroundings keep a readable size.
      resX = resY = vxlong(TruncU32(m_screenResolution * 1000 * (1 + m_pitch / 60 * 0.4)));
    }
    m_camera.Init(cameraScale, lon, lat, kExtent, kExtent, resX, resY);
  }
  ApplyParams();
}

void VxProjection::GetProjCamera(unsigned* scale, GEO_POINT* centre, double* rotation,
                                 double* pitch) const {
  if (scale) *scale = TruncU32(m_camera.Scale());
  if (centre) {
    // For a centre at or above zero the 0.9 makes the value survive a round trip: unit 100 is
    // reported as 100.9 units, which GeoUnits truncates back to 100.
    centre->lat = (m_camera.CentreLat() + 0.9) * kDegreesPerUnit;
    centre->lon = (m_camera.CentreLon() + 0.9) * kDegreesPerUnit;
  }
  if (rotation) *rotation = m_rotation;
  if (pitch) *pitch = m_pitch;
}

// Sets the resolution without the pitch enlargement and without ApplyParams; both follow with the
// next SetProjCamera that passes a scale, centre or pitch.
void VxProjection::SetScreenResolutionMm(double pixelsPerMm) {
  m_screenResolution = pixelsPerMm;
  vxlong res = vxlong(TruncU32(pixelsPerMm * 1000));
  m_camera.Init(m_camera.Scale(), m_camera.CentreLon(), m_camera.CentreLat(), kExtent, kExtent,
                res, res);
}

void VxProjection::SetScreenGeo(const tagPOINT* p) {
  tagPOINT geo;
  // Must run before the pivot moves, since it converts with the old pivot and centre. Making the
  // result the new centre keeps the same ground point under p.
  ScreenToGeo(p, &geo);
  m_pivot = *p;
  InitCamera(geo.x, geo.y);
  ApplyParams();
}

// Returns the pivot in plane pixels, not a geo position; out may be null.
tagPOINT VxProjection::GetScreenGeo(tagPOINT* out) const {
  if (out) *out = m_pivot;
  return m_pivot;
}

void VxProjection::SetMapProjection(double lon, double lat, double stdLat, double scale,
                                    double unitsPerMetre) {
  m_mapLon = lon;
  m_mapLat = lat;
  m_mapStdLat = stdLat;
  m_mapScale = scale;
  m_mapUnitsPerMetre = unitsPerMetre;
  vxlong upm = Trunc32(unitsPerMetre);
  // The cell projection is centred on the standard latitude, not on lat, so the origin has its own
  // offset in it. m_u0 records that offset, and GeoToUnits subtracts from it to put the origin on
  // unit row 0.
  m_cell.Init(double(Trunc32(scale)), GeoUnits(lon),
              GeoUnits(stdLat), kExtent, kExtent, upm, upm);
  Geo::GeoPoint origin = {GeoUnits(lon), GeoUnits(lat)};
  Map::Point u0;
  MercatorWGS84::CMrcProjection::Geo2MapT(&m_cell, &origin, &u0, 1);
  m_u0 = {u0.x, u0.y};
  SetUnitsScaling(lon, lat, stdLat, scale, unitsPerMetre);
}

void VxProjection::SetUnitsScaling(double lon, double lat, double stdLat, double scale,
                                   double unitsPerMetre) {
  m_mapScale = scale;
  m_mapUnitsPerMetre = unitsPerMetre;
  Geo::GeoPoint origin = {GeoUnits(lon), GeoUnits(lat)};
  double mx, my;
  MercatorWGS84::CMrcProjection::Geo2MapT(&m_camera, &origin, &mx, &my, 1);
  m_camera.GetResizeCoeffs(stdLat * kRadPerDegree, scale, unitsPerMetre, &m_qx, &m_qy);
  const double x0 = m_pivot.x, y0 = m_pivot.y;
  m_qx28 = Fix28(m_qx);
  // The origin lies at plane (x0 + mx, y0 - my), and units are counted from there. With m_qx 4, x0
  // 400 and mx 100 the offset is -2000, so plane x 520 gives 80 units; the inverse below gives 80
  // / 4 + 500 = 520.
  m_offx28 = Fix28(-m_qx * mx - m_qx * x0);
  m_qy28 = Fix28(m_qy);
  m_offy28 = Fix28(m_qy * my - m_qy * y0);
  m_kx = 1 / m_qx;
  m_ky = 1 / m_qy;
  m_ox = x0 + mx;
  m_oy = y0 - my;
  m_kx28 = Fix28(m_kx);
  m_ox28 = Fix28(m_ox);
  m_ky28 = Fix28(m_ky);
  m_oy28 = Fix28(m_oy);
  InitFastUnitToScreen();
}

// Multiplies the unit-to-plane scaling and the rotation about the pivot into one matrix, so a
// vertex is rounded once. It must be rerun whenever the rotation, the pivot or m_kx to m_oy
// change.
void VxProjection::InitFastUnitToScreen() {
  const double t = m_rotation * kRadPerDegree, c = std::cos(t), s = std::sin(t);
  const double x0 = m_pivot.x, y0 = m_pivot.y;
  m_a = Fix28(c * m_kx);
  m_b = Fix28(s * m_ky);
  m_c = Fix28(x0 - c * x0 - s * y0 + c * m_ox + s * m_oy);
  m_d = Fix28(-s * m_kx);
  m_e = Fix28(c * m_ky);
  m_f = Fix28(y0 + s * x0 - c * y0 - s * m_ox + c * m_oy);
}

void VxProjection::ApplyParams() {
  const double t = m_rotation * kRadPerDegree;
  m_ci = Trunc64(std::cos(t) * 65536);
  m_si = Trunc64(std::sin(t) * 65536);
  // Formed in 64 bits: any 32-bit pivot is exact here.
  const int64_t x0 = m_pivot.x, y0 = m_pivot.y;
  // These offsets make the pivot the fixed point of the rotation. At 90 degrees m_ci is 0 and m_si
  // 65536; about pivot (400, 300) the point (410, 300) goes to (400, 290), and the m_inv offsets
  // bring it back.
  m_offX = 65536 * x0 - m_ci * x0 - m_si * y0;
  m_offY = m_si * x0 + 65536 * y0 - m_ci * y0;
  m_invX = m_si * y0 + 65536 * x0 - m_ci * x0;
  m_invY = 65536 * y0 - m_si * x0 - m_ci * y0;
  m_lean.ApplyParams();
  InitFastUnitToScreen();
  // The world strip one turn of longitude wide around the camera centre and
  // from 80 S to 80 N. Taken relative to the centre, so that a frame across
  // the 180-degree meridian is not cut at it.
  const vxlong lon0 = m_camera.CentreLon();
  // Unsigned addition wraps by design. The corners stop two units short of half a turn on either
  // side: for centre 0 they are -2147483646 and 2147483646. At exactly half a turn both would be
  // the same longitude.
  const tagPOINT sw = {vxlong(uint32_t(lon0) + 2147483650u), -954437176};
  const tagPOINT ne = {vxlong(uint32_t(lon0) + 2147483646u), 954437176};
  const DBL_POINT a = UnrotatedPlane(sw), b = UnrotatedPlane(ne);
  // Plane y grows downward, so the northern corner supplies the top edge. The strip is in the
  // unrotated plane, where ScreenToGeoRotate64 clips against it.
  m_boundary = cFrame(Trunc32(a.x), Trunc32(b.y), Trunc32(b.x), Trunc32(a.y));
  // Followers copy this projection whole, so they come last and take the
  // new boundary with them.
  unsigned n = 0;
  VxProjection** list = reinterpret_cast<VxProjection**>(m_synchr.getAll(&n));
  // A follower does not run its own ApplyParams here, so updates do not travel on to the
  // follower's followers.
  for (unsigned i = 0; i < n; ++i) list[i]->ApplyScreenProjection(this);
}

// Expects a as the north-west and b as the south-east corner. Each ratio is the size needed over
// the size shown now, and the larger one makes both directions fit: a ratio of 3 at scale 10000
// gives 30000. If both are negative the result is 0.
unsigned VxProjection::ComputeScaleByFrame(const GEO_POINT& a, const GEO_POINT& b,
                                           const cFrame& screen) const {
  const double wm = ScreenToMeters(double(int64_t(screen.x2) - screen.x1));
  const double hm = ScreenToMeters(double(int64_t(screen.y2) - screen.y1));
  const double cosPhi = std::cos((a.lat + b.lat) * kRadPerDegree * 0.5);
  double rx, ry;
  if (!m_equatorScale) {
    rx = (b.lon - a.lon) * kMetresPerDegree * cosPhi / wm;
    ry = (a.lat - b.lat) * kMetresPerDegree / hm;
  } else {
    // Here the scale holds at the equator, so widths need no cosine, while Mercator's stretching
    // of heights by 1 / cos(latitude) has to be allowed for.
    rx = (b.lon - a.lon) * kMetresPerDegree / wm;
    ry = (a.lat - b.lat) * kMetresPerDegree / (hm * cosPhi);
  }
  return TruncU32(std::max(rx, ry) * m_camera.Scale());
}

double VxProjection::MetersToScreen(double m) const {
  return m * (m_camera.ResolutionX() / m_camera.Scale());
}

// At scale 10000 and 5000 pixels per metre a pixel covers 2 m, so 50 pixels are 100 m.
double VxProjection::ScreenToMeters(double px) const {
  return px * (m_camera.Scale() / m_camera.ResolutionX());
}

double VxProjection::MetersToUnits(double m) const {
  // A scale of 0 means no map projection has been set; metres then pass through unchanged.
  return m_mapScale == 0 ? m : m / m_mapScale * m_mapUnitsPerMetre;
}

double VxProjection::UnitsToMeters(double u) const {
  return m_mapScale == 0 ? u : u * m_mapScale / m_mapUnitsPerMetre;
}

// Registers a bare pointer without taking ownership: p must be removed before it is destroyed, or
// the next ApplyParams calls through it. p is first updated by that ApplyParams, not here.
VxProjection** VxProjection::AddSynchrProj(VxProjection* p) {
  return reinterpret_cast<VxProjection**>(m_synchr.addOne(nullptr, &p));
}

int VxProjection::RemoveSynchrProj(VxProjection* p) {
  unsigned n = 0;
  VxProjection** list = reinterpret_cast<VxProjection**>(m_synchr.getAll(&n));
  for (unsigned i = 0; i < n; ++i) {
    if (list[i] == p) {
      // Returns straight after the removal, as list and n were read before it.
      m_synchr.remove(i, 1);
      return 1;
    }
  }
  return 0;
}

void VxProjection::ApplyScreenProjection(VxProjection* src) {
  if (src == this) return;
  // Saved first because CopyFrom overwrites them. A follower takes over the source's camera but
  // keeps its own cell projection, whose factors are then derived anew for that camera.
  const double lon = m_mapLon, lat = m_mapLat, stdLat = m_mapStdLat;
  const double scale = m_mapScale, upm = m_mapUnitsPerMetre;
  CopyFrom(*src);
  SetMapProjection(lon, lat, stdLat, scale, upm);
}
