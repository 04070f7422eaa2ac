// jRouteSeekParams: the three length tunables of the turn classification
// (metres over which edge directions are measured, the least road length
// that counts, the reach of a road marker), made with their defaults for
// every route piece. Guidance layer.
#pragma once

#include "foundation/storage/cfg_param.h"

#define VX_RSPAR(name, tag, value)                     \
  struct c_rspar_##name {                              \
    typedef vxulong value_type;                        \
    static const vxchar* Tag() { return tag; }         \
    static value_type DefaultValue() { return value; } \
  };

VX_RSPAR(minlength_to_calc_edgeangle_meters, u"minlength_to_calc_edgeangle_meters", 40)
VX_RSPAR(minlength_to_use_edge_meters, u"minlength_to_use_edge_meters", 40)
VX_RSPAR(maxlength_to_marker_meters, u"maxlength_to_marker_meters", 100)

#undef VX_RSPAR

// An unsigned length whose text form takes no value above 255 (the default instead).
template <class T>
class t_rspar_param : public t_cfg_param<T> {
 public:
  void FromString(const vxchar* text) override;
};

// The registry first, then the three parameters in the order above.
class jRouteSeekParams : public c_cfg_param_manager_on_set,
                         public t_rspar_param<c_rspar_minlength_to_calc_edgeangle_meters>,
                         public t_rspar_param<c_rspar_minlength_to_use_edge_meters>,
                         public t_rspar_param<c_rspar_maxlength_to_marker_meters>,
                         public VxOwnNewDelete {
 public:
  jRouteSeekParams();
  jRouteSeekParams(const jRouteSeekParams&) = delete;
  jRouteSeekParams& operator=(const jRouteSeekParams&) = delete;

  template <class P>
  vxulong& Get() { return t_cfg_param<P>::m_value; }
  template <class P>
  const vxulong& Get() const { return t_cfg_param<P>::m_value; }
};
