// The loaders' file access and debug output.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "graphics/bitmaps/library_io.h"
#include "support/temp_dir.h"

namespace {

std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

TEST(LibraryIo, OpensByWidePathForBinaryReading) {
  vxtest::TempDir dir;
  std::ofstream(dir.str() + "/Glyphs.VXF", std::ios::binary) << std::string("\x01\x00\xFF", 3);
  FILE* f = internal_loadFile(Wide(dir.str() + "/glyphs.vxf").c_str());  // any letter case
  ASSERT_NE(f, nullptr);
  unsigned char bytes[4] = {};
  EXPECT_EQ(std::fread(bytes, 1, 4, f), 3u);
  EXPECT_EQ(bytes[2], 0xFF);
  std::fclose(f);
  EXPECT_EQ(internal_loadFile(Wide(dir.str() + "/missing.vxf").c_str()), nullptr);
  EXPECT_EQ(internal_loadFile(nullptr), nullptr);
  internal_debugOutput(u"Font file not found.\n");  // goes nowhere, and must not fail
  internal_debugOutput(nullptr);
}

}  // namespace
