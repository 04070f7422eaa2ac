// The layout document's cursor: path steps, the sibling walk and its miss,
// filters, the history ToParent gives back, saved positions, and the
// property reads with their overrides. Documents are parsed from text.
#include <gtest/gtest.h>

#include <string>

#include "gui/xml/layout_document.h"
#include "support/wide_text.h"

namespace {

// The tests move the cursor of one small document, two lists with an empty element between them,
// and check the return value, where 0 is found and 1 is a miss, together with the node the cursor
// is left on. The fixture parses the text anew for each of its tests, so no cursor, saved position
// or override passes from one to the next. Node indexes are taken from the cursor and handed back
// to SetCurrentNode to return to a known place.
const char16_t kList[] =
    u"<root><list name=\"L\"><item name=\"Foo\" value=\"1\"/><item name=\"bar\" value=\"\"/>"
    u"<item value=\"3\" name=\"baz\"/></list><other/><list name=\"M\"><item name=\"x\"/></list></root>";

std::string NameAt(VXXMLDocument& doc) { return doc.GetPropertyStr(u"name", u"-").GetAString(); }
// "none" stands for a cursor on no node, for which getTagName gives null.
std::string TagAt(VXXMLDocument& doc) {
  const vxchar* tag = doc.getTagName(*doc.GetCurrentNode());
  return tag ? VXString(tag).GetAString() : "none";
}

class ListDocument : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so the tests can rely on a parsed
  // document.
  void SetUp() override { ASSERT_EQ(doc.Load(kList, false), 0); }
  VXXMLDocument doc;
};

TEST_F(ListDocument, ThreeItemsBySiblingStepsThenTheFourthMisses) {
  ASSERT_EQ(doc.Navigate(u"\\\\list", 0), 0);
  // The index is kept because the miss at the end of the walk leaves no node from which ToParent
  // could climb back.
  const int32_t list = *doc.GetCurrentNode();
  const char* names[] = {"Foo", "bar", "baz"};
  // Item 0 is searched for among the list's children; items 1 and 2 repeat the path with the next
  // index and so step to the next sibling.
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(doc.Navigate(u"item", i), 0) << i;
    EXPECT_EQ(NameAt(doc), names[i]);
  }
  EXPECT_EQ(doc.Navigate(u"item", 3), 1);
  EXPECT_EQ(*doc.GetCurrentNode(), -1);
  EXPECT_EQ(doc.ToParent(), 0);
  EXPECT_EQ(*doc.GetCurrentNode(), -1);
  // A fresh walk from the list works again.
  doc.SetCurrentNode(&list);
  EXPECT_EQ(doc.Navigate(u"item", 0), 0);
  doc.ToParent();
  EXPECT_EQ(*doc.GetCurrentNode(), list);
}

TEST_F(ListDocument, ToParentGivesBackTheEarlierIndexSoTheNextItemIsFoundByTheGeneralSearch) {
  ASSERT_EQ(doc.Navigate(u"\\\\list", 0), 0);
  const int32_t list = *doc.GetCurrentNode();
  doc.SetCurrentNode(&list);
  ASSERT_EQ(doc.Navigate(u"item", 0), 0);
  doc.ToParent();
  EXPECT_EQ(*doc.GetCurrentNode(), list);
  // This must search the list's children. Taken as a sibling step from the list, it would look for
  // an "item" beside the list and miss.
  ASSERT_EQ(doc.Navigate(u"item", 1), 0);
  EXPECT_EQ(NameAt(doc), "bar");
}

// Steps begin below the root, so "root" itself is not found. An index is checked before the
// filter: with two lists, "list:name=M" and index 2 misses although M exists. An empty first step
// matches no tag, while a trailing backslash adds no step.
TEST_F(ListDocument, PathCases) {
  struct Case {
    const char16_t* path;
    int index;
    int result;
    const char* tag;   // tag at the cursor afterwards
    const char* name;  // its "name"
  } cases[] = {
      {u"\\\\", 0, 0, "root", "-"},
      {u"\\\\root", 0, 1, "none", "-"},
      {u"\\\\LIST", 0, 0, "list", "L"},
      {u"\\\\list", 1, 0, "list", "M"},
      {u"\\\\list:name=m", 0, 0, "list", "M"},
      {u"\\\\list:name=M:ignored", 0, 0, "list", "M"},
      {u"\\\\list:name=M=cut", 0, 0, "list", "M"},
      {u"\\\\list:name=", 0, 0, "list", "L"},
      {u"\\\\list:name", 0, 0, "list", "L"},
      {u"\\\\list:name=N", 0, 1, "none", "-"},
      {u"\\\\list:nome=L", 0, 1, "none", "-"},
      {u"\\\\list\\item:name=FOO", 0, 0, "item", "Foo"},
      {u"\\\\list\\item:name=baz", 0, 0, "item", "baz"},
      {u"\\\\list\\item", 5, 1, "none", "-"},
      {u"\\\\list:name=M", 2, 1, "none", "-"},
      {u"\\\\\\list", 0, 1, "none", "-"},
      {u"\\\\list\\", 0, 0, "list", "L"},
      {u"", 0, 0, "none", "-"},
  };
  for (const Case& c : cases) {
    // A fresh state puts the cursor on no node, which is why the rows that miss, and the empty
    // path, end at "none".
    VXXMLDocument::CursorState fresh;
    doc.SetCursorState(fresh);
    EXPECT_EQ(doc.Navigate(c.path, c.index), c.result) << VXString(c.path).GetAString();
    EXPECT_EQ(TagAt(doc), c.tag) << VXString(c.path).GetAString();
    EXPECT_EQ(NameAt(doc), c.name) << VXString(c.path).GetAString();
  }
}

TEST_F(ListDocument, AMissKeepsTheCurrentNodeAndTheHistoryEntry) {
  ASSERT_EQ(doc.Navigate(u"\\\\list", 0), 0);
  const int32_t list = *doc.GetCurrentNode();
  EXPECT_EQ(doc.Navigate(u"item", 5), 1);
  EXPECT_EQ(*doc.GetCurrentNode(), list);
  // The absolute path left the history empty, so the one entry comes from the call that missed.
  EXPECT_EQ(doc.GetCursorState().history.size(), 1u);
  EXPECT_EQ(doc.GetCursorState().lastIndex, 5);
}

TEST_F(ListDocument, TheSiblingStepComparesTheWholePathWithTheTag) {
  ASSERT_EQ(doc.Navigate(u"\\\\", 0), 0);
  ASSERT_EQ(doc.Navigate(u"list\\item", 0), 0);
  // The second item exists, but the repeated path with the next index is a sibling step, and no
  // sibling has the tag "list\item". The cursor is lost as at the end of a walk.
  EXPECT_EQ(doc.Navigate(u"list\\item", 1), 1);
  EXPECT_EQ(*doc.GetCurrentNode(), -1);
}

TEST_F(ListDocument, SavedPositions) {
  ASSERT_EQ(doc.Navigate(u"\\\\list", 1), 0);
  const int32_t m = *doc.GetCurrentNode();
  // With nothing pushed, Pop reports 1 and leaves the cursor where it is.
  EXPECT_EQ(doc.Pop(), 1);
  EXPECT_EQ(*doc.GetCurrentNode(), m);
  doc.Push();
  doc.Navigate(u"\\\\other", 0);
  EXPECT_EQ(doc.Pop(), 0);
  EXPECT_EQ(*doc.GetCurrentNode(), m);
  doc.Navigate(u"item", 0);
  doc.SaveState();
  doc.Navigate(u"\\\\", 0);
  doc.RestoreState();
  EXPECT_EQ(NameAt(doc), "x");
  doc.ToParent();
  EXPECT_EQ(*doc.GetCurrentNode(), m);
}

TEST_F(ListDocument, PropertiesAndOverrides) {
  ASSERT_EQ(doc.Navigate(u"\\\\list", 0), 0);
  ASSERT_EQ(doc.Navigate(u"item", 1), 0);
  // The second item has an empty value, and an attribute that is present but empty wins over the
  // default.
  EXPECT_EQ(doc.GetPropertyStr(u"value", u"def"), VXString(u""));
  EXPECT_EQ(doc.GetPropertyStr(u"missing", u"def"), VXString(u"def"));
  // Attribute names are matched by exact case here, unlike tags and filters in a path.
  EXPECT_EQ(doc.GetPropertyStr(u"Name", u"def"), VXString(u"def"));
  doc.SetProperty(u"status", u"1");
  EXPECT_EQ(doc.GetPropertyStr(u"status", u""), VXString(u"1"));
  doc.SetProperty(u"name", u"over");
  CPropertyContainer* props = doc.GetPropertyContainer();
  // The three are name, value and the added status; overriding name replaced its value instead of
  // adding an entry.
  EXPECT_EQ(props->Count(), 3u);
  EXPECT_EQ(props->GetPropertySTR(u"name", u""), VXString(u"over"));
  const int32_t second = *doc.GetCurrentNode();
  ASSERT_EQ(doc.Navigate(u"\\\\list\\item", 0), 0);
  // An override belongs to the node it was set on, so the first item does not see it, and the
  // second still has its own after the cursor returns.
  EXPECT_EQ(doc.GetPropertyStr(u"status", u"none"), VXString(u"none"));
  EXPECT_EQ(doc.GetPropertyLong(u"value", 7), 1);
  // "Foo" is not a number, so the default comes back just as for a missing attribute.
  EXPECT_EQ(doc.GetPropertyLong(u"name", 7), 7);
  EXPECT_EQ(doc.GetPropertyLong(u"missing", 7), 7);
  doc.SetCurrentNode(&second);
  EXPECT_EQ(doc.GetPropertyStr(u"name", u""), VXString(u"over"));
  const int32_t none = -1;
  doc.SetCurrentNode(&none);
  EXPECT_EQ(doc.GetPropertyStr(u"name", u"d"), VXString(u"d"));
  CPropertyContainer kept;
  kept.SetProperty(u"k", u"v");
  // Without a current node the caller's container is left as it was, not emptied.
  EXPECT_EQ(doc.GetProperties(&kept), 0u);
  EXPECT_EQ(kept.Count(), 1u);
}

TEST_F(ListDocument, CountsAndChildNames) {
  ASSERT_EQ(doc.Navigate(u"\\\\", 0), 0);
  int32_t n = -1;
  doc.ItemCount(u"LIST", &n);
  EXPECT_EQ(n, 2);
  // A null count pointer is accepted.
  EXPECT_EQ(doc.ItemCount(u"list", nullptr), 0);
  EXPECT_EQ(VXString(doc.GetChildTagName()), VXString(u"list"));
  doc.Navigate(u"other", 0);
  EXPECT_EQ(doc.GetChildTagName(), nullptr);
}

TEST(LayoutDocumentText, ABrokenTextFailsAndIsNotPacked) {
  VXXMLDocument doc;
  EXPECT_EQ(doc.Load(u"<a><b></a>", false), 1);
  EXPECT_EQ(doc.Load(nullptr, false), 1);
  EXPECT_FALSE(doc.IsValid());
  VXXMLDocument good;
  EXPECT_EQ(good.Load(u"<a/>", false), 0);
  // IsValid stays false even after a text has loaded, so for texts only Load's result tells
  // success.
  EXPECT_FALSE(good.IsValid());
  EXPECT_EQ(good.Restore(), 0);  // a text has no source to read again
}

}  // namespace
