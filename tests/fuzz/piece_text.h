// Fuzz support: input bytes as 16-bit text in which every byte below 0x20
// stands for a whole piece of a target's vocabulary (so most inputs are
// well-formed markup) and bytes from 0xF0 on for Cyrillic letters.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/text/wide_string.h"

template <size_t N>
VXString PieceText(const uint8_t* data, size_t size, const char16_t* const (&pieces)[N]) {
  VXString text;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] < 0x20) text += pieces[data[i] % N];
    else text += static_cast<vxchar>(data[i] >= 0xF0 ? 0x400 + data[i] : data[i]);
  }
  return text;
}
