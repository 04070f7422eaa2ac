// The sample resource pack through the resource catalog: dictionaries and
// presentations by topic, their caches, and the ".bxml" copy matched
// against the archive entry's stamp.
#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/diagnostics/trace.h"
#include "resource_fixtures.h"
#include "resources/resource_catalog.h"
#include "support/alloc_sweep.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace {

using vxtest::Fixture;
using vxtest::WidePath;

// One folder serves for both reading and writing, so a copy saved by one catalogue is found by the
// next one opened in the same test. The archive is chosen per Open, which lets a test pair a copy
// with another archive.
class Pack : public ::testing::Test {
 protected:
  int Open(VxResources* res, const char* archive) {
    return res->Initialize(WidePath(Fixture(archive)).c_str(), WidePath(dir_.str()).c_str(),
                           WidePath(dir_.str()).c_str());
  }
  std::string CachePath() const { return dir_.str() + "/map_objects.bxml"; }
  vxtest::TempDir dir_;
};

TEST_F(Pack, EveryDictionaryObjectHasItsPresentation) {
  VxResources res;
  ASSERT_EQ(Open(&res, "Resources.rsr"), 1);
  VxDictionary* map = nullptr;
  VxDictionary* poi = nullptr;
  ASSERT_EQ(res.GetDictionary(u"Map", &map), 1);
  ASSERT_EQ(res.GetDictionary(u"GeneralPOI", &poi), 1);
  EXPECT_EQ(map, poi) << "two topics naming one file share one dictionary";
  VxPresentation* pres = nullptr;
  ASSERT_EQ(res.GetPresentation(u"Map", u"", &pres), 1);
  VxPresentation* again = nullptr;
  ASSERT_EQ(res.GetPresentation(u"GeneralPOI", u"", &again), 1);
  EXPECT_EQ(pres, again);
  // The failed lookup nulls map, so the dictionary has to be fetched again below before it is
  // used.
  EXPECT_EQ(res.GetDictionary(u"Nothing", &map), 0);
  EXPECT_EQ(map, nullptr);
  ASSERT_EQ(res.GetDictionary(u"Map", &map), 1);
  unsigned short* codes = nullptr;
  const int n = map->CreateCodesSetByMark(VX_MARK_DRAW, &codes);
  EXPECT_EQ(n, 43) << "every object class of the map writer and the user's own two";
  // An index of 0 is a valid presentation, only a negative one means none. EXPECT rather than
  // ASSERT lets one run list every code that lacks a presentation.
  for (int k = 0; k < n; ++k) EXPECT_GE(pres->GetObjPresInd(0xFFFFFFFF, codes[k], nullptr), 0) << codes[k];
  EXPECT_EQ(map->GetCodeAttrLabel(), 1);
  unsigned day = 0, night = 0;
  EXPECT_EQ(res.GetColors(&day, &night), 1);
  EXPECT_NE(day, night);
  EXPECT_EQ(res.GetSpeedColorAbsolute().GetCount(), 6u);
  EXPECT_EQ(res.GetSpeedColorRelative().GetCount(), 5u);
}

TEST_F(Pack, TheCopyIsUsedWhileItsStampMatchesTheEntry) {
  {
    VxResources res;
    ASSERT_EQ(Open(&res, "Resources.rsr"), 1);
    VxDictionary* d = nullptr;
    ASSERT_EQ(res.GetDictionary(u"Map", &d), 1);
    EXPECT_FALSE(d->IsRestored());
    // Switching BUILDING off gives the saved copy a mark that differs from the XML. The later
    // blocks use it to tell a restored dictionary (mark clear) from one parsed again (mark set).
    d->SwitchOnDraw(d->GetIndByObjAcron(u"BUILDING"), false);
    // The copy is written here. The block then destroys this catalogue, so the next one can learn
    // of the change only from the disk.
    res.SaveState();
  }
  ASSERT_TRUE(std::filesystem::exists(CachePath()));
  {
    VxResources res;
    ASSERT_EQ(Open(&res, "Resources.rsr"), 1);
    VxDictionary* d = nullptr;
    ASSERT_EQ(res.GetDictionary(u"Map", &d), 1);
    EXPECT_TRUE(d->IsRestored());
    EXPECT_EQ(d->GetStatusMarks(d->GetIndByObjAcron(u"BUILDING"), nullptr) & VX_MARK_DRAW, 0u) << "the user's mark";
  }
  {
    VxResources res;
    // The folder still holds the copy saved from the first archive, whose stamp does not match
    // this archive's entry.
    ASSERT_EQ(Open(&res, "Resources_new.rsr"), 1);
    VxDictionary* d = nullptr;
    ASSERT_EQ(res.GetDictionary(u"Map", &d), 1);
    EXPECT_FALSE(d->IsRestored()) << "a new entry stamp: the XML is parsed again";
    // The mark is set again: a choice stored in a copy with an old stamp is dropped with that copy
    // and not carried over to the new dictionary.
    EXPECT_EQ(d->GetStatusMarks(d->GetIndByObjAcron(u"BUILDING"), nullptr) & VX_MARK_DRAW, VX_MARK_DRAW);
    res.SaveState();
  }
  VxResources res;
  ASSERT_EQ(Open(&res, "Resources_new.rsr"), 1);
  VxDictionary* d = nullptr;
  ASSERT_EQ(res.GetDictionary(u"Map", &d), 1);
  EXPECT_TRUE(d->IsRestored()) << "the copy was rewritten with the new stamp";
}

TEST_F(Pack, ADamagedCopyIsIgnoredAndTheXmlUsed) {
  // The bad copy has to be in place before the catalogue opens. GetDictionary must still return 1,
  // because a copy that can't be used is no reason to fail while the archive has the XML.
  vxtest::WriteBytes(CachePath(), "MXXV this is not an image");
  VxResources res;
  ASSERT_EQ(Open(&res, "Resources.rsr"), 1);
  VxDictionary* d = nullptr;
  ASSERT_EQ(res.GetDictionary(u"Map", &d), 1);
  EXPECT_FALSE(d->IsRestored());
  // Finding object code 200 shows that the dictionary was filled from the archive and is not an
  // empty one left by the refused restore.
  EXPECT_GE(d->GetIndByObjCode(200), 0);
}

// The first start has no copy: that is said as what it is, not as a copy
// refused; a copy that is there but refused keeps the warning.
TEST_F(Pack, TheFirstStartBuildsTheCacheAndARefusedCopyIsReported) {
  const std::string log = dir_.str() + "/log/";
  // The undamaged turn runs first because it needs a folder without a copy; the second turn then
  // writes the damaged one itself.
  for (const bool damaged : {false, true}) {
    SCOPED_TRACE(damaged ? "damaged copy" : "no copy");
    // The log of the previous turn is removed, otherwise its message would still be found and
    // break the check that the other message is absent.
    std::filesystem::remove_all(log);
    if (damaged) vxtest::WriteBytes(CachePath(), "MXXV this is not an image");
    vx_set_trace_folder(WidePath(log).c_str());
    {
      VxResources res;
      ASSERT_EQ(Open(&res, "Resources.rsr"), 1);
      VxDictionary* d = nullptr;
      ASSERT_EQ(res.GetDictionary(u"Map", &d), 1);
    }
    // The trace folder is set by a free function and outlives the catalogue, so it is reset before
    // the log is read and before the temporary directory goes away.
    vx_set_trace_folder(nullptr);
    const std::string traced = vxtest::ReadBytes(log + "errors.txt");
    const std::string building = "building the object dictionary cache '" + CachePath() + "'\r\n";
    const std::string refused = "dictionary copy '" + CachePath() + "' is not restored\r\n";
    // Both messages are checked in each turn. With a damaged copy the "building" line must be
    // absent and the "not restored" line present; without a copy it is the other way round.
    EXPECT_EQ(traced.find(damaged ? building : refused), std::string::npos) << traced;
    EXPECT_NE(traced.find(damaged ? refused : building), std::string::npos) << traced;
  }
}

// A copy with one byte changed is not used, and the next save replaces it
// with a sound copy of the archive's dictionary.
TEST_F(Pack, AFlippedByteInTheCopyIsRebuiltFromTheArchive) {
  {
    VxResources res;
    ASSERT_EQ(Open(&res, "Resources.rsr"), 1);
    VxDictionary* d = nullptr;
    ASSERT_EQ(res.GetDictionary(u"Map", &d), 1);
    res.SaveState();
  }
  std::string copy = vxtest::ReadBytes(CachePath());
  // The size check makes sure there is a real copy to damage, with its middle byte well inside the
  // file.
  ASSERT_GT(copy.size(), 200u);
  // XOR with 0x10 flips exactly one bit, so the byte is sure to differ from what it was while the
  // file keeps its length. A check of the size alone would not notice it.
  copy[copy.size() / 2] = char(copy[copy.size() / 2] ^ 0x10);
  vxtest::WriteBytes(CachePath(), copy);
  // The order of the two turns matters. The first finds the damaged copy, parses the XML and saves
  // a sound copy over it; the second must then restore from that copy.
  for (const bool restored : {false, true}) {
    VxResources res;
    ASSERT_EQ(Open(&res, "Resources.rsr"), 1);
    VxDictionary* d = nullptr;
    ASSERT_EQ(res.GetDictionary(u"Map", &d), 1);
    EXPECT_EQ(d->IsRestored(), restored);
    EXPECT_GE(d->GetIndByObjCode(200), 0);
    res.SaveState();
  }
}

TEST_F(Pack, AnUnfinishedSaveIsDeletedAndNeverRead) {
  // The temporary name differs from the real copy's only by the underscore in its extension, so
  // leftovers of a save can't be taken for the copy itself.
  const std::string temp = dir_.str() + "/map_objects._bxml";
  vxtest::WriteBytes(temp, "half of a copy");
  VxResources res;
  ASSERT_EQ(Open(&res, "Resources.rsr"), 1);
  VxDictionary* d = nullptr;
  ASSERT_EQ(res.GetDictionary(u"Map", &d), 1);
  EXPECT_FALSE(d->IsRestored());
  // SaveState has not been called here, so the leftover was removed while opening the pack or
  // taking the dictionary, not by a later save.
  EXPECT_FALSE(std::filesystem::exists(temp));
}

// Opening the pack, taking its dictionary and presentation and saving: a
// failed allocation anywhere is a failure result, and a copy on disk is
// always whole.
TEST_F(Pack, LoadsAndSavesSurviveEveryAllocationFailure) {
  // The wide paths are built before the sweep, so the swept body passes ready strings and its own
  // conversions add no allocations to it.
  const VXString archive = WidePath(Fixture("Resources.rsr"));
  const VXString folder = WidePath(dir_.str());
  const VXString cache = WidePath(CachePath());
  vxtest::AllocSweep(
      [&] { std::filesystem::remove(CachePath()); },
      [&] {
        VxResources res;
        if (!res.Initialize(archive.c_str(), folder.c_str(), folder.c_str())) return;
        VxDictionary* d = nullptr;
        VxPresentation* p = nullptr;
        // The dictionary is touched only when GetDictionary reports success, since d is null after
        // a failed lookup. SaveState below runs in either case and has to cope with a dictionary
        // that did not load.
        if (res.GetDictionary(u"Map", &d)) d->SwitchOnDraw(d->GetIndByObjAcron(u"FUEL"), false);
        res.GetPresentation(u"Map", u"", &p);
        res.SaveState();
        void* xml = res.OpenXml(u"absent.xml", u"x");
        res.CloseXml(xml);
      },
      [&](const vxtest::SweepRun& run) {
        EXPECT_FALSE(run.threw_bad_alloc) << run.n;
        // No copy at all is an acceptable result of a failed run. What may not happen is a copy
        // that exists but can't be restored.
        if (!std::filesystem::exists(CachePath())) return;
        // A separate dictionary reads the file directly. Going through the catalogue would hide a
        // broken copy, because it falls back to the XML.
        VxDictionary back;
        EXPECT_EQ(back.RestoreFromFile(cache.c_str()), 1) << run.n;
      });
}

}  // namespace
