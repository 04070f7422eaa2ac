// Resource copies the catalog hands out land in the write folder: the
// document's (given with or without its last separator), or, without one,
// the folder of the map file.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "catalog_fixture.h"
#include "datafiles/stream.h"

namespace {

using vxtest::Wide;

class ResourceCopies : public vxtest::FolderPairTest {
 protected:
  // West Oakland, whose town names (property 64, "towns.tnm") are stored
  // block-compressed, so a stream that must seek is a copy in a file.
  std::string Map() {
    const std::filesystem::path to = read() / "a.vxmap";
    std::filesystem::copy_file(std::string(VX_TEST_MAPS) + "/west_oakland.vxmap", to);
    return to.string();
  }
  bool Copy(VxMapCatalog* cat) {
    std::unique_ptr<VxStream> s(cat->GetVxStream(0, 64, 1, 0, 0, 0));
    if (!s) return false;
    // Handed out rewound and tagged with its map's unique id.
    EXPECT_EQ(s->m_ownerTag, int32_t(cat->GetUniqueId(0)));
    EXPECT_EQ(s->GetPosition(), 0u);
    return s->HasDirectAccess();
  }
};

TEST_F(ResourceCopies, GoIntoTheDocumentsWriteFolder) {
  Map();
  for (const std::string tail : {"", "/"}) {
    SCOPED_TRACE("write folder given as '" + write().string() + tail + "'");
    std::filesystem::remove(write() / "towns.tnm");
    VxDocument doc;
    int rebuilt = 0;
    ASSERT_EQ(doc.Initialize(vxtest::AnyWorkSpace(), Wide(read().string() + "/").c_str(),
                             Wide(write().string() + tail).c_str(), &rebuilt),
              1);
    VxMapCatalog* cat = doc.GetCatalog();
    ASSERT_EQ(cat->UpLoadMap(0), 1);
    ASSERT_TRUE(Copy(cat));
    EXPECT_TRUE(std::filesystem::exists(write() / "towns.tnm"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "towns.tnm"));
  }
}

TEST_F(ResourceCopies, WithoutADocumentGoBesideTheMap) {
  const std::string map = Map();
  VxMapCatalog cat(nullptr);
  ASSERT_EQ(cat.AddMap(Wide(map).c_str()), 0);
  EXPECT_EQ(VXString(cat.GetWriteFolder(0)), Wide(read().string() + "/"));
  ASSERT_TRUE(Copy(&cat));
  EXPECT_TRUE(std::filesystem::exists(read() / "towns.tnm"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "towns.tnm"));
}

}  // namespace
