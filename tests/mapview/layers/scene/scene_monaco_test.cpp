// A tilted view of Monaco through the 3-D scene, as the map view's frame
// runs it: the buildings of the map (10 m where untagged) in the solid,
// transparent and textured modes, two raised roads with their shadows, a
// custom object over the street, a building picture from our writer's
// picture resources on a roof, by day and by night, left as PNG for review
// (Data (c) OpenStreetMap contributors, ODbL 1.0).
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "device/scene3d/draw_shadows.h"
#include "graphics/frame_picture.h"
#include "mapdata/pictures/picture_fixture.h"
#include "mapview/layers/scene/monaco_scene.h"

namespace {

using vxtest::TiltedSceneView;

constexpr int kW = 640, kH = 480;

int ShadowPixels(VxDraw3DScene& scene) {
  int n = 0;
  for (uint8_t byte : scene.ShadowDrawer()->Mask().m_bytes) n += __builtin_popcount(byte);
  return n;
}

class SceneMonaco : public vxtest::PictureMapTest {};

TEST_F(SceneMonaco, TiltedViewInEveryHouseModeByDayAndNight) {
  const char* modes[] = {"solid", "transparent", "textured"};
  for (int mode = 0; mode < 3; ++mode)
    for (bool night : {false, true}) {
      TiltedSceneView v(55, 25, 2000, night ? 0x00302828 : 0x00D8E4E8, kW, kH);
      static const vxtest::MonacoScene monaco = vxtest::LayOutMonaco(VX_MONACO_MAP, v);
      ASSERT_GT(monaco.houses.size(), 300u);
      ASSERT_EQ(monaco.bridges.size(), 2u);
      v.settings.paletteType = night ? VX_PALETTE_NIGHT : VX_PALETTE_DAY;
      v.settings.fogColour = night ? 0x404040 : 0xFDE6B0;
      mode == 0 ? v.scene.SetDrawSolid() : mode == 1 ? v.scene.SetDrawTransparent() : v.scene.SetDrawTexture();
      for (const auto& l : monaco.ground) {
        std::vector<tagPOINT> screen;
        for (const tagPOINT& p : l) screen.push_back(v.Screen(p));
        VX_LINE_DRAW_PARAMS line;
        line.count = int32_t(screen.size());
        line.points = screen.data();
        line.colour = night ? 0x606060 : 0xB0B0B0;
        line.width = 2;
        v.device->DrawSimpleLine(&line);
      }
      v.scene.StartDraw(v.device.get(), &v.settings, &v.projection, nullptr);
      v.scene.DrawSky(v.device.get(), &v.settings, &v.projection);
      v.scene.DrawFog(v.device.get(), &v.settings, &v.projection);
      vxtest::AddMonaco(v, monaco, night);
      // A landmark's picture standing on a roof near the middle of the view.
      v.scene.SetMapCatalog(cat.get());
      v.scene.SetExtractFolder(vxtest::Wide(extract().string()).c_str());
      const int tower = v.scene.InitBmp(u"Tower", 0);
      ASSERT_GE(tower, 0);
      const tagPOINT roof[] = {{380, 330}, {396, 330}, {396, 346}, {380, 346}};
      v.scene.AddRoof(&v.projection, roof, 4, 0x0000FF, 60, unsigned(tower));
      // The frame's stages erase stand-alone roofs before stage 2: the
      // picture is drawn first, in front of the houses behind it.
      v.scene.SetDrawFlags(VX_3D_OBJ_ROOF);
      v.scene.DrawPlanes(v.device.get(), true);
      EXPECT_EQ(v.scene.Objects().size(), monaco.houses.size()) << modes[mode];
      EXPECT_TRUE(v.scene.IsHaveRoads());
      vxtest::DrawSceneStages(v);
      EXPECT_GT(ShadowPixels(v.scene), 100);
      v.scene.Clear();
      const std::string path =
          vxtest::PicturePath(std::string("scene_monaco_") + modes[mode] + (night ? "_night" : "_day"));
      vxtest::SaveFrame(v.device->GetViewport(), path);
      std::ofstream(path.substr(0, path.size() - 4) + ".txt") << "Data (c) OpenStreetMap contributors, ODbL 1.0\n";
    }
}

}  // namespace
