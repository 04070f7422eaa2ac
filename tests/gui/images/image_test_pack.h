// The menus' language pack of the image tests, opened from memory so that
// the reads reaching its bytes can be counted, with its pictures as Pillow
// decodes them and the key each entry registers under.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/bitmaps/bitmap_pixels.h"
#include "gui/images/image_container.h"
#include "gui/xml/lang_pack_archive.h"
#include "platform/device_data.h"
#include "support/memory_zip.h"
#include "support/wide_text.h"

namespace imagetest {

inline std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline std::string PackFile(const std::string& name) { return std::string(VX_GUI_PACKS) + "/" + name; }

// One picture as Pillow decodes it: 0xRRGGBB per pixel, rows top first;
// width -1 when Pillow refuses it.
struct Reference {
  int width = -1, height = -1;
  std::vector<uint32_t> rgb;
};

// In archive order.
inline std::vector<std::pair<std::string, Reference>> PillowPictures() {
  std::vector<std::pair<std::string, Reference>> out;
  std::ifstream in(PackFile("menus_pixels.txt"));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string name;
    Reference ref;
    fields >> name >> ref.width >> ref.height;
    std::string hex;
    while (fields >> hex) ref.rgb.push_back(static_cast<uint32_t>(std::stoul(hex, nullptr, 16)));
    out.emplace_back(name, ref);
  }
  return out;
}

// The colour (0x00BBGGRR) and alpha of a bitmap's pixel.
inline uint32_t PixelAt(BMP* bmp, int x, int y) {
  BMP_CURSOR cursor;
  internal_startBmpRow(&cursor, bmp, x, y);
  return internal_nextBmpPixel(&cursor, bmp);
}
inline int AlphaAt(BMP* bmp, int x, int y) { return internal_bmpPixelAlpha(bmp, PixelAt(bmp, x, y), x, y); }
inline uint32_t Bgr(uint32_t rgb) { return (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16; }

// The archive handed to the readers for the life of the object, on an
// 800 x 480 screen.
class PackInMemory {
 public:
  explicit PackInMemory(std::string bytes = FileBytes(PackFile("menus.zip"))) : zip_(std::move(bytes)) {
    EXPECT_NE(zip_.Handle(), nullptr);
    VxSetLangPackZip(zip_.Handle());
    SetDeviceData(800, 480, nullptr, nullptr, nullptr);
  }
  ~PackInMemory() {
    VxSetLangPackZip(nullptr);
    SetDeviceData(800, 480, nullptr, nullptr, nullptr);
  }
  vxtest::MemoryZip& Zip() { return zip_; }

 private:
  vxtest::MemoryZip zip_;
};

}  // namespace imagetest
