// 256-bit comparison of two 128-bit products for the widest predicate set.
#include "foundation/triangulation/exact_predicates.h"

namespace vx_exact {
namespace {

typedef unsigned __int128 u128;

struct u256 {
  u128 hi, lo;
};

// Schoolbook product in 64-bit halves; mid gathers the parts that land in bits 64 to 127, and its
// carry goes into hi.
u256 multiply(u128 a, u128 b) {
  const u128 mask = ~uint64_t(0);
  u128 a0 = a & mask, a1 = a >> 64, b0 = b & mask, b1 = b >> 64;
  u128 p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  u128 mid = (p00 >> 64) + (p01 & mask) + (p10 & mask);
  u256 r;
  r.lo = (p00 & mask) | (mid << 64);
  r.hi = p11 + (p01 >> 64) + (p10 >> 64) + (mid >> 64);
  return r;
}

int compare_magnitudes(const u256& l, const u256& r) {
  if (l.hi != r.hi) return l.hi > r.hi ? 1 : -1;
  if (l.lo != r.lo) return l.lo > r.lo ? 1 : -1;
  return 0;
}

// Negating in unsigned arithmetic also handles the lowest __int128, whose magnitude 2^127 has no
// signed form.
u128 magnitude(__int128 v) { return v < 0 ? u128(0) - u128(v) : u128(v); }

}  // namespace

int compare_products(__int128 a, __int128 b, __int128 c, __int128 d) {
  int sl = sign_of(a) * sign_of(b), sr = sign_of(c) * sign_of(d);
  if (sl != sr) return sl > sr ? 1 : -1;
  if (sl == 0) return 0;
  int m = compare_magnitudes(multiply(magnitude(a), magnitude(b)),
                             multiply(magnitude(c), magnitude(d)));
  // With both products negative the larger magnitude is the smaller value: -6 against -4 gives m =
  // 1 and returns -1.
  return sl > 0 ? m : -m;
}

}  // namespace vx_exact
