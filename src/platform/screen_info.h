// Screen information of the device: the full-screen size stored with the
// device data, its rectangle, pixels per millimetre and diagonal. Platform
// layer; one process-wide object.
#pragma once

#include "foundation/geometry/geo_types.h"

class IScreenInfo {
 public:
  virtual ~IScreenInfo() = default;
  virtual int GetFullScreenWidth() = 0;
  virtual int GetFullScreenHeight() = 0;
  virtual int GetFullScreenX() = 0;
  virtual int GetFullScreenY() = 0;
  virtual tagRECT GetFullScreenRect() = 0;
  virtual double GetScreenRelate() = 0;
  virtual double GetDiagonalRes() = 0;
};

class CScreenInfo : public IScreenInfo {
 public:
  int GetFullScreenWidth() override;
  int GetFullScreenHeight() override;
  int GetFullScreenX() override { return 0; }
  int GetFullScreenY() override { return 0; }
  // Both from the virtual getters, so another origin shifts the rectangle.
  tagRECT GetFullScreenRect() override;
  double GetScreenRelate() override { return 96.0 / 25.4; }
  double GetDiagonalRes() override;
};

// Made on the first call, kept to the end of the process.
IScreenInfo* GetIScreenInfo();
