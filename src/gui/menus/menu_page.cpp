// The menu page reader and the publishing of a page's properties.
#include "gui/menus/menu_page.h"

#include "gui/base/property_container.h"
#include "gui/language/lang_manager.h"
#include "gui/xml/layout_document.h"

namespace {

// Publishes one menu page through the language manager's string table, where layouts can look it
// up. InitMenuPage finds the document, stores the page's properties under their own names and then
// its items under numbered icon ids. Every step moves the document's current node, so the work
// runs between Push and Pop. The string table and the current page name are shared, and each page
// read overwrites what the last one left.
constexpr int kSlots = 32;

// An image name without a palette gets the current one.
VXString PaletteImage(CPropertyContainer* item, const vxchar* property, const VXString& palette) {
  vxchar buf[256];
  GetLangManager()->GetString(buf, 256, item->GetPropertySTR(property, u"").c_str());
  VXString image(buf);
  // A colon means the name already carries its palette: "night:go" is kept, while "go" under
  // palette "day" becomes "day:go".
  if (image.Find(u':') >= 0) return image;
  VXString named;
  named.Format(u"%s:%s", palette.c_str(), image.c_str());
  return named;
}

// The order of texts must match kKeys, since ReadItems fills it by index: texts[1] of slot 3 is
// stored as "icon3_invoke".
void StoreSlot(int n, const VXString texts[5]) {
  static const vxchar* const kKeys[5] = {u"image", u"invoke", u"text", u"status", u"info"};
  for (int k = 0; k < 5; ++k) {
    VXString id;
    id.Format(u"icon%d_%s", n, kKeys[k]);
    GetLangManager()->AddString(id.c_str(), texts[k].c_str());
  }
}

// Slots past the count are emptied; false when the document stops early.
bool ReadItems(VXXMLDocument* doc, int count, const VXString& palette) {
  // A copy of the node, because each Navigate below moves the current one and every item is sought
  // from the same parent.
  const int32_t items = *doc->GetCurrentNode();
  for (int n = 1; n <= kSlots; ++n) {
    VXString texts[5];
    if (n <= count) {
      doc->SetCurrentNode(&items);
      if (doc->Navigate(u"item", n - 1) != 0) return false;
      CPropertyContainer* item = doc->GetPropertyContainer();
      texts[0] = PaletteImage(item, u"image", palette);
      texts[1] = item->GetPropertySTR(u"name", u"");
      texts[2] = item->GetPropertySTR(u"tip", u"");
      texts[3] = PaletteImage(item, u"status", palette);
      texts[4] = item->GetPropertySTR(u"info", u"");
    }
    // Past count the five texts are still empty, which wipes the slots of a longer page read
    // earlier.
    StoreSlot(n, texts);
  }
  doc->SetCurrentNode(&items);
  return true;
}

}  // namespace

VXString& GetCurrectMenuPageRef() {
  static VXString name;
  return name;
}

VXString GetCurrectMenuPage() { return GetCurrectMenuPageRef(); }

int InitPropsFromMenuPage(CPropertyContainer* props) {
  CLangManager* lm = GetLangManager();
  // Emptied first, so that a page without a "title", for example, does not show the title of the
  // page before it.
  for (const vxchar* id : {u"nextmenu", u"prevmenu", u"title", u"layout", u"autohide", u"rect"}) lm->AddString(id, u"");
  if (props == nullptr) return 0;
  for (const auto& property : props->Properties()) lm->AddString(property.first.c_str(), property.second.c_str());
  return 1;
}

int InitMenuPage(const vxchar* name) {
  if (name == nullptr) return 0;
  CLangManager* lm = GetLangManager();
  const VXString palette = lm->GetString(u"@curpalette");
  VXXMLDocument* doc = lm->GetContainer(u"menu", name);
  if (doc == nullptr) return 0;
  doc->Push();
  VXString path;
  path.Format(u"\\\\menu:name=%s\\props", name);
  InitPropsFromMenuPage(doc->Navigate(path.c_str(), 0) == 0 ? doc->GetPropertyContainer() : nullptr);
  path.Format(u"\\\\menu:name=%s\\items", name);
  int32_t count = 0;
  const bool listed = doc->Navigate(path.c_str(), 0) == 0 && doc->ItemCount(u"item", &count) == 0;
  const bool whole = listed && (count == 0 || ReadItems(doc, count, palette));
  doc->Pop();
  // The name changes only after a whole read, although 1 is returned as soon as the document was
  // found.
  if (whole) GetCurrectMenuPageRef() = name;
  return 1;
}
