// The keyboard's result list: check states on plain, locked and partial
// rows, one at a time and all together; rows filled from the store's
// results (numbered from 1, the colour bar by the item's value against the
// largest seen: the figures of the green-to-orange scale for 40 and 10 of
// 40), rows without the optional windows, the actions sent to the page, and
// the element manager's row window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/context/recording_connection.h"
#include "gui/context/ui_context.h"
#include "gui/images/image_container.h"
#include "gui/images/image_test_pack.h"
#include "gui/language/lang_manager.h"
#include "gui/keyboard/result_list.h"
#include "gui/xml/layout_document.h"

namespace {

// Builds result rows without a running menu and checks what they show and send. Store fills a
// keyboard store, Row parses a small XML row, and the tests join the two with SetDataModel and
// then UpdateContent before reading captions, colours and pictures back. Check states and row
// images are added separately and belong to the items by position. The largest value seen, the
// language manager, the image container and the call log are shared between tests, so tests that
// depend on them set them up first.
di::IntrusivePtr<VirtualKeyboardStore> Store(const std::vector<std::pair<const char16_t*, unsigned>>& items) {
  di::IntrusivePtr<VirtualKeyboardStore> store(new VirtualKeyboardStore);
  for (const auto& item : items) store->Add(u"Monaco", item.first, 0, item.second, 0, 0);
  return store;
}

TEST(ResultListChecks, LockedRowsStayAndPartialOnesClear) {
  di::IntrusivePtr<VirtualKeyboardStore> store = Store({{u"a", 0}, {u"b", 0}, {u"c", 0}});
  EXPECT_EQ(store->CheckItem(0, true, false), 0) << "no check states yet";
  // The three flags are checked, locked and partial in that order: row 0 starts clear, row 1
  // checked and locked, row 2 partial.
  store->AddCheckItem({false, false, false});
  store->AddCheckItem({true, true, false});
  store->AddCheckItem({false, false, true});
  const struct {
    const char* what;
    int row;
    bool value, toggle;
    int result;
    std::vector<bool> checked, partial;
  } steps[] = {
      {"a plain row", 0, true, false, 1, {true, true, false}, {false, false, true}},
      {"a locked row", 1, false, false, 0, {true, true, false}, {false, false, true}},
      {"a partial row: checked, no longer partial", 2, true, false, 1, {true, true, true}, {false, false, false}},
      {"toggled", 2, true, true, 1, {true, true, false}, {false, false, false}},
      {"below the rows", -1, true, false, 0, {true, true, false}, {false, false, false}},
      {"past the items", 3, true, false, 0, {true, true, false}, {false, false, false}},
  };
  // The steps share one store, so each starts from the state the one before left. Row 2 goes from
  // partial to checked, and the next step clears it although its value is true: with toggle set
  // the present state is inverted.
  for (const auto& s : steps) {
    EXPECT_EQ(store->CheckItem(s.row, s.value, s.toggle), s.result) << s.what;
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(store->GetChecks()[i].checked, s.checked[i]) << s.what << " " << i;
      EXPECT_EQ(store->GetChecks()[i].partial, s.partial[i]) << s.what << " " << i;
    }
  }
  store->AddCheckItem({false, false, true});  // a state past the items is never touched
  // With toggle set the value false does not decide: row 0 goes from checked to clear and row 2
  // from clear to checked, while the fourth state has no item and keeps both flags.
  store->CheckAllItems(false, true);
  EXPECT_FALSE(store->GetChecks()[0].checked);
  EXPECT_TRUE(store->GetChecks()[1].checked) << "locked";
  EXPECT_TRUE(store->GetChecks()[2].checked);
  EXPECT_FALSE(store->GetChecks()[3].checked);
  EXPECT_TRUE(store->GetChecks()[3].partial) << "partial kept by CheckAllItems";
  // The check states go together with the items; left behind, they would attach themselves to the
  // rows of the next results.
  store->RemoveAll();
  EXPECT_TRUE(store->GetChecks().empty());
  EXPECT_EQ(store->GetSize(), 0);
}

// A result row as a layout would give it.
di::IntrusivePtr<VXWindow> Row(VXUIContext* context, const std::u16string& children) {
  VXXMLDocument doc;
  EXPECT_EQ(doc.Load((u"<row name=\"r\">" + children + u"</row>").c_str(), false), 0);
  doc.ToRoot();
  di::IntrusivePtr<VXWindow> list(new VXWindow(context, nullptr));
  di::IntrusivePtr<VXWindow> row(new MyListElement(list.get()));
  EXPECT_EQ(row->LoadFromXml(&doc), 1);
  return row;
}

// A missing window gives "(none)" and a window without a text an empty string, so a test can tell
// the two apart.
std::string Caption(VXImageLabel* label) {
  return label ? label->GetCell().GetProps()->GetPropertySTR(u"text", u"").GetAString() : "(none)";
}

const char16_t kFullRow[] =
    u"<ImageLabel name=\"smallText\"/><ImageLabel name=\"largeText\"/><ImageLabel name=\"action\"/>"
    u"<ImageLabel name=\"color\"/>";

TEST(ResultListRows, NumbersTextsAndTheColourBar) {
  // The largest value is a static and survives from test to test. Starting from 1 lets the 40 here
  // become the end of the scale; a larger value left over would change the colours of both the 40
  // and the 10.
  VirtKeyboardDataModel::m_iMaxVal = 1;
  di::IntrusivePtr<VirtualKeyboardStore> store = Store({{u"Rue Grimaldi", 40}, {u"Avenue de la Costa", 10},
                                                        {u"Quai Antoine", 0}});
  VXUIContext context;
  const struct {
    int index;
    std::string small, large, colour;
  } rows[] = {
      {0, "1. Monaco", "Rue Grimaldi", "#ffaa00"},
      {1, "2. Monaco", "Avenue de la Costa", "#ffdd99"},
      {2, "3. Monaco", "Quai Antoine", "(unset)"},  // a value of 0 draws no bar
  };
  for (const auto& r : rows) {
    di::IntrusivePtr<VXWindow> row = Row(&context, kFullRow);
    MyListElement* e = static_cast<MyListElement*>(row.get());
    ASSERT_NE(e->Color(), nullptr);
    EXPECT_TRUE(e->CanSelected()) << "the row acts itself";
    EXPECT_TRUE(e->Action()->CanSelected());
    row->SetDataModel(store->GetDataModel(r.index));
    row->UpdateContent();
    EXPECT_EQ(Caption(e->SmallText()), r.small);
    EXPECT_EQ(Caption(e->LargeText()), r.large);
    EXPECT_EQ(e->Color()->GetCell().GetProps()->GetPropertySTR(u"bgcolor", u"(unset)").GetAString(), r.colour);
  }
  EXPECT_EQ(VirtKeyboardDataModel::m_iMaxVal, 40);

  // Past the results nothing is filled; a row with texts only is filled without the rest.
  di::IntrusivePtr<VXWindow> past = Row(&context, kFullRow);
  // Three items make 2 the last index, so 3 asks for a result that is not there; the row has to
  // cope with whatever model comes back.
  past->SetDataModel(store->GetDataModel(3));
  past->UpdateContent();
  EXPECT_EQ(Caption(static_cast<MyListElement*>(past.get())->SmallText()), "");
  di::IntrusivePtr<VXWindow> bare = Row(&context, u"<ImageLabel name=\"largeText\"/>");
  store->AddCheckItem({true, false, false});
  bare->SetDataModel(store->GetDataModel(0));
  bare->UpdateContent();
  EXPECT_EQ(Caption(static_cast<MyListElement*>(bare.get())->LargeText()), "Rue Grimaldi");
  EXPECT_EQ(static_cast<MyListElement*>(bare.get())->Action(), nullptr);
}

// The pictures of the check states, of the rows' own images and of the
// radio rows, by their text ids, from the menus' pack.
TEST(ResultListRows, CheckRadioAndRowPictures) {
  imagetest::PackInMemory pack;
  CLangManager* lm = GetLangManager();
  lm->ResetManager();
  lm->SetDefaultCP(1033);
  const struct {
    const char16_t *id, *image;
  } ids[] = {{u"selected", u"ok"}, {u"unselected", u"back"}, {u"partselected", u"logo"},
             {u"radio_sel", u"mark"}, {u"radio_unsel", u"pic60"}};
  for (const auto& i : ids) lm->AddString(i.id, i.image, 1033);
  // The container is shared with other tests, so their pictures are dropped before this pack's are
  // registered.
  GetImageContainer()->ClearMapBitmaps(true);
  ASSERT_GT(RegisterPackImages(GetImageContainer()), 0);
  auto image = [](const char16_t* name) { return GetImageContainer()->GetMenuItemImage(name, nullptr, nullptr, false); };
  // Without this check a picture that is not found would be null on both sides of the comparisons
  // below, and they would pass.
  for (const auto& i : ids) ASSERT_NE(image(i.image), nullptr) << VXString(i.image).GetAString();
  di::IntrusivePtr<VirtualKeyboardStore> store = Store({{u"a", 0}, {u"b", 0}, {u"c", 0}, {u"d", 0}});
  store->AddCheckItem({true, false, false});
  store->AddCheckItem({false, false, false});
  store->AddCheckItem({true, false, true});
  store->AddCheckItem({true, true, false});  // locked: the row's own image
  for (const char16_t* name : {u"", u"", u"", u"back"}) store->AddImage(name);
  VXUIContext context;
  // Row 2 is both checked and partial, and partial wins: logo instead of ok. Row 3 is checked too,
  // but being locked it shows its own image.
  const char16_t* expected[] = {u"ok", u"back", u"logo", u"back"};
  for (int i = 0; i < 4; ++i) {
    di::IntrusivePtr<VXWindow> row = Row(&context, kFullRow);
    row->SetDataModel(store->GetDataModel(i));
    row->UpdateContent();
    VXImageLabel* action = static_cast<MyListElement*>(row.get())->Action();
    // A repeated request returns the same bitmap from the container, so comparing pointers
    // compares pictures.
    EXPECT_EQ(action->GetCell().GetImage(), image(expected[i])) << i;
  }
  // Radio rows without check states or images: the picture by the row's state.
  di::IntrusivePtr<VirtualKeyboardStore> radio = Store({{u"a", 0}});
  radio->SetRadio(true);
  di::IntrusivePtr<VXWindow> row = Row(&context, kFullRow);
  row->SetDataModel(radio->GetDataModel(0));
  row->UpdateContent();
  EXPECT_EQ(static_cast<MyListElement*>(row.get())->Action()->GetCell().GetImage(), image(u"pic60"));
  // The picture is chosen during UpdateContent, so a change of the active state is followed by
  // another update.
  row->SetActive(true);
  row->UpdateContent();
  EXPECT_EQ(static_cast<MyListElement*>(row.get())->Action()->GetCell().GetImage(), image(u"mark"));
  GetImageContainer()->ClearMapBitmaps(true);
  lm->ResetManager();
}

TEST(ResultListRows, TheActionsReachThePage) {
  // The recording connection writes into one global log, emptied first so that the comparison sees
  // only the two calls made here.
  guitest::g_log = guitest::Log();
  guitest::Connection connection;
  VXUIContext context;
  context.SetConnection(&connection);
  di::IntrusivePtr<VirtualKeyboardStore> store = Store({{u"a", 0}});
  di::IntrusivePtr<VXWindow> row = Row(&context, kFullRow);
  VXDataModel* model = store->GetDataModel(0);
  row->SetDataModel(model);
  model->Action(row.get());
  model->ActionAdv(row.get());
  EXPECT_EQ(guitest::g_log.calls, (std::vector<std::string>{"invoke StdButtonReturn", "invoke StdButtonAction"}));
  EXPECT_FALSE(model->IsActionByImage());
}

TEST(ResultListRows, TheManagerMakesResultRows) {
  VXUIContext context;
  di::IntrusivePtr<VXWindow> list(new VXWindow(&context, nullptr));
  // No layout is loaded into this context, so "row" brings no children; the manager still returns
  // a row of its own class, with the optional windows missing.
  di::IntrusivePtr<VirtKeyboardElemManager> manager(new VirtKeyboardElemManager(u"row"));
  di::IntrusivePtr<VXWindow> row = manager->CreateListWindow(list.get());
  MyListElement* e = dynamic_cast<MyListElement*>(row.get());
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->GetContext(), &context);
  EXPECT_EQ(e->Action(), nullptr);
  EXPECT_EQ(e->Color(), nullptr);
}

}  // namespace
