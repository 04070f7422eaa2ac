// Loading through the cache with every allocation failing in turn: each
// load gives null or the whole picture, nothing leaks, and what the cache
// held before stays readable.
#include <gtest/gtest.h>

#include "gui/images/image_container.h"
#include "image_test_pack.h"
#include "support/alloc_sweep.h"

namespace {

// Puts one picture in the cache, then loads a second one and its mask while allocations fail, and
// checks after each run what came back and what the cache still holds. The three lambdas share the
// container and the bitmap pointers: the first rebuilds them, the second loads, the third checks.
TEST(ImageCacheSweep, LoadsGiveNullOrTheWholePictureAndKeepTheCache) {
  imagetest::PackInMemory pack;
  CImageContainer* images = nullptr;
  VXBmp *image = nullptr, *mask = nullptr;
  uint32_t backPixel = 0;
  const auto result = vxtest::AllocSweep(
      [&] {
        // The container of the run before goes here, since that run's checks still read its
        // bitmaps.
        delete images;
        images = new CImageContainer;
        RegisterPackImages(images);
        VXBmp* back = images->LoadBmp(u"back", 0);
        ASSERT_NE(back, nullptr);
        backPixel = imagetest::PixelAt(back->m_bmp, 3, 3);
        image = mask = nullptr;
      },
      [&] {
        image = images->LoadBmp(u"logo", 0);
        mask = images->LoadMaskBmp(u"logo");
      },
      [&](const vxtest::SweepRun& run) {
        EXPECT_FALSE(run.threw_bad_alloc) << "at n=" << run.n;
        for (VXBmp* bmp : {image, mask}) {
          if (bmp == nullptr) continue;
          ASSERT_EQ(GetBmpWidth(bmp->m_bmp), 16) << "at n=" << run.n;
          EXPECT_EQ(imagetest::PixelAt(bmp->m_bmp, 0, 0), 0x0210u)  // (16, 2, 0)
              << "at n=" << run.n;
        }
        VXBmp* back = images->GetCachedBmp(u"back");
        ASSERT_NE(back, nullptr) << "at n=" << run.n;
        EXPECT_EQ(imagetest::PixelAt(back->m_bmp, 3, 3), backPixel) << "at n=" << run.n;
        // A load that succeeded must also have left its bitmap in the cache.
        if (image) EXPECT_EQ(images->GetCachedBmp(u"logo")->m_bmp, image->m_bmp) << "at n=" << run.n;
      });
  EXPECT_GT(result.failing_runs, 0u);
  delete images;
}

}  // namespace
