// Content packages: the description's keys and their failure rules, the
// description read from an archive or a file, and unpacking a voice pack
// into the writable voice folder.
#include "online/downloads/content_package.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <filesystem>
#include <string>

#include "online/downloads/package_fixture.h"
#include "support/alloc_sweep.h"
#include "support/file_bytes.h"

namespace fs = std::filesystem;
using vxtest::Narrow;
using vxtest::Wide;

namespace {

// A package whose fields all differ from what any case reads.
VXPackage Marked() {
  // The path and installed keep their defaults; the description cases count on installed starting
  // out false.
  VXPackage p;
  p.id = u"old-id";
  p.name = u"old name";
  p.folder = u"old/";
  p.data = 7;
  p.type = 9;
  p.version = 9;
  return p;
}

// _Load takes a writable pointer and a length, so the const text of a case is copied first. The
// copy is gone on return, before the caller reads the fields of p.
int LoadText(VXPackage& p, const std::u16string& text) {
  std::u16string copy = text;
  return p._Load(copy.data(), unsigned(copy.size()));
}

// The rows fix the order in which fields are stored. Id, Name and Folder are stored together or
// not at all. Data comes next and turns to DBL_MAX when missing, which ends the load with type and
// version still 9. A missing PackageType gives -1 and is no failure; a missing Version also gives
// -1 but fails, after the type was stored.
TEST(PackageDescription, KeysAndTheirFailureRules) {
  const std::u16string all = u"Id=en-anna\r\nName=Anna\r\nFolder=voice\\anna\\\r\nData=2.5\r\nPackageType=1\r\nVersion=3";
  struct Case {
    // The fields after result are what the package holds after the load, for failing rows too: 7,
    // 9 and the old texts stand for untouched.
    const char* what;
    std::u16string text;
    int result;
    std::u16string id, name, folder;
    double data;
    int type, version;
  } cases[] = {
      {"every key", all, 1, u"en-anna", u"Anna", u"voice/anna/", 2.5, 1, 3},
      {"no Id: nothing changes", u"Name=A\nFolder=f/\nData=1\nVersion=1", 0, u"old-id", u"old name", u"old/", 7, 9, 9},
      {"no Name", u"Id=a\nFolder=f/\nData=1\nVersion=1", 0, u"old-id", u"old name", u"old/", 7, 9, 9},
      {"no Folder", u"Id=a\nName=A\nData=1\nVersion=1", 0, u"old-id", u"old name", u"old/", 7, 9, 9},
      {"no Data: the texts are kept", u"Id=a\nName=A\nFolder=f/\nVersion=1", 0, u"a", u"A", u"f/", DBL_MAX, 9, 9},
      {"no Version", u"Id=a\nName=A\nFolder=f/\nData=1\nPackageType=1", 0, u"a", u"A", u"f/", 1, 1, -1},
      {"Version -1", u"Id=a\nName=A\nFolder=f/\nData=1\nPackageType=2\nVersion=-1", 0, u"a", u"A", u"f/", 1, 2, -1},
      {"no PackageType", u"Id=a\nName=A\nFolder=f/\nData=1\nVersion=4", 1, u"a", u"A", u"f/", 1, -1, 4},
      // A backslash before a letter the settings text escapes is still a separator.
      {"backslashes", u"Id=a\rName=A\rFolder=ru\\nina\\sveta\\\rData=0\rVersion=1", 1, u"a", u"A", u"ru/nina/sveta/", 0, -1, 1},
      {"blanks around =", u"Id = a b\nName=A\nFolder=f/\nData=-1.25\nVersion=0", 1, u"a b", u"A", u"f/", -1.25, -1, 0},
      {"empty text", u"", 0, u"old-id", u"old name", u"old/", 7, 9, 9},
  };
  for (const Case& c : cases) {
    // A new package for each row, so a field that one load left alone cannot hold the value of the
    // row before.
    VXPackage p = Marked();
    EXPECT_EQ(LoadText(p, c.text), c.result) << c.what;
    EXPECT_EQ(Narrow(p.id.c_str()), Narrow(c.id)) << c.what;
    EXPECT_EQ(Narrow(p.name.c_str()), Narrow(c.name)) << c.what;
    EXPECT_EQ(Narrow(p.folder.c_str()), Narrow(c.folder)) << c.what;
    // Exact comparison works because 2.5, -1.25 and DBL_MAX are exact doubles.
    EXPECT_EQ(p.data, c.data) << c.what;
    EXPECT_EQ(p.type, c.type) << c.what;
    EXPECT_EQ(p.version, c.version) << c.what;
    // Even a load that succeeds only describes the package; Install is what sets the mark.
    EXPECT_FALSE(p.installed) << c.what;
  }
}

class Packages : public vxtest::PackageSandbox {};

TEST_F(Packages, TheDescriptionIsReadFromTheArchiveWhateverTheEntrysLetterCase) {
  VXPackage p;
  const std::u16string archive = Wide(archives / "case.pkg");
  EXPECT_EQ(p.LoadFromZip(archive.c_str()), 1);
  EXPECT_EQ(p.id, u"en-case");
  EXPECT_EQ(p.folder, u"case/");
  EXPECT_EQ(p.type, 1);
  EXPECT_EQ(std::u16string(p.path.c_str()), archive);
  // Loading closes the archive again, so Install has to find it by the stored path.
  EXPECT_FALSE(p.IsOpen());
  VXPackage none;
  EXPECT_EQ(none.LoadFromZip(Wide(archives / "sizes.pkg").c_str()), 0);
  EXPECT_EQ(none.LoadFromZip(Wide(archives / "missing.pkg").c_str()), 0);
  // The path is stored even when the load fails, so it names the last archive tried.
  EXPECT_EQ(Narrow(none.path.c_str()), (archives / "missing.pkg").string());
}

TEST_F(Packages, ADescriptionFileIsReadWithOrWithoutAByteOrderMark) {
  const std::u16string text = u"Id=en-x\r\nName=X\r\nFolder=x\\\r\nData=1\r\nPackageType=1\r\nVersion=2";
  // Id is the first key, so a mark left in the text would become part of that key and the load
  // would fail for want of an Id.
  for (const std::u16string& written : {text, u"\uFEFF" + text}) {
    const fs::path ini = dir.path() / "pkg.ini";
    vxtest::WriteUtf16(ini.string(), written);
    VXPackage p;
    EXPECT_EQ(p.LoadFromFile(Wide(ini).c_str()), 1);
    EXPECT_EQ(p.id, u"en-x");
    EXPECT_EQ(p.folder, u"x/");
    EXPECT_EQ(p.version, 2);
    EXPECT_EQ(std::u16string(p.path.c_str()), Wide(ini));
  }
  vxtest::WriteBytes((dir.path() / "empty.ini").string(), "");
  VXPackage p;
  EXPECT_EQ(p.LoadFromFile(Wide(dir.path() / "empty.ini").c_str()), 0);
  EXPECT_EQ(p.LoadFromFile(Wide(dir.path() / "missing.ini").c_str()), 0);
}

TEST_F(Packages, InstallingAVoicePackUnpacksItUnderTheWritableVoiceFolderOnce) {
  const fs::path archive = VoiceArchive(dir.path() / "made");
  VXPackage p;
  ASSERT_EQ(p.LoadFromZip(Wide(archive).c_str()), 1);
  EXPECT_EQ(p.Install(), 1);
  EXPECT_TRUE(p.installed);
  EXPECT_FALSE(p.IsOpen());
  const std::set<std::string> unpacked = vxtest::FilesBelow(voices / "sample");
  EXPECT_GT(unpacked.size(), 100u);
  EXPECT_EQ(unpacked.count("pkg.ini"), 1u);
  EXPECT_EQ(unpacked.count("turnleft.en.wav"), 1u);
  // With the folder removed, a second unpacking would show as its return. Install gives 0 here
  // because the package is already marked installed, not because of an error.
  fs::remove_all(voices / "sample");
  EXPECT_EQ(p.Install(), 0);
  EXPECT_FALSE(fs::exists(voices / "sample"));
}

TEST_F(Packages, APackageOfAnotherTypeIsMarkedInstalledWithoutUnpacking) {
  VXPackage p;
  ASSERT_EQ(p.LoadFromZip(Wide(archives / "other.pkg").c_str()), 1);
  // Here 1 means accepted: no file is written, yet the mark is set as for a voice pack.
  EXPECT_EQ(p.Install(), 1);
  EXPECT_TRUE(p.installed);
  EXPECT_FALSE(fs::exists(voices / "other"));
}

TEST_F(Packages, AVoicePackWhoseArchiveIsGoneOrWhoseFolderLeavesTheVoiceFolderIsNotInstalled) {
  VXPackage gone;
  // The case deletes its archive, so it works on a copy and leaves the shared one for the others.
  ASSERT_EQ(gone.LoadFromZip(Wide(Copy("v1.pkg", dir.path() / "v1.pkg")).c_str()), 1);
  fs::remove(dir.path() / "v1.pkg");
  EXPECT_EQ(gone.Install(), 0);
  EXPECT_FALSE(gone.installed);
  VXPackage climbing;
  // Loading accepts a folder that climbs out; the refusal comes from Install.
  ASSERT_EQ(climbing.LoadFromZip(Wide(archives / "folder-0.pkg").c_str()), 1);
  EXPECT_EQ(climbing.folder, u"../escape/");
  EXPECT_EQ(climbing.Install(), 0);
  EXPECT_FALSE(climbing.installed);
  // From the voice folder, ../escape/ would land here, beside it.
  EXPECT_FALSE(fs::exists(data / "escape"));
}

TEST(PackageCopy, ACopyTakesThePackageFieldsAndNoArchive) {
  VXPackage p = Marked();
  p.path = u"/x.pkg";
  p.installed = true;
  const VXPackage copy(p);
  EXPECT_EQ(copy.id, p.id);
  EXPECT_EQ(copy.path, p.path);
  EXPECT_EQ(copy.folder, p.folder);
  EXPECT_EQ(copy.version, 9);
  EXPECT_TRUE(copy.installed);
  EXPECT_FALSE(copy.IsOpen());
}

TEST_F(Packages, LoadingAndInstallingWithoutMemoryFailHonestlyAndLeakNothing) {
  const std::u16string archive = Wide(archives / "v1.pkg");
  vxtest::WriteUtf16((dir.path() / "pkg.ini").string(), u"\uFEFFId=a\nName=A\nFolder=f/\nData=1\nVersion=1");
  const std::u16string ini = Wide(dir.path() / "pkg.ini");
  // Either load or the install may fail in a run, so results are checked only after a success,
  // which must then be complete. The package is made inside the body because one already installed
  // would refuse the next Install.
  vxtest::AllocSweep([&] {
    VXPackage p;
    if (p.LoadFromFile(ini.c_str())) EXPECT_EQ(p.id, u"a");
    if (p.LoadFromZip(archive.c_str())) {
      // The same package may still hold "a" from the file, so this shows that the archive's
      // description replaced it.
      EXPECT_EQ(p.id, u"en-versioned");
      if (p.Install()) EXPECT_EQ(vxtest::ReadBytes((voices / "versioned" / "w.en.wav").string()), "version 1");
    }
  });
}

}  // namespace
