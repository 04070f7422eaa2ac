// The offline builders as command-line tools: exit status, output file and
// report, as a user running them sees them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The exit status and standard output of a command.
int RunTool(const std::string& command, std::string* out = nullptr) {
  // The command goes through the shell unquoted, so paths must hold no blanks; standard error is
  // dropped and never reaches out.
  FILE* p = popen((command + " 2>/dev/null").c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  size_t n;
  // Read to the end even when out is null, so a tool with much to print is not stopped by a full
  // or closed pipe.
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
    if (out) out->append(buf, n);
  const int status = pclose(p);
  // An abnormal end gives -1, as a failed popen does, which no expected status here can equal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(MapTools, ThePoiContainerToolWritesAnIndexOrNothing) {
  vxtest::TempDir dir;
  vxtest::WriteBytes(dir.str() + "/mine.cafes.txt", "1|x|65001\nCafe|43.70|7.40\nBar|43.71|7.41\n");
  EXPECT_EQ(RunTool(std::string(VX_POI_TOOL) + " " + dir.str() + " " + dir.str() + "/mine.bkm"), 0);
  EXPECT_GT(fs::file_size(dir.str() + "/mine.bkm"), 224u);
  // Only the output name differs from the run before: no text in the folder starts with "other",
  // and the tool must report 1 without leaving a file.
  EXPECT_EQ(RunTool(std::string(VX_POI_TOOL) + " " + dir.str() + " " + dir.str() + "/other.bkm"), 1);
  EXPECT_FALSE(fs::exists(dir.str() + "/other.bkm"));
  EXPECT_EQ(RunTool(VX_POI_TOOL), 2);
}

TEST(MapTools, TheTownToolPrintsItsReport) {
  vxtest::TempDir dir;
  // The tool writes Towns.sdt beside the maps, so it works on a copy and the fixture folder stays
  // as it was.
  fs::copy(fs::path(VX_TOWN_MAPS) / "good", dir.path() / "good", fs::copy_options::recursive);
  std::string report;
  EXPECT_EQ(RunTool(std::string(VX_TOWN_TOOL) + " " + dir.str() + "/good", &report), 0);
  EXPECT_NE(report.find("/good/monaco.vxmap' is processing."), std::string::npos) << report;
  EXPECT_TRUE(fs::exists(dir.path() / "good" / "Towns.sdt"));
  // RunTool appends, so text left from the first run could otherwise satisfy the next search.
  report.clear();
  // The parent folder holds the maps only in its subfolder "good", which must not count as having
  // any.
  EXPECT_EQ(RunTool(std::string(VX_TOWN_TOOL) + " " + dir.str(), &report), 1);
  EXPECT_NE(report.find("does not contain dcm files."), std::string::npos) << report;
}

TEST(MapTools, TheExtFileToolFailsWithoutItsFile) {
  vxtest::TempDir dir;
  // Five bytes stand for a damaged container: the tool must end with 1 and create no output, while
  // a call without arguments gives 2.
  vxtest::WriteBytes(dir.str() + "/not_a_container", "short");
  EXPECT_EQ(RunTool(std::string(VX_EXT_TOOL) + " " + dir.str() + "/not_a_container map.txt " + dir.str() + "/out"), 1);
  EXPECT_FALSE(fs::exists(dir.str() + "/out"));
  EXPECT_EQ(RunTool(VX_EXT_TOOL), 2);
}

}  // namespace
