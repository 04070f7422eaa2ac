// The client identity the controller builds for every server protocol: the
// login and password through the virtual getters, the fixed client number
// and value, the device code and data, the time and the version numbers
// read from the program's version text.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "foundation/time/local_clock.h"
#include "platform/command_interface.h"
#include "platform/device_data.h"

namespace {

struct Identity : CVxCommand {
  VXString GetLogin() override { return u"driver"; }
  VXString GetPassword() override { return u"secret"; }
};

std::u16string Units(const vxchar* text) { return text; }

TEST(UserData, FieldsAndFlags) {
  SetDeviceData(0, 0, nullptr, nullptr, "7.3.12");
  Identity c;
  const double before = GetCurrentDoubleTimeUtc();
  std::unique_ptr<CSrvProtUserData> data(c.GetUserData());
  const double after = GetCurrentDoubleTimeUtc();
  EXPECT_EQ(u"driver", Units(data->login));
  EXPECT_EQ(u"secret", Units(data->password));
  EXPECT_EQ(41216u, data->clientNumber);
  EXPECT_EQ(450u, data->clientValue);
  EXPECT_STREQ("0000-0000-0000-0000", data->deviceCode);
  EXPECT_EQ(19u, data->deviceDataLength);
  EXPECT_EQ(0, std::memcmp(data->deviceData, "0000-0000-0000-0000", 19));
  EXPECT_GE(data->time, before);
  EXPECT_LE(data->time, after);
  // Login, password, client number, device data, time, device code, the two
  // version numbers and the client value.
  EXPECT_EQ(0x1u | 0x2u | 0x4u | 0x10u | 0x40u | 0x80u | 0x200u | 0x400u | 0x800u, data->flags);
}

TEST(UserData, VersionNumbersFromTheVersionText) {
  struct Case {
    const char* version;
    bool hasMajor;
    uint32_t major;
    bool hasMinor;
    uint32_t minor;
  } cases[] = {
      {"7.3.12", true, 7, true, 3},
      {"12", true, 12, false, 0},
      {"7.", true, 7, false, 0},
      {"demo", false, 0, false, 0},
      {"", false, 0, false, 0},
      // Too big for 32 bits: no major number, but the minor still reads.
      {"99999999999.1", false, 0, true, 1},
      {"4294967295.4294967296", true, 4294967295u, false, 0},
      {"5 beta.2", true, 5, true, 2},
  };
  for (const Case& k : cases) {
    SetDeviceData(0, 0, nullptr, nullptr, k.version);
    std::unique_ptr<CSrvProtUserData> data(CVxCommand().GetUserData());
    EXPECT_EQ(k.hasMajor, (data->flags & 0x200u) != 0) << k.version;
    EXPECT_EQ(k.hasMinor, (data->flags & 0x400u) != 0) << k.version;
    if (k.hasMajor) { EXPECT_EQ(k.major, data->versionMajor) << k.version; }
    if (k.hasMinor) { EXPECT_EQ(k.minor, data->versionMinor) << k.version; }
    EXPECT_EQ(0x840u, data->flags & 0x840u) << k.version;
  }
}

TEST(UserData, LongNamesAreCutToTheirFields) {
  struct Long : CVxCommand {
    VXString GetLogin() override { return std::u16string(60, u'L').c_str(); }
    VXString GetPassword() override { return std::u16string(45, u'P').c_str(); }
  } c;
  std::unique_ptr<CSrvProtUserData> data(c.GetUserData());
  EXPECT_EQ(std::u16string(39, u'L'), Units(data->login));
  EXPECT_EQ(std::u16string(39, u'P'), Units(data->password));
}

}  // namespace
