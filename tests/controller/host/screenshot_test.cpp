// The screenshot of the real navigation view over the Monaco map (Data (c)
// OpenStreetMap contributors, ODbL 1.0): named by the local time on the
// test clock and read back by Python as a BMP of the view's size.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "controller/monaco_view.h"

namespace {

class Screenshot : public vxtest::MonacoView {
 protected:
  Screenshot() : MonacoView(VX_MONACO_MAP) {}
};

TEST_F(Screenshot, NamedByTheLocalTimeWithTheViewsSize) {
  vxtest::TestNow() = 1330837567;  // 2012-03-04 05:06:07 in the test zone (UTC)
  ASSERT_NE(nullptr, controller.GetActivePanelController());
  controller.OnScreenShot();
  const std::filesystem::path shot = dir.path() / "screenshots" / "2012-03-04_(05-06-07).bmp";
  ASSERT_TRUE(std::filesystem::exists(shot));
  const std::string check = std::string(VX_PYTHON) +
                            " -c \"import struct,sys; d=open(sys.argv[1],'rb').read(); "
                            "w,h=struct.unpack('<ii',d[18:26]); "
                            "sys.exit(0 if d[:2]==b'BM' and struct.unpack('<I',d[2:6])[0]==len(d) and "
                            "(w,abs(h))==(800,480) else 1)\" '" +
                            shot.string() + "'";
  EXPECT_EQ(0, std::system(check.c_str()));
}

TEST_F(Screenshot, NothingWithoutAView) {
  controller.SetNaviView(nullptr);
  controller.OnScreenShot();
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "screenshots") &&
               !std::filesystem::is_empty(dir.path() / "screenshots"));
}

}  // namespace
