// The package register: "packages.dat" against the tests' own Python writer
// and reader, the loading rules (a held Id wins, a broken file empties), the
// version rule of Add before anything is unpacked, the two scans with the
// hostile "Folder" corpus, a voice pack from the voice pack writer listed by
// the voice manager, kills at every step of a save and memory failures.
#include "online/downloads/package_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "guidance/voice/voice_manager.h"
#include "online/downloads/package_fixture.h"
#include "support/alloc_sweep.h"
#include "support/file_bytes.h"
#include "support/save_kill.h"

namespace fs = std::filesystem;
using vxtest::Narrow;
using vxtest::Wide;

namespace {

// One line per entry: key|Id|Name|source file|Folder|Data|PackageType|Version|installed,
// in ascending key order (by 16-bit units: "Z" before "a", "a" before "ab").
const char kTable[] =
    "Z|Z|Zed|/d/z.pkg|z/|0.5|2|1|0\n"
    "a|a|A|/d/a.pkg|voice/a/|1e300|1|7|1\n"
    "ab|ab|AB||/v/ab/|-2|-1|0|1\n"
    "\xc3\xa9|\xc3\xa9|\xc3\x89 e|/d/\xc3\xa9.pkg|\xc3\xa9/|0|1|3|0\n";

// The id serves as the name too, and path stays unset, so a caller that needs a source file sets
// it afterwards. The default type 2 keeps these entries out of the kVoice lists, which hold type
// 1.
VXPackage Package(const vxchar* id, int version, int type = 2, bool installed = true) {
  VXPackage p;
  p.id = id;
  p.name = id;
  p.folder = u"f/";
  p.version = version;
  p.type = type;
  p.installed = installed;
  return p;
}

// Tests compare whole registers through their saved bytes, so a difference in any saved field or
// in the entry order shows up without a comparison of single members.
class Register : public vxtest::PackageSandbox {
 protected:
  // The table's file as the Python writer makes it.
  fs::path Written(const std::string& table, const char* name = "old.dat") {
    const fs::path path = dir.path() / name;
    // Binary mode keeps the line ends and the UTF-8 bytes of the table as they are. The stream is
    // a temporary, so it is closed, and the text is on disk, before the command below reads it as
    // standard input.
    std::ofstream(dir.path() / "table.txt", std::ios::binary) << table;
    EXPECT_EQ(Python(std::string(VX_PACKAGES_DAT) + " write " + path.string() + " < " +
                     (dir.path() / "table.txt").string()), 0);
    return path;
  }
  // The Python reader's lines for a register file.
  std::string Read(const fs::path& path) {
    // Starts at a failing value, so a command that never reports a status can't pass for a
    // success.
    int status = -1;
    const std::string out =
        vxtest::RunCommand(std::string(VX_PYTHON) + " " + VX_PACKAGES_DAT + " read " + path.string(), &status);
    EXPECT_EQ(status, 0) << out;
    return out;
  }
  // Everything the register holds, as its saved bytes.
  std::string State(VXPackageManagerImpl& packages) {
    // One fixed name that each call overwrites. It lies in the sandbox root, so a test that lists
    // the sandbox's files has to leave it out.
    const fs::path scratch = dir.path() / "state.dat";
    EXPECT_EQ(packages.Save(Wide(scratch).c_str()), 1);
    return vxtest::ReadBytes(scratch.string());
  }
  // The saved form of a register without entries, which is a zero count of four bytes.
  std::string Empty() {
    VXPackageManagerImpl none;
    return State(none);
  }
};

TEST_F(Register, TheFileReadsAndSavesBackByteForByte) {
  const fs::path old = Written(kTable);
  VXPackageManagerImpl packages;
  ASSERT_EQ(packages.Load(Wide(old).c_str()), 1);
  const fs::path saved = dir.path() / "packages.dat";
  ASSERT_EQ(packages.Save(Wide(saved).c_str()), 1);
  // Equal bytes also prove the order: the entries come back out in the key order in which the
  // Python writer put them.
  EXPECT_EQ(vxtest::ReadBytes(saved.string()), vxtest::ReadBytes(old.string()));
  EXPECT_EQ(Read(saved), Read(old));
  const vx_vector<VXPackage> voices = packages.GetPackages(VXPackage::kVoice);
  ASSERT_EQ(voices.size(), 2u);
  EXPECT_EQ(voices[0].id, u"a");
  EXPECT_EQ(voices[0].folder, u"voice/a/");
  EXPECT_EQ(voices[0].data, 1e300);
  EXPECT_EQ(voices[0].version, 7);
  EXPECT_TRUE(voices[0].installed);
  EXPECT_EQ(voices[1].name, u"\u00c9 e");
  EXPECT_FALSE(voices[1].installed);
}

TEST_F(Register, AnIdAlreadyHeldKeepsItsEntry) {
  VXPackageManagerImpl packages;
  // Version 0 is lower than the 1 that the file gives for "Z". If Load went by the version rule of
  // Add, the file's entry would win and the name would become "Zed".
  VXPackage held = Package(u"Z", 0);
  held.name = u"Held";
  ASSERT_EQ(packages.Add(held, false), 1);
  ASSERT_EQ(packages.Load(Wide(Written(kTable)).c_str()), 1);
  const vx_vector<VXPackage> others = packages.GetPackages(VXPackage::EPackageType(2));
  ASSERT_EQ(others.size(), 1u);
  EXPECT_EQ(others[0].name, u"Held");
  EXPECT_EQ(packages.GetPackages(VXPackage::kVoice).size(), 2u);
}

TEST_F(Register, ABrokenFileEmptiesTheRegisterAndAnUnreadableOneLeavesIt) {
  const std::string whole = vxtest::ReadBytes(Written(kTable).string());
  std::string more = whole;
  // The file starts with its entry count, low byte first. The table has four entries, so 5 makes
  // the loader run out of data after the last real one.
  more[0] = 5;  // one entry more than the file holds
  std::string huge = whole;
  // All four count bytes are set, which gives 4294967295 entries; the load has to fail on this
  // without keeping anything.
  huge.replace(0, 4, "\xff\xff\xff\xff");
  struct Case {
    const char* what;
    std::string bytes;
    // The line runs behind the count: once its four bytes can be read, a later failure empties the
    // register, while a file too short for them leaves the held entries alone.
    bool emptied;
  } cases[] = {
      {"a count larger than the entries", more, true},
      {"a count no file could hold", huge, true},
      {"cut in the last entry", whole.substr(0, whole.size() - 3), true},
      {"cut in the first text", whole.substr(0, 9), true},
      {"cut in the count", whole.substr(0, 2), false},
      {"empty", "", false},
  };
  for (const Case& c : cases) {
    VXPackageManagerImpl packages;
    // Without an entry held beforehand, an emptied register and an untouched one would save the
    // same bytes and the cases could not be told apart.
    packages.Add(Package(u"held", 1), false);
    const std::string before = State(packages);
    const fs::path path = dir.path() / "broken.dat";
    vxtest::WriteBytes(path.string(), c.bytes);
    EXPECT_EQ(packages.Load(Wide(path).c_str()), 0) << c.what;
    EXPECT_EQ(State(packages), c.emptied ? Empty() : before) << c.what;
  }
  VXPackageManagerImpl packages;
  packages.Add(Package(u"held", 1), false);
  const std::string before = State(packages);
  EXPECT_EQ(packages.Load(Wide(dir.path() / "missing.dat").c_str()), 0);
  EXPECT_EQ(State(packages), before);
}

TEST_F(Register, AddReplacesAnEqualOrNewerVersionAndRefusesAnOlderOne) {
  // Each case offers its version to a new register holding version 2. Version 3 replaces it, 2
  // replaces its equal, and 1 gives 0 and leaves 2 in place. The source file goes whenever
  // deleteSource is set, even when the package is refused, as in the last case.
  struct Case {
    int version;
    bool deleteSource;
    int result;
    int registered;
    bool sourceKept;
  } cases[] = {
      {3, false, 1, 3, true}, {2, false, 1, 2, true}, {2, true, 1, 2, false},
      {1, false, 0, 2, true}, {1, true, 0, 2, false},
  };
  for (const Case& c : cases) {
    VXPackageManagerImpl packages;
    packages.Add(Package(u"id", 2), false);
    VXPackage p = Package(u"id", c.version);
    p.path = Wide(dir.path() / "source.pkg").c_str();
    // A single byte is no archive. The package is marked installed, so Add has to succeed without
    // unpacking its source.
    vxtest::WriteBytes((dir.path() / "source.pkg").string(), "x");
    EXPECT_EQ(packages.Add(p, c.deleteSource), c.result) << c.version;
    const vx_vector<VXPackage> held = packages.GetPackages(VXPackage::EPackageType(2));
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].version, c.registered) << c.version;
    EXPECT_EQ(fs::exists(dir.path() / "source.pkg"), c.sourceKept) << c.version;
  }
}

TEST_F(Register, AnOlderPackageIsRefusedBeforeItUnpacksAndAnEqualOneUnpacksAgain) {
  VXPackageManagerImpl packages;
  const fs::path wave = voices / "versioned" / "w.en.wav";
  // The order matters: the first v2 installs, v1 then meets a newer entry and is refused, and the
  // second v2 meets an equal one and has to unpack again.
  for (const char* archive : {"v2.pkg", "v1.pkg", "v2.pkg"}) {
    const fs::path source = Copy(archive, documents / archive);
    VXPackage p;
    ASSERT_EQ(p.LoadFromZip(Wide(source).c_str()), 1);
    const bool older = std::string(archive) == "v1.pkg";
    // With the wave gone, the content check below passes only if this Add wrote it. Before v1 it
    // stays, so the same check shows that the older archive did not overwrite it. In the first
    // round there is nothing to remove, which is no error.
    if (!older) fs::remove(wave);
    EXPECT_EQ(packages.Add(p, true), older ? 0 : 1) << archive;
    EXPECT_FALSE(fs::exists(source)) << archive;
    EXPECT_EQ(vxtest::ReadBytes(wave.string()), "version 2") << archive;
  }
  const vx_vector<VXPackage> held = packages.GetPackages(VXPackage::kVoice);
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(held[0].version, 2);
  EXPECT_TRUE(held[0].installed);
}

TEST_F(Register, APackageWhoseFolderLeavesTheVoiceFolderIsNeitherInstalledNorRegistered) {
  for (int n = 0; n < 6; ++n) {
    const std::string name = "folder-" + std::to_string(n) + ".pkg";
    Copy(name.c_str(), documents / name);
  }
  VXPackageManagerImpl packages;
  EXPECT_EQ(packages.ScanFolder(Wide(documents).c_str()), 0);
  EXPECT_EQ(State(packages), Empty());
  std::set<std::string> outside;
  // Skips the original archives and the scratch file that State wrote just above; everything else
  // in the sandbox counts.
  for (const std::string& f : vxtest::FilesBelow(dir.path()))
    if (f.rfind("archives/", 0) != 0 && f != "state.dat") outside.insert(f);
  // The copies in the documents folder would be listed too, so an empty set also means that the
  // scan deleted the archives it refused.
  EXPECT_EQ(outside, std::set<std::string>{}) << "written outside the archives' folder";
}

TEST_F(Register, ScanningTheDocumentsUnpacksRegistersAndDeletesEveryArchive) {
  VoiceArchive(documents);
  Copy("other.pkg", documents / "other.pkg");
  // Has ".pkg" inside its name but not at the end, so the scan must neither count nor delete it.
  vxtest::WriteBytes((documents / "notes.pkg.txt").string(), "not a package");
  VXPackageManagerImpl packages;
  EXPECT_EQ(packages.ScanFolder(Wide(documents).c_str()), 2);
  EXPECT_FALSE(fs::exists(documents / "sample.pkg"));
  EXPECT_FALSE(fs::exists(documents / "other.pkg"));
  EXPECT_TRUE(fs::exists(documents / "notes.pkg.txt"));
  EXPECT_TRUE(fs::exists(voices / "sample" / "turnleft.en.wav"));
  // The archive of type 2 is registered, as the last check shows, but nothing of it is put under
  // the voice folder.
  EXPECT_FALSE(fs::exists(voices / "other"));
  const vx_vector<VXPackage> held = packages.GetPackages(VXPackage::kVoice);
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(held[0].id, u"en-sample");
  EXPECT_EQ(held[0].folder, u"sample/");
  EXPECT_EQ(packages.GetPackages(VXPackage::EPackageType(2)).size(), 1u);
}

TEST_F(Register, ScanningTheVoiceFoldersRegistersUnpackedPacksWhereTheyAre) {
  fs::create_directories(voices / "x" / "deep");
  // Backslashes and CRLF line ends here, against the plain LF and missing last line end in the
  // descriptions below. The folder is expected back with forward slashes.
  const std::u16string ini = u"Id=en-deep\r\nName=Deep\r\nFolder=x\\deep\\\r\nData=0\r\nPackageType=1\r\nVersion=1\r\n";
  vxtest::WriteUtf16((voices / "x" / "deep" / "pkg.ini").string(), ini);
  // The name only ends in "pkg.ini", so it must not be taken for a description.
  vxtest::WriteUtf16((voices / "x" / "xpkg.ini").string(), u"Id=en-no\nName=No\nFolder=no/\nData=0\nVersion=1");
  fs::create_directories(voices / "y");
  // The name is right, but the folder leads out of the voice folder, so this one is left out and
  // the scan returns 1.
  vxtest::WriteUtf16((voices / "y" / "pkg.ini").string(), u"Id=en-up\nName=Up\nFolder=../\nData=0\nVersion=1");
  VXPackageManagerImpl packages;
  const std::u16string folder = Wide(voices) + u"/";
  EXPECT_EQ(packages.ScanResources(folder.c_str()), 1);
  const vx_vector<VXPackage> held = packages.GetPackages(VXPackage::kVoice);
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(held[0].id, u"en-deep");
  // A scanned pack gets the full path of its folder, whereas one unpacked from an archive keeps
  // the relative form, such as "sample/".
  EXPECT_EQ(std::u16string(held[0].folder.c_str()), folder + u"x/deep/");
  EXPECT_TRUE(held[0].installed);
  // Unlike an archive, a description is still needed where it lies, so the scan leaves it.
  EXPECT_TRUE(fs::exists(voices / "x" / "deep" / "pkg.ini"));
}

// The work space's start-up order: load, scan the documents, scan the voice
// folder, save; the voice manager then lists the pack and finds its waves.
TEST_F(Register, ADownloadedVoicePackIsListedByTheVoiceManager) {
  VoiceArchive(documents);
  const std::u16string list = Wide(documents / "packages.dat");
  const std::u16string voiceFolder = Wide(voices) + u"/";
  {
    VXPackageManagerImpl packages;
    // No list exists at the first start. The 0 is expected and the scans go on with an empty
    // register.
    EXPECT_EQ(packages.Load(list.c_str()), 0);
    packages.ScanFolder(Wide(documents).c_str());
    packages.ScanResources(voiceFolder.c_str());
    ASSERT_EQ(packages.Save(list.c_str()), 1);
  }
  // The unpacked description replaced the archive's entry of equal version.
  const std::string unpacked = voices.string() + "/sample/";
  EXPECT_EQ(Read(documents / "packages.dat"),
            "en-sample|en-sample|sample|" + unpacked + "pkg.ini|" + unpacked + "|0.0|1|1|1");
  // The register that scanned is gone by now, so whatever the voice manager finds must have come
  // through the saved file.
  VXPackageManagerImpl packages;
  ASSERT_EQ(packages.Load(list.c_str()), 1);
  VXVoiceManagerImpl voiceManager(voiceFolder.c_str());
  ASSERT_EQ(voiceManager.MakeVoicePackList(&packages), 1);
  // The manager lists packs by Name, "sample", and not by the Id "en-sample"; the same name then
  // selects the pack.
  EXPECT_EQ(voiceManager.GetVoicePackList()[0], u"sample");
  voiceManager.SetCurVoicePackName(u"sample");
  const vxchar* wave = voiceManager.MakeWavePath(u"turnleft");
  ASSERT_NE(wave, nullptr);
  EXPECT_EQ(Narrow(wave), (voices / "sample" / "turnleft.en.wav").string());
  EXPECT_TRUE(fs::is_regular_file(Narrow(wave)));
}

TEST_F(Register, ASaveKilledAtAnyStepLeavesTheOldFileOrTheNewOne) {
  const std::string oldBytes = vxtest::ReadBytes(Written(kTable).string());
  VXPackageManagerImpl packages;
  packages.Add(Package(u"new", 4), false);
  const std::string newBytes = State(packages);
  const fs::path path = dir.path() / "packages.dat";
  for (VxDurableStep step : vxtest::kSaveSteps) {
    // Puts the old file back before each step, so that a step never starts from what the one
    // before it left.
    vxtest::WriteBytes(path.string(), oldBytes);
    vxtest::RunKilledAt(step, [&] { packages.Save(Wide(path).c_str()); });
    VXPackageManagerImpl loaded;
    EXPECT_EQ(loaded.Load(Wide(path).c_str()), 1) << int(step);
    const std::string after = vxtest::ReadBytes(path.string());
    EXPECT_TRUE(after == oldBytes || after == newBytes) << int(step);
    // Saving the loaded register again must give the file's own bytes, so what survived the kill
    // is complete and not merely loadable.
    EXPECT_EQ(State(loaded), after) << int(step);
  }
}

TEST_F(Register, LoadingAndSavingWithoutMemoryFailHonestlyAndLeakNothing) {
  const fs::path old = Written(kTable);
  const std::string bytes = vxtest::ReadBytes(old.string());
  const fs::path saved = dir.path() / "saved.dat";
  vxtest::AllocSweep([&] {
    VXPackageManagerImpl packages;
    const int loaded = packages.Load(Wide(old).c_str());
    // Known content in place before the save makes a failed save visible: it has to leave exactly
    // these three letters.
    vxtest::WriteBytes(saved.string(), "old");
    const int written = packages.Save(Wide(saved).c_str());
    const std::string after = vxtest::ReadBytes(saved.string());
    // Save may succeed after Load has failed. The register is then empty and the file holds just
    // the zero count.
    if (written) EXPECT_EQ(after, loaded ? bytes : std::string(4, '\0'));
    if (!written) EXPECT_EQ(after, "old");
    EXPECT_FALSE(fs::exists(saved.string() + ".tmp"));
  });
}

TEST_F(Register, ScanningAndAddingWithoutMemoryFailHonestlyAndLeakNothing) {
  int found = 0;
  // A scan deletes the archive it takes in, so the copy is made anew in a step of its own, apart
  // from the code under test.
  vxtest::AllocSweep([&] { Copy("v1.pkg", documents / "v1.pkg"); },
                     [&] {
                       VXPackageManagerImpl packages;
                       found = packages.ScanFolder(Wide(documents).c_str());
                     },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc) << run.n;
                       // With a failure injected, finding nothing is allowed, but no exception may
                       // escape; only the run without one has to find the package.
                       if (!run.injected) EXPECT_EQ(found, 1);
                     });
  EXPECT_EQ(vxtest::ReadBytes((voices / "versioned" / "w.en.wav").string()), "version 1");
}

TEST(PackageManagerRegistration, TheWorkSpaceMakesThisRegister) {
  // The factories are shared by the whole process, so they are put back at the end for the tests
  // that run later.
  const VxNeighbourFactories saved = VxGetNeighbourFactories();
  VxRegisterPackageManager();
  ASSERT_NE(VxGetNeighbourFactories().packages, nullptr);
  VXPackageManager* made = VxGetNeighbourFactories().packages();
  EXPECT_NE(dynamic_cast<VXPackageManagerImpl*>(made), nullptr);
  // The factory hands over ownership, so the caller deletes the register through the base type.
  delete made;
  VxSetNeighbourFactories(saved);
}

}  // namespace
