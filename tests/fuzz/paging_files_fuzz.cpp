// libFuzzer target: the paging client's files. The first byte picks the
// reader: "messhistory.txt" or "profile.dat" loaded over a record already
// held (a refused file leaves it), or the text of "operators.txt" (its
// byte-order mark skipped, the text kept to its first zero unit).
// Build: see tests/fuzz/CMakeLists.txt; run: build-fuzz/tests/fuzz/paging_files_fuzz -max_total_time=60
#include <cstdint>
#include <cstdlib>

#include "online/paging/information_profile.h"
#include "online/paging/message_history.h"
#include "online/paging/paging_records.h"

namespace {

void History(const uint8_t* data, size_t size) {
  CLogContainer h;
  h.AddMessage(1.0, 6, u"held", u"text", true);
  if (!h.LoadFromBytes(data, size, u"fuzz") && (h.size() != 1 || !(h[0].peer == u"held"))) abort();
  vx_vector<PagingMessage*> found;
  if (h.GetMessagesByInstId(nullptr, found) != int(h.size())) abort();
  h.GetMessagesByInstId(u"HELD", found);
}

void Profile(const uint8_t* data, size_t size) {
  InformationProfile p;
  p.text = u"held";
  if (!p.LoadFromBytes(data, size, u"fuzz") && !(p.text == u"held")) abort();
}

void Operators(const uint8_t* data, size_t size) {
  vx_wstring units;
  for (size_t i = 2; i + 1 < size; i += 2) {
    const vxchar unit = vxchar(data[i] | data[i + 1] << 8);
    if (!unit) break;
    units.push_back(unit);
  }
  vx_vector<OperatorRecord> out;
  VxAddOperators(VXString(units), out);
  for (const OperatorRecord& r : out)
    if (r.identifier.empty() || r.lastTime != 0) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  switch (data[0] % 3) {
    case 0: History(data + 1, size - 1); break;
    case 1: Profile(data + 1, size - 1); break;
    default: Operators(data + 1, size - 1); break;
  }
  return 0;
}
