// Anti-aliased street names: 20 names, 265 characters, at 12, 16, 24 and
// 48 pixels, drawn by our text output with DejaVu Sans from our font library
// into an 800 x 480 viewport, against cairo's show_text with the same DejaVu
// Sans through FreeType (unhinted, grey anti-aliasing) into an RGB16_565
// image surface. Both keep the coverage of each glyph once made: ours in
// the viewport's glyph cache, cairo in its scaled font's glyph cache. Our
// height is the line height, cairo's size the em: the glyphs differ in size
// by the font's line gap, a few per cent.
#include <benchmark/benchmark.h>
#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

#include "bench_ratio.h"
#include "graphics/text/font_library.h"
#include "graphics/text/text_draw.h"
#include "graphics/text/text_font.h"
#include "graphics/viewport/viewport.h"

namespace {

constexpr int kW = 800, kH = 480;

const char* const kNames[] = {"Rue Grimaldi",   "Avenue de la Costa", "Quai Antoine 1er", "Rue Basse",
                              "Place du Casino", "Rue du Portier",     "Rue des Orangers", "Rue Saint-Michel",
                              "Rue Suffren 4",   "Bd du Larvotto",     "Rue Hector Otto",  "Rue Bellando",
                              "Rue Caroline",    "Place d Armes",      "Rue Notari",       "Rue du Colonel",
                              "Rue Terrazzani",  "Allee Lazare",       "Rue de Loth",      "Rue Plati"};

// Where name i goes: a column of ten, two columns.
long XOf(int i) { return 10 + (i / 10) * 390; }
long YOf(int i, int px) { return 5 + (i % 10) * (kH - 2 * px) / 10; }

std::string PairName(int px) { return "text " + std::to_string(px) + " px"; }

void Ours(benchmark::State& state) {
  const int px = int(state.range(0));
  FONT_LIBRARY* lib = LoadFontLibrary(VX_SYSTEM_VXF_U);
  VIEWPORT* vp = CreateViewport(lib, kW, kH);
  if (!lib || !vp || SetFont(vp, u"Arial", 0, 0, 0, 0, double(px), 0.0, 0x203040) != 1) {
    state.SkipWithError("no font library");
    return;
  }
  for (auto _ : state) {
    vxbench::TimeRun(PairName(px), true, [&] {
      for (int i = 0; i < 20; ++i) AATextOut(vp, XOf(i), YOf(i, px), kNames[i], -1);
    });
    benchmark::DoNotOptimize(vp->pixels[0]);
  }
  DeleteViewport(vp);
  DeleteFontLibrary(lib);
}

void Cairo(benchmark::State& state) {
  const int px = int(state.range(0));
  FT_Library ft = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&ft) || FT_New_Face(ft, VX_DEJAVU_SANS, 0, &face)) {
    state.SkipWithError("no FreeType face");
    return;
  }
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB16_565, kW, kH);
  cairo_t* cr = cairo_create(s);
  cairo_font_face_t* ff = cairo_ft_font_face_create_for_ft_face(face, FT_LOAD_NO_HINTING);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(cr, options);
  cairo_set_font_face(cr, ff);
  cairo_set_font_size(cr, px);
  cairo_set_source_rgb(cr, 0.25, 0.19, 0.13);
  cairo_font_extents_t extents;
  cairo_font_extents(cr, &extents);
  for (auto _ : state) {
    vxbench::TimeRun(PairName(px), false, [&] {
      for (int i = 0; i < 20; ++i) {
        cairo_move_to(cr, XOf(i), YOf(i, px) + extents.ascent);
        cairo_show_text(cr, kNames[i]);
      }
      cairo_surface_flush(s);
    });
  }
  cairo_font_options_destroy(options);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  cairo_font_face_destroy(ff);
  FT_Done_Face(face);
  FT_Done_FreeType(ft);
}

BENCHMARK(Ours)->Arg(12)->Arg(16)->Arg(24)->Arg(48)->Unit(benchmark::kMicrosecond);
BENCHMARK(Cairo)->Arg(12)->Arg(16)->Arg(24)->Arg(48)->Unit(benchmark::kMicrosecond);

}  // namespace
