// The controller's input keyboard type: setting it makes it the UI
// contexts' keyboard type and drops the built keyboard windows before it is
// stored; the direct form only stores it.
#include <gtest/gtest.h>

#include "controller/android_command.h"
#include "gui/context/ui_context.h"

namespace {

TEST(InputKeyboardType, SettingItReachesTheContextsAndEmptiesTheCache) {
  CAndroidCommand& c = *VxMainController();
  VXUIContext context;
  VXUIContext::s_keyboards()[u"kbd_hor"] = di::IntrusivePtr<VXWindow>(new VXWindow(&context, nullptr));
  c.SetInputKeyboardType(VXString(u"cyr"));
  EXPECT_EQ(c.GetInputKeyboardType().GetAString(), "cyr");
  EXPECT_EQ(VXUIContext::GetKeyboardType().GetAString(), "cyr");
  EXPECT_TRUE(VXUIContext::s_keyboards().empty());

  VXUIContext::s_keyboards()[u"kbd_hor"] = di::IntrusivePtr<VXWindow>(new VXWindow(&context, nullptr));
  c.SetDirectInputKeyboardType(VXString(u"lat"));
  EXPECT_EQ(c.GetInputKeyboardType().GetAString(), "lat");
  EXPECT_EQ(VXUIContext::GetKeyboardType().GetAString(), "cyr") << "the direct form only stores";
  EXPECT_EQ(VXUIContext::s_keyboards().size(), 1u);
  VXUIContext::s_keyboards().clear();
}

}  // namespace
