// The search keyboard switched to T9 over the language pack's phone keypad:
// both tables of the T9 index hold the keypad's letters, so typed digits
// expand to its letters; without the keypad the tables stay empty.
#include <gtest/gtest.h>

#include <string>

#include "gui/dialogs/dialog_pages.h"
#include "gui/search_keyboard/search_keyboard.h"
#include "search/engine/t9_index.h"

namespace {

// The keypad as phones print it.
const char* const kKeypad[] = {"", "", "abc", "def", "ghi", "jkl", "mno", "pqrs", "tuv", "wxyz"};

class T9Pack : public dlgtest::DialogPages {
 protected:
  void TearDown() override {
    GetT9Index().ResetIndex();
    dlgtest::DialogPages::TearDown();
  }
};

TEST_F(T9Pack, SwitchingToT9FillsTheTablesFromThePacksKeypad) {
  GetLangManager()->InitFromXMLFile(pack.Name("search_keyboards.xml").c_str(), false);
  VXUIContext::s_keyboards().clear();
  VXUIContext::RegisterKeyboards();
  CSearchKeyboard kb;
  kb.SetT9Mode(true);
  CT9Index& t9 = GetT9Index();
  for (int d = 2; d <= 9; ++d)
    for (const char* c = kKeypad[d]; *c; ++c) EXPECT_EQ(t9.get(vxchar(*c)), vxchar(u'0' + d)) << *c;
  t9.SetWildCard(u"27");
  vxchar out[CSearchKeyboard::kComboBuffer];
  std::string seen;
  for (; t9.GetNextStr(out); t9.CalcNextStr(0)) seen += VXString(out).GetAString() + " ";
  EXPECT_EQ(seen, "ap aq ar as bp bq br bs cp cq cr cs ");
}

TEST_F(T9Pack, WithoutAKeypadTheTablesStayEmpty) {
  GetT9Index().AddKey(u'2', u"abc");
  CSearchKeyboard kb;
  kb.SetT9Mode(true);
  EXPECT_TRUE(GetT9Index().KeyTable().empty());
  EXPECT_TRUE(GetT9Index().KeyPairs().empty());
}

}  // namespace
