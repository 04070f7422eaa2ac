// Widget trees read from the writer's layouts against the shape the rules
// give over libxml2's tree of the same entry: "ref" layouts read first into
// the same window, children only of the first child's element name, names,
// classes and sizes; and "ref" chains that come back to a layout being read.
#include <gtest/gtest.h>

#include <string>

#include "gui/context/ui_context.h"
#include "gui/gui_packs.h"
#include "gui/language/lang_manager.h"
#include "gui/widgets/image_label.h"
#include "gui/xml/libxml_tree.h"

namespace {

using guitest::XNode;

// What a window read from an element must look like.
struct Shape {
  // "new" stands for a size that was never read, as in a window whose reading failed early. It
  // differs from a missing attribute, which Element turns into "100%".
  std::u16string name, className, width = u"new", height = u"new";
  std::vector<Shape> children;
};

// Works out the expected tree a second time, from the libxml2 tree, so that the loader is checked
// against separate code. It does not own the tree, which must outlive it.
class Expected {
 public:
  explicit Expected(XNode* root) : m_root(root) {}

  bool Layout(const std::u16string& name, Shape* shape) {
    XNode* e = Find(name);
    if (!e) return false;
    // The name stays on the stack while the layout and everything below it is read, and comes off
    // on failure too. The same layout may therefore be used twice in a row, but not inside itself.
    m_loading.push_back(name);
    const bool ok = Element(e, shape);
    m_loading.pop_back();
    return ok;
  }

 private:
  static std::u16string Lower(std::u16string s) {
    for (char16_t& c : s)
      if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    return s;
  }
  XNode* Find(const std::u16string& name) {
    // The tag matches in any case, the layout's name only exactly, and the first match wins.
    for (auto& c : m_root->children)
      if (Lower(c->tag) == u"layout" && c->Attr(u"name") && *c->Attr(u"name") == name) return c.get();
    return nullptr;
  }
  // Fills the shape in two passes: the referenced layout first, then the element's own attributes
  // and children on top. If the reference fails, it returns before the second pass, so the shape
  // has neither the element's own name nor its sizes.
  bool Element(XNode* e, Shape* shape) {
    const std::u16string* ref = e->Attr(u"ref");
    if (ref && !ref->empty()) {
      for (const std::u16string& open : m_loading)
        if (Lower(open) == Lower(*ref)) return false;
      if (!Layout(*ref, shape)) return false;
    }
    // Name and sizes are replaced even if the element lacks them, by an empty name and "100%",
    // while a class read from the referenced layout stays unless the element has its own.
    shape->name = e->Attr(u"name") ? *e->Attr(u"name") : u"";
    if (e->Attr(u"class")) shape->className = *e->Attr(u"class");
    shape->width = e->Attr(u"width") ? *e->Attr(u"width") : u"100%";
    shape->height = e->Attr(u"height") ? *e->Attr(u"height") : u"100%";
    if (e->children.empty()) return true;
    // The first child decides which tag is read, and here case matters. Siblings with another tag
    // are passed over, and a first child of an unknown kind leaves the element without children,
    // which is no failure.
    const std::u16string first = e->children[0]->tag;
    if (first != u"Panel" && first != u"ImageLabel") return true;
    for (auto& c : e->children) {
      if (c->tag != first) continue;
      Shape child;
      Element(c.get(), &child);  // a child's failure keeps what it read
      shape->children.push_back(child);
    }
    return true;
  }

  XNode* m_root;
  std::vector<std::u16string> m_loading;
};

// Writes one line per window, indented by depth, so that two whole trees can be compared as texts
// and a mismatch shows where they part. The overload for Shape must keep exactly the same format.
std::string Describe(const VXWindow& w, int depth) {
  const VXWindowStyle& s = w.GetStyle();
  std::string out = std::string(2 * depth, ' ') + w.GetName().GetAString() + " class=" + s.className.GetAString() +
                    " w=" + std::to_string(s.width.kind) + ":" + std::to_string(s.width.value) +
                    " h=" + std::to_string(s.height.kind) + ":" + std::to_string(s.height.value) + "\n";
  for (VXWindow* c = w.FirstChild(); c; c = c->NextSibling()) out += Describe(*c, depth + 1);
  return out;
}

std::string Describe(const Shape& shape, int depth) {
  auto size = [](const std::u16string& text) {
    // A fresh window has kind 1 and value -1, and std::to_string prints six decimals. Other texts
    // go through StringToSize, so "50%" becomes "1:0.500000".
    if (text == u"new") return std::string("1:-1.000000");
    VXWindowSize s = StringToSize(VXString(reinterpret_cast<const vxchar*>(text.c_str())));
    return std::to_string(s.kind) + ":" + std::to_string(s.value);
  };
  std::string out = std::string(2 * depth, ' ') + guitest::Utf8(reinterpret_cast<const vxchar*>(shape.name.c_str())) +
                    " class=" + guitest::Utf8(reinterpret_cast<const vxchar*>(shape.className.c_str())) +
                    " w=" + size(shape.width) + " h=" + size(shape.height) + "\n";
  for (const Shape& c : shape.children) out += Describe(c, depth + 1);
  return out;
}

class LayoutPack : public ::testing::Test {
 protected:
  void SetUp() override {
    // These two names are also the tags that Expected::Element accepts; a further widget has to be
    // added in both places.
    VXWindow::s_LoadMap()[VXString(u"Panel")] = &Create<VXWindow>;
    VXWindow::s_LoadMap()[VXString(u"ImageLabel")] = &Create<VXImageLabel>;
    // The manager and the factory map are shared by the whole process, so the layouts of an
    // earlier test are dropped before loading and both are emptied again in TearDown.
    GetLangManager()->ResetManager();
    GetLangManager()->InitFromXMLFile(pack.Name("layouts.xml").c_str(), false);
    root = guitest::ParseWithLibxml(guitest::EntryBytes("first.zip", "layouts.xml"));
    ASSERT_TRUE(root);
  }
  void TearDown() override {
    GetLangManager()->ResetManager();
    VXWindow::s_LoadMap().clear();
  }
  guitest::OpenPack pack;
  std::unique_ptr<XNode> root;
};

TEST_F(LayoutPack, TreesHaveTheShapeOfTheirElements) {
  // "loop_a" still gives a tree although a reference in it fails, because the failure lies below
  // its top element.
  for (const char16_t* name : {u"main", u"toolbar", u"lists", u"loop_a", u"missing_ref"}) {
    VXUIContext context;
    di::IntrusivePtr<VXWindow> tree = context.LoadFromLayout(VXString(name));
    ASSERT_TRUE(tree) << VXString(name).GetAString();
    Shape shape;
    ASSERT_TRUE(Expected(root.get()).Layout(name, &shape));
    EXPECT_EQ(Describe(*tree, 0), Describe(shape, 0)) << VXString(name).GetAString();
  }
}

TEST_F(LayoutPack, TheReferencedLayoutComesFirstAndTheReferencingElementsOwnAfter) {
  VXUIContext context;
  di::IntrusivePtr<VXWindow> tree = context.LoadFromLayout(VXString(u"main"));
  ASSERT_TRUE(tree);
  VXWindow* body = tree->GetChildByName(u"body");
  ASSERT_NE(body, nullptr);
  std::string order;
  // Each name is followed by a blank, hence the one at the end of the expected text.
  for (VXWindow* c = body->FirstChild(); c; c = c->NextSibling()) order += c->GetName().GetAString() + " ";
  // The toolbar's "inner" panel is not named like its first child.
  EXPECT_EQ(order, "zoom_in zoom_out ok ");
  EXPECT_EQ(body->GetStyle().className, VXString(u"tools"));
  EXPECT_EQ(tree->GetChildByName(u"ignored"), nullptr);
  VXString command;
  ASSERT_NE(tree->GetChildByName(u"Back")->ToImageLabel(), nullptr);
  tree->GetChildByName(u"Back")->ToImageLabel()->GetCommand(command);
  EXPECT_EQ(command, VXString(u"menu_back"));
}

TEST_F(LayoutPack, AReferenceBackToALayoutBeingReadFailsInsteadOfRecursing) {
  VXUIContext context;
  // Here the top element itself refers back to the layout being read, so there is no tree at all,
  // whereas in "loop_a" below only a descendant is lost.
  EXPECT_FALSE(context.LoadFromLayout(VXString(u"self_ref")));
  EXPECT_FALSE(context.LoadFromLayout(VXString(u"no_such_layout")));
  EXPECT_FALSE(context.LoadFromLayout(VXString(u"MAIN")));  // registered names are exact
  di::IntrusivePtr<VXWindow> loop = context.LoadFromLayout(VXString(u"loop_a"));
  ASSERT_TRUE(loop);
  // "b" names loop_a again, which is still being read: it is left empty.
  VXWindow* a = loop->FirstChild();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->GetName(), VXString(u"a"));
  ASSERT_NE(a->FirstChild(), nullptr);
  // The failed reference ends the reading before the element's own name is taken over, so the
  // window exists but has no name.
  EXPECT_EQ(a->FirstChild()->GetName(), VXString(u""));
  EXPECT_EQ(a->FirstChild()->FirstChild(), nullptr);
  // The same layouts read again, one at a time, load whole.
  EXPECT_TRUE(context.LoadFromLayout(VXString(u"loop_b")));
}

TEST_F(LayoutPack, LayoutsOfTheLargeDocumentLoad) {
  GetLangManager()->InitFromXMLFile(pack.Name("large.xml").c_str(), false);
  VXUIContext context;
  for (const char16_t* name : {u"page_00000", u"page_01999", u"page_01000"}) {
    di::IntrusivePtr<VXWindow> tree = context.LoadFromLayout(VXString(name));
    ASSERT_TRUE(tree) << VXString(name).GetAString();
    // Labels are added up over all panels: 6 is the total for the page, not the number in each
    // panel.
    int panels = 0, labels = 0;
    for (VXWindow* p = tree->FirstChild(); p; p = p->NextSibling(), ++panels)
      for (VXWindow* l = p->FirstChild(); l; l = l->NextSibling()) ++labels;
    EXPECT_EQ(panels, 3);
    EXPECT_EQ(labels, 6);
  }
}

}  // namespace
