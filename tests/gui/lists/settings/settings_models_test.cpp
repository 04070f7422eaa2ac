// The settings data models over real rows of the writer's settings pack: one
// table of items, each shown (and clicked) the way a settings page does,
// with the texts, pictures, values and flags the row and the item end with.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gui/lists/settings/settings_pack.h"

namespace {

using settingstest::Picture;
using settingstest::Property;
using settingstest::Text;

// One label to read once the row has been filled for the last time. The letter picks the reader:
// 't' goes to Text, 'p' to Picture, and anything else falls through to Property with "bgcolor".
struct Expect {
  const char16_t* field;
  char what;  // 't' caption, 'p' picture, 'c' "bgcolor"
  std::string value;
};

// One row of the table. build fills an empty list, of which the item at index 0 is shown; act may
// be null when the first showing is all there is to test. The fields after act are compared with
// the row and the item after the last refill.
struct Case {
  const char* name;
  std::function<void(VXSetingsList&)> build;
  // What the user does on the row, before it is filled again.
  std::function<void(settingstest::RowsPage&, VXWindow* row, VXSetting& item)> act;
  // Labels left out of this list are not looked at, so {} leaves only the item's own state to
  // compare.
  std::vector<Expect> shown;
  int intValue;
  bool changed;
  std::string marks;  // the choices' marks after, "101"
  // Compared whole and in order, so an empty list also demands that no command reached the dialog.
  std::vector<std::string> commands;
};

// Appends one choice for each character of marks: "01" adds A unmarked and B marked. The names run
// out after three, so marks may be three characters long at the most.
void Choices(VXSetingsList& choices, const char* marks) {
  const char16_t* names[] = {u"A", u"B", u"C"};
  for (int i = 0; marks[i]; ++i) choices.AddChild(names[i], marks[i] == '1', nullptr);
}

// The reverse of Choices: reading back a list built from "110" gives "110", and an item without
// children gives "".
std::string Marks(const VXSetting& item) {
  std::string out;
  for (unsigned i = 0; i < item.children.size(); ++i) out += item.children[i].checked ? '1' : '0';
  return out;
}

// The flag has to be set before Action, which is how the model learns that the image was hit and
// not the rest of the row.
void ClickImage(settingstest::RowsPage&, VXWindow* row, VXSetting&) {
  row->GetDataModel()->SetActionByImage(true);
  row->GetDataModel()->Action(row);
}

// The sub-row of choice i of a group item, made as the group makes it.
di::IntrusivePtr<VXWindow> SubRow(settingstest::RowsPage& page, VXWindow* group, VXSetting& item, int i) {
  // Type 10 is the one whose default layout is RadioButton; i is the choice's place in
  // item.children, and group is the row the choice belongs to.
  return page.manager->CreateElement(page.list.get(), new RadioButtonModel(&item, 10, group, i));
}

// Built at the first call and kept for the whole run, so the count used for the instantiation and
// the references taken by the tests belong to the same table.
const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"advanced list, two of three marked", [](VXSetingsList& l) { Choices(l.AddAdvCheckList(u"x", 0, true), "110"); },
       nullptr, {{u"image", 'p', "partselected"}, {u"smallText", 't', "A, B"}, {u"group", 'p', "closed_checklist"}},
       2, false, "110", {}},
      {"advanced list, image click marks all",
       [](VXSetingsList& l) { Choices(l.AddAdvCheckList(u"x", 0, true), "110"); },
       [](settingstest::RowsPage& p, VXWindow* row, VXSetting& item) {
         // Filled once more before the click to show that filling leaves the marks alone: the
         // click still starts from "110", marks all three and leaves the value 1.
         row->UpdateContent();
         ClickImage(p, row, item);
       },
       {{u"image", 'p', "selected"}, {u"smallText", 't', "A, B, C"}}, 1, true, "111", {}},
      {"advanced list, second image click marks none",
       [](VXSetingsList& l) { Choices(l.AddAdvCheckList(u"x", 0, true), "110"); },
       [](settingstest::RowsPage& p, VXWindow* row, VXSetting& item) {
         // The first click takes "110" to "111"; the second finds everything marked and clears it
         // to "000". The value follows the marks: 2 for some, 1 for all, 0 for none.
         ClickImage(p, row, item);
         row->UpdateContent();
         ClickImage(p, row, item);
       },
       {{u"image", 'p', "unselected"}, {u"smallText", 't', ""}}, 0, true, "000", {}},
      {"advanced list without choices keeps its value", [](VXSetingsList& l) { l.AddAdvCheckList(u"x", 2, true); },
       [](settingstest::RowsPage&, VXWindow* row, VXSetting&) { row->GetDataModel()->Action(row); },
       {{u"image", 'p', "partselected"}, {u"group", 'p', ""}}, 2, false, "", {}},
      {"radio group shows its marked choice", [](VXSetingsList& l) { Choices(l.AddRadioList(u"x", true), "010"); },
       nullptr, {{u"largeText", 't', "x"}, {u"smallText", 't', "B"}, {u"group", 'p', "closed_radiogroup"}}, 0,
       false, "010", {}},
      {"radio click on the third choice marks only it",
       [](VXSetingsList& l) { Choices(l.AddRadioList(u"x", true), "010"); },
       [](settingstest::RowsPage& p, VXWindow* row, VXSetting& item) {
         // The sub-row is filled by hand after its click, because the test body refills the
         // group's row alone. The marks go from "010" to "001", and the group's small text from B
         // to C.
         di::IntrusivePtr<VXWindow> third = SubRow(p, row, item, 2);
         third->GetDataModel()->Action(third.get());
         third->UpdateContent();
         EXPECT_EQ(Picture(third.get(), u"image"), "radio_sel");
       },
       {{u"smallText", 't', "C"}}, 0, true, "001", {}},
      {"radio click on the marked choice changes nothing",
       [](VXSetingsList& l) { Choices(l.AddRadioList(u"x", true), "010"); },
       [](settingstest::RowsPage& p, VXWindow* row, VXSetting& item) {
         // Index 1 is the choice "010" already marks, so the click must leave the changed flag
         // false as well as the marks.
         di::IntrusivePtr<VXWindow> second = SubRow(p, row, item, 1);
         second->GetDataModel()->Action(second.get());
       },
       {{u"smallText", 't', "B"}}, 0, false, "010", {}},
      {"a choice gone from a refilled list is left alone",
       [](VXSetingsList& l) { Choices(l.AddRadioList(u"x", true), "010"); },
       [](settingstest::RowsPage& p, VXWindow* row, VXSetting& item) {
         // Made while there are three choices, so its index 2 is valid now and lies past the end
         // once the list is refilled with two.
         di::IntrusivePtr<VXWindow> third = SubRow(p, row, item, 2);
         // Cleared first because Choices appends; without it the list would hold five choices and
         // index 2 would still exist.
         item.children.clear();
         Choices(item.children, "01");
         third->UpdateContent();
         third->GetDataModel()->Action(third.get());
         EXPECT_EQ(Text(third.get(), u"largeText"), "");
         EXPECT_EQ(Picture(third.get(), u"image"), "");
       },
       {}, 0, false, "01", {}},
      {"password in other letter cases as stars", [](VXSetingsList& l) { l.AddString(u"SUBSET_Password", u"abc", true); },
       nullptr, {{u"largeText", 't', "***"}, {u"smallText", 't', "SUBSET_Password"}}, 0, false, "", {}},
      {"string value through the string table", [](VXSetingsList& l) { l.AddString(u"name", u"@palette", true); },
       [](settingstest::RowsPage&, VXWindow* row, VXSetting&) { row->GetDataModel()->Action(row); },
       {{u"largeText", 't', "Colours"}}, 0, false, "", {"edit"}},
      {"integer and real values", [](VXSetingsList& l) { l.AddInt(u"n", -42, true); }, nullptr,
       {{u"largeText", 't', "-42"}}, -42, false, "", {}},
      {"real value with two decimals", [](VXSetingsList& l) { l.AddFloat(u"r", 2.5, true); }, nullptr,
       {{u"largeText", 't', "2.50"}}, 0, false, "", {}},
      {"boolean click tells the dialog", [](VXSetingsList& l) { l.AddBool(u"gps", false, true); },
       [](settingstest::RowsPage&, VXWindow* row, VXSetting&) { row->GetDataModel()->Action(row); },
       {{u"largeText", 't', "GPS receiver"}, {u"image", 'p', "selected"}}, 0, true, "", {"set_changed_gps"}},
      {"progress 57", [](VXSetingsList& l) { l.AddProgress(u"load", 57, false); }, nullptr,
       {{u"text", 't', "load"}, {u"progress", 'p', "progress6"}, {u"progress", 't', "57%"}}, 57, false, "", {}},
      {"progress 100", [](VXSetingsList& l) { l.AddProgress(u"load", 100, false); }, nullptr,
       {{u"progress", 'p', "progress11"}, {u"progress", 't', "100%"}}, 100, false, "", {}},
      {"progress error", [](VXSetingsList& l) { l.AddProgress(u"load", -1, false); }, nullptr,
       {{u"progress", 'p', "progress_error"}, {u"progress", 't', "@net error"}}, -1, false, "", {}},
      {"progress none", [](VXSetingsList& l) { l.AddProgress(u"load", -2, false); }, nullptr,
       {{u"progress", 'p', ""}, {u"progress", 't', ""}}, -2, false, "", {}},
      {"colour swatch",
       [](VXSetingsList& l) {
         // The value is set on the item afterwards, as this call is given none. 0xFF has only its
         // lowest byte set, which is the blue part: "#0000ff".
         l.AddAction(u"colour", u"day:btn", true, nullptr, u"palette");
         l[0].int_value = 0xFF;
       },
       [](settingstest::RowsPage&, VXWindow* row, VXSetting&) { row->GetDataModel()->ActionAdv(row); },
       {{u"color", 'c', "#0000ff"}, {u"image", 'p', "day:btn"}, {u"smallText", 't', "Colours"}}, 0xFF, false, "",
       {"StdButtonAction"}},
      {"colour swatch of the low 24 bits",
       [](VXSetingsList& l) {
         l.AddAction(u"colour", u"btn", true, nullptr, nullptr);
         // The bits above the low 24 are dropped for the colour alone: 0x1FF00FF shows as
         // 0xFF00FF, "#ff00ff", while the item keeps the whole number.
         l[0].int_value = 0x1FF00FF;
       },
       nullptr, {{u"color", 'c', "#ff00ff"}}, 0x1FF00FF, false, "", {}},
      {"no colour for 0", [](VXSetingsList& l) { l.AddAction(u"colour", u"btn", true, nullptr, nullptr); },
       [](settingstest::RowsPage&, VXWindow* row, VXSetting&) { row->GetDataModel()->Action(row); },
       {{u"color", 'c', ""}, {u"image", 'p', "day:btn"}}, 0, false, "", {"edit"}},
      {"palette image follows the palette",
       [](VXSetingsList& l) {
         l.AddAction(u"a", u"btn", true, nullptr, nullptr);
         // Replaces the "day" that SettingsPack stored, so "btn" is found as "night:btn". It works
         // from build because the pack is already open and the row is not yet made; the pack's
         // destructor resets the manager for the next case.
         GetLangManager()->AddString(u"@curpalette", u"night");
       },
       nullptr, {{u"image", 'p', "night:btn"}}, 0, false, "", {}},
  };
  return cases;
}

// The parameter is an index into Cases(), so a test's name carries a number only; the trace in the
// body adds the case's name to a failure.
class SettingsModels : public ::testing::TestWithParam<size_t> {};

TEST_P(SettingsModels, ShowAndChangeTheirItem) {
  const Case& c = Cases()[GetParam()];
  SCOPED_TRACE(c.name);
  // Declared first so that it is destroyed last: the row, the list and the page go before the
  // string table and pictures are cleared.
  settingstest::SettingsPack pack;
  settingstest::RowsPage page;
  VXSetingsList list;
  c.build(list);
  // The row's model is given the address of this item, so the item is picked after build has
  // finished adding, and the list is declared before the row to outlive it.
  VXSetting& item = list[0];
  di::IntrusivePtr<VXWindow> row = page.Row(item);
  ASSERT_TRUE(row);
  if (c.act) c.act(page, row.get(), item);
  // The act changes the item; this second filling carries the change to the labels read below.
  row->UpdateContent();
  for (const Expect& e : c.shown) {
    const std::string got = e.what == 't'   ? Text(row.get(), e.field)
                            : e.what == 'p' ? Picture(row.get(), e.field)
                                            : Property(row.get(), e.field, u"bgcolor");
    EXPECT_EQ(got, e.value) << VXString(e.field).GetAString() << " " << e.what;
  }
  EXPECT_EQ(item.int_value, c.intValue);
  EXPECT_EQ(item.changed, c.changed);
  EXPECT_EQ(Marks(item), c.marks);
  EXPECT_EQ(page.connection.commands, c.commands);
}

// The end of the range is excluded, giving 0 to size - 1, so a case added to the table is run
// without a change here.
INSTANTIATE_TEST_SUITE_P(Table, SettingsModels, ::testing::Range<size_t>(0, Cases().size()));

// Create is tried on each type from 1 to 16 and on 0 and 17, the numbers just outside. Types 9, 10
// and 12 have a default layout and still get no model from it.
TEST(SettingsModelTypes, ModelsByTypeAndTheirLayoutNames) {
  const struct {
    unsigned type;
    bool model;
  } types[] = {{1, true},   {2, true},   {3, true},  {4, true},   {5, true},   {6, true},  {7, false},
               {8, true},   {9, false},  {10, false}, {11, true}, {12, false}, {13, true}, {14, false},
               {15, true},  {16, true},  {0, false}, {17, false}};
  for (const auto& t : types) {
    VXSetting item;
    item.kind = t.type;
    item.second_text = u"Own";
    // The null group and the index -1 are what RowsPage::Row passes for a top-level item too.
    std::unique_ptr<VXSettingsDataModel> model(VXSettingsDataModel::Create(&item, nullptr, -1));
    EXPECT_EQ(model != nullptr, t.model) << t.type;
    if (model) EXPECT_EQ(VXString(model->GetLayoutName()), VXString(u"Own")) << t.type;
  }
  // The same type 4 and second text for which Create's model answers "Own" above; a choice's model
  // over that item must not pass the name on.
  VXSetting radio;
  radio.kind = 4;
  radio.second_text = u"Own";
  RadioButtonModel choice(&radio, 10, nullptr, 0);
  EXPECT_EQ(choice.GetLayoutName(), nullptr) << "a choice's row keeps its default layout";
}

// Counts UTF-16 units, not characters, which is what the limit in the next test is measured in.
VXString Units(size_t n, vxchar unit) {
  VXString text;
  text.assign(n, unit);
  return text;
}

// A key longer than the text buffer is cut to the 255 units "@" and the key
// may take, and a pair of surrogates that would straddle the cut goes whole.
TEST(SettingsModelTexts, LongKeysAreCutAtACharacter) {
  settingstest::SettingsPack pack;
  VXString key = Units(254, u'k');
  key += u"\xD83D\xDE97";  // one character in two units, at 255 and 256
  key += Units(40, u'z');
  const VXString text = VxSettingTexts::KeyText(key);
  // 254 and not 255, because "@" takes one of the units and is not part of the text returned. Of
  // the key's 254 + 2 + 40 = 296 units neither half of the pair may remain.
  EXPECT_EQ(text.size(), 254u);
  EXPECT_EQ(text, Units(254, u'k'));
  // "@" and the key fill the 255 units with the pair as the last two.
  const VXString fits = VxSettingTexts::KeyText(Units(252, u'k') + u"\xD83D\xDE97" + Units(5, u'z'));
  // 1 for "@", 252 and 2 make 255, so the pair just fits and the five units after it are cut.
  EXPECT_EQ(fits.size(), 254u);
  EXPECT_EQ(fits.substr(252), VXString(u"\xD83D\xDE97"));
}

}  // namespace
