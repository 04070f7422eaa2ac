// Walks over the menu system's documents: the document's position kept
// for a scope, and every child of one tag under a path. GUI layer.
#pragma once

#include "gui/xml/layout_document.h"

// The document's position comes back on every way out, a memory failure
// included.
class MenuDocPosition {
 public:
  explicit MenuDocPosition(VXXMLDocument* doc) : m_doc(doc) { m_doc->Push(); }
  ~MenuDocPosition() { m_doc->Pop(); }
  MenuDocPosition(const MenuDocPosition&) = delete;
  MenuDocPosition& operator=(const MenuDocPosition&) = delete;

 private:
  VXXMLDocument* m_doc;
};

// Runs each(doc) on every child of that tag under path, the document
// standing on the child; false when the path is not there.
template <class Each>
bool ForEachMenuChild(VXXMLDocument* doc, const VXString& path, const vxchar* tag, Each each) {
  MenuDocPosition keep(doc);
  int32_t count = 0;
  if (doc->Navigate(path.c_str(), 0) != 0 || doc->ItemCount(tag, &count) != 0) return false;
  const int32_t parent = *doc->GetCurrentNode();
  for (int32_t i = 0; i < count; ++i) {
    doc->SetCurrentNode(&parent);
    if (doc->Navigate(tag, i) != 0) break;
    each(doc);
  }
  return true;
}
