// The Monaco street frame of the map writer's drawing form as cairo draws
// it, the peer of the map layer's and the map view's frame benchmarks: the
// frame's area rings and roads recorded once by a walk of the frame, then
// the areas filled (even-odd) and the roads stroked twice, border then fill.
#pragma once

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "device/record/draw_params.h"
#include "mapdata/cells/data_cell.h"
#include "mapview/layers/base_map/map_texts.h"
#include "mapview/layers/map_frame_fixture.h"

namespace vxbench {

using vxtest::FrameSetting;
using vxtest::MapWorld;

struct Shape {
  std::vector<std::vector<tagPOINT>> parts;
  uint32_t fill, border;  // 0x00BBGGRR; border 0xFFFFFFFF: an area
  double width;
};

inline MapWorld& World() {
  static MapWorld* w = new MapWorld(VX_MONACO_DRAW_MAP);
  return *w;
}

inline FrameSetting Street(double pitch) {
  FrameSetting f;
  f.scale = 4000, f.centre = {43.7384, 7.4246}, f.pitch = pitch, f.detail = VX_DRAW_FULL;
  return f;
}

inline int IntAttr(const VX_ATTRIBUTE* a, unsigned n, uint16_t code, int otherwise) {
  for (unsigned i = 0; i < n; ++i)
    if (a[i].code == code) return int(a[i].value.v.l);
  return otherwise;
}

inline void Parts(const tagPOINT* pts, const vxulong* counts, vxulong parts, Shape* s) {
  for (vxulong i = 0, at = 0; i < parts; at += counts[i++]) s->parts.emplace_back(pts + at, pts + at + counts[i]);
}

// The frame's areas and roads in screen pixels, walked once.
inline std::vector<Shape> Record(MapWorld& w, const FrameSetting& f) {
  const double pitch = f.pitch;
  VX_VIEW_SETTINGS* s = w.Prepare(f);
  VxFrameEnum& e = *w.layer->GetFrameEnum();
  VX_FILTER_METRIC_PARAMS filter = w.layer->GetTunables().detailedStrong;
  e.SetFilterSizes(&filter);
  const cFrame view(0, 0, vxtest::kFrameWidth, vxtest::kFrameHeight);
  std::vector<Shape> shapes;
  if (e.InitByFrame(1, &view, &s->planeFrame, s->effectiveScale, 0) <= 0) return shapes;
  CFrameObject obj;
  int newCell = 0;
  while (e.GetNextObject(&obj, &newCell)) {
    uint16_t code = 0, count = 0;
    VX_ATTRIBUTE* attrs = nullptr;
    if (!e.GetCurrObjInfo(&code, &count, &attrs)) continue;
    vxulong points = 0, parts = 0, *counts = nullptr;
    tagPOINT* pts = nullptr;
    Shape shape{{}, 0, 0xFFFFFFFFu, 0};
    if (e.GetKind() == VX_LOCATION_AREA && code == 1653 && e.GetPolyPolygone3D(&points, &parts, &pts, &counts, true)) {
      shape.fill = uint32_t(IntAttr(attrs, count, 16560, 0xC0C0C0));
    } else if (e.GetKind() == VX_LOCATION_LINE && code == 1652 && IntAttr(attrs, count, 17508, -1) >= 0) {
      const unsigned cls = unsigned(IntAttr(attrs, count, 17508, 31));
      const VX_LINE_DRAW_PARAMS* row = w.layer->GetRoadLineInfo(cls);
      if (!row) continue;
      shape.fill = row->colorFor, shape.border = row->colorBkg;
      shape.width = w.layer->GetRoadWidthPics(cls, w.view->GetProjection(), s);
      DBL_SIZE* scales = nullptr;
      int* heights = nullptr;
      const int ok = pitch != 0 ? e.GetPolyPolyline3D(&points, &parts, &pts, &counts, false, true, &heights, &scales)
                                : e.GetPolyPolyline2D(&points, &parts, &pts, &counts, true, nullptr);
      if (!ok) continue;
    } else {
      continue;
    }
    Parts(pts, counts, parts, &shape);
    shapes.push_back(std::move(shape));
  }
  e.ResetEnum();
  return shapes;
}

inline std::vector<Shape> Record(double pitch) { return Record(World(), Street(pitch)); }

inline void Source(cairo_t* cr, uint32_t c) {
  cairo_set_source_rgb(cr, (c & 0xFF) / 255.0, (c >> 8 & 0xFF) / 255.0, (c >> 16 & 0xFF) / 255.0);
}

inline void Path(cairo_t* cr, const Shape& s, bool close) {
  cairo_new_path(cr);
  for (const auto& part : s.parts) {
    cairo_move_to(cr, part[0].x, part[0].y);
    for (size_t i = 1; i < part.size(); ++i) cairo_line_to(cr, part[i].x, part[i].y);
    if (close) cairo_close_path(cr);
  }
}

// Areas as they come, then every road's border, then every road's fill;
// matched, with the anti-aliasing ours gives each kind (areas and road fills
// aliased, road borders anti-aliased), else cairo's default for all.
inline void CairoShapes(cairo_t* cr, const std::vector<Shape>& shapes, bool matched) {
  if (matched) cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_source_rgb(cr, 0.94, 0.96, 0.96);
  cairo_paint(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  for (const Shape& s : shapes)
    if (s.border == 0xFFFFFFFFu) {
      Path(cr, s, true);
      Source(cr, s.fill);
      cairo_fill(cr);
    }
  for (int pass = 0; pass < 2; ++pass) {
    if (matched) cairo_set_antialias(cr, pass ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_DEFAULT);
    for (const Shape& s : shapes)
      if (s.border != 0xFFFFFFFFu) {
        Path(cr, s, false);
        Source(cr, pass ? s.fill : s.border);
        cairo_set_line_width(cr, pass ? std::max(1.0, s.width - 2) : std::max(1.0, s.width));
        cairo_stroke(cr);
      }
  }
}

inline void CairoFrame(cairo_t* cr, const std::vector<Shape>& shapes) { CairoShapes(cr, shapes, false); }

// A text of the frame as our texts drawer placed it: its box's baseline
// corner, pixel height, angle (radians) and colours.
struct Label {
  std::string text;
  double x, y, height, angle;
  uint32_t colour, halo;  // halo 0xFFFFFFFF: none
};

// UTF-8 of our 16-bit text (cairo refuses anything else).
inline std::string Utf8(const std::u16string& t) {
  std::string out;
  for (size_t i = 0; i < t.size(); ++i) {
    uint32_t c = t[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < t.size()) c = 0x10000 + ((c - 0xD800) << 10) + (t[++i] - 0xDC00);
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | c >> 6), out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += char(0xE0 | c >> 12), out += char(0x80 | (c >> 6 & 0x3F)), out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xF0 | c >> 18), out += char(0x80 | (c >> 12 & 0x3F)), out += char(0x80 | (c >> 6 & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The texts our layer drew in its last frame.
inline std::vector<Label> Labels(MapWorld& w) {
  std::vector<Label> out;
  const VxTextsDraw* texts = w.layer->GetOwnTexts();
  if (!texts) return out;
  for (const VX_MAP_TEXT_RECORD& r : texts->Records()) {
    const std::u16string t = texts->Text(r);
    const VX_TEXT_DRAW_PARAMS& p = r.params;
    out.push_back({Utf8(t), double(p.bounds.left), double(p.bounds.bottom),
                   double(std::max(1, p.bounds.bottom - p.bounds.top)), p.angle * 3.14159265358979 / 180,
                   p.textColour, p.halo ? p.haloColour : 0xFFFFFFFFu});
  }
  return out;
}

// The frame drawn with the anti-aliasing ours gives each kind of object:
// areas and road fills aliased, road borders and texts anti-aliased.
inline void CairoFrameMatched(cairo_t* cr, const std::vector<Shape>& shapes, const std::vector<Label>& labels) {
  CairoShapes(cr, shapes, true);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  for (const Label& l : labels) {
    cairo_save(cr);
    cairo_translate(cr, l.x, l.y);
    cairo_rotate(cr, -l.angle);
    cairo_set_font_size(cr, l.height);
    cairo_move_to(cr, 0, 0);
    if (l.halo != 0xFFFFFFFFu) {
      cairo_text_path(cr, l.text.c_str());
      Source(cr, l.halo);
      cairo_set_line_width(cr, 2);
      cairo_stroke(cr);
      cairo_move_to(cr, 0, 0);
    }
    Source(cr, l.colour);
    cairo_show_text(cr, l.text.c_str());
    cairo_restore(cr);
  }
  cairo_surface_flush(cairo_get_target(cr));
}

// One timed cairo frame of the street view at the pitch per run.
inline void CairoPeer(benchmark::State& state, double pitch, const char* pair) {
  const std::vector<Shape> shapes = Record(pitch);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB16_565, vxtest::kFrameWidth, vxtest::kFrameHeight);
  cairo_t* cr = cairo_create(surface);
  for (auto _ : state) TimeRun(pair, false, [&] { CairoFrame(cr, shapes); });
  state.counters["shapes"] = double(shapes.size());
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

}  // namespace vxbench
