// The junction view: the picture handed over each frame, and the cell image
// rebuilt only in the frames in which it changed.
#include "panels/map/junction_view.h"

#include "graphics/bitmaps/bitmap_draw.h"
#include "graphics/bitmaps/bitmap.h"
#include "device/record/dev_record.h"
#include "gui/context/ui_context.h"
#include "gui/images/image_container.h"
#include "panels/map/ext_rect_store.h"

namespace {

const vxchar* const kImage = u"JunctionImage";

void RegisterEmpty() { VXPanel::ChangeBMP(kImage, u"", nullptr, false); }

// The OpenGL device keeps its textures by bitmap name and size, which every
// junction's image shares: the texture takes the new pixels.
void Register(BMP* image) {
  GetImageContainer()->AddImageInfo(kImage, image);
  if (g_pCommonDevRecord) g_pCommonDevRecord->ReloadBitmapOpenGL(image->name, image);
}

}  // namespace

VXJunctionViewPanel::VXJunctionViewPanel(void* parent, int flags, const vxchar* name)
    : VXPanel(parent, flags, name) {
  ClearState();
}

VXJunctionViewPanel::~VXJunctionViewPanel() = default;

void VXJunctionViewPanel::ClearState() {
  m_changed = true;
  SetInited(false);
}

bool VXJunctionViewPanel::Init() { return VXPanel::Init(); }

void VXJunctionViewPanel::SetHBMP(BMP* picture) {
  if (picture != m_picture) {
    m_picture = picture;
    m_changed = true;
    m_hidden = false;
  } else {
    m_changed = false;
  }
  if (picture == nullptr) m_hidden = true;
}

bool VXJunctionViewPanel::Init4Draw() {
  if (!VXPanel::Init4Draw()) return false;
  if (VXUIContext* context = GetLayoutManager()) context->SetExtRects();
  // The drawer hands the picture over before every draw, so an unchanged
  // picture keeps the image built before.
  if (m_changed) BuildImage();
  return true;
}

void VXJunctionViewPanel::BuildImage() {
  if (m_picture == nullptr) return RegisterEmpty();
  CImageContainer* images = GetImageContainer();
  images->RemoveMenuItemImage(kImage, nullptr, nullptr, false);
  const vxRect* cell = GetExtRectContainer()->GetRect(kImage);
  const int w = cell ? cell->right - cell->left : 0, h = cell ? cell->bottom - cell->top : 0;
  if (w > 0 && h > 0) {
    BMP* bmp = nullptr;
    if (CheckCreateViewport(w, h)) {
      DrawBmpStretch(ScratchViewport(), 0, 0, w, h, m_picture);
      bmp = CreateBMPFromVP(kImage, w, h);
    }
    if (bmp == nullptr) return RegisterEmpty();
    return Register(bmp);
  }
  // The container owns the picture and frees it itself: the image gets a
  // copy, which the next rebuild may destroy.
  BMP* copy = nullptr;
  if (CopyBmp(&copy, m_picture) != 1) return RegisterEmpty();
  Register(copy);
}
