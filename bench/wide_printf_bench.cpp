// The program's wide print against the C library's swprintf for the common
// directives.
#include <benchmark/benchmark.h>

#include <cwchar>

#include "foundation/text/wide_printf.h"
#include "support/peer_ratio.h"

namespace {

// Each pair formats like values into 64-unit stack buffers, once with vxswprintf on UTF-16 text
// and once with swprintf on wchar_t text. The integer and real cases change their value on every
// pass, while the text case repeats one string. The ratio lines at the end match each pair by
// benchmark name.
void BM_VxInteger(benchmark::State& state) {
  vxchar buffer[64];
  int i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(vxswprintf(buffer, u"%d", ++i * 7919));
}

void BM_LibcInteger(benchmark::State& state) {
  wchar_t buffer[64];
  int i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(swprintf(buffer, 64, L"%d", ++i * 7919));
}

void BM_VxText(benchmark::State& state) {
  vxchar buffer[64];
  for (auto _ : state) benchmark::DoNotOptimize(vxswprintf(buffer, u"%s", u"Nevsky Prospekt"));
}

void BM_LibcText(benchmark::State& state) {
  wchar_t buffer[64];
  // The C library needs %ls here, since its plain %s would take a narrow string.
  for (auto _ : state)
    benchmark::DoNotOptimize(swprintf(buffer, 64, L"%ls", L"Nevsky Prospekt"));
}

void BM_VxReal(benchmark::State& state) {
  vxchar buffer[64];
  double v = 1234.5678;
  for (auto _ : state) {
    benchmark::DoNotOptimize(vxswprintf(buffer, u"%.3f", v));
    // The step moves the third decimal, the last digit that %.3f prints.
    v += 0.001;
  }
}

void BM_LibcReal(benchmark::State& state) {
  wchar_t buffer[64];
  double v = 1234.5678;
  for (auto _ : state) {
    benchmark::DoNotOptimize(swprintf(buffer, 64, L"%.3f", v));
    v += 0.001;
  }
}

}  // namespace

BENCHMARK(BM_VxInteger);
BENCHMARK(BM_LibcInteger);
BENCHMARK(BM_VxText);
BENCHMARK(BM_LibcText);
BENCHMARK(BM_VxReal);
BENCHMARK(BM_LibcReal);
VX_PEER_RATIO(BM_VxInteger, BM_LibcInteger);
VX_PEER_RATIO(BM_VxText, BM_LibcText);
VX_PEER_RATIO(BM_VxReal, BM_LibcReal);
VX_BENCHMARK_MAIN_WITH_RATIOS()
