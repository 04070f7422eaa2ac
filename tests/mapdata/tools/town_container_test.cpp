// The towns-list builder over map folders from our writer
// (make_town_maps.py): Monaco with the street index of its addr:* tags,
// West Oakland with a listing's street index and a Cyrillic "Town.txt", an
// overview map, and folders it must refuse. The index is read by the
// independent reader (search_index_check.py).
#include "mapdata/tools/town_container.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "foundation/storage/durable_file.h"
#include "foundation/text/text_convert.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapdata/tools/index_check.h"
#include "support/alloc_sweep.h"
#include "support/file_bytes.h"
#include "support/save_kill.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

namespace {

namespace fs = std::filesystem;

const std::string kMaps = VX_TOWN_MAPS;

std::string Utf8(const VXString& text) {
  std::vector<char> out(text.size() * 3 + 1);
  return Wide2Char(VX_CP_UTF8, 0, text.c_str(), -1, out.data(), int(out.size())) < 0 ? "" : out.data();
}

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

struct Town {
  std::string region, name, streets, main, lat, lon, words, flags;
};

struct Checked : vxtest::IndexCheck {
  std::map<std::string, Town> towns;  // by name
  std::vector<std::string> regions;
};

// The independent reader's lines of a towns index.
Checked Check(const std::string& path) {
  Checked c;
  static_cast<vxtest::IndexCheck&>(c) = vxtest::RunIndexCheck(path);
  for (const std::string& line : c.lines) {
    if (line.rfind("town ", 0) == 0) {
      std::vector<std::string> f;
      size_t from = 5;
      for (size_t bar; (bar = line.find('|', from)) != std::string::npos; from = bar + 1)
        f.push_back(line.substr(from, bar - from));
      f.push_back(line.substr(from));
      if (f.size() == 8) c.towns[f[1]] = Town{f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]};
    } else if (line.rfind("region ", 0) == 0) {
      c.regions.push_back(line.substr(7));
    }
  }
  return c;
}

class TownContainer : public ::testing::Test {
 protected:
  // A copy of one of the written folders, so the index lands in the test's own.
  std::string Folder(const char* name) {
    const fs::path to = dir.path() / name;
    fs::copy(fs::path(kMaps) / name, to, fs::copy_options::recursive);
    return to.string();
  }
  // The good folder built: its index read back, the report kept.
  Checked Built() {
    const std::string folder = Folder("good");
    VxTownContainer towns;
    EXPECT_EQ(towns.CreateFromMaps(folder.c_str()), 1) << Utf8(towns.Report().Text());
    report = Utf8(towns.Report().Text());
    return Check(folder + "/Towns.sdt");
  }
  vxtest::TempDir dir;
  std::string report;
};

TEST_F(TownContainer, AFolderOfMapsGivesItsTownsIndex) {
  const std::string folder = Folder("good");
  VxTownContainer towns;
  ASSERT_EQ(towns.CreateFromMaps(folder.c_str()), 1) << Utf8(towns.Report().Text());
  const std::string report = Utf8(towns.Report().Text());
  for (const char* map : {"monaco.vxmap", "oakland.vxmap", "overview.vxmap"})
    EXPECT_EQ(Count(report, "Map '" + folder + "/" + map + "' is processing.\r\n"), 1) << map << report;
  EXPECT_EQ(Count(report, "\tCreated "), 3) << report;
  const Checked c = Check(folder + "/Towns.sdt");
  ASSERT_TRUE(c.ok) << c.all;
  // One region per map with towns: its local title and file name.
  EXPECT_EQ(c.regions, (std::vector<std::string>{"0 Monaco|monaco.vxmap", "1 Oakland|oakland.vxmap"}));
  ASSERT_EQ(c.towns.count("Monaco"), 1u) << c.all;
  EXPECT_EQ(c.towns.at("Monaco").main, "1");
  EXPECT_EQ(c.towns.at("Èze").main, "0");
  EXPECT_EQ(c.towns.at("Oakland").streets, "5");
  EXPECT_EQ(c.towns.at("Piedmont").flags, "8000") << "more than 1000 streets";
  EXPECT_EQ(c.towns.at("Emeryville").flags, "0000");
}

TEST_F(TownContainer, AMainTownOfFiveStreetsCarriesBothFlags) {
  const Checked c = Built();
  ASSERT_TRUE(c.ok) << c.all;
  EXPECT_EQ(c.towns.at("Oakland").flags, "c000");
  EXPECT_EQ(c.towns.at("Oakland").main, "1");
}

// The Part's report lines: two size warnings (a region of 25 km, a text
// town met three times 30 km apart) and the letter Yo.
TEST_F(TownContainer, TheReportNamesWhatLooksWrong) {
  const Checked c = Built();
  EXPECT_EQ(Count(report, "Warning! Town "), 2) << report;
  EXPECT_EQ(Count(report, "\t\tWarning! Town 'Emeryville' (with addresses) has the size more than 20 km ("), 1)
      << report;
  EXPECT_EQ(Count(report, "\t\tWarning! Town '\xD0\xA1\xD0\xBE\xD1\x81\xD0\xBD\xD0\xBE\xD0\xB2\xD0\xBA\xD0\xB0'"
                          "was combined 3 times and has the size more than 20 km ("),
            1)
      << report;
  EXPECT_EQ(Count(report, "\t\tError! Town '\xD0\x81\xD0\xBB\xD0\xBA\xD0\xB8' contains incorrect symbols.\r\n"), 1)
      << report;
  ASSERT_TRUE(c.ok) << c.all;
  EXPECT_EQ(c.towns.count("\xD0\x81\xD0\xBB\xD0\xBA\xD0\xB8"), 1u) << "still added";
}

TEST_F(TownContainer, NamesAreCutAndStopWordsPassedOver) {
  const Checked c = Built();
  ASSERT_TRUE(c.ok) << c.all;
  std::ifstream listing(kMaps + "/towns.txt");
  std::string line, longName;
  while (std::getline(listing, line))
    if (line.rfind("long ", 0) == 0) longName = line.substr(5);
  ASSERT_EQ(longName.size(), 130u);
  // Cut right after the last space before character 122.
  const std::string cut = longName.substr(0, longName.rfind(' ', 120) + 1);
  ASSERT_EQ(c.towns.count(cut), 1u) << c.all;
  EXPECT_EQ(c.towns.at(cut).words, "0,10,20,30,40,50,60,70,80,90,100,110");
  // "na Donu": the stop word "na" is passed over; "naberezhnaya" only begins with it.
  EXPECT_EQ(c.towns.at("\xD0\xBD\xD0\xB0 \xD0\x94\xD0\xBE\xD0\xBD\xD1\x83").words, "3");
  EXPECT_EQ(c.towns.at("\xD0\xBD\xD0\xB0\xD0\xB1\xD0\xB5\xD1\x80\xD0\xB5\xD0\xB6\xD0\xBD\xD0\xB0\xD1\x8F").words, "0");
  // "Krasny(selo)": a space goes in before the parenthesis, where words end.
  EXPECT_EQ(c.towns.at("\xD0\x9A\xD1\x80\xD0\xB0\xD1\x81\xD0\xBD\xD1\x8B\xD0\xB9 (\xD1\x81\xD0\xB5\xD0\xBB\xD0\xBE)").words,
            "0");
}

TEST_F(TownContainer, FoldersThatCannotGiveAnIndexAreRefusedWithTheirReason) {
  const struct {
    const char* folder;
    std::string line;  // the report's last line, with the folder or map path put in
  } cases[] = {
      {"two_overviews", "Map '%F/second.vxmap' is second overview map detected in '%F' folder.\r\n"},
      {"wrong_reference", "Map '%F/b_map.vxmap' has wrong reference to overview map.\r\n"},
      {"no_reference", "Map '%F/b_map.vxmap' does not contain the reference to overview map.\r\n"},
  };
  for (const auto& k : cases) {
    const std::string folder = Folder(k.folder);
    std::string want = k.line;
    for (size_t at; (at = want.find("%F")) != std::string::npos;) want.replace(at, 2, folder);
    VxTownContainer towns;
    EXPECT_EQ(towns.CreateFromMaps(folder.c_str()), 0) << k.folder;
    const std::string report = Utf8(towns.Report().Text());
    ASSERT_GE(report.size(), want.size()) << report;
    EXPECT_EQ(report.substr(report.size() - want.size()), want) << k.folder;
    EXPECT_FALSE(fs::exists(folder + "/Towns.sdt")) << k.folder;
  }
  VxTownContainer towns;
  EXPECT_EQ(towns.CreateFromMaps(dir.str().c_str()), 0);
  EXPECT_EQ(Utf8(towns.Report().Text()), "Folder '" + dir.str() + "' does not contain dcm files.\r\n");
}

// An atlas map and its children: the atlas map's own towns and those of
// every child that loads; a missing child is a warning.
TEST_F(TownContainer, AnAtlasMapGivesTheTownsOfItsChildren) {
  const std::string folder = Folder("country");
  VxTownContainer towns;
  ASSERT_EQ(towns.CreateFromCountryMaps(folder.c_str()), 1) << Utf8(towns.Report().Text());
  EXPECT_EQ(Utf8(towns.Report().Text()), "\tMap '" + folder + "/atlas.vxmap' is processing.\r\n"
                                         "\tMap '" + folder + "/child.vxmap' is processing.\r\n"
                                         "\tWarning! Child map '" + folder + "/missing.vxmap' is not loaded.\r\n");
  const Checked c = Check(folder + "/atlas.sdt");
  ASSERT_TRUE(c.ok) << c.all;
  EXPECT_EQ(c.regions, (std::vector<std::string>{"0 atlas|atlas.vxmap", "1 child|child.vxmap"}));
  EXPECT_EQ(c.towns.at("Atlas Town").streets, "2");
  EXPECT_EQ(c.towns.at("Child Town").region, "1");
  VxTownContainer none;
  EXPECT_EQ(none.CreateFromCountryMaps(Folder("no_reference").c_str()), 0);
  EXPECT_EQ(Utf8(none.Report().Text()),
            "Error! Folder '" + (dir.path() / "no_reference").string() + "' does not contain atlas maps.\r\n");
}

class TownWrite : public TownContainer {
 protected:
  // The towns of the Monaco map.
  void Gather(VxTownContainer* towns) {
    VxMapCatalog catalog(nullptr);
    const int map = catalog.AddMapTool(vxtest::Wide(kMaps + "/good/monaco.vxmap").c_str());
    ASSERT_GE(map, 0);
    unsigned localities = 0, with = 0;
    ASSERT_EQ(towns->ProcMap(&catalog, unsigned(map), &localities, &with), 1);
    EXPECT_GT(with, 1u);
  }
  std::string Output() const { return dir.str() + "/towns.sdt"; }
};

// TestMap reports as ProcMap does but adds nothing to the index.
TEST_F(TownWrite, TestingAMapReportsAndAddsNothing) {
  VxTownContainer towns;
  VxMapCatalog catalog(nullptr);
  const int map = catalog.AddMapTool(vxtest::Wide(kMaps + "/good/oakland.vxmap").c_str());
  ASSERT_GE(map, 0);
  unsigned localities = 0, with = 0;
  ASSERT_EQ(towns.TestMap(&catalog, unsigned(map), &localities, &with), 1);
  EXPECT_EQ(localities, 9u);
  EXPECT_EQ(with, 3u);
  EXPECT_EQ(Count(Utf8(towns.Report().Text()), "Warning! Town "), 2);
  ASSERT_EQ(towns.WriteContainerU(vxtest::Wide(Output()).c_str()), 1);
  const Checked c = Check(Output());
  ASSERT_TRUE(c.ok) << c.all;
  EXPECT_TRUE(c.towns.empty());
}

// The single-town interface: a town needs a region and a text name of 1 to
// 256 characters; it is indexed by its words.
TEST_F(TownWrite, TownsAddedOneByOneAreIndexed) {
  VxTownContainer towns;
  towns.StartContainer(u"Towns");
  VX_ATTRIBUTE name{9, {VX_ATTR_TEXT, {0}}};
  name.value.v.s = u"Little Harbour";
  EXPECT_EQ(towns.AddNextTown(43.7, 7.4, 0, 1, 1, &name, 0), 0) << "no region yet";
  ASSERT_EQ(towns.AddRegion(u"Coast"), 0);
  EXPECT_EQ(towns.AddNextTown(43.7, 7.4, 0, 1, 1, &name, -1), 0) << "no name";
  name.value.v.s = u"";
  EXPECT_EQ(towns.AddNextTown(43.7, 7.4, 0, 1, 1, &name, 0), 0) << "an empty name";
  name.value.v.s = u"Little Harbour";
  ASSERT_EQ(towns.AddNextTown(43.7, 7.4, 0, 1, 1, &name, 0), 1);
  ASSERT_EQ(towns.WriteContainerU(vxtest::Wide(Output()).c_str()), 1);
}

TEST_F(TownWrite, AFailedAllocationIsAnHonestFailureAndLeavesNoFile) {
  const VXString path = vxtest::Wide(Output());
  std::unique_ptr<VxTownContainer> towns;
  vxtest::AllocSweep(
      [&] {
        fs::remove(Output());
        towns.reset(new VxTownContainer());
        Gather(towns.get());
      },
      [&] {
        const bool written = towns->WriteContainerU(path.c_str()) == 1;
        EXPECT_EQ(written, fs::exists(Output()));
      },
      [](const vxtest::SweepRun& run) { EXPECT_FALSE(run.threw_bad_alloc) << run.n; });
  EXPECT_TRUE(Check(Output()).ok);
}

TEST_F(TownWrite, AKilledSaveLeavesTheOldFileOrTheNewOne) {
  const std::string old = "old index";
  for (VxDurableStep step : vxtest::kSaveSteps) {
    vxtest::WriteBytes(Output(), old);
    vxtest::RunKilledAt(step, [&] {
      VxTownContainer towns;
      Gather(&towns);
      towns.WriteContainerU(vxtest::Wide(Output()).c_str());
    });
    if (vxtest::ReadBytes(Output()) != old) {
      EXPECT_TRUE(Check(Output()).ok) << int(step);
    }
  }
}

}  // namespace
