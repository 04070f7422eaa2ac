// The keyboard registry over the writer's "Keyboard" documents and keyboard
// pages: the choices by language, type and mask, the system keyboard's
// entry, the key tables, the one cached keyboard window moving between the
// pages that show it, a new type rebuilding only a shown keyboard, and the
// shared edit box carrying what was typed into the next page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/context/ui_context.h"
#include "gui/gui_packs.h"
#include "gui/language/lang_manager.h"
#include "gui/lists/draw_menu_visitor.h"
#include "gui/widgets/edit_box.h"
#include "gui/widgets/keyboard.h"
#include "platform/command_interface.h"
#include "support/alloc_sweep.h"

namespace {

class SystemKeyboard : public CVxCommand {
 public:
  bool IsSystemKeyboardEnabled() override { return enabled; }
  bool enabled = false;
};

std::string Desc(const KeyboardDesc* d) {
  return d ? d->language.GetAString() + "/" + d->type.GetAString() : std::string("none");
}

const vxRect kScreen{0, 0, 800, 480};

class Keyboards : public ::testing::Test {
 protected:
  void SetUp() override {
    VxSetCommandProcessor(&controller);
    Load({"keyboards.xml", "keyboard_layouts.xml"});
    VXUIContext::s_keyboards().clear();
    VXUIContext::SetDefaultKeyboardType(u"Qwerty");
    VXUIContext::SetChangeKBDNotifier(nullptr);
    VXUIContext::RegisterKeyboards();
    SetLanguage(u"ru");
  }
  void TearDown() override {
    VXUIContext::s_keyboards().clear();
    VxSetCommandProcessor(nullptr);
  }
  void Load(const std::vector<std::string>& entries) {
    CLangManager* lm = GetLangManager();
    lm->ResetManager();
    for (const std::string& e : entries) lm->InitFromXMLFile(pack.Name(e).c_str(), false);
  }
  void SetLanguage(const vxchar* language) { keeper.SetKeyboardLanguage(VXString(language)); }
  static std::vector<std::string> Registry() {
    std::vector<std::string> out;
    for (const KeyboardDesc& d : VXUIContext::Keyboards()) out.push_back(Desc(&d));
    return out;
  }
  static int Children(const VXWindow* w) {
    int n = 0;
    for (VXWindow* c = w ? w->FirstChild() : nullptr; c; c = c->NextSibling()) ++n;
    return n;
  }
  static VXWindow* Place(VXUIContext& c) { return c.GetRoot()->GetChildByName(u"KeyboardRoot"); }

  guitest::OpenPack pack;
  SystemKeyboard controller;
  // A context for the whole test: the registry and the cache go with the
  // last one.
  VXUIContext keeper;
};

TEST_F(Keyboards, TheRegistryInNameOrderWithoutTheSystemKeyboardAndTheUnreachableName) {
  // "kb4_ru_system" has the flag 4 and the system keyboard is off;
  // "kb6\gone" names no element a path can reach.
  EXPECT_EQ(Registry(), (std::vector<std::string>{"en/Qwerty", "ru/Qwerty", "ru/Digits", "en/Missing"}));
  controller.enabled = true;
  VXUIContext::RegisterKeyboards();
  EXPECT_EQ(Registry(), (std::vector<std::string>{"en/Qwerty", "ru/Qwerty", "ru/Digits", "ru/System", "en/Missing"}));
  EXPECT_EQ(VXUIContext::Keyboards()[3].flags, 4u);
  EXPECT_EQ(VXUIContext::Keyboards()[2].flags, 2u) << "hexadecimal without \"0x\"";
  EXPECT_EQ(VXUIContext::Keyboards()[1].flags, 1u);
  EXPECT_EQ(VXUIContext::Keyboards()[1].layout.GetAString(), "kbd_ru");
}

TEST_F(Keyboards, ANameItsDocumentDoesNotHoldRegistersNothing) {
  VXXMLDocument* doc = GetLangManager()->GetContainer(u"Keyboard", u"kb1_en_qwerty");
  ASSERT_NE(doc, nullptr);
  const size_t before = VXUIContext::Keyboards().size();
  VXUIContextKeyboardRegister(VXString(u"no_such_keyboard"), doc);
  EXPECT_EQ(VXUIContext::Keyboards().size(), before);
  VXUIContextKeyboardRegister(VXString(u"kb3_ru_digits"), doc);
  EXPECT_EQ(Desc(&VXUIContext::Keyboards().back()), "ru/Digits");
}

struct ChoiceCase {
  const char* what;
  const vxchar* language;
  const vxchar* type;
  std::string desk, next, byMask2, byMask8;
};

TEST_F(Keyboards, ChoicesByLanguageTypeAndMask) {
  const ChoiceCase cases[] = {
      {"ru Qwerty", u"ru", u"Qwerty", "ru/Qwerty", "ru/Digits", "ru/Digits", "none"},
      {"ru Digits wraps", u"ru", u"Digits", "ru/Digits", "ru/Qwerty", "ru/Digits", "none"},
      {"en Qwerty", u"en", u"Qwerty", "en/Qwerty", "en/Missing", "none", "none"},
      {"en Missing wraps", u"en", u"Missing", "en/Missing", "en/Qwerty", "none", "none"},
      {"a type of no keyboard", u"ru", u"Nothing", "none", "none", "none", "none"},
      {"a language of none", u"de", u"Qwerty", "none", "none", "none", "none"},
  };
  for (const ChoiceCase& c : cases) {
    SetLanguage(c.language);
    VXUIContext::SetDefaultKeyboardType(c.type);
    EXPECT_EQ(Desc(VXUIContext::GetKeyboardDesk()), c.desk) << c.what;
    EXPECT_EQ(Desc(VXUIContext::GetNextKeyboardDesk(c.type)), c.next) << c.what;
    EXPECT_EQ(Desc(VXUIContext::GetKeyboardDeskByMask(2, c.type)), c.byMask2) << c.what;
    EXPECT_EQ(Desc(VXUIContext::GetKeyboardDeskByMask(8, c.type)), c.byMask8) << c.what;
  }
  SetLanguage(u"ru");
  EXPECT_EQ(Desc(VXUIContext::GetKeyboardDeskByMask(2, nullptr)), "ru/Digits");
  EXPECT_EQ(Desc(VXUIContext::GetKeyboardDeskByMask(1, u"Digits")), "none") << "only from the type's entry on";
  EXPECT_EQ(Desc(VXUIContext::GetKeyboardDeskByMask(1, u"Qwerty")), "ru/Qwerty");
}

TEST_F(Keyboards, KeyTablesWithTheSearchKeyInCapitals) {
  const VXAbstractKeyboard::Binding& en = VXUIContext::GetKeyboardBinding(VXString(u"en"), VXString(u"Qwerty"));
  ASSERT_EQ(en.keys.size(), 2u) << "items without \"key\" or \"name\" are skipped";
  // Only the search key's letters lead back to their key.
  ASSERT_NE(en.GetKeyNameByChar(u'g'), nullptr);
  EXPECT_EQ(en.GetKeyNameByChar(u'o')->GetAString(), "key_go");
  EXPECT_EQ(en.GetKeyNameByChar(u'w'), nullptr);
  const VXAbstractKeyboard::KeyParams& q = en.keys.at(VXString(u"key_q"));
  EXPECT_EQ(q.count, 3);
  EXPECT_EQ(VXString(vx_wstring(q.lower, 3)).GetAString(), "qwe");
  EXPECT_EQ(VXString(vx_wstring(q.upper, 3)).GetAString(), "QWE");
  const VXAbstractKeyboard::Binding& ru = VXUIContext::GetKeyboardBinding(VXString(u"ru"), VXString(u"Qwerty"));
  const VXAbstractKeyboard::KeyParams& a = ru.keys.at(VXString(u"key_a"));
  EXPECT_EQ(VXString(vx_wstring(a.lower, 2)), VXString(u"\u0430\u0431"));
  EXPECT_EQ(VXString(vx_wstring(a.upper, 2)), VXString(u"\u0410\u0411"));
  const VXAbstractKeyboard::Binding& none = VXUIContext::GetKeyboardBinding(VXString(u"xx"), VXString(u"Qwerty"));
  EXPECT_TRUE(none.keys.empty());
  EXPECT_EQ(&none, &VXUIContext::GetKeyboardBinding(VXString(u"ru"), VXString(u"Nothing"))) << "one shared empty table";
}

TEST_F(Keyboards, GetKeyboardSwitchesLanguageAndCachesOnlyWhatLoaded) {
  VXUIContext context;
  di::IntrusivePtr<VXWindow> ru = VXUIContext::GetKeyboard(&context, u"Qwerty");
  ASSERT_TRUE(ru);
  EXPECT_EQ(ru->GetChildByName(u"kbd_panel") != nullptr, true);
  EXPECT_EQ(VXUIContext::s_keyboards().count(VXString(u"kbd_ru_hor")), 1u);
  EXPECT_EQ(VXUIContext::GetKeyboard(&context, u"Qwerty").get(), ru.get()) << "served from the cache";

  // "Missing" exists only in English, and its layout in no document.
  di::IntrusivePtr<VXWindow> missing = VXUIContext::GetKeyboard(&context, u"Missing");
  EXPECT_EQ(VXUIContext::GetKeyboardLanguage().GetAString(), "en");
  ASSERT_TRUE(missing) << "an empty window all the same";
  EXPECT_EQ(missing->FirstChild(), nullptr);
  EXPECT_EQ(VXUIContext::s_keyboards().count(VXString(u"kbd_missing_hor")), 0u);
  EXPECT_NE(VXUIContext::GetKeyboard(&context, u"Missing").get(), missing.get()) << "tried again";

  // A type of no keyboard takes the registry's first, and its language.
  SetLanguage(u"ru");
  di::IntrusivePtr<VXWindow> first = VXUIContext::GetKeyboard(&context, u"Nothing");
  EXPECT_EQ(VXUIContext::GetKeyboardLanguage().GetAString(), "en");
  EXPECT_EQ(VXUIContext::s_keyboards().count(VXString(u"kbd_en_hor")), 1u);
}

TEST_F(Keyboards, TheSystemFlagBuildsThePlatformKeyboard) {
  controller.enabled = true;
  VXUIContext::RegisterKeyboards();
  VXUIContext context;
  VXUIContext::SetDefaultKeyboardType(u"System");
  di::IntrusivePtr<VXWindow> sys = VXUIContext::GetKeyboard(&context, u"System");
  EXPECT_NE(dynamic_cast<VXSysKeyboard*>(sys->GetChildByName(u"keyboard")), nullptr);
  VXUIContext::SetDefaultKeyboardType(u"Qwerty");
  di::IntrusivePtr<VXWindow> drawn = VXUIContext::GetKeyboard(&context, u"Qwerty");
  EXPECT_NE(dynamic_cast<VXKeyboard*>(drawn->GetChildByName(u"keyboard")), nullptr);
}

TEST_F(Keyboards, EnglishKeyboardsAloneMakeTheLanguageEnglish) {
  Load({"keyboards_en.xml"});
  ASSERT_EQ(VXUIContext::GetKeyboardLanguage().GetAString(), "ru");
  VXUIContext::RegisterKeyboards();
  EXPECT_EQ(Registry(), (std::vector<std::string>{"en/Qwerty"}));
  EXPECT_EQ(VXUIContext::GetKeyboardLanguage().GetAString(), "en");
}

TEST_F(Keyboards, ShowingInTwoContextsMovesTheOneWindow) {
  VXUIContext first, second;
  ASSERT_EQ(first.CreateLayout(u"kbpage_hor", kScreen), 0);
  ASSERT_EQ(second.CreateLayout(u"kbpage_hor", kScreen), 0);
  first.ShowKeyboard();
  VXWindow* host = first.GetKeyboardHost();
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->GetParent(), Place(first));
  EXPECT_FALSE(first.IsKeyboardHidden());
  VXAbstractKeyboard* keyboard = dynamic_cast<VXAbstractKeyboard*>(host->GetChildByName(u"keyboard"));
  ASSERT_NE(keyboard, nullptr);
  EXPECT_EQ(keyboard->GetBinding().keys.count(VXString(u"key_a")), 1u) << "the ru Qwerty table";

  second.ShowKeyboard();
  EXPECT_EQ(second.GetKeyboardHost(), host);
  EXPECT_EQ(Children(Place(first)), 0);
  EXPECT_EQ(Children(Place(second)), 1);
  EXPECT_EQ(host->GetParent(), Place(second));
  EXPECT_EQ(host->GetContext(), &second);
  EXPECT_EQ(keyboard->GetContext(), &second);

  second.HideKeyboard();
  EXPECT_TRUE(second.IsKeyboardHidden());
  EXPECT_FALSE(keyboard->IsVisible());
}

// A page laid out while its keyboard was hidden places the keyboard when
// it is shown again: in its place below the bar, edit box and list of the
// edit page (40, 40 and 80 high), not at the page's top.
TEST_F(Keyboards, AKeyboardShownAgainStandsInItsPlace) {
  Load({"keyboards.xml", "keyboard_layouts.xml", "edit_dialogs.xml"});
  VXUIContext context;
  ASSERT_EQ(context.CreateLayout(u"editkbd_hor", kScreen), 0);
  LayoutMenuVisitor layOut;
  context.ShowKeyboard();
  context.HideKeyboard();
  context.GetRoot()->Traverse(layOut);
  ASSERT_EQ(Place(context)->GetRect().top, 160);
  for (int shown = 1; shown <= 2; ++shown) {
    context.ShowKeyboard();
    context.GetRoot()->Traverse(layOut);
    VXWindow* host = context.GetKeyboardHost();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->GetRect().top, 160) << "shown again " << shown << " times";
    context.HideKeyboard();
    context.GetRoot()->Traverse(layOut);
  }
}

TEST_F(Keyboards, APageWithoutKeyboardRootTakesItAtTheRoot) {
  VXUIContext context;
  ASSERT_EQ(context.CreateLayout(u"kbplain_hor", kScreen), 0);
  context.ShowKeyboard();
  ASSERT_NE(context.GetKeyboardHost(), nullptr);
  EXPECT_EQ(context.GetKeyboardHost()->GetParent(), context.GetRoot());
  EXPECT_EQ(context.GetRoot()->LastChild(), context.GetKeyboardHost());
}

TEST_F(Keyboards, ANewTypeRebuildsOnlyAShownKeyboard) {
  VXUIContext context;
  ASSERT_EQ(context.CreateLayout(u"kbpage_hor", kScreen), 0);
  context.ShowKeyboard();
  VXWindow* qwerty = context.GetKeyboardHost();
  context.SetKeyboardType(u"Qwerty");
  EXPECT_EQ(context.GetKeyboardHost(), qwerty) << "the current type changes nothing";

  context.SetKeyboardType(u"Digits");
  VXWindow* digits = context.GetKeyboardHost();
  ASSERT_NE(digits, nullptr) << "a shown keyboard is shown again in the new type";
  EXPECT_NE(digits, qwerty);
  EXPECT_EQ(digits, VXUIContext::s_keyboards()[VXString(u"kbd_digits_hor")].get());
  EXPECT_EQ(Children(Place(context)), 1);
  EXPECT_EQ(VXUIContext::GetPrevKeyboardType().GetAString(), "Qwerty");

  context.HideKeyboard();
  context.SetKeyboardType(u"Qwerty");
  EXPECT_EQ(context.GetKeyboardHost(), nullptr) << "a hidden keyboard is only taken down";
  EXPECT_EQ(Children(Place(context)), 0);
}

class Notifier : public IChangeKBDNotifier {
 public:
  void OnChangeKeyboardType(const vxchar* type) override { heard.push_back(VXString(type).GetAString()); }
  std::vector<std::string> heard;
};

TEST_F(Keyboards, TheNotifierHearsTheDefaultType) {
  Notifier notifier;
  VXUIContext::SetChangeKBDNotifier(&notifier);
  VXUIContext context;
  ASSERT_EQ(context.CreateLayout(u"kbpage_hor", kScreen), 0);
  context.ShowKeyboard();
  VXUIContext::SetDefaultKeyboardType(u"Digits");
  EXPECT_EQ(notifier.heard, std::vector<std::string>{"Digits"});
  EXPECT_EQ(context.GetKeyboardHost(), VXUIContext::s_keyboards()[VXString(u"kbd_digits_hor")].get());
  context.OnSetKeyboardType(u"Qwerty");
  EXPECT_EQ(notifier.heard.back(), "Qwerty");
  VXUIContext::SetChangeKBDNotifier(nullptr);
}

TEST_F(Keyboards, TypedTextSurvivesIntoTheNextPagesEditBox) {
  std::vector<std::string> calls;
  VXUIContext first;
  ASSERT_EQ(first.CreateLayout(u"kbpage_hor", kScreen), 0);
  first.ShowKeyboard();
  first.ReinitEditBox([&](VXEditBox* b) { calls.push_back("first " + b->GetText().GetAString()); });
  VXUIContext::GetSharedEditBox()->SetText(u"");  // what earlier pages typed
  first.OnKeyPressed('a', false);
  first.OnKeyPressed('b', false);
  VXEditBox* box1 = VXUIContext::GetSharedEditBox();
  ASSERT_NE(box1, nullptr);
  EXPECT_EQ(box1, first.GetRoot()->GetChildByName(u"editbox"));
  VXEditCompletion completion;
  completion.text = u"abbey road";
  completion.offset = 2;
  completion.prefix = 10;
  box1->SetCompletion(completion);

  VXUIContext second;
  ASSERT_EQ(second.CreateLayout(u"kbpage_hor", kScreen), 0);
  second.ShowKeyboard();
  second.ReinitEditBox([&](VXEditBox* b) { calls.push_back("second " + b->GetText().GetAString()); });
  VXEditBox* box2 = VXUIContext::GetSharedEditBox();
  ASSERT_EQ(box2, second.GetRoot()->GetChildByName(u"editbox"));
  EXPECT_EQ(box2->GetText().GetAString(), "ab");
  EXPECT_EQ(box2->GetCompletion().text.GetAString(), "abbey road");
  EXPECT_EQ(box2->GetCompletion().offset, 2);
  EXPECT_EQ(box2->GetCompletion().prefix, 10);
  EXPECT_EQ(second.GetKeyReceiver(), box2);
  second.OnKeyPressed('c', false);
  // Setting the text is a change too; the carried text set into the second
  // page's box is not, as its callback is bound after it.
  EXPECT_EQ(calls, (std::vector<std::string>{"first ", "first a", "first ab", "second abc"}));
}

TEST_F(Keyboards, AContextDestroyedWhileItsTreeHoldsTheKeyboard) {
  VXWindow* host = nullptr;
  {
    VXUIContext first;
    ASSERT_EQ(first.CreateLayout(u"kbpage_hor", kScreen), 0);
    first.ShowKeyboard();
    first.ReinitEditBox(nullptr);
    VXUIContext::GetSharedEditBox()->SetText(u"");
    host = first.GetKeyboardHost();
    ASSERT_NE(host, nullptr);
  }
  EXPECT_EQ(host->GetParent(), nullptr);
  EXPECT_EQ(host->GetContext(), nullptr);
  ASSERT_NE(VXUIContext::GetSharedEditBox(), nullptr);
  EXPECT_EQ(VXUIContext::GetSharedEditBox()->GetContext(), nullptr);

  VXUIContext second;
  ASSERT_EQ(second.CreateLayout(u"kbplain_hor", kScreen), 0);
  second.ShowKeyboard();
  EXPECT_EQ(second.GetKeyboardHost(), host);
  EXPECT_EQ(host->GetParent(), second.GetRoot());
  EXPECT_EQ(host->GetContext(), &second);
  second.ReinitEditBox(nullptr);  // no "editbox" here: the old box stays the receiver
  EXPECT_EQ(second.GetKeyReceiver(), VXUIContext::GetSharedEditBox());
  second.OnKeyPressed('x', false);
  EXPECT_EQ(VXUIContext::GetSharedEditBox()->GetText().GetAString(), "x");
}

TEST_F(Keyboards, ANewPageInTheSameContextLetsTheKeyboardGo) {
  VXUIContext context;
  ASSERT_EQ(context.CreateLayout(u"kbpage_hor", kScreen), 0);
  context.ShowKeyboard();
  VXWindow* host = context.GetKeyboardHost();
  ASSERT_NE(host, nullptr);
  ASSERT_EQ(context.CreateLayout(u"kbplain_hor", kScreen), 0);
  EXPECT_EQ(host->GetParent(), nullptr) << "not left pointing into the freed page";
  context.ShowKeyboard();
  EXPECT_EQ(host->GetParent(), context.GetRoot());
}

TEST_F(Keyboards, AHostTheControllersClearedCacheLeftToAnotherContext) {
  VXUIContext second;
  ASSERT_EQ(second.CreateLayout(u"kbpage_hor", kScreen), 0);
  second.ShowKeyboard();
  di::IntrusivePtr<VXWindow> host(second.GetKeyboardHost());
  {
    VXUIContext first;
    ASSERT_EQ(first.CreateLayout(u"kbpage_hor", kScreen), 0);
    first.ShowKeyboard();
    ASSERT_EQ(first.GetKeyboardHost(), host.get());
    VXUIContext::s_keyboards().clear();  // as a new input keyboard type does
  }
  EXPECT_EQ(host->GetParent(), nullptr);
  EXPECT_EQ(host->GetContext(), nullptr);
  second.ShowKeyboard();
  EXPECT_EQ(host->GetParent(), Place(second));
  EXPECT_EQ(host->GetContext(), &second);
}

// Whichever allocation fails, the registry keeps whole entries of the full
// one in their order, no memory failure gets out, and the documents' cursors
// are left as they were: registering again finds everything.
TEST_F(Keyboards, RegisteringUnderEveryAllocationFailure) {
  const std::vector<std::string> full = Registry();
  const vxtest::SweepResult swept = vxtest::AllocSweep([] {}, [] { VXUIContext::RegisterKeyboards(); },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc) << "n=" << run.n;
                       size_t at = 0;
                       for (const std::string& d : Registry()) {
                         while (at < full.size() && full[at] != d) ++at;
                         EXPECT_LT(at++, full.size()) << d << " at n=" << run.n;
                       }
                     });
  EXPECT_GT(swept.failing_runs, 10u);
  VXUIContext::RegisterKeyboards();
  EXPECT_EQ(Registry(), full);
}

}  // namespace
