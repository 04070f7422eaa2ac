// The identity record's wire form: block count, seed in clear, the body in
// the order of its flag bits once unscrambled with that seed, padded to
// whole blocks; the room rule and the size of the largest record; the
// record read back, and every cut or over-limit record refused unchanged.
// The tests' own Python reader (its own scrambler) reads what Save wrote as
// a server does.
#include "platform/server_identity.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "foundation/checksums/data_hash.h"
#include "support/run_command.h"

namespace {

// The body of a saved record, unscrambled.
std::vector<unsigned char> Body(const unsigned char* saved, unsigned long size) {
  uint32_t seed = 0;
  for (int i = 0; i < 4; ++i) seed |= uint32_t(saved[1 + i]) << (8 * i);
  std::vector<unsigned char> body(saved + 5, saved + size);
  PTQ2_CryptData(seed, body.data(), body.size());
  return body;
}

TEST(IdentityRecord, ShortRecordIsOneBlock) {
  CSrvProtUserData user(u"", u"", 41216, nullptr, nullptr, nullptr, 0);
  unsigned char buf[512];
  unsigned long size = sizeof buf;
  ASSERT_TRUE(user.Save(buf, size));
  EXPECT_EQ(size, 21u);
  EXPECT_EQ(buf[0], 1);
  const std::vector<unsigned char> want = {0x07, 0, 0, 0, 0, 0, 0x00, 0xA1, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(Body(buf, size), want);
}

std::string HexOf(const unsigned char* p, size_t n) {
  std::string hex;
  char d[3];
  for (size_t i = 0; i < n; ++i) hex += (std::snprintf(d, sizeof d, "%02x", p[i]), d);
  return hex;
}

// What the Python reader makes of Save's bytes: one JSON line.
std::string PeerReads(const CSrvProtUserData& user) {
  unsigned char buf[1024];
  unsigned long size = sizeof buf;
  if (!user.Save(buf, size)) return "not saved";
  return vxtest::RunCommand("python3 " VX_IDENTITY_RECORD " " + HexOf(buf, size));
}

// The server's reading of each record: the body byte for byte where the
// layout is the point, the fields, a seed the body gives and no problem.
TEST(IdentityRecord, TheServersReaderUnscramblesWhatSaveWrote) {
  const std::u16string name39(39, u'\u0416');
  const std::string text19(19, 'x');
  unsigned char data[254];
  for (int i = 0; i < 254; ++i) data[i] = static_cast<unsigned char>(i);
  CSrvProtUserData largest(name39.c_str(), u"P\u00e4sswort", 41216, text19.c_str(), "CODE-0123456789ABCD", data, 254);
  std::memcpy(largest.secondData, data, 254);
  largest.secondDataLength = 254;
  largest.flags = 0x1FFF;
  largest.request = 0xFFFFFFFF, largest.requestParam = 9, largest.time = 46384.5;
  largest.versionMajor = 3, largest.versionMinor = 17, largest.clientValue = 450;
  std::string login, text;
  for (int i = 0; i < 39; ++i) login += "\\u0416";
  for (int i = 0; i < 19; ++i) text += "78";
  struct Case {
    const char* name;
    CSrvProtUserData user;
    std::vector<std::string> holds;
  } cases[] = {
      // Flags 7, two empty names, 41216: ten bytes and six of padding.
      {"worked example", CSrvProtUserData(u"", u"", 41216, nullptr, nullptr, nullptr, 0),
       {"\"body\": \"07000000000000a10000000000000000\"", "\"client_number\": 41216", "\"login\": \"\""}},
      {"largest", largest,
       {"\"flags\": 8191", "\"login\": \"" + login + "\"", "\"password\": \"P\\u00e4sswort\"",
        "\"text1\": \"" + text + "\"", "\"device_code\": \"" + HexOf((const unsigned char*)"CODE-0123456789ABCD", 19) + "\"",
        "\"device_data\": \"" + HexOf(data, 254) + "\"", "\"second_data\": \"" + HexOf(data, 254) + "\"",
        "\"client_value\": 450", "\"version_major\": 3", "\"version_minor\": 17", "\"time\": 46384.5",
        "\"request\": 4294967295", "\"request_param\": 9"}},
      {"no device code", CSrvProtUserData(u"a", u"b", 1, "t", nullptr, nullptr, 0), {"\"flags\": 15", "\"text1\": \"74\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string seen = PeerReads(c.user);
    EXPECT_NE(seen.find("\"problems\": []"), std::string::npos) << seen;
    EXPECT_NE(seen.find("\"seed_ok\": true"), std::string::npos) << seen;
    for (const std::string& h : c.holds) EXPECT_NE(seen.find(h), std::string::npos) << h << " in " << seen;
  }
}

TEST(IdentityRecord, FieldsFollowTheirFlagBits) {
  CSrvProtUserData user(u"ab", u"c", 0x01020304, "t1", "DC", "\x09\x08", 2);
  user.request = 0xFFFFFFFF;
  user.time = 1.5;
  user.versionMajor = 7;
  user.versionMinor = 3;
  user.clientValue = 450;
  user.flags |= CSrvProtUserData::kRequest | CSrvProtUserData::kTime | CSrvProtUserData::kVersionMajor |
                CSrvProtUserData::kVersionMinor | CSrvProtUserData::kClientValue;
  unsigned char buf[1024];
  unsigned long size = sizeof buf;
  ASSERT_TRUE(user.Save(buf, size));
  std::vector<unsigned char> want = {0xFF, 0x0E, 0, 0,                    // flags 0xEFF
                                     2, 'a', 0, 'b', 0, 1, 'c', 0,        // login, password
                                     4, 3, 2, 1,                          // client number
                                     2, 't', '1', 2, 9, 8,                // text, device data
                                     0xFF, 0xFF, 0xFF, 0xFF,              // request word
                                     0, 0, 0, 0, 0, 0, 0xF8, 0x3F,        // time 1.5
                                     2, 'D', 'C', 7, 0, 3, 0, 0xC2, 1, 0, 0};
  want.resize(48, 0);
  EXPECT_EQ(buf[0], 3);
  EXPECT_EQ(size, 53u);
  EXPECT_EQ(Body(buf, size), want);
}

TEST(IdentityRecord, ShortRoomIsRefusedUntouched) {
  CSrvProtUserData user(u"driver", u"pw", 1, nullptr, nullptr, nullptr, 0);
  unsigned char buf[511];
  std::memset(buf, 0x5A, sizeof buf);
  unsigned long size = sizeof buf;
  EXPECT_FALSE(user.Save(buf, size));
  for (unsigned char b : buf) ASSERT_EQ(b, 0x5A);
}

TEST(IdentityRecord, LargestRecordAndAFullBlock) {
  const std::u16string name(39, u'n');
  const std::string text(19, 'x');
  unsigned char data[255];
  std::memset(data, 1, sizeof data);
  CSrvProtUserData user(name.c_str(), name.c_str(), 1, text.c_str(), text.c_str(), data, 254);
  user.secondDataLength = 254;
  user.flags = 0x1FFF;
  unsigned char buf[1024];
  unsigned long size = sizeof buf;
  ASSERT_TRUE(user.Save(buf, size));
  EXPECT_EQ(size, 757u);
  EXPECT_EQ(buf[0], 47);
  user.secondDataLength = 255;
  size = sizeof buf;
  EXPECT_FALSE(user.Save(buf, size));
}

TEST(IdentityRecord, NullDeviceCodeLeavesItsBitOut) {
  CSrvProtUserData user(u"a", u"b", 1, "t", nullptr, nullptr, 0);
  unsigned char buf[512];
  unsigned long size = sizeof buf;
  ASSERT_TRUE(user.Save(buf, size));
  const std::vector<unsigned char> body = Body(buf, size);
  EXPECT_EQ(body[0], 0x0F);  // 0x1 | 0x2 | 0x4 | 0x8, no 0x80
  EXPECT_EQ(body[1], 0);
  const std::vector<unsigned char> fields = {1, 'a', 0, 1, 'b', 0, 1, 0, 0, 0, 1, 't'};
  EXPECT_EQ(std::vector<unsigned char>(body.begin() + 4, body.begin() + 16), fields);
}

TEST(IdentityRecord, LoginOf39UnitsIsWrittenWhole) {
  const std::u16string name(45, u'\u0416');
  CSrvProtUserData user(name.c_str(), u"", 1, nullptr, nullptr, nullptr, 0);
  unsigned char buf[512];
  unsigned long size = sizeof buf;
  ASSERT_TRUE(user.Save(buf, size));
  const std::vector<unsigned char> body = Body(buf, size);
  ASSERT_EQ(body[4], 39);
  for (int i = 0; i < 39; ++i) {
    ASSERT_EQ(body[5 + 2 * i], 0x16);
    ASSERT_EQ(body[6 + 2 * i], 0x04);
  }
  EXPECT_EQ(body[5 + 78], 0);  // the empty password's count
}

TEST(IdentityRecord, VersionPast16BitsIsLeftOutWithItsBit) {
  CSrvProtUserData user;
  user.flags = CSrvProtUserData::kVersionMajor | CSrvProtUserData::kVersionMinor;
  user.versionMajor = 0x10000;
  user.versionMinor = 0xFFFF;
  unsigned char buf[512];
  unsigned long size = sizeof buf;
  ASSERT_TRUE(user.Save(buf, size));
  const std::vector<unsigned char> want = {0, 4, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(Body(buf, size), want);
}

CSrvProtUserData RandomRecord(std::mt19937& rng) {
  CSrvProtUserData u;
  auto n = [&](unsigned most) { return unsigned(rng() % (most + 1)); };
  u.flags = rng() & 0x1FFF;
  const unsigned logins = n(39), passwords = n(39), texts = n(19), codes = n(19);
  for (unsigned i = 0; i < logins; ++i) u.login[i] = vxchar(1 + rng() % 0xFFFE);
  for (unsigned i = 0; i < passwords; ++i) u.password[i] = vxchar(1 + rng() % 0xFFFE);
  for (unsigned i = 0; i < texts; ++i) u.text1[i] = char(1 + rng() % 255);
  for (unsigned i = 0; i < codes; ++i) u.deviceCode[i] = char(1 + rng() % 255);
  u.deviceDataLength = static_cast<unsigned char>(n(254));
  u.secondDataLength = static_cast<unsigned char>(n(254));
  for (unsigned i = 0; i < u.deviceDataLength; ++i) u.deviceData[i] = static_cast<unsigned char>(rng());
  for (unsigned i = 0; i < u.secondDataLength; ++i) u.secondData[i] = static_cast<unsigned char>(rng());
  u.clientNumber = rng();
  u.request = rng();
  u.requestParam = rng();
  u.time = double(rng()) / 7.0;
  u.versionMajor = rng() & 0xFFFF;
  u.versionMinor = rng() & 0xFFFF;
  u.clientValue = rng();
  return u;
}

// The fields that travel: those whose bit is set.
void ExpectSameSent(const CSrvProtUserData& a, const CSrvProtUserData& b) {
  ASSERT_EQ(a.flags, b.flags);
  const uint32_t f = a.flags;
  if (f & CSrvProtUserData::kLogin) { EXPECT_EQ(std::u16string(a.login), std::u16string(b.login)); }
  if (f & CSrvProtUserData::kPassword) { EXPECT_EQ(std::u16string(a.password), std::u16string(b.password)); }
  if (f & CSrvProtUserData::kClientNumber) { EXPECT_EQ(a.clientNumber, b.clientNumber); }
  if (f & CSrvProtUserData::kText1) { EXPECT_STREQ(a.text1, b.text1); }
  if (f & CSrvProtUserData::kDeviceCode) { EXPECT_STREQ(a.deviceCode, b.deviceCode); }
  if (f & CSrvProtUserData::kDeviceData) {
    ASSERT_EQ(a.deviceDataLength, b.deviceDataLength);
    EXPECT_EQ(0, std::memcmp(a.deviceData, b.deviceData, a.deviceDataLength));
  }
  if (f & CSrvProtUserData::kSecondData) {
    ASSERT_EQ(a.secondDataLength, b.secondDataLength);
    EXPECT_EQ(0, std::memcmp(a.secondData, b.secondData, a.secondDataLength));
  }
  if (f & CSrvProtUserData::kRequest) { EXPECT_EQ(a.request, b.request); }
  if (f & CSrvProtUserData::kRequestParam) { EXPECT_EQ(a.requestParam, b.requestParam); }
  if (f & CSrvProtUserData::kTime) { EXPECT_EQ(a.time, b.time); }
  if (f & CSrvProtUserData::kVersionMajor) { EXPECT_EQ(a.versionMajor, b.versionMajor); }
  if (f & CSrvProtUserData::kVersionMinor) { EXPECT_EQ(a.versionMinor, b.versionMinor); }
  if (f & CSrvProtUserData::kClientValue) { EXPECT_EQ(a.clientValue, b.clientValue); }
}

// Save's bytes without the count byte.
std::vector<unsigned char> Saved(const CSrvProtUserData& u) {
  std::vector<unsigned char> buf(1024);
  unsigned long size = buf.size();
  EXPECT_TRUE(u.Save(buf.data(), size));
  return std::vector<unsigned char>(buf.begin() + 1, buf.begin() + long(size));
}

TEST(IdentityRecord, LoadGivesBackTheSavedRecord) {
  std::mt19937 rng(159);
  for (int round = 0; round < 300; ++round) {
    const CSrvProtUserData u = RandomRecord(rng);
    std::vector<unsigned char> bytes = Saved(u);
    CSrvProtUserData back;
    ASSERT_TRUE(back.Load(bytes.data(), bytes.size())) << round;
    ExpectSameSent(u, back);
  }
}

// The reverse: a record the Python writer made, read by Load without its
// count byte.
TEST(IdentityRecord, LoadReadsWhatTheServersWriterMade) {
  const std::string fields =
      "{\"login\": \"driver1\", \"password\": \"P\\u00e4sswort\", \"client_number\": 41216, "
      "\"device_data\": \"0102ff\", \"request\": 4294967295, \"time\": 46384.25, \"device_code\": \"434f4445\", "
      "\"version_minor\": 17, \"client_value\": 450, \"second_data\": \"\"}";
  const std::string hex = vxtest::RunCommand("python3 " VX_IDENTITY_RECORD " write '" + fields + "'");
  std::vector<unsigned char> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  ASSERT_GT(bytes.size(), 8u);
  ASSERT_EQ(bytes.size(), 5u + bytes[0] * 16u);
  CSrvProtUserData want(u"driver1", u"P\u00e4sswort", 41216, nullptr, "CODE", "\x01\x02\xff", 3);
  want.request = 0xFFFFFFFF, want.time = 46384.25, want.versionMinor = 17, want.clientValue = 450;
  want.flags |= 0x20 | 0x40 | 0x400 | 0x800 | 0x1000;
  CSrvProtUserData got;
  ASSERT_TRUE(got.Load(bytes.data() + 1, bytes.size() - 1));
  ExpectSameSent(want, got);
}

TEST(IdentityRecord, EveryCutIsRefusedUnchanged) {
  CSrvProtUserData u(u"driver1", u"secret", 0xA100, "t1", "DC", "\x01\x02\x03", 3);
  u.flags |= CSrvProtUserData::kTime | CSrvProtUserData::kClientValue;
  u.time = 2.25;
  const std::vector<unsigned char> whole = Saved(u);
  CSrvProtUserData kept(u"kept", u"k", 7, nullptr, nullptr, nullptr, 0);
  // Flags, login, password, number, text, data, time, code, value: the
  // fields end 58 bytes into the body; any cut before that is refused.
  const size_t fields = 4 + 15 + 13 + 4 + 3 + 4 + 8 + 3 + 4;
  for (size_t cut = 0; cut < 4 + fields; ++cut) {
    std::vector<unsigned char> bytes(whole.begin(), whole.begin() + long(cut));
    CSrvProtUserData r = kept;
    EXPECT_FALSE(r.Load(bytes.data(), bytes.size())) << cut;
    ExpectSameSent(kept, r);
  }
}

// A body written by hand with one count past its field's limit.
TEST(IdentityRecord, OverLimitCountsAreRefused) {
  struct Case {
    uint32_t flag;
    unsigned char count;
    int unit;
  } cases[] = {{CSrvProtUserData::kLogin, 40, 2},     {CSrvProtUserData::kPassword, 40, 2},
               {CSrvProtUserData::kText1, 20, 1},     {CSrvProtUserData::kDeviceCode, 20, 1},
               {CSrvProtUserData::kDeviceData, 255, 1}, {CSrvProtUserData::kSecondData, 255, 1}};
  for (const Case& c : cases) {
    for (int over = 0; over < 2; ++over) {
      const unsigned char count = static_cast<unsigned char>(c.count - 1 + over);
      std::vector<unsigned char> body = {static_cast<unsigned char>(c.flag), static_cast<unsigned char>(c.flag >> 8), 0, 0,
                                         count};
      body.resize(body.size() + size_t(count) * size_t(c.unit), 'x');
      body.resize((body.size() + 15) / 16 * 16, 0);
      const vxulong seed = 0x12345678;
      PTQ2_CryptData(seed, body.data(), body.size());
      std::vector<unsigned char> bytes = {0x78, 0x56, 0x34, 0x12};
      bytes.insert(bytes.end(), body.begin(), body.end());
      CSrvProtUserData r(u"kept", u"k", 7, nullptr, nullptr, nullptr, 0);
      const CSrvProtUserData kept = r;
      EXPECT_EQ(r.Load(bytes.data(), bytes.size()), over == 0) << c.flag << " " << int(count);
      if (over) ExpectSameSent(kept, r);
    }
  }
}

}  // namespace
