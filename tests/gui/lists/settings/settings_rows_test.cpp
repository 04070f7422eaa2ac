// Settings lists shown as rows of a scroll list through the settings store
// and element manager over the writer's settings pack: the layouts each kind
// and each named layout takes, groups that make their sub-rows once, the
// store's marks, the action row without an "image", and allocation failures
// while the page fills and while a group first opens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/lists/settings/settings_pack.h"
#include "support/alloc_sweep.h"

namespace {

using settingstest::Picture;

// Counts the rows it makes: each one loads its layout once.
class CountingManager : public VXSettingsElementManager {
 public:
  // Groups make their sub-rows through the manager as well, so those are counted along with the
  // top-level rows. The count goes up before the base class is called, whatever that returns.
  di::IntrusivePtr<VXWindow> CreateElement(VXWindow* list, VXDataModel* model) override {
    ++made;
    return VXSettingsElementManager::CreateElement(list, model);
  }
  int made = 0;
};

class SettingsRows : public ::testing::Test {
 protected:
  // Puts the items on the page. The manager is set before the store because setting the store
  // already makes the rows, as the memory test below relies on; Update must follow before Names or
  // Group read the list's children.
  void Show(VXSetingsList& items) {
    store = new VXSettingListStore(&items);
    manager = new CountingManager();
    // The list shares the manager with the fixture, which keeps its own pointer to read the count.
    page.list->SetElementManager(di::IntrusivePtr<VXElementManager>(manager.get()));
    page.list->SetStore(di::IntrusivePtr<VXListStore>(store.get()));
    page.list->Update();
  }
  // A row's window carries the name of its layout. Only rows that are now children of the list are
  // named, so rows scrolled out above an opened group are absent.
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (VXWindow* w = page.list->FirstChild(); w; w = w->NextSibling()) out.push_back(w->GetName().GetAString());
    return out;
  }
  // i counts the list's present children, sub-rows included, and not the store's items. The answer
  // is null past the end and for a row that is no group.
  VXScrollAreaGroupElementBase* Group(int i) {
    VXWindow* w = page.list->FirstChild();
    while (w && i-- > 0) w = w->NextSibling();
    return dynamic_cast<VXScrollAreaGroupElementBase*>(w);
  }

  // Members are destroyed from the last to the first, so the page and its rows go before the pack
  // clears the pictures and the string table.
  settingstest::SettingsPack pack;
  settingstest::RowsPage page;
  di::IntrusivePtr<VXSettingListStore> store;
  di::IntrusivePtr<CountingManager> manager;
};

// Adds three choices and marks the one whose index equals marked, from 0 to 2; any other number
// marks none. The first two are keys that show as "Day" and "Night".
void Radio(VXSetingsList& items, const vxchar* key, int marked) {
  VXSetingsList& choices = items.AddRadioList(key, true);
  for (int i = 0; i < 3; ++i) choices.AddChild(i == 0 ? u"PaletteDay" : i == 1 ? u"PaletteNight" : u"Auto", i == marked, nullptr);
}

TEST_F(SettingsRows, EachKindTakesItsLayoutAndGroupsMakeTheirRowsAtTheFirstOpening) {
  VXSetingsList items;
  items.AddBool(u"gps", true, true);
  items.AddString(u"name", u"Ann", true);
  Radio(items, u"palette", 1);
  Show(items);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Boolean_hor", "String_hor", "RadioGroup_hor"}));
  // One row for each item; the three choices of the radio list are not made yet.
  EXPECT_EQ(manager->made, 3);
  VXScrollAreaGroupElementBase* radio = Group(2);
  ASSERT_NE(radio, nullptr);
  EXPECT_TRUE(radio->GetSubRows().Empty()) << "no sub-rows before the first opening";
  radio->OpenGroup();
  // The 3 rows from before and 3 sub-rows.
  EXPECT_EQ(manager->made, 6);
  EXPECT_EQ(Names(), (std::vector<std::string>{"RadioGroup_hor", "RadioButton_hor", "RadioButton_hor",
                                               "RadioButton_hor"}));
  // The sub-rows show the choices in order.
  std::vector<std::string> texts;
  // The radio list is the last item, so every row after it is one of its sub-rows.
  for (VXWindow* w = radio->NextSibling(); w; w = w->NextSibling()) {
    w->UpdateContent();
    texts.push_back(settingstest::Text(w, u"largeText"));
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"Day", "Night", "Auto"}));
  radio->CloseGroup();
  // Closing also brings back the two rows above the group, which its opening had moved out of the
  // list's children.
  EXPECT_EQ(Names(), (std::vector<std::string>{"Boolean_hor", "String_hor", "RadioGroup_hor"}));
  EXPECT_EQ(radio->GetSubRows().Size(), 3u) << "kept after closing";
  radio->OpenGroup();
  EXPECT_EQ(manager->made, 6) << "the second opening makes nothing";
  // The group's own row and its three sub-rows.
  EXPECT_EQ(page.list->CalcNumDisplayedElements(), 4);
}

TEST_F(SettingsRows, ASecondTextNamesTheRowsLayoutWhileChoicesKeepTheirs) {
  VXSetingsList items;
  Radio(items, u"palette", 0);
  // Set before Show, since the layout is chosen when the row is made.
  items[0].second_text = u"CustomRadio";
  Show(items);
  EXPECT_EQ(Names(), (std::vector<std::string>{"CustomRadio_hor"}));
  // The height is checked beside the name, so that a row called CustomRadio_hor but measured by
  // another layout would fail.
  EXPECT_EQ(page.list->FirstChild()->GetRect().bottom - page.list->FirstChild()->GetRect().top, 64);
  Group(0)->OpenGroup();
  EXPECT_EQ(Names(), (std::vector<std::string>{"CustomRadio_hor", "RadioButton_hor", "RadioButton_hor",
                                               "RadioButton_hor"}));
}

TEST_F(SettingsRows, ASubsettingOpensIntoOrdinaryRows) {
  VXSetingsList items;
  // The list returned holds the nested items: what is added through inner becomes sub-rows, while
  // items itself keeps a single row.
  VXSetingsList& inner = items.AddSubsettings(u"more", u"palette", true);
  inner.AddBool(u"gps", false, true);
  Radio(inner, u"palette", 2);
  inner.AddAction(u"go", u"btn", true, nullptr, nullptr);
  Show(items);
  EXPECT_EQ(Names(), (std::vector<std::string>{"AdvCheckList_hor"}));
  Group(0)->OpenGroup();
  EXPECT_EQ(Names(), (std::vector<std::string>{"AdvCheckList_hor", "Boolean_hor", "RadioGroup_hor", "Action_hor"}));
  // The inner radio list is a group of its own.
  VXScrollAreaGroupElementBase* inner_radio = Group(2);
  ASSERT_NE(inner_radio, nullptr);
  // A row's texts are there to read only after it is filled; with choice 2 marked the small text
  // is "Auto".
  inner_radio->UpdateContent();
  EXPECT_EQ(settingstest::Text(inner_radio, u"smallText"), "Auto");
}

TEST_F(SettingsRows, AnActionLayoutWithoutImageShowsThePictureInItsActionChild) {
  VXSetingsList items;
  items.AddAction(u"go", u"btn", true, u"ActionOnly", nullptr);
  Show(items);
  ASSERT_EQ(Names(), (std::vector<std::string>{"ActionOnly_hor"}));
  VXWindow* row = page.list->FirstChild();
  // The field is asked for as "image", but this layout has none and the row answers with its
  // "action" child, as the name checked below proves.
  VXImageLabel* image = dynamic_cast<ISettingsRowFields*>(row)->GetField(u"image");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetName(), VXString(u"action"));
  EXPECT_TRUE(image->CanSelected()) << "made clickable";
  row->UpdateContent();
  EXPECT_EQ(Picture(row, u"image"), "day:btn");
}

TEST_F(SettingsRows, RowsAndTheirActingChildrenAreClickable) {
  VXSetingsList items;
  items.AddBool(u"gps", true, true);

  // The call returns the list of choices, so the one choice can be added to it directly.
  items.AddAdvCheckList(u"all", 0, true).AddChild(u"A", true, nullptr);
  items.AddProgress(u"load", 10, false);
  Show(items);
  VXWindow* boolean = page.list->FirstChild();
  VXWindow* adv = boolean->NextSibling();
  VXWindow* progress = adv->NextSibling();
  // Each row as a whole takes clicks, even the progress row, whose "progress" child does not.
  for (VXWindow* row : {boolean, adv, progress}) EXPECT_TRUE(row->ToImageLabel()->CanSelected());
  EXPECT_TRUE(boolean->GetChildByName(u"image")->CanSelected());
  EXPECT_FALSE(boolean->GetChildByName(u"largeText")->CanSelected());
  EXPECT_TRUE(adv->GetChildByName(u"image")->CanSelected());
  EXPECT_TRUE(adv->GetChildByName(u"group")->CanSelected());
  EXPECT_FALSE(progress->GetChildByName(u"progress")->CanSelected());
}

// The table is indexed by type from 0 to 17. An empty name stands for a type without a layout, for
// which no row may be created either.
TEST(SettingsRowTypes, RowClassesAndDefaultLayoutsByType) {
  const char* layouts[] = {"",        "Boolean",  "String",      "CheckList", "RadioGroup", "Action",
                           "String",  "",         "String",      "CheckBox",  "RadioButton", "ImageList",
                           "ImageItem", "AdvCheckList", "", "AdvCheckList", "Progress", ""};
  listtest::Page page(100, 100);
  for (int type = 0; type <= 17; ++type) {
    EXPECT_EQ(VXString(VxSettingsDefaultLayout(type)).GetAString(), layouts[type]) << type;
    // A first character other than the terminator means a name that is not empty, so a row is
    // expected exactly where a layout is named.
    EXPECT_EQ(static_cast<bool>(CreateElementByType(page.list.get(), type)), layouts[type][0] != 0) << type;
  }
}

TEST(SettingListStore, CheckItemKeepsTheChangedFlag) {
  struct {
    bool marked, changed, value, toggle;
    bool markedAfter, changedAfter;
  } cases[] = {
      {true, false, true, false, true, false},   // the same value changes nothing
      {false, false, true, false, true, true},   // a new value marks the change
      {true, true, true, false, true, true},     // a change stays marked
      {true, false, false, true, false, true},   // toggle inverts
      {false, false, false, true, true, true},   // whatever the value
  };
  // A fresh list for each case, with the flag set by hand because AddBool takes only the mark.
  // CheckItem answers 1 for a row that exists, even when nothing changes.
  for (const auto& c : cases) {
    VXSetingsList items;
    items.AddBool(u"b", c.marked, true);
    items[0].changed = c.changed;
    VXSettingListStore store(&items);
    EXPECT_EQ(store.CheckItem(0, c.value, c.toggle), 1);
    EXPECT_EQ(items[0].checked, c.markedAfter);
    EXPECT_EQ(items[0].changed, c.changedAfter);
  }
  VXSetingsList items;
  VXSettingListStore store(&items);
  // In an empty list index 0 is already past the end: the answers are 0 and no model.
  EXPECT_EQ(store.CheckItem(0, true, false), 0);
  EXPECT_EQ(store.GetDataModel(0), nullptr);
}

// Every allocation of filling the page and of a group's first opening made
// to fail in turn: the page has all its rows or the fill failed, the group
// opens with all its sub-rows or stays closed and empty, nothing leaks.
TEST(SettingsRowsMemory, FillingThePageAndOpeningAGroupAreWholeOrNothing) {
  // The pack and the items are made once, outside the sweep, so none of their allocations is made
  // to fail and each run shows the same three items.
  settingstest::SettingsPack pack;
  VXSetingsList items;
  items.AddBool(u"gps", true, true);
  Radio(items, u"palette", 1);
  items.AddString(u"name", u"Ann", true);
  std::unique_ptr<settingstest::RowsPage> page;
  const auto prepare = [&] {
    // The old page is destroyed before the new one is built; a single reset would construct the
    // second page while the first still stood.
    page.reset();
    page.reset(new settingstest::RowsPage());
  };
  vxtest::AllocSweep(
      prepare,
      [&] {
        // Update is left out on purpose of this step: setting the store is enough to make the rows
        // counted in the check.
        page->list->SetElementManager(di::IntrusivePtr<VXElementManager>(new VXSettingsElementManager()));
        page->list->SetStore(di::IntrusivePtr<VXListStore>(new VXSettingListStore(&items)));
      },
      [&](const vxtest::SweepRun& run) {
        // A run that threw has no promised number of rows. One that did not throw must have all
        // three, even if an allocation failed within it.
        if (!run.threw_bad_alloc) EXPECT_EQ(page->list->RowsBelow().Size(), 3u) << run.n;
      });
  // Fills the page before the second sweep begins to fail allocations, so that only those of
  // OpenGroup are hit.
  const auto filled = [&] {
    prepare();
    page->list->SetElementManager(di::IntrusivePtr<VXElementManager>(new VXSettingsElementManager()));
    page->list->SetStore(di::IntrusivePtr<VXListStore>(new VXSettingListStore(&items)));
    page->list->Update();
  };
  // Looked up anew at each call, since every run has its own page and a pointer kept from an
  // earlier one would dangle. The radio list is the second item.
  const auto radio = [&] { return dynamic_cast<VXScrollAreaGroupElementBase*>(page->list->FirstChild()->NextSibling()); };
  const vxtest::SweepResult swept = vxtest::AllocSweep(
      filled, [&] { radio()->OpenGroup(); },
      [&](const vxtest::SweepRun& run) {
        VXScrollAreaGroupElementBase* group = radio();
        if (group == nullptr) return;  // the page went with the failure
        const size_t sub = group->GetSubRows().Size();
        // 1 or 2 would be a group left half made by the failure.
        EXPECT_TRUE(sub == 0 || sub == 3) << run.n << ": " << sub;
        // Being open demands all three sub-rows. The next check covers a failure that was handled
        // without throwing: with no sub-rows the group must have stayed closed.
        if (group->IsOpen()) EXPECT_EQ(sub, 3u) << run.n;
        if (!run.threw_bad_alloc && sub == 0) EXPECT_FALSE(group->IsOpen()) << run.n;
      });
  // Keeps the sweep from passing merely because hardly any allocation was made to fail.
  EXPECT_GT(swept.failing_runs, 3u);
  // The rows go while the items and the pack they were made from still exist.
  page.reset();
}

}  // namespace
