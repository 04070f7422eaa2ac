// The two devices the GUI draws on, as the drawing tests use them: a
// software viewport, and the OpenGL ES device record on Mesa presenting to a
// stand-in window; each gives the colour of a pixel (0x00BBGGRR) and saves
// its frame as PNG in the test temporary folder. Also style classes made
// from attributes.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "device/record/dev_record.h"
#include "graphics/bitmaps/bitmap.h"
#include "graphics/text/view_port.h"
#include "graphics/viewport/pixel_format.h"
#include "graphics/viewport/viewport.h"
#include "gui/base/cell_class.h"
#include "gui/base/property_container.h"
#include "support/mesa_stand_in.h"
#include "support/png_file.h"

namespace guitest {

inline void SaveHost(const std::string& name, int w, int h, const std::vector<uint32_t>& host) {
  if (const char* tmp = std::getenv("VX_TEST_TMP")) vxtest::WritePng(std::string(tmp) + "/" + name, w, h, host.data());
}

class SoftwareFrame {
 public:
  SoftwareFrame(int w, int h, uint32_t background = 0) : w_(w), h_(h), vp_(CreateViewport(nullptr, w, h), false, true) {
    FillViewport(vp_.vp, background);
  }
  CViewPort& Port() { return vp_; }
  uint32_t At(int x, int y) const { return VxDeviceToColor(GetViewportLine(vp_.vp, y)[x]); }
  void Save(const std::string& name) {
    std::vector<uint32_t> host(size_t(w_) * h_);
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) host[size_t(y) * w_ + x] = VxDeviceToHost(GetViewportLine(vp_.vp, y)[x]);
    SaveHost(name, w_, h_, host);
  }

 private:
  int w_, h_;
  CViewPort vp_;
};

class GLFrame {
 public:
  GLFrame(int w, int h) : w_(w), h_(h), window_(w, h) {
    record_ = std::make_unique<VxDevRecord>();
    ok_ = record_->Initialize(nullptr, w, h, 3.0, 1) == 1 && record_->GetOpenGL().IsInitialized();
    if (!ok_) return;
    record_->GetOpenGL().SetEnabled(1);
    g_pCommonDevRecord = record_.get();
    port_.vp = record_->GetViewport();
  }
  ~GLFrame() {
    if (shot_) DeleteBmp(shot_);
    port_.vp = nullptr;
    g_pCommonDevRecord = nullptr;
    record_.reset();
    window_.Close();
  }
  bool Ok() const { return ok_; }
  CViewPort& Port() { return port_; }
  void Begin(uint32_t background) {
    if (shot_) DeleteBmp(shot_), shot_ = nullptr;
    record_->GetOpenGL().Clear(background);
    record_->GetOpenGL().Set2DCamera();
  }
  // Ends the frame; the colours are read from it.
  void End() { shot_ = record_->OpenGLScreenShoot(); }
  uint32_t At(int x, int y) const {
    const uint8_t* p = GetBmpLine(shot_, y) + 3 * x;
    return uint32_t(p[2]) | uint32_t(p[1]) << 8 | uint32_t(p[0]) << 16;
  }
  void Save(const std::string& name) const {
    std::vector<uint32_t> host(size_t(w_) * h_);
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        const uint32_t c = At(x, y);
        host[size_t(y) * w_ + x] = (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
      }
    SaveHost(name, w_, h_, host);
  }

 private:
  int w_, h_;
  vxtest::MesaStandIn window_;
  std::unique_ptr<VxDevRecord> record_;
  CViewPort port_;
  BMP* shot_ = nullptr;
  bool ok_ = false;
};

// A style class read from the attributes and added to the class map.
inline void AddClass(const vxchar* name, const std::vector<std::pair<const vxchar*, const vxchar*>>& attributes) {
  CPropertyContainer props;
  for (const auto& a : attributes) props.SetProperty(a.first, a.second);
  CLayoutCellClass cls;
  cls.SetProps(&props);
  CLayoutCellClass::AddClass2Map(name, cls);
}

// Colours equal within the rounding of five bits per channel.
inline bool Near(uint32_t a, uint32_t b, int tolerance = 8) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = int(a >> shift & 0xFF) - int(b >> shift & 0xFF);
    if (d > tolerance || d < -tolerance) return false;
  }
  return true;
}

}  // namespace guitest
