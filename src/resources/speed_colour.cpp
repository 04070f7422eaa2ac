// VxResources::VxSpeedColor: a speed-colour table read from one catalogue
// topic, its validity rules and the interpolated colour of a speed.
#include <cfloat>
#include <cstring>

#include "foundation/runtime/colour.h"
#include "foundation/text/string_proc.h"
#include "resources/exact_name.h"
#include "resources/resource_catalog.h"

namespace {

// An unadjusted table colour is three masked bytes, at most 0xFFFFFF, so it cannot be mistaken for
// this marker.
const vxulong kNoColour = 0xFFFFFFFFu;

// A channel value to its byte: truncated toward zero, then the low 8 bits.
vxulong toByte(double v) { return static_cast<vxulong>(static_cast<int64_t>(v)) & 0xFF; }

}  // namespace

VxResources::VxSpeedColor::VxSpeedColor()
    : RouteCoeffLum(1.0),
      RouteCoeffSat(1.0),
      // Lightness unchanged and saturation kept while a table gives no road
      // coefficients: a lightness coefficient of 1 would turn every road
      // white while a route exists.
      RouteRoadCoeffLum(0.0),
      RouteRoadCoeffSat(1.0),
      m_entries(kRecordSize, 32),
      m_interval(-1),
      m_closed(0x404080) {
  // The accessors cast raw records of kRecordSize bytes to Entry, so the two sizes must agree: 7 x
  // 8 = 56.
  static_assert(sizeof(Entry) == kRecordSize, "seven doubles");
}

const VxResources::VxSpeedColor::Entry* VxResources::VxSpeedColor::at(unsigned i) const {
  return reinterpret_cast<const Entry*>(m_entries.getByIndex(i, nullptr));
}

// Adds an entry with zero slopes and completes the entry before it, whose slopes need the new
// speed and colour. The last entry therefore keeps zero slopes. With low bytes 10 at speed 0 and
// 110 at speed 50, slope0 of the first becomes 2 per unit of speed.
bool VxResources::VxSpeedColor::append(double speed, vxulong colour) {
  const Entry e = {speed, double(colour & 0xFF), double((colour >> 16) & 0xFF), double((colour >> 8) & 0xFF),
                   0.0, 0.0, 0.0};
  if (!m_entries.addOne(nullptr, &e)) return false;
  const unsigned n = m_entries.getCount();
  if (n < 2) return true;
  Entry* prev = reinterpret_cast<Entry*>(m_entries.getByIndex(n - 2, nullptr));
  // Not zero, because Initialize drops an entry whose speed equals the last one's.
  const double span = speed - prev->speed;
  prev->slope0 = (e.byte0 - prev->byte0) / span;
  prev->slope2 = (e.byte2 - prev->byte2) / span;
  prev->slope1 = (e.byte1 - prev->byte1) / span;
  return true;
}

// Rebuilds the table from the topic's name and value pairs. It returns 1 only for two or more
// entries that start at speed 0; otherwise the table is left empty and the interval is -1.
int VxResources::VxSpeedColor::Initialize(VxResources* resources, const vxchar* topic) {
  m_interval = 1;
  m_entries.reset();
  RouteCoeffLum = RouteCoeffSat = 1.0;
  int it = -1;
  const vxchar* name = nullptr;
  const vxchar* value = nullptr;
  while (resources && resources->GetNextNameValue(&it, topic, &name, &value)) {
    if (!name || !value) continue;
    // The finder answers the position just after the match.
    const vxchar* afterSpeed = cStrProc::FindStrU(name, u"Speed", 1);
    // The number is read from the name itself, right after the match: "Speed60" gives 60, and the
    // value holds the colour in hexadecimal.
    if (afterSpeed) {
      const double speed = cStrProc::TokenToDoubleU(afterSpeed, nullptr);
      const unsigned n = m_entries.getCount();
      // Of neighbouring entries with the same speed the first one wins.
      if (n && at(n - 1)->speed == speed) continue;
      if (!append(speed, static_cast<vxulong>(cStrProc::HexTokenToLongU(value, nullptr)))) {
        m_interval = -1;
        break;
      }
    } else if (VxSameName(name, u"Closed")) {
      m_closed = static_cast<vxulong>(cStrProc::HexTokenToLongU(value, nullptr));
    } else if (VxSameName(name, u"RouteCoeffLum")) {
      RouteCoeffLum = cStrProc::TokenToDoubleU(value, nullptr);
    } else if (VxSameName(name, u"RouteCoeffSat")) {
      RouteCoeffSat = cStrProc::TokenToDoubleU(value, nullptr);
    } else if (VxSameName(name, u"RouteRoadCoeffLum")) {
      RouteRoadCoeffLum = cStrProc::TokenToDoubleU(value, nullptr);
    } else if (VxSameName(name, u"RouteRoadCoeffSat")) {
      RouteRoadCoeffSat = cStrProc::TokenToDoubleU(value, nullptr);
    }
  }
  // The count is tested first, so at(0) is reached only when an entry exists. An interval of -1
  // here means an entry could not be added, and the partial table is dropped.
  if (m_entries.getCount() < 2 || at(0)->speed != 0.0 || m_interval == -1) {
    m_interval = -1;
    m_entries.reset();
    return 0;
  }
  return 1;
}

bool VxResources::VxSpeedColor::IsAscending() const {
  const unsigned n = m_entries.getCount();
  for (unsigned i = 1; i < n; ++i)
    if (!(at(i)->speed > at(i - 1)->speed)) return false;
  return true;
}

// Stops at the first entry above the speed. With speeds 0, 40 and 90, a speed of 40 gives interval
// 2, while 90 finds nothing, returns 0 and leaves the interval at 1.
int VxResources::VxSpeedColor::ScanSpeeds(double speed) {
  m_interval = 1;
  const unsigned n = m_entries.getCount();
  if (n < 2) return 0;
  for (unsigned i = 1; i < n; ++i) {
    if (at(i)->speed > speed) {
      m_interval = static_cast<int>(i);
      return 1;
    }
  }
  return 0;
}

vxulong VxResources::VxSpeedColor::GetColor(int adjust, int road, double speed) {
  if (speed == DBL_MAX) return kNoColour;
  const unsigned n = m_entries.getCount();
  // The interval of the previous call is tried first, which spares the scan while the speed stays
  // inside it. The range tests come before at(), so -1 or an emptied table falls through to
  // ScanSpeeds.
  const bool inside = m_interval >= 1 && static_cast<unsigned>(m_interval) < n &&
                      speed >= at(m_interval - 1)->speed && speed < at(m_interval)->speed;
  if (!inside && !ScanSpeeds(speed)) return kNoColour;
  const Entry* lo = at(m_interval - 1);
  const double d = speed - lo->speed;
  // Linear from the lower entry: a low byte of 10 with slope 2 gives 50 at 20 units above it.
  const vxulong colour =
      toByte(lo->byte0 + d * lo->slope0) | toByte(lo->byte1 + d * lo->slope1) << 8 | toByte(lo->byte2 + d * lo->slope2) << 16;
  if (!adjust) return colour;
  const cColor c(colour);
  return road ? c.getAdjustedRgbEx(0.0, RouteRoadCoeffLum, RouteRoadCoeffSat)
              : c.getAdjustedRgbEx(0.0, RouteCoeffLum, RouteCoeffSat);
}

vxulong VxResources::VxSpeedColor::GetColor(int adjust, int road, int keepPlain, unsigned long colourIfNoneKept,
                                            unsigned long colourIfNone, double hueShift, double lumCoeff,
                                            double satCoeff, double speed) {
  const vxulong c = GetColor(adjust, road, speed);
  // Tested before the second adjustment, so a fallback colour goes out exactly as the caller
  // passed it.
  if (c == kNoColour) return static_cast<vxulong>(keepPlain ? colourIfNoneKept : colourIfNone);
  if (keepPlain) return c;
  return cColor(c).getAdjustedRgbEx(hueShift, lumCoeff, satCoeff);
}
