// Loading pack entries and their ".bxml" images: where the image lies, that
// a matching image is taken without the entry's text, that a changed time,
// content or pack parses again, that every single-byte flip of an image is
// refused and rebuilt or reads identically, kills during the save, failed
// allocations, and names that are refused or get no image.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <string>

#include "gui/xml/layout_document.h"
#include "gui/gui_packs.h"
#include "support/alloc_sweep.h"
#include "support/file_bytes.h"
#include "support/save_kill.h"

namespace fs = std::filesystem;

namespace {

using guitest::Dump;
using guitest::OpenPack;

// The stamp an image of the entry must carry, from the central directory:
// CRC-32 of its DOS date and time, CRC-32 and size, each little-endian.
uint32_t ExpectedStamp(unzFile zip, const char* entry) {
  unz_file_info info;
  EXPECT_EQ(unzLocateFile(zip, entry, 1), UNZ_OK);
  EXPECT_EQ(unzGetCurrentFileInfo(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0), UNZ_OK);
  unsigned char bytes[12];
  const uint32_t words[3] = {uint32_t(info.dosDate), uint32_t(info.crc), uint32_t(info.uncompressed_size)};
  for (int w = 0; w < 3; ++w)
    for (int b = 0; b < 4; ++b) bytes[4 * w + b] = static_cast<unsigned char>(words[w] >> (8 * b));
  return static_cast<uint32_t>(crc32(0, bytes, sizeof bytes));
}

std::string Loaded(OpenPack& pack, const std::string& entry, int* result = nullptr) {
  VXXMLDocument doc;
  const int r = doc.Load(pack.Name(entry).c_str(), true);
  if (result) *result = r;
  EXPECT_TRUE(r != 0 || doc.IsValid());
  return r == 0 ? Dump(doc) : std::string("failed");
}

TEST(LayoutCache, ImagesLieInTheDocumentsFolderUnderTheEntrysBaseName) {
  OpenPack pack;
  const struct {
    const char* entry;
    const char* image;
  } cases[] = {{"layouts.xml", "layouts.bxml"}, {"menu/menu.xml", "menu.bxml"}, {"strings.lng", "strings.lng"}};
  for (const auto& c : cases) {
    int r = 1;
    Loaded(pack, c.entry, &r);
    EXPECT_EQ(r, 0) << c.entry;
    EXPECT_TRUE(fs::exists(pack.Documents(c.image))) << c.image << " " << c.entry;
  }
}

TEST(LayoutCache, TheSecondLoadTakesTheImageAndReadsNoEntryText) {
  OpenPack pack;
  const std::string first = Loaded(pack, "layouts.xml");
  EXPECT_NE(first.find("layout name=main"), std::string::npos);
  // Another document's image under the entry's stamp: the next load shows
  // it, so the entry's text was not read.
  VXXMLDocument other;
  ASSERT_EQ(other.Load(u"<x><y a=\"1\"/></x>", false), 0);
  ASSERT_EQ(other.Store2Bin(u"layouts.xml", ExpectedStamp(pack.Zip(), "layouts.xml")), 1);
  EXPECT_EQ(Loaded(pack, "layouts.xml"), "x\n  y a=1\n");
  // Under any other stamp the entry is parsed and the image rewritten.
  ASSERT_EQ(other.Store2Bin(u"layouts.xml", 12345), 1);
  EXPECT_EQ(Loaded(pack, "layouts.xml"), first);
  EXPECT_EQ(Loaded(pack, "layouts.xml"), first);
}

TEST(LayoutCache, SameNamedEntriesAndPacksDoNotTakeEachOthersImage) {
  OpenPack pack;
  const std::string a = Loaded(pack, "menu/menu.xml");
  const std::string b = Loaded(pack, "alt/menu.xml");
  EXPECT_NE(a.find("menu name=alpha"), std::string::npos);
  EXPECT_NE(b.find("menu name=bravo"), std::string::npos);
  EXPECT_EQ(Loaded(pack, "menu/menu.xml"), a);
  // The second pack: the same entry name, time and size, another content.
  pack.Open("second.zip");
  EXPECT_NE(Loaded(pack, "menu/menu.xml").find("menu name=delta"), std::string::npos);
}

TEST(LayoutCache, AChangedTimeParsesAgainAndReplacesTheImage) {
  OpenPack pack;
  const std::string first = Loaded(pack, "layouts.xml");
  const std::string image = vxtest::ReadBytes(pack.Documents("layouts.bxml"));
  pack.Open("retimed.zip");
  VXXMLDocument probe;
  EXPECT_EQ(probe.CheckLoadFromBin(u"layouts.xml", ExpectedStamp(pack.Zip(), "layouts.xml")), 0);
  EXPECT_EQ(Loaded(pack, "layouts.xml"), first);
  EXPECT_NE(vxtest::ReadBytes(pack.Documents("layouts.bxml")), image);
  EXPECT_EQ(probe.CheckLoadFromBin(u"layouts.xml", ExpectedStamp(pack.Zip(), "layouts.xml")), 1);
}

TEST(LayoutCache, EverySingleByteFlipIsRefusedOrReadsIdentically) {
  OpenPack pack;
  const std::string reference = Loaded(pack, "menu/menu.xml");
  const std::string path = pack.Documents("menu.bxml");
  const std::string image = vxtest::ReadBytes(path);
  const uint32_t stamp = ExpectedStamp(pack.Zip(), "menu/menu.xml");
  ASSERT_GT(image.size(), 104u);
  size_t refused = 0;
  for (size_t at = 0; at < image.size(); ++at) {
    std::string flipped = image;
    flipped[at] = static_cast<char>(flipped[at] ^ 0x5A);
    // A new file each time: rewriting one in place makes the file system
    // flush it at every close.
    fs::remove(path);
    vxtest::WriteBytes(path, flipped);
    VXXMLDocument doc;
    if (doc.CheckLoadFromBin(u"menu.xml", stamp)) {
      ASSERT_EQ(Dump(doc), reference) << "flip at " << at;
    } else {
      ++refused;
      EXPECT_EQ(doc.getRecordsNumber(), 0u);
    }
  }
  // The records, names and values are all under the image's checksum.
  EXPECT_GT(refused, image.size() / 2);
  // A refused image is parsed again and written anew by the next load.
  vxtest::WriteBytes(path, image.substr(0, 200) + std::string(1, image[200] ^ 1) + image.substr(201));
  EXPECT_EQ(Loaded(pack, "menu/menu.xml"), reference);
  EXPECT_EQ(vxtest::ReadBytes(path), image);
}

TEST(LayoutCache, ADamagedOrShortImageIsParsedAgain) {
  OpenPack pack;
  const std::string reference = Loaded(pack, "layouts.xml");
  const std::string path = pack.Documents("layouts.bxml");
  const std::string image = vxtest::ReadBytes(path);
  for (size_t keep : {size_t(0), size_t(10), size_t(104), image.size() / 2, image.size() - 1}) {
    vxtest::WriteBytes(path, image.substr(0, keep));
    EXPECT_EQ(Loaded(pack, "layouts.xml"), reference) << keep;
    EXPECT_EQ(vxtest::ReadBytes(path), image) << keep;
  }
}

TEST(LayoutCache, AKilledSaveLeavesTheOldImageOrTheNewOneNeverATornOne) {
  for (VxDurableStep step : vxtest::kSaveSteps) {
    OpenPack pack;
    const std::string reference = Loaded(pack, "layouts.xml");
    const std::string path = pack.Documents("layouts.bxml");
    // An old image of another stamp stands where the save writes.
    VXXMLDocument old;
    ASSERT_EQ(old.Load(u"<old/>", false), 0);
    ASSERT_EQ(old.Store2Bin(u"layouts.xml", 1), 1);
    const std::string oldImage = vxtest::ReadBytes(path);
    vxtest::RunKilledAt(step, [&] {
      VXXMLDocument doc;
      doc.Load(pack.Name("layouts.xml").c_str(), true);
    });
    const std::string left = vxtest::ReadBytes(path);
    VXXMLDocument probe;
    const bool taken = probe.CheckLoadFromBin(u"layouts.xml", ExpectedStamp(pack.Zip(), "layouts.xml")) == 1;
    EXPECT_TRUE(left == oldImage || taken) << static_cast<int>(step);
    if (taken) { EXPECT_EQ(Dump(probe), reference); }
    EXPECT_EQ(Loaded(pack, "layouts.xml"), reference);
    for (const auto& e : fs::directory_iterator(fs::path(path).parent_path()))
      EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << e.path();
  }
}

TEST(LayoutCache, FailedAllocationsLeaveAnEmptyDocumentAndNoLeak) {
  OpenPack pack;
  const std::string reference = Loaded(pack, "layouts.xml");
  const std::string path = pack.Documents("layouts.bxml");
  const VXString name = pack.Name("layouts.xml");
  for (bool cached : {false, true}) {
    VXXMLDocument* doc = nullptr;
    vxtest::AllocSweep(
        [&] {
          if (!cached) fs::remove(path);
          doc = new VXXMLDocument;
        },
        [&] { doc->Load(name.c_str(), true); },
        [&](const vxtest::SweepRun& run) {
          EXPECT_FALSE(run.threw_bad_alloc) << run.n;
          if (doc->IsValid()) { EXPECT_EQ(Dump(*doc), reference) << run.n; }
          else EXPECT_EQ(doc->getRecordsNumber(), 0u) << run.n;
          delete doc;
        });
    EXPECT_EQ(Loaded(pack, "layouts.xml"), reference);
  }
  VXXMLDocument* text = nullptr;
  vxtest::AllocSweep([&] { text = new VXXMLDocument; }, [&] { text->Load(u"<a b=\"1\"><c/></a>", false); },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc) << run.n;
                       delete text;
                     });
}

TEST(LayoutCache, NamesThatDoNotFitAreRefusedAndUnsafeBaseNamesGetNoImage) {
  OpenPack pack;
  VXXMLDocument doc;
  VXString name = pack.Name("layouts.xml");
  VXString longName = vxtest::Wide(std::string(300, 'a')) + u"\\layouts.xml";
  EXPECT_EQ(doc.Load(longName.c_str(), true), 1);
  EXPECT_EQ(doc.Load(u"no backslash.xml", true), 1);
  EXPECT_EQ(doc.Load((name + u"x").c_str(), true), 1);  // no such entry
  int r = 1;
  EXPECT_NE(Loaded(pack, "x\x01y.xml", &r).find("menu name=odd"), std::string::npos);
  EXPECT_EQ(r, 0);
  for (const auto& e : fs::directory_iterator(fs::path(pack.Documents("x")).parent_path()))
    EXPECT_EQ(e.path().filename().string().find('\x01'), std::string::npos);
}

TEST(LayoutCache, WithoutAnArchiveNothingLoadsAndRestoreReadsADroppedDocumentAgain) {
  {
    VXXMLDocument doc;
    EXPECT_EQ(doc.Load(u"pack\\layouts.xml", true), 1);
  }
  OpenPack pack;
  VXXMLDocument doc;
  ASSERT_EQ(doc.Load(pack.Name("layouts.xml").c_str(), true), 0);
  const std::string reference = Dump(doc);
  doc.Reset();
  EXPECT_FALSE(doc.IsValid());
  EXPECT_EQ(doc.getRecordsNumber(), 0u);
  EXPECT_EQ(doc.Restore(), 1);
  EXPECT_EQ(Dump(doc), reference);
}

}  // namespace
