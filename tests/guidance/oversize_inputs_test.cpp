// Loaders and savers whose data sit in containers over the program's
// allocator, given inputs that would grow a container past its largest
// block (0xFFFFFF elements): each ends in a failure result (or, where the
// format bounds what it reads, in a bounded success), never in an abort, and
// leaves what was stored before. The jam cache files have their own rows
// with the jam manager's tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "foundation/storage/settings_file.h"
#include "foundation/xml/xml_document.h"
#include "guidance/bookmarks/markers.h"
#include "guidance/route_maker/route_maker_fixture.h"
#include "guidance/route_maker/route_state_file.h"
#include "mapview/stores/markers_store.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace {

constexpr size_t kPastTheLargestBlock = 0x1000000 + 16;
// A 16-bit text holds at most half the largest block; two of them together
// are larger than one block.
constexpr size_t kHalfABlock = 0x700000;

vx_wstring Wide(const std::string& text) { return vx_wstring(text.begin(), text.end()); }

class OversizeInputs : public ::testing::Test {
 protected:
  std::string File(const char* name) const { return dir.str() + "/" + name; }

  vxtest::TempDir dir;
};

struct Row {
  const char* what;
  std::function<bool()> run;  // true: the honest result the row expects
};

TEST_F(OversizeInputs, EachEndsInAFailureOrABoundedResultNeverAnAbort) {
  const std::string longName(kPastTheLargestBlock, 'a');
  const std::vector<Row> rows = {
      {"settings text: 8-bit text of more units than one block holds",
       [&] {
         vxtest::WriteBytes(File("settings.ini"), "k=" + longName + "\n");
         CSettingsFile settings(Wide(File("settings.ini")).c_str());
         return !settings.WasRead() && vxtest::ReadBytes(File("settings.ini")).size() == longName.size() + 3;
       }},
      {"history file: a name of more units than one block holds (the reader cuts fields)",
       [&] {
         vxtest::WriteBytes(File("history.dat"), "1|history|65001\n" + longName + "|text|43.7|7.4\n");
         VXMarkersStore history(u"history");
         history.SetFolder(Wide(dir.str() + "/").c_str());
         const bool loaded = history.Load();
         return !loaded || (history.GetSizeMarkers() == 1 && history.GetMarkerByNdx(0)->name.size() < 1024);
       }},
      {"bookmark file: a line longer than one block (the reader cuts lines)",
       [&] {
         vxtest::WriteBytes(File("bookmarks.txt"), "1|bookmarks|65001\n" + longName + "|43.7|7.4\n");
         jBookmark* list = nullptr;
         const int whole = jBookmark::LoadBookmarks(Wide(File("bookmarks.txt")).c_str(), &list);
         jBookmark::DeleteList(&list);
         return whole == 0 || whole == 1;
       }},
      {"layout image: a document whose image is larger than one block",
       [&] {
         // The parse takes values up to one block; the image adds the records.
         std::u16string text = u"<layout>";
         const std::u16string value(250, u'x');
         for (int i = 0; i < 33000; ++i) text += u"<i a=\"" + value + u"\"/>";
         text += u"</layout>";
         cXml document;
         if (!document.addFromText(text.c_str(), u"big.xml", nullptr)) return false;
         vx_vector<unsigned char> image;
         return document.storeImage(&image) == 0 && image.empty();
       }},
      {"route state file: a route whose file is larger than one block",
       [&] {
         const std::string old = "the previous state";
         vxtest::WriteBytes(File("rmstate.bin"), old);
         VxMapCatalog maps(nullptr);
         vxtest::TestCatalog catalog(&maps);
         jRcSegmentCont route(1);
         route.front().streetNames = {vx_wstring(kHalfABlock, u'n'), vx_wstring(kHalfABlock, u'm')};
         route.front().nameIndexes = {0, 1};
         const vx_vector<jRouMakerCut> cuts(1);
         const bool saved = jRouMakerStateFile::Save(Wide(File("rmstate.bin")).c_str(), catalog, route, cuts);
         return !saved && vxtest::ReadBytes(File("rmstate.bin")) == old;
       }},
  };
  for (const Row& row : rows) {
    bool honest = false;
    EXPECT_NO_THROW(honest = row.run()) << row.what;
    EXPECT_TRUE(honest) << row.what;
  }
}

}  // namespace
