// Test support: the name of a table case as a parameterised test's name,
// from the case's `name` text with every other character than a letter or
// digit made '_'.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace vxtest {

template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string s = info.param.name;
  for (char& ch : s)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return s;
}

}  // namespace vxtest
