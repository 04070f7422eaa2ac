// Protecting and unprotecting stored secrets under a test key: the round
// trip, plain values passed through, and every bad protected value (changed,
// under another key, malformed) read as empty; no key means no protection.
#include "foundation/checksums/secret_store.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

uint8_t g_key[32];

bool TestKey(uint8_t key[32]) {
  std::memcpy(key, g_key, 32);
  return true;
}

bool NoKey(uint8_t*) { return false; }

class SecretStore : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 32; ++i) g_key[i] = uint8_t(0x30 + i);
    vx_set_secret_key_provider(TestKey);
  }
  void TearDown() override { vx_set_secret_key_provider(nullptr); }
};

TEST_F(SecretStore, RoundTripHidesTheText) {
  const vxchar* texts[] = {u"s3cret", u"x", u"пароль \u00e9\U0001F511 with spaces=and;signs"};
  for (const vxchar* text : texts) {
    const VXString stored = VxProtectSecret(text);
    ASSERT_EQ(stored.Left(5), VXString(u"enc1:"));
    // nonce 12 + two bytes a unit + tag 16, two hex digits a byte
    EXPECT_EQ(stored.size(), 5 + 2 * (12 + 2 * VXString(text).size() + 16));
    EXPECT_EQ(stored.Find(text), -1);
    EXPECT_EQ(VxUnprotectSecret(stored.c_str()), VXString(text));
  }
}

TEST_F(SecretStore, EachProtectionUsesAFreshNonce) {
  const VXString a = VxProtectSecret(u"s3cret"), b = VxProtectSecret(u"s3cret");
  EXPECT_NE(a.Mid(5, 24), b.Mid(5, 24));
  EXPECT_NE(a, b);
}

TEST_F(SecretStore, UnmarkedValuesAreTakenAsPlainText) {
  const vxchar* plains[] = {u"s3cret", u"", u"enc1", u"ENC1:00", u"enc2:00112233", u" enc1:00"};
  for (const vxchar* plain : plains) EXPECT_EQ(VxUnprotectSecret(plain), VXString(plain));
}

TEST_F(SecretStore, AChangedDigitAnywhereGivesEmpty) {
  const VXString stored = VxProtectSecret(u"s3cret");
  // nonce, cipher text and tag regions
  for (size_t at : {size_t(5), size_t(5 + 23), size_t(5 + 24), stored.size() - 33, stored.size() - 1}) {
    VXString changed = stored;
    changed[at] = changed[at] == u'0' ? u'1' : u'0';
    EXPECT_EQ(VxUnprotectSecret(changed.c_str()), VXString()) << at;
  }
}

TEST_F(SecretStore, AnotherKeyGivesEmpty) {
  const VXString stored = VxProtectSecret(u"s3cret");
  g_key[7] ^= 0x80;
  EXPECT_EQ(VxUnprotectSecret(stored.c_str()), VXString());
}

TEST_F(SecretStore, MalformedProtectedValuesGiveEmpty) {
  VXString good = VxProtectSecret(u"s3cret");
  const VXString cases[] = {
      VXString(u"enc1:"),
      good.Left(int(good.size()) - 1),                  // odd number of digits
      good.Left(int(good.size()) - 2),                  // a tag byte short
      VXString(u"enc1:") + good.Mid(5, 2 * (12 + 16) - 2),  // shorter than nonce and tag
      VXString(u"enc1:") + good.Mid(5, 2 * (12 + 16) + 2),  // an odd byte of text
      good.Left(10) + u"zz" + good.Mid(12),             // not hex
      good.Left(10) + u" " + good.Mid(11),
  };
  for (const VXString& c : cases) EXPECT_EQ(VxUnprotectSecret(c.c_str()), VXString()) << c.GetAString();
}

TEST_F(SecretStore, WithoutAKeyNothingIsProtectedOrRead) {
  const VXString stored = VxProtectSecret(u"s3cret");
  vx_set_secret_key_provider(NoKey);
  EXPECT_EQ(VxProtectSecret(u"s3cret"), VXString());
  EXPECT_EQ(VxUnprotectSecret(stored.c_str()), VXString());
  vx_set_secret_key_provider(nullptr);
  EXPECT_EQ(VxProtectSecret(u"s3cret"), VXString());
  EXPECT_EQ(VxUnprotectSecret(u"plain"), VXString(u"plain"));
}

TEST_F(SecretStore, AnEmptyTextIsNotProtected) { EXPECT_EQ(VxProtectSecret(u""), VXString()); }

}  // namespace
