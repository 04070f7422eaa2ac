// Fuzz target: the language manager's reading of one pack document. The
// input is the single XML entry of a pack (its first byte chooses the code
// page check); the document is loaded, its languages, transliteration,
// registry, string tables and POI tags read, released and read again, and
// the manager cleared. Every step must end, whatever the bytes.
#include <cstdint>
#include <string>

#include "fuzz/stored_zip.h"
#include "gui/language/lang_manager.h"
#include "gui/xml/lang_pack_archive.h"
#include "gui/xml/layout_document.h"
#include "mapview/workspace/cat_search_tags.h"
#include "support/memory_zip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string doc(reinterpret_cast<const char*>(data) + 1, size - 1);
  vxfuzz::Entry entry{"doc.xml", doc, uint32_t(doc.size())};
  vxtest::MemoryZip zip(vxfuzz::Archive(&entry, 1));
  if (zip.Handle() == nullptr) return 0;
  VxSetLangPackZip(zip.Handle());
  {
    CLangManager lm;
    lm.SetDefaultCP(data[0] >> 1);
    lm.InitFromXMLFile(u"\\doc.xml", (data[0] & 1) != 0);
    for (const SLangNameInfo& info : lm.Languages()) lm.SetDefaultCP(info.codePage);
    for (const vxchar* kind : {u"menu", u"layout", u"Keyboard", u"langname"})
      for (const VXString& name : lm.GetNames(kind)) {
        unsigned cp = 0;
        lm.GetCP(lm.GetContainer(kind, name.c_str()), cp);
      }
    VxCatSearchTags tags;
    lm.InitPOITags(&tags, u"GeneralPOI");
    lm.ResetAllDocs();
    for (const VXString& name : lm.GetNames(u"langname")) lm.GetContainer(u"langname", name.c_str());
    lm.GetString(u"@hello");
    lm.ResetManager();
  }
  VxSetLangPackZip(nullptr);
  return 0;
}
