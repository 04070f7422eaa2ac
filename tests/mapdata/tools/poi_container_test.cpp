// The POI container builder: text files in, a user POI index out, read back
// by an independent reader written from the format's tables
// (search_index_check.py) and by the search layer's reader for drawing.
#include "mapdata/tools/poi_container.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "datafiles/file_streams.h"
#include "foundation/storage/durable_file.h"
#include "foundation/text/text_convert.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapdata/poi/poi_frame_enum.h"
#include "mapdata/tools/index_check.h"
#include "projection/map_projection.h"
#include "resources/resource_catalog.h"
#include "search/search_index.h"
#include "support/alloc_sweep.h"
#include "support/file_bytes.h"
#include "support/save_kill.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

namespace {

namespace fs = std::filesystem;

// Holds one reader run, sorted for lookup. The maps and sets differ on repeats: pois and ats keep
// two equal records as two entries, while fields is keyed by the record's text, so a later equal
// record overwrites the cell and code of the earlier one.
struct Checked : vxtest::IndexCheck {
  std::vector<std::string> pois;  // "region|name|words" of every record
  std::multiset<std::string> ats;  // "latitude longitude" of every record, in units
  std::map<std::string, std::string> fields;  // by "cell ", "code " and the record, "letter K", "regions"
};

// The independent reader's lines of a POI index.
Checked Check(const std::string& path) {
  Checked c;
  // Only the base part is assigned here. If the reader could not be started, lines is empty, the
  // loop below does nothing and ok stays false, so callers test ok before they look up fields.
  static_cast<vxtest::IndexCheck&>(c) = vxtest::RunIndexCheck(path);
  for (const std::string& line : c.IndexCheck::lines) {
    if (line.rfind("poi ", 0) == 0) {
      std::istringstream in(line.substr(4));
      std::string cell, code, lat, lon, rest;
      in >> cell >> code >> lat >> lon;
      // A name may hold spaces, so the record is taken as the whole remainder of the line once the
      // four plain fields are read; for example "user.w|Grand Hotel Paris|3" stays in one piece.
      std::getline(in >> std::ws, rest);
      c.pois.push_back(rest);
      c.fields["cell " + rest] = cell;
      c.fields["code " + rest] = code;
      c.ats.insert(lat + " " + lon);
    } else if (line.rfind("letter ", 0) == 0) {
      // "letter " and four hex digits make 11 characters, so the key reads "letter 0041"; one
      // separator follows and the value starts at 12.
      c.fields[line.substr(0, 11)] = line.substr(12);
    } else if (line.rfind("regions ", 0) == 0) {
      c.fields["regions"] = line.substr(8);
    }
  }
  return c;
}

// The index opened for drawing, every tile read: "latitude longitude" of each
// POI, or "not loaded".
std::multiset<std::string> DrawnPoints(const std::string& path) {
  VxSearch reader;
  VxStreamBinFile* stream = new VxStreamBinFile();
  stream->SetSourceName(vxtest::Wide(path).c_str(), false);
  // The marker text can equal no coordinate pair, so an index that fails to open makes the
  // caller's comparison fail instead of passing as an empty set.
  if (stream->Open() != 1 || reader.LoadToDraw(stream, 66, 0) != 1) return {"not loaded"};
  EXPECT_EQ(VXString(reader.GetTopicName()), VXString(u"GeneralPOI"));
  std::multiset<std::string> drawn;
  for (uint32_t t = 0; t < reader.TileCount(); ++t) {
    uint32_t first = 0, records = 0, size = 0, group = 0, groups = 0;
    EXPECT_EQ(reader.GetInfoSpaceRecord(t, &first, &records, &size, &group, &groups), 1);
    // The extra byte keeps the buffer from being empty, so data() points at real storage even for
    // a tile of size 0.
    std::vector<uint8_t> buffer(size + 1);
    EXPECT_EQ(reader.LoadInCache(t, 0, size, buffer.data()), 1);
    for (uint32_t i = 0; i < records; ++i) {
      tagPOINT at;
      int visible = 0;
      uint16_t code = 0, count = 0;
      VX_ATTRIBUTE* attrs = nullptr;
      EXPECT_EQ(reader.GetPoiRecord(t, i, size, buffer.data(), &at, &visible, &code, &count, &attrs), 1);
      // Latitude is y and longitude is x; y goes first so the text matches the entries of
      // Checked::ats.
      drawn.insert(std::to_string(at.y) + " " + std::to_string(at.x));
    }
    // Records are numbered from 0 in each tile, but groups start at the number GetInfoSpaceRecord
    // gave for this tile.
    for (uint32_t g = group; g < group + groups; ++g) {
      uint16_t code = 0;
      uint32_t from = 0, count = 0;
      EXPECT_EQ(reader.SetPoiCodesRecord(t, g, size, buffer.data(), &code, &from, &count), 1);
      // The bound is records + 1 because a group may end exactly at the last record: with 2
      // records, from 1 and count 1 passes, while from 2 and count 1 does not.
      EXPECT_LT(from + count, records + 1) << "a code group's first record counts within its tile";
    }
  }
  return drawn;
}

// Input files and the output share one temporary folder, new for each test. With the output named
// user.bkm, text files named user.*.txt are taken, and a file's name without .txt becomes its
// region, such as "user.b".
class PoiContainer : public ::testing::Test {
 protected:
  void File(const std::string& name, const std::string& bytes) { vxtest::WriteBytes(dir.str() + "/" + name, bytes); }
  // A new container is used for each call, so tests that build several times carry no regions or
  // POI over from the build before.
  bool Build(const char* topic = "GeneralPOI") {
    VxPoiContainer c;
    return c.CreateUserPoiFromFiles(vxtest::Wide(dir.str()).c_str(), vxtest::Wide(Output()).c_str(),
                                    vxtest::Wide(topic).c_str());
  }
  std::string Output() const { return dir.str() + "/user.bkm"; }
  std::multiset<std::string> MonacoFiles();
  vxtest::TempDir dir;
};

TEST_F(PoiContainer, NoMatchingFileOrNoPoiLineGivesFalseAndNoFile) {
  // In order: an empty folder, a file with another prefix, a header alone, lines that are a
  // comment or lack fields, an unsupported format number, and a header that is too short.
  const std::vector<std::pair<std::string, std::string>> cases[] = {
      {},
      {{"other.cafes.txt", "1|x|65001\nCafe|43.7|7.4\n"}},
      {{"user.cafes.txt", "1|x|65001\n"}},
      {{"user.cafes.txt", "1|x|65001\n# Cafe|43.7|7.4\nno fields\nCafe|43.7\n"}},
      {{"user.cafes.txt", "3|x|65001\nCafe|43.7|7.4\n"}},
      {{"user.cafes.txt", "1|x\nCafe|43.7|7.4\n"}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    // All cases share one fixture folder, so it is emptied first; otherwise other.cafes.txt of the
    // second case would still lie there during the later ones.
    for (const auto& e : fs::directory_iterator(dir.path())) fs::remove(e.path());
    for (const auto& f : cases[i]) File(f.first, f.second);
    EXPECT_FALSE(Build());
    EXPECT_FALSE(fs::exists(Output()));
  }
}

TEST_F(PoiContainer, AFileOfAnotherFormatIsSkippedWhole) {
  File("user.a.txt", "3|x|65001\nSkipped Place|43.70|7.40\n");
  // The byte order mark before the header must not hide the format number. It is a separate
  // literal because a hex escape would otherwise swallow the digit 2 after it.
  File("user.b.txt", "\xEF\xBB\xBF" "2|x|65001\nKept Place|43.71|7.41\nOther Kept|43.72|7.42\n");
  ASSERT_TRUE(Build());
  const Checked c = Check(Output());
  ASSERT_TRUE(c.ok) << c.all;
  // The skipped file must not leave an empty region behind.
  EXPECT_EQ(c.fields.at("regions"), "1");
  EXPECT_EQ(std::multiset<std::string>(c.pois.begin(), c.pois.end()),
            (std::multiset<std::string>{"user.b|Kept Place|2", "user.b|Other Kept|2"}));
}

// Words start at the name and at each token, and stop at a one-letter
// token that a separator follows; names differing in their first letter's
// case share its first-letter entry.
TEST_F(PoiContainer, NamesGiveTheirWords) {
  File("user.w.txt",
       "1|x|65001\nGrand Hotel Paris|43.70|7.40\nCafe A Bar|43.71|7.41\napple store|43.72|7.42\n"
       "Apple Market|43.73|7.43\nSolo|43.74|7.44\n(Casino)|43.75|7.45\n");
  ASSERT_TRUE(Build());
  const Checked c = Check(Output());
  ASSERT_TRUE(c.ok) << c.all;
  // "Cafe A Bar" has one word because the lone A ends the search before Bar is reached. "(Casino)"
  // has two: the name's start, which is the parenthesis, and the token after it.
  const std::multiset<std::string> want = {"user.w|Grand Hotel Paris|3", "user.w|Cafe A Bar|1",
                                           "user.w|apple store|2",     "user.w|Apple Market|2",
                                           "user.w|Solo|1",            "user.w|(Casino)|2"};
  EXPECT_EQ(std::multiset<std::string>(c.pois.begin(), c.pois.end()), want);
  EXPECT_EQ(c.fields.count("letter 0061"), 0u) << "small a shares the capital's entry";
  // The text after the first space of the entry must be 2, for "apple store" and "Apple Market".
  EXPECT_EQ(c.fields.at("letter 0041").substr(c.fields.at("letter 0041").find(' ') + 1), "2");
  EXPECT_EQ(c.fields.at("code user.w|Solo|1"), std::to_string(VxPoiContainer::kImportCode));
}

TEST_F(PoiContainer, ASixthHeaderFieldOf1001SelectsTheOtherCode) {
  File("user.s.txt", "1|x|65001|a|b|1001\nSign One|43.70|7.40\n");
  ASSERT_TRUE(Build());
  const Checked c = Check(Output());
  ASSERT_TRUE(c.ok) << c.all;
  EXPECT_EQ(c.fields.at("code user.s|Sign One|2"), std::to_string(VxPoiContainer::kImportCode1001));
  // AddNextPoi refuses codes from kCodeLimit on, so a constant at or above it would make every
  // such file fail to build.
  EXPECT_LT(VxPoiContainer::kImportCode1001, VxPoiContainer::kCodeLimit);
}

// A zero cell width (every POI on one meridian) puts them all in column 0.
TEST_F(PoiContainer, ASharedLongitudeFallsInColumnZero) {
  File("user.m.txt", "1|x|65001\nNorth|43.80|7.40\nMiddle|43.75|7.40\nSouth|43.70|7.40\n");
  ASSERT_TRUE(Build());
  const Checked c = Check(Output());
  ASSERT_TRUE(c.ok) << c.all;
  // A cell number is row * 32 + column, so the remainder by 32 is the column.
  for (const char* n : {"North", "Middle", "South"})
    EXPECT_EQ(std::stoi(c.fields.at(std::string("cell user.m|") + n + "|1")) % 32, 0) << n;
  // The northernmost POI lands in the last row, 31, which with column 0 gives cell 992.
  EXPECT_EQ(c.fields.at("cell user.m|North|1"), std::to_string(31 * 32));
}

// An index of one POI, or of POI on one meridian, has a frame without width
// (or height) and still opens for drawing with every POI.
TEST_F(PoiContainer, AnIndexWithoutWidthOrHeightOpensForDrawing) {
  // The three inputs give a frame that is a single point, one without width and one without
  // height. Each round overwrites the same text file and index.
  for (const char* lines : {"Alone|43.75|7.40\n", "North|43.80|7.40\nSouth|43.70|7.40\n",
                            "West|43.75|7.30\nEast|43.75|7.50\n"}) {
    File("user.m.txt", std::string("1|x|65001\n") + lines);
    ASSERT_TRUE(Build());
    const Checked checked = Check(Output());
    ASSERT_TRUE(checked.ok) << checked.all;
    // The two readers are compared with each other in units, so no conversion from the degrees
    // above is needed.
    EXPECT_EQ(DrawnPoints(Output()), checked.ats) << lines;
  }
}

// A word from character 122 on cannot take the one-byte offset.
TEST_F(PoiContainer, WordsPastCharacter121AreLeftOut) {
  std::string name;
  // Twelve words with their spaces fill 120 characters, so the thirteenth starts at 120, still
  // within the one-byte offset. It has no trailing space, so the name ends with a letter.
  for (int i = 0; i < 13; ++i) name += "Wordsix" + std::string(i < 12 ? "ab " : "ab");  // 10 characters each
  File("user.l.txt", "1|x|65001\n" + name + "|43.70|7.40\nShort|43.71|7.41\n");
  ASSERT_TRUE(Build());
  const Checked c = Check(Output());
  ASSERT_TRUE(c.ok) << c.all;
  EXPECT_EQ(c.fields.count("cell user.l|" + name + "|13"), 1u) << c.all;  // words at 0, 10, ..., 120
}

// Drives the container directly. StartPoiContainer comes first, and a region must exist before a
// POI can name it; AddRegion returns the number that AddNextPoi takes as its third argument.
TEST_F(PoiContainer, ACodeTooLargeOrAMissingRegionIsRefused) {
  VxPoiContainer c;
  c.StartPoiContainer(u"GeneralPOI");
  VX_ATTRIBUTE name{17501, {VX_ATTR_TEXT, {0}}};
  name.value.v.s = u"Place";
  EXPECT_FALSE(c.AddNextPoi(43.7, 7.4, 0, 100, 1, &name, 0, 0)) << "no region yet";
  ASSERT_EQ(c.AddRegion(u"r"), 0);
  EXPECT_FALSE(c.AddNextPoi(43.7, 7.4, 0, VxPoiContainer::kCodeLimit, 1, &name, 0, 0));
  // Only region 0 was added, so region 1 is out of range.
  EXPECT_FALSE(c.AddNextPoi(43.7, 7.4, 1, 100, 1, &name, 0, 0));
  VX_ATTRIBUTE number{5, {VX_ATTR_INT, {0}}};
  EXPECT_FALSE(c.AddNextPoi(43.7, 7.4, 0, 100, 1, &number, 0, 0)) << "a name must be a text";
  // The largest code allowed is accepted with the same name and region, which shows the refusals
  // above came from the one argument changed in each.
  EXPECT_TRUE(c.AddNextPoi(43.7, 7.4, 0, VxPoiContainer::kCodeLimit - 1, 1, &name, 0, 0));
}

// Monaco's named POI (UTF-8) and a Cyrillic file in code page 1251: the
// independent reader finds every POI with its coordinates, and the search
// layer's reader opens the index for drawing and reads each one back.
// Monaco's named POI (UTF-8) and a Cyrillic file in code page 1251 as text
// files: "latitude longitude" of each POI in units, as the rules convert them.
std::multiset<std::string> PoiContainer::MonacoFiles() {
  // The last six characters, the length of ".vxmap", give way to "_poi.txt", so a path ending in
  // monaco.vxmap becomes one ending in monaco_poi.txt.
  std::ifstream listing(std::string(VX_MONACO_MAP).replace(std::string(VX_MONACO_MAP).size() - 6, 6, "_poi.txt"));
  EXPECT_TRUE(listing.good());
  std::string line, out = "1|Monaco|65001\n";
  std::multiset<std::string> want;
  auto degrees = [](long units) { return units / 11930464.711111112; };
  // Degrees are cut toward zero, not rounded: 7.4 gives 88285438.86 and so 88285438. Rounding here
  // would put many expected values one unit off.
  auto units = [](double deg) { return long(std::trunc(deg * 11930464.711111112)); };
  while (std::getline(listing, line)) {
    std::istringstream in(line);
    std::string tag, hex;
    long tile, i, lon, lat, code;
    unsigned long id;
    // Lines of another kind, lines with too few fields and POI without a name, marked "-", are
    // passed over.
    if (!(in >> tag >> tile >> i >> lon >> lat >> code >> id >> hex) || tag != "poi" || hex == "-") continue;
    std::u16string name;
    // Each four hex digits are one UTF-16 unit, so 0041 is the letter A.
    for (size_t k = 0; k + 4 <= hex.size(); k += 4) name += char16_t(std::stoul(hex.substr(k, 4), nullptr, 16));
    // A bar or line end inside a name would split the line of the text file in the wrong place.
    if (name.find_first_of(u"|\r\n") != std::u16string::npos) continue;
    VXString w(name.c_str());
    char buf[1024];
    const int n = Wide2Char(VX_CP_UTF8, 0, w.c_str(), -1, buf, sizeof buf);
    EXPECT_GE(n, 0);
    char ll[96];
    std::snprintf(ll, sizeof ll, "|%.9f|%.9f\n", degrees(lat), degrees(lon));
    out += std::string(buf, size_t(n)) + ll;
    // The expected units come from the printed degrees, not from the listing's integers, since the
    // builder sees only the text. Nine decimals can fall just below a whole unit, and the cut then
    // gives one less.
    want.insert(std::to_string(units(std::strtod(ll + 1, nullptr))) + " " +
                std::to_string(units(std::strtod(std::strchr(ll + 1, '|') + 1, nullptr))));
  }
  // Guards against a listing that is nearly empty, which would let the comparisons pass while
  // testing little.
  EXPECT_GT(want.size(), 100u);
  File("user.monaco.txt", out);
  // "Кафе Ёлка" and "Аптека" in code page 1251.
  File("user.cyrillic.txt", "2|Cyrillic|1251\n\xCA\xE0\xF4\xE5 \xA8\xEB\xEA\xE0|43.7301|7.4201\n"
                            "\xC0\xEF\xF2\xE5\xEA\xE0|43.7302|7.4202\n");
  want.insert(std::to_string(units(43.7301)) + " " + std::to_string(units(7.4201)));
  want.insert(std::to_string(units(43.7302)) + " " + std::to_string(units(7.4202)));
  return want;
}

TEST_F(PoiContainer, MonacoAndACyrillicFileComeBackWhole) {
  const std::multiset<std::string> want = MonacoFiles();
  ASSERT_TRUE(Build());
  const Checked c = Check(Output());
  // The output is long and the reader's verdict is its last line, so only the last 2000 characters
  // are shown.
  ASSERT_TRUE(c.ok) << c.all.substr(c.all.size() > 2000 ? c.all.size() - 2000 : 0);
  EXPECT_EQ(c.ats, want);
  // The key is the name in UTF-8, so this also proves the conversion from code page 1251,
  // including the letter Yo.
  EXPECT_EQ(c.fields.count("cell user.cyrillic|\xD0\x9A\xD0\xB0\xD1\x84\xD0\xB5 \xD0\x81\xD0\xBB\xD0\xBA\xD0\xB0|2"), 1u);
  EXPECT_EQ(c.fields.count("letter 0410"), 1u) << "А of Аптека";

  EXPECT_EQ(DrawnPoints(Output()), want);
}

// The index as a map's general-POI index: the catalog opens it for drawing
// and the POI frame walk delivers every POI of a frame around them.
TEST_F(PoiContainer, ItsPoiComeBackThroughThePoiFrameEnumeration) {
  const std::multiset<std::string> want = MonacoFiles();
  ASSERT_TRUE(Build());
  const std::string map = dir.str() + "/user_poi.vxmap";
  // The index must be built before this step, because the map writer takes the finished file and
  // puts it into the map that the catalog opens.
  const std::string command = std::string(VX_PYTHON) + " " + VX_MAP_WRITER + "/write_vxmap.py " + VX_TOWN_MAPS +
                              "/synthetic.osm " + map + " --id 401 --poi-index-file " + Output();
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string folder = dir.str() + "/res";
  fs::create_directories(folder);
  VxResources res;
  ASSERT_EQ(res.Initialize(vxtest::Wide(VX_RESOURCE_PACK).c_str(), vxtest::Wide(folder).c_str(),
                           vxtest::Wide(folder).c_str()),
            1);
  {
    VxMapCatalog catalog(nullptr);
    ASSERT_GE(catalog.AddMap(vxtest::Wide(map).c_str()), 0);
    catalog.SetResources(&res);
    VxProjection proj{false};
    VxPoiFrameEnum walk{&proj};
    walk.SetMapCatalog(&catalog);
    auto units = [](double deg) { return int32_t(std::trunc(deg * 11930464.711111112)); };
    // Longitude 7 to 9 and latitude 43 to 50, x before y, which encloses every POI of both files.
    const cFrame geo(units(7.0), units(43.0), units(9.0), units(50.0));
    ASSERT_GT(walk.InitByGeoFrame(&geo, nullptr, nullptr), 0);
    std::multiset<std::string> got;
    CPoiFrameObject o;
    while (walk.GetNextObject(&o)) {
      tagPOINT p;
      o.GetCoords(&p);
      EXPECT_EQ(o.GetMapProp(), 66u);
      got.insert(std::to_string(p.y) + " " + std::to_string(p.x));
    }
    EXPECT_EQ(got, want);
  }
}

TEST_F(PoiContainer, AFailedAllocationIsAnHonestFailureAndLeavesNoFile) {
  File("user.a.txt", "1|x|65001\nGrand Hotel|43.70|7.40\nCafe|43.71|7.41\n");
  // Converted before the sweep, so that failing allocations do not hit these three strings.
  const VXString folder = vxtest::Wide(dir.str()), output = vxtest::Wide(Output()), topic = u"GeneralPOI";
  vxtest::AllocSweep([&] {
    // Removes the result of an earlier run; otherwise a failed run would find that file and break
    // the comparison below.
    fs::remove(Output());
    VxPoiContainer c;
    const bool ok = c.CreateUserPoiFromFiles(folder.c_str(), output.c_str(), topic.c_str());
    EXPECT_EQ(ok, fs::exists(Output()));
  });
  // Needs a file on disk, so the sweep has to end with a run that succeeded.
  EXPECT_TRUE(Check(Output()).ok);
}

TEST_F(PoiContainer, AKilledSaveLeavesTheOldFileOrTheNewOne) {
  File("user.a.txt", "1|x|65001\nGrand Hotel|43.70|7.40\n");
  const std::string old = "old index";
  for (VxDurableStep step : vxtest::kSaveSteps) {
    // The old content is deliberately no index, so it cannot pass the reader by itself.
    vxtest::WriteBytes(Output(), old);
    vxtest::RunKilledAt(step, [&] { Build(); });
    const std::string now = vxtest::ReadBytes(Output());
    // Anything but the exact old bytes, be it empty or cut short, counts as the new file and must
    // be whole.
    if (now != old) {
      EXPECT_TRUE(Check(Output()).ok) << int(step);
    }
  }
}

}  // namespace
