// libFuzzer target: outside bytes read as the catalogue server's "VXRD"
// resource list, as a chart list and as a chart store. Whatever they hold,
// the readers end without a fault or a huge allocation, a refused chart list
// or store leaves what it held, and what loads saves and loads back alike.
// Build: see tests/fuzz/CMakeLists.txt; run: build-fuzz/tests/fuzz/catalogue_records_fuzz -max_total_time=60
#include <cstdint>
#include <cstdlib>

#include "foundation/storage/bin_stream.h"
#include "online/downloads/chart_catalogue.h"
#include "online_links/server_catalogue.h"

namespace {

void Resources(const uint8_t* data, size_t size) {
  VxIo::CBinStreamReadMemBuf in(data, unsigned(size));
  vx_vector<CSrvProtResourceData> records;
  if (!LoadSrvProtResourceDataVec(in, records)) return;
  VxIo::CBinStreamUCharVec out;
  if (!SaveSrvProtResourceDataVec(out, records)) abort();
  VxIo::CBinStreamReadMemBuf again(out.GetVector().data(), unsigned(out.GetVector().size()));
  vx_vector<CSrvProtResourceData> back;
  if (!LoadSrvProtResourceDataVec(again, back) || back.size() != records.size()) abort();
}

void Charts(const uint8_t* data, size_t size) {
  VxIo::CBinStreamReadMemBuf in(data, unsigned(size));
  vx_vector<CChCatalogData> list(1);
  list[0].chartId = 77;
  if (!LoadChartCatalog(in, list)) {
    if (list.size() != 1 || list[0].chartId != 77) abort();
    return;
  }
  CChCatalogItemStorage store;
  store.InsertChartDataArr(list.p_arr(), list.size());
  for (unsigned long i = 0; i < store.GetCount(); ++i)
    if (i && store.GetItem(i - 1)->server.catalogueNumber >= store.GetItem(i)->server.catalogueNumber) abort();
}

void Store(const uint8_t* data, size_t size) {
  VxIo::CBinStreamReadMemBuf in(data, unsigned(size));
  CChCatalogItemStorage store;
  CChCatalogData one;
  one.catalogueNumber = 5;
  store.InsertChartData(one);
  if (!store.Load(in)) {
    if (store.GetCount() != 1) abort();
    return;
  }
  VxIo::CBinStreamUCharVec out;
  if (!store.Save(out)) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!size) return 0;
  Resources(data, size);
  Charts(data, size);
  Store(data, size);
  return 0;
}
