// The default key keeper under a temporary data folder: the key file is
// made owner-only on first use and reused afterwards, a damaged or foreign
// file is refused and left as it is, and the key protects settings values.
#include "platform/secret_key_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "foundation/checksums/secret_store.h"
#include "platform/device_data.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class KeyFile : public ::testing::Test {
 protected:
  void SetUp() override { SetDeviceData(800, 480, "id", m_dir.str().c_str(), "1.0"); }
  void TearDown() override {
    vx_set_secret_key_provider(nullptr);
    SetDeviceData(800, 480, nullptr, "", nullptr);
  }
  fs::path keyPath() const { return m_dir.path() / "secret.key"; }

  vxtest::TempDir m_dir;
};

TEST_F(KeyFile, MadeOwnerOnlyOnFirstUseAndReusedAfterwards) {
  uint8_t first[32], second[32];
  ASSERT_TRUE(VxDocumentsSecretKey(first));
  struct stat info;
  ASSERT_EQ(stat(keyPath().c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(info.st_size, 32);
  EXPECT_EQ(ReadBytes(keyPath()), std::string(reinterpret_cast<char*>(first), 32));

  ASSERT_TRUE(VxDocumentsSecretKey(second));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(second), 32), std::string(reinterpret_cast<char*>(first), 32));
}

// Replacing a damaged key would silently lose every value protected under
// it, so the file stays as found and no key is handed out.
TEST_F(KeyFile, ADamagedOrForeignFileIsRefusedAndKept) {
  struct Case {
    const char* what;
    void (*make)(const fs::path&);
  };
  const Case cases[] = {
      {"truncated", [](const fs::path& p) { WriteBytes(p, std::string(16, 'k')); }},
      {"too long", [](const fs::path& p) { WriteBytes(p, std::string(33, 'k')); }},
      {"empty", [](const fs::path& p) { WriteBytes(p, ""); }},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
      {"a link to a key-sized file",
       [](const fs::path& p) {
         WriteBytes(p.string() + ".real", std::string(32, 'k'));
         fs::create_symlink(p.string() + ".real", p);
       }},
  };
  for (const Case& c : cases) {
    vxtest::TempDir dir;
    const fs::path path = dir.path() / "secret.key";
    c.make(path);
    const bool wasFile = fs::is_regular_file(fs::symlink_status(path));
    const std::string before = wasFile ? ReadBytes(path) : "";
    uint8_t key[32];
    const std::u16string wide(path.u16string());
    EXPECT_FALSE(VxLoadOrCreateKeyFile(wide.c_str(), key)) << c.what;
    EXPECT_EQ(fs::is_regular_file(fs::symlink_status(path)), wasFile) << c.what;
    if (wasFile) {
      EXPECT_EQ(ReadBytes(path), before) << c.what;
    }
  }
}

TEST_F(KeyFile, NoKeyWithoutADataFolder) {
  SetDeviceData(800, 480, nullptr, "", nullptr);
  uint8_t key[32];
  EXPECT_FALSE(VxDocumentsSecretKey(key));
}

TEST_F(KeyFile, ProtectsUnderTheFileKeyAndNotAfterItIsLost) {
  vx_set_secret_key_provider(VxDocumentsSecretKey);
  const VXString stored = VxProtectSecret(u"s3cret");
  ASSERT_FALSE(stored.empty());
  EXPECT_EQ(VxUnprotectSecret(stored.c_str()), VXString(u"s3cret"));
  fs::remove(keyPath());
  EXPECT_EQ(VxUnprotectSecret(stored.c_str()), VXString());  // a new key was made
}

}  // namespace
