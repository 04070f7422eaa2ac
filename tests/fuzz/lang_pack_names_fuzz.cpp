// Fuzz target: the language-pack loader's rules over entry names. The input
// is a list of names, one a line (after a first byte choosing the screen
// size and the interface view); a stored pack holding a small document
// under each name is loaded as at start-up. Every name (long, cut, without
// folder, with backslashes, of any scale folder) must be taken or passed
// over without a fault, and no registered image may come from a name
// longer than the archive reader's buffer.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/stored_zip.h"
#include "gui/images/image_container.h"
#include "gui/language/lang_manager.h"
#include "gui/language/lang_pack_loader.h"
#include "gui/xml/lang_pack_archive.h"
#include "platform/command_interface.h"
#include "platform/device_data.h"
#include "support/memory_zip.h"

namespace {

struct View : CVxCommand {
  int view = 0;
  int GetInterfaceView() override { return view; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const int kSizes[4][2] = {{800, 480}, {1024, 600}, {480, 320}, {320, 240}};
  const std::string names(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::vector<vxfuzz::Entry> entries;
  const std::string doc = "<l><langname id=\"1251\" name=\"L\"/><layout name=\"x\"/></l>";
  for (size_t at = 0; at <= names.size() && entries.size() < 64;) {
    size_t end = names.find('\n', at);
    if (end == std::string::npos) end = names.size();
    const std::string name = names.substr(at, end - at);
    if (!name.empty() && name.size() < 0xFFFF) entries.push_back({name, doc, uint32_t(doc.size())});
    at = end + 1;
  }
  vxtest::MemoryZip zip(vxfuzz::Archive(entries.data(), int(entries.size())));
  if (zip.Handle() == nullptr) return 0;
  View view;
  view.view = data[0] >> 2 & 1;
  VxSetCommandProcessor(&view);
  SetDeviceData(kSizes[data[0] & 3][0], kSizes[data[0] & 3][1], nullptr, nullptr, nullptr);
  VxSetLangPackZip(zip.Handle());
  InitLanguagePacks();
  for (const auto& image : GetImageContainer()->Registry())
    if (image.first.size() > 255) __builtin_trap();
  FinitFSearch();
  VxSetLangPackZip(nullptr);
  VxSetCommandProcessor(nullptr);
  return 0;
}
