#include "routing/search/result_records.h"

bool dijkstra_res2res(c_dijkstra_result_jmalloc& raw, jDijkstraResult& out) {
  out.clear();
  const unsigned count = raw.count;
  if (count == 0) {
    raw.result_clear();
    return true;
  }
  void* records = chkCalloc(0, count, sizeof(jRouResData), __FILE__, __LINE__);
  if (!records) {
    raw.result_clear();
    return false;
  }
  out.count = count;
  out.items = raw.release();
  out.records = static_cast<jRouResData*>(records);
  return true;
}
