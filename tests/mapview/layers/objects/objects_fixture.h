// Shared helpers of the warning, markers and monitoring layer tests: a work
// space link that hands the device record named one-colour pictures and
// the graphics tests' font library, records drawn in software and through
// OpenGL ES on real Mesa, and both frames side by side as a PNG for review.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "device/frame_compare.h"
#include "device/record/dev_record.h"
#include "device/record/work_space_link.h"
#include "foundation/memory/memory_manager.h"
#include "graphics/bitmaps/bitmap.h"
#include "graphics/text/font_library.h"
#include "graphics/viewport/pixel_format.h"
#include "graphics/viewport/viewport.h"
#include "mapview/stores/markers_store.h"
#include "projection/map_projection.h"
#include "support/mesa_stand_in.h"
#include "support/png_file.h"

namespace vxtest {

// Pictures by name: a w x h square of one colour with a black border.
class PictureWorkSpace : public IVxDevWorkSpace {
 public:
  explicit PictureWorkSpace(const vxchar* fonts = nullptr) : library_(fonts ? LoadFontLibrary(fonts) : nullptr) {
    VxSetDevWorkSpace(this);
  }
  ~PictureWorkSpace() override {
    VxSetDevWorkSpace(nullptr);
    for (BMP* b : bmps_) DeleteBmp(b);
    if (library_) DeleteFontLibrary(library_);
  }
  PictureWorkSpace(const PictureWorkSpace&) = delete;
  PictureWorkSpace& operator=(const PictureWorkSpace&) = delete;

  void Add(const std::u16string& name, int w, int h, uint32_t colour) {
    BMP* b = CreateBmp();
    b->width = w;
    b->height = h;
    b->bitCount = 16;
    b->bytesPerLine = (w * 2 + 3) / 4 * 4;
    b->pixels = static_cast<uint8_t*>(jMemCalloc(size_t(b->bytesPerLine) * h, 1));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const bool border = x == 0 || y == 0 || x == w - 1 || y == h - 1;
        const uint16_t p = VxColorToDevice(border ? 0 : colour);
        b->pixels[y * b->bytesPerLine + 2 * x] = uint8_t(p);
        b->pixels[y * b->bytesPerLine + 2 * x + 1] = uint8_t(p >> 8);
      }
    names_[name] = unsigned(bmps_.size());
    bmps_.push_back(b);
  }
  VxBmpContainer* GetPoiBmpContainer(VxWorkSpace*) override { return reinterpret_cast<VxBmpContainer*>(16); }
  FONT_LIBRARY* GetFontLibrary(VxWorkSpace*) override { return library_; }
  BMP* GetBmpByHandle(VxBmpContainer*, unsigned handle) override {
    return handle < bmps_.size() ? bmps_[handle] : nullptr;
  }
  BMP* GetBmpByName(VxBmpContainer*, const vxchar* name, unsigned* handle) override {
    auto it = names_.find(std::u16string(name));
    *handle = it == names_.end() ? unsigned(-1) : it->second;
    return it == names_.end() ? nullptr : bmps_[it->second];
  }

 private:
  FONT_LIBRARY* library_;
  std::vector<BMP*> bmps_;
  std::map<std::u16string, unsigned> names_;
};

// A marker to add to a store: where, its name and its text.
struct MarkerPlace {
  GEO_POINT at;
  const char16_t *name, *text;
};
template <size_t N>
void AddPlaces(VXMarkersStore& store, const MarkerPlace (&places)[N]) {
  for (const MarkerPlace& p : places) store.AddMarker(&p.at, p.name, false, p.text);
}

// The camera at 3 pixels a millimetre, north up, its point on the pivot.
inline void AimCamera(VxProjection& projection, tagPOINT pivot, unsigned scale, GEO_POINT centre, double pitch) {
  projection.SetScreenGeo(&pivot);
  projection.SetScreenResolutionMm(3.0);
  double rotation = 0;
  projection.SetProjCamera(&scale, &centre, &rotation, &pitch);
  projection.ApplyParams();
}

inline uint32_t HostPixel(VxDevRecord& r, int x, int y) {
  return VxDeviceToHost(GetViewportLine(r.GetViewport(), y)[x]);
}

inline std::vector<uint32_t> SoftwareFrame(VxDevRecord& r, int w, int h) {
  std::vector<uint32_t> out(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out[size_t(y) * w + x] = HostPixel(r, x, y);
  return out;
}

// A record drawing through OpenGL ES on a stand-in window, for one frame.
class MesaRecord {
 public:
  MesaRecord(int w, int h, double pixelsPerMm, VxWorkSpace* ws = nullptr) : window_(w, h) {
    ok_ = record_->Initialize(ws, unsigned(w), unsigned(h), pixelsPerMm, 1) == 1 &&
          record_->GetOpenGL().IsInitialized();
  }
  // The record goes first: it lets go of the window it holds before the
  // window's last reference is dropped (the window is closed after this body).
  ~MesaRecord() {
    record_->ClearOpenGLData();
    record_.reset();
  }
  MesaRecord(const MesaRecord&) = delete;
  MesaRecord& operator=(const MesaRecord&) = delete;

  bool ok() const { return ok_; }
  VxDevRecord& get() { return *record_; }
  void Start(uint32_t background) {
    record_->GetOpenGL().SetEnabled(1);
    record_->GetOpenGL().Clear(background);
    record_->GetOpenGL().Set2DCamera();
  }
  // The presented frame's RGBA bytes.
  const uint8_t* Present() {
    record_->GetOpenGL().Swap();
    int w = 0, h = 0;
    return VxHostWindow_Frame(window_.Window(), &w, &h);
  }

 private:
  MesaStandIn window_;  // declared first, so it goes last
  std::unique_ptr<VxDevRecord> record_ = std::make_unique<VxDevRecord>();
  bool ok_ = false;
};

// Pixels of the software frame within the rectangle close to the colour:
// every channel within 16 of it (the shapes blend at level 255 of 256).
inline int CountColour(VxDevRecord& r, int x1, int y1, int x2, int y2, uint32_t colour) {
  const uint32_t want = VxDeviceToHost(VxColorToDevice(colour));
  int n = 0;
  for (int y = std::max(0, y1); y < y2 && y < r.GetViewport()->height; ++y)
    for (int x = std::max(0, x1); x < x2 && x < r.GetViewport()->width; ++x) {
      const uint32_t got = VxDeviceToHost(GetViewportLine(r.GetViewport(), y)[x]);
      bool close = true;
      for (int shift : {0, 8, 16}) close &= std::abs(int(got >> shift & 0xFF) - int(want >> shift & 0xFF)) <= 16;
      n += close;
    }
  return n;
}

// Pixels within the rectangle for which take(0x00RRGGBB) holds.
template <class Take>
int CountWhere(VxDevRecord& r, int x1, int y1, int x2, int y2, Take take) {
  int n = 0;
  for (int y = std::max(0, y1); y < y2 && y < r.GetViewport()->height; ++y)
    for (int x = std::max(0, x1); x < x2 && x < r.GetViewport()->width; ++x)
      n += take(VxDeviceToHost(GetViewportLine(r.GetViewport(), y)[x])) ? 1 : 0;
  return n;
}

// Red and blue well above green, as magenta blended with anything grey.
inline bool Magentaish(uint32_t c) {
  const int red = int(c >> 16 & 0xFF), green = int(c >> 8 & 0xFF), blue = int(c & 0xFF);
  return red > green + 40 && blue > green + 40;
}

}  // namespace vxtest
