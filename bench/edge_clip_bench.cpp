// Every line and area of the Monaco map cut into 64 random view frames: the
// cell clipper and object assembler (from cell units: conversion, cut,
// composition) against GEOS's rectangle clip (GEOSClipByRect) of the same
// geometries, built in screen eighths before timing. Both sides are handed
// the same objects for each frame, those whose screen box meets it (the
// frame enumeration filters objects by their frames before clipping), picked
// before timing. The best of three runs each; prints how many times faster
// we are (peer / ours). Map data (c) OpenStreetMap contributors, ODbL 1.0.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "bench_ratio.h"
#include "mapdata/clipping/cell_clipper.h"
#include "mapdata/clipping/map_objects.h"
#include "mapdata/clipping/obj_assembler.h"

namespace {

const char* const kPair = "Monaco lines and areas into 64 view frames, cut and assembled vs GEOSClipByRect";
const int kFrames = 64;

// Swallows the messages of GEOS; a failed call still shows by its null result.
void Quiet(const char*, void*) {}

// The box is in eighths of a pixel and the frame in pixels, so a frame from 100 to 900 is compared
// as 800 to 7200. Touching edges count as meeting.
bool Meets(const cFrame& box, const cFrame& f) {
  return box.x1 <= 8 * f.x2 && box.x2 >= 8 * f.x1 && box.y1 <= 8 * f.y2 && box.y2 >= 8 * f.y1;
}

// Starts inside out, so the first point sets all four sides. An object without points stays that
// way and meets no frame.
cFrame BoxOf(const cliptest::MapObject& o) {
  cFrame b(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
  for (const auto& path : o.paths)
    for (const cliptest::MapEdge& e : path)
      for (const tagPOINT& p : e.screen) {
        b.x1 = std::min(b.x1, p.x), b.y1 = std::min(b.y1, p.y);
        b.x2 = std::max(b.x2, p.x), b.y2 = std::max(b.y2, p.y);
      }
  return b;
}

// The input of both benchmarks, prepared before timing. If the map can't be read the constructor
// returns early: frames stays empty, geos stays null, and both loops have nothing to do.
struct Scene {
  std::vector<cliptest::MapCell> cells;
  // Per frame, the objects whose box meets it: (cell, object), by cell.
  std::vector<std::vector<std::pair<uint32_t, uint32_t>>> candidates;
  std::vector<std::vector<int>> geomOf;  // per cell and object, -1: no geometry
  VxProjection proj{false};
  std::vector<cFrame> frames;  // pixels
  GEOSContextHandle_t geos = nullptr;
  std::vector<GEOSGeometry*> geoms;

  Scene() {
    cFrame geo;
    const std::string path = VX_MONACO_MAP;
    if (!cliptest::ReadMapObjects(std::u16string(path.begin(), path.end()), &cells, &geo)) {
      std::fprintf(stderr, "cannot read %s\n", path.c_str());
      return;
    }
    cliptest::MapCamera(proj, geo, 3000);
    // Needs the camera set above. It fills the screen points that the boxes and geometries are
    // made from, and returns their bounds in eighths.
    const cFrame box = cliptest::ConvertToScreen(proj, &cells);
    std::mt19937 rng(48);
    const int32_t w = 800, h = 480;
    // Ranges for a frame's top left corner, shifted by half a frame so that its centre falls
    // within the map's bounds.
    std::uniform_int_distribution<int32_t> ux(box.x1 / 8 - w / 2, box.x2 / 8 - w / 2),
        uy(box.y1 / 8 - h / 2, box.y2 / 8 - h / 2);
    for (int i = 0; i < kFrames; ++i) {
      const int32_t x = ux(rng), y = uy(rng);
      frames.emplace_back(x, y, x + w, y + h);
    }
    geos = GEOS_init_r();
    GEOSContext_setErrorMessageHandler_r(geos, Quiet, nullptr);
    GEOSContext_setNoticeMessageHandler_r(geos, Quiet, nullptr);
    candidates.resize(frames.size());
    for (uint32_t ci = 0; ci < cells.size(); ++ci) {
      geomOf.emplace_back();
      for (uint32_t k = 0; k < cells[ci].objects.size(); ++k) {
        const cliptest::MapObject& o = cells[ci].objects[k];
        GEOSGeometry* g = o.area ? Area(o) : Line(o);
        // The index the geometry is about to get in geoms. Objects without one still take a slot,
        // so geomOf lines up with the cell's objects.
        geomOf.back().push_back(g ? int(geoms.size()) : -1);
        if (g) geoms.push_back(g);
        const cFrame box = BoxOf(o);
        // As cells are the outer loop, each frame's candidates come out grouped by cell. The
        // clipper benchmark relies on this to set up each cell once per frame.
        for (size_t f = 0; f < frames.size(); ++f)
          if (Meets(box, frames[f])) candidates[f].emplace_back(ci, k);
      }
    }
  }
  ~Scene() {
    // Geometries need the context to be freed, so it is finished after them.
    for (GEOSGeometry* g : geoms) GEOSGeom_destroy_r(geos, g);
    if (geos) GEOS_finish_r(geos);
  }

  // The caller passes the sequence on to a geometry, which then owns it.
  GEOSCoordSequence* Sequence(const std::vector<tagPOINT>& pts) {
    GEOSCoordSequence* s = GEOSCoordSeq_create_r(geos, unsigned(pts.size()), 2);
    for (unsigned i = 0; i < pts.size(); ++i) GEOSCoordSeq_setXY_r(geos, s, i, pts[i].x, pts[i].y);
    return s;
  }
  // Each edge of two or more points becomes a line string of its own. The collection takes over
  // the parts; the vector only carries their pointers.
  GEOSGeometry* Line(const cliptest::MapObject& o) {
    std::vector<GEOSGeometry*> parts;
    for (const auto& path : o.paths)
      for (const cliptest::MapEdge& e : path)
        if (e.screen.size() >= 2) parts.push_back(GEOSGeom_createLineString_r(geos, Sequence(e.screen)));
    if (parts.empty()) return nullptr;
    return GEOSGeom_createCollection_r(geos, GEOS_MULTILINESTRING, parts.data(), unsigned(parts.size()));
  }
  // Outer paths start polygons, inner ones are holes of the one before.
  GEOSGeometry* Area(const cliptest::MapObject& o) {
    std::vector<GEOSGeometry*> polygons;
    GEOSGeometry* shell = nullptr;
    std::vector<GEOSGeometry*> holes;
    // Ends the current polygon, which takes over its shell and holes. Clearing both afterwards
    // keeps them from being used twice.
    const auto flush = [&] {
      if (shell) polygons.push_back(GEOSGeom_createPolygon_r(geos, shell, holes.data(), unsigned(holes.size())));
      shell = nullptr;
      holes.clear();
    };
    for (const auto& path : o.paths) {
      std::vector<tagPOINT> ring;
      // Reversed edges are walked backwards so that the ends join: A to B, then a reversed edge
      // stored as C to B, gives A, B, B, C. The doubled joint does no harm in a GEOS ring.
      for (const cliptest::MapEdge& e : path) {
        if (e.flags & VX_EDGE_REVERSED)
          ring.insert(ring.end(), e.screen.rbegin(), e.screen.rend());
        else
          ring.insert(ring.end(), e.screen.begin(), e.screen.end());
      }
      if (ring.empty()) continue;
      // A linear ring must end on its first point.
      if (ring.front().x != ring.back().x || ring.front().y != ring.back().y) ring.push_back(ring.front());
      // The closing point counts, so a triangle has four.
      if (ring.size() < 4) continue;
      const bool inner = !path.empty() && (path[0].flags & VX_EDGE_INNER);
      GEOSGeometry* r = GEOSGeom_createLinearRing_r(geos, Sequence(ring));
      // An inner path with no shell before it starts a polygon itself.
      if (inner && shell) {
        holes.push_back(r);
      } else {
        // The polygon before must be stored first, or its shell pointer would be overwritten.
        flush();
        shell = r;
      }
    }
    flush();
    if (polygons.empty()) return nullptr;
    return GEOSGeom_createCollection_r(geos, GEOS_MULTIPOLYGON, polygons.data(), unsigned(polygons.size()));
  }
};

Scene& scene() {
  static Scene s;
  return s;
}

void BM_CellClipperViewFrames(benchmark::State& state) {
  Scene& s = scene();
  CCellClipper clipper;
  cMemStruct out(1, 4096);
  size_t records = 0;
  for (auto _ : state) {
    vxbench::TimeRun(kPair, true, [&] {
      for (size_t fi = 0; fi < s.frames.size(); ++fi) {
        const cFrame& f = s.frames[fi];
        // Matches no cell, so a frame's first candidate sets the clipper up. It is reset per frame
        // because the setup depends on the frame too: candidates in cells 2, 2, 3 cause two
        // setups.
        uint32_t cell = UINT32_MAX;
        for (const auto& [ci, k] : s.candidates[fi]) {
          const cliptest::MapCell& c = s.cells[ci];
          if (ci != cell) {
            cell = ci;
            // The projection is shared by all cells, so it must be switched to this one before
            // InitByCell uses it.
            cliptest::SetCellProjection(s.proj, c.info);
            clipper.InitByCell(&s.proj, &f, &f, c.info.edges, c.info.minHeight, c.info.maxHeight);
            clipper.InitByFrame();
            clipper.SetFilteringGap(0);
          }
          const cliptest::MapObject& o = c.objects[k];
          clipper.InitByObject();
          for (const auto& path : o.paths)
            for (const cliptest::MapEdge& e : path)
              clipper.ClipEdge(e.index, uint16_t(e.flags), &e.frame, uint32_t(e.units.size()), e.units.data());
          // Empties the output, so records don't pile up over the objects.
          out.truncate(0);
          VxObjAssembler as(&out);
          uint32_t pos = 0;
          // The comparison adds 0 or 1, so this counts objects that left a record, not their
          // bytes. The total runs over all iterations, as on the GEOS side.
          records += (o.area ? as.ComposeArea(&clipper, 0, &pos) : as.ComposeLine(&clipper, 0, &pos)) > 0;
        }
      }
    });
  }
  state.counters["records"] = double(records);
}

void BM_GeosClipByRectViewFrames(benchmark::State& state) {
  Scene& s = scene();
  size_t records = 0;
  for (auto _ : state) {
    vxbench::TimeRun(kPair, false, [&] {
      for (size_t fi = 0; fi < s.frames.size(); ++fi) {
        const cFrame& f = s.frames[fi];
        for (const auto& [ci, k] : s.candidates[fi]) {
          const int g = s.geomOf[ci][k];
          if (g < 0) continue;
          // Scaled to eighths like the geometries. The result is a new geometry, freed within the
          // timed run.
          GEOSGeometry* r = GEOSClipByRect_r(s.geos, s.geoms[size_t(g)], 8.0 * f.x1, 8.0 * f.y1, 8.0 * f.x2, 8.0 * f.y2);
          if (!r) continue;
          // A box can meet the frame while the shape misses it, as a diagonal line passing a
          // corner does; the cut is then empty.
          records += !GEOSisEmpty_r(s.geos, r);
          GEOSGeom_destroy_r(s.geos, r);
        }
      }
    });
  }
  state.counters["records"] = double(records);
}

// Three iterations are the three runs, each timed by its own TimeRun call.
BENCHMARK(BM_CellClipperViewFrames)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeosClipByRectViewFrames)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
