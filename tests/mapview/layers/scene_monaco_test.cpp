// A tilted view of Monaco through the 3-D scene, as the map view's frame
// runs it: the buildings of the map (10 m where untagged) in the solid,
// transparent and textured modes, two raised roads with their shadows, a
// custom object over the street, by day and by night, left as PNG for
// review (Data (c) OpenStreetMap contributors, ODbL 1.0).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "device/scene3d/draw_shadows.h"
#include "graphics/frame_picture.h"
#include "mapview/draw/monaco_lines.h"
#include "mapview/layers/scene_fixture.h"

namespace {

using vxtest::TiltedSceneView;

// Renders a frame of real map data for each house mode by day and by night and checks what was
// drawn by counts, not by single pixels. MonacoData loads the map once and picks a densely built
// spot; UnitsToPlane carries map units from there to the projection's plane. DrawMonaco paints
// ground lines straight onto the device, then sky and fog, then adds houses, raised roads and an
// arrow to the scene and runs its stages in order. The counts return in Frame, while the picture
// is saved with an attribution file beside it.
constexpr int kW = 640, kH = 480;
constexpr double kDefaultMetres = 10;

struct MonacoData {
  std::vector<vxtest::MapHouse> houses;
  std::vector<vxtest::MapLine> lines;
  tagPOINT centre{0, 0};
  static const MonacoData& Get() {
    // Built on the first call and shared by all six frames, so the map is read once.
    static const MonacoData data = [] {
      MonacoData d;
      d.houses = vxtest::MapHouses(VX_MONACO_MAP);
      d.lines = vxtest::MapLines(VX_MONACO_MAP);
      // Where the buildings stand densest: the fullest square of 150 m.
      std::map<std::pair<int64_t, int64_t>, std::pair<size_t, tagPOINT>> cells;
      size_t best = 0;
      for (const auto& h : d.houses) {
        const double side = 150 * h.unitsPerMetre;
        // A house counts in the square of its first ring point. Floor keeps squares on both sides
        // of zero apart, where a plain cast would merge -0.5 and 0.5 into square 0.
        auto& cell = cells[{int64_t(std::floor(h.ring[0].x / side)), int64_t(std::floor(h.ring[0].y / side))}];
        if (++cell.first == 1) cell.second = h.ring[0];
        // The centre is the first house point met in the fullest square, not the square's middle.
        // On a tie the square that reached the count first is kept.
        if (cell.first > best) best = cell.first, d.centre = cell.second;
      }
      return d;
    }();
    return data;
  }
};

struct Frame {
  int houses = 0, raised = 0;
  int shadowPixels = 0;
};

// Map units to the screen plane: metres at the projection's scale around
// the pivot, north up.
struct UnitsToPlane {
  tagPOINT centre, pivot;
  double k;
  // y is subtracted because map units grow northwards and plane rows grow downwards. With k = 0.5
  // and the pivot at row 320, a point 10 units north of the centre lands on row 315.
  tagPOINT operator()(const tagPOINT& u) const {
    return {vxlong(pivot.x + (u.x - centre.x) * k), vxlong(pivot.y - (u.y - centre.y) * k)};
  }
};

bool Visible(const TiltedSceneView& v, const std::vector<tagPOINT>& plane) {
  for (const tagPOINT& p : plane) {
    tagPOINT s;
    // One point that fails to project or lies over 50 pixels outside the view rejects the whole
    // shape, so shapes are dropped, not cut. s is read after a successful projection.
    if (!v.lean()->PlaneToScreen(&p, &s) || s.x < -50 || s.x > kW + 50 || s.y < -50 || s.y > kH + 50) return false;
  }
  return true;
}

Frame DrawMonaco(int mode, bool night, const std::string& name) {
  const MonacoData& data = MonacoData::Get();
  TiltedSceneView v(55, 25, 2000, night ? 0x00302828 : 0x00D8E4E8, kW, kH);
  v.settings.paletteType = night ? VX_PALETTE_NIGHT : VX_PALETTE_DAY;
  v.settings.fogColour = night ? 0x404040 : 0xFDE6B0;
  // Plane pixels per map unit, with the first house's scale used for all shapes. The house list
  // must not be empty, which the test asserts before the first call.
  const double k = v.projection.MetersToScreen(1.0) / data.houses[0].unitsPerMetre;
  // The pivot repeats the fixture's own, a half across and two thirds down, or (320, 320) here;
  // the two must stay equal for the chosen centre to land on it.
  const UnitsToPlane toPlane{data.centre, {kW / 2, kH * 2 / 3}, k};
  // The mode is chosen before any house is added, since it affects what AddHouse puts into the
  // scene.
  switch (mode) {
    case 0: v.scene.SetDrawSolid(); break;
    case 1: v.scene.SetDrawTransparent(); break;
    default: v.scene.SetDrawTexture(); break;
  }
  Frame frame;
  // The ground: every line flat, in grey.
  for (const vxtest::MapLine& l : data.lines) {
    std::vector<tagPOINT> plane, screen;
    for (const tagPOINT& u : l.units) plane.push_back(toPlane(u));
    if (!Visible(v, plane)) continue;
    for (const tagPOINT& p : plane) screen.push_back(v.Screen(p));
    VX_LINE_DRAW_PARAMS line;
    line.count = int32_t(screen.size());
    line.points = screen.data();
    line.colour = night ? 0x606060 : 0xB0B0B0;
    line.width = 2;
    v.device->DrawSimpleLine(&line);
  }
  // The fixture already started the scene, but the palette and fog colour have changed since. The
  // ground is on the device by now, so sky, fog and buildings go over it.
  v.scene.StartDraw(v.device.get(), &v.settings, &v.projection, nullptr);
  v.scene.DrawSky(v.device.get(), &v.settings, &v.projection);
  v.scene.DrawFog(v.device.get(), &v.settings, &v.projection);
  for (const vxtest::MapHouse& h : data.houses) {
    std::vector<tagPOINT> plane;
    for (const tagPOINT& u : h.ring) plane.push_back(toPlane(u));
    if (!Visible(v, plane)) continue;
    // The cast drops any fraction, so a height of 12.8 would become 12.
    const unsigned metres = unsigned(h.metres > 0 ? h.metres : kDefaultMetres);
    v.AddHouse(plane, night ? 0x505868 : 0x8090C0, metres);
    ++frame.houses;
  }
  // The two longest visible lines become bridges rising to 12 m.
  std::vector<std::vector<tagPOINT>> bridges;
  for (const vxtest::MapLine& l : data.lines) {
    std::vector<tagPOINT> plane;
    for (const tagPOINT& u : l.units) plane.push_back(toPlane(u));
    // A candidate needs at least four points, all within 220 plane pixels of the pivot; the
    // distance is taken before tilting, not on the screen.
    bool near = plane.size() >= 4;
    for (const tagPOINT& p : plane) near = near && std::hypot(p.x - kW / 2.0, p.y - kH * 2 / 3.0) < 220;
    if (near) bridges.push_back(plane);
  }
  auto length = [](const std::vector<tagPOINT>& l) {
    double s = 0;
    for (size_t i = 1; i < l.size(); ++i) s += std::hypot(double(l[i].x - l[i - 1].x), double(l[i].y - l[i - 1].y));
    return s;
  };
  std::sort(bridges.begin(), bridges.end(), [&](const auto& a, const auto& b) { return length(a) > length(b); });
  // The minimum keeps resize from padding the list with empty lines when fewer than two qualify.
  bridges.resize(std::min<size_t>(bridges.size(), 2));
  for (const auto& b : bridges) {
    std::vector<int> heights;
    const int n = int(b.size());
    // Heights rise from 0 at both ends towards the middle. Five points give 0, 60, 120, 60, 0;
    // four give 0, 60, 60, 0, short of the full 120. Multiplying before dividing matters, as 1 / 2
    // alone would be 0 in integers.
    for (int i = 0; i < n; ++i) heights.push_back(120 * std::min(i, n - 1 - i) / std::max(1, n / 2));
    // Each bridge is added as two roads of different colour over the same points and heights, yet
    // counts once in raised.
    v.scene.AddRoad(&v.projection, b.data(), unsigned(n), heights.data(), 10, night ? 0x303030 : 0x404040, 0, 0, 5,
                    true, VX_3D_OBJ_ROAD);
    v.scene.AddRoad(&v.projection, b.data(), unsigned(n), heights.data(), 10, night ? 0x60A0C0 : 0x30C0FF, 0, 1, 3,
                    false, VX_3D_OBJ_ROAD);
    ++frame.raised;
  }
  // An arrow standing 6 m over the middle of the view.
  const tagPOINT c = {kW / 2, kH / 2};
  const tagPOINT arrow[] = {{c.x - 30, c.y + 6}, {c.x + 10, c.y + 6}, {c.x + 10, c.y + 18}, {c.x + 34, c.y},
                            {c.x + 10, c.y - 18}, {c.x + 10, c.y - 6}, {c.x - 30, c.y - 6}};
  // One height for each of the arrow's seven points; the two lists must stay the same length.
  const int lift[] = {60, 60, 60, 60, 60, 60, 60};
  v.scene.AddCustomObject(&v.projection, arrow, 7, lift, 10, 0x0000E0, 0, 5, nullptr, false);
  // The frame's order: houses by stage 1, then the other planes by stage 2.
  v.scene.SetSortByZOrder(true);
  v.scene.SetDrawFlags(VX_3D_OBJ_WALL | VX_3D_OBJ_ROOF);
  v.scene.DrawStage1(v.device.get(), &v.settings, &v.projection, nullptr);
  // Walls and roofs are already on the device, so they leave the scene before the later steps, and
  // the sort they used is switched off for the roads and the arrow.
  v.scene.EraseObjects(VX_3D_OBJ_WALL | VX_3D_OBJ_ROOF);
  v.scene.DrawBeforeTexts(v.device.get(), &v.settings, &v.projection, nullptr);
  v.scene.SetSortByZOrder(false);
  v.scene.SetDrawFlags(VX_3D_OBJ_ROAD | VX_3D_OBJ_ROUTE | VX_3D_OBJ_CUSTOM);
  v.scene.DrawStage2(v.device.get(), &v.settings, &v.projection, nullptr);
  v.scene.Clear();
  // Read after Clear, so the count depends on the shadow mask outlasting the scene's objects.
  const VxBitBuffer& shadows = v.scene.ShadowDrawer()->Mask();
  for (uint8_t byte : shadows.m_bytes) frame.shadowPixels += __builtin_popcount(byte);
  const std::string path = vxtest::PicturePath(name);
  vxtest::SaveFrame(v.device->GetViewport(), path);
  // Replaces the path's last four characters, the picture's extension, with .txt.
  std::ofstream(path.substr(0, path.size() - 4) + ".txt") << "Data (c) OpenStreetMap contributors, ODbL 1.0\n";
  return frame;
}

TEST(SceneMonaco, TiltedViewInEveryHouseModeByDayAndNight) {
  ASSERT_GT(MonacoData::Get().houses.size(), 500u);
  const char* modes[] = {"solid", "transparent", "textured"};
  for (int mode = 0; mode < 3; ++mode)
    for (bool night : {false, true}) {
      const Frame f = DrawMonaco(mode, night, std::string("scene_monaco_") + modes[mode] + (night ? "_night" : "_day"));
      EXPECT_GT(f.houses, 100) << modes[mode];
      // The bridge list is cut to two, so this fails when fewer than two lines qualify.
      EXPECT_EQ(f.raised, 2);
      EXPECT_GT(f.shadowPixels, 100);
    }
}

}  // namespace
