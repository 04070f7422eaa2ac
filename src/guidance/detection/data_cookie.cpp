/*
 * Builds an object's cookie from its kind, its bytes and its time of day, with the checksum taken
 * a byte per step through a table made once, on first use.
 */
#include "guidance/detection/data_cookie.h"

#include <cmath>

namespace {

constexpr uint32_t kCookiePolynomial = 0xEDB88321u;

struct CookieTable {
  uint32_t entry[256];
  CookieTable() {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t r = i;
      for (int bit = 0; bit < 8; ++bit) r = (r & 1) ? (r >> 1) ^ kCookiePolynomial : r >> 1;
      entry[i] = r;
    }
  }
};

const CookieTable& Table() {
  static const CookieTable table;
  return table;
}

uint32_t MinuteOfDay(double dateTime) {
  if (!std::isfinite(dateTime)) return 0;
  const double minute = (dateTime - std::floor(dateTime)) * 1440.0;
  // A fraction a hair below 1 must not give minute 1440.
  return minute >= 1439.0 ? 1439u : static_cast<uint32_t>(minute);
}

}  // namespace

uint32_t VXDetectors_CookieChecksum(const unsigned char* bytes, unsigned length) {
  if (!bytes) return 0;
  const CookieTable& t = Table();
  uint32_t r = 0;
  for (unsigned i = 0; i < length; ++i) r = (r >> 8) ^ t.entry[(r ^ bytes[i]) & 0xFF];
  return r;
}

uint64_t VXDetectors_MakeDataCookie(unsigned kind, const unsigned char* bytes, unsigned length, double dateTime) {
  // Each field is widened to 64 bits before its shift, or its bits would be lost.
  return uint64_t(kind & 0xFFFF) << 48 | uint64_t(MinuteOfDay(dateTime)) << 32 |
         VXDetectors_CookieChecksum(bytes, length);
}
