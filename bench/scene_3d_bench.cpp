// The 3-D scene's tilted Monaco frame in the solid mode (the houses and
// raised roads added, sorted and drawn by both stages) against cairo only
// filling the same screen polygons in the same order into an RGB16_565
// image surface (no anti-aliasing, even-odd, solid colours). The frame:
// 640 x 480, 55 degrees of tilt over 1:2,000 of Monaco, about 1,300 houses.
// Data (c) OpenStreetMap contributors, ODbL 1.0.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <vector>

#include "bench_ratio.h"
#include "mapview/layers/scene/monaco_scene.h"

namespace {

constexpr int kW = 640, kH = 480;

struct Polygon {
  std::vector<std::vector<tagPOINT>> rings;
  uint32_t colour;
};

vxtest::TiltedSceneView& View() {
  static vxtest::TiltedSceneView* v = [] {
    auto* made = new vxtest::TiltedSceneView(55, 25, 2000, 0x00D8E4E8, kW, kH);
    made->scene.SetDrawSolid();
    return made;
  }();
  return *v;
}

const vxtest::MonacoScene& Monaco() {
  static const vxtest::MonacoScene m = vxtest::LayOutMonaco(VX_MONACO_MAP, View());
  return m;
}

void Frame(vxtest::TiltedSceneView& v) {
  v.scene.StartDraw(v.device.get(), &v.settings, &v.projection, nullptr);
  vxtest::AddMonaco(v, Monaco(), false);
  vxtest::DrawSceneStages(v);
}

// What the stages filled, in their order: each house's walls, its roofs as
// one polygon, then the remaining planes.
const std::vector<Polygon>& Drawn() {
  static const std::vector<Polygon> drawn = [] {
    std::vector<Polygon> out;
    vxtest::TiltedSceneView& v = View();
    v.scene.StartDraw(v.device.get(), &v.settings, &v.projection, nullptr);
    vxtest::AddMonaco(v, Monaco(), false);
    v.scene.SetDrawFlags(VX_3D_OBJ_WALL | VX_3D_OBJ_ROOF);
    v.scene.DrawStage1(v.device.get(), &v.settings, &v.projection, nullptr);
    const auto& faces = v.scene.HousePlanes();
    auto ring = [&](const cHousePlane& f) {
      return std::vector<tagPOINT>(v.scene.Vertices() + f.vertexIndex, v.scene.Vertices() + f.vertexIndex + f.count);
    };
    for (const c3DObject& o : v.scene.Objects()) {
      for (int i = 0; i < o.wallCount; ++i)
        out.push_back({{ring(faces[size_t(o.firstWall + i)])}, faces[size_t(o.firstWall + i)].colour});
      Polygon roofs{{}, faces[size_t(o.firstRoof)].colour};
      for (int i = 0; i < o.roofCount; ++i) roofs.rings.push_back(ring(faces[size_t(o.firstRoof + i)]));
      out.push_back(roofs);
    }
    v.scene.EraseObjects(VX_3D_OBJ_WALL | VX_3D_OBJ_ROOF);
    v.scene.SetDrawFlags(VX_3D_OBJ_ROAD | VX_3D_OBJ_ROUTE | VX_3D_OBJ_CUSTOM);
    v.scene.DrawStage2(v.device.get(), &v.settings, &v.projection, nullptr);
    for (const c3DPlane& p : v.scene.Planes()) {
      const tagPOINT* pts = v.scene.PlanePoints(p);
      out.push_back({{std::vector<tagPOINT>(pts, pts + p.count)}, p.colour});
    }
    v.scene.Clear();
    return out;
  }();
  return drawn;
}

size_t Points(const std::vector<Polygon>& drawn) {
  size_t n = 0;
  for (const Polygon& p : drawn)
    for (const auto& r : p.rings) n += r.size();
  return n;
}

// The map's layout and the first frame stay out of the timed runs: timed,
// the layout's load swamped the median of a short run.
void BM_Scene_MonacoFrame(benchmark::State& state) {
  vxtest::TiltedSceneView& v = View();
  const std::vector<Polygon>& drawn = Drawn();
  Frame(v);
  for (auto _ : state) {
    vxbench::TimeRun("tilted Monaco scene", true, [&] { Frame(v); });
    benchmark::DoNotOptimize(v.Pixel(0, 0));
  }
  state.counters["houses"] = double(v.scene.Objects().size());
  state.counters["polygons"] = double(drawn.size());
  state.counters["points"] = double(Points(drawn));
  v.scene.Clear();
}

void BM_Cairo_FillsOnly(benchmark::State& state) {
  const std::vector<Polygon>& drawn = Drawn();
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB16_565, kW, kH);
  cairo_t* cr = cairo_create(s);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  for (auto _ : state) {
    vxbench::TimeRun("tilted Monaco scene", false, [&] {
      for (const Polygon& p : drawn) {
        for (const auto& r : p.rings) {
          cairo_move_to(cr, r[0].x, r[0].y);
          for (size_t i = 1; i < r.size(); ++i) cairo_line_to(cr, r[i].x, r[i].y);
          cairo_close_path(cr);
        }
        cairo_set_source_rgb(cr, (p.colour & 0xFF) / 255.0, (p.colour >> 8 & 0xFF) / 255.0,
                             (p.colour >> 16 & 0xFF) / 255.0);
        cairo_fill(cr);
      }
      cairo_surface_flush(s);
    });
  }
  state.counters["polygons"] = double(drawn.size());
  state.counters["points"] = double(Points(drawn));
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

}  // namespace

BENCHMARK(BM_Scene_MonacoFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cairo_FillsOnly)->Unit(benchmark::kMillisecond);
