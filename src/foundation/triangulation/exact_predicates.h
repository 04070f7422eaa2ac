// Exact integer predicates for the triangulator: orientation, point position
// and the angle-sum (in-circle) test, each at three integer widths chosen from
// the size of the triangulation box. Foundation layer.
#pragma once

#include <cstdint>

namespace vx_exact {

// Width sets. diff holds a coordinate difference, prod a product of two
// differences (and a sum of two such products).
struct width_16 {
  typedef int32_t diff;
  typedef int32_t prod;
};
struct width_32 {
  typedef int64_t diff;
  typedef int64_t prod;
};
struct width_64 {
  typedef int64_t diff;
  typedef __int128 prod;
};

template <class T>
inline int sign_of(T v) {
  return (v > 0) - (v < 0);
}

// Sign of a*b - c*d computed one width above the operands.
inline int compare_products(int32_t a, int32_t b, int32_t c, int32_t d) {
  return sign_of(int64_t(a) * b - int64_t(c) * d);
}
inline int compare_products(int64_t a, int64_t b, int64_t c, int64_t d) {
  __int128 l = __int128(a) * b, r = __int128(c) * d;
  return (l > r) - (l < r);
}
// 128 x 128 bit operands: the products are compared as 256-bit values.
int compare_products(__int128 a, __int128 b, __int128 c, __int128 d);

// Sign of (B - A) x (D - G): the edge-against-edge test.
template <class W>
inline int orient_edges(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t gx, int32_t gy,
                        int32_t dx, int32_t dy) {
  typedef typename W::diff D;
  typedef typename W::prod P;
  P l = P(D(bx) - ax) * P(D(dy) - gy);
  P r = P(D(by) - ay) * P(D(dx) - gx);
  return (l > r) - (l < r);
}

// Sign of (B - A) x (P - A): 1 when P lies left of A->B (x right, y up).
template <class W>
inline int orient(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t px, int32_t py) {
  return orient_edges<W>(ax, ay, bx, by, ax, ay, px, py);
}

// Angle-sum test for the edge B-D shared by the triangles A,B,D and G,D,B:
// 1 when the edge stays (the angles at A and G sum to at most 180 degrees),
// 0 when it must be flipped. Cocircular points keep the edge.
template <class W>
inline int skvortsov(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t dx, int32_t dy,
                     int32_t gx, int32_t gy) {
  typedef typename W::diff D;
  typedef typename W::prod P;
  P bax = D(bx) - ax, bay = D(by) - ay, dax = D(dx) - ax, day = D(dy) - ay;
  P bgx = D(bx) - gx, bgy = D(by) - gy, dgx = D(dx) - gx, dgy = D(dy) - gy;
  P sa = bax * dax + bay * day;
  P sg = bgx * dgx + bgy * dgy;
  if (sa < 0 && sg < 0) return 0;
  if (sa >= 0 && sg >= 0) return 1;
  P cross_g = dgx * bgy - dgy * bgx;
  P cross_a = dax * bay - day * bax;
  return compare_products(cross_g, sa, cross_a, sg) <= 0 ? 1 : 0;
}

}  // namespace vx_exact
