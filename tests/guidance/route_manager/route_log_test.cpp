// The route log: its switches from "rtlog.ini", the file's place by the
// start's local time (and a second run in the same second beside it), the
// records of every kind read back by this test's own reader with liblzf
// unpacking the blocks, and the grouped numbers of the exception line.
//
// Map data: Data (c) OpenStreetMap contributors, ODbL 1.0.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "guidance/route_manager/manager_fixture.h"
#include "mapview/navi/navi_neighbours.h"
#include "support/wide_text.h"

namespace {

using vxtest::LogRecord;
using vxtest::ManagerFolder;
using vxtest::U32;

// One row of the switch test: the text written as the log's settings file and the value each
// switch must then read as.
struct SwitchCase {
  const char* name;
  const char* file;  // null: no file
  bool jams, brta, tari, drawException;
  uint32_t ticks;
  const char16_t* folder;
};

class Switches : public ::testing::TestWithParam<SwitchCase> {};

// A null file text writes no settings file at all, so that row pins the defaults: the four
// switches off, 10000 ticks and an empty folder.
TEST_P(Switches, AreReadAsTheFileSays) {
  ManagerFolder folder;
  if (GetParam().file) folder.LogSwitches(GetParam().file);
  CRouteLogParams params;
  params.LoadFromDocuments();
  EXPECT_EQ(params.Get<c_rlog_jams>(), GetParam().jams);
  EXPECT_EQ(params.Get<c_rlog_brta>(), GetParam().brta);
  EXPECT_EQ(params.Get<c_rlog_tari>(), GetParam().tari);
  EXPECT_EQ(params.Get<c_rlog_draw_exception>(), GetParam().drawException);
  EXPECT_EQ(params.Get<c_rlog_mrt_ticks>(), GetParam().ticks);
  // Both sides are wrapped in std::u16string so that the text is compared; two bare char16_t
  // pointers would be compared by address.
  EXPECT_EQ(std::u16string(params.Get<c_rlog_brta_folder>().c_str()), std::u16string(GetParam().folder));
}

// Except for the first, each row bends one rule of the reader. Only "1" is shown to turn a switch
// on, "true" leaves it off, and a tick value without digits keeps 10000. A tag must touch its
// equals sign, and a byte order mark or CRLF line ends do not spoil the tags or values.
INSTANTIATE_TEST_SUITE_P(
    RtlogIni, Switches,
    ::testing::Values(SwitchCase{"NoFile", nullptr, false, false, false, false, 10000, u""},
                      SwitchCase{"BrtaOne", "brta=1\n", false, true, false, false, 10000, u""},
                      SwitchCase{"BrtaTrueStaysOff", "brta=true\n", false, false, false, false, 10000, u""},
                      SwitchCase{"TicksWithoutDigits", "make_route_timing_ticks=abc\n", false, false, false, false,
                                 10000, u""},
                      SwitchCase{"Ticks", "make_route_timing_ticks=250\n", false, false, false, false, 250, u""},
                      SwitchCase{"BlankBeforeTheSignIsAnotherTag", "jams =1\n", false, false, false, false, 10000,
                                 u""},
                      SwitchCase{"BomAndCrlf", "\xEF\xBB\xBFjams=1\r\ntari=1\r\ndraw_exception=1\r\n", true, false,
                                 true, true, 10000, u""},
                      SwitchCase{"CommentsAndLinesWithoutSign", "# brta=1\nbrta\n\ntari=0\n", false, false, false,
                                 false, 10000, u""},
                      SwitchCase{"Folder", "brta_folder=/x/logs\n", false, false, false, false, 10000, u"/x/logs"}),
    [](const ::testing::TestParamInfo<SwitchCase>& i) { return std::string(i.param.name); });

// 15 March 2012, 10:20:30 UTC (the local zone while the clocks are set).
constexpr int64_t kMarch2012 = 1331806830;

// The clocks stand still, so both managers compute the same name, 120315-102030 (year, month, day,
// then time), and the second has to add "-2". The first is destroyed before its file is measured,
// so its log is finished by then.
TEST(RouteLogFile, LiesUnderTheDocumentsFolderByTheStartsDateAndASecondRunGetsANameOfItsOwn) {
  ManagerFolder folder(kMarch2012);
  folder.LogSwitches("brta=1\n");
  vxtest::MonacoCatalog catalog;
  const std::filesystem::path first = folder.dir.path() / "RtaLog/2012/03/120315-102030.brta";
  const std::filesystem::path second = folder.dir.path() / "RtaLog/2012/03/120315-102030-2.brta";
  auto one = std::make_unique<CRouteManagerFacade>(catalog.maps, nullptr, false);
  EXPECT_EQ(vxtest::Narrow(one->Impl().LogPath().c_str()), first.string());
  one->OnTimer(5000);
  one->CalcStateOnRoute(CRouteCarPos(), 5000);
  one.reset();
  ASSERT_TRUE(std::filesystem::exists(first));
  const auto size = std::filesystem::file_size(first);
  // One record only: a 12-byte head (number, tick, kind) and the 60-byte position payload. The
  // timer call before it adds none.
  EXPECT_EQ(size, 12u + 60u);
  CRouteManagerFacade two(catalog.maps, nullptr, false);
  EXPECT_TRUE(std::filesystem::exists(second)) << "made again within the same second";
  EXPECT_EQ(std::filesystem::file_size(first), size) << "the earlier run's log is kept";
}

// The record number advances for each of the three calls, the null route set included, though no
// file or folder is made.
TEST(RouteLogFile, NoSwitchNoFileButEveryCallIsCounted) {
  ManagerFolder folder;
  vxtest::MonacoCatalog catalog;
  CRouteManagerFacade manager(catalog.maps, nullptr, false);
  manager.CalcStateOnRoute(CRouteCarPos(), 100);
  manager.SetRouteSet(nullptr);
  manager.MakeRoute();
  EXPECT_EQ(manager.Impl().LogRecordNumber(), 3u);
  EXPECT_FALSE(std::filesystem::exists(folder.dir.path() / "RtaLog"));
}

// Copies a value's raw bytes in the machine's own order, the way U32 and F64Of read them back.
std::string Bytes(const void* p, size_t n) { return std::string(static_cast<const char*>(p), n); }
std::string F64(double v) { return Bytes(&v, 8); }

class RouteLogRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    folder.LogSwitches("brta=1\n");
    manager = std::make_unique<CRouteManagerFacade>(catalog.maps, nullptr, false);
  }
  // The path is copied first because the manager is destroyed before the file is read. Call this
  // last in a test: manager is null afterwards, and references obtained from it are dead.
  std::vector<LogRecord> Records(std::vector<bool> blocks) {
    const std::string path = vxtest::Narrow(manager->Impl().LogPath().c_str());
    manager.reset();
    return vxtest::ReadLog(vxtest::ReadBytes(path), blocks);
  }

  // Members are destroyed in reverse order, so the manager goes before the catalog it works on and
  // the folder it logs into.
  ManagerFolder folder;
  vxtest::MonacoCatalog catalog;
  std::unique_ptr<CRouteManagerFacade> manager;
};

TEST_F(RouteLogRecords, CarrySetsPositionsSettingsAndJamsInTheirLayouts) {
  jRouteSet set(nullptr, u"");
  const jFL start{43.7308 * vxtest::kRad, 7.4197 * vxtest::kRad}, finish{43.7420 * vxtest::kRad, 7.4270 * vxtest::kRad};
  set.SetStart(&start);
  set.SetFinish(&finish);
  CRouteCarPos pos;
  // Positions are in degrees while the route set above is in radians; the log must keep each as
  // given.
  pos.point = {43.7310, 7.4200};
  pos.fix = {43.7311, 7.4201};
  pos.hdop = 12;
  pos.course = 90.5;
  pos.speed = 36;
  pos.stop = 1;
  pos.simulated = 1;
  pos.count = 77;
  std::mt19937 rng(7);
  // Mostly 'a' with a random letter at every seventh place packs well; random bytes do not. The
  // fixed seed gives the same data on each run.
  std::string packable(1000, 'a'), noise(1000, '\0');
  for (size_t i = 0; i < packable.size(); i += 7) packable[i] = char('a' + rng() % 26);
  for (char& c : noise) c = char(rng());

  // The timer supplies tick 5000 for record 0. The position call then brings 6000, which the later
  // records carry.
  manager->OnTimer(5000);
  manager->SetRouteSet(&set);                   // 0: kind 2
  manager->CalcStateOnRoute(pos, 6000);         // 1: kind 0
  const CRouteSettings settings = manager->RouteSettings();
  manager->SetRouteSettings(settings);          // 2: kind 4
  manager->MakeRoute();                         // 3: kind 3
  CRouteManagerImpl& impl = manager->Impl();
  impl.JmnRefreshUpdate(0, 1000, packable.data());       // 4: kind 5, packed
  impl.JmnRefreshUpdate(0, 1000, noise.data());          // 5: kind 5, as it is
  impl.JmnRefreshJams(0, 0, nullptr, 1, 20, 45000.5, true);  // 6: kind 9, no bytes
  impl.JmnClearJams(0);                                  // 7: kind 7
  impl.JmnAllMapsProceeded();                            // 8: kind 8
  const uint32_t id = catalog.maps.GetMapCtlgInfo(0).UniqueId();
  // U32 gives 0 for a payload that is too short, so an id of 0 would let the id checks below pass
  // on missing data.
  ASSERT_NE(id, 0u);

  // One flag for each record of kind 5, 5 and 9, in that order; the last was sent without bytes,
  // so no block follows it.
  const std::vector<LogRecord> r = Records({true, true, false});
  ASSERT_EQ(r.size(), 9u);
  const uint32_t kinds[] = {2, 0, 4, 3, 5, 5, 9, 7, 8};
  for (uint32_t i = 0; i < 9; ++i) {
    EXPECT_EQ(r[i].number, i);
    EXPECT_EQ(r[i].kind, kinds[i]) << i;
    if (i > 0) EXPECT_EQ(r[i].tick, 6000u) << i;
  }
  EXPECT_EQ(r[0].tick, 5000u) << "the position's tick came later";
  // Two points of 17 bytes (a presence byte and two doubles), then a 4-byte count of zero via
  // points: 38 bytes.
  const std::string set2 = std::string(1, '\1') + F64(start.lat) + F64(start.lon) + std::string(1, '\1') +
                           F64(finish.lat) + F64(finish.lon) + std::string(4, '\0');
  EXPECT_EQ(r[0].payload, set2);
  EXPECT_EQ(r[3].payload, set2) << "the route maker's set when making";
  const int32_t hdop = 12;
  const uint16_t reserved = 0;
  const uint32_t count = 77;
  // Adds up to 60: four doubles (32), hdop (4), two doubles (16), the stop and simulated bytes
  // (2), two zero bytes and the count (4).
  const std::string pos60 = F64(43.7310) + F64(7.4200) + F64(43.7311) + F64(7.4201) + Bytes(&hdop, 4) + F64(90.5) +
                            F64(36) + "\1\1" + Bytes(&reserved, 2) + Bytes(&count, 4);
  EXPECT_EQ(r[1].payload, pos60);
  EXPECT_EQ(r[2].payload, Bytes(&settings, 28));

  EXPECT_EQ(U32(r[4].payload, 0), id);
  std::string peer(1000, '\0');
  // Packing the same input here lets the stored bytes be compared exactly, not just their unpacked
  // content. The block is the packed length, a 1, the packed bytes, then the raw length 1000.
  const unsigned packed = lzf_compress(packable.data(), 1000, peer.data(), 1000);
  ASSERT_GT(packed, 0u);
  ASSERT_LT(packed, 1000u);
  EXPECT_EQ(U32(r[4].block, 0), packed);
  EXPECT_EQ(r[4].block[4], 1);
  EXPECT_EQ(r[4].block.substr(5, packed), peer.substr(0, packed));
  EXPECT_EQ(U32(r[4].block, 5 + packed), 1000u);
  EXPECT_EQ(r[4].content, packable);
  // E8 03 00 00 is 1000 in little-endian order and the fifth byte, 0, marks unpacked data. The
  // explicit length 5 keeps the zeros, which would otherwise end the string.
  EXPECT_EQ(r[5].block, std::string("\xE8\x03\0\0\0", 5) + noise + std::string(1, '\0'));

  const uint32_t kind = 1;
  // The first 17 of the 25 bytes are compared exactly (4 + 4 + 8 + 1); the last 8 hold the current
  // time as a double and get a tolerance.
  EXPECT_EQ(r[6].payload.substr(0, 17), Bytes(&id, 4) + Bytes(&kind, 4) + F64(45000.5) + "\1");
  EXPECT_NEAR(vxtest::F64Of(r[6].payload, 17), vx_seconds_to_double_time(vxtest::TestNow()), 1e-6);
  EXPECT_EQ(r[7].payload, Bytes(&id, 4));
  EXPECT_EQ(r[8].payload, std::string(1, '\0'));
}

struct PrettyCase {
  uint32_t n;
  const char16_t* text;
};

// 999 and 1000 stand on either side of the first blank, 1000001 shows that inner groups keep their
// zeros, and 4294967295 is the largest 32-bit value.
TEST(PrettyNumbers, GroupThreeDigitsWithBlanks) {
  const PrettyCase cases[] = {{0, u"0"}, {999, u"999"}, {1000, u"1 000"}, {1234567, u"1 234 567"},
                              {4294967295u, u"4 294 967 295"}, {1000001, u"1 000 001"}};
  for (const PrettyCase& c : cases) EXPECT_EQ(std::u16string(vx_ulong2prettystr(c.n).c_str()), c.text) << c.n;
}

}  // namespace
