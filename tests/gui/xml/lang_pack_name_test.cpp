// The language pack's name and its path in the resource folder, which the
// pack's readers put an entry name behind.
#include <gtest/gtest.h>

#include <string>

#include "gui/xml/lang_pack_archive.h"
#include "platform/device_data.h"
#include "support/temp_dir.h"

namespace {

TEST(LangPackName, TheNameAndItsPathEndingInOneBackslash) {
  vxtest::TempDir dir;
  SetDeviceData(480, 800, "id", dir.str().c_str(), nullptr);
  EXPECT_EQ(narrow(GetLangPackName()), "LangPack.rsr");
  struct Case {
    const vxchar* set;
    const char* name;
  };
  for (const Case& c : {Case{nullptr, "LangPack.rsr"}, Case{u"LangPack800x480.rsr", "LangPack800x480.rsr"},
                        Case{nullptr, "LangPack800x480.rsr"}, Case{u"LangPack.rsr", "LangPack.rsr"}}) {
    SetLangPackName(c.set);
    EXPECT_EQ(narrow(GetLangPackName()), c.name);
    EXPECT_EQ(narrow(GetLangPackPath()), dir.str() + "/" + c.name + "\\");
  }
  SetDeviceData(480, 800, "id", "", nullptr);
}

}  // namespace
