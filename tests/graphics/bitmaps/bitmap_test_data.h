// Test data of the bitmap tests: runs our own writer of BMP and library
// files into a folder and reads its manifest of expected pixels; reads a
// pixel back through the engine's pixel reader.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/bitmaps/bitmap.h"
#include "graphics/bitmaps/bitmap_pixels.h"

namespace vxtest {

struct BmpDeleter {
  void operator()(BMP* b) const { DeleteBmp(b); }
};
using BmpPtr = std::unique_ptr<BMP, BmpDeleter>;

// One image of a manifest: its name, size and expected pixels, top row first.
struct ExpectedImage {
  std::string name;
  int width = 0, height = 0, bits = 0, kind = 0;
  std::vector<uint32_t> pixels;
};

// Runs `bmp_writer.py <what> <dir>`; false when the writer failed.
inline bool RunBmpWriter(const std::string& what, const std::string& dir) {
  const std::string cmd = std::string("python3 '") + VX_BMP_WRITER + "' " + what + " '" + dir + "'";
  return std::system(cmd.c_str()) == 0;
}

// Lines "name w h p0 p1 ..." (variants) or "name w h bits kind p0 ..."
// (library); pixels in hex.
inline std::vector<ExpectedImage> ReadManifest(const std::string& path, bool withKinds) {
  std::vector<ExpectedImage> out;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    ExpectedImage img;
    words >> img.name >> img.width >> img.height;
    if (withKinds) words >> img.bits >> img.kind;
    for (std::string hex; words >> hex;) img.pixels.push_back(uint32_t(std::stoul(hex, nullptr, 16)));
    out.push_back(img);
  }
  return out;
}

inline std::vector<vxchar> Wide(const std::string& s) {
  std::vector<vxchar> out(s.begin(), s.end());
  out.push_back(0);
  return out;
}

// The colour (0x00BBGGRR) the pixel reader gives for (x, y).
inline uint32_t ReadPixel(const BMP* bmp, int x, int y, bool raw = false) {
  BMP_CURSOR cursor;
  internal_startBmpRow(&cursor, bmp, x, y);
  return raw ? internal_nextBmpPixelRaw(&cursor, bmp) : internal_nextBmpPixel(&cursor, bmp);
}

// A colour 0x00BBGGRR and RGB bytes both cut to 5 bits a channel, as 5-5-5.
inline uint16_t Quantise(uint32_t r, uint32_t g, uint32_t b) { return uint16_t((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3)); }
inline uint16_t QuantiseColour(uint32_t c) { return Quantise(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
inline uint16_t QuantiseRgb(uint32_t rgb) { return Quantise(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF); }

}  // namespace vxtest
