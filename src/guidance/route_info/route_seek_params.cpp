/*
 * Registers the three length parameters of jRouteSeekParams with its own registry and resets a
 * parsed length above 255 to its default.
 */
#include "guidance/route_info/route_seek_params.h"

template <class T>
void t_rspar_param<T>::FromString(const vxchar* text) {
  t_cfg_param<T>::FromString(text);
  // 255 itself is kept and 256 becomes the default, for instance 40 for
  // minlength_to_use_edge_meters.
  if (this->m_value > 255) this->m_value = T::DefaultValue();
}

template class t_rspar_param<c_rspar_minlength_to_calc_edgeangle_meters>;
template class t_rspar_param<c_rspar_minlength_to_use_edge_meters>;
template class t_rspar_param<c_rspar_maxlength_to_marker_meters>;

jRouteSeekParams::jRouteSeekParams() {
  RegisterParam(static_cast<t_cfg_param<c_rspar_minlength_to_calc_edgeangle_meters>*>(this));
  RegisterParam(static_cast<t_cfg_param<c_rspar_minlength_to_use_edge_meters>*>(this));
  RegisterParam(static_cast<t_cfg_param<c_rspar_maxlength_to_marker_meters>*>(this));
}
