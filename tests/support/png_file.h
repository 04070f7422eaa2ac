// Writes 0x00RRGGBB pixels as an 8-bit RGB PNG (libpng), and names the
// pictures that failing pixel tests leave in the test temporary folder.
#pragma once

#include <png.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace vxtest {

// copyright, when given, goes into the picture's "Copyright" text (data
// licences that ask for attribution).
inline bool WritePng(const std::string& path, int width, int height, const uint32_t* pixels,
                     const char* copyright = nullptr) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = png && info && !setjmp(png_jmpbuf(png));
  if (ok) {
    png_init_io(png, f);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_text text{};
    if (copyright) {
      text.compression = PNG_TEXT_COMPRESSION_NONE;
      text.key = const_cast<char*>("Copyright");
      text.text = const_cast<char*>(copyright);
      png_set_text(png, info, &text, 1);
    }
    png_write_info(png, info);
    std::vector<png_byte> row(size_t(width) * 3);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        uint32_t p = pixels[size_t(y) * width + x];
        row[3 * x] = png_byte(p >> 16);
        row[3 * x + 1] = png_byte(p >> 8);
        row[3 * x + 2] = png_byte(p);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
  }
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  std::fclose(f);
  return ok;
}

// "<VX_TEST_TMP>/pictures/<name>.png": kept after the run, so a failed
// pixel test can be looked at.
inline std::string PicturePath(const std::string& name) {
  const char* base = std::getenv("VX_TEST_TMP");
  std::filesystem::path dir = std::filesystem::path(base ? base : std::filesystem::temp_directory_path()) / "pictures";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  std::string safe = name;
  for (char& c : safe)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') c = '_';
  return (dir / (safe + ".png")).string();
}

}  // namespace vxtest
