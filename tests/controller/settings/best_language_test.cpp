// The best interface language: the device's list token by token against the
// pack's short names, exactly; the current language, or English, without a
// match.
#include <gtest/gtest.h>

#include "controller/main_command.h"
#include "gui/language/lang_manager.h"
#include "platform/device_data.h"

namespace {

struct Controller : CMainCommand {
  void SetCurrent(int id) { m_language = id; }
};

class BestLanguage : public ::testing::Test {
 protected:
  void SetUp() override {
    GetLangManager()->ResetManager();
    for (auto l : {std::make_pair(1031u, u"de"), std::make_pair(1033u, u"en"), std::make_pair(1049u, u"ru"),
                   std::make_pair(1250u, u"")}) {
      SLangNameInfo info;
      info.codePage = l.first;
      info.shortName = l.second;
      GetLangManager()->EditLanguages().push_back(info);
    }
  }
  void TearDown() override {
    SetSystemLanguage("");
    GetLangManager()->ResetManager();
  }
  Controller c;
};

TEST_F(BestLanguage, TheFirstTokenThePackHasWins) {
  struct Case {
    const char* list;
    int current;
    int best;
  };
  for (const Case& k : {Case{"fr,de", 1251, 1031}, Case{"de,en", 1251, 1031}, Case{"en,de", 1251, 1033},
                        Case{"ru", 0, 1049},
                        // Exact short names only: no case folding, no prefixes.
                        Case{"DE,En", 1251, 1251}, Case{"e,english", 1251, 1251}, Case{"fr", 0, 25966},
                        // An empty token is a token: it matches the empty short name.
                        Case{"fr,,ru", 1251, 1250}, Case{"", 1049, 1049}, Case{"", 0, 0}}) {
    SCOPED_TRACE(k.list);
    SetSystemLanguage(k.list);
    c.SetCurrent(k.current);
    EXPECT_EQ(c.GetBestLanguage(), k.best);
  }
}

TEST_F(BestLanguage, TheDeviceListKeeps255Characters) {
  std::string list(300, 'x');
  SetSystemLanguage(list.c_str());
  EXPECT_EQ(std::string(GetSystemLanguage()), std::string(255, 'x'));
  SetSystemLanguage(nullptr);
  EXPECT_STREQ(GetSystemLanguage(), "");
}

}  // namespace
