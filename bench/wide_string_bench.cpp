// VXString::Replace on long texts against the plain standard-library loop
// (find + append into a new string) doing the same replacements; and
// VXString::CompareNoCase of two equal long texts against a loop folding
// ASCII letters and comparing unit by unit.
#include <benchmark/benchmark.h>

#include <string>

#include "support/peer_ratio.h"
#include "foundation/text/wide_string.h"

namespace {

std::u16string Subject(size_t units) {
  std::u16string s;
  while (s.size() < units) s += u"the road to the town, ";
  s.resize(units);
  return s;
}

std::u16string PeerReplace(const std::u16string& s, const std::u16string& pat,
                           const std::u16string& with) {
  std::u16string out;
  out.reserve(s.size());
  size_t cur = 0;
  for (size_t q = s.find(pat); q != std::u16string::npos; q = s.find(pat, cur)) {
    out.append(s, cur, q - cur);
    out += with;
    cur = q + pat.size();
  }
  out.append(s, cur, std::u16string::npos);
  return out;
}

void BM_PeerReplace(benchmark::State& state) {
  const std::u16string subject = Subject(state.range(0));
  for (auto _ : state) {
    std::u16string s(subject);  // the same in-place work as Replace
    s = PeerReplace(s, u"the", u"a");
    benchmark::DoNotOptimize(s);
  }
  state.SetLabel("std::u16string find + append");
}

void BM_VXStringReplace(benchmark::State& state) {
  const VXString subject(Subject(state.range(0)).c_str());
  for (auto _ : state) {
    VXString s(subject);  // a copy of a string object, as the peer makes
    benchmark::DoNotOptimize(s.Replace(u"the", u"a"));
  }
}

// The peer folds ASCII letters only; ours folds Latin-1, Cyrillic and a few
// more, but both see only equal units here.
int AsciiFoldCompare(const char16_t* a, const char16_t* b) {
  auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
  for (;; ++a, ++b) {
    const char16_t x = fold(*a), y = fold(*b);
    if (x != y) return x < y ? -1 : 1;
    if (!x) return 0;
  }
}

void BM_PeerCompareNoCase(benchmark::State& state) {
  const std::u16string a = Subject(state.range(0)), b = a;
  for (auto _ : state) benchmark::DoNotOptimize(AsciiFoldCompare(a.c_str(), b.c_str()));
  state.SetLabel("ASCII-fold loop");
}

void BM_VXStringCompareNoCase(benchmark::State& state) {
  const VXString a(Subject(state.range(0)).c_str());
  const std::u16string b = Subject(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(a.CompareNoCase(b.c_str()));
}

}  // namespace

BENCHMARK(BM_PeerCompareNoCase)->Arg(64 << 10);
BENCHMARK(BM_VXStringCompareNoCase)->Arg(64 << 10);
VX_PEER_RATIO(BM_VXStringCompareNoCase, BM_PeerCompareNoCase);
BENCHMARK(BM_PeerReplace)->Arg(64 << 10)->Arg(256 << 10);
BENCHMARK(BM_VXStringReplace)->Arg(64 << 10)->Arg(256 << 10);
VX_PEER_RATIO(BM_VXStringReplace, BM_PeerReplace);
VX_BENCHMARK_MAIN_WITH_RATIOS()
