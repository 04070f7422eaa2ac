// The advertising-POI information dialog: the advertiser's pictures
// registered with the interface images, its contacts and notes by
// attribute code, and the tapped point.
#include "search_dialogs/poi/adv_poi_info_dialog.h"

#include <cstring>
#include <new>

#include "controller/android_command.h"
#include "controller/search_data/search_utils.h"
#include "graphics/bitmaps/bitmap_memory.h"
#include "gui/images/image_container.h"
#include "mapview/layers/dynamic/adv_poi_layer.h"
#include "mapview/navi/navi_view.h"
#include "platform/screen_info.h"

namespace {

// Attribute codes of the advertising records.
enum : uint16_t {
  // Builds the rows of the dialog for a tapped advertising POI. InitBySettings takes the record
  // from the map view's advertising layer by m_nPoiNdx, adds its pictures, contacts and notes,
  // then the tapped coordinates, and finishes the list. Pictures go through VxRegisterAdvPicture,
  // which hands a copy to the image container and returns the key the rows draw by. Texts are
  // found by attribute code, and a missing one just leaves its row out.
  kAddress1 = 61065, kAddress2 = 61063, kAddress3 = 60030, kAddress4 = 60040, kPhones = 17502, kFax = 17503,
  kWeb = 17504, kLine1 = 17505, kLine2 = 17519, kInform = 102
};

bool SameBytes(const void* a, const void* b, size_t size) {
  // Two null pointers count as equal, so bitmaps that both lack a mask or palette can match; null
  // against data never does.
  return a == b || (a && b && std::memcmp(a, b, size) == 0);
}

// Whether the bitmaps show the same picture: format, palette, pixels, mask.
bool SamePicture(const BMP* a, const BMP* b) {
  // These comparisons must come first: the byte counts below are taken from one bitmap and used to
  // read both.
  if (a->width != b->width || a->height != b->height || a->bitCount != b->bitCount ||
      a->bytesPerLine != b->bytesPerLine || a->paletteCount != b->paletteCount || a->transparency != b->transparency)
    return false;
  // Negative sizes count as zero. Pixels take whole rows and the mask one byte a pixel: 10 wide, 5
  // high with 32-byte rows gives 160 and 50 bytes.
  const size_t rows = size_t(a->bytesPerLine > 0 ? a->bytesPerLine : 0) * size_t(a->height > 0 ? a->height : 0);
  const size_t mask = size_t(a->width > 0 ? a->width : 0) * size_t(a->height > 0 ? a->height : 0);
  return SameBytes(a->palette, b->palette, sizeof(uint32_t) * a->paletteCount) &&
         SameBytes(a->pixels, b->pixels, rows) && SameBytes(a->alphaMask, b->alphaMask, mask);
}

// Null when the controller, the view or the layer is not there; the dialog then shows no advert
// rows.
VxDrawAdvDinPoi* AdvertLayer() {
  CAndroidCommand* controller = VxMainController();
  VxNaviView* view = controller ? controller->NaviView() : nullptr;
  return view ? view->GetAdvDinPoiLayer() : nullptr;
}

}  // namespace

// Every tap registers it again: the name's picture is replaced only when the
// server sent another, so the container keeps one picture a name, the
// current one.
VXString VxRegisterAdvPicture(const vxchar* name, BMP* bitmap) {
  const VXString key = u":" + VXString(name);
  CImageContainer* images = GetImageContainer();
  // Looked up in lower case, though the picture is added and the key returned with the letters as
  // given.
  const VXBmp* held = images ? images->_internal_get_image(key.LowerCase().c_str()) : nullptr;
  if (!images || (held && held->m_bmp && SamePicture(held->m_bmp, bitmap))) return key;
  // The container gets its own copy, so the caller's bitmap stays with its owner. The key is
  // returned even when copying fails, and the row is still added.
  BMP* copy = nullptr;
  if (CopyBmp(&copy, bitmap) != 1) return key;
  try {
    images->AddImageInfo(key.c_str(), copy);
  } catch (const std::bad_alloc&) {
    // The row then shows no picture; the container released the copy.
  }
  return key;
}

VXAdvPoiInfoDlg::VXAdvPoiInfoDlg(const VXString& layout, void* parent) : VXPoiInfoDlg(layout, parent) {}

VXAdvPoiInfoDlg::~VXAdvPoiInfoDlg() = default;

int VXAdvPoiInfoDlg::OnInitDialog() {
  // The rows must exist before COptionsDlg opens the list; the call goes straight to that class,
  // not through VXPoiInfoDlg.
  if (!InitBySettings()) return 0;
  return COptionsDlg::OnInitDialog();
}

int VXAdvPoiInfoDlg::InitBySettings() {
  // Cleared first so that a second call rebuilds the list instead of doubling it.
  m_rows.clear();
  AddAdvertRows();
  // Tested apart from the advert: a dialog without a record still shows the coordinates.
  if (m_point.lat != kNoPoint && m_point.lon != kNoPoint) {
    AddRow(VXString(u"coords"), u"", u"ListHeader");
    AddRow(VXSearchUtils::GetLatStr(m_point.lat) + u" : " + VXSearchUtils::GetLonStr(m_point.lon), u"",
           u"ListInfo");
  }
  FinishRows();
  return 1;
}

void VXAdvPoiInfoDlg::AddAdvertRows() {
  VxDrawAdvDinPoi* layer = AdvertLayer();
  const cAdvPoiInfo* info = layer ? layer->GetAdvPoiInfo(m_nPoiNdx) : nullptr;
  if (!info) return;
  const vxchar* name = nullptr;
  BMP* bitmap = nullptr;
  if (info->GetBmpByIdx(GetDPOIImageNdx(), &name, &bitmap))
    m_rows.AddAction(info->label.c_str(), VxRegisterAdvPicture(name, bitmap).c_str(), true, u"Action", u"");
  if (info->GetBmpInfo(&name, &bitmap))
    m_rows.AddAction(u"", VxRegisterAdvPicture(name, bitmap).c_str(), true, u"ListAdvHeader", u"");
  unsigned count = 0;
  const VX_ATTRIBUTE* attrs = info->attrs.GetAttrs(count);
  AddContact(attrs, count);
  AddInfo(attrs, count);
}

const vxchar* VXAdvPoiInfoDlg::GetAttrByCode(uint16_t code, const VX_ATTRIBUTE* attrs, uint32_t count) {
  // A null array skips the loop. An attribute with the right code but another type is passed over
  // and the search goes on.
  for (uint32_t i = 0; attrs && i < count; ++i)
    if (attrs[i].code == code && attrs[i].value.type == VX_ATTR_TEXT) return attrs[i].value.v.s;
  return nullptr;
}

uint32_t VXAdvPoiInfoDlg::GetDPOIImageNdx() {
  const tagRECT r = GetIScreenInfo()->GetFullScreenRect();
  // Widened to 64 bits before multiplying. 240x320 is 76800 and gives 0, 320x480 is 153600 and
  // gives 1, 480x800 is 384000 and gives 2, 720x1280 is 921600 and gives 3.
  const int64_t area = int64_t(r.right - r.left) * int64_t(r.bottom - r.top);
  if (area < 108101) return 0;
  if (area < 296101) return 1;
  return area <= 466100 ? 2 : 3;
}

void VXAdvPoiInfoDlg::AddContact(const VX_ATTRIBUTE* attrs, uint32_t count) {
  if (!attrs || count == 0) return;
  auto text = [&](uint16_t code) { return GetAttrByCode(code, attrs, count); };
  // Added before any text is looked up, so a record with attributes but no contact texts still
  // gets this heading.
  AddRow(VXString(u"contacts"), u"contacts", u"ListHeader");
  // The address grows from up to four parts in a fixed order; any of the first three may be
  // missing.
  VXString address(text(kAddress1) ? text(kAddress1) : u"");
  for (uint16_t code : {kAddress2, kAddress3})
    if (text(code)) AddSubAddrStr(address, VXString(text(code)));
  // The fourth part is used only together with the third, never on its own.
  if (text(kAddress3) && text(kAddress4)) AddSubAddrStr(address, VXString(text(kAddress4)));
  if (!address.empty()) AddRow(address, u"", u"ListInfo");
  VXString phones(text(kPhones) ? text(kPhones) : u"");
  // The fax shares the phones row, so a record with a fax and no phone still gets that row.
  if (text(kFax)) AddSubAddrStr(phones, u"fax: " + VXString(text(kFax)));
  if (!phones.empty()) AddRow(phones, u"PHONES_img", u"ListInfo");
  if (text(kWeb)) AddRow(VXString(text(kWeb)), u"WEBPGE_img", u"ListInfo");
  for (uint16_t code : {kLine1, kLine2})
    if (text(code)) AddRow(VXString(text(code)), u"", u"ListInfo");
}

void VXAdvPoiInfoDlg::AddInfo(const VX_ATTRIBUTE* attrs, uint32_t count) {
  // Needs no check of attrs, as GetAttrByCode returns null for a null array; the heading is added
  // only once the text is found.
  const vxchar* inform = GetAttrByCode(kInform, attrs, count);
  if (!inform) return;
  AddRow(VXString(u"inform"), u"inform", u"ListHeader");
  AddRow(VXString(inform), u"", u"ListInfoBig");
}
