// Test helpers of the map catalog: maps written by our map writer into a
// test's temporary folder, and a document over a read and a write folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "mapdata/catalog/map_catalog.h"
#include "mapdata/document/map_document.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

namespace vxtest {

inline std::string Osm(const std::string& name) {
  return std::string(VX_MAP_WRITER) + "/../../tests/data/osm/" + name;
}

// Writes folder/name with the writer's options; the village extract unless
// another source is named.
inline std::string WriteMap(const std::filesystem::path& folder, const std::string& name, const std::string& options,
                            const std::string& source = "planet_10.068_48.135.osm.bz2") {
  const std::string path = (folder / name).string();
  const std::string cmd = std::string(VX_PYTHON) + " " + VX_MAP_WRITER + "/write_vxmap.py " + Osm(source) + " " +
                          path + " --grid 1 " + options;
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  return path;
}

// The document's work space is never looked into by the catalog yet.
inline VxWorkSpace* AnyWorkSpace() {
  static int ws;
  return reinterpret_cast<VxWorkSpace*>(&ws);
}

// A test over a read and a write folder, both made empty under a fresh
// temporary folder.
class FolderPairTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::filesystem::path read() const { return dir.path() / "read"; }
  std::filesystem::path write() const { return dir.path() / "write"; }
  void SetUp() override {
    std::filesystem::create_directories(read());
    std::filesystem::create_directories(write());
  }
};

// Sets a file's modification time some seconds away from its own.
inline void Touch(const std::string& path, int seconds) {
  auto t = std::filesystem::last_write_time(path);
  std::filesystem::last_write_time(path, t + std::chrono::seconds(seconds));
}

}  // namespace vxtest
