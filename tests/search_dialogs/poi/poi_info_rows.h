// The information dialogs' rows as the tests compare them: one text a row,
// its style as a letter, its key and, when set, its text value. Test
// support for the POI information dialog tests.
#pragma once

#include <string>
#include <vector>

#include "foundation/storage/settings_list.h"

namespace infotest {

// "H" header, "T" text, "B" long text, "A" picture row, "P" information
// picture; a row of another kind or style, or with a fourth text, shows "?".
inline std::vector<std::string> Rows(const VXSetingsList& rows) {
  std::vector<std::string> out;
  for (unsigned i = 0; i < rows.size(); ++i) {
    const VXSetting& r = rows[i];
    const std::string style = r.second_text.GetAString();
    const char* mark = style == "ListHeader" ? "H" : style == "ListInfo" ? "T" : style == "ListInfoBig" ? "B"
                       : style == "Action" ? "A" : style == "ListAdvHeader" ? "P" : "?";
    const bool plain = r.kind == kSetAction && r.stored && r.third_text.empty();
    std::string row = std::string(plain ? mark : "?") + " " + r.key.GetAString();
    if (!r.value_text.empty()) row += " [" + r.value_text.GetAString() + "]";
    out.push_back(row);
  }
  return out;
}

}  // namespace infotest
