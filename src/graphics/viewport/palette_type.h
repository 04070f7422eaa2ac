// VX_PALETTE_TYPE: which palette pictures, textures and map colours are
// prepared for. Graphics layer (the device, the bitmap containers and the
// views all pass it).
#pragma once

#include <cstdint>

enum VX_PALETTE_TYPE : int32_t { VX_PALETTE_NONE = 0, VX_PALETTE_DAY = 1, VX_PALETTE_NIGHT = 2 };
