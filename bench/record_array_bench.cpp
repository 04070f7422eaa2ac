// cMemStruct against the standard library doing the same work on 8-byte
// records {key, payload}: binary search of unique keys and of the first of
// a run of equal keys (std::lower_bound),
// sorting (std::sort, std::stable_sort), appending one record at a time
// (push_back), and a string index built by sorted inserts (a
// case-insensitive std::map of the same strings).
#include <algorithm>
#include <cstdint>
#include <random>
#include <map>
#include <string>
#include <vector>

#include "foundation/containers/record_array.h"
#include "foundation/containers/string_index.h"
#include "foundation/text/text_case.h"
#include "support/peer_ratio.h"

namespace {

struct Rec {
  int32_t key;
  uint32_t payload;
};

int CmpKey(const void* key, const void* record) {
  const int32_t a = *static_cast<const int32_t*>(key);
  const int32_t b = static_cast<const Rec*>(record)->key;
  return a < b ? -1 : a > b ? 1 : 0;
}
int CmpRec(const void* a, const void* b) {
  const int32_t x = static_cast<const Rec*>(a)->key, y = static_cast<const Rec*>(b)->key;
  return x < y ? -1 : x > y ? 1 : 0;
}

std::vector<Rec> shuffled(size_t n) {
  std::vector<Rec> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = {static_cast<int32_t>(i * 2 + 1), static_cast<uint32_t>(i)};
  std::shuffle(v.begin(), v.end(), std::mt19937(5));
  return v;
}

std::vector<int32_t> probes(size_t n) {
  std::vector<int32_t> p(4096);
  std::mt19937 rng(9);
  for (int32_t& k : p) k = static_cast<int32_t>(rng() % (2 * n + 2));
  return p;
}

std::vector<Rec> sortedUnique(size_t n) {
  std::vector<Rec> v = shuffled(n);
  std::sort(v.begin(), v.end(), [](const Rec& a, const Rec& b) { return a.key < b.key; });
  return v;
}

// Runs of 16 equal keys: the search must land on the first of its run.
std::vector<Rec> runs(size_t n) {
  std::vector<Rec> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = {static_cast<int32_t>((i / 16) * 2 + 1), static_cast<uint32_t>(i)};
  return v;
}
std::vector<int32_t> runProbes(size_t n) {
  std::vector<int32_t> p(4096);
  std::mt19937 rng(11);
  for (int32_t& k : p) k = static_cast<int32_t>((rng() % (n / 16)) * 2 + 1);
  return p;
}

// One search of ours per iteration over the records and probe keys given;
// the peer is std::lower_bound over the same records and keys.
template <class Search>
void SearchOurs(benchmark::State& state, const std::vector<Rec>& v, const std::vector<int32_t>& keys, Search search) {
  cMemStruct m(sizeof(Rec), 256);
  m.add(static_cast<unsigned>(v.size()), nullptr, v.data());
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(search(m, &keys[i++ & 4095]));
}
void SearchStd(benchmark::State& state, const std::vector<Rec>& v, const std::vector<int32_t>& keys) {
  size_t i = 0;
  for (auto _ : state) {
    const int32_t k = keys[i++ & 4095];
    benchmark::DoNotOptimize(
        std::lower_bound(v.begin(), v.end(), k, [](const Rec& r, int32_t key) { return r.key < key; }));
  }
}

void BM_BSearch_Ours(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  SearchOurs(state, sortedUnique(n), probes(n), [](const cMemStruct& m, const int32_t* key) {
    bool found;
    return m.BSearch(CmpKey, key, &found);
  });
}
void BM_BSearch_Std(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  SearchStd(state, sortedUnique(n), probes(n));
}
void BM_BSearchFirst_Ours(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  SearchOurs(state, runs(n), runProbes(n), [](const cMemStruct& m, const int32_t* key) {
    bool found;
    return m.BSearchFirst(CmpKey, key, &found);
  });
}
void BM_BSearchFirst_Std(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  SearchStd(state, runs(n), runProbes(n));
}

// Sorting inputs: several different shuffles, one per iteration in turn.
// Sorting one input over and over lets the branch predictor learn its
// comparison outcomes (about 10 k at 1 Ki records), which no real caller
// gets; 64 Ki records in all is more than it can hold. Each iteration
// copies its input in and sorts it (both sides copy the same bytes): that
// is cheaper and steadier than pausing the timer, which reads the thread's
// CPU clock through the kernel twice per iteration.
std::vector<std::vector<Rec>> sortInputs(size_t n) {
  const size_t rounds = std::max<size_t>(2, (size_t{1} << 16) / n);
  std::vector<std::vector<Rec>> inputs;
  std::mt19937 rng(5);
  std::vector<Rec> v = shuffled(n);
  for (size_t r = 0; r < rounds; ++r) {
    std::shuffle(v.begin(), v.end(), rng);
    inputs.push_back(v);
  }
  return inputs;
}

// Engine code passes a comparison defined in its own file; here the
// pointer is hidden from the optimiser so neither side can inline it.
cMemStruct::SortCmp opaqueCmpRec() {
  cMemStruct::SortCmp cmp = CmpRec;
  benchmark::DoNotOptimize(cmp);
  return cmp;
}

template <class Sort>
void sortOurs(benchmark::State& state, Sort sort) {
  const size_t n = static_cast<size_t>(state.range(0));
  const std::vector<std::vector<Rec>> inputs = sortInputs(n);
  cMemStruct m(sizeof(Rec), 256);
  size_t round = 0;
  m.addEx(static_cast<unsigned>(n));
  for (auto _ : state) {
    m.changeByIndex(0, static_cast<unsigned>(n), inputs[round++ % inputs.size()].data());
    sort(m);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
template <class Sort>
void sortStd(benchmark::State& state, Sort sort) {
  const size_t n = static_cast<size_t>(state.range(0));
  const std::vector<std::vector<Rec>> inputs = sortInputs(n);
  std::vector<Rec> w(n);
  size_t round = 0;
  for (auto _ : state) {
    const std::vector<Rec>& in = inputs[round++ % inputs.size()];
    std::copy(in.begin(), in.end(), w.begin());
    sort(w);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_QSort_Ours(benchmark::State& state) {
  sortOurs(state, [](cMemStruct& m) { m.QSort(CmpRec, 0, 0xFFFFFFFFu); });
}
void BM_QSort_Std(benchmark::State& state) {
  sortStd(state, [](std::vector<Rec>& w) {
    std::sort(w.begin(), w.end(), [](const Rec& a, const Rec& b) { return a.key < b.key; });
  });
}
// The peer doing our work: a stable sort.
void BM_QSort_StdStable(benchmark::State& state) {
  sortStd(state, [](std::vector<Rec>& w) {
    std::stable_sort(w.begin(), w.end(), [](const Rec& a, const Rec& b) { return a.key < b.key; });
  });
}
void BM_QSortOpaque_Ours(benchmark::State& state) {
  const cMemStruct::SortCmp cmp = opaqueCmpRec();
  sortOurs(state, [cmp](cMemStruct& m) { m.QSort(cmp, 0, 0xFFFFFFFFu); });
}
void BM_QSortOpaque_Std(benchmark::State& state) {
  const cMemStruct::SortCmp cmp = opaqueCmpRec();
  sortStd(state, [cmp](std::vector<Rec>& w) {
    std::sort(w.begin(), w.end(), [cmp](const Rec& a, const Rec& b) { return cmp(&a, &b) < 0; });
  });
}

void BM_AddOne_Ours(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    cMemStruct m(sizeof(Rec), 256);
    for (size_t i = 0; i < n; ++i) {
      Rec r{static_cast<int32_t>(i), 0};
      m.addOne(nullptr, &r);
    }
    benchmark::DoNotOptimize(m.getAll(nullptr));
  }
  state.SetItemsProcessed(state.iterations() * n);
}
void BM_AddOne_Std(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    std::vector<Rec> v;
    for (size_t i = 0; i < n; ++i) v.push_back(Rec{static_cast<int32_t>(i), 0});
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// Random words of 4 to 15 letters in mixed case; about one in eight repeats
// an earlier word in other letter case, so both sides meet the duplicate rule.
std::vector<std::u16string> words(size_t n) {
  std::vector<std::u16string> w;
  std::mt19937 rng(3);
  auto recase = [&rng](char16_t c) { return (rng() & 1) ? static_cast<char16_t>(c ^ 0x20) : c; };
  for (size_t i = 0; i < n; ++i) {
    std::u16string s;
    if (i > 0 && rng() % 8 == 0) {
      for (char16_t c : w[rng() % i]) s += recase(c);
    } else {
      const size_t len = 4 + rng() % 12;
      for (size_t k = 0; k < len; ++k) s += recase(static_cast<char16_t>(u'a' + rng() % 26));
    }
    w.push_back(s);
  }
  return w;
}

// The index's ordering: units compared after upper-casing with the
// program's case map, a prefix first. Letters are ASCII here, so the peer
// takes the short path on every unit and never calls the case map.
struct FoldLess {
  static unsigned fold(char16_t c) {
    if (c < 128) return c >= u'a' && c <= u'z' ? c - 32u : c;
    return VXCharUpper(c);
  }
  bool operator()(const std::u16string& a, const std::u16string& b) const {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
      const unsigned x = fold(a[i]), y = fold(b[i]);
      if (x != y) return x < y;
    }
    return a.size() < b.size();
  }
};

void BM_IndStrBuild_Ours(benchmark::State& state) {
  const std::vector<std::u16string> w = words(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    cIndStr index(256, 4096);
    for (size_t i = 0; i < w.size(); ++i) index.addSortedStrW(w[i].c_str(), static_cast<unsigned>(i));
    benchmark::DoNotOptimize(index.GetPositsNumber());
  }
  state.SetItemsProcessed(state.iterations() * w.size());
}
// Same work: a case-insensitive map whose repeated key keeps its first
// spelling and takes the new cookie.
void BM_IndStrBuild_Std(benchmark::State& state) {
  const std::vector<std::u16string> w = words(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    std::map<std::u16string, unsigned, FoldLess> index;
    for (size_t i = 0; i < w.size(); ++i) index.insert_or_assign(w[i], static_cast<unsigned>(i));
    benchmark::DoNotOptimize(index.size());
  }
  state.SetItemsProcessed(state.iterations() * w.size());
}

}  // namespace

BENCHMARK(BM_BSearch_Ours)->Arg(1 << 10)->Arg(1 << 17);
BENCHMARK(BM_BSearch_Std)->Arg(1 << 10)->Arg(1 << 17);
BENCHMARK(BM_BSearchFirst_Ours)->Arg(1 << 10)->Arg(1 << 17);
BENCHMARK(BM_BSearchFirst_Std)->Arg(1 << 10)->Arg(1 << 17);
BENCHMARK(BM_QSort_Ours)->Arg(1 << 10)->Arg(1 << 17);
BENCHMARK(BM_QSort_Std)->Arg(1 << 10)->Arg(1 << 17);
BENCHMARK(BM_QSort_StdStable)->Arg(1 << 10)->Arg(1 << 17);
BENCHMARK(BM_QSortOpaque_Ours)->Arg(1 << 10)->Arg(1 << 17);
BENCHMARK(BM_QSortOpaque_Std)->Arg(1 << 10)->Arg(1 << 17);
BENCHMARK(BM_AddOne_Ours)->Arg(1 << 10)->Arg(1 << 17);
BENCHMARK(BM_AddOne_Std)->Arg(1 << 10)->Arg(1 << 17);
BENCHMARK(BM_IndStrBuild_Ours)->Arg(1 << 10)->Arg(1 << 14)->Arg(1 << 16);
BENCHMARK(BM_IndStrBuild_Std)->Arg(1 << 10)->Arg(1 << 14)->Arg(1 << 16);

VX_PEER_RATIO(BM_BSearch_Ours, BM_BSearch_Std);
VX_PEER_RATIO(BM_BSearchFirst_Ours, BM_BSearchFirst_Std);
VX_PEER_RATIO(BM_QSort_Ours, BM_QSort_Std);
VX_PEER_RATIO(BM_QSort_Ours, BM_QSort_StdStable);
VX_PEER_RATIO(BM_QSortOpaque_Ours, BM_QSortOpaque_Std);
VX_PEER_RATIO(BM_AddOne_Ours, BM_AddOne_Std);
VX_PEER_RATIO(BM_IndStrBuild_Ours, BM_IndStrBuild_Std);

VX_BENCHMARK_MAIN_WITH_RATIOS()
