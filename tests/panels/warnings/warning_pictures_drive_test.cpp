// The warning pictures behind the real warning-objects layer on a drive of
// fixes past a fixed camera with its speed sign, over the warning pack of
// the map view tests: the layouts' "warn_PICT%d" strings follow each fix,
// and a palette switch during the drive swaps the pictures.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/text/wide_runtime.h"
#include "gui/language/lang_manager.h"
#include "gui/menus/menu_palette.h"
#include "mapview/layers/layer_fixtures.h"
#include "mapview/layers/objects/warning_objects.h"
#include "panels/warnings/warning_pictures.h"
#include "platform/command_interface.h"
#include "platform/device_data.h"
#include "controller/search_data/search_utils.h"
#include "warn_image_pack.h"

namespace {

const uint32_t kFixedCamera = 601;

const vxchar* const kImages =
    u"<menus>\n<menu name=\"marker\"/>\n<itemlist name=\"POI\">\n"
    u"<item name=\"FIXCAM\" image=\"camera\"/>\n<item name=\"SPD090\" image=\"SPD_090\"/>\n"
    u"<item name=\"SPD060\" image=\"SPD_060\"/>\n</itemlist>\n</menus>\n";

class WarnSettings : public CVxCommand {
 public:
  int GetSpeedWarn() override { return 10; }
  bool GetWarnRoadSigns(bool) override { return true; }
};

VX_WARNING_OBJ Camera(double distance, double speed) {
  VX_WARNING_OBJ w;
  w.source = VX_WARN_SRC_MAP_POI;
  w.id = uint64_t(72) << 48 | 7;
  w.code = kFixedCamera;
  w.distance = distance;
  w.speed = speed;
  vxwcsncpy(w.acron, u"FIXCAM", 6);
  return w;
}

class WarnPicturesDrive : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pack.ok());
    SetDeviceData(480, 320, nullptr, nullptr, nullptr);
    VxSetCommandProcessor(&settings);
    VxRegisterWarnPictures();
    VxResetWarnPictures();
    ASSERT_NO_FATAL_FAILURE(images.Install(kImages));
    layer.reset(new VxDrawWarnObj(pack.get(), nullptr));
  }
  void TearDown() override {
    layer.reset();
    VxSetWarnPictureHooks(VxWarnPictureHooks());
    VxResetWarnPictures();
    VXSearchUtils::ResetMapPOIImgs();
    GetLangManager()->ResetManager();
    VxSetCommandProcessor(nullptr);
  }
  void Fix(double speed, const std::vector<VX_WARNING_OBJ>& objects) {
    layer->ResetObjects();
    layer->SetSpeed(speed);
    for (const auto& o : objects) layer->AddWarnObject(&o);
    layer->CheckChangeContent();
  }
  // The first three slots as the layouts read them.
  static std::vector<std::string> Slots() {
    std::vector<std::string> out;
    for (const vxchar* key : {u"@warn_PICT1", u"@warn_PICT2", u"@warn_PICT3"})
      out.push_back(narrow(GetLangManager()->GetString(key, 0, u"")));
    return out;
  }
  vxtest::PackResources pack{VX_OBJECTS_PACK};
  vxtest::WarnImagePack images;
  WarnSettings settings;
  std::unique_ptr<VxDrawWarnObj> layer;
};

TEST_F(WarnPicturesDrive, EachFixPublishesItsPicturesAndThePaletteSwitchSwapsThem) {
  Fix(95, {Camera(420, 90)});
  EXPECT_EQ(Slots(), (std::vector<std::string>{"day:SPD_090", "day:camera", ""}));
  Fix(95, {Camera(300, 90)});
  EXPECT_EQ(Slots(), (std::vector<std::string>{"day:SPD_090", "day:camera", ""}));
  // Night falls during the drive.
  SwitchPalette(u"night");
  Fix(92, {Camera(180, 90)});
  EXPECT_EQ(Slots(), (std::vector<std::string>{"night:SPD_090", "night:camera", ""}));
  EXPECT_EQ(narrow(GetLangManager()->GetString(u"@warn_FIXCAM", 0, u"")), "night:camera");
  // Another limit ahead: the cached sign is built again.
  Fix(65, {Camera(400, 60)});
  EXPECT_EQ(Slots(), (std::vector<std::string>{"night:SPD_060", "night:camera", ""}));
  // Past the camera, slower than the sign held at its limit: nothing shown.
  Fix(40, {});
  EXPECT_EQ(Slots(), (std::vector<std::string>{"", "", ""}));
}

}  // namespace
