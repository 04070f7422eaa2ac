// A software device record in one colour and pixel access for the tests
// of the 3-D layers.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "device/record/dev_record.h"
#include "graphics/viewport/viewport.h"

inline std::unique_ptr<VxDevRecord> PlainRecord(unsigned w, unsigned h, unsigned colour) {
  auto record = std::make_unique<VxDevRecord>();
  EXPECT_EQ(record->Initialize(nullptr, w, h, 3.0, 0), 1);
  record->FillSurface(colour);
  return record;
}

inline uint16_t Pixel(VxDevRecord& r, int x, int y) { return GetViewportLine(r.GetViewport(), y)[x]; }
