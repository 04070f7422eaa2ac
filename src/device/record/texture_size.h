// The side of a texture that holds n pixels: the power of two not below n
// (OpenGL ES 1 textures have power-of-two sides). Device layer.
#pragma once

inline int VxTextureSide(int n) {
  int side = 1;
  while (side < n) side <<= 1;
  return side;
}
