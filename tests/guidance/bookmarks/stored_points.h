// What the bookmark and route file tests share: a chain of points listed
// in degrees, their comparison, the lines of a written file (each must
// fit the readers' 254 bytes), and the killed-save and allocation-sweep
// checks of a save. Test support.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "guidance/bookmarks/markers.h"
#include "support/alloc_sweep.h"
#include "support/file_bytes.h"
#include "support/save_kill.h"

namespace vxtest {

constexpr double kDegree = 0.017453292519943295;

inline std::u16string WidePath(const std::string& s) { return std::u16string(s.begin(), s.end()); }

struct NamedPoint {
  std::u16string name;
  double latDeg, lonDeg;
};

inline std::vector<NamedPoint> ChainPoints(const jBookmark* chain) {
  std::vector<NamedPoint> out;
  for (; chain; chain = chain->nextBookmark())
    out.push_back({chain->getName(), chain->getCoords()[0] / kDegree, chain->getCoords()[1] / kDegree});
  return out;
}

inline void ExpectPoints(const std::vector<NamedPoint>& got, const std::vector<NamedPoint>& expected,
                         const std::string& what) {
  ASSERT_EQ(got.size(), expected.size()) << what;
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].name, expected[i].name) << what << " #" << i;
    EXPECT_NEAR(got[i].latDeg, expected[i].latDeg, 1e-9) << what << " #" << i;
    EXPECT_NEAR(got[i].lonDeg, expected[i].lonDeg, 1e-9) << what << " #" << i;
  }
}

// Every line of the file, its line end included, within 254 bytes.
inline void ExpectLinesFit(const std::string& path, const std::string& what) {
  std::istringstream in(ReadBytes(path));
  for (std::string line; std::getline(in, line);) EXPECT_LE(line.size() + 1, 254u) << what << ": " << line;
}

// A save killed at each step of the durable replace leaves the file as it
// was (`before`) or, once renamed, as the save writes it (`after`).
template <class Save, class Load>
void ExpectKilledSavesKeepOldOrNew(const std::string& path, const std::string& before, const std::string& after,
                                   Save save, Load load) {
  for (VxDurableStep step : kSaveSteps) {
    WriteBytes(path, before);
    RunKilledAt(step, save);
    EXPECT_EQ(ReadBytes(path), step == VxDurableStep::FolderSync ? after : before) << int(step);
    EXPECT_EQ(load(), 1) << int(step);
  }
}

// A save failing its n-th allocation, for every n: the whole file `good`
// when it reports success, else the old file.
template <class Save>
void ExpectSweptSaveWholeOrOld(const std::string& path, const std::string& good, Save save) {
  int saved = -1;
  AllocSweep([&] { WriteBytes(path, "old"); }, [&] { saved = save(); },
             [&](const SweepRun& run) {
               EXPECT_FALSE(run.threw_bad_alloc) << run.n;
               EXPECT_EQ(ReadBytes(path), saved ? good : "old") << run.n;
             });
  EXPECT_EQ(saved, 1);
}

}  // namespace vxtest
