// The scroll list's smooth step over the Monaco street list (Data (c)
// OpenStreetMap contributors, ODbL 1.0) in the language pack's list page on
// 800 x 480: the rows shifted by the step, the buffer copied, the rows that
// come in painted (argument: pixels per step; 41 brings one new row every
// step), against the plain way of repainting every displayed row with
// DrawMenuVisitor. Rows moved per frame are reported. Goal: at most 0.3.
// With the tests' font library the rows show their street names.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "graphics/text/font_library.h"
#include "graphics/viewport/viewport.h"
#include "gui/context/ui_context.h"
#include "gui/language/lang_manager.h"
#include "gui/lists/monaco_lists.h"
#include "gui/lists/scroll_list.h"
#include "gui/xml/lang_pack_archive.h"
#include "platform/device_data.h"
#include "support/peer_ratio.h"
#include "unzip.h"

namespace {

// The list page with every street, drawn once.
struct ListPage {
  ListPage() {
    zip = unzOpen64(VX_BENCH_PACK);
    VxSetLangPackZip(zip);
    SetDeviceData(800, 480, "uniq:0123456789ABCDEF", "", "1.0");
    GetLangManager()->ResetManager();
    GetLangManager()->InitFromXMLFile(vxtestName().c_str(), false);
    context.CreateLayout(u"list_page_hor", vxRect{0, 0, 800, 480});
    list = static_cast<VXScrollList*>(context.GetRoot() ? context.GetRoot()->GetChildByName(u"list") : nullptr);
#ifdef VX_SYSTEM_VXF_U
    fonts = LoadFontLibrary(VX_SYSTEM_VXF_U);
#endif
    viewport.vp = CreateViewport(fonts, 800, 480);
    if (list == nullptr) return;
    list->SetElementManager(di::IntrusivePtr<VXElementManager>(new VXLayoutElementManager(u"list_row")));
    list->SetStore(di::IntrusivePtr<VXListStore>(new listtest::TextStore(listtest::StreetNames(VX_MONACO_STREETS))));
    context.DrawMenu(vxRect{0, 0, 0, 0}, viewport);
  }
  ~ListPage() {
    if (list) list->SetStore(di::IntrusivePtr<VXListStore>());
    context.SetRoot(di::IntrusivePtr<VXWindow>());
    VXScrollList::DeleteScrollBuff();
    DeleteViewport(viewport.vp);
    viewport.vp = nullptr;
    VxSetLangPackZip(nullptr);
    if (zip) unzClose(zip);
    if (fonts) DeleteFontLibrary(fonts);
  }
  static VXString vxtestName() {
    VXString name;
    name.Assign((std::string(VX_BENCH_PACK) + "\\widgets.xml").c_str());
    return name;
  }
  // Back to the top, outside the timing.
  void Rewind() {
    list->SetStore(di::IntrusivePtr<VXListStore>(new listtest::TextStore(listtest::StreetNames(VX_MONACO_STREETS))));
    context.DrawMenu(vxRect{0, 0, 0, 0}, viewport);
    y = 400;
  }

  unzFile zip = nullptr;
  FONT_LIBRARY* fonts = nullptr;
  VXUIContext context;
  VXScrollList* list = nullptr;
  CViewPort viewport;
  int y = 400;
};

void BM_scroll_list_fling_step(benchmark::State& state) {
  ListPage page;
  if (page.list == nullptr || page.list->LoadedCount() < 20) {
    state.SkipWithError("no street list");
    return;
  }
  const int step = static_cast<int>(state.range(0));
  page.list->OnDragStart(vxPoint{200, page.y});
  int64_t moved = 0, frames = 0;
  for (auto _ : state) {
    if (page.list->RowsBelow().Empty()) {
      state.PauseTiming();
      page.Rewind();
      page.list->OnDragStart(vxPoint{200, page.y});
      state.ResumeTiming();
    }
    const size_t above = page.list->RowsAbove().Size();
    page.y -= step;
    page.list->OnDragMove(vxPoint{200, page.y});
    page.list->DrawContent(vxRect{0, 0, 800, 480}, page.viewport);
    moved += static_cast<int64_t>(page.list->RowsAbove().Size() - above);
    ++frames;
  }
  state.counters["rows_moved_per_frame"] = frames ? static_cast<double>(moved) / frames : 0.0;
}
BENCHMARK(BM_scroll_list_fling_step)->Arg(8)->Arg(41);

void BM_scroll_list_repaint_rows(benchmark::State& state) {
  ListPage page;
  if (page.list == nullptr || page.list->LoadedCount() < 20) {
    state.SkipWithError("no street list");
    return;
  }
  const vxRect& r = page.list->GetRect();
  for (auto _ : state) page.list->DrawItemsContent(vxRect{0, 0, 800, 480}, r, page.viewport);
  state.counters["rows_per_frame"] = page.list->CalcNumDisplayedElements();
}
BENCHMARK(BM_scroll_list_repaint_rows)->Arg(8)->Arg(41);

}  // namespace

VX_PEER_RATIO(BM_scroll_list_fling_step, BM_scroll_list_repaint_rows);
VX_BENCHMARK_MAIN_WITH_RATIOS();
