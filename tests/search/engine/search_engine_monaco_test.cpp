// The name search engine over the Monaco towns, streets (their town as
// area, and "Street (Town)" rows) and POIs (Data (c) OpenStreetMap
// contributors, ODbL 1.0): every name typed letter by letter, backspaced
// and another word typed, with and without area filters, each keystroke's
// rows, letters and match position equal to the test's Python filter run
// from scratch; sorting all names; and an allocation sweep over
// tokenising, filtering and sorting.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "search/engine/search_engine.h"
#include "support/alloc_sweep.h"
#include "support/reference_lines.h"

namespace {

using vxtest::FromUtf8;
using vxtest::Numbers;

// Replays typing recorded in a reference file against the engine. Read parses the file once into a
// static Expected: the names with their areas, the sorted order, and runs of keystrokes with the
// answer for each. Fill puts the names into an SEngineData under the same numbers, so result rows
// compare directly with the file's. The words must be built with InitEngineData before the first
// SetWildcard, and the strings in Expected must outlive the data, which borrows the names.
struct Keystroke {
  VXString text;
  std::vector<int> rows, letters;
  int pos;
};
// anyArea is kept apart from area because a null filter and an empty one give different results in
// the engine.
struct TypingRun {
  bool anyArea;
  VXString area;
  std::vector<Keystroke> keys;
};

// areas and names run in parallel: the same index is one item, and rows and sorted refer to it.
struct Expected {
  std::vector<VXString> areas, names;
  std::vector<int> sorted;
  std::vector<TypingRun> runs;
};

const Expected& Read() {
  static Expected e;
  // An empty name list marks the file as not yet read, so later calls return the same object.
  if (!e.names.empty()) return e;
  std::ifstream in(VX_MONACO_ENGINE);
  std::string line;
  std::getline(in, line);
  // The count follows a six-character label; that many lines of area, tab, name come next.
  const int count = std::stoi(line.substr(6));
  for (int i = 0; i < count && std::getline(in, line); ++i) {
    const size_t tab = line.find('\t');
    e.areas.push_back(FromUtf8(line.substr(0, tab)));
    e.names.push_back(FromUtf8(line.substr(tab + 1)));
  }
  std::getline(in, line);
  e.sorted = Numbers(line);
  while (std::getline(in, line)) {
    if (line.rfind("run ", 0) == 0) {
      // "run ~" means any area, and "run " with nothing after it means the empty filter. For "~"
      // the area text is stored too, but the test passes null instead.
      e.runs.push_back(TypingRun{line == "run ~", FromUtf8(line.substr(4)), {}});
      continue;
    }
    // A keystroke takes four lines: the text, rows, letters and match position, the first and last
    // after a four-character label. It joins the latest run, so a run line has to come first.
    Keystroke k;
    k.text = FromUtf8(line.substr(4));
    std::getline(in, line);
    k.rows = Numbers(line);
    std::getline(in, line);
    k.letters = Numbers(line);
    std::getline(in, line);
    k.pos = std::stoi(line.substr(4));
    e.runs.back().keys.push_back(k);
  }
  return e;
}

// The rows as a store fills them: item, area, index entry and word slot.
void Fill(SEngineData& data, size_t count) {
  const Expected& e = Read();
  SEngineIndex* index = data.GetIndex(u"", true);
  for (size_t i = 0; i < count && i < e.names.size(); ++i) {
    // Add returns the item's number, which goes into the index of the empty area. The 1 lends the
    // name instead of copying it.
    index->add(data.Add(e.areas[i].c_str(), e.names[i].c_str(), unsigned(i), 0, 1, 0));
    // One empty word slot per item, in the same order, for InitEngineData to fill.
    data.tokens.add(CStringTokens());
  }
}

std::vector<int> Rows(CSearchEngine& engine) {
  const SEngineIndex* result = engine.GetIndex();
  return std::vector<int>(result->begin(), result->end());
}

TEST(SearchEngineMonaco, TypingEveryNameGivesThePythonFiltersAnswers) {
  const Expected& e = Read();
  // Minimum sizes, so that a cut reference file cannot pass by having little to compare.
  ASSERT_GT(e.names.size(), 400u);
  ASSERT_GT(e.runs.size(), 800u);
  SEngineData data;
  Fill(data, e.names.size());
  CSearchEngine engine;
  ASSERT_EQ(engine.Init(&data, u""), 1);
  ASSERT_EQ(CSearchEngine::InitEngineData(&data, data.GetIndex(u"", false)), 1);
  size_t keys = 0;
  for (const TypingRun& run : e.runs) {
    for (const Keystroke& k : run.keys) {
      VXString letters;
      unsigned int pos = 0xFFFFFFFF;
      // One engine serves all runs, so a keystroke starts from what the last one left, across
      // backspaces and area changes, while the expected answer was worked out from scratch.
      ASSERT_EQ(engine.SetWildcard(k.text.c_str(), run.anyArea ? nullptr : run.area.c_str(), &letters, &pos), 1);
      const std::string what = "'" + k.text.GetAString() + "' in '" + run.area.GetAString() + "'";
      ASSERT_EQ(Rows(engine), k.rows) << what;
      ASSERT_EQ(std::vector<int>(letters.begin(), letters.end()), k.letters) << what;
      // Without a matching row there is no match position to compare.
      if (!k.rows.empty()) {
        ASSERT_EQ(int(pos), k.pos) << what;
      }
      ++keys;
    }
  }
  EXPECT_GT(keys, 20000u);
}

TEST(SearchEngineMonaco, SortingAllNamesGivesThePythonOrder) {
  const Expected& e = Read();
  SEngineData data;
  Fill(data, e.names.size());
  VxIntVector index;
  // Sort reorders the numbers in place, so it gets a copy and the data's own index stays as
  // filled.
  index.assign(*data.GetIndex(u"", false));
  ASSERT_EQ(CSearchEngine::Sort(&data, &index, 0), 1);
  EXPECT_EQ(std::vector<int>(index.begin(), index.end()), e.sorted);
}

// Whichever allocation fails, each operation answers 1 with the whole
// result or 0 with the result as it was, and nothing leaks.
TEST(SearchEngineMonaco, AFailedAllocationLeavesTheResultAsItWas) {
  const size_t count = 120;
  SEngineData data;
  Fill(data, count);
  CSearchEngine::InitEngineData(&data, data.GetIndex(u"", false));
  CSearchEngine reference;
  reference.Init(&data, u"");
  reference.SetWildcard(u"av", u"", nullptr, nullptr);
  // Kept as the answer a failed step from "av" to "ave" must leave in place; want is the answer
  // when it succeeds.
  std::vector<int> narrowed = Rows(reference);
  reference.SetWildcard(u"ave", u"", nullptr, nullptr);
  const std::vector<int> want = Rows(reference);
  ASSERT_FALSE(want.empty());

  SEngineData* fresh = nullptr;
  CSearchEngine* engine = nullptr;
  int result = 0;
  vxtest::AllocSweep(
      [&] {
        // The engine is bound to fresh, so it goes first.
        delete engine;
        delete fresh;
        fresh = new SEngineData;
        Fill(*fresh, count);
      },
      [&] { result = CSearchEngine::InitEngineData(fresh, fresh->GetIndex(u"", false)); },
      [&](const vxtest::SweepRun& run) {
        EXPECT_FALSE(run.threw_bad_alloc) << run.n;
        EXPECT_EQ(result, run.injected ? 0 : 1) << run.n;
        engine = new CSearchEngine;
        engine->Init(fresh, u"");
        // Building again on the same data after a failure must give the full result, so a failed
        // build may not leave words that block the next one.
        if (CSearchEngine::InitEngineData(fresh, fresh->GetIndex(u"", false)) == 1) {
          engine->SetWildcard(u"ave", u"", nullptr, nullptr);
          EXPECT_EQ(Rows(*engine), want) << "built again after " << run.n;
        }
      });

  VXString letters;
  vxtest::AllocSweep(
      [&] {
        delete engine;
        engine = new CSearchEngine;
        engine->Init(&data, u"");
        // Typing "av" first makes the swept call narrow an existing result, and "old" shows
        // whether a failed call touched the letters.
        engine->SetWildcard(u"av", u"", nullptr, nullptr);
        letters = u"old";
      },
      [&] { result = engine->SetWildcard(u"ave", u"", &letters, nullptr); },
      [&](const vxtest::SweepRun& run) {
        EXPECT_FALSE(run.threw_bad_alloc) << run.n;
        ASSERT_EQ(result, run.injected ? 0 : 1) << run.n;
        EXPECT_EQ(Rows(*engine), result ? want : narrowed) << run.n;
        if (!result) {
          EXPECT_EQ(letters.GetAString(), "old") << run.n;
        }
      });

  VxIntVector sorted;
  sorted.assign(*data.GetIndex(u"", false));
  ASSERT_EQ(CSearchEngine::Sort(&data, &sorted, 0), 1);
  const std::vector<int> order(sorted.begin(), sorted.end());
  VxIntVector index;
  vxtest::AllocSweep([&] { index.assign(*data.GetIndex(u"", false)); },
                     [&] { result = CSearchEngine::Sort(&data, &index, 0); },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc) << run.n;
                       std::vector<int> got(index.begin(), index.end());
                       if (result) {
                         EXPECT_EQ(got, order) << run.n;
                       } else {
                         EXPECT_EQ(got.size(), count) << run.n;
                         // Fill numbered the items 0 to 119 in order, so after a failure each
                         // index must still hold its own number; a half-sorted list would show
                         // here.
                         for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], int(i)) << run.n;
                       }
                     });
  delete engine;
  delete fresh;
}

}  // namespace
