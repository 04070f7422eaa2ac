// cColorMix: a main colour mixed with a second colour through a 32-entry
// table of device colours, or with the pixel already there; the mixing of
// the glued wide lines' anti-aliased edges. Graphics layer.
#pragma once

#include <cstdint>

struct VIEWPORT;

class cColorMix {
 public:
  cColorMix() = default;

  void SetMainColor(VIEWPORT* vp, unsigned long colour);
  // Rebuilt only when the main colour changed or `other` differs from the
  // colour the table was built for.
  void CreateMixTable(VIEWPORT* vp, unsigned long other);
  // Entry min(max(32 a / b, 0), 31): 0 the main colour, 31 the table colour.
  uint16_t GetTableMixColor(int a, int b) const;
  // The main colour over `pixel`, the pixel keeping the share b / a (of 32).
  uint16_t GetMixColor(VIEWPORT* vp, unsigned a, unsigned b, unsigned short pixel) const;

  int32_t mainColor = -1;
  int32_t tableColor = -1;
  uint8_t changed = 1;
  uint8_t mainBlue = 0, mainGreen = 0, mainRed = 0;
  uint16_t mixTable[32] = {};
};
