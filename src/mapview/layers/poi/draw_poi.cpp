// The POI layer's frame: the cache or the enumeration, then the walk that
// declutters the items on the layer's own mask and draws them, the
// selected POI last.
#include "mapview/layers/poi/draw_poi.h"

#include <new>

#include "device/record/dev_record.h"
#include "foundation/geometry/mask_map.h"
#include "foundation/memory/memory_boundary.h"
#include "mapdata/catalog/map_catalog.h"
#include "projection/map_projection.h"
#include "resources/resource_catalog.h"

namespace {

// Draws one frame of the POI layer, from the cache when the camera has hardly moved and otherwise
// by a new enumeration. On a cache miss the items are collected, sorted and walked: each is tested
// against an occupancy mask, and an accepted one marks its rectangles there, so the sort order
// decides who wins a contested spot. Pictures and texts go into the cache during the walk and are
// drawn from it afterwards, while markers go straight to the device. The selected POI skips the
// mask and comes after the other items. Draw items and labels live for one frame, the cache and
// the selection for longer.
constexpr unsigned kMaskShift = 2;               // 4-pixel cells
constexpr uint32_t kNoDeclutterScale = 10000;  // flat views up to 1:10000 mask nothing
constexpr double kCameraReach = 2000.0;        // metres of camera zones reaching into the view
constexpr uint32_t kFirstColour = 0xE0E0E0, kSecondColour = 0xA0A0A0;
constexpr uint32_t kSelectedColour = 0xFF00FF;
constexpr int kSelectedBorder = 4;

bool Night(const VX_VIEW_SETTINGS* s) { return s->paletteType == VX_PALETTE_NIGHT; }

cFrame ViewRect(const VX_VIEW_SETTINGS* s) { return cFrame(s->windowLeft, s->windowTop, s->windowRight, s->windowBottom); }

cFrame FrameOf(const tagRECT& r) { return cFrame(r.left, r.top, r.right, r.bottom); }

// A rectangle without width or without height counts as empty, and so does an inverted one.
bool Empty(const tagRECT& r) { return r.right <= r.left || r.bottom <= r.top; }

bool WhollyInside(const tagRECT& r, const cFrame& view) {
  // Touching the edge counts as inside: in a view from 0 to 800, a right side of 800 passes and
  // 801 does not.
  return r.left >= view.x1 && r.top >= view.y1 && r.right <= view.x2 && r.bottom <= view.y2;
}

}  // namespace

// One filled draw element of the object being walked.
struct VxPoiFilledElem {
  // Tells which one of picture, text and marker is filled. labelAt has a meaning for a text only.
  int32_t kind = 0;
  VX_PICTURE_DRAW_PARAMS picture;
  VX_TEXT_DRAW_PARAMS text;
  VX_MARKER_DRAW_PARAMS marker;
  uint32_t labelAt = 0;
};

// What one walk over the sorted items shares.
struct VxDrawPoi::WalkState {
  WalkState(VxDevRecord* d, VX_VIEW_SETTINGS* s, VxProjection* p)
      : device(d), settings(s), projection(p), view(ViewRect(s)), night(Night(s)) {}
  VxDevRecord* device;
  VX_VIEW_SETTINGS* settings;
  VxProjection* projection;
  cMaskMap mask{kMaskShift};
  cFrame view;
  bool night;
  vx_vector<VxPoiFilledElem> elems;
  // Every element's rectangle: the list grows with the element count, so an
  // element with many draw elements is marked whole.
  vx_vector<cFrame> rects;
};

VxDrawPoi::VxDrawPoi(VxResources* resources, VxPoiFrameEnum* poiEnum)
    : m_resources(resources),
      m_enum(poiEnum),
      m_items(sizeof(VX_POI_DRAW_ITEM), 512),
      m_labels(sizeof(vxchar), 1024),
      m_newPoiText(sizeof(vxchar), 256) {}

VxDrawPoi::~VxDrawPoi() = default;

VxMapCatalog* VxDrawPoi::Catalog() const { return m_enum ? m_enum->GetMapCatalog() : nullptr; }

// Gives null past the end. The pointer leads into m_items, so it must not be kept across a change
// or a sort of that array.
const VX_POI_DRAW_ITEM* VxDrawPoi::Item(unsigned i) const {
  return i < m_items.getCount() ? reinterpret_cast<const VX_POI_DRAW_ITEM*>(m_items.getByIndex(i, nullptr)) : nullptr;
}

void VxDrawPoi::Reset() {
  m_items.reset();
  m_labels.reset();
}

void VxDrawPoi::Draw(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection, cMaskMap*) {
  if (!device || !settings || !projection) return;
  device->SetCoeffFont(settings->fontCoeff);
  // Reduced detail never reuses a cached frame, so the cache is emptied before DrawPOIs asks it.
  if (settings->detailLevel != VX_DRAW_FULL) m_cache.Reset();
  m_cache.ChangePallete(settings->paletteType);
  DrawPOIs(device, settings, projection);
  if (settings->detailLevel == VX_DRAW_FULL) m_zones.DrawSpeedCamsInfo(device, settings, projection);
  DrawNewPOI(device, settings, projection);
  Reset();
}

void VxDrawPoi::DrawPOIs(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection) {
  VxDictionary* general = nullptr;
  // A different dictionary stamp or change count makes the cached frame stale, so this comparison
  // has to come before DrawCahe.
  if (m_resources && m_resources->GetDictionary(u"GeneralPOI", &general) && general &&
      (uint32_t(general->GetStamp()) != m_stamp || general->GetChangeCount() != m_changes)) {
    m_stamp = uint32_t(general->GetStamp());
    m_changes = general->GetChangeCount();
    m_cache.Reset();
  }
  cFrame view = ViewRect(settings);
  bool resetStoredInfo = true;
  if (m_cache.DrawCahe(device, projection, &resetStoredInfo, &view)) return;
  VxMapCatalog* catalog = Catalog();
  // Old clutter marks go before the walk, in which DrawItem marks the items it rejects anew. The
  // flag starts as true, so they stay only if the cache cleared it.
  if (resetStoredInfo && catalog) catalog->MaskAllStoredInfo(0x7FFF, 0x8000, 0xFFFF, 0);
  if (!m_enum) return;
  cFrame cams;
  if (settings->showSignZones) {
    // Widens the view on all four sides by 2000 metres in pixels. If that comes to 300 pixels, a
    // view of 0, 0, 800, 480 becomes -300, -300, 1100, 780.
    const vxlong widen = vxlong(projection->MetersToScreen(kCameraReach));
    cams = cFrame(view.x1 - widen, view.y1 - widen, view.x2 + widen, view.y2 + widen);
  }
  if (m_enum->InitByScreenFrame(&settings->planeFrame, unsigned(settings->poiHorizon.limit), nullptr,
                                settings->showSignZones ? &cams : nullptr) <= 0)
    return;
  PrepareDraw(settings, projection);
  if (m_items.getCount() == 0) return;
  DrawItems(device, settings, projection);
}

bool VxDrawPoi::DrawItems(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection) {
  m_clutteredIds.clear();
  m_drawnIds.clear();
  // Must precede the walk: an earlier item takes its place in the mask and later ones yield to it.
  // A tilted view orders by CmpPoiDrawZ, a flat one by CmpPoiDrawPrior.
  m_items.QSort(settings->tilted ? CmpPoiDrawZ : CmpPoiDrawPrior, 0, m_items.getCount());
  WalkState walk(device, settings, projection);
  cFrame maskFrame = walk.view;
  // Left and top become the largest 32-bit value and right and bottom the smallest, so no point
  // lies within the frame.
  if (!settings->tilted && settings->currentScale <= kNoDeclutterScale)
    maskFrame = cFrame(0x7FFFFFFF, 0x7FFFFFFF, vxlong(int32_t(0x80000000)), vxlong(int32_t(0x80000000)));
  walk.mask.setMapFrame(&maskFrame);
  // Needed before the first marker, whose night halo comes from m_colour2.
  InitColours();
  const VX_POI_DRAW_ITEM* selected = nullptr;
  for (unsigned i = 0; i < m_items.getCount(); ++i) {
    const VX_POI_DRAW_ITEM& item = *Item(i);
    // The selected item is held back for the end. It neither tests nor marks the mask, and its id
    // enters neither m_clutteredIds nor m_drawnIds.
    if (item.objectId == m_selected) {
      selected = &item;
      continue;
    }
    if (!DrawItem(walk, item)) return false;
  }
  // Draws the pictures and texts the walk has put in the cache. The selected POI follows, so that
  // they do not cover it.
  m_cache.Draw(device, projection);
  DrawSeletedPOI(device, settings, selected);
  return true;
}

void VxDrawPoi::InitColours() {
  // Both fields are 64 bits wide, so -1 for "not set" differs from every 32-bit colour, 0xFFFFFFFF
  // included. Later calls change nothing.
  if (m_colour1 == -1 && m_colour2 == -1) m_colour1 = kFirstColour, m_colour2 = kSecondColour;
}

void VxDrawPoi::Colour(VX_TEXT_DRAW_PARAMS* t, bool night) const {
  t->textColour = night ? t->colorForNight : t->colorFor;
  t->haloColour = night ? t->colorBkgNight : t->colorBkg;
}

void VxDrawPoi::Colour(VX_MARKER_DRAW_PARAMS* m, bool night) const {
  m->textColour = night ? m->colorForNight : m->colorFor;
  // By night the halo is the layer's second colour and not the record's own, which is why
  // InitColours has to run first.
  m->haloColour = night ? uint32_t(m_colour2) : m->colorBkg;
}

// The element's own string wins. Without one, the object's attributes are searched for the code
// the element names, with value type 4, and the last match counts. The result is never null: an
// empty string stands for no label.
const vxchar* VxDrawPoi::FillTextPtr(const VX_TEXT_DRAW_PARAMS* text, uint64_t objectId) {
  const vxchar* label = text->str;
  if (!label && m_enum) {
    CPoiFrameObject object(m_enum);
    uint16_t code = 0, count = 0;
    VX_ATTRIBUTE* attrs = nullptr;
    if (object.InitByObjInd(objectId) && object.GetAttributes(&code, &count, &attrs) && attrs)
      for (unsigned i = 0; i < count; ++i)
        if (attrs[i].code == text->attr && attrs[i].value.type == 4) label = attrs[i].value.v.s;
  }
  return label ? label : u"";
}

// Steps a to e of the walk for one item; false stops the frame.
bool VxDrawPoi::DrawItem(WalkState& w, const VX_POI_DRAW_ITEM& item) {
  auto* pres = const_cast<VxPresentation*>(static_cast<const VxPresentation*>(item.presentation));
  tagPOINT at = item.screen;
  // The anchor point is tested first, so an item whose point is already covered skips the work of
  // filling its elements.
  bool cluttered = w.mask.isMasked(&at) != 0;
  if (!cluttered) {
    if (!pres || !pres->SetScaleLevel(w.settings->currentScale)) return false;
    // The pool, the picture size and both lists belong to one item, so each labelAt counts from
    // the start of this item's labels.
    m_labels.reset();
    m_pictureWidth = m_pictureHeight = 0;
    w.elems.clear();
    w.rects.clear();
    const int obj = int(item.presentationIndex);
    void* record = nullptr;
    int elem = item.elementIndex;
    pres->FormParams(pres->GetXml().getChildTagInd(obj), elem, &record);
    for (bool more = elem >= 0; more; more = pres->GetNextDrawElem(obj, elem, &record, &elem)) {
      if (!record) continue;
      VxPoiFilledElem f;
      // A record begins with its 32-bit kind, which has to be read before the record can be cast
      // to the matching type.
      f.kind = *static_cast<const int32_t*>(record);
      tagRECT r{0, 0, 0, 0};
      if (f.kind == VX_DRAW_PICTURE) {
        f.picture = *static_cast<const VX_PICTURE_DRAW_PARAMS*>(record);
        f.picture.x = item.geo.x, f.picture.y = item.geo.y;
        w.device->FillPoiPictureParam(&item.screen, &f.picture);
        m_pictureWidth = f.picture.width, m_pictureHeight = f.picture.height;
        pres->StoreChachedElem(elem, sizeof(VX_PICTURE_DRAW_PARAMS), &f.picture);
        r = f.picture.bounds;
      } else if (f.kind == VX_DRAW_TEXT) {
        f.text = *static_cast<const VX_TEXT_DRAW_PARAMS*>(record);
        const vxchar* label = FillTextPtr(&f.text, item.objectId);
        // A label that cannot be stored drops this element only; the item's others go on.
        if (!m_labels.addAsWString(0, &f.labelAt, label, 0)) continue;
        Colour(&f.text, w.night);
        // The size of the latest picture of this item, so that the text can be placed beside it. A
        // text that comes before any picture gets 0 by 0.
        const tagSIZE beside{m_pictureWidth, m_pictureHeight};
        w.device->FillTextParam(&item.screen, nullptr, &f.text, label, const_cast<tagSIZE*>(&beside));
        r = f.text.bounds;
      } else if (f.kind == VX_DRAW_MARKER) {
        f.marker = *static_cast<const VX_MARKER_DRAW_PARAMS*>(record);
        Colour(&f.marker, w.night);
        w.device->FillSymbolParam(&item.screen, &f.marker);
        r = f.marker.bounds;
      } else {
        continue;
      }
      cFrame box = FrameOf(r);
      // One covered element rejects the whole item. The mask is only read here, so an item's own
      // icon and label cannot clash with each other.
      if (!cluttered) cluttered = w.mask.isMasked(&box) != 0;
      try {
        w.rects.push_back(box);
        w.elems.push_back(f);
      } catch (...) {
        // Only a lack of memory is absorbed here; any other exception goes on to the caller.
        VxRethrowUnlessNoMemory();
        cluttered = true;  // an object that cannot be marked whole is not drawn
      }
    }
  }
  if (cluttered) {
    // A rejected item has marked nothing in the mask and so blocks no later one. Returning true
    // lets the walk continue with the next item.
    CPoiFrameObject object(m_enum);
    if (m_enum && object.InitByObjInd(item.objectId)) object.SetCluttered(1);
    m_clutteredIds.push_back(item.objectId);
    return true;
  }
  // Marking waits until every element has passed, so the mask holds the rectangles of accepted
  // items only.
  for (cFrame& box : w.rects) w.mask.setMask(&box);
  for (VxPoiFilledElem& f : w.elems) {
    if (f.kind == VX_DRAW_PICTURE) {
      // A picture cut by the view's edge is left out, though its rectangle is already marked.
      // Texts have no such test.
      if (!WhollyInside(f.picture.bounds, w.view)) continue;
      // The cache projects its content again for a moved camera, so x and y must be the geo point
      // and not a screen position.
      f.picture.x = item.geo.x, f.picture.y = item.geo.y;
      m_cache.AddDrawPicture(w.projection, &f.picture);
    } else if (f.kind == VX_DRAW_TEXT) {
      f.text.x = item.geo.x, f.text.y = item.geo.y;
      // The label is found by its offset, since the pool may have moved in memory while later
      // labels were added.
      m_cache.AddDrawText(w.projection, &f.text, reinterpret_cast<const vxchar*>(m_labels.getAll(nullptr)) + f.labelAt);
    } else {
      w.device->DrawSymbol(&f.marker);
    }
  }
  m_drawnIds.push_back(item.objectId);
  return true;
}

void VxDrawPoi::DrawSeletedPOI(VxDevRecord* device, VX_VIEW_SETTINGS* settings, const VX_POI_DRAW_ITEM* item) {
  if (!item || !item->presentation) return;
  auto* pres = const_cast<VxPresentation*>(static_cast<const VxPresentation*>(item->presentation));
  const int obj = int(item->presentationIndex);
  // The element is chosen anew for the current scale; the item's stored elementIndex is not used
  // here.
  int elem = pres->GetPresIndByObjInd(obj, settings->currentScale, 0, nullptr, nullptr, nullptr);
  if (elem < 0) return;
  const bool night = Night(settings);
  m_pictureWidth = m_pictureHeight = 0;
  tagRECT iconFrame{0, 0, 0, 0}, textFrame{0, 0, 0, 0};
  void* record = nullptr;
  pres->FormParams(pres->GetXml().getChildTagInd(obj), elem, &record);
  bool first = true;
  for (bool more = true; more; more = pres->GetNextDrawElem(obj, elem, &record, &elem), first = false) {
    const int32_t kind = record ? *static_cast<const int32_t*>(record) : 0;
    if (kind == VX_DRAW_PICTURE) {
      VX_PICTURE_DRAW_PARAMS p = *static_cast<const VX_PICTURE_DRAW_PARAMS*>(record);
      device->FillPoiPictureParam(&item->screen, &p);
      m_pictureWidth = p.width, m_pictureHeight = p.height;
      device->DrawPoiPicture(&p);
      iconFrame = p.bounds;
    } else if (kind == VX_DRAW_TEXT) {
      VX_TEXT_DRAW_PARAMS t = *static_cast<const VX_TEXT_DRAW_PARAMS*>(record);
      const vxchar* label = FillTextPtr(&t, item->objectId);
      Colour(&t, night);
      tagSIZE beside{m_pictureWidth, m_pictureHeight};
      device->FillTextParam(&item->screen, nullptr, &t, label, &beside);
      device->DrawText(&t, label);
      textFrame = t.bounds;
    } else if (kind == VX_DRAW_MARKER) {
      VX_MARKER_DRAW_PARAMS m = *static_cast<const VX_MARKER_DRAW_PARAMS*>(record);
      Colour(&m, night);
      device->FillSymbolParam(&item->screen, &m);
      device->DrawSymbol(&m);
      iconFrame = m.bounds;
    } else if (first) {
      break;
    }
  }
  // The icon's frame is preferred, from the last picture or marker drawn. The text's frame serves
  // when there is no icon, and if both are empty no border is drawn.
  const tagRECT& frame = !Empty(iconFrame) ? iconFrame : textFrame;
  if (!Empty(frame)) device->DrawHollowRect(FrameOf(frame), kSelectedBorder, kSelectedColour);
}

// Call once per round, before SetSelectedId. With 7 selected, a reset and then 7 again reads as
// unchanged, while 9, or no new id, reads as changed. A second reset in between would lose the 7.
void VxDrawPoi::ResetSelectedCookie() {
  m_previousSelected = m_selected;
  m_selected = VX_NO_SELECTED_POI;
}

bool VxDrawPoi::IsSelectionChanged() const { return m_selected != m_previousSelected; }
