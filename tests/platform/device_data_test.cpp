// Device identity, the device code rule and the stored device texts.
#include "platform/device_data.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

// The device data is process-wide, so each call replaces the identity set by the one before it.
// Folder and version are passed as null and keep their values.
std::string code_of(const char* identity) {
  SetDeviceData(480, 800, identity, nullptr, nullptr);
  return GetDeviceCodeID();
}

// regex_match must cover the whole string, so extra characters or lower-case hex digits fail the
// check.
bool has_code_form(const std::string& code) {
  return std::regex_match(code, std::regex("[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}"));
}

// Runs first: nothing has been set yet in this process.
TEST(DeviceData, DefaultsBeforeTheHostSetsThem) {
  EXPECT_STREQ(GetDeviceCodeID(), "0000-0000-0000-0000");
  EXPECT_EQ(GetSDCardDir()[0], 0);
  EXPECT_STREQ(GetDeviceImei(), "");
}

TEST(DeviceData, UniqIdentityGivesItsOwnCodeAndIsStoredWithoutPrefix) {
  EXPECT_EQ(code_of("uniq:0123456789ABCDEF"), "0123-4567-89AB-CDEF");
  EXPECT_STREQ(GetDeviceImei(), "0123456789ABCDEF");
  // Sixteen hex digits and three dashes make the 19 characters returned below; the twentieth place
  // holds the terminator.
  char out[20];
  EXPECT_EQ(GetUniqueDeviceData(out), 19);
  EXPECT_STREQ(out, "0123-4567-89AB-CDEF");
}

TEST(DeviceData, OtherIdentitiesDeriveAStableCodeFromTheirDigits) {
  std::string a = code_of("356938035643809");
  EXPECT_TRUE(has_code_form(a)) << a;
  EXPECT_EQ(code_of("356938035643809"), a);
  EXPECT_EQ(code_of("35-693803-564380-9"), a);  // only the digits count
  EXPECT_NE(code_of("356938035643808"), a);
  // "uniq:" with too few characters falls back to the digits.
  std::string shortUniq = code_of("uniq:123");
  EXPECT_TRUE(has_code_form(shortUniq));
  // The inner call sets the identity again, so the stored text read next is the one from "123".
  EXPECT_EQ(shortUniq, code_of("123"));
  EXPECT_STREQ(GetDeviceImei(), "123");
}

TEST(DeviceData, LongIdentityIsCutAt79Characters) {
  std::string longId(120, '7');
  SetDeviceData(0, 0, longId.c_str(), nullptr, nullptr);
  EXPECT_EQ(std::string(GetDeviceImei()), std::string(79, '7'));
}

TEST(DeviceData, SizesFolderAndVersion) {
  SetDeviceData(480, 800, nullptr, "/sdcard/Trevalo", "5.2.1");
  SetDeviceFullScreen(480, 854);
  int w = 0, h = 0;
  GetDeviceScreenSize(&w, &h);
  EXPECT_EQ(w, 480);
  // The height stays 800 although the full-screen height was set to 854: the two sizes are held
  // apart.
  EXPECT_EQ(h, 800);
  GetDeviceFullScreen(&w, &h);
  EXPECT_EQ(h, 854);
  EXPECT_EQ(std::u16string(GetSDCardDir()), u"/sdcard/Trevalo");
  EXPECT_EQ(std::u16string(VXGetProgramVersion()), u"5.2.1");
  // Not given: kept as they were.
  SetDeviceData(1, 1, nullptr, nullptr, nullptr);
  EXPECT_EQ(std::u16string(GetSDCardDir()), u"/sdcard/Trevalo");
  std::string longFolder(300, 'f');
  // The folder has its own limit: of 300 characters, 255 remain, enough for a 256-unit buffer with
  // its terminator.
  SetDeviceData(1, 1, nullptr, longFolder.c_str(), nullptr);
  EXPECT_EQ(std::u16string(GetSDCardDir()).size(), 255u);
}

}  // namespace
