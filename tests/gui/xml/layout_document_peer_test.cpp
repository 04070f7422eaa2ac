// The document's navigation against a navigator written here from the
// rules, over libxml2's tree of the same pack entry: random paths (tags in
// any case, filters that match, miss or are cut, empty steps, indexes),
// list walks by index, ToParent, Push and Pop; after every operation the
// result, the node reached and its attributes must agree.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "gui/gui_packs.h"
#include "gui/xml/libxml_tree.h"

namespace {

using guitest::XNode;

// Explore loads one pack entry twice, into a VXXMLDocument and into libxml2's tree, and applies
// the same random operations to the document and to Reference, which holds the expected cursor.
// PathMaker draws the nodes and path texts from the tree. The two sides name nodes differently, by
// record index and by pointer, so Positions and OurPath turn an index into the list of child
// positions from the root, and CheckSame compares that list with the tree's. The seeds are fixed,
// so a failing operation number can be reached again.
std::u16string LowerAscii(std::u16string s) {
  for (char16_t& c : s)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  return s;
}
bool SameNoCase(const std::u16string& a, const std::u16string& b) { return LowerAscii(a) == LowerAscii(b); }

// Empty parts inside the text are kept, but a trailing separator adds none: "\list" gives an empty
// step and "list", "list\" gives only "list", and an empty text gives no steps.
std::vector<std::u16string> Split(const std::u16string& text, char16_t sep) {
  std::vector<std::u16string> parts;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(sep, start);
    if (end == std::u16string::npos) end = text.size();
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// The navigation rules, over the libxml2 tree.
class Reference {
 public:
  explicit Reference(XNode* root) : m_root(root) {}

  // Null means the cursor is on no node, a normal state after a walk has run past its last item.
  XNode* current = nullptr;

  // Returns 0 when a node is reached and 1 on a miss. The same index applies to every step of the
  // path, not just the last.
  int Navigate(const std::u16string& path, int index) {
    XNode* fallback = current;
    std::u16string steps = path;
    // An absolute path drops the history but keeps the last path and index. After "item" 0 and
    // then "\\list", a relative "item" 1 still counts as the next step of a walk, now taken from
    // the list.
    if (path.size() >= 2 && path[0] == u'\\' && path[1] == u'\\') {
      current = m_root;
      m_history.clear();
      steps = path.substr(2);
    } else {
      // Repeating the path with the next index moves on from the current node instead of searching
      // its children. The test for a negative last index matters for an empty path with index 0,
      // which would otherwise match the cleared state of "" and -1.
      if (m_lastIndex >= 0 && m_lastIndex == index - 1 && SameNoCase(m_lastPath, path)) {
        XNode* next = NextSiblingTagged(current, path);
        if (next) {
          current = next;
          m_lastIndex = index;
          return 0;
        }
        // Running off the end of a walk loses the node, unlike a miss in the general search below,
        // which puts the old one back. The history is left alone.
        current = nullptr;
        m_lastIndex = -1;
        m_lastPath.clear();
        return 1;
      }
      // The entry is pushed before the steps are tried, so it remains even when they miss.
      m_history.push_back({m_lastPath, m_lastIndex});
      m_lastIndex = index;
      m_lastPath = path;
    }
    for (const std::u16string& step : Split(steps, u'\\')) {
      XNode* next = Step(current, step, index);
      if (!next) {
        current = fallback;
        return 1;
      }
      current = next;
    }
    return 0;
  }

  // Besides climbing one level, this brings back the path and index in force before the last
  // pushed call. After "item" 0 from a clean state they are "" and -1 again, so "item" 1 is
  // searched for among the children.
  void ToParent() {
    current = current ? current->parent : nullptr;
    if (m_history.empty()) {
      m_lastIndex = -1;
      m_lastPath.clear();
      return;
    }
    m_lastPath = m_history.back().first;
    m_lastIndex = m_history.back().second;
    m_history.pop_back();
  }

  // Clearing the last path and index keeps the next Navigate from being taken as a step of an
  // earlier walk.
  void SetCurrent(XNode* n) {
    current = n;
    m_history.clear();
    m_lastIndex = -1;
    m_lastPath.clear();
  }

  int Count(XNode* n, const std::u16string& tag) const { return static_cast<int>(Children(n, tag).size()); }

 private:
  // The tag must match exactly here, while Children ignores case. The whole path is passed as the
  // tag, so one with several steps or a filter finds no sibling.
  static XNode* NextSiblingTagged(XNode* n, const std::u16string& tag) {
    if (!n || !n->parent) return nullptr;
    for (size_t k = n->position + 1; k < n->parent->children.size(); ++k)
      if (n->parent->children[k]->tag == tag) return n->parent->children[k].get();
    return nullptr;
  }
  static std::vector<XNode*> Children(XNode* n, const std::u16string& tag) {
    std::vector<XNode*> out;
    if (n)
      for (auto& c : n->children)
        if (SameNoCase(c->tag, tag)) out.push_back(c.get());
    return out;
  }
  // A step is a tag with an optional ":attr=value" filter, where anything after a second colon or
  // a second equals sign is cut: "list:name=M=cut" filters on M.
  static XNode* Step(XNode* n, const std::u16string& step, int index) {
    std::u16string tag = step, attr, value;
    size_t colon = step.find(u':');
    if (colon != std::u16string::npos) {
      tag = step.substr(0, colon);
      std::u16string filter = step.substr(colon + 1);
      filter = filter.substr(0, filter.find(u':'));
      size_t eq = filter.find(u'=');
      if (eq != std::u16string::npos) {
        attr = filter.substr(0, eq);
        value = filter.substr(eq + 1);
        value = value.substr(0, value.find(u'='));
      }
    }
    std::vector<XNode*> kids = Children(n, tag);
    // The index is checked against all children with the tag before the filter is looked at. With
    // a filter it is only this bound, and the first matching child is returned whatever the index.
    if (static_cast<int>(kids.size()) <= index) return nullptr;
    if (attr.empty() || value.empty()) return kids[static_cast<size_t>(index)];
    for (XNode* k : kids)
      for (const auto& a : k->attrs)
        if (SameNoCase(a.first, attr)) {
          if (SameNoCase(a.second, value)) return k;
          // Only the first attribute of that name counts; if its value differs, the search goes on
          // with the next child.
          break;
        }
    return nullptr;
  }

  XNode* m_root;
  std::vector<std::pair<std::u16string, int>> m_history;
  std::u16string m_lastPath;
  // -1 means there is no walk to continue.
  int m_lastIndex = -1;
};

// Each element's position among its parent's children, found once.
std::vector<size_t> Positions(const VXXMLDocument& doc) {
  std::vector<size_t> position(doc.getRecordsNumber(), 0);
  std::vector<int> open{doc.getFirstTagInd()};
  // A node's position is written when its parent is taken off the stack, so the order of visits
  // does not matter. The root keeps the initial 0.
  while (!open.empty()) {
    int n = open.back();
    open.pop_back();
    size_t k = 0;
    for (int c = doc.getChildTagInd(n); c >= 0; c = doc.getNextTagInd(c)) {
      position[static_cast<size_t>(c)] = k++;
      open.push_back(c);
    }
  }
  return position;
}

std::vector<size_t> OurPath(const VXXMLDocument& doc, const std::vector<size_t>& position, int node) {
  std::vector<size_t> path;
  // The climb stops below the root, which has no parent, so the root's own path is empty.
  for (int n = node; n >= 0 && doc.getParentTagInd(n) >= 0; n = doc.getParentTagInd(n))
    path.insert(path.begin(), position[static_cast<size_t>(n)]);
  return path;
}

// The list only borrows the nodes; the tree must outlive it.
void Collect(XNode* n, std::vector<XNode*>* all) {
  all->push_back(n);
  for (auto& c : n->children) Collect(c.get(), all);
}

// Random path texts built from the document's own names and values.
class PathMaker {
 public:
  PathMaker(std::vector<XNode*> nodes, unsigned seed) : m_nodes(std::move(nodes)), m_rng(seed) {}

  std::u16string Mangle(std::u16string s) {
    // Flips the case of about one ASCII letter in three. The check against 128 comes first because
    // isalpha is not defined for arbitrary 16-bit values.
    for (char16_t& c : s)
      if (c < 128 && std::isalpha(c) && m_rng() % 3 == 0) c = static_cast<char16_t>(c ^ 0x20);
    return s;
  }
  XNode* AnyNode() { return m_nodes[m_rng() % m_nodes.size()]; }

  std::u16string StepFor(XNode* n) {
    std::u16string step = m_rng() % 2 ? n->tag : Mangle(n->tag);
    // Of eight draws, one gives an unknown tag, one an empty step, two a filter and four the plain
    // tag.
    switch (m_rng() % 8) {
      case 0:
        return u"nosuchtag";
      case 1:
        return u"";
      case 2:
      case 3:
        if (!n->attrs.empty()) {
          const auto& a = n->attrs[m_rng() % n->attrs.size()];
          // One value in five becomes "zz" to provoke a miss; the tails added below must be cut
          // off again by the navigator.
          std::u16string value = m_rng() % 5 ? Mangle(a.second) : u"zz";
          if (m_rng() % 6 == 0) value += u"=tail";
          if (m_rng() % 6 == 0) value += u":more";
          return step + u":" + Mangle(a.first) + u"=" + value;
        }
        return step + u":";
      default:
        return step;
    }
  }

  // A path down to a descendant of from (or of the root, when absolute).
  std::u16string PathBelow(XNode* from, bool absolute) {
    // The target may lie outside from; the chain then climbs to just below the root, and a
    // relative path built from it will often miss.
    XNode* target = AnyNode();
    std::vector<XNode*> chain;
    for (XNode* n = target; n && n != from && n->parent; n = n->parent) chain.insert(chain.begin(), n);
    if (chain.empty() || (m_rng() % 4 == 0)) chain.assign(1, target);
    // Keeping the lowest three steps means a deeper target's path no longer begins at a child of
    // the start node.
    if (chain.size() > 3) chain.erase(chain.begin(), chain.end() - 3);
    std::u16string path = absolute ? u"\\\\" : u"";
    for (size_t k = 0; k < chain.size(); ++k) path += (k ? u"\\" : u"") + StepFor(chain[k]);
    if (m_rng() % 10 == 0) path += u"\\";
    return path;
  }
  unsigned Next(unsigned n) { return static_cast<unsigned>(m_rng() % n); }

 private:
  std::vector<XNode*> m_nodes;
  std::mt19937 m_rng;
};

void CheckSame(const VXXMLDocument& doc, const std::vector<size_t>& position, const Reference& ref,
               const std::string& what) {
  const int node = const_cast<VXXMLDocument&>(doc).GetCurrentNode()[0];
  // Either both cursors are on a node or neither is; only then can paths be compared.
  ASSERT_EQ(node < 0, ref.current == nullptr) << what;
  if (node < 0) return;
  ASSERT_EQ(OurPath(doc, position, node), guitest::PathOf(ref.current)) << what;
  CPropertyContainer props;
  doc.GetProperties(&props);
  ASSERT_EQ(props.Count(), ref.current->attrs.size()) << what;
  for (const auto& a : ref.current->attrs) {
    const vxchar* name = reinterpret_cast<const vxchar*>(a.first.c_str());
    ASSERT_EQ(std::u16string(props.GetPropertySTR(name, u"?").c_str()), a.second) << what;
  }
}

void Explore(const std::string& entry, int operations, unsigned seed) {
  guitest::OpenPack pack;
  VXXMLDocument doc;
  ASSERT_EQ(doc.Load(pack.Name(entry).c_str(), true), 0) << entry;
  std::unique_ptr<XNode> root = guitest::ParseWithLibxml(guitest::EntryBytes("first.zip", entry));
  ASSERT_TRUE(root) << entry;
  std::vector<XNode*> nodes;
  Collect(root.get(), &nodes);
  const std::vector<size_t> position = Positions(doc);
  PathMaker maker(nodes, seed);
  Reference ref(root.get());
  std::vector<XNode*> refStack;
  for (int op = 0; op < operations; ++op) {
    std::string what = entry + " op " + std::to_string(op);
    // Draws 4 to 9 fall to the default case, so six operations in ten are single navigations.
    switch (maker.Next(10)) {
      case 0: {  // a walk over a node's like children, the way lists are read
        XNode* list = maker.AnyNode();
        if (list->children.empty() || list->children.size() > 200) break;  // none, or the large root
        std::u16string tag = list->children[maker.Next(static_cast<unsigned>(list->children.size()))]->tag;
        ref.SetCurrent(list);
        // Our node for the list: reached by the reference's path from the root.
        int n = doc.getFirstTagInd();
        // Each position k is one step to the first child and k steps to the next sibling.
        for (size_t k : guitest::PathOf(list)) {
          n = doc.getChildTagInd(n);
          for (size_t j = 0; j < k; ++j) n = doc.getNextTagInd(n);
        }
        doc.SetCurrentNode(&n);
        int32_t count = -1;
        doc.ItemCount(reinterpret_cast<const vxchar*>(tag.c_str()), &count);
        ASSERT_EQ(count, ref.Count(list, tag)) << what;
        // Going up to count itself includes the miss after the last item, which must leave both
        // cursors without a node.
        for (int i = 0; i <= count; ++i) {
          ASSERT_EQ(doc.Navigate(reinterpret_cast<const vxchar*>(tag.c_str()), i), ref.Navigate(tag, i))
              << what << " walk " << VXString(reinterpret_cast<const vxchar*>(tag.c_str())).GetAString() << " " << i
              << " under " << VXString(reinterpret_cast<const vxchar*>(list->tag.c_str())).GetAString();
          CheckSame(doc, position, ref, what + " item " + std::to_string(i));
        }
        doc.ToParent();
        ref.ToParent();
        break;
      }
      case 1:
        doc.ToParent();
        ref.ToParent();
        break;
      case 2:
        doc.Push();
        refStack.push_back(ref.current);
        break;
      case 3:
        ASSERT_EQ(doc.Pop(), refStack.empty() ? 1 : 0) << what;
        if (!refStack.empty()) {
          // Only the node was saved, so the reference loses its history and last path here.
          ref.SetCurrent(refStack.back());
          refStack.pop_back();
        }
        break;
      default: {
        // Without a current node a relative path has nowhere to start, so an absolute one is
        // forced.
        const bool absolute = maker.Next(3) == 0 || ref.current == nullptr;
        std::u16string path = maker.PathBelow(ref.current ? ref.current : root.get(), absolute);
        const int index = static_cast<int>(maker.Next(4) == 0 ? maker.Next(3) : 0);
        ASSERT_EQ(doc.Navigate(reinterpret_cast<const vxchar*>(path.c_str()), index), ref.Navigate(path, index))
            << what << " path " << VXString(reinterpret_cast<const vxchar*>(path.c_str())).GetAString();
      }
    }
    CheckSame(doc, position, ref, what);
  }
}

TEST(LayoutDocumentPeer, RandomPathsAndWalksReachLibxmlsNodes) {
  struct {
    const char* entry;
    int operations;
  } cases[] = {{"layouts.xml", 6000}, {"menu/menu.xml", 1500}, {"strings.lng", 1500}, {"large.xml", 500}};
  // Each entry gets its own seed, and so its own sequence of operations.
  unsigned seed = 86;
  for (const auto& c : cases) Explore(c.entry, c.operations, seed++);
}

}  // namespace
