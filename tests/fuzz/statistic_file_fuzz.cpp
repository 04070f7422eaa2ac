// libFuzzer target: a fuzzed jam statistics file loaded, every slot's data
// fetched and handed to the block loader. Build in a clang tree (README.md)
// and run:
//   build-fuzz/tests/fuzz/statistic_file_fuzz -max_total_time=300
#include <cstdint>

#include "routing/jam_data/statistic_file.h"

namespace {

struct Sink : vx_jams_statistic::c_jih_loader_base {
  bool JihLdrInitialize(unsigned) override { return true; }
  void JihLdrFinalize() override {}
  void JihLdrInsertJam(unsigned, const JamPress2::c_jam_2&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  VxIo::CBinStreamReadMemBuf stream(data, unsigned(size));
  vx_jams_statistic::c_statistic_file file;
  if (file.load_file_bs(stream, false, "JVS", 0, 0, 0, nullptr) != 0) return 0;
  for (uint32_t p = 0; p < file.year.parts.size(); ++p)
    for (uint32_t k = 0; k < file.year.parts[p].days.size(); ++k)
      for (uint32_t s = 0; s <= file.year.parts[p].days[k].slots.size(); ++s) {
        VxIo::CBinStreamMemBuf out(nullptr, 0);
        if (file.get_data_bs(stream, vx_jams_statistic::c_cur_pos{p, k, s}, out) != 0) continue;
        Sink sink;
        vx_jams_statistic::load_jaminfoholder_common(out, 1000, sink);
      }
  file.time2curpos(uint32_t(size) * 86400u);
  return 0;
}
