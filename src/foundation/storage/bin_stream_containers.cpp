// The wide string and nested byte-vector streams on binary streams.
#include "foundation/storage/bin_stream_containers.h"

namespace VxIo {

template <>
int ToBinStream<VXString>(CBinStream& s, const VXString& value) {
  return c_bin_stream_arr<vxchar, kPlain>::arr_to(s, value.data(), static_cast<unsigned>(value.size()));
}

template <>
int FromBinStream<VXString>(CBinStream& s, VXString& value) {
  vx_vector<vxchar> units;
  value.clear();
  if (!c_bin_stream_arr<vxchar, kPlain>::vec_from(s, units)) return 0;
  // The added zero ends the text for Assign and gives data() a unit to point at when the stored
  // count is 0.
  units.push_back(0);
  value.Assign(units.data());
  return 1;
}

int FromBinStreamWhole(CBinStream& s, VXString& value) {
  vx_vector<vxchar> units;
  value.clear();
  if (!c_bin_stream_arr<vxchar, kPlain>::vec_from(s, units)) return 0;
  // Built from the iterator range, so the length comes from the stored count and not from the
  // first zero unit.
  value = VXString(vx_wstring(units.begin(), units.end()));
  return 1;
}

int ToBinStream(CBinStream& s, const CBinStreamUCharVec& nested) {
  return c_bin_stream_arr<unsigned char, kPlain>::vec_to(s, nested.GetVector());
}

int FromBinStream(CBinStream& s, CBinStreamUCharVec& nested) {
  // Reads into a local vector first, so a failed read leaves the nested stream's content and
  // position as they were.
  vx_vector<unsigned char> bytes;
  if (!c_bin_stream_arr<unsigned char, kPlain>::vec_from(s, bytes)) return 0;
  nested.Assign(std::move(bytes));
  return 1;
}

}  // namespace VxIo
