// VxHeightDivisorScope: the tilted view's height divisor set for one call
// that projects raised map points (heights in decimetres take 10) and put
// back to 1.0 on every way out. Projection layer.
#pragma once

#include "projection/map_projection.h"

class VxHeightDivisorScope {
 public:
  // A divisor of 0 or a null projection leaves the view as it is.
  VxHeightDivisorScope(VxProjection* projection, double divisor)
      : m_lean(divisor != 0 && projection ? projection->GetLean() : nullptr) {
    if (m_lean) m_lean->m_heightDivisor = divisor;
  }
  ~VxHeightDivisorScope() {
    if (m_lean) m_lean->m_heightDivisor = 1.0;
  }
  VxHeightDivisorScope(const VxHeightDivisorScope&) = delete;
  VxHeightDivisorScope& operator=(const VxHeightDivisorScope&) = delete;

 private:
  VxProjection::VxLean* m_lean;
};
