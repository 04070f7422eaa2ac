/*
 * Turns map data into a scene that fits a given tilted view, then adds it and draws it.
 * LayOutMonaco centres the map on its densest square of houses, keeps what the camera can show and
 * derives raised bridges from lines near the pivot. AddMonaco must follow with the same view, as
 * the points are already in its plane pixels, and DrawSceneStages comes last.
 */
#include "mapview/layers/scene/monaco_scene.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "mapview/draw/monaco_lines.h"

namespace vxtest {

namespace {

// Every point must project and lie within 50 pixels of the screen, so a shape that is partly far
// outside is dropped whole. An empty list counts as visible.
bool Visible(const TiltedSceneView& v, const std::vector<tagPOINT>& plane) {
  for (const tagPOINT& p : plane) {
    tagPOINT s;
    if (!v.lean()->PlaneToScreen(&p, &s) || s.x < -50 || s.x > v.width + 50 || s.y < -50 || s.y > v.height + 50)
      return false;
  }
  return true;
}

double Length(const std::vector<tagPOINT>& l) {
  double s = 0;
  for (size_t i = 1; i < l.size(); ++i) s += std::hypot(double(l[i].x - l[i - 1].x), double(l[i].y - l[i - 1].y));
  return s;
}

// The first point of a house in the fullest square of 150 m.
tagPOINT DensestPoint(const std::vector<MapHouse>& houses) {
  std::map<std::pair<int64_t, int64_t>, std::pair<size_t, tagPOINT>> cells;
  size_t best = 0;
  tagPOINT centre{0, 0};
  for (const MapHouse& h : houses) {
    const double side = 150 * h.unitsPerMetre;
    // Rounding down keeps the squares equal on both sides of zero: -0.5 falls in square -1, where
    // truncation would merge it with square 0.
    auto& cell = cells[{int64_t(std::floor(h.ring[0].x / side)), int64_t(std::floor(h.ring[0].y / side))}];
    if (++cell.first == 1) cell.second = h.ring[0];
    // The strict comparison leaves a tie with the square that reached the count first.
    if (cell.first > best) best = cell.first, centre = cell.second;
  }
  return centre;
}

}  // namespace

MonacoScene LayOutMonaco(const std::string& map, const TiltedSceneView& v) {
  MonacoScene m;
  const std::vector<MapHouse> houses = MapHouses(map);
  if (houses.empty()) return m;
  const tagPOINT centre = DensestPoint(houses), pivot = {v.width / 2, v.height * 2 / 3};
  // Map units to plane pixels at the projection's scale, north up.
  const double k = v.projection.MetersToScreen(1.0) / houses[0].unitsPerMetre;
  auto plane = [&](const std::vector<tagPOINT>& units) {
    std::vector<tagPOINT> out;
    for (const tagPOINT& u : units)
      out.push_back({vxlong(pivot.x + (u.x - centre.x) * k), vxlong(pivot.y - (u.y - centre.y) * k)});
    return out;
  };
  for (const MapHouse& h : houses) {
    std::vector<tagPOINT> ring = plane(h.ring);
    if (Visible(v, ring)) m.houses.push_back({ring, unsigned(h.metres > 0 ? h.metres : 10)});
  }
  for (const MapLine& l : MapLines(map)) {
    std::vector<tagPOINT> line = plane(l.units);
    if (!Visible(v, line)) continue;
    // Four points are the least that give a bridge inner points to raise, as both ends stay on the
    // ground.
    bool near = line.size() >= 4;
    for (const tagPOINT& p : line) near = near && std::hypot(p.x - pivot.x, double(p.y - pivot.y)) < 220;
    // The bridge takes a copy, so this has to come before the line is moved into the ground list.
    if (near) m.bridges.push_back(line);
    m.ground.push_back(std::move(line));
  }
  std::sort(m.bridges.begin(), m.bridges.end(), [](const auto& a, const auto& b) { return Length(a) > Length(b); });
  m.bridges.resize(std::min<size_t>(m.bridges.size(), 2));
  for (const auto& b : m.bridges) {
    const int n = int(b.size());
    std::vector<int> h;
    // Heights climb by point index, not by distance: 5 points give 0, 60, 120, 60, 0 and 4 points
    // give 0, 60, 60, 0.
    for (int i = 0; i < n; ++i) h.push_back(120 * std::min(i, n - 1 - i) / std::max(1, n / 2));
    m.bridgeHeights.push_back(h);
  }
  const tagPOINT c = {v.width / 2, v.height / 2};
  m.arrow = {{c.x - 30, c.y + 6}, {c.x + 10, c.y + 6}, {c.x + 10, c.y + 18}, {c.x + 34, c.y},
             {c.x + 10, c.y - 18}, {c.x + 10, c.y - 6}, {c.x - 30, c.y - 6}};
  return m;
}

void AddMonaco(TiltedSceneView& v, const MonacoScene& m, bool night) {
  for (const MonacoScene::House& h : m.houses) v.AddHouse(h.ring, night ? 0x505868 : 0x8090C0, h.metres);
  for (size_t i = 0; i < m.bridges.size(); ++i) {
    const auto& b = m.bridges[i];
    const int* heights = m.bridgeHeights[i].data();
    // Each bridge is two bands at the same heights, so priority decides: the narrower one, with
    // priority 1, covers the middle of the wider one.
    v.scene.AddRoad(&v.projection, b.data(), unsigned(b.size()), heights, 10, night ? 0x303030 : 0x404040, 0, 0, 5,
                    true, VX_3D_OBJ_ROAD);
    v.scene.AddRoad(&v.projection, b.data(), unsigned(b.size()), heights, 10, night ? 0x60A0C0 : 0x30C0FF, 0, 1, 3,
                    false, VX_3D_OBJ_ROAD);
  }
  const std::vector<int> lift(m.arrow.size(), 60);
  v.scene.AddCustomObject(&v.projection, m.arrow.data(), unsigned(m.arrow.size()), lift.data(), 10, 0x0000E0, 0, 5,
                          nullptr, false);
}

void DrawSceneStages(TiltedSceneView& v) {
  v.scene.SetSortByZOrder(true);
  v.scene.SetDrawFlags(VX_3D_OBJ_WALL | VX_3D_OBJ_ROOF);
  v.scene.DrawStage1(v.device.get(), &v.settings, &v.projection, nullptr);
  // Walls and roofs are gone from the scene after this, so they must be added again before another
  // frame.
  v.scene.EraseObjects(VX_3D_OBJ_WALL | VX_3D_OBJ_ROOF);
  v.scene.DrawBeforeTexts(v.device.get(), &v.settings, &v.projection, nullptr);
  v.scene.SetSortByZOrder(false);
  v.scene.SetDrawFlags(VX_3D_OBJ_ROAD | VX_3D_OBJ_ROUTE | VX_3D_OBJ_CUSTOM);
  v.scene.DrawStage2(v.device.get(), &v.settings, &v.projection, nullptr);
}

}  // namespace vxtest
