// The memory figures and the modification times of files.
#include <gtest/gtest.h>
#include <utime.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

#include "platform/file_time.h"
#include "platform/memory_info.h"
#include "support/temp_dir.h"

namespace {

TEST(MemoryInfo, BothFiguresOfThisProcess) {
  unsigned int total = 0, used = 0;
  ASSERT_EQ(GetAvailableMemory(&total, &used), 1);
  EXPECT_GT(total, 0u);
  EXPECT_GT(used, 0u);
}

// The value is the number after the "VmSize:" label, past a tab and spaces. The 9 of VmPeak ahead
// of it must not be taken, and a status without the label gives 0.
TEST(MemoryInfo, VirtualSizeLine) {
  struct Case {
    const char* status;
    unsigned long long kib;
  } cases[] = {
      {"Name:\tnav\nVmPeak:\t  9 kB\nVmSize:\t  123456 kB\nVmRSS:\t 1 kB\n", 123456},
      {"VmSize:\t7 kB\n", 7},
      {"Name:\tnav\nVmRSS:\t 1 kB\n", 0},
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(vx_parse_vm_size_kib(c.status), c.kib) << c.status;
}

class FileTime : public ::testing::Test {
 protected:
  void SetUp() override {
    // In a POSIX TZ string the offset is what must be added to local time to get UTC, so -3 puts
    // local time three hours ahead. The C library takes it over in tzset.
    setenv("TZ", "<+03>-3", 1);
    tzset();
    path_ = dir_.str() + "/stamp.dat";
    std::ofstream(path_) << "x";
    utimbuf times{0, 2 * 86400 + 43200};  // 1970-01-03 12:00 UTC
    utime(path_.c_str(), &times);
    wide_ = std::u16string(path_.begin(), path_.end());
  }
  void TearDown() override {
    setenv("TZ", "UTC0", 1);
    tzset();
  }
  vxtest::TempDir dir_;
  std::string path_;
  std::u16string wide_;
};

TEST_F(FileTime, ModificationTimeAsLocalTimeAndDoubleTime) {
  tm parts{};
  ASSERT_EQ(GetFileModifiedTime(wide_.c_str(), &parts), 1);
  EXPECT_EQ(parts.tm_mday, 3);
  EXPECT_EQ(parts.tm_hour, 15);
  // Day 25569 is 1970-01-01, and 2.5 days later is 25571.5, which is noon in UTC. The hour above
  // is local instead: 12 + 3 = 15.
  EXPECT_DOUBLE_EQ(GetFileDoubleTime(wide_.c_str()), 25571.5);
}

TEST_F(FileTime, MissingFileGivesZero) {
  std::u16string missing = wide_ + u".none";
  tm parts{};
  EXPECT_EQ(GetFileModifiedTime(missing.c_str(), &parts), 0);
  EXPECT_EQ(GetFileDoubleTime(missing.c_str()), 0.0);
}

}  // namespace
