// A street index our writer (tools/search_index/street_index.py) writes at
// test time from a listing of "town|street|latitude|longitude|house" lines,
// with regions linked as a Python dict literal names them. Test support for
// the search tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/file_bytes.h"

namespace vxtest {

// words: every word of a name is indexed, else its start only.
inline std::string WriteStreetIndex(const std::string& folder, const std::string& listing, const std::string& main,
                                    const std::string& links = "{}", bool words = false) {
  const std::string in = folder + "/addresses.txt", out = folder + "/streets.sch";
  WriteBytes(in, listing);
  const std::string command = std::string(VX_PYTHON) + " -c \"import sys; sys.path.insert(0, '" + VX_SEARCH_WRITER +
                              "'); import street_index as s; open('" + out +
                              "', 'wb').write(s.index_bytes(s.read_addresses('" + in + "'), '" + main +
                              "', links=" + links + ", words=" + (words ? "True" : "False") + "))\"";
  if (std::system(command.c_str()) != 0) return std::string();
  return ReadBytes(out);
}

}  // namespace vxtest
