// The 3-D scene as the catalog's building-picture container, over our
// writer's map with picture resources: a house with a picture adds nothing
// in the solid and transparent modes (the textured drawer takes it), and a
// roof with a picture shows it standing on the roof's projected bounds.
#include <gtest/gtest.h>

#include "mapdata/pictures/picture_fixture.h"
#include "mapview/layers/scene/scene_fixture.h"

namespace {

using vxtest::TiltedSceneView;

class ScenePictures : public vxtest::PictureMapTest {
 protected:
  void Connect(TiltedSceneView& v) {
    v.scene.SetMapCatalog(cat.get());
    v.scene.SetExtractFolder(vxtest::Wide(extract().string()).c_str());
  }
};

TEST_F(ScenePictures, AHouseWithAPictureAddsNothingUnlessTextured) {
  struct Case {
    void (VxDraw3DScene::*mode)();
    size_t objects;
  } cases[] = {{&VxDraw3DScene::SetDrawSolid, 0}, {&VxDraw3DScene::SetDrawTransparent, 0},
               {&VxDraw3DScene::SetDrawTexture, 1}};
  for (const Case& c : cases) {
    TiltedSceneView v;
    Connect(v);
    (v.scene.*c.mode)();
    ASSERT_GE(v.scene.InitBmp(u"Tower", 0), 0);
    v.AddHouse(TiltedSceneView::Square(140, 140, 30), 0x808080, 12, 0, u"Tower");
    EXPECT_EQ(v.scene.Objects().size(), c.objects);
    EXPECT_TRUE(v.scene.HousePlanes().empty());
    // The same house without a picture is a house in every mode.
    v.AddHouse(TiltedSceneView::Square(140, 140, 30), 0x808080, 12, 0, u"No such picture");
    EXPECT_EQ(v.scene.Objects().size(), c.objects + 1);
  }
}

TEST_F(ScenePictures, ARoofWithAPictureShowsItOnItsBounds) {
  TiltedSceneView v(55, 0, 2000, 0x00404040);
  Connect(v);
  const int handle = v.scene.InitBmp(u"Tower", 0);
  ASSERT_GE(handle, 0);
  unsigned rgb = 0;
  for (const auto& var : listing.picture("Tower").variants)
    if (var.handle == uint32_t(handle)) rgb = var.rgb;
  const tagPOINT roof[] = {{140, 150}, {180, 150}, {180, 170}, {140, 170}};
  v.scene.AddRoof(&v.projection, roof, 4, 0x0000FF, 60, unsigned(handle));
  ASSERT_EQ(v.scene.Planes().size(), 1u);
  const c3DPlane& plane = v.scene.Planes()[0];
  EXPECT_EQ(plane.picture, handle);
  // Only the farthest point is raised: the picture stands on the footprint.
  EXPECT_EQ(plane.pictureRect.bottom, v.Screen(roof[2]).y);
  EXPECT_LT(plane.pictureRect.top, v.Screen(roof[0]).y);
  const tagRECT r = plane.pictureRect;
  v.scene.SetDrawFlags(VX_3D_OBJ_ROOF);
  v.scene.DrawStage2(v.device.get(), &v.settings, &v.projection, nullptr);
  EXPECT_EQ(v.scene.GetDrawsNumber(), 0u);
  const uint16_t colour = uint16_t((rgb >> 19 & 31) << 10 | (rgb >> 11 & 31) << 5 | (rgb >> 3 & 31));
  EXPECT_EQ(v.Pixel((r.left + r.right) / 2, r.bottom - 2), colour);
  // Not the roof's own colour: a roof with a picture is not filled.
  EXPECT_NE(v.Pixel((r.left + r.right) / 2, r.bottom - 2), v.Device(0x0000FF));
}

}  // namespace
