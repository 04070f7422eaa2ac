// The markers store: history insertion, iteration, the UTF-8 history file
// and what a crash or a hostile file may and may not do to it.
#include "mapview/stores/markers_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "support/alloc_sweep.h"
#include "support/save_kill.h"
#include "support/temp_dir.h"

namespace {

class MarkersStore : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = dir.str() + "/";
    history.SetFolder(std::u16string(folder.begin(), folder.end()).c_str());
  }
  std::string file() const { return folder + "history.dat"; }
  void writeFile(const std::string& bytes) { std::ofstream(file(), std::ios::binary) << bytes; }
  std::string readFile() const {
    std::ifstream in(file(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  VXMarker* add(const char16_t* name, const char16_t* text, double lat = 1, bool flag = false) {
    const GEO_POINT p{lat, 2};
    return history.AddMarker4History(&p, name, flag, text);
  }

  vxtest::TempDir dir;
  std::string folder;
  VXMarkersStore history{u"history"};
};

TEST_F(MarkersStore, HistoryKeepsOneEntryPerNameAndTextNewestFirst) {
  add(u"Home", u"Main St 1", 1);
  add(u"Work", u"Dock 7", 2);
  VXMarker* again = add(u"HOME", u"main st 1", 3, true);
  ASSERT_EQ(history.GetSizeMarkers(), 2);
  EXPECT_EQ(again, history.GetMarkerByNdx(0));
  EXPECT_EQ(again->point.lat, 3);
  EXPECT_TRUE(again->flag);
  add(u"Home", u"Other text", 4);
  EXPECT_EQ(history.GetSizeMarkers(), 3);  // same name, other text: a new entry
  EXPECT_EQ(history.GetMarkerByNdx(unsigned(history.GetSizeMarkers())), nullptr);
}

TEST_F(MarkersStore, HistoryHolds128Markers) {
  for (int i = 0; i < 129; ++i) add((u"place " + std::u16string(1, char16_t(u'A' + i % 26)) +
                                     std::u16string(1, char16_t(u'a' + i / 26))).c_str(), u"", i);
  EXPECT_EQ(history.GetSizeMarkers(), 128);
  EXPECT_EQ(history.GetMarkerByNdx(0)->point.lat, 128);
  EXPECT_EQ(history.GetMarkerByNdx(127)->point.lat, 1);  // the oldest (0) is gone
}

TEST_F(MarkersStore, IterationVisitsEveryMarkerOnce) {
  VXMarkersStore empty(u"markers");
  EXPECT_EQ(empty.GetFirstMarker(), nullptr);
  add(u"a", u"");
  add(u"b", u"");
  int seen = 0;
  for (VXMarker* m = history.GetFirstMarker(); m; m = history.GetNextMarker(m)) ++seen;
  EXPECT_EQ(seen, 2);
  EXPECT_EQ(history.AddMarker(static_cast<const VXMarker*>(nullptr)), nullptr);
  EXPECT_EQ(history.AddMarker(nullptr, u"x", false, nullptr), nullptr);
}

TEST_F(MarkersStore, SaveAndLoadRoundTripIncludingCyrillicAndCjk) {
  add(u"\u041c\u043e\u0441\u043a\u0432\u0430", u"\u041a\u0440\u0430\u0441\u043d\u0430\u044f \u043f\u043b.", 55.75393167, true);
  add(u"\u6771\u4eac", u"\u6e0b\u8c37", 35.65858);
  add(u"Plain", u"", -33.5);
  ASSERT_TRUE(history.Save());
  VXMarkersStore back(u"history");
  back.SetFolder(std::u16string(folder.begin(), folder.end()).c_str());
  ASSERT_TRUE(back.Load());
  ASSERT_EQ(back.GetSizeMarkers(), 3);
  for (unsigned i = 0; i < 3; ++i) {
    EXPECT_EQ(back.GetMarkerByNdx(i)->name, history.GetMarkerByNdx(i)->name);
    EXPECT_EQ(back.GetMarkerByNdx(i)->text, history.GetMarkerByNdx(i)->text);
    EXPECT_NEAR(back.GetMarkerByNdx(i)->point.lat, history.GetMarkerByNdx(i)->point.lat, 1e-8);
    EXPECT_FALSE(back.GetMarkerByNdx(i)->flag);
  }
  EXPECT_EQ(readFile().substr(0, 16), "1|history|65001\n");
}

TEST_F(MarkersStore, LinesCarryEightDecimalsAndTheHeadersCodePage) {
  add(u"Work", u"Dock 7", -33.5);
  add(u"Home", u"Main St", 48.123456789);
  ASSERT_TRUE(history.Save());
  EXPECT_EQ(readFile(), "1|history|65001\nHome|Main St|48.12345679|2.00000000\nWork|Dock 7|-33.50000000|2.00000000\n");
  // A file in code page 1251: "\xCC\xEE\xF1\xEA\xE2\xE0" is Moscow in Cyrillic.
  writeFile("1|history|1251\n\xCC\xEE\xF1\xEA\xE2\xE0|\xF6\xE5\xED\xF2\xF0|55.75|37.62\n");
  ASSERT_TRUE(history.Load());
  ASSERT_EQ(history.GetSizeMarkers(), 1);
  EXPECT_EQ(history.GetMarkerByNdx(0)->name, VXString(u"\u041c\u043e\u0441\u043a\u0432\u0430"));
  EXPECT_EQ(history.GetMarkerByNdx(0)->text, VXString(u"\u0446\u0435\u043d\u0442\u0440"));
  EXPECT_EQ(history.GetMarkerByNdx(0)->point.lat, 55.75);
  EXPECT_EQ(history.GetMarkerByNdx(0)->point.lon, 37.62);
}

TEST_F(MarkersStore, LoadSkipsBadLinesAndKeepsTheGoodOnes) {
  writeFile("1|history|65001\n"
            "A|B|x|1.5|2.5\n"      // four separators: the name keeps the first two fields
            "#comment|t|1|2\n"
            "|empty name|1|2\n"
            "no separators\n"
            "Good|text|10.25|20.5\n");
  ASSERT_TRUE(history.Load());
  ASSERT_EQ(history.GetSizeMarkers(), 2);
  EXPECT_EQ(history.GetMarkerByNdx(0)->name, VXString(u"A|B"));
  EXPECT_EQ(history.GetMarkerByNdx(0)->text, VXString(u"x"));
  EXPECT_EQ(history.GetMarkerByNdx(1)->point.lon, 20.5);
  for (const char* bad : {"", "2|history|65001\n", "1|history\n", "x|history|65001\n"}) {
    writeFile(bad);
    EXPECT_FALSE(history.Load()) << bad;
    EXPECT_EQ(history.GetSizeMarkers(), 0);
  }
  std::filesystem::remove(file());
  EXPECT_TRUE(history.Load());  // no file yet: an empty history
}

// A name or text holding a line break, or a text holding "|", cannot plant
// other entries: the saved file still reads back as the same markers.
TEST_F(MarkersStore, ValuesTheLineFormatCannotCarryPlantNothing) {
  add(u"Evil\n0|x|1|2", u"t|ext\r\nmore", 7);
  ASSERT_TRUE(history.Save());
  VXMarkersStore back(u"history");
  back.SetFolder(std::u16string(folder.begin(), folder.end()).c_str());
  ASSERT_TRUE(back.Load());
  ASSERT_EQ(back.GetSizeMarkers(), 1);
  EXPECT_EQ(back.GetMarkerByNdx(0)->point.lat, 7);
}

// A name that starts with "#" (or a backslash) comes back as it was, not
// as a comment line.
TEST_F(MarkersStore, ANameStartingWithACommentMarkComesBack) {
  add(u"#1 Diner", u"Route 66", 5);
  add(u"\\share", u"", 6);
  add(u"\\#x", u"t", 7);
  ASSERT_TRUE(history.Save());
  const std::string first = readFile();
  ASSERT_TRUE(history.Load());
  ASSERT_EQ(history.GetSizeMarkers(), 3);
  EXPECT_EQ(history.GetMarkerByNdx(0)->name, VXString(u"\\#x"));
  EXPECT_EQ(history.GetMarkerByNdx(1)->name, VXString(u"\\share"));
  EXPECT_EQ(history.GetMarkerByNdx(2)->name, VXString(u"#1 Diner"));
  EXPECT_EQ(history.GetMarkerByNdx(2)->point.lat, 5);
  ASSERT_TRUE(history.Save());
  EXPECT_EQ(readFile(), first);
}

// A coordinate that is no finite number in range makes the line damaged:
// it is skipped, never read as a marker at NaN or at (0, 0).
TEST_F(MarkersStore, CoordinatesThatAreNoNumbersDamageTheLine) {
  for (const char* bad : {"A|t|nan|2", "B|t|1|inf", "C|t|north|east", "D|t||", "E|t|1.5x|2", "F|t|95|2", "G|t|1|-181"}) {
    writeFile(std::string("1|history|65001\n") + bad + "\nGood|t|10.25|-20.5\n");
    ASSERT_TRUE(history.Load());
    ASSERT_EQ(history.GetSizeMarkers(), 1) << bad;
    EXPECT_EQ(history.GetMarkerByNdx(0)->name, VXString(u"Good"));
    EXPECT_EQ(history.GetMarkerByNdx(0)->point.lon, -20.5);
  }
}

std::u16string randomText(std::mt19937* rng) {
  static const char16_t kSpecial[] = {u'#', u'\\', u'|', u'\r', u'\n', u' ', u'1', u'.', 0x0416, 0x6771, 0xD83D};
  std::uniform_int_distribution<int> len(0, 10), pick(0, 2), unit(1, 0xFFFF);
  std::uniform_int_distribution<int> special(0, int(sizeof kSpecial / sizeof kSpecial[0]) - 1);
  std::u16string text;
  for (int n = len(*rng); n > 0; --n) text.push_back(pick(*rng) ? kSpecial[special(*rng)] : char16_t(unit(*rng)));
  return text;
}

// Property: for random names and texts, save, load and save gives the same
// file, and every named marker comes back.
TEST_F(MarkersStore, RandomHistoriesRoundTripByteForByte) {
  std::mt19937 rng(4343);
  std::uniform_real_distribution<double> lat(-90, 90), lon(-180, 180);
  for (int trial = 0; trial < 20; ++trial) {
    history.ClearMarkers();
    for (int i = 0; i < 24; ++i) {
      const GEO_POINT p{lat(rng), lon(rng)};
      history.AddMarker(&p, randomText(&rng).c_str(), false, randomText(&rng).c_str());
    }
    ASSERT_TRUE(history.Save());
    const std::string first = readFile();
    int named = 0;
    for (int i = 0; i < history.GetSizeMarkers(); ++i) named += history.GetMarkerByNdx(unsigned(i))->name.empty() ? 0 : 1;
    VXMarkersStore back(u"history");
    back.SetFolder(std::u16string(folder.begin(), folder.end()).c_str());
    ASSERT_TRUE(back.Load());
    EXPECT_EQ(back.GetSizeMarkers(), named) << trial;
    ASSERT_TRUE(back.Save());
    EXPECT_EQ(readFile(), first) << trial;
  }
}

TEST_F(MarkersStore, KilledSaveLeavesTheOldFileOrTheNew) {
  add(u"old", u"", 1);
  ASSERT_TRUE(history.Save());
  const std::string old = readFile();
  for (VxDurableStep step : vxtest::kSaveSteps) {
    vxtest::RunKilledAt(step, [&] {
      add(u"new", u"", 2);
      history.Save();
    });
    VXMarkersStore back(u"history");
    back.SetFolder(std::u16string(folder.begin(), folder.end()).c_str());
    ASSERT_TRUE(back.Load());
    if (step == VxDurableStep::FolderSync) {
      EXPECT_EQ(back.GetSizeMarkers(), 2);
      ASSERT_TRUE(history.Save());  // back to the old content for the next step
    } else {
      EXPECT_EQ(readFile(), old);
    }
  }
}

// Every allocation of a save and of a load failing in turn: each call fails
// or succeeds honestly, the file on disk is the old one or the new one, and
// a load that succeeds holds every marker.
TEST_F(MarkersStore, SaveAndLoadUnderAllocationFailure) {
  add(u"old", u"", 1);
  ASSERT_TRUE(history.Save());
  const std::string old = readFile();
  add(u"\u041d\u043e\u0432\u044b\u0439", u"text", 2);
  std::string saved;
  bool ok = false;
  vxtest::AllocSweep([&] { writeFile(old); }, [&] { ok = history.Save(); },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc);
                       const std::string now = readFile();
                       EXPECT_EQ(now, ok ? now : old) << run.n;
                       if (ok) saved = now;
                       if (!run.injected) {
                         EXPECT_TRUE(ok);
                       }
                     });
  ASSERT_FALSE(saved.empty());
  writeFile(saved);
  VXMarkersStore back(u"history");
  back.SetFolder(std::u16string(folder.begin(), folder.end()).c_str());
  vxtest::AllocSweep([&] {}, [&] { ok = back.Load(); },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc);
                       if (ok) { EXPECT_EQ(back.GetSizeMarkers(), 2) << run.n; }
                       else EXPECT_EQ(back.GetSizeMarkers(), 0) << run.n;
                       if (!run.injected) {
                         EXPECT_TRUE(ok);
                       }
                     });
}

}  // namespace
