// Menu-item images: a request's name ("@" id, item and pressed state, menu
// folder, "|" mask) turned into an image key, the bitmap loaded on first use
// and the named mask laid over it on every request.
#include "foundation/text/wide_runtime.h"
#include "gui/images/image_container.h"
#include "gui/language/lang_manager.h"

namespace {

// Turns a request into the lower-case key under which its bitmap is looked up. Name "Icon", item
// "5", menu "Main" and selected true give "Icon_down_5", then "Main:Icon_down_5", and finally
// "main:icon_down_5". A null name counts as empty text.
VXString BuildKey(const vxchar* name, const vxchar* item, const vxchar* menu, bool selected) {
  VXString text(name ? name : u"");
  if (!text.empty() && text[0] == u'@') {
    vxchar buf[256];
    GetLangManager()->GetString(buf, 256, text.c_str(), GetLangManager()->GetDefaultCP(), nullptr);
    text = buf;
  }
  VXString key = text;
  if (item != nullptr) key.Format(u"%s_%s_%s", text.c_str(), selected ? u"down" : u"up", item);
  // The test is on the name alone, so a colon inside the item does not count as a folder. A name
  // with its own folder ignores the menu, and "general:" is cut off, which leaves a key with no
  // folder even when a menu is given.
  if (text.Find(u':') >= 0) {
    if (key.size() >= 8 && vxwcsnicmp(key.c_str(), u"general:", 8) == 0) key = key.Mid(8);
  } else if (menu != nullptr && menu[0] != 0) {
    key = VXString(menu) + u":" + key;
  }
  return key.LowerCase();
}

bool HasSize(const VXBmp* bmp) { return bmp->m_bmp && GetBmpWidth(bmp->m_bmp) != 0 && GetBmpHeight(bmp->m_bmp) != 0; }

}  // namespace

VXString GetMapName(const vxchar* name, const vxchar* item, const vxchar* menu, bool selected) {
  return BuildKey(name, item, menu, selected);
}

// With a mask requested, "main:a|b" gives the key "main:a" and the mask "b". Without a bar
// *maskOut stays untouched, and with a null maskOut the bar remains in the key.
VXString CImageContainer::_internal_get_name(const vxchar* name, const vxchar* item, const vxchar* menu, bool selected,
                                             VXString* maskOut) {
  VXString key = BuildKey(name, item, menu, selected);
  const int bar = maskOut ? key.Find(u'|') : -1;
  if (bar >= 0) {
    *maskOut = key.Mid(bar + 1);
    key = key.Left(bar);
  }
  return key;
}

VXBmp* CImageContainer::GetMenuItemImage(const c_get_menu_item_image_params& p) {
  try {
    return LookUpMenuItemImage(p);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

VXBmp* CImageContainer::LookUpMenuItemImage(const c_get_menu_item_image_params& p) {
  VXString mask(p.maskName ? p.maskName : u"");
  // A "|" part of the name supplies the mask only when the request names none.
  const VXString key = _internal_get_name(p.name, p.item, p.menu, p.selected, mask.empty() ? &mask : nullptr);
  VXBmp* img = _internal_get_image(key.c_str());
  if (img == nullptr) {
    img = LoadBmp(key.c_str(), p.maskMode);
    // A failed load stores nothing, so the next request for the key tries to load again.
    if (img == nullptr) return nullptr;
    Store(key, img);
  }
  if (mask.empty() || !HasSize(img)) return img;
  const int colon = key.Find(u':');
  // The mask is sought in the image's own folder. The colon copied here also keeps BuildKey from
  // putting the menu in front.
  const VXString maskName = (colon >= 0 ? key.Left(colon + 1) : VXString()) + mask;
  const VXString maskKey = _internal_get_name(maskName.c_str(), p.item, p.menu, p.selected, nullptr);
  // For "main:round_mask" the loader gets "main:round", while the bitmap is stored under
  // "main:round_mask". Without "_mask" in the name both keys are the same.
  const int cut = maskName.ReverseFind(u"_mask");
  const VXString baseName = cut >= 0 ? maskName.Left(cut) : maskName;
  const VXString baseKey = _internal_get_name(baseName.c_str(), p.item, p.menu, p.selected, nullptr);
  VXBmp* maskBmp = _internal_get_image(maskKey.c_str());
  if (maskBmp == nullptr) maskBmp = LoadMaskBmp(baseKey.c_str());
  // A mask that cannot be loaded does not fail the request: the caller gets the image unmasked.
  if (maskBmp == nullptr) return img;
  Store(maskKey, maskBmp);
  if (!HasSize(maskBmp)) return img;
  VXBmp* own = Owned(key, img);
  if (own == nullptr) return img;
  AddMaskFromBmp(own->m_bmp, maskBmp->m_bmp, p.maskMode);
  return own;
}

VXBmp* CImageContainer::GetMenuItemImage(const vxchar* name, const vxchar* item, const vxchar* menu, bool selected) {
  c_get_menu_item_image_params p;
  p.name = name, p.item = item, p.menu = menu, p.selected = selected;
  return GetMenuItemImage(p);
}

VXBmp* CImageContainer::GetMenuItemImage2(const vxchar* name, const vxchar* maskName, unsigned int maskMode) {
  c_get_menu_item_image_params p;
  p.name = name, p.maskName = maskName, p.maskMode = maskMode;
  return GetMenuItemImage(p);
}

// Up and down pictures are separate entries, so each pressed state has to be removed by its own
// call. A key that is not in the map is ignored.
void CImageContainer::RemoveMenuItemImage(const vxchar* name, const vxchar* item, const vxchar* menu, bool selected) {
  auto it = m_bitmaps.find(GetMapName(name, item, menu, selected));
  if (it == m_bitmaps.end()) return;
  if (it->second != nullptr) it->second->Delete();
  m_bitmaps.erase(it);
}
