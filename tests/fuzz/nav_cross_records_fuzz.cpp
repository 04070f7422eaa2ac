// Fuzz target: a byte buffer read as a route's junction records (the
// 114-byte record form, fields little-endian at their offsets), handed to
// the navigation panel as the next and second manoeuvre of every kind: the
// turn pictures, the roundabout's exit walk over the records that follow
// and its ring angle. No crash, no read past the records, no undefined
// arithmetic (the sanitizers watch).
// Build and run (bounded) in a clang tree:
//   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DVX_SANITIZE=ON -DVX_BUILD_BENCH=OFF
//   cmake --build build-fuzz -j6 --target nav_cross_records_fuzz
//   ctest --test-dir build-fuzz -R nav_cross_records_fuzz_smoke   (20 s)
#include <cstddef>
#include <cstdint>
#include <vector>

#include "panels/map/nav_panel.h"

namespace {

const size_t kRecordBytes = 114;

int32_t I32(const uint8_t* p) { return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24); }
int16_t I16(const uint8_t* p) { return int16_t(uint16_t(p[0] | p[1] << 8)); }

jCross Read(const uint8_t* p) {
  jCross c;
  c.listCounts = p[0];
  c.marker = p[1];
  c.turnAngle = I16(p + 4);
  for (int i = 0; i < 16; ++i) {
    c.enterable[i] = I16(p + 6 + 2 * i);
    c.closed[i] = I16(p + 38 + 2 * i);
  }
  c.edgeLength = I32(p + 74);
  c.entryPoint = {I32(p + 84), I32(p + 88)};
  c.crossPoint = {I32(p + 92), I32(p + 96)};
  c.exitPoint = {I32(p + 100), I32(p + 104)};
  return c;
}

class Records : public CStateOnRoute {
 public:
  explicit Records(std::vector<jCross> records) : m_records(std::move(records)) {}
  unsigned CurCrossTurn() const override { return 0; }
  unsigned CurCrossTurn2() const override { return m_records.size() > 1 ? 1 : VX_NO_CROSS; }
  const jCross* GetCross(unsigned index) const override {
    return index < m_records.size() ? &m_records[index] : nullptr;
  }

 private:
  std::vector<jCross> m_records;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool left = data[0] & 1;
  std::vector<jCross> list;
  for (size_t at = 1; at + kRecordBytes <= size; at += kRecordBytes) list.push_back(Read(data + at));
  Records state(list);
  static VXNavPanel* panel = new VXNavPanel(nullptr, 0, u"NavPanel");
  for (int type = -3; type <= 11; ++type) {
    panel->SetRouteParams(u"", u"", 100, 1000, 10, 60, type, state.GetCross(0), false, -1, 0, left, &state);
    panel->Set2ndTurnParams(200, type, state.GetCross(1), left);
  }
  return 0;
}
