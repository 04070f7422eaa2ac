// The identity record's wire form: block count, seed in clear, the body in
// the order of its flag bits once unscrambled with that seed, padded to
// whole blocks; the room rule and the size of the largest record.
#include "platform/server_identity.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/checksums/data_hash.h"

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

}  // namespace
