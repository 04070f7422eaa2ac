// libFuzzer target for the blocks the server hands back to the backup
// manager: the first byte picks the kind ("Bookmark", "Setting", "QMenu"),
// the rest is the block, applied by ProcessData over a data folder of its
// own with the sample resource pack's favourites. Whatever the bytes, the
// wait ends, one box says the outcome, and a block said applied left files
// that read back: the favourites' text as a favourites index, "QM.dat" as a
// quick menu. The settings list is read and overlaid but not applied, so
// that no value of the fuzzer reaches the device. Build and run:
//   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
//     -DVX_SANITIZE=ON -DVX_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link
//   cmake --build build-fuzz -j8 --target backup_data_fuzz
//   build-fuzz/tests/fuzz/backup_data_fuzz -max_total_time=20
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "controller/backup/backup_manager.h"
#include "controller/main_command.h"
#include "datafiles/file_streams.h"
#include "foundation/storage/wide_file.h"
#include "gui/language/lang_manager.h"
#include "gui/menus/quick_menu.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapdata/document/map_document.h"
#include "mapview/workspace/work_space.h"
#include "platform/device_data.h"
#include "platform/dialog_runs.h"
#include "platform/folders.h"
#include "resources/resource_catalog.h"
#include "search/search_index.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

std::string Folder() { return "/tmp/backup_data_fuzz_" + std::to_string(getpid()) + "/"; }

class Controller : public CMainCommand {
 public:
  bool ProcessVXSettings(VXSetingsList&, bool) override { return true; }
};

std::vector<std::u16string> g_said;

int Box(void*, const vxchar* text, unsigned) {
  g_said.push_back(text ? text : u"");
  return 6;
}

struct Engine {
  Engine() {
    mkdir(Folder().c_str(), 0700);
    SetDeviceData(800, 480, "id", Folder().c_str(), "1.0");
    VxInitFolders();
    VxRegisterBackupManager();
    ws = new VxWorkSpace();
    const std::u16string where = Wide(Folder());
    check(ws->GetResources()->Initialize(Wide(VX_RESOURCE_PACK).c_str(), where.c_str(), where.c_str()) == 1);
    doc = new VxDocument();
    doc->Initialize(ws, where.c_str(), where.c_str(), nullptr);
    doc->GetCatalog()->InitEnvironment();
    controller.SetWorkSpace(ws);
    controller.SetDocument(doc);
    VxSetCommandProcessor(&controller);
    VxDialogRunTable().showMessageBox = &Box;
    CLangManager* lm = GetLangManager();
    lm->AddString(u"@say_data_get_succes", u"got", 1033);
    lm->AddString(u"@say_data_get_error", u"failed", 1033);
    lm->SetDefaultCP(1033);
  }
  VxWorkSpace* ws;
  VxDocument* doc;
  Controller controller;
};

Engine& Get() {
  static Engine* engine = new Engine();
  return *engine;
}

const vxchar* const kKinds[] = {u"Bookmark", u"Setting", u"QMenu"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  Engine& e = Get();
  const vxchar* kind = kKinds[data[0] % 3];
  g_said.clear();
  e.controller.SetWaitFlag(true);
  e.ws->GetBackupManager()->ProcessData(kind, data + 1, unsigned(size - 1));
  check(!e.controller.GetWaitFlag());
  check(!g_said.empty());
  const bool applied = g_said.back() == u"got";
  check(applied || g_said.back() == u"failed");
  if (!applied) return 0;
  vx_vector<unsigned char> file;
  if (data[0] % 3 == 2) {
    check(VxReadWholeFile(Wide(Folder() + "QM.dat").c_str(), file));
    check(IsQuickMenuBytes(reinterpret_cast<const char*>(file.data()), file.size()));
  }
  if (data[0] % 3 == 0) {
    VxStreamBinFile text;
    check(text.SetSourceName(Wide(Folder() + "Poi.bkm").c_str(), false) && text.Open());
    VxSearch again;
    check(again.LoadFromText(&text, 74, e.ws->GetResources()) == 1);
  }
  return 0;
}
