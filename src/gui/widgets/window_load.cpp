// VXWindow: reading a window and its children from a layout element.
#include "gui/context/ui_context.h"
#include "gui/widgets/window.h"
#include "gui/xml/layout_document.h"

void VXWindow::ReadStyle(VXXMLDocument* doc) {
  CPropertyContainer* props = doc->GetPropertyContainer();
  m_name = props->GetPropertySTR(u"name", u"");
  if (VXString* cls = props->GetPropertyPSTR(u"class")) m_style.className = *cls;
  m_style.width = StringToSize(props->GetPropertySTR(u"width", u"100%"));
  m_style.height = StringToSize(props->GetPropertySTR(u"height", u"100%"));
}

// The referenced layout is read into this window first; the referencing
// element's own attributes and children follow. The cursor is kept here,
// not in the document's one saved slot, so references may nest.
int VXWindow::LoadReference(VXXMLDocument* doc, const VXString& ref) {
  VXXMLDocument::CursorState saved = doc->GetCursorState();
  const int loaded = m_context ? m_context->LoadFromLayout(di::IntrusivePtr<VXWindow>(this), ref) : 0;
  doc->SetCursorState(saved);
  return loaded;
}

int VXWindow::LoadFromXml(VXXMLDocument* doc) {
  if (doc == nullptr) return 0;
  m_layoutValid = m_contentUpdated = false;
  VXString ref = doc->GetPropertyContainer()->GetPropertySTR(u"ref", u"");
  if (!ref.empty() && !LoadReference(doc, ref)) return 0;
  ReadStyle(doc);
  return LoadChildren(doc);
}

// Only the children named like the first child become windows.
int VXWindow::LoadChildren(VXXMLDocument* doc) {
  const vxchar* first = doc->GetChildTagName();
  if (first == nullptr) return 1;
  VXString element(first);
  auto factory = s_LoadMap().find(element);
  if (factory == s_LoadMap().end()) return 1;
  int32_t count = 0;
  doc->ItemCount(element.c_str(), &count);
  for (int32_t i = 0; i < count; ++i) {
    if (doc->Navigate(element.c_str(), i) != 0) continue;
    di::IntrusivePtr<VXWindow> child(factory->second(m_context, this));
    child->LoadFromXml(doc);
    AddChild(child.get());
    m_layoutValid = false;
  }
  if (count > 0) doc->ToParent();
  return 1;
}
