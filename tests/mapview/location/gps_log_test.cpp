// The GPS logs: the trace switch, the binary and text logs in "GpsLog", and
// the replay of a binary log, a torn one included.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "mapview/location/location_store.h"
#include "platform/device_data.h"
#include "support/alloc_sweep.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"
#include "support/test_clocks.h"

namespace {
namespace fs = std::filesystem;
// Fix and At take milliseconds counted from this tick. The logs hold offsets from the run's first
// fix, so a fix at 1000 is stored as 1000 and not as 1001000.
const uint32_t kStart = 1000000;
// 10 m of latitude, about 0.00009 degrees. One step a second is 10 m/s, which agrees with Fix's
// default speed of 36 km/h.
const double kStep = 10.0 / 111111.11111111111;

// UTF-16 little-endian with the byte-order mark, as loose documents are.
std::string Utf16(const std::string& text) {
  std::string out("\xFF\xFE", 2);
  for (char c : text) {
    out += c;
    // Appended as a char: in a C string the zero would be the terminator and add nothing.
    out += '\0';
  }
  return out;
}

class GpsLogs : public ::testing::Test {
 protected:
  void SetUp() override {
    // Makes the temp directory the place where the store looks for trace.xml and GpsLog. Each test
    // has its own fixture and so starts with no switch and no logs.
    SetDeviceData(800, 480, "uniq:0", dir.str().c_str(), "test");
  }
  // The tests write the switch before they construct the VxLocation it is meant for.
  void Switch(const std::string& bytes) { vxtest::WriteBytes((dir.path() / "trace.xml").string(), bytes); }
  // The speed goes in as metres per second, while the logs give it back in km/h, hence the
  // division. The GPS time runs 1000 ms ahead of the offset, so it is never 0.
  void Fix(VxLocation& l, uint32_t ms, double lat, double kmh = 36.0) {
    vxtest::TestTick() = kStart + ms;
    l.SetMeasuredLocation(lat, 37.0, kmh / 3.6, 0.0, 0, 2, ms + 1000, 0, 0.0, 0.0, 0x10);
  }
  // A query is more than a read: with logging on it adds a line to the text log, and in a replay
  // it feeds the records that have fallen due.
  VX_LOCATION_DATA At(VxLocation& l, uint32_t ms) {
    vxtest::TestTick() = kStart + ms;
    VX_LOCATION_DATA out;
    l.GetExtrapolatedLocation(out, nullptr);
    return out;
  }
  fs::path Log(const char* ext) { return dir.path() / "GpsLog" / (std::string("250101-120000.") + ext); }

  vxtest::TempDir dir;
  vxtest::FixedClocks clocks{kStart};  // 2025-01-01 12:00:00 UTC
};

TEST_F(GpsLogs, AllowedLogsHoldEveryAcceptedFixAndEveryExtrapolation) {
  Switch(Utf16("<trace><location AllowLog=\"1\"/></trace>"));
  {
    // The inner scope destroys the store before the files are read, so nothing is still held open
    // or buffered.
    VxLocation l(nullptr);
    Fix(l, 0, 55.0);
    Fix(l, 1000, 55.0 + kStep);
    Fix(l, 1100, 55.0 + 9 * kStep);    // a jump: the new reference, not logged
    // 5 m in the 900 ms since the jump is 20 km/h, so this one is accepted. The query 500 ms later
    // adds 500/900 of the 0.000045 degree step: 55.000855 + 0.000025 = 55.000880, the latitude in
    // the text log.
    Fix(l, 2000, 55.0 + 9.5 * kStep);  // 5 m on from the jump
    At(l, 2500);
  }
  const std::string blog = vxtest::ReadBytes(Log("blog").string());
  ASSERT_EQ(blog.size(), 3u * 56);
  const VX_LOCATION_DATA second = VxDecodeLocation(reinterpret_cast<const unsigned char*>(blog.data()) + 56);
  EXPECT_EQ(second.latitude, 55.0 + kStep);
  EXPECT_EQ(second.tickOffset, 1000u);
  EXPECT_EQ(second.gpsTimeOffset, 1000u);
  EXPECT_EQ(second.state, 2);
  EXPECT_EQ(vxtest::ReadBytes(Log("log").string()),
            "N=3, iP=1, iC=2 lat=55.000880 lon=37.000000 speed=36.000000 course=0.000000 hdop=2 "
            "time=2000 timeGps=2000 dTimeExtrapol=500.000000 dTimeBase=900.000000 "
            "dLatPrev=0.000045 dLonPrev=0.000000\r\n");
}

// Past five seconds without a fix the current location is handed out and
// logged with no step (dLatPrev and dLonPrev 0).
TEST_F(GpsLogs, AStaleFixIsLoggedWithoutAStep) {
  Switch(Utf16("<trace><location AllowLog=\"1\"/></trace>"));
  {
    VxLocation l(nullptr);
    Fix(l, 0, 55.0);
    Fix(l, 1000, 55.0 + kStep);
    // 6000 ms after the last fix. dTimeBase is still the 1000 ms between the two fixes.
    At(l, 7000);
  }
  const std::string log = vxtest::ReadBytes(Log("log").string());
  EXPECT_NE(log.find("N=2, iP=0, iC=1 lat=55.000090 lon=37.000000 "), std::string::npos) << log;
  EXPECT_NE(log.find(" dTimeExtrapol=6000.000000 dTimeBase=1000.000000 dLatPrev=0.000000 dLonPrev=0.000000\r\n"),
            std::string::npos)
      << log;
}

TEST_F(GpsLogs, NoSwitchOrAnUnreadableOneKeepsLoggingOff) {
  for (const std::string& bytes : {std::string(), std::string("<trace><location AllowLog=\"1\"/></trace>"),
                                   Utf16("<trace><location AllowLog=\"0\"/></trace>")}) {
    // The empty entry stands for no file at all and has to come first, because a trace.xml once
    // written stays for the later turns.
    if (!bytes.empty()) Switch(bytes);
    VxLocation l(nullptr);
    Fix(l, 0, 55.0);
    Fix(l, 1000, 55.0 + kStep);
    At(l, 1500);
    EXPECT_FALSE(fs::exists(dir.path() / "GpsLog"));
    EXPECT_EQ(l.GetLogSimulator().GetMode(), 0u);
  }
}

TEST_F(GpsLogs, ASwitchAboveOneIsClampedToOne) {
  Switch(Utf16("<trace><location AllowLog=\"7\"/></trace>"));
  VxLocation l(nullptr);
  Fix(l, 0, 55.0);
  EXPECT_EQ(l.GetLogSimulator().GetMode(), 1u);
}

void WriteReplayLog(const fs::path& path, bool torn) {
  std::string bytes;
  for (uint32_t i = 0; i < 5; ++i) {
    VX_LOCATION_DATA d;
    d.latitude = 55.0 + i * kStep;
    d.longitude = 37.0;
    d.speed = 36.0;
    d.state = 2;
    // The ticks start at 7000, so due times must be counted from the first record; taken as they
    // stand, none would fall due within the 4 s of the test.
    d.tickOffset = 7000 + 1000 * i;
    d.gpsTimeOffset = 1000 * i;
    unsigned char record[56];
    VxEncodeLocation(d, record);
    bytes.append(reinterpret_cast<char*>(record), 56);
  }
  if (torn) bytes.append(30, '\x55');
  fs::create_directories(path.parent_path());
  vxtest::WriteBytes(path.string(), bytes);
}

// Records at 0, 1, 2, 3, 4 s: the first is the replay's start and the last
// ends it, so three reach the ring, each when it is due.
TEST_F(GpsLogs, ReplayFeedsDueRecordsAndATornTailIsIgnored) {
  for (bool torn : {false, true}) {
    WriteReplayLog(Log("blog"), torn);

    VxLocation l(nullptr);
    // The first turn leaves the tick at 4000 ms, and the replay must start from kStart again.
    vxtest::TestTick() = kStart;
    ASSERT_EQ(l.SwitchOnSimulator(), 1);
    const uint32_t expected[] = {0, 0, 1, 1, 2, 3, 3};
    const uint32_t ms[] = {0, 999, 1000, 1999, 2000, 3000, 4000};
    for (int i = 0; i < 7; ++i) {
      At(l, ms[i]);
      EXPECT_EQ(l.GetFixCount(), expected[i]) << "torn " << torn << " at " << ms[i];
    }
    EXPECT_EQ(l.GetLogSimulator().GetPosition(), -1);
  }
}

TEST_F(GpsLogs, ReplayStartUnderAllocationFailureIsHonest) {
  WriteReplayLog(Log("blog"), false);
  std::unique_ptr<VxLocation> l;
  int result = 0;
  const vxtest::SweepResult sweep = vxtest::AllocSweep(
      [&] { l.reset(new VxLocation(nullptr)); }, [&] { result = l->SwitchOnSimulator(); },
      [&](const vxtest::SweepRun& run) {
        EXPECT_FALSE(run.threw_bad_alloc) << run.n;
        // The result and the position must agree after every run: 1 with the replay at record 0,
        // or 0 with no replay (-1).
        EXPECT_EQ(l->GetLogSimulator().GetPosition(), result ? 0 : -1) << run.n;
      });
  // Without a run that really failed, the checks above would prove nothing.
  EXPECT_GT(sweep.failing_runs, 0u);
  EXPECT_EQ(result, 1);
}

TEST_F(GpsLogs, AMissingLogReplaysNothing) {
  VxLocation l(nullptr);
  EXPECT_EQ(l.SwitchOnSimulator(), 0);
  EXPECT_EQ(l.GetLogSimulator().GetPosition(), -1);
}

}  // namespace
