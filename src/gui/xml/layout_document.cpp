// VXXMLDocument: the cursor, path navigation and property reads.
#include "gui/xml/layout_document.h"

#include "foundation/text/string_proc.h"
#include "foundation/text/wide_runtime.h"
#include "foundation/text/wide_scan.h"

namespace {

const vxchar kSep = u'\\';

// Case folded as the DOM's own child lookups fold it.
bool SameNoCase(const vxchar* a, const vxchar* b) {
  // A null on either side is no match, even against another null.
  return a && b && cStrProc::StringCompareW(a, b, 0, static_cast<unsigned*>(nullptr)) == 0;
}
bool SameExact(const vxchar* a, const vxchar* b) { return a && b && vxwcscmp(a, b) == 0; }

// One step of a path: tag, or tag ":" attribute "=" value. A filter needs
// both its attribute and its value; a value is cut at the next "=".
struct Step {
  VXString tag, attr, value;
};

// For "item:id=5=6:x=1" the tag is "item", the attribute "id" and the value "5"; the rest is
// dropped. "item:id" has no "=" and comes back as the bare tag.
Step ParseStep(const VXString& text) {
  Step step;
  int colon = text.Find(u':');
  if (colon < 0) {
    step.tag = text;
    return step;
  }
  step.tag = text.Left(colon);
  VXString filter = text.Mid(colon + 1);
  int nextColon = filter.Find(u':');
  if (nextColon >= 0) filter = filter.Left(nextColon);
  int eq = filter.Find(u'=');
  if (eq < 0) return step;
  step.attr = filter.Left(eq);
  step.value = filter.Mid(eq + 1);
  int nextEq = step.value.Find(u'=');
  if (nextEq >= 0) step.value = step.value.Left(nextEq);
  return step;
}

}  // namespace

void VXXMLDocument::SetCurrentNode(const int32_t* node) {
  if (node == nullptr) return;
  m_cursor.current = *node;
  // Forgetting the last path with the jump keeps SiblingStep from walking on from an unrelated
  // node: with lastIndex at -1 it declines, and the next relative Navigate does a full walk.
  m_cursor.history.clear();
  m_cursor.lastIndex = -1;
  m_cursor.lastPath.clear();
}

void VXXMLDocument::Reset() {
  m_cursor.current = -1;
  m_cursor.lastPath.clear();
  m_cursor.lastIndex = -1;
  m_packed = false;
  cXml::reset();
}

int VXXMLDocument::ToRoot() {
  m_cursor.current = getFirstTagInd();
  m_cursor.history.clear();
  return 0;
}

int VXXMLDocument::ToParent() {
  // The node comes from the tree, not from the history, so after a two-step path "a\b" one call
  // lands on a.
  m_cursor.current = getParentTagInd(m_cursor.current);
  if (m_cursor.history.empty()) {
    m_cursor.lastIndex = -1;
    m_cursor.lastPath.clear();
    return 0;
  }
  // Bringing back the outer path and index lets a caller's loop go on after a nested one: back on
  // item 3, the request for item 4 is again a sibling step.
  m_cursor.lastPath = m_cursor.history.back().path;
  m_cursor.lastIndex = m_cursor.history.back().index;
  m_cursor.history.pop_back();
  return 0;
}

// The cheap walk along like siblings: index i right after i - 1 of the same
// path. Its miss leaves no current node.
bool VXXMLDocument::SiblingStep(const vxchar* path, int32_t index, int* result) {
  CursorState& c = m_cursor;
  // Index 2 right after index 1 of the same path qualifies; a repeated index or a jump ahead does
  // not and is left to the full walk.
  if (c.lastIndex < 0 || c.lastIndex != index - 1 || c.lastPath.CompareNoCase(path) != 0) return false;
  for (int32_t n = getNextTagInd(c.current); n >= 0; n = getNextTagInd(n)) {
    if (SameExact(getTagName(n), path)) {
      c.current = n;
      // No history entry is pushed here, so one ToParent ends the whole run of siblings.
      c.lastIndex = index;
      *result = 0;
      return true;
    }
  }
  c.current = -1;
  c.lastIndex = -1;
  c.lastPath.clear();
  *result = 1;
  return true;
}

int VXXMLDocument::Navigate(const vxchar* path, int32_t index) {
  if (path == nullptr) return 1;
  // Taken before ToRoot moves the cursor, so that a failed absolute path puts the old node back.
  const int32_t fallback = m_cursor.current;
  if (path[0] == kSep && path[1] == kSep) {
    ToRoot();
    return WalkSteps(path + 2, index, fallback);
  }
  int result = 0;
  if (SiblingStep(path, index, &result)) return result;
  m_cursor.history.push_back({m_cursor.lastPath, m_cursor.lastIndex});
  m_cursor.lastIndex = index;
  m_cursor.lastPath = path;
  return WalkSteps(path, index, fallback);
}

// Each step starts at the node the previous one found, and the same index applies to all of them:
// "a\b" with index 1 asks for the second b under the second a. An empty path succeeds without
// moving.
int VXXMLDocument::WalkSteps(const vxchar* steps, int32_t index, int32_t fallback) {
  VXString text(steps);
  int start = 0;
  while (start < static_cast<int>(text.size())) {
    int end = text.Find(kSep, start);
    if (end < 0) end = static_cast<int>(text.size());
    Step step = ParseStep(text.Mid(start, end - start));
    int32_t next = FindChild(m_cursor.current, step.tag, step.attr, step.value, index);
    if (next < 0) {
      m_cursor.current = fallback;
      return 1;
    }
    m_cursor.current = next;
    start = end + 1;
  }
  return 0;
}

int32_t VXXMLDocument::FindChild(int32_t node, const VXString& tag, const VXString& attr, const VXString& value,
                                 int32_t index) const {
  const int n = getChildTagsNumber(node, tag.c_str());
  if (n <= index) return -1;
  if (attr.empty() || value.empty()) return goToChildTag(node, index, tag.c_str());
  // One pass over the children in order: the k-th child of the name for
  // every k, without searching from the first child again each time.
  for (int32_t child = getChildTagInd(node); child >= 0; child = getNextTagInd(child)) {
    if (!SameNoCase(getTagName(child), tag.c_str())) continue;
    int32_t item = AttributeOf(child, attr.c_str(), true);
    if (item >= 0 && SameNoCase(getItemValue(item), value.c_str())) return child;
  }
  return -1;
}

// The first attribute item of node with that name, or -1.
int32_t VXXMLDocument::AttributeOf(int32_t node, const vxchar* name, bool ignoreCase) const {
  for (int32_t i = node; i >= 0; i = getNextItemInd(i)) {
    const vxchar* item = getItemName(i);
    if (ignoreCase ? SameNoCase(item, name) : SameExact(item, name)) return i;
  }
  return -1;
}

int VXXMLDocument::ItemCount(const vxchar* tag, int32_t* count) const {
  if (count != nullptr) *count = getChildTagsNumber(m_cursor.current, tag);
  return 0;
}

const vxchar* VXXMLDocument::GetChildTagName() const { return getTagName(getChildTagInd(m_cursor.current)); }

int VXXMLDocument::Push() {
  m_cursor.stack.push_back(m_cursor.current);
  return 0;
}

int VXXMLDocument::Pop() {
  if (m_cursor.stack.empty()) return 1;
  // The pointer goes into the stack itself, so the pop has to come afterwards; SetCurrentNode
  // clears the history but leaves the stack alone.
  SetCurrentNode(&m_cursor.stack.back());
  m_cursor.stack.pop_back();
  return 0;
}

int VXXMLDocument::SaveState() {
  // The copy takes in the stack and history but not the overrides, so RestoreState undoes no
  // SetProperty. A second save replaces the first.
  m_saved = m_cursor;
  return 0;
}

int VXXMLDocument::RestoreState() {
  m_cursor = m_saved;
  return 0;
}

VXString VXXMLDocument::GetPropertyStr(const vxchar* name, const vxchar* def) const {
  VXString result(def != nullptr ? def : u"");
  if (m_cursor.current < 0 || name == nullptr) return result;
  auto node = m_overrides.find(m_cursor.current);
  if (node != m_overrides.end()) {
    auto it = node->second.find(VXString(name));
    if (it != node->second.end()) return it->second;
  }
  int32_t item = AttributeOf(m_cursor.current, name, false);
  if (item < 0) return result;
  const vxchar* value = getItemValue(item);
  // An attribute that is present without a value reads as empty; def is kept for a missing one.
  return VXString(value != nullptr ? value : u"");
}

int32_t VXXMLDocument::GetPropertyLong(const vxchar* name, int32_t def) const {
  VXString text = GetPropertyStr(name, u"");
  int value = def;
  // Text that does not start with a number converts nothing and leaves def in place; "12px" gives
  // 12.
  if (!text.empty()) vxswscanf(text.c_str(), u"%d", &value);
  return value;
}

int VXXMLDocument::SetProperty(const VXString& name, const VXString& value) {
  // Keyed by node index, so the value stays with this node when the cursor moves on; the parsed
  // tree is not changed.
  m_overrides[m_cursor.current][name] = value;
  return 0;
}

unsigned VXXMLDocument::GetProperties(CPropertyContainer* container) const {
  if (container == nullptr || m_cursor.current < 0) return 0;
  container->Clear();
  for (int32_t i = m_cursor.current; i >= 0; i = getNextItemInd(i)) {
    const vxchar* item = getItemName(i);
    if (item == nullptr) continue;
    const vxchar* value = getItemValue(i);
    container->SetProperty(item, value != nullptr ? value : u"");
  }
  // Overrides go in after the parsed attributes, so that theirs is the last value set for a name.
  auto node = m_overrides.find(m_cursor.current);
  if (node != m_overrides.end())
    for (const auto& entry : node->second) container->SetProperty(entry.first.c_str(), entry.second.c_str());
  return container->Count();
}

CPropertyContainer* VXXMLDocument::GetPropertyContainer() {
  // GetProperties returns before clearing when there is no current node, so without this line the
  // previous node's properties would remain. The one container is reused: a later call refills
  // what an earlier pointer refers to.
  m_props.Clear();
  GetProperties(&m_props);
  return &m_props;
}
