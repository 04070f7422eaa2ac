// The catalog tunables of the map view and its drag and zoom objects: a
// value with its default and range, the default without resources. Map view
// layer.
#pragma once

#include <cfloat>

#include "resources/resource_catalog.h"

inline unsigned VxViewParam(VxResources* res, const char16_t* topic, const char16_t* key, unsigned def,
                            unsigned min, unsigned max) {
  unsigned v = def;
  if (res) res->GetParam(topic, key, def, min, max, &v);
  return v;
}

inline double VxViewParam(VxResources* res, const char16_t* topic, const char16_t* key, double def,
                          double min = -DBL_MAX, double max = DBL_MAX) {
  double v = def;
  if (res) res->GetParam(topic, key, def, min, max, &v);
  return v;
}
