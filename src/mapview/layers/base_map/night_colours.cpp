// The night triples of the map layer and the day-to-night colour turn.
#include "mapview/layers/base_map/draw_map.h"

#include "resources/resource_catalog.h"

namespace {

struct NightGroup {
  const vxchar* topic;
  double lum;  // the default lightness move
};

// Indexed by VX_TYPE_HLS_DATA.
const NightGroup kNightGroups[VX_HLS_NIGHT_TYPES] = {
    {u"hls_night_area", -0.5}, {u"hls_night_line", -0.5},      {u"hls_night_text", 0.5},
    {u"hls_night_text_back", -0.5}, {u"hls_night_road", -0.5}, {u"hls_night_route", -0.5},
};

constexpr double kDefaultHue = 0.0;
constexpr double kDefaultSat = 0.5;

bool knownType(VX_TYPE_HLS_DATA type) { return type >= 0 && type < VX_HLS_NIGHT_TYPES; }

}  // namespace

void VxDrawMap::ReadNightHLS() {
  for (int t = 0; t < VX_HLS_NIGHT_TYPES; ++t) {
    double* hls = m_nightHls[t];
    // The defaults are written first, so the triples are filled even without resources; the
    // constructor relies on this, as the array has no initial values.
    hls[0] = kDefaultHue, hls[1] = kNightGroups[t].lum, hls[2] = kDefaultSat;
    if (!m_resources) continue;
    m_resources->GetParam(kNightGroups[t].topic, u"Hue", kDefaultHue, -1.0, 1.0, &hls[0]);
    m_resources->GetParam(kNightGroups[t].topic, u"Lum", kNightGroups[t].lum, -1.0, 1.0, &hls[1]);
    m_resources->GetParam(kNightGroups[t].topic, u"Sat", kDefaultSat, 0.0, 1.0, &hls[2]);
  }
}

// An unknown type leaves the outputs as they were, so callers must set them beforehand.
void VxDrawMap::GetNightHLS(VX_TYPE_HLS_DATA type, double* hue, double* lum, double* sat) const {
  if (!knownType(type)) return;
  if (hue) *hue = m_nightHls[type][0];
  if (lum) *lum = m_nightHls[type][1];
  if (sat) *sat = m_nightHls[type][2];
}

unsigned VxDrawMap::ConvDayNightRgbEx(VX_TYPE_HLS_DATA type, unsigned colour, int keep) {
  // 0xFFFFFFFF stands for no colour and must come back unchanged, since callers compare with it.
  if (colour == 0xFFFFFFFFu || keep) return colour;
  // These values stay in force when GetNightHLS does not know the type.
  double hue = 0.0, lum = 0.0, sat = 1.0;
  GetNightHLS(type, &hue, &lum, &sat);
  // The scratch colour is a member overwritten by each conversion, so two conversions on one layer
  // must not overlap.
  m_scratchColour.setRgb(colour);
  return m_scratchColour.getAdjustedRgbEx(hue, lum, sat);
}
