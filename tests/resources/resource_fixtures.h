// Shared helpers of the resources tests: the archives our writer made at
// build time and 8-bit paths as program text.
#pragma once

#include <string>

#include "datafiles/zip_reader.h"
#include "foundation/containers/record_array.h"
#include "foundation/text/wide_string.h"

namespace vxtest {

inline VXString WidePath(const std::string& s) {
  VXString w;
  for (unsigned char c : s) w.push_back(static_cast<vxchar>(c));
  return w;
}

inline std::string Fixture(const char* name) { return std::string(VX_FIXTURES) + "/" + name; }

// An entry of the sample pack as program text (byte-order mark included).
inline std::u16string PackEntry(const char* entry) {
  VxDataReaderZip zip;
  cMemStruct bytes(2, 4096);
  if (!zip.Open(WidePath(Fixture("Resources.rsr")).c_str()) || !zip.Extract(0, entry, 0, 0, &bytes, true, nullptr))
    return std::u16string();
  return std::u16string(reinterpret_cast<const char16_t*>(bytes.getAll(nullptr)));
}

inline std::u16string SampleXml() { return PackEntry("map_objects.xml"); }

}  // namespace vxtest
