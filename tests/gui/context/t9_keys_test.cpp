// The T9 index filled from a keyboard's keys: the one-unit key names with
// the letters they type, in the index's two table formats; from the
// registry's "T9" keyboard of the current language, or empty without one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/context/t9_keys.h"
#include "gui/context/ui_context.h"

namespace {

std::string Narrow(const VXString& s) { return s.GetAString(); }

VXAbstractKeyboard::Binding PhoneKeys() {
  VXAbstractKeyboard::Binding binding;
  VXAbstractKeyboard::SetKeyValue(binding, u"3", u"def", false);
  VXAbstractKeyboard::SetKeyValue(binding, u"2", u"abc", false);
  VXAbstractKeyboard::SetKeyValue(binding, u"key_ok", u"ok", true);
  return binding;
}

TEST(T9Keys, TheKeysFillBothTables) {
  CT9Index t9;
  t9.AddKey(u'9', u"old");
  EXPECT_EQ(VXFillT9Index(PhoneKeys(), t9), 1);
  EXPECT_EQ(Narrow(t9.KeyTable()), "a2b2c2d3e3f3") << "keys of one unit only";
  EXPECT_EQ(Narrow(t9.KeyPairs()), "a2b2c2d3e3f3");
  t9.SetWildCard(u"32");
  vxchar out[128];
  ASSERT_EQ(t9.GetNextStr(out), 1);
  EXPECT_EQ(Narrow(out), "da");
}

TEST(T9Keys, TheRegistrysT9KeyboardOfTheLanguage) {
  vx_vector<KeyboardDesc>& registry = VXUIContext::Keyboards();
  registry.clear();
  KeyboardDesc other;
  other.type = u"T9";
  other.language = VXUIContext::GetKeyboardLanguage() == u"en" ? u"de" : u"en";
  VXAbstractKeyboard::SetKeyValue(other.binding, u"7", u"pqrs", false);
  registry.push_back(other);
  CT9Index t9;
  t9.AddKey(u'2', u"abc");
  EXPECT_EQ(VXFillT9IndexFromRegistry(t9), 0);
  EXPECT_EQ(Narrow(t9.KeyTable()), "") << "another language's keyboard is not taken";
  KeyboardDesc own;
  own.type = u"T9";
  own.language = VXUIContext::GetKeyboardLanguage();
  own.binding = PhoneKeys();
  registry.push_back(own);
  EXPECT_EQ(VXFillT9IndexFromRegistry(t9), 1);
  EXPECT_EQ(t9.get(u'e'), u'3');
  registry.clear();
}

}  // namespace
